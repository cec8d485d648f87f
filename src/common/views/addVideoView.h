#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/MovieExportSession.h"
#include "platform/ui/base/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "src/common/views/PRO_addVideoView.h"

// The box that holds the one movie a composer sends: an add button until a movie is taken in,
// then a square thumbnail of its first frame while the movie is converted into an MPEG-4 file
// of its own (H.264 and AAC, medium quality, fast start) under the Library folder. A movie
// longer than a minute is cut to its first 60 seconds, sound included, after a warning.
//
//   box->setDelegate(owner);                    // addVieo(), videoHasLoad()
//   box->addVido(pickedPath);                   // a file path or file:// URL
//   ... when sending:
//   box->whenVideoReady([box] { if (box->video() && !box->video()->empty()) upload(*box->video()); });
//
// `video` holds the converted bytes only once the conversion has completed; read it in
// whenVideoReady, which waits for a conversion still running. A conversion that fails says
// "视频转码失败", leaves `video` empty and shows the add button again, so nothing is sent for
// it and the user can choose another movie.
class addVideoView : public ui::View {
  public:
    static constexpr long kMaximumSeconds = 60;
    static constexpr const char* kTooLongText = "您选择的视频长度大于一分钟，上传时超过部分将会被截断";
    static constexpr const char* kConvertingText = "正在转码，请稍后...";
    static constexpr const char* kFailedText = "视频转码失败";

    using ui::View::View;
    ~addVideoView() override;
    std::string className() const override { return "addVideoView"; }

    PRO_addVideoView* delegate() const { return delegate_.get(); }
    void setDelegate(PRO_addVideoView* delegate) { delegate_.reset(delegate); }

    // The add button's action.
    void add();
    // Takes the movie in: reads its length (warning above a minute), shows its thumbnail, tells
    // the owner and starts the conversion. An empty address does nothing.
    void addVido(const std::string& url);
    // Starts the conversion of the movie; answers the converted file's path (the movie's own
    // when no conversion starts).
    std::string com(const std::string& url);

    // The bytes to upload: nothing before a conversion has completed.
    const std::optional<std::string>& video() const { return video_; }
    void setVideo(std::optional<std::string> video) { video_ = std::move(video); }
    const ui::ImagePtr& videoFrame() const { return videoFrame_; }
    void setVideoFrame(ui::ImagePtr frame) { videoFrame_ = std::move(frame); }

    // A conversion is running.
    bool isConverting() const { return session_ && !session_->isFinished(); }
    // Runs fn on the main thread once no conversion is running (at once when none is).
    void whenVideoReady(std::function<void()> fn);
    // The converted file, empty until a conversion has completed.
    const std::string& videoPath() const { return videoPath_; }

    ui::Button& addButton() { return *btnAdd_; }
    ui::ImageView& thumbnail() { return *viewImage_; }

  protected:
    void didCreate() override;

  private:
    void conversionEnded(media::MovieExportSession& session);
    void showEmptyLook();

    std::shared_ptr<ui::Button> btnAdd_;
    std::shared_ptr<ui::ImageView> viewImage_;
    ui::WeakDelegate<PRO_addVideoView> delegate_;
    bool bNeedSe_ = false;
    std::optional<std::string> video_;
    ui::ImagePtr videoFrame_;
    media::MovieExportSessionPtr session_;
    std::string videoPath_;
    std::vector<std::function<void()>> waiters_;
};
