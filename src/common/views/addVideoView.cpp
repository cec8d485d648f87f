/*
 * Takes a chosen movie, shows a frame of it and converts it to a file whose bytes are then kept in
 * video_. addVido prepares the view and calls com, which starts the export and returns at once;
 * conversionEnded later stores the result or brings back the empty look. Callers that need the
 * movie queue through whenVideoReady. session_ marks the current conversion, and results from any
 * other session are ignored.
 */
#include "src/common/views/addVideoView.h"

#include <QUrl>

#include "platform/core/AppHome.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Log.h"
#include "platform/media/MovieFile.h"
#include "platform/media/pickers/MovieFrame.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/UIViewAdditions.h"
#include "src/common/help/ViewFactories.h"

namespace {

// A file URL or a plain path, as a path.
std::string pathOf(const std::string& url) {
    const QUrl u(QString::fromStdString(url));
    return u.isLocalFile() ? u.toLocalFile().toStdString() : url;
}

}  // namespace

addVideoView::~addVideoView() {
    // A conversion nobody will read stops, and its file goes.
    if (session_) {
        // The session is stopped before its progress handler is cleared; com does the same when a
        // new movie replaces one.
        session_->cancel();
        session_->setProgressHandler({});
    }
    if (!videoPath_.empty()) core::files::removeFile(videoPath_);
}

void addVideoView::didCreate() {
    setUserInteractionEnabled(true);
    setBackgroundColor(C("#e5e5e5"));
    const double h = frame().height();
    // The button belongs to this view and keeps the handler, so a strong pointer here would keep
    // both alive for good.
    std::weak_ptr<ui::View> weak = weak_from_this();
    btnAdd_ = createButton(
        this, "addVideo@2x", "",
        [weak](ui::Button&) {
            if (auto self = std::static_pointer_cast<addVideoView>(weak.lock())) self->add();
        },
        "", ui::Rect(30, 3, 250, h - 6));
    btnAdd_->setBackgroundColor(ui::Color::clear());
    viewImage_ = createImageView(this, "", ui::Rect(0, 0, h, h));
    viewImage_->setContentMode(ui::ContentMode::AspectFill);
    viewImage_->setClipsToBounds(true);
    UIViewAdditions::setCenterX(*viewImage_, frame().width() / 2);
}

void addVideoView::add() {
    if (auto* d = delegate()) d->addVieo();
}

void addVideoView::addVido(const std::string& url) {
    if (url.empty()) return;
    const std::string path = pathOf(url);
    video_.reset();
    videoPath_.clear();
    const media::MovieInfo info = media::MovieInfo::read(path);
    bNeedSe_ = false;
    // A movie over the limit is not refused: the user is told, and the flag makes com cap the
    // export's length. One with no known duration goes through uncapped.
    if (info.hasDuration() && info.wholeSeconds() > kMaximumSeconds) {
        showAlertMessage(kTooLongText);
        bNeedSe_ = true;
    }
    videoFrame_ = media::movieFrame(path, 1.0 / 60, 0);
    viewImage_->setImage(videoFrame_);
    btnAdd_->setHidden(true);
    setBackgroundColor(ui::Color::white());
    if (auto* d = delegate()) d->videoHasLoad();
    // The height grows to fit the frame picture plus 10 points, and only then can the picture be
    // centred in it.
    UIViewAdditions::setHeight(*this, UIViewAdditions::bottom(*viewImage_) + 10);
    UIViewAdditions::setCenterY(*viewImage_, frame().height() / 2);
    com(path);
}

std::string addVideoView::com(const std::string& url) {
    const std::string path = pathOf(url);
    if (session_) {
        session_->cancel();
        session_->setProgressHandler({});
    }
    // Each conversion writes a file of its own, so two composers never share one.
    const std::string output =
        media::MovieExportSession::uniqueOutputPath(core::AppHome::library(), "Caches-vedio");
    core::traceLog("resultPath = " + output);
    session_ = media::MovieExportSession::create(path, output);
    if (bNeedSe_) session_->setMaximumDuration(double(kMaximumSeconds));
    // The flag is used up here, so a later direct call of com is not cut short by this movie's
    // length.
    bNeedSe_ = false;
    // The user may go on writing the post, and send it: the send waits for the movie.
    ui::ProgressHUD::showWithStatus(kConvertingText, ui::ProgressHUD::Touches::PassThrough);
    auto weak = weakSelf<addVideoView>();
    session_->exportAsynchronously([weak](media::MovieExportSession& session) {
        if (auto self = weak.lock()) self->conversionEnded(session);
    });
    // The path is returned while the export is still running; the file is complete only once
    // conversionEnded has accepted it.
    return output;
}

void addVideoView::conversionEnded(media::MovieExportSession& session) {
    if (&session != session_.get()) return;  // an earlier movie's, replaced since
    std::optional<std::string> bytes;
    if (session.status() == media::MovieExportSession::Status::Completed)
        bytes = core::files::readAll(session.outputPath());
    // A completed export whose file is unreadable or empty counts as failed too, and its file is
    // removed.
    if (bytes && !bytes->empty()) {
        video_ = std::move(bytes);
        videoPath_ = session.outputPath();
        ui::ProgressHUD::dismiss();
    } else {
        core::files::removeFile(session.outputPath());
        video_.reset();
        ui::ProgressHUD::dismissWithError(kFailedText);
        showEmptyLook();
    }
    // The list is emptied before the callbacks run, so one that calls whenVideoReady again cannot
    // disturb the loop. They run after a failure as well, so each has to check whether there is a
    // movie.
    auto waiters = std::move(waiters_);
    waiters_.clear();
    for (auto& w : waiters) w();
}

void addVideoView::showEmptyLook() {
    videoFrame_.reset();
    viewImage_->setImage(nullptr);
    btnAdd_->setHidden(false);
    setBackgroundColor(C("#e5e5e5"));
}

void addVideoView::whenVideoReady(std::function<void()> fn) {
    if (!fn) return;
    // With no conversion running, fn is called before this returns, even if no movie was ever
    // added. If a new movie replaces the one being converted, those waiting stay queued for the
    // new one.
    if (isConverting()) {
        waiters_.push_back(std::move(fn));
    } else {
        fn();
    }
}
