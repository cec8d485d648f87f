#pragma once

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/ui/base/Image.h"
#include "platform/ui/browsing/PhotoBrowserDataSource.h"
#include "src/chat/model/MessageModel.h"

namespace ui {
class PhotoBrowser;
class NavigationController;
class Window;
}  // namespace ui

// What the conversation shows beyond a row: pictures full screen in the photo browser, and
// which voice message plays, with the playing and played marks on the row models and the played
// mark saved in the message's extension. It plays nothing itself.
class MessageReadManager : public ui::PhotoBrowserDataSource {
  public:
    // A picture to show: an image, or an address (a file path, a file:// or web address).
    using Picture = std::variant<ui::ImagePtr, std::string>;
    // The model that was playing before and the one playing now (null when none).
    using UpdateViewCompletion =
        std::function<void(const MessageModelPtr& previous, const MessageModelPtr& now)>;

    static MessageReadManager& defaultManager();
    MessageReadManager();
    ~MessageReadManager() override;

    // Shows the pictures, in order, in the photo browser over the key window's root screen. An
    // empty list shows the pictures of last time.
    void showBrowserWithImages(const std::vector<Picture>& images);

    // A tap on a voice message: true when the caller must start playing it. A second tap on the
    // playing message stops it (the voice player stops here); a tap on another moves the mark.
    bool prepareMessageAudioModel(const MessageModelPtr& model, const UpdateViewCompletion& completion);
    // Ends the playing state; answers the model that was playing, or null.
    MessageModelPtr stopMessageAudioModel();
    // Forgets the pictures of last time and the voice that plays (a user has signed out).
    void forget();

    const MessageModelPtr& audioMessageModel() const { return audioMessageModel_; }
    ui::PhotoBrowser& photoBrowser();
    std::shared_ptr<ui::NavigationController> photoNavigationController();
    const std::vector<ui::PhotoBrowserPhotoPtr>& photos() const { return photos_; }
    std::function<void()> finishBlock;

    long numberOfPhotosInPhotoBrowser(ui::PhotoBrowser&) override;
    ui::PhotoBrowserPhotoPtr photoAtIndex(ui::PhotoBrowser&, long index) override;

  private:
    std::shared_ptr<ui::PhotoBrowser> photoBrowser_;
    std::shared_ptr<ui::NavigationController> photoNavigationController_;
    std::vector<ui::PhotoBrowserPhotoPtr> photos_;
    MessageModelPtr audioMessageModel_;
};
