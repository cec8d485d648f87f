#pragma once

#include <memory>
#include <string>

#include "platform/ui/base/ShownSize.h"
#include "platform/ui/controls/ActivityIndicator.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/lists/ScrollView.h"
#include "src/common/views/MyImageScrollViewDelegate.h"

// One picture that the view fetches through the app's image loader: its rules decide what an
// address may name (the web, or files the app keeps under its own home, within a size), and it
// keeps one download per address and the pictures decoded at the size they are shown at. While
// it waits the view shows a default picture or a small spinner. It neither scrolls nor zooms.
class MyImageScrollView : public ui::ScrollView {
  public:
    static constexpr double kTimeoutSeconds = 30;

    explicit MyImageScrollView(ui::Rect frame = {});
    ~MyImageScrollView() override;
    std::string className() const override { return "MyImageScrollView"; }

    // The main entry: stores the values and loads. `src` is a picture's address; an empty
    // default picture means a spinner while waiting.
    void setWithsrc(const std::string& src, const std::string& defaultImgName, bool isOrigin, bool isWait,
                    bool isWaitLast, bool isGifOn);
    void setWithsrc(const std::string& src, const std::string& defaultImgName);
    // Keeps the current default picture, fits the picture whole.
    void setWithsrc(const std::string& src);

    const std::string& src() const { return src_; }
    const std::string& defaultImgName() const { return defaultImgName_; }
    const std::string& failedImgName() const { return failedImgName_; }
    void setFailedImgName(std::string name) { failedImgName_ = std::move(name); }
    bool isOrigin() const { return isOrigin_; }
    bool isWait() const { return isWait_; }
    bool isWaitLast() const { return isWaitLast_; }
    bool isGifOn() const { return isGifOn_; }
    bool isDownloading() const { return ticket_ != 0; }

    ui::ImageView& imageView() const { return *imageView_; }
    // Null until first needed.
    ui::ImageView* defaultLoadView() const { return defaultLoadView_.get(); }
    ui::ActivityIndicator* activity() const { return activity_.get(); }

    MyImageScrollViewDelegate* delegateForMyImageScrollView() const { return delegate_.get(); }
    void setDelegateForMyImageScrollView(MyImageScrollViewDelegate* d) { delegate_.reset(d); }

    // A picture out of sight (a carousel on a tab not chosen) need not hold its pixels: the view
    // lets go of the decoded picture (also of one that arrives while out of sight) and has it
    // again from the bytes at hand when back in sight, before the next frame shows it.
    void setOutOfSight(bool outOfSight);
    bool isOutOfSight() const { return outOfSight_; }

    // Leaving the superview cancels a download under way.
    void willMoveToSuperview(ui::View* newSuperview) override;
    void touchesEnded(ui::Point p) override;

  protected:
    void didCreate() override;

  private:
    ui::ShownSize shownSize() const;
    void downloadImg(const std::string& source);
    void downloadImgFinished(ui::ImagePtr picture);
    void cancelDownload();
    void showWaiting();
    void showPicture(const ui::ImagePtr& picture);

    std::string src_, defaultImgName_, failedImgName_;
    bool isOrigin_ = false, isWait_ = false, isWaitLast_ = false, isGifOn_ = false;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::ImageView> defaultLoadView_;
    std::shared_ptr<ui::ActivityIndicator> activity_;
    ui::WeakDelegate<MyImageScrollViewDelegate> delegate_;
    long ticket_ = 0;  // the loader's, while the picture is on its way
    bool outOfSight_ = false;
    bool hasPicture_ = false;  // shown, or let go of while out of sight
};
