#pragma once

#include <memory>
#include <string>

#include "platform/core/Value.h"
#include "platform/ui/controls/TextField.h"
#include "src/common/controllers/BasicViewController.h"
#include "src/common/views/KeyboardLift.h"

// The album editor: creates an album (then hands over to the new album's photos), or in edit
// mode renames an album and changes its description ("保存") or deletes it after a confirmation.
// The album list reloads by itself when it shows again.
class editalbumListViewController : public BasicViewController, public ui::TextFieldDelegate {
  public:
    enum Type : long { kCreate = 0, kEdit = 1 };
    static constexpr std::size_t kMaxNameLength = 10;

    std::string className() const override { return "editalbumListViewController"; }

    long type = kCreate;
    // The album row being edited ("id", "title", "content").
    core::Value data;
    // The list's kind: a new album is a time album ("2") or a class album ("1").
    bool isTimeAlbumList = false;

    void viewDidLoad() override;
    // The checks of the fields, in order; a failure shows for a second.
    bool check();
    // The wide button: create, or ask before deleting.
    void OK();
    // "保存".
    void rightBtnClicked(ui::Button* sender) override;
    void clickedButtonAtIndex(ui::AlertView& alert, long index) override;

    // For tests and the automation driver.
    ui::TextField& nameField() const { return *textName_; }
    ui::TextField& descriptionField() const { return *textDes_; }
    ui::Button& okButton() const { return *btnOK_; }

  private:
    std::shared_ptr<ui::TextField> makeField(ui::View* box, double y, const std::string& placeholder,
                                             const std::string& label);
    void deleteAlbum();

    std::shared_ptr<ui::TextField> textName_;
    std::shared_ptr<ui::TextField> textDes_;
    std::shared_ptr<ui::Button> btnOK_;
    std::unique_ptr<KeyboardLift> lift_;
};
