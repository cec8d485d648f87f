#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/view/View.h"

namespace ui {

class TextField;

// A search field on a grey strip, 44 pt high as the phone's: a rounded field that tells its
// owner when editing begins and when its text changes.
class SearchBar : public View {
  public:
    SearchBar();
    explicit SearchBar(Rect frame);

    std::string className() const override { return "SearchBar"; }

    const std::string& text() const;
    void setText(const std::string& text);
    const std::string& placeholder() const;
    void setPlaceholder(const std::string& placeholder);
    TextField& textField() const { return *field_; }

    void setDidBeginEditing(std::function<void()> callback) { didBegin_ = std::move(callback); }
    void setTextDidChange(std::function<void(const std::string&)> callback) {
        didChange_ = std::move(callback);
    }

    void layoutSubviews() override;

  protected:
    void didCreate() override;

  private:
    std::shared_ptr<TextField> field_;
    std::function<void()> didBegin_;
    std::function<void(const std::string&)> didChange_;
};

}  // namespace ui
