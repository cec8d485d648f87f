#pragma once

#include <memory>
#include <string>

#include "platform/media/pickers/PhotoPickerController.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/controls/TextFieldDelegate.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/controls/TextViewDelegate.h"
#include "platform/ui/lists/ScrollView.h"
#include "src/common/controllers/BasicViewController.h"
#include "src/common/views/PRO_SelectImageView.h"
#include "src/common/views/PRO_addVideoView.h"
#include "src/common/views/addVideoView.h"
#include "src/common/views/selectImageView.h"
#include "src/posts/composer/PostPublisher.h"

// "发话题": a new forum topic (title, text, up to 10 photos and a movie), and the base of the
// reply, notice and class-space composers, which share its form, its pickers and its way of
// publishing: the text is created first, then its photos and movie are uploaded under the new
// id (PostPublisher). A send waits for a movie still being converted. After a failure the
// composer stays open with everything in it.
class newSubjectViewController : public BasicViewController,
                                 public ui::TextFieldDelegate,
                                 public ui::TextViewDelegate,
                                 public PRO_SelectImageView,
                                 public PRO_addVideoView,
                                 public media::PhotoPickerControllerDelegate {
  public:
    static constexpr std::size_t kMaxPhotos = 10;
    static constexpr const char* kTooManyPhotos = "最多只能添加10张照片";
    static constexpr long kPhotoSheetTag = 1000;
    static constexpr long kMovieSheetTag = 1001;
    // How long a refusal of the form shows.
    static constexpr double kRefusalSeconds = 1.0;

    std::string className() const override { return "newSubjectViewController"; }
    // Available to ScreenRegistry under its class name (properties "forumid", "refrshTag").
    static void registerScreen();

    // The forum the topic goes into; set by the opener.
    std::string forumid;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    // Validates the form; a refusal shows its text for a second.
    virtual bool check();
    // Something typed or picked that is not published yet.
    bool hasUnsentInput() const override;
    // The send button's action.
    virtual void OK();

    // The strip and the movie box.
    void addImage() override;
    void heightChanged(double height) override;
    void addVieo() override;
    void videoHasLoad() override {}
    using BasicViewController::clickedButtonAtIndex;
    void clickedButtonAtIndex(ui::ActionSheet& sheet, long index) override;
    // The camera's photo or movie.
    void didFinishPickingMedia(media::ImagePickerController& picker,
                               const media::PickedMedia& picked) override;
    // The multi-photo picker's photos (all or none: the strip holds ten at most) or movie.
    void didFinishPickingItems(media::PhotoPickerController& picker,
                               const std::vector<media::PickedMedia>& items) override;
    void imageBtnClick(ui::Button*) override {}

    // For tests and the automation driver.
    ui::ScrollView& form() const { return *_viewBg; }
    ui::TextField* titleField() const { return _textSubject.get(); }
    ui::TextView& contentView() const { return *_textFiled; }
    selectImageView* photoStrip() const { return _viewSlectImage.get(); }
    addVideoView* movieBox() const { return _addVideo.get(); }
    ui::Button& sendButton() const { return *_btnOK; }
    // The multi-photo picker presented last (null before).
    const media::PhotoPickerControllerPtr& photoPicker() const { return photoPicker_; }

  protected:
    // Publishes the item with the strip's photos and the box's movie: waits first for a movie
    // still converting; on success hands the new id to didPublish. The send button is off
    // meanwhile.
    void send(PostPublisher::Item item);
    // After the text, the photos and the movie are all stored: the topic composer tells its
    // opener to reload and goes.
    virtual void didPublish(const std::string& id);
    // The overlay's refusal of the form.
    static bool refuse(const char* text);
    // The multi-photo picker for photos (tag 1) or one movie (tag 2).
    void showPickerWithType(const std::vector<std::string>& mediaTypes, long tag);

    std::shared_ptr<ui::ScrollView> _viewBg;
    std::shared_ptr<ui::TextField> _textSubject;
    std::shared_ptr<ui::TextView> _textFiled;
    std::shared_ptr<selectImageView> _viewSlectImage;
    std::shared_ptr<addVideoView> _addVideo;
    std::shared_ptr<ui::Button> _btnOK;
    double _fSpace = 18;

  private:
    void sendNow(const PostPublisher::Item& item);
    void takePhotos(const std::vector<ui::ImagePtr>& photos);
    long pickerTag_ = 0;
    media::PhotoPickerControllerPtr photoPicker_;
};
