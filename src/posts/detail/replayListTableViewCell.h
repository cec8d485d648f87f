#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Value.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/table/TableViewCell.h"

// One reply under a notice, a class-space post or a topic: the author's round avatar, name,
// time and floor ("沙发", "板凳", "N楼"), the text, a video picture and up to 11 pictures three to
// a row. It lays itself out from the record and answers its own height. Also the base of the
// class-space row and the topic header, which change the layout through the flags below and
// through getMaxShowImageCount.
class replayListTableViewCell : public ui::TableViewCell {
  public:
    static constexpr std::size_t kPictureViews = 11;
    static constexpr const char* kViewerPlaceholder = "class_address_list";

    replayListTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
    std::string className() const override { return "replayListTableViewCell"; }

    // The mode: NO a reply row, YES a header. Creates the picture views; call once, after
    // creation.
    virtual void setIsHeader(bool isHeader);
    // How many pictures may show: here every one the record has.
    virtual std::size_t getMaxShowImageCount() const;
    // Fills the row from the record and answers its height.
    virtual double setData(const core::Value& record);
    // The media part of the fill (text height, video, pictures); answers the row height.
    double resetImage(const core::Value& record);
    void setTextColor(ui::Color color);
    // The image viewer over every picture of the record, the tapped one first shown.
    virtual void seeBgImage(const ui::ImageView* tapped);
    // The player for the record's video, presented from navi.
    void seeVedio();

    // The record shown.
    core::Value netData;
    // Pushes and presents the screens the row opens (not owned).
    std::weak_ptr<ui::ViewController> navi;
    // The text in at most 3 lines (the class-space list).
    bool isShowThreeNumbers = false;
    // The topic header: pictures start 15 points from the left edge and below the avatar.
    bool isHuiHeader = false;
    bool isCalssZone = false;

    // For tests and the automation driver.
    ui::ImageView& avatarView() const { return *_viewHeader; }
    ui::Label& nameLabel() const { return *_labelTitle; }
    ui::Label& timeLabel() const { return *_labelTIme; }
    ui::Label& floorLabel() const { return *_labelFloor; }
    ui::Label& contentLabel() const { return *_labelContent; }
    const std::vector<std::shared_ptr<ui::ImageView>>& pictureViews() const { return _arrayImage; }
    // Null until a record with a video was shown.
    ui::ImageView* videoView() const { return _viewVedio.get(); }
    ui::View& background() const { return *_viewBg; }

  protected:
    void didCreate() override;
    // A picture's address: an element of "images" is {"imagepath": url} or the url itself.
    static std::string urlOfImage(const core::Value& element);

    std::shared_ptr<ui::ImageView> _viewBg;
    std::shared_ptr<ui::ImageView> _viewHeader;
    std::shared_ptr<ui::Label> _labelTitle;
    std::shared_ptr<ui::Label> _labelTIme;
    std::shared_ptr<ui::Label> _labelFloor;
    std::shared_ptr<ui::Label> _labelContent;
    std::vector<std::shared_ptr<ui::ImageView>> _arrayImage;
    core::Value _arrayAllImage = core::Value::array();
    std::shared_ptr<ui::ImageView> _viewVedio;
    std::size_t _nOneRowCount = 3;
    bool _bIsHeader = false;

  private:
    // The name's width as built, before a wide time takes some of it.
    double _nameWidth = 0;
    void setFloor(const core::Value& floor, double* timeEdge);
};
