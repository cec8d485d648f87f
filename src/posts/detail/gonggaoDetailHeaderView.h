#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Value.h"
#include "platform/ui/browsing/WebView.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/table/TableView.h"

// A notice at the top of the detail screen: title, time and category, the video picture, the
// pictures at their own shape, the HTML body and the like, reply and sign-in counts. Its height
// is known once the body is laid out and the pictures have come, so it reports it through `h`,
// possibly several times. A value the record lacks shows empty (a notice opened from an advert
// is shown before its record has come).
class gonggaoDetailHeaderView : public ui::View {
  public:
    static constexpr double kPictureLayoutDelay = 1.0;

    explicit gonggaoDetailHeaderView(ui::Rect frame);
    std::string className() const override { return "gonggaoDetailHeaderView"; }

    // Fills the header from the notice (the detail screen's own record) and answers a first
    // height that the detail screen does not use.
    double setDate(const core::Value& record);
    // Lays the header out and reports its height through h.
    void restViewFrame();
    void seeBgImage(const ui::ImageView* tapped);
    void seeVedio();
    void zan();

    core::Value netData;
    // Pushes and presents the screens opened from the header (not owned).
    std::weak_ptr<ui::ViewController> navi;
    std::weak_ptr<ui::TableView> viewTable;
    std::function<void(double height)> h;

    // For tests and the automation driver.
    ui::Label& titleLabel() const { return *_labelTitle; }
    ui::Label& timeLabel() const { return *_lableTime; }
    ui::ImageView& videoView() const { return *_viewVedio; }
    const std::vector<std::shared_ptr<ui::ImageView>>& pictureViews() const { return _arrayImages; }
    ui::WebView& bodyView() const { return *_viewWeb; }
    ui::Button& likeButton() const { return *btnZan; }
    ui::Button& replyButton() const { return *btnPinglun; }
    ui::Button& signButton() const { return *btnQiandao; }

  protected:
    void didCreate() override;

  private:
    void webViewDidFinishLoad();
    bool shouldStartLoad(const std::string& url);
    void pictureDidLoad();
    static std::optional<ui::Size> givenSize(const core::Value& picture);

    std::shared_ptr<ui::Label> _labelTitle;
    std::shared_ptr<ui::Label> _lableTime;
    std::shared_ptr<ui::ImageView> _viewVedio;
    std::vector<std::shared_ptr<ui::ImageView>> _arrayImages;
    // Each picture's size as the reply gives it ("width" and "height"), so its place is kept
    // before it has loaded; none where the reply does not say.
    std::vector<std::optional<ui::Size>> pictureSizes_;
    std::shared_ptr<ui::WebView> _viewWeb;
    std::shared_ptr<ui::Button> btnZan;
    std::shared_ptr<ui::Button> btnPinglun;
    std::shared_ptr<ui::Button> btnQiandao;
    std::shared_ptr<ui::ImageView> bottomLine;
};
