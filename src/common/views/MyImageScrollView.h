#pragma once

#include <memory>
#include <string>

#include "platform/ui/controls/ActivityIndicator.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/lists/ScrollView.h"
#include "src/common/views/MyImageScrollViewDelegate.h"

// One picture that the view fetches itself: from the Caches file store, from a local file, or
// from the network (then kept in the store under its address). While it waits it shows a
// default picture or a small spinner. It neither scrolls nor zooms.
class MyImageScrollView : public ui::ScrollView {
  public:
    static constexpr double kTimeoutSeconds = 30;

    explicit MyImageScrollView(ui::Rect frame = {});
    ~MyImageScrollView() override;
    std::string className() const override { return "MyImageScrollView"; }

    // The main entry: stores the values and loads. `src` is a store name (an address), a file
    // path or an address; an empty default picture means a spinner while waiting.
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
    bool isDownloading() const { return downloading_; }

    ui::ImageView& imageView() const { return *imageView_; }
    // Null until first needed.
    ui::ImageView* defaultLoadView() const { return defaultLoadView_.get(); }
    ui::ActivityIndicator* activity() const { return activity_.get(); }

    MyImageScrollViewDelegate* delegateForMyImageScrollView() const { return delegate_.get(); }
    void setDelegateForMyImageScrollView(MyImageScrollViewDelegate* d) { delegate_.reset(d); }

    // A picture out of sight (a carousel on a tab not chosen) need not hold its pixels: with
    // its bytes kept, the view lets go of the decoded picture (also of one that arrives while
    // out of sight) and decodes it again when back in sight, before the next frame shows it.
    void setKeepsPictureBytes(bool keeps) { keepsBytes_ = keeps; }
    void setOutOfSight(bool outOfSight);
    bool isOutOfSight() const { return outOfSight_; }

    // Leaving the superview cancels a download under way.
    void willMoveToSuperview(ui::View* newSuperview) override;
    void touchesEnded(ui::Point p) override;

  protected:
    void didCreate() override;

  private:
    void downloadImg(const std::string& source);
    void downloadImgFinished(const std::string& name);
    void cancelDownload();
    void showWaiting();
    void showPicture(const ui::ImagePtr& picture);

    std::string src_, defaultImgName_, failedImgName_;
    bool isOrigin_ = false, isWait_ = false, isWaitLast_ = false, isGifOn_ = false;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::ImageView> defaultLoadView_;
    std::shared_ptr<ui::ActivityIndicator> activity_;
    ui::WeakDelegate<MyImageScrollViewDelegate> delegate_;
    // Replies of a cancelled download find a newer number here and are dropped.
    unsigned long long download_ = 0;
    bool downloading_ = false;
    bool keepsBytes_ = false;
    bool outOfSight_ = false;
    std::string pictureBytes_;  // the shown picture's, when kept
};
