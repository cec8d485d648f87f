#pragma once

#include "platform/ui/base/DelegateLifetime.h"

// Told the button chosen in the album manager's bar: 0 create an album, 1 manage the albums.
class PRO_AlbumManagerViewDelegate : public virtual ui::DelegateLifetime {
  public:
    virtual void touchedByInedx(long index) = 0;
};
