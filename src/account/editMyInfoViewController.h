#pragma once

#include <memory>
#include <string>

#include "platform/core/Value.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/controls/TextFieldDelegate.h"
#include "src/account/PRO_MeHeaderViewDelegae.h"
#include "src/account/meHeaderView.h"
#include "src/common/controllers/BasicViewController.h"
#include "src/common/keyboardbar/TextFieldCancelDelegate.h"

// The profile editor ("编辑资料"), pushed from the me tab. It loads the profile
// ("getuserinfo"), lets the user change the nickname, mobile number and e-mail address and
// saves them with "userupdate" (the returned record replaces the stored one). Tapping the
// header replaces the avatar with a photo from the library or the camera (upload type "1").
// Saving waits for the profile: a form that was never filled must not overwrite it.
class editMyInfoViewController : public BasicViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TextFieldDelegate,
                                 public TextFieldCancelDelegate,
                                 public PRO_MeHeaderViewDelegae {
  public:
    static constexpr const char* kCellIdentifier = "myviewController";
    // Told when "保存" is tapped before the profile has loaded.
    static constexpr const char* kNotLoadedText = "资料尚未加载，暂不能保存";

    std::string className() const override { return "editMyInfoViewController"; }
    static void registerScreen();

    void viewDidLoad() override;
    // Loads the profile.
    void getdata() override;
    // "保存": checks the fields and sends "userupdate".
    void save();
    // The "使用" button beside the points: nothing yet.
    void useScore() {}

    // The avatar source sheet.
    void headerTouched() override;
    using BasicViewController::clickedButtonAtIndex;
    // 0 the photo library, 1 the camera.
    void clickedButtonAtIndex(ui::ActionSheet& sheet, long index) override;
    // Uploads the picked picture as the new avatar.
    void didFinishPickingMedia(media::ImagePickerController& picker,
                               const media::PickedMedia& media) override;

    long numberOfSections(ui::TableView&) override { return static_cast<long>(_arrayData.size()); }
    long numberOfRowsInSection(ui::TableView&, long section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, long) override { return 18; }
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return 46; }
    void didSelectRow(ui::TableView& table, const ui::IndexPath& path) override;

    // An empty value shows the placeholder "未填写".
    static void setTextFieldText(ui::TextField& field, const core::Value& text);

    bool textFieldShouldBeginEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    void textFieldcancel(ui::TextField& field) override;
    // Moves the table's top edge there, animated.
    void setViewTop(double top);

    // For tests and the automation driver.
    const core::Value& profile() const { return _dicData; }
    bool isProfileLoaded() const { return _profileLoaded; }
    meHeaderView& header() const { return *_viewHeaer; }
    ui::TableView& table() const { return *_viewTable; }
    ui::Button& saveButton() const { return *_btnSave; }

  private:
    // The form key of an editable row; "" for the others.
    static std::string keyForRow(const ui::IndexPath& path);
    // What a row's field holds now: the field when its cell is on screen, else the value kept
    // for it (a cell scrolled away keeps nothing).
    std::string valueForRow(const ui::IndexPath& path) const;
    std::optional<ui::IndexPath> pathOfField(const ui::TextField& field) const;

    std::shared_ptr<meHeaderView> _viewHeaer;
    core::Value _dicData = core::Value::dictionary();
    std::shared_ptr<ui::Button> _btnSave;
    bool _profileLoaded = false;
};
