#pragma once

#include <memory>
#include <string>

#include "platform/core/Value.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/controls/TextView.h"
#include "src/common/controllers/BasicViewController.h"

// The editor of a parents' meeting: a subject and a text. In create mode (type 0) "提交" calls
// a meeting for the current class and tells the meetings list, through the shared repayTag, to
// reload. Edit mode (type 1, with `info` the meeting) updates or deletes the meeting.
class createMeetingViewController : public BasicViewController,
                                    public ui::TextFieldDelegate,
                                    public ui::TextViewDelegate {
  public:
    static constexpr const char* kFailure = "创建家长会失败";

    std::string className() const override { return "createMeetingViewController"; }
    // Available to ScreenRegistry ("type", "info", "repayTag").
    static void registerScreen();

    // 0 create, 1 edit.
    long type = 0;
    // The meeting being edited (its "id").
    core::Value info;

    void viewDidLoad() override;
    // The input checks: a subject, a text and a current class.
    bool check();
    // "提交": creates the meeting.
    void OK();
    // Updates the meeting of `info`.
    void modify();
    // Asks first; "确定" deletes the meeting of `info`.
    void deleteMeeting();

    bool textFieldShouldReturn(ui::TextField& field) override;
    bool textViewShouldChangeText(ui::TextView& view, ui::TextRange range, const std::string& text) override;

    // For tests and the automation driver.
    ui::TextField& subjectField() const { return *textSubject_; }
    ui::TextView& contentView() const { return *textFiled_; }
    ui::Button* submitButton() const { return btnOK_.get(); }

  private:
    // Sends the operation; on success the text, then the screen goes after a second.
    void send(const std::string& acttype, const core::Value& form, const std::string& successText);
    void closeKeyboard();

    std::shared_ptr<ui::TextField> textSubject_;
    std::shared_ptr<ui::TextView> textFiled_;
    std::shared_ptr<ui::Button> btnOK_;
    bool sending_ = false;
};
