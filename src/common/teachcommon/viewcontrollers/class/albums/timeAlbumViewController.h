#pragma once

#include <string>

#include "src/common/controllers/BasicViewController.h"

// "时光相册" over the notice-content list: it reads the user's rows ("noticelist") and shows
// none of them. No screen of this edition opens it.
class timeAlbumViewController : public BasicViewController {
  public:
    std::string className() const override { return "timeAlbumViewController"; }

    void viewDidLoad() override;
    void getdata() override;

    const core::Value& rows() const { return _arrayData; }
};
