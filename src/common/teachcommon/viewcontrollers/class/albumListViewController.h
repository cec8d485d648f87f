#pragma once

#include <memory>
#include <string>

#include "platform/ui/controls/Label.h"
#include "src/common/controllers/BasicViewController.h"

// The album list of a class ("相册") or the user's time albums ("时光相册"). The opener sets `ID`
// (the class id) and, for time albums, isTimeAlbumList, then pushes it. Each time it is about to
// show it asks "getalbumlist"; without a class it asks nothing and stays empty.
class albumListViewController : public BasicViewController {
  public:
    static constexpr long kEmptyLabelTag = 409;

    std::string className() const override { return "albumListViewController"; }
    static void registerScreen();

    bool isTimeAlbumList = false;
    void setIsTimeAlbumList(bool timeAlbums) { isTimeAlbumList = timeAlbums; }
    void setID(const std::string& classId) { ID = classId; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void getdata() override;

    const core::Value& albums() const { return _arrayData; }

  private:
    std::shared_ptr<ui::Label> labelNoData_;
};
