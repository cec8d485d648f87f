/*
 * Runs the chat input bar: a row with a text field or a hold-to-talk button, and below it a panel
 * or the room the keyboard takes. Buttons, typing and keyboard notices lead to
 * willShowBottomHeight() or willShowInputTextViewToHeight(), which keep the bar's bottom edge in
 * place, move its top and tell the delegate the new height. The buttons' selected flags and
 * activityButtomView_ together describe the mode, so they have to change together. The controls
 * are built when the bar first enters a superview, and the text and button handlers rely on them.
 */
#include "src/chat/input/DXMessageToolBar.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Strings.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/TextBuffer.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/view/Keyboard.h"
#include "src/chat/input/DXChatBarMoreView.h"
#include "src/chat/input/DXRecordView.h"

namespace {

constexpr double kSwitchAnimation = 0.2;
// The three row buttons share one handler, and buttonAction() tells them apart by these tags.
constexpr long kSwitchTag = 0;
constexpr long kFaceTag = 1;
constexpr long kMoreTag = 2;

// The bar must hold at least its row, so a lower frame is raised to the row's height and a taller
// one is kept.
ui::Rect withHeight(ui::Rect frame) {
    if (frame.height() < DXMessageToolBar::kRowHeight) frame.size.height = DXMessageToolBar::kRowHeight;
    return frame;
}

ui::Color lightGray() {
    return ui::Color::rgb255(0xe6, 0xe6, 0xe6);
}

}  // namespace

// The background and the row are made here but attached in setupSubviews(), together with the
// controls.
DXMessageToolBar::DXMessageToolBar(ui::Rect frame) : ui::View(withHeight(frame)) {
    backgroundImageView_ = ui::View::create<ui::ImageView>(bounds());
    backgroundImageView_->setImage(ui::Image::named("messageToolbarBg")
                                       ? ui::Image::named("messageToolbarBg")->stretchable(0, 10)
                                       : nullptr);
    backgroundImageView_->setBackgroundColor(ui::Color::clear());
    backgroundImageView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    toolbarView_ = ui::View::create<ui::View>(ui::Rect(0, 0, bounds().width(), kRowHeight));
    toolbarView_->setBackgroundColor(ui::Color::clear());
    toolbarView_->setAutoresizingMask(ui::FlexibleWidth);
}

// The text field and the face panel point back to this bar as their delegate and are shared
// objects that may outlive it, so both links are cut here.
DXMessageToolBar::~DXMessageToolBar() {
    if (inputTextView_) inputTextView_->setDelegate(nullptr);
    if (auto* face = dynamic_cast<DXFaceView*>(faceView_.get())) face->setDelegate(nullptr);
}

void DXMessageToolBar::willMoveToSuperview(ui::View* newSuperview) {
    // Leaving a superview passes null and builds nothing. built_ keeps a later move to another
    // superview from building a second set of controls.
    if (newSuperview && !built_) setupSubviews();
    ui::View::willMoveToSuperview(newSuperview);
}

std::shared_ptr<ui::Button> DXMessageToolBar::makeItem(ui::Rect frame, unsigned autoresizing,
                                                       const std::string& normal,
                                                       const std::string& highlighted, long tag) {
    auto button = ui::View::create<ui::Button>(frame, ui::ButtonType::Custom);
    button->setAutoresizingMask(autoresizing);
    button->setImage(ui::Image::named(normal), ui::ControlStateNormal);
    if (!highlighted.empty()) button->setImage(ui::Image::named(highlighted), ui::ControlStateHighlighted);
    // While selected, a button shows the keyboard picture, because the next tap on it leads back
    // to typing.
    button->setImage(ui::Image::named("chatBar_keyboard"), ui::ControlStateSelected);
    button->setTag(tag);
    std::weak_ptr<DXMessageToolBar> weak = weakSelf<DXMessageToolBar>();
    button->addTarget(ui::ControlEventTouchUpInside, [weak](ui::Button& b) {
        if (auto self = weak.lock()) self->buttonAction(b);
    });
    return button;
}

void DXMessageToolBar::setupSubviews() {
    built_ = true;
    addSubview(backgroundImageView_);
    toolbarView_->setFrame(ui::Rect(0, 0, bounds().width(), kRowHeight));
    addSubview(toolbarView_);
    const double w = bounds().width();

    styleChangeButton_ = makeItem(ui::Rect(kHorizontalMargin, kMargin, kItemSide, kItemSide),
                                  ui::FlexibleTopMargin, "chatBar_record", "", kSwitchTag);
    moreButton_ = makeItem(ui::Rect(w - kHorizontalMargin - kItemSide, kMargin, kItemSide, kItemSide),
                           ui::FlexibleLeftMargin | ui::FlexibleTopMargin, "chatBar_more",
                           "chatBar_moreSelected", kMoreTag);
    // Placed from the more button's frame, so that button has to be made first.
    faceButton_ = makeItem(
        ui::Rect(moreButton_->frame().x() - kItemSide - kHorizontalMargin, kMargin, kItemSide, kItemSide),
        ui::FlexibleLeftMargin | ui::FlexibleTopMargin, "chatBar_face", "chatBar_faceSelected", kFaceTag);

    // Left of the field: the switch and 6 points; right of it: both buttons and their gaps.
    const double left = styleChangeButton_->frame().maxX() + 6;
    // The field's right edge comes out at w - 2 * kItemSide - 26, which leaves 26 - 2 *
    // kHorizontalMargin points before the face button.
    const double taken = styleChangeButton_->frame().maxX() + kItemSide + 20 + kItemSide + 12;
    inputTextView_ = ui::View::create<ui::TextView>(ui::Rect(left, kMargin, w - taken, kItemSide));
    inputTextView_->setAutoresizingMask(ui::FlexibleHeight | ui::FlexibleWidth);
    inputTextView_->setScrollEnabled(true);
    inputTextView_->setReturnKeyType(ui::ReturnKeyType::Send);
    inputTextView_->setEnablesReturnKeyAutomatically(true);
    inputTextView_->setPlaceholder(core::localized(kPlaceholderKey));
    inputTextView_->setPlaceholderColor(ui::Color::lightGray());
    inputTextView_->setFont(ui::Font::systemFont(16));
    inputTextView_->setTextColor(ui::Color::black());
    inputTextView_->setDelegate(this);
    inputTextView_->setBackgroundColor(ui::Color::white());
    inputTextView_->setBorderColor(ui::Color::white(0.8));
    inputTextView_->setBorderWidth(0.65);
    inputTextView_->setCornerRadius(6);
    // The starting point for later height changes, which are applied as differences from this
    // value. It is measured after the font and the frame are set, since both decide the result.
    previousTextViewContentHeight_ = getTextViewContentH(*inputTextView_);

    // Takes the same place as the text field; setSelectedMode() shows one of the two and hides the
    // other.
    recordButton_ = ui::View::create<ui::Button>(inputTextView_->frame(), ui::ButtonType::Custom);
    recordButton_->setAutoresizingMask(ui::FlexibleWidth);
    recordButton_->titleLabel().setFont(ui::Font::systemFont(15));
    recordButton_->setTitleColor(ui::Color::darkGray(), ui::ControlStateNormal);
    if (auto bg = ui::Image::named("chatBar_recordBg"))
        recordButton_->setBackgroundImage(bg->stretchable(10, 10), ui::ControlStateNormal);
    if (auto bg = ui::Image::named("chatBar_recordSelectedBg"))
        recordButton_->setBackgroundImage(bg->stretchable(10, 10), ui::ControlStateHighlighted);
    recordButton_->setTitle(core::localized(kRecordTouchKey), ui::ControlStateNormal);
    recordButton_->setTitle(core::localized(kRecordSendKey), ui::ControlStateHighlighted);
    recordButton_->setHidden(true);
    // The hint says "release to cancel" as soon as the pointer leaves the button itself.
    recordButton_->setTouchAllowance(0);
    std::weak_ptr<DXMessageToolBar> weak = weakSelf<DXMessageToolBar>();
    // The reference capture is fine because this helper is used only inside this function. The
    // handler it registers keeps its own copies of weak and action.
    auto on = [&](unsigned event, void (DXMessageToolBar::*action)()) {
        recordButton_->addTarget(event, [weak, action] {
            if (auto self = weak.lock()) ((*self).*action)();
        });
    };
    on(ui::ControlEventTouchDown, &DXMessageToolBar::recordButtonTouchDown);
    on(ui::ControlEventTouchUpOutside, &DXMessageToolBar::recordButtonTouchUpOutside);
    // A touch taken from the button (by a gesture, a window that lost the pointer) cancels.
    on(ui::ControlEventTouchCancel, &DXMessageToolBar::recordButtonTouchUpOutside);
    on(ui::ControlEventTouchUpInside, &DXMessageToolBar::recordButtonTouchUpInside);
    on(ui::ControlEventTouchDragExit, &DXMessageToolBar::recordDragOutside);
    on(ui::ControlEventTouchDragEnter, &DXMessageToolBar::recordDragInside);

    // A panel that is already set is kept. Its position here is provisional, as
    // willShowBottomView() puts it below the row each time it opens.
    if (!moreView_) {
        moreView_ =
            ui::View::create<DXChatBarMoreView>(ui::Rect(0, kRowHeight, w, DXChatBarMoreView::kHeight), 1);
        moreView_->setBackgroundColor(lightGray());
        moreView_->setAutoresizingMask(ui::FlexibleTopMargin);
    }
    if (!faceView_) {
        auto face = ui::View::create<DXFaceView>(ui::Rect(0, kRowHeight, w, kFacePanelHeight));
        face->setDelegate(this);
        face->setBackgroundColor(lightGray());
        face->setAutoresizingMask(ui::FlexibleTopMargin);
        faceView_ = face;
    }
    // The bar does not attach this view itself: it hands it to the delegate when a touch begins
    // and takes it off its superview when the touch ends.
    if (!recordView_) recordView_ = ui::View::create<DXRecordView>(ui::Rect(90, 130, 140, 140));

    toolbarView_->addSubview(styleChangeButton_);
    toolbarView_->addSubview(moreButton_);
    toolbarView_->addSubview(faceButton_);
    toolbarView_->addSubview(inputTextView_);
    toolbarView_->addSubview(recordButton_);

    keyboardObservation_ = core::NotificationCenter::defaultCenter().addObserver(
        ui::KeyboardWillChangeFrameNotification, [weak](const core::Notification& note) {
            auto self = weak.lock();
            if (!self) return;
            const ui::Rect begin =
                ui::Keyboard::rectFromValue(note.userInfo[ui::KeyboardFrameBeginUserInfoKey]);
            const ui::Rect end = ui::Keyboard::rectFromValue(note.userInfo[ui::KeyboardFrameEndUserInfoKey]);
            const double duration = note.userInfo[ui::KeyboardAnimationDurationUserInfoKey].toDouble();
            // Runs with the keyboard's own duration, so the bar and the keyboard move together.
            ui::animate(duration, [&] { self->willShowKeyboardFromFrame(begin, end); });
        });
}

// Can be called before the controls are built, hence the null tests. The voice switch is left
// alone, so a bar in voice mode stays in it.
bool DXMessageToolBar::endEditing(bool force) {
    const bool result = ui::View::endEditing(force);
    if (faceButton_) faceButton_->setSelected(false);
    if (moreButton_) moreButton_->setSelected(false);
    willShowBottomView(nullptr);
    return result;
}

// Answers true only when a panel was open and has been closed. An open keyboard does not count:
// the answer is false and nothing changes.
bool DXMessageToolBar::closePanel() {
    const bool panel =
        activityButtomView_ && (activityButtomView_ == faceView_ || activityButtomView_ == moreView_);
    if (!panel) return false;
    faceButton_->setSelected(false);
    moreButton_->setSelected(false);
    willShowBottomView(nullptr);
    return true;
}

// Tracking on the button ends first; the record view is then cleared separately, so it goes away
// even if no touch was held.
void DXMessageToolBar::cancelHoldToTalk() {
    if (recordButton_) recordButton_->cancelTracking();
    cancelTouchRecord();
}

// Resets and removes the record view without telling the delegate, unlike the touch handlers
// below.
void DXMessageToolBar::cancelTouchRecord() {
    if (auto* record = dynamic_cast<DXRecordView*>(recordView_.get())) {
        record->recordButtonTouchUpInside();
        record->removeFromSuperview();
    }
}

// Swaps what lies below the row; null closes it. The panel's y is set from the row's current
// bottom, because the row may have grown with the text since the panel was last shown. Asking for
// the panel already shown does nothing, which keeps the removal below from taking away the view
// just added.
void DXMessageToolBar::willShowBottomView(const ui::ViewPtr& bottomView) {
    if (bottomView && bottomView == activityButtomView_) return;
    if (bottomView) {
        willShowBottomHeight(bottomView->frame().height());
        ui::Rect frame = bottomView->frame();
        frame.origin.y = toolbarView_->frame().maxY();
        bottomView->setFrame(frame);
        addSubview(bottomView);
    } else {
        willShowBottomHeight(0);
    }
    if (activityButtomView_) activityButtomView_->removeFromSuperview();
    activityButtomView_ = bottomView;
}

// Keeps the bottom edge where it is. With a row of 46 in a bar at y = 434 (bottom 480), a panel of
// 200 gives a height of 246 and a new y of 480 - 246 = 234.
void DXMessageToolBar::willShowBottomHeight(double bottomHeight) {
    const ui::Rect from = frame();
    const double toHeight = toolbarView_->frame().height() + bottomHeight;
    // Closing when nothing is open below the row changes no frame and sends the delegate no call.
    if (bottomHeight == 0 && from.height() == toolbarView_->frame().height()) return;
    isShowButtomView_ = bottomHeight != 0;
    setFrame(ui::Rect(from.x(), from.maxY() - toHeight, from.width(), toHeight));
    if (auto* delegate = delegate_.get()) delegate->didChangeFrameToHeight(toHeight);
}

// Tells the cases apart by the keyboard's top edge: starting at the screen's height means it is
// coming up, ending there means it is going away, and anything else is a change while it is
// visible.
void DXMessageToolBar::willShowKeyboardFromFrame(ui::Rect beginFrame, ui::Rect toFrame) {
    const double h = ui::Screen::bounds().height();
    if (beginFrame.y() == h) {
        // The keyboard comes up and takes the panel's place.
        willShowBottomHeight(toFrame.height());
        if (activityButtomView_) activityButtomView_->removeFromSuperview();
        // Forgetting the panel matters as much as removing it: willShowBottomView() would
        // otherwise take the next request for the same panel as already fulfilled.
        activityButtomView_.reset();
    } else if (toFrame.y() == h) {
        willShowBottomHeight(0);
    } else {
        willShowBottomHeight(toFrame.height());
    }
}

double DXMessageToolBar::getTextViewContentH(ui::TextView& textView) const {
    // Measured at the field's present width. The cast to float drops tiny rounding noise before
    // rounding up, so 36.0000000001 stays 36 while 35.2 becomes 36.
    const ui::Size fits = textView.sizeThatFits(textView.frame().size);
    return std::ceil(float(fits.height));
}

void DXMessageToolBar::willShowInputTextViewToHeight(double toHeight) {
    // std::clamp needs a lower bound that is not above the upper one; std::max ensures that even
    // if the maximum is set below one button's height.
    toHeight = std::clamp(toHeight, kItemSide, std::max(kItemSide, maxTextInputViewHeight_));
    if (toHeight == previousTextViewContentHeight_) return;
    // Going from 36 to 54 gives a change of 18: the bar's top moves up by 18, and the bar and its
    // row both grow by 18. The text field is not resized here; its flexible height follows the
    // row.
    const double change = toHeight - previousTextViewContentHeight_;
    ui::Rect bar = frame();
    bar.origin.y -= change;
    bar.size.height += change;
    setFrame(bar);
    ui::Rect row = toolbarView_->frame();
    row.size.height += change;
    toolbarView_->setFrame(row);
    // A panel below the row moves down with the row's bottom.
    if (activityButtomView_) {
        ui::Rect panel = activityButtomView_->frame();
        panel.origin.y = row.maxY();
        activityButtomView_->setFrame(panel);
    }
    // Has to match the height just applied, or the next difference would shift the frames by the
    // wrong amount.
    previousTextViewContentHeight_ = toHeight;
    if (auto* delegate = delegate_.get()) delegate->didChangeFrameToHeight(frame().height());
}

void DXMessageToolBar::setSelectedMode(bool voice) {
    ui::animate(kSwitchAnimation, [&] {
        recordButton_->setHidden(!voice);
        inputTextView_->setHidden(voice);
    });
}

// Flips the tapped button first and lets its new state choose the way: selected opens a panel or
// voice mode, deselected leads back to the text field. Face and more share one branch, since they
// differ only in their panel and in which other button is cleared.
void DXMessageToolBar::buttonAction(ui::Button& button) {
    button.setSelected(!button.isSelected());
    const bool selected = button.isSelected();
    switch (button.tag()) {
        case kFaceTag:
        case kMoreTag: {
            const bool face = button.tag() == kFaceTag;
            ui::Button& other = face ? *moreButton_ : *faceButton_;
            if (selected) {
                other.setSelected(false);
                const bool fromVoice = styleChangeButton_->isSelected();
                // From voice mode only the switch needs clearing, as the field gave up the
                // keyboard on the way in. Otherwise the keyboard has to go before the panel opens,
                // because its leaving sets the height below the row to 0.
                if (fromVoice)
                    styleChangeButton_->setSelected(false);
                else
                    inputTextView_->resignFirstResponder();
                willShowBottomView(face ? faceView_ : moreView_);
                setSelectedMode(false);
                // The draft kept through voice mode shows at its height again.
                if (fromVoice) textViewDidChange(*inputTextView_);
            } else if (face && styleChangeButton_->isSelected()) {
                willShowBottomView(nullptr);
            } else {
                if (!face) styleChangeButton_->setSelected(false);
                // Starting to edit runs textViewShouldBeginEditing(), which clears the selected
                // flags, and the keyboard notice then removes the panel.
                inputTextView_->becomeFirstResponder();
            }
            break;
        }
        case kSwitchTag:
            if (selected) {
                faceButton_->setSelected(false);
                moreButton_->setSelected(false);
                willShowBottomView(nullptr);
                // The draft stays for the way back to text; the row shrinks to the button.
                willShowInputTextViewToHeight(kItemSide);
                inputTextView_->resignFirstResponder();
            } else {
                inputTextView_->becomeFirstResponder();
                textViewDidChange(*inputTextView_);
            }
            setSelectedMode(selected);
            if (auto* delegate = delegate_.get()) delegate->didStyleChangeToRecord(selected);
            break;
        default:
            break;
    }
}

void DXMessageToolBar::recordButtonTouchDown() {
    // recordView_ is held as a plain view. If it is not a DXRecordView, the touch handlers return
    // without telling the delegate.
    auto* record = dynamic_cast<DXRecordView*>(recordView_.get());
    if (!record) return;
    record->recordButtonTouchDown();
    if (auto* delegate = delegate_.get()) delegate->didStartRecordingVoiceAction(*record);
}

void DXMessageToolBar::recordButtonTouchUpOutside() {
    auto* record = dynamic_cast<DXRecordView*>(recordView_.get());
    if (!record) return;
    // The delegate hears of the cancel before the record view is reset, and the view is removed
    // last, so it is still in place during the call.
    if (auto* delegate = delegate_.get()) delegate->didCancelRecordingVoiceAction(*record);
    record->recordButtonTouchUpOutside();
    record->removeFromSuperview();
}

void DXMessageToolBar::recordButtonTouchUpInside() {
    auto* record = dynamic_cast<DXRecordView*>(recordView_.get());
    if (!record) return;
    // Here the record view is reset before the delegate is told, the reverse of the cancel
    // handler.
    record->recordButtonTouchUpInside();
    if (auto* delegate = delegate_.get()) delegate->didFinishRecoingVoiceAction(*record);
    record->removeFromSuperview();
}

// Dragging out does not end the touch: the pointer can come back through recordDragInside(), and
// only the release decides between finishing and cancelling.
void DXMessageToolBar::recordDragOutside() {
    auto* record = dynamic_cast<DXRecordView*>(recordView_.get());
    if (!record) return;
    record->recordButtonDragOutside();
    if (auto* delegate = delegate_.get()) delegate->didDragOutsideAction(*record);
}

void DXMessageToolBar::recordDragInside() {
    auto* record = dynamic_cast<DXRecordView*>(recordView_.get());
    if (!record) return;
    record->recordButtonDragInside();
    if (auto* delegate = delegate_.get()) delegate->didDragInsideAction(*record);
}

bool DXMessageToolBar::textViewShouldBeginEditing(ui::TextView& textView) {
    if (auto* delegate = delegate_.get()) delegate->inputTextViewWillBeginEditing(textView);
    // Tapping the field and calling becomeFirstResponder() both pass here, so the flags are
    // cleared in one place. An open panel is left for the keyboard notice to remove.
    faceButton_->setSelected(false);
    styleChangeButton_->setSelected(false);
    moreButton_->setSelected(false);
    return true;
}

void DXMessageToolBar::textViewDidBeginEditing(ui::TextView& textView) {
    if (auto* delegate = delegate_.get()) delegate->inputTextViewDidBeginEditing(textView);
}

bool DXMessageToolBar::textViewShouldChangeText(ui::TextView&, ui::TextRange,
                                                const std::string& replacement) {
    // Only a replacement that is exactly one line break sends. Pasted text with line breaks among
    // other characters goes in as it is.
    if (replacement != "\n") return true;
    handOverText();
    // Return sends; it never becomes a line break.
    return false;
}

// Without a delegate the text stays in the field. The text is copied before the call, the field is
// emptied after it, and the row is then measured again so that it shrinks from several lines.
void DXMessageToolBar::handOverText() {
    auto* delegate = delegate_.get();
    if (!delegate) return;
    const std::string text = inputTextView_->text();
    delegate->didSendText(text);
    inputTextView_->setText("");
    willShowInputTextViewToHeight(getTextViewContentH(*inputTextView_));
}

// Also called by the bar itself after it changes the text or leaves voice mode, so the row's
// height follows those changes too.
void DXMessageToolBar::textViewDidChange(ui::TextView& textView) {
    willShowInputTextViewToHeight(getTextViewContentH(textView));
}

// Lets a text buffer work out what one backward delete covers, so a face of four UTF-8 bytes goes
// as a whole. It relies on the buffer's cursor standing at the end after setText().
std::string DXMessageToolBar::removingLastCharacter(const std::string& text) {
    ui::TextBuffer buffer;
    buffer.setText(text);
    buffer.replace(buffer.rangeForDeleteBackward(), "");
    return buffer.text();
}

// A face is added at the end of the text, wherever the cursor is. An empty face counts as a
// delete, and a delete on an empty field leaves it empty.
void DXMessageToolBar::selectedFacialView(const std::string& face, bool isDelete) {
    if (!isDelete && !face.empty()) {
        inputTextView_->setText(inputTextView_->text() + face);
    } else if (!inputTextView_->text().empty()) {
        // A whole character: never half of a face or of a sequence.
        inputTextView_->setText(removingLastCharacter(inputTextView_->text()));
    }
    textViewDidChange(*inputTextView_);
}

void DXMessageToolBar::sendFace() {
    // handOverText() does not test for an empty text, so the send key stops here when there is
    // nothing to send.
    if (inputTextView_->text().empty()) return;
    handOverText();
}
