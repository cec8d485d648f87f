#pragma once

#include "platform/ui/base/DelegateLifetime.h"

class DownSheet;

// Told which row of a bottom sheet was chosen; the chosen model is the sheet's
// modelList()[index]. Optional: a delegate that does not override it is told nothing.
class DownSheetDelegate : public virtual ui::DelegateLifetime {
  public:
    virtual void didSelectIndex(long /*index*/, DownSheet& /*sheet*/) {}
};
