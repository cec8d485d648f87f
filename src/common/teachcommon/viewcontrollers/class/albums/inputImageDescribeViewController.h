#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/TextView.h"
#include "src/common/controllers/BasicViewController.h"
#include "src/common/keyboardbar/TextViewCancelDelegate.h"
#include "src/common/views/KeyboardLift.h"

// "编辑": one photo of a time album with its description to write or change. A save tells the
// photo list, through the flag the two share (`refrshTag`), to reload when it shows again.
class inputImageDescribeViewController : public BasicViewController,
                                         public ui::TextViewDelegate,
                                         public TextViewCancelDelegate {
  public:
    static constexpr const char* kPlaceholder = "写一些图片描述";

    std::string className() const override { return "inputImageDescribeViewController"; }

    // The photo's address and its description (none when it has none); `ID` is the photo's id.
    std::string imageUrl;
    std::optional<std::string> content;

    void viewDidLoad() override;
    // "保存".
    void OK();
    // The keyboard bar's "关闭": editing has ended; the form went back down with the keyboard.
    void textViewcancel(ui::TextView&) override {}

    // For tests and the automation driver.
    ui::TextView& textView() const { return *textFiled_; }
    ui::ImageView& photo() const { return *photo_; }
    ui::Button& saveButton() const { return *btnOK_; }
    ui::View& container() const { return *viewBg_; }

  private:
    std::shared_ptr<ui::ImageView> viewBg_;
    std::shared_ptr<ui::ImageView> photo_;
    std::shared_ptr<ui::TextView> textFiled_;
    std::shared_ptr<ui::Button> btnOK_;
    std::unique_ptr<KeyboardLift> lift_;
};
