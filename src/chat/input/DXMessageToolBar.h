#pragma once

#include <memory>
#include <string>

#include "platform/core/NotificationCenter.h"
#include "platform/ui/base/DelegateLifetime.h"
#include "platform/ui/controls/TextViewDelegate.h"
#include "platform/ui/view/View.h"
#include "src/chat/faces/DXFaceView.h"

namespace ui {
class Button;
class ImageView;
class TextView;
}  // namespace ui

// What the input bar tells the conversation screen. Every operation has a default that does
// nothing, so a delegate answers only what it needs.
class DXMessageToolBarDelegate : public virtual ui::DelegateLifetime {
  public:
    virtual void didStyleChangeToRecord(bool /*changedToRecord*/) {}
    virtual void inputTextViewDidBeginEditing(ui::TextView& /*field*/) {}
    virtual void inputTextViewWillBeginEditing(ui::TextView& /*field*/) {}
    // The field's whole text, faces as characters; the field is emptied right after.
    virtual void didSendText(const std::string& /*text*/) {}
    virtual void didStartRecordingVoiceAction(ui::View& /*recordView*/) {}
    virtual void didCancelRecordingVoiceAction(ui::View& /*recordView*/) {}
    virtual void didFinishRecoingVoiceAction(ui::View& /*recordView*/) {}
    virtual void didDragOutsideAction(ui::View& /*recordView*/) {}
    virtual void didDragInsideAction(ui::View& /*recordView*/) {}
    // The bar's new height, after every change of it.
    virtual void didChangeFrameToHeight(double /*toHeight*/) {}
};

// The input bar at the bottom of the conversation: a row of 46 points with the voice/keyboard
// switch, a growing text field (or the hold-to-talk button in its place), the face button and
// the more button, and below the row room for the face panel, the more panel or the keyboard.
// It keeps its bottom edge and grows upwards, telling its delegate each new height. Return
// hands the text over; it never becomes a line break. A draft stays while the bar is in voice
// mode and shows again back in text mode. The hold-to-talk button cancels its recording when
// its touch is released outside it or taken from it.
class DXMessageToolBar : public ui::View, public ui::TextViewDelegate, public DXFaceDelegate {
  public:
    explicit DXMessageToolBar(ui::Rect frame);
    ~DXMessageToolBar() override;
    std::string className() const override { return "DXMessageToolBar"; }

    static double defaultHeight() { return kRowHeight; }
    static constexpr double kRowHeight = 46;
    static constexpr double kMargin = 5;
    static constexpr double kHorizontalMargin = 8;
    static constexpr double kItemSide = 36;
    static constexpr double kMaxInputHeight = 200;
    static constexpr double kFacePanelHeight = 200;
    static constexpr const char* kPlaceholderKey = "message.toolBar.inputPlaceHolder";
    static constexpr const char* kRecordTouchKey = "message.toolBar.record.touch";
    static constexpr const char* kRecordSendKey = "message.toolBar.record.send";

    void setDelegate(DXMessageToolBarDelegate* delegate) { delegate_.reset(delegate); }
    DXMessageToolBarDelegate* delegate() const { return delegate_.get(); }

    // Set before the bar enters its superview; otherwise the bar makes its own.
    void setMoreView(ui::ViewPtr view) { moreView_ = std::move(view); }
    const ui::ViewPtr& moreView() const { return moreView_; }
    const ui::ViewPtr& faceView() const { return faceView_; }
    const ui::ViewPtr& recordView() const { return recordView_; }
    ui::TextView* inputTextView() const { return inputTextView_.get(); }
    ui::View* toolbarView() const { return toolbarView_.get(); }
    ui::Button* styleChangeButton() const { return styleChangeButton_.get(); }
    ui::Button* faceButton() const { return faceButton_.get(); }
    ui::Button* moreButton() const { return moreButton_.get(); }
    ui::Button* recordButton() const { return recordButton_.get(); }
    ui::View* activityButtomView() const { return activityButtomView_.get(); }

    double maxTextInputViewHeight() const { return maxTextInputViewHeight_; }

    // Ends editing, closes any panel and leaves face and more mode.
    bool endEditing(bool force);
    // Closes the face or the more panel; false when neither shows.
    bool closePanel();
    // Ends the hold-to-talk button's touch without a word to the delegate: the button back at
    // rest and the recording overlay gone (nothing could be recorded).
    void cancelHoldToTalk();
    // Stops the meter and takes the recording overlay away without telling the delegate.
    void cancelTouchRecord();

    void willShowBottomView(const ui::ViewPtr& bottomView);
    void willShowBottomHeight(double bottomHeight);
    void willShowKeyboardFromFrame(ui::Rect beginFrame, ui::Rect toFrame);
    void willShowInputTextViewToHeight(double toHeight);
    double getTextViewContentH(ui::TextView& textView) const;

    void buttonAction(ui::Button& button);
    void recordButtonTouchDown();
    void recordButtonTouchUpOutside();
    void recordButtonTouchUpInside();
    void recordDragOutside();
    void recordDragInside();

    // TextViewDelegate.
    bool textViewShouldBeginEditing(ui::TextView& textView) override;
    void textViewDidBeginEditing(ui::TextView& textView) override;
    bool textViewShouldChangeText(ui::TextView& textView, ui::TextRange range,
                                  const std::string& replacement) override;
    void textViewDidChange(ui::TextView& textView) override;
    // DXFaceDelegate.
    void selectedFacialView(const std::string& face, bool isDelete) override;
    void sendFace() override;

    // The text without its last whole character (an emoji sequence, a CJK character).
    static std::string removingLastCharacter(const std::string& text);

    void willMoveToSuperview(ui::View* newSuperview) override;

  private:
    void setupSubviews();
    std::shared_ptr<ui::Button> makeItem(ui::Rect frame, unsigned autoresizing, const std::string& normal,
                                         const std::string& highlighted, long tag);
    void handOverText();
    void setSelectedMode(bool voice);

    ui::WeakDelegate<DXMessageToolBarDelegate> delegate_;
    ui::ViewPtr moreView_;
    ui::ViewPtr faceView_;
    ui::ViewPtr recordView_;
    ui::ViewPtr activityButtomView_;
    std::shared_ptr<ui::ImageView> backgroundImageView_;
    ui::ViewPtr toolbarView_;
    std::shared_ptr<ui::TextView> inputTextView_;
    std::shared_ptr<ui::Button> styleChangeButton_;
    std::shared_ptr<ui::Button> moreButton_;
    std::shared_ptr<ui::Button> faceButton_;
    std::shared_ptr<ui::Button> recordButton_;
    double maxTextInputViewHeight_ = kMaxInputHeight;
    double previousTextViewContentHeight_ = kItemSide;
    bool isShowButtomView_ = false;
    bool built_ = false;
    core::Observation keyboardObservation_;
};
