#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controls/TextField.h"
#include "src/common/teachcommon/viewcontrollers/class/home/PRO_joinCalssView.h"
#include "src/common/views/KeyboardLift.h"

// The join-class form "完善资料": a dimmed overlay over the whole host (the class tab passes the
// window) with a white panel holding the parent's mobile number, identity (the child's name and
// the family title) and the class's invitation code. "确 定" checks that each field is filled
// and tells the delegate, which sends the application and closes the form (touched) once the
// server has taken it; "取 消" and a tap beside the panel close it at once.
class joinCalssView : public ui::View, public ui::TextFieldDelegate {
  public:
    static constexpr const char* kIdentityHint =
        "身份格式为：学生姓名+"
        "家庭称呼，如：张三爸爸，李四妈妈。（家庭称呼有：爸爸、妈妈、爷爷、奶奶、外公、外婆、"
        "叔叔、伯伯、姑姑、舅舅、哥哥、姐姐......)";

    using ui::View::View;
    std::string className() const override { return "joinCalssView"; }

    // A fresh form over the host: empty fields, the mobile number filled from the user record.
    void showInView(ui::View& host);
    // Checks the fields in order, then tells the delegate.
    void OK();
    // Closes the form.
    void touched();

    PRO_joinCalssView* deleagte() const { return delegate_.get(); }
    void setDeleagte(PRO_joinCalssView* delegate) { delegate_.reset(delegate); }

    // The texts of the three fields ("" before the first showing).
    std::string tel() const { return text(0); }
    std::string email() const { return text(1); }
    std::string code() const { return text(2); }

    // The fields in order (mobile, identity, invitation code), the panel and its buttons.
    const std::vector<std::shared_ptr<ui::TextField>>& array() const { return array_; }
    ui::View* panel() const { return panel_.get(); }
    ui::Button* okButton() const { return okButton_.get(); }
    ui::Button* cancelButton() const { return cancelButton_.get(); }

    bool textFieldShouldBeginEditing(ui::TextField& field) override;

  private:
    std::string text(std::size_t index) const;

    std::vector<std::shared_ptr<ui::TextField>> array_;
    ui::ViewPtr panel_;
    std::shared_ptr<ui::Button> okButton_;
    std::shared_ptr<ui::Button> cancelButton_;
    std::unique_ptr<KeyboardLift> lift_;
    ui::WeakDelegate<PRO_joinCalssView> delegate_;
};
