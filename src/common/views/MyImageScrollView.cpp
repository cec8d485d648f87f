#include "src/common/views/MyImageScrollView.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <vector>

#include "platform/net/HttpClient.h"
#include "platform/ui/view/Animation.h"
#include "src/common/help/CacheFileStore.h"
#include "src/common/help/UrlFunctions.h"

namespace {

bool isExistingFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

std::optional<std::string> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Pages that show the same picture share its pixels (a carousel's ring repeats its first and
// last advert, each a megabyte or more decoded): the picture of the same source with the same
// bytes is used again while some page still holds it. Main thread.
ui::ImagePtr decodedPicture(const std::string& source, const std::string& bytes) {
    struct Held {
        std::string source;
        std::size_t size, hash;
        std::weak_ptr<const ui::Image> image;
    };
    static std::vector<Held> held;
    std::erase_if(held, [](const Held& h) { return h.image.expired(); });
    const std::size_t hash = std::hash<std::string>()(bytes);
    for (const Held& h : held) {
        if (h.source == source && h.size == bytes.size() && h.hash == hash) return h.image.lock();
    }
    ui::ImagePtr picture = ui::Image::fromData(bytes);
    if (picture) held.push_back({source, bytes.size(), hash, picture});
    return picture;
}

ui::Rect centredIn(ui::Size size, ui::Rect bounds) {
    return ui::Rect(bounds.midX() - size.width / 2, bounds.midY() - size.height / 2, size.width, size.height);
}

}  // namespace

MyImageScrollView::MyImageScrollView(ui::Rect frame) : ui::ScrollView(frame) {}

MyImageScrollView::~MyImageScrollView() = default;

void MyImageScrollView::didCreate() {
    ui::ScrollView::didCreate();
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setScrollsToTop(false);
    setDecelerationRate(kDecelerationFast);
    imageView_ = ui::View::create<ui::ImageView>(bounds());
    imageView_->setUserInteractionEnabled(true);
    addSubview(imageView_);
}

void MyImageScrollView::setWithsrc(const std::string& src, const std::string& defaultImgName, bool isOrigin,
                                   bool isWait, bool isWaitLast, bool isGifOn) {
    src_ = src;
    defaultImgName_ = defaultImgName;
    isOrigin_ = isOrigin;
    isWait_ = isWait;
    isWaitLast_ = isWaitLast;
    isGifOn_ = isGifOn;

    imageView_->setImage(nullptr);
    pictureBytes_.clear();
    imageView_->setFrame(bounds());
    if (defaultLoadView_) defaultLoadView_->setImage(nullptr);
    cancelDownload();

    if (CacheFileStore::fileExistsWithName(src_) || isExistingFile(src_)) {
        downloadImgFinished(src_);
        return;
    }
    showWaiting();
    downloadImg(src_);
}

void MyImageScrollView::setWithsrc(const std::string& src, const std::string& defaultImgName) {
    setWithsrc(src, defaultImgName, false, false, false, false);
}

void MyImageScrollView::setWithsrc(const std::string& src) {
    setWithsrc(src, defaultImgName_, true, false, false, false);
}

void MyImageScrollView::showWaiting() {
    if (!defaultImgName_.empty()) {
        if (!defaultLoadView_) defaultLoadView_ = ui::View::create<ui::ImageView>();
        ui::ImagePtr picture = ui::Image::named(defaultImgName_);
        defaultLoadView_->setImage(picture);
        // Half its pixel size: a @2x picture shows at its point size, a plain one smaller.
        ui::Size size = picture
                            ? ui::Size{picture->pixelSize().width * 0.5, picture->pixelSize().height * 0.5}
                            : ui::Size{};
        defaultLoadView_->setFrame(centredIn(size, imageView_->bounds()));
        defaultLoadView_->setUserInteractionEnabled(true);
        imageView_->addSubview(defaultLoadView_);
        return;
    }
    if (!activity_) activity_ = ui::View::create<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::Gray);
    activity_->setFrame(centredIn({20, 20}, imageView_->frame()));
    addSubview(activity_);
    activity_->startAnimating();
}

void MyImageScrollView::downloadImg(const std::string& source) {
    cancelDownload();
    const unsigned long long ticket = download_;
    auto url = urlFromString(core::Value(source));
    if (!url) {
        // Nothing to ask for: the same road as a failed request.
        downloadImgFinished(source);
        return;
    }
    downloading_ = true;
    auto weak = weakSelf<MyImageScrollView>();
    auto self = [weak, ticket]() -> std::shared_ptr<MyImageScrollView> {
        auto view = weak.lock();
        return view && view->download_ == ticket ? view : nullptr;
    };
    // Stored under the address asked for, so that the next load of the same text finds it.
    net::HttpClient::shared().get(
        *url, kTimeoutSeconds,
        [self, source](int, const net::ReplyBody& body) {
            auto view = self();
            if (!view) return;
            view->downloading_ = false;
            CacheFileStore::writeToFile(core::Value(body.text()), source);
            view->downloadImgFinished(source);
        },
        [self, source](const net::Failure&) {
            auto view = self();
            if (!view) return;
            view->downloading_ = false;
            view->downloadImgFinished(source);
        });
}

void MyImageScrollView::cancelDownload() {
    ++download_;
    downloading_ = false;
}

void MyImageScrollView::downloadImgFinished(const std::string& name) {
    if (activity_) activity_->stopAnimating();

    std::optional<std::string> bytes;
    if (CacheFileStore::fileExistsWithName(name)) {
        core::Value stored = CacheFileStore::readFromFileWithName(name);
        if (stored.isString()) bytes = stored.str();
    } else if (isExistingFile(name)) {
        bytes = fileBytes(name);
    }
    ui::ImagePtr picture = bytes ? decodedPicture(name, *bytes) : nullptr;
    if (!picture) CacheFileStore::removeFileWithName(name);  // fetched again next time
    pictureBytes_ = picture && keepsBytes_ ? std::move(*bytes) : std::string();

    auto self = sharedSelf();  // the delegate may let go of the view
    if (alpha() > 0) {
        if (picture) {
            showPicture(outOfSight_ && !pictureBytes_.empty() ? nullptr : picture);
            if (isWait_) {
                imageView_->setAlpha(0.5);
                auto image = imageView_;
                ui::animate(0.5, [image] { image->setAlpha(1.0); });
            }
        } else if (!failedImgName_.empty()) {
            if (!defaultLoadView_) defaultLoadView_ = ui::View::create<ui::ImageView>();
            ui::ImagePtr failed = ui::Image::named(failedImgName_);
            defaultLoadView_->setImage(failed);
            defaultLoadView_->setFrame(centredIn(failed ? failed->size() : ui::Size{}, imageView_->bounds()));
            imageView_->addSubview(defaultLoadView_);
        }
    }
    if (auto* d = delegate_.get()) {
        if (picture)
            d->didFinishDownload(*this, picture);
        else
            d->didFailWithError(*this);
    }
}

void MyImageScrollView::showPicture(const ui::ImagePtr& picture) {
    imageView_->setImage(picture);
    if (defaultLoadView_) defaultLoadView_->removeFromSuperview();
    if (isOrigin_) {
        imageView_->setContentMode(ui::ContentMode::AspectFit);
    } else {
        setClipsToBounds(true);
        imageView_->setContentMode(ui::ContentMode::AspectFill);
    }
}

void MyImageScrollView::setOutOfSight(bool outOfSight) {
    if (outOfSight == outOfSight_) return;
    outOfSight_ = outOfSight;
    if (pictureBytes_.empty()) return;
    // Pages showing the same picture share it again (decodedPicture).
    showPicture(outOfSight ? nullptr : decodedPicture(src_, pictureBytes_));
}

void MyImageScrollView::willMoveToSuperview(ui::View* newSuperview) {
    if (!newSuperview) cancelDownload();
    ui::ScrollView::willMoveToSuperview(newSuperview);
}

void MyImageScrollView::touchesEnded(ui::Point p) {
    if (auto* d = delegate_.get()) d->singleTouch(*this, p);
}
