#pragma once

#include <memory>
#include <string>

#include "platform/ui/base/Image.h"
#include "platform/ui/view/View.h"

namespace ui {

class Label;
class ActivityIndicator;
class ImageView;

// The one progress overlay of the app, shown on the key window above everything: a busy box
// with an optional status text, or a success, error or custom icon with a text that goes
// away by itself. While busy it takes the touches of everything it covers (a second tap on
// the button that started the work does nothing), unless asked to let them through; a text
// passes them through. Every call may
// come from any thread: off the main thread it is posted there. Timing runs on the scheduler's
// clock.
class ProgressHUD : public View {
  public:
    enum class Kind { Hidden, Busy, Success, Error, Image };
    // How long a success or error text stays when no duration is given.
    static constexpr double kResultSeconds = 1.5;
    static constexpr double kFadeSeconds = 0.15;

    // What a busy box does with the touches of the screen below it.
    enum class Touches { Taken, PassThrough };

    static void show();
    // A busy box that lets touches through suits work the user may go on beside (a movie
    // converting while the post is written); work a second tap would repeat takes them.
    static void showWithStatus(const std::string& status, Touches touches = Touches::Taken);
    static void dismiss();
    // Dismisses showing the text with the error or success icon for a while.
    static void dismissWithError(const std::string& text, double seconds = kResultSeconds);
    static void dismissWithSuccess(const std::string& text, double seconds = kResultSeconds);
    static void showErrorWithStatus(const std::string& text, double seconds = kResultSeconds);
    static void showSuccessWithStatus(const std::string& text, double seconds = kResultSeconds);
    // A custom icon with a text, for a while.
    static void showImage(ImagePtr image, const std::string& text, double seconds = kResultSeconds);

    // What is shown now (main thread).
    static bool isVisible();
    static Kind kind();
    static std::string status();
    // The overlay view itself (made on first use).
    static std::shared_ptr<ProgressHUD> shared();

    ProgressHUD();
    std::string className() const override { return "ProgressHUD"; }
    void layoutSubviews() override;
    std::string automationText() const override;

  protected:
    void didCreate() override;

  private:
    void present(Kind kind, const std::string& text, ImagePtr image, double seconds,
                 Touches touches = Touches::PassThrough);
    void hideNow();
    void attachToKeyWindow();

    Kind kind_ = Kind::Hidden;
    ViewPtr box_;
    std::shared_ptr<ActivityIndicator> indicator_;
    std::shared_ptr<ImageView> icon_;
    std::shared_ptr<Label> label_;
    unsigned generation_ = 0;
};

}  // namespace ui
