/*
 * Builds the join form from scratch on each showing and passes a confirmed form on to the
 * delegate. The showing fills the field list that the text accessors, the checks, the identity
 * hint and the keyboard lift all read by position, so nothing can be read before it. Confirming
 * only reports to the delegate and leaves the form up; cancel, a tap beside the panel and the
 * delegate all close it through the same method.
 */
#include "src/common/teachcommon/viewcontrollers/class/home/joinCalssView.h"

#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/view/Window.h"
#include "src/common/controllers/registerLogInCommonUI.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/UIViewAdditions.h"
#include "src/common/help/ViewFactories.h"

namespace {

using V = UIViewAdditions;

constexpr double kCheckSeconds = 1;

struct FieldSpec {
    ui::KeyboardType keyboard;
    const char* placeholder;
};

// In the order of tel(), email() and code(), which read the fields by index; kChecks must keep the
// same order and length.
constexpr FieldSpec kFields[] = {
    {ui::KeyboardType::NumberPad, "请输入手机号码(必填)"},
    {ui::KeyboardType::Default, "请填写您的身份（必填）"},
    {ui::KeyboardType::NumberPad, "请输入邀请码（必填）"},
};

constexpr const char* kChecks[] = {"请输入您注册时的手机号码", "请正确填写您的身份", "请输入您的邀请码"};

}  // namespace

// Safe to repeat on the same object: the old subviews, fields and parent go first, so array_ holds
// just the three new fields.
void joinCalssView::showInView(ui::View& host) {
    clearSubviews(this);
    array_.clear();
    removeFromSuperview();
    const double w = host.bounds().width();
    setFrame(host.bounds());
    setBackgroundColor(ui::Color::black().withAlpha(0.5));
    host.addSubview(sharedSelf());

    // Weak, because this view owns the controls that keep the handlers; a strong pointer would
    // form a cycle.
    auto weak = weakSelf<joinCalssView>();
    // Added before the panel, so it lies beneath it and gets just the taps that miss the panel.
    auto catcher = createColorView(this, ui::Color::clear(), bounds());
    addTapGesture(catcher.get(), [weak] {
        if (auto self = weak.lock()) self->touched();
    });

    // The height of 200 is provisional; it is set from the cancel button once the rows are laid
    // out.
    panel_ = createColorView(this, ui::Color::white(), ui::Rect(20, 100, w - 40, 200));
    panel_->setUserInteractionEnabled(true);
    const double panelWidth = V::width(*panel_);
    createLabel(panel_.get(), "完善资料", C("#4f4f4f"), systemFont(18), ui::TextAlignment::Center,
                ui::Rect(0, 0, panelWidth, 40));

    // The fields start at 40, 86 and 132, each 36 high, so the last ends at 168 and the buttons
    // start at 184.
    double y = 40;
    for (const auto& spec : kFields) {
        auto field = createTextField(panel_.get(), this, core::Value(""), spec.keyboard,
                                     ui::TextAlignment::Left, ui::Rect(10, y, panelWidth - 20, 36), 8);
        field->setPlaceholder(spec.placeholder);
        field->setTextColor(C("#4f4f4f"));
        field->setFont(systemFont(15));
        field->setCornerRadius(3);
        field->setClipsToBounds(true);
        field->setBorderColor(C("#ebebeb"));
        field->setBorderWidth(0.9);
        array_.push_back(field);
        y = V::bottom(*field) + 10;
    }
    const std::string mobile = userInfoManager::shared().mobile();
    if (!mobile.empty()) array_[0]->setText(mobile);

    const ui::TextField& last = *array_.back();
    const double x0 = V::left(last);
    const double fieldWidth = V::width(last);
    const double h = V::height(last);
    const double y0 = V::bottom(last) + 16;
    okButton_ = registerLogInCommonUI::createBtnWithText(panel_.get(), "确 定");
    // With a host 320 wide the fields are 260 wide: the buttons are 110 each, at x 10 and 160,
    // with a gap of 40.
    okButton_->setFrame(ui::Rect(x0, y0, fieldWidth * 0.5 - 20, h));
    okButton_->addTarget(ui::ControlEventTouchUpInside, [weak] {
        if (auto self = weak.lock()) self->OK();
    });
    cancelButton_ = registerLogInCommonUI::createBtnWithText(panel_.get(), "取 消");
    cancelButton_->setFrame(ui::Rect(x0 + fieldWidth * 0.5 + 20, y0, fieldWidth * 0.5 - 20, h));
    cancelButton_->addTarget(ui::ControlEventTouchUpInside, [weak] {
        if (auto self = weak.lock()) self->touched();
    });
    V::setHeight(*panel_, V::bottom(*cancelButton_) + 15);

    // The focused field is looked up at each call, so the lift follows the user from field to
    // field.
    lift_ = std::make_unique<KeyboardLift>(panel_, [weak]() -> ui::View* {
        auto self = weak.lock();
        if (!self) return nullptr;
        for (const auto& field : self->array_) {
            if (field->isFirstResponder()) return field.get();
        }
        return nullptr;
    });
}

std::string joinCalssView::text(std::size_t index) const {
    return index < array_.size() ? array_[index]->text() : std::string();
}

bool joinCalssView::textFieldShouldBeginEditing(ui::TextField& field) {
    if (array_.size() > 1 && &field == array_[1].get() && field.text().empty())
        showAlertMessage(kIdentityHint);
    return true;
}

void joinCalssView::OK() {
    // Stops at the first empty field, so one message shows at a time and the delegate hears
    // nothing.
    for (std::size_t i = 0; i < array_.size(); ++i) {
        if (isEmptyString(core::Value(text(i)))) {
            ui::ProgressHUD::showErrorWithStatus(kChecks[i], kCheckSeconds);
            return;
        }
    }
    // The form stays until the application has gone through: a refusal leaves what was typed.
    if (auto* d = deleagte()) d->OKTouched();
}

void joinCalssView::touched() {
    // Must come before the removal, since a detached view has no window through which to end
    // editing.
    if (auto* window = this->window()) window->endEditing(true);
    lift_.reset();
    removeFromSuperview();
}
