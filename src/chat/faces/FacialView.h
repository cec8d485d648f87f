#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/base/DelegateLifetime.h"
#include "platform/ui/view/View.h"

namespace ui {
class Button;
}

// Told of the keys of a face page; each call only when the delegate is set.
class FacialViewDelegate : public virtual ui::DelegateLifetime {
  public:
    virtual void selectedFacialView(const std::string& /*face*/) {}
    virtual void deleteSelected(const std::string& /*nothing*/) {}
    virtual void sendFace() {}
};

// One page of face keys: eight columns and five rows of faces, the send key and, at the
// bottom right, the delete key.
class FacialView : public ui::View {
  public:
    using ui::View::View;
    static constexpr long kDeleteTag = 10000;

    std::string className() const override { return "FacialView"; }
    void setDelegate(FacialViewDelegate* delegate) { delegate_.reset(delegate); }
    FacialViewDelegate* delegate() const { return delegate_.get(); }
    const std::vector<std::string>& faces() const { return faces_; }

    // Builds the keys; the page number and the key size do not change them.
    void loadFacialView(int page, ui::Size size);
    // A face key (tag: its index) or the delete key.
    void selected(const ui::Button& key);
    void sendAction();

  protected:
    void didCreate() override;

  private:
    std::vector<std::string> faces_;
    ui::WeakDelegate<FacialViewDelegate> delegate_;
};
