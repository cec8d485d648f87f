/*
 * Builds a form of one photo, a text box and a save button, and sends the typed text as that
 * photo's description. The screen reads imageUrl and content while loading, so both must be set
 * before then. A tap on save runs OK(), which checks the id and the text, sends "editimage", and
 * on success raises refrshTag and goes back.
 */
#include "src/common/teachcommon/viewcontrollers/class/albums/inputImageDescribeViewController.h"

#include "platform/ui/base/Screen.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "src/common/controllers/registerLogInCommonUI.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIImageViewRemote.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/UIViewAdditions.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/keyboardbar/RFKeyboardToolbar.h"
#include "src/common/net/netApi.h"

namespace {

using V = UIViewAdditions;

constexpr double kResultSeconds = 1;

}  // namespace

void inputImageDescribeViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("编辑");
    const double w = ui::Screen::bounds().width();
    viewBg_ = createImageView(view().get(), "", view()->bounds());
    viewBg_->setUserInteractionEnabled(true);
    photo_ = createImageView(viewBg_.get(), "", ui::Rect(0, 0, w, 250));
    photo_->setContentMode(ui::ContentMode::AspectFit);
    UIImageViewRemote::setImageWithString(*photo_, core::Value(imageUrl));

    // The form stacks down from the photo: the photo ends at 250, the text starts at 265 and ends
    // at 385, and the button starts 28 lower at 413.
    textFiled_ = ui::View::create<ui::TextView>(ui::Rect(10, V::bottom(*photo_) + 15, w - 20, 120));
    textFiled_->setBackgroundColor(ui::Color::white());
    textFiled_->setTextColor(ui::Color::black());
    textFiled_->setFont(systemFont(21));
    textFiled_->setDelegate(this);
    textFiled_->setPlaceholder(kPlaceholder);
    if (content) textFiled_->setText(*content);
    viewBg_->addSubview(textFiled_);
    RFKeyboardToolbar::addCancleToTextView(textFiled_);

    btnOK_ = registerLogInCommonUI::createBtnWithText(viewBg_.get(), "保存");
    btnOK_->setFrame(ui::Rect(40, V::bottom(*textFiled_) + 28, w - 80, 40));
    auto weak = weakSelf<inputImageDescribeViewController>();
    // The handler holds the screen weakly because the screen owns the button; a strong hold would
    // form a cycle and neither would be freed.
    btnOK_->addTarget(ui::ControlEventTouchUpInside, [weak] {
        if (auto self = weak.lock()) self->OK();
    });
    // Up only as far as the keyboard's frame would cover the description.
    lift_ = std::make_unique<KeyboardLift>(viewBg_, [weak]() -> ui::View* {
        auto self = weak.lock();
        return self ? self->textFiled_.get() : nullptr;
    });
}

// A missing id ends the call silently, while an empty text shows an error; neither sends a
// request. A failed request leaves the screen and its text in place for another try.
void inputImageDescribeViewController::OK() {
    if (isEmptyString(core::Value(ID))) return;
    const std::string text = textFiled_->text();
    if (isEmptyString(core::Value(text))) {
        ui::ProgressHUD::showErrorWithStatus("请填写描述信息", kResultSeconds);
        return;
    }
    ui::ProgressHUD::show();
    auto self = sharedSelf<inputImageDescribeViewController>();
    netApi::publicRequestWithValue(
        core::Value::dictionary({{"imageid", ID}, {"content", text}}), "editimage", 0,
        [self](std::shared_ptr<ZPResponse> response) {
            if (!ZPResponse::succeeded(response)) {
                ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, "填写描述信息失败"));
                return;
            }
            ui::ProgressHUD::showSuccessWithStatus("添加描述信息成功", kResultSeconds);
            // The flag goes up before back(), so the list finds it when it appears.
            self->refrshTag.setString("1");
            self->back(nullptr);
        });
}
