#pragma once

#include <memory>
#include <string>

#include "platform/ui/controls/TextView.h"
#include "src/common/controllers/BasicViewController.h"

// "意见反馈", pushed from the settings: a text view for the user's opinion and "提交", which sends
// it to the server as feedback and closes the screen once the server has it.
class feedbackViewController : public BasicViewController {
  public:
    static constexpr const char* kPlaceholder = "请输入您的意见，我们将不断优化体验";
    static constexpr const char* kEmptyMessage = "请输入您的意见";
    static constexpr const char* kThanks = "我们已经收到您的反馈，谢谢";
    static constexpr const char* kFailure = "发送反馈失败，请稍后再试";

    std::string className() const override { return "feedbackViewController"; }

    // Makes the screen available to ScreenRegistry under its class name.
    static void registerScreen();

    void viewDidLoad() override;
    // "提交": sends the text.
    void rightBtnClicked(ui::Button* sender) override;
    // Sends the text with "addfeedback"; an empty text is refused with a message. A second tap
    // while one is on its way sends nothing more.
    void getListData();

    // For tests and the automation driver.
    ui::TextView& textView() const { return *_textView; }
    ui::Button& submitButton() const { return *_btnRight; }

  private:
    std::shared_ptr<ui::TextView> _textView;
    bool _sending = false;
};
