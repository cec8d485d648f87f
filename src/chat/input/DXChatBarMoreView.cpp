/*
 * Shows four picture buttons in a row and passes each tap to the delegate, with the panel itself
 * as argument. didCreate() builds the buttons through makeButton(), which ties each one to an
 * action method by member pointer. Without a delegate a tap does nothing.
 */
#include "src/chat/input/DXChatBarMoreView.h"

#include "platform/ui/controls/Button.h"

namespace {

constexpr double kSide = 60;
constexpr double kTop = 10;

}  // namespace

DXChatBarMoreView::DXChatBarMoreView(ui::Rect frame, int type) : ui::View(frame), type_(type) {}

void DXChatBarMoreView::didCreate() {
    ui::View::didCreate();
    setupSubviewsForType(type_);
}

void DXChatBarMoreView::setupSubviewsForType(int) {
    setBackgroundColor(ui::Color::clear());
    photoButton_ = makeButton(0, "chatBar_colorMore_photo", &DXChatBarMoreView::photoAction);
    locationButton_ = makeButton(1, "chatBar_colorMore_location", &DXChatBarMoreView::locationAction);
    takePicButton_ = makeButton(2, "chatBar_colorMore_camera", &DXChatBarMoreView::takePicAction);
    videoButton_ = makeButton(3, "chatBar_colorMore_video", &DXChatBarMoreView::takeVideoAction);
}

std::shared_ptr<ui::Button> DXChatBarMoreView::makeButton(int index, const std::string& image,
                                                          void (DXChatBarMoreView::*action)()) {
    // Five equal gaps surround the four buttons. At a width of 320 a gap is (320 - 240) / 5 = 16,
    // which puts the buttons at x = 16, 92, 168 and 244.
    const double gap = (bounds().width() - 4 * kSide) / 5;
    auto button = ui::View::create<ui::Button>(
        ui::Rect(gap * (index + 1) + kSide * index, kTop, kSide, kSide), ui::ButtonType::Custom);
    button->setImage(ui::Image::named(image), ui::ControlStateNormal);
    // The pressed picture is found by name, so an image given here needs a partner whose name ends
    // in "Selected".
    button->setImage(ui::Image::named(image + "Selected"), ui::ControlStateHighlighted);
    // Held weakly, since the panel owns the button and the button owns this handler.
    std::weak_ptr<DXChatBarMoreView> weak = weakSelf<DXChatBarMoreView>();
    button->addTarget(ui::ControlEventTouchUpInside, [weak, action] {
        if (auto self = weak.lock()) ((*self).*action)();
    });
    addSubview(button);
    return button;
}

void DXChatBarMoreView::photoAction() {
    if (auto* delegate = delegate_.get()) delegate->moreViewPhotoAction(*this);
}

void DXChatBarMoreView::locationAction() {
    if (auto* delegate = delegate_.get()) delegate->moreViewLocationAction(*this);
}

void DXChatBarMoreView::takePicAction() {
    if (auto* delegate = delegate_.get()) delegate->moreViewTakePicAction(*this);
}

void DXChatBarMoreView::takeVideoAction() {
    if (auto* delegate = delegate_.get()) delegate->moreViewVideoAction(*this);
}
