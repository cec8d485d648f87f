#pragma once

#include <memory>
#include <string>

#include "src/chat/faces/FacialView.h"

// What the input bar answers to the face panel.
class DXFaceDelegate : public virtual ui::DelegateLifetime {
  public:
    // A face typed (isDelete false), or the delete key (face empty, isDelete true).
    virtual void selectedFacialView(const std::string& face, bool isDelete) = 0;
    virtual void sendFace() = 0;
};

// The face panel below the input bar: one page of faces inset by 5 points.
class DXFaceView : public ui::View, public FacialViewDelegate {
  public:
    using ui::View::View;
    std::string className() const override { return "DXFaceView"; }
    void setDelegate(DXFaceDelegate* delegate) { delegate_.reset(delegate); }
    FacialView* facialView() const { return facialView_.get(); }

    // Whether the text is one of the panel's faces.
    bool stringIsFace(const std::string& text) const;

    void selectedFacialView(const std::string& face) override;
    void deleteSelected(const std::string& nothing) override;
    void sendFace() override;

  protected:
    void didCreate() override;

  private:
    std::shared_ptr<FacialView> facialView_;
    ui::WeakDelegate<DXFaceDelegate> delegate_;
};
