#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/ui/base/AttributedString.h"
#include "platform/ui/base/Image.h"
#include "platform/ui/controls/Control.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"

namespace ui {

enum class ButtonType { Custom, System };

// A button with a title, an image and a background image per state. A state without its own
// value shows the value of the same state without "highlighted", then of "selected", then of
// normal. Image and title sit side by side (image first) as a group placed by the content
// alignment; title and image insets move each within the group, content insets shrink the
// area. The background image fills the bounds.
class Button : public Control {
  public:
    explicit Button(ButtonType type = ButtonType::Custom);
    explicit Button(Rect frame, ButtonType type = ButtonType::Custom);
    std::string className() const override { return "Button"; }

    ButtonType buttonType() const { return type_; }

    void setTitle(const std::string& title, unsigned state = ControlStateNormal);
    std::string title(unsigned state = ControlStateNormal) const;
    void setAttributedTitle(const AttributedString& title, unsigned state = ControlStateNormal);
    std::optional<AttributedString> attributedTitle(unsigned state = ControlStateNormal) const;
    void setTitleColor(Color color, unsigned state = ControlStateNormal);
    Color titleColor(unsigned state = ControlStateNormal) const;
    void setImage(ImagePtr image, unsigned state = ControlStateNormal);
    ImagePtr image(unsigned state = ControlStateNormal) const;
    void setBackgroundImage(ImagePtr image, unsigned state = ControlStateNormal);
    ImagePtr backgroundImage(unsigned state = ControlStateNormal) const;

    std::string currentTitle() const { return title(state()); }
    Color currentTitleColor() const { return titleColor(state()); }
    ImagePtr currentImage() const { return image(state()); }
    ImagePtr currentBackgroundImage() const { return backgroundImage(state()); }

    EdgeInsets contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(EdgeInsets insets);
    EdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(EdgeInsets insets);
    EdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(EdgeInsets insets);
    bool adjustsImageWhenHighlighted() const { return adjustsImage_; }
    void setAdjustsImageWhenHighlighted(bool v) { adjustsImage_ = v; }

    // The label and image view the button shows (set the title font through the label).
    Label& titleLabel() { return *titleLabel_; }
    ImageView& imageView() { return *imageView_; }

    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void drawContent(QPainter& painter) const override;

    std::string automationText() const override { return currentTitle(); }
    std::string automationImageName() const override;

  protected:
    void didCreate() override;
    void stateDidChange() override;

  private:
    template <typename T>
    const T* lookup(const std::map<unsigned, T>& values, unsigned state) const;
    void refresh();
    Size titleSize(double maxWidth) const;

    ButtonType type_;
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, AttributedString> attributedTitles_;
    std::map<unsigned, Color> titleColors_;
    std::map<unsigned, ImagePtr> images_;
    std::map<unsigned, ImagePtr> backgrounds_;
    EdgeInsets contentInsets_, titleInsets_, imageInsets_;
    bool adjustsImage_ = true;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
};

using ButtonPtr = std::shared_ptr<Button>;

}  // namespace ui
