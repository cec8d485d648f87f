#pragma once

#include <string>

#include "platform/ui/base/DelegateLifetime.h"

// What the location screen hands back: the position the user chose to send and its address.
class LocationViewDelegate : public virtual ui::DelegateLifetime {
  public:
    virtual void sendLocationLatitude(double latitude, double longitude, const std::string& address) = 0;
};

// The location screen as its openers set it up (it is made by class name,
// "LocationViewController").
class LocationScreen {
  public:
    virtual ~LocationScreen() = default;
    virtual void setDelegate(LocationViewDelegate* delegate) = 0;
};
