#pragma once

#include <string>

#include "src/common/controllers/BasicViewController.h"

// A screen with nothing of its own beyond the base screen; no screen of this edition opens it.
class createAlbumInfoViewController : public BasicViewController {
  public:
    std::string className() const override { return "createAlbumInfoViewController"; }
};
