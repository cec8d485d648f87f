/*
 * Builds a scrolling post form, collects photos and a movie from the camera or the library, and
 * hands the finished post to PostPublisher. Whichever picker was used, photos go through
 * takePhotos() into the strip and movies go to the movie box. Sending runs from OK() through
 * check(), send() and sendNow() to didPublish(); a subclass can replace the first and last steps
 * and keep those between. The parts are stacked by the layout pass, so a change of height only has
 * to ask for a new layout. The send button stays off until the outcome of a post is known.
 */
#include "src/posts/composer/newSubjectViewController.h"

#include "platform/core/Strings.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/overlays/ActionSheet.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/view/Window.h"
#include "src/common/controllers/ScreenProperties.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIImageFixOrientation.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/UIViewAdditions.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/keyboardbar/RFKeyboardToolbar.h"

namespace {

using V = UIViewAdditions;

constexpr std::size_t kMaxTitleLength = 200;
constexpr long kPhotosPicker = 1;
constexpr long kMoviePicker = 2;

}  // namespace

void newSubjectViewController::registerScreen() {
    ScreenRegistry::registerScreen("newSubjectViewController", [](const core::Value& properties) {
        auto screen = ui::ViewController::create<newSubjectViewController>();
        ScreenProperties::applyBasic(*screen, properties);
        screen->forumid = ScreenProperties::text(properties, "forumid");
        return screen;
    });
}

void newSubjectViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("发话题");
    // The tops given below are only a start, as each layout pass sets them again with gaps of
    // _fSpace. The title ends at 20 + 45 = 65 and the text box starts at 80; a layout then moves
    // it to 83.
    const double w = ui::Screen::bounds().width();
    _viewBg = ui::View::create<ui::ScrollView>(ui::Rect(0, 0, w, navContentHeight()));
    _viewBg->setBackgroundColor(C("#eeeeee"));
    _viewBg->setUserInteractionEnabled(true);
    view()->addSubview(_viewBg);

    _textSubject =
        createTextField(_viewBg.get(), this, core::Value("输入话题标题"), ui::KeyboardType::Default,
                        ui::TextAlignment::Left, ui::Rect(15, 20, w - 30, 45), 5);
    _textSubject->setFont(ui::Font::systemFont(21));

    const ui::Rect title = _textSubject->frame();
    _textFiled = ui::View::create<ui::TextView>(ui::Rect(title.x(), title.maxY() + 15, title.width(), 120));
    _textFiled->setDelegate(this);
    _textFiled->setBackgroundColor(ui::Color::white());
    _textFiled->setTextColor(ui::Color::black());
    _textFiled->setFont(ui::Font::systemFont(21));
    RFKeyboardToolbar::addCancleToTextView(_textFiled);
    _textFiled->setPlaceholder("这一刻您想说点什么...");
    _viewBg->addSubview(_textFiled);

    const ui::Rect content = _textFiled->frame();
    _viewSlectImage =
        ui::View::create<selectImageView>(ui::Rect(content.x(), content.maxY() + 20, content.width(), 80));
    _viewSlectImage->setDelegate(this);
    _viewBg->addSubview(_viewSlectImage);

    _addVideo = ui::View::create<addVideoView>(
        ui::Rect(content.x(), V::bottom(*_viewSlectImage) + 20, content.width(), 80));
    _addVideo->setDelegate(this);
    _viewBg->addSubview(_addVideo);

    // The screen owns the button, so the button's action holds the screen weakly. A strong
    // reference would make a cycle that keeps both alive.
    auto weak = weakSelf<newSubjectViewController>();
    _btnOK = createButton(
        _viewBg.get(), "", "",
        [weak](ui::Button&) {
            if (auto self = weak.lock()) self->OK();
        },
        "发 布", ui::Rect(18, V::bottom(*_addVideo) + 30, w - 36, 50));
    _btnOK->setCornerRadius(3);
    // The backgrounds are drawn to the button's size, so this has to come after its frame is set.
    const ui::Size size = V::size(*_btnOK);
    _btnOK->setBackgroundImage(drewImage(C("#3cca9a"), size), ui::ControlStateNormal);
    _btnOK->setBackgroundImage(drewImage(ui::Color::gray(), size), ui::ControlStateHighlighted);
    _btnOK->setBackgroundImage(drewImage(ui::Color::gray(), size), ui::ControlStateDisabled);
    _viewBg->setContentSize({w, V::bottom(*_btnOK) + 15});
    _fSpace = 18;
}

// Stacks the parts from the top, and a missing part takes no space, which lets a form go without a
// title. With the starting heights of 45, 120, 80 and 80 the tops are 20, 83, 221 and 319, and the
// button comes at 417.
void newSubjectViewController::viewDidLayoutSubviews() {
    double y = 20;
    if (_textSubject) {
        V::setTop(*_textSubject, 20);
        y = V::bottom(*_textSubject) + _fSpace;
    }
    for (ui::View* part :
         {static_cast<ui::View*>(_textFiled.get()), static_cast<ui::View*>(_viewSlectImage.get()),
          static_cast<ui::View*>(_addVideo.get())}) {
        if (!part) continue;
        V::setTop(*part, y);
        y = V::bottom(*part) + _fSpace;
    }
    if (_btnOK) {
        V::setTop(*_btnOK, y);
        _viewBg->setContentSize({ui::Screen::bounds().width(), V::bottom(*_btnOK) + 15});
    }
}

// Pickers

void newSubjectViewController::addImage() {
    // Editing ends first, so the keyboard does not stay up with the sheet. The tag set below is
    // how clickedButtonAtIndex() tells the photo sheet from the movie sheet.
    if (auto* window = ui::Window::keyWindow()) window->endEditing(true);
    auto sheet = ui::ActionSheet::make("添加照片", this, "取消", "", {"拍照", "从相册中选择"});
    sheet->setTag(kPhotoSheetTag);
    sheet->showInView(view().get());
}

void newSubjectViewController::addVieo() {
    if (auto* window = ui::Window::keyWindow()) window->endEditing(true);
    auto sheet = ui::ActionSheet::make("添加视频", this, "取消", "", {"录制", "从视频中选择"});
    sheet->setTag(kMovieSheetTag);
    sheet->showInView(view().get());
}

// The height passed in is not needed, because the layout pass reads the parts' own frames.
void newSubjectViewController::heightChanged(double) {
    view()->setNeedsLayout();
}

void newSubjectViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, long index) {
    // Anything but the two listed choices opens nothing. On both sheets 0 is the camera and 1 the
    // library, in the order of their titles.
    if (index != 0 && index != 1) return;
    if (sheet.tag() == kPhotoSheetTag) {
        if (index == 0) {
            takePhoto();
        } else {
            showPickerWithType({media::kMediaTypeImage}, kPhotosPicker);
        }
    } else if (index == 0) {
        takeVedio();
    } else {
        showPickerWithType({media::kMediaTypeMovie}, kMoviePicker);
    }
}

void newSubjectViewController::showPickerWithType(const std::vector<std::string>& mediaTypes, long tag) {
    // Remembered for didFinishPickingItems(), which decides by it whether the items are taken as
    // photos or as a movie.
    pickerTag_ = tag;
    auto picker = ui::ViewController::create<media::PhotoPickerController>();
    // Up to ten photos at a time (the strip's own count is checked when they come), one movie.
    picker->setMaximumCount(tag == kPhotosPicker ? static_cast<int>(kMaxPhotos) : 1);
    picker->setMediaTypes(mediaTypes);
    picker->setDelegate(this);
    photoPicker_ = picker;
    presentViewController(picker, true);
}

void newSubjectViewController::didFinishPickingItems(media::PhotoPickerController& picker,
                                                     const std::vector<media::PickedMedia>& items) {
    picker.dismissViewController(true);
    if (pickerTag_ == kPhotosPicker) {
        std::vector<ui::ImagePtr> photos;
        // Items of another kind and image items without an image are left out here, so they do not
        // count towards the limit in takePhotos().
        for (const auto& item : items) {
            if (item.mediaType == media::kMediaTypeImage && item.originalImage)
                photos.push_back(item.originalImage);
        }
        takePhotos(photos);
        return;
    }
    for (const auto& item : items) {
        if (item.mediaType != media::kMediaTypeMovie || !_addVideo) continue;
        // The reference URL is preferred, and the media URL is used when that is empty.
        _addVideo->addVido(item.referenceURL.empty() ? item.mediaURL : item.referenceURL);
    }
}

void newSubjectViewController::didFinishPickingMedia(media::ImagePickerController& picker,
                                                     const media::PickedMedia& picked) {
    // Only the camera answers here.
    picker.dismissViewController(true);
    if (picked.mediaType == media::kMediaTypeMovie) {
        if (_addVideo) _addVideo->addVido(picked.mediaURL);
        return;
    }
    // A camera photo goes through fixOrientation() before it joins the strip, while photos from
    // the multi-photo picker are added as they come.
    if (picked.originalImage) takePhotos({UIImageFixOrientation::fixOrientation(picked.originalImage)});
}

void newSubjectViewController::takePhotos(const std::vector<ui::ImagePtr>& photos) {
    // An empty choice ends here without an alert. Otherwise 7 photos in the strip and 4 new ones
    // make 11, so none is added; 3 new ones make exactly 10 and all go in.
    if (!_viewSlectImage || photos.empty()) return;
    // The whole choice or nothing: the strip holds at most ten.
    if (static_cast<std::size_t>(_viewSlectImage->totalCount()) + photos.size() > kMaxPhotos) {
        showAlertMessage(kTooManyPhotos);
        return;
    }
    _viewSlectImage->addImage(photos);
}

// Sending

bool newSubjectViewController::refuse(const char* text) {
    // The result is always false, so check() can show the text and fail in a single return.
    ui::ProgressHUD::showErrorWithStatus(text, kRefusalSeconds);
    return false;
}

bool newSubjectViewController::hasUnsentInput() const {
    const bool typed = (_textSubject && _textSubject->hasText()) || (_textFiled && _textFiled->hasText());
    // For the movie box either a frame or a movie is enough to count as input.
    const bool picked = (_viewSlectImage && _viewSlectImage->totalCount() > 0) ||
                        (_addVideo && (_addVideo->videoFrame() || _addVideo->video()));
    return typed || picked;
}

// Stops at the first failure, so one text shows at a time. A field the form does not have is
// skipped, not refused. The title is counted in UTF-16 units, and exactly 200 passes.
bool newSubjectViewController::check() {
    if (_textSubject && isEmptyString(core::Value(_textSubject->text()))) return refuse("请填写话题标题");
    if (_textSubject && core::utf16Length(_textSubject->text()) > kMaxTitleLength)
        return refuse("话题标题限制200字以内");
    if (_textFiled && isEmptyString(core::Value(_textFiled->text()))) return refuse("请填写话题内容");
    return true;
}

void newSubjectViewController::OK() {
    // The form is checked first, so its refusal shows even when no forum is set. An empty forumid
    // with a good form ends the call without a message.
    if (!check() || forumid.empty()) return;
    send({"addtopic",
          core::Value::dictionary(
              {{"content", _textFiled->text()}, {"title", _textSubject->text()}, {"forumid", forumid}}),
          "6",
          "deletetopic",
          "topicid",
          "发表失败",
          {}});
}

void newSubjectViewController::send(PostPublisher::Item item) {
    if (_addVideo && _addVideo->isConverting()) {
        // The movie goes out converted, or the post does not go out.
        ui::ProgressHUD::showWithStatus(addVideoView::kConvertingText);
        // Turned off already while waiting, so a second tap cannot queue the same post again.
        _btnOK->setEnabled(false);
        // The callback can run after this function has returned, so it holds the screen strongly
        // and keeps its own copy of the item.
        auto self = sharedSelf<newSubjectViewController>();
        _addVideo->whenVideoReady([self, item] {
            const auto& movie = self->_addVideo->video();
            if (!movie || movie->empty()) {
                // The box has said that the conversion failed; the user chooses again.
                self->_btnOK->setEnabled(true);
                // Only a busy overlay is taken away; if an error text is showing by now, it stays
                // for the user to read.
                if (ui::ProgressHUD::kind() == ui::ProgressHUD::Kind::Busy) ui::ProgressHUD::dismiss();
                return;
            }
            self->sendNow(item);
        });
        return;
    }
    sendNow(item);
}

void newSubjectViewController::sendNow(const PostPublisher::Item& item) {
    // Reached directly or after the wait for a movie, so it puts up its own busy overlay and turns
    // the button off in both cases.
    ui::ProgressHUD::show();
    _btnOK->setEnabled(false);
    // A form without a strip sends an empty list, and one without a movie an empty string.
    std::vector<std::string> photos =
        _viewSlectImage ? _viewSlectImage->getAllImage() : std::vector<std::string>{};
    std::string movie = _addVideo && _addVideo->video() ? *_addVideo->video() : std::string();
    // Held strongly so that the button and didPublish() can still be reached when the outcome
    // arrives.
    auto self = sharedSelf<newSubjectViewController>();
    PostPublisher::publish(
        item, std::move(photos), std::move(movie),
        [self](PostPublisher::Outcome outcome, const std::string& id, const std::string& message) {
            // Turned on again for each outcome, so after a failure the same form can be sent once
            // more.
            self->_btnOK->setEnabled(true);
            switch (outcome) {
                case PostPublisher::Outcome::Published:
                    self->didPublish(id);
                    break;
                // Neither failure reaches didPublish(), so the screen is not popped and the opener
                // is not told to reload.
                case PostPublisher::Outcome::CreateFailed:
                    ui::ProgressHUD::dismissWithError(message);
                    break;
                case PostPublisher::Outcome::UploadFailed:
                    ui::ProgressHUD::dismissWithError(message, kRefusalSeconds);
                    break;
            }
        });
}

void newSubjectViewController::didPublish(const std::string&) {
    // On success the overlay from sendNow() is still up, so a version of didPublish() has to
    // dismiss it or put another message in its place.
    ui::ProgressHUD::dismiss();
    refrshTag.setString("1");
    // The reload mark is set before the pop, so it is in place when the opener comes back. Without
    // a navigation controller the mark is still set and nothing is popped.
    if (auto* nav = navigationController()) nav->popViewController(true);
}
