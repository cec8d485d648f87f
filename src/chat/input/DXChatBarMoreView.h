#pragma once

#include <memory>
#include <string>

#include "platform/ui/base/DelegateLifetime.h"
#include "platform/ui/view/View.h"

namespace ui {
class Button;
}

class DXChatBarMoreView;

// Told of the more panel's buttons; the conversation screen does the work.
class DXChatBarMoreViewDelegate : public virtual ui::DelegateLifetime {
  public:
    virtual void moreViewTakePicAction(DXChatBarMoreView& moreView) = 0;
    virtual void moreViewPhotoAction(DXChatBarMoreView& moreView) = 0;
    virtual void moreViewLocationAction(DXChatBarMoreView& moreView) = 0;
    virtual void moreViewVideoAction(DXChatBarMoreView& moreView) = 0;
};

// The strip of four square buttons below the input bar: a photo from the library, a location,
// a photo and a video from the camera. The type (group or single chat) does not change it.
class DXChatBarMoreView : public ui::View {
  public:
    DXChatBarMoreView(ui::Rect frame, int type);
    std::string className() const override { return "DXChatBarMoreView"; }
    static constexpr double kHeight = 80;

    void setDelegate(DXChatBarMoreViewDelegate* delegate) { delegate_.reset(delegate); }
    DXChatBarMoreViewDelegate* delegate() const { return delegate_.get(); }

    void setupSubviewsForType(int type);
    void photoAction();
    void locationAction();
    void takePicAction();
    void takeVideoAction();

    ui::Button* photoButton() const { return photoButton_.get(); }
    ui::Button* locationButton() const { return locationButton_.get(); }
    ui::Button* takePicButton() const { return takePicButton_.get(); }
    ui::Button* videoButton() const { return videoButton_.get(); }

  protected:
    void didCreate() override;

  private:
    std::shared_ptr<ui::Button> makeButton(int index, const std::string& image,
                                           void (DXChatBarMoreView::*action)());

    int type_;
    ui::WeakDelegate<DXChatBarMoreViewDelegate> delegate_;
    std::shared_ptr<ui::Button> photoButton_;
    std::shared_ptr<ui::Button> locationButton_;
    std::shared_ptr<ui::Button> takePicButton_;
    std::shared_ptr<ui::Button> videoButton_;
};
