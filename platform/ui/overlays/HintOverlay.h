#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/view/View.h"

namespace ui {

class Label;
class ActivityIndicator;

enum class HintOverlayMode { Indeterminate, Text, CustomView };

// An overlay over one view: a dark rounded box in its middle with a busy indicator, a custom
// view or nothing, and a text below. By default it covers the view and takes its touches;
// with user interaction off, touches pass through to the views below. Showing and hiding
// fade on the scheduler's clock; hide(animated, delay) hides later, unless the overlay has
// been shown again meanwhile.
class HintOverlay : public View {
  public:
    static constexpr double kFadeSeconds = 0.3;

    HintOverlay();
    std::string className() const override { return "HintOverlay"; }

    // An overlay the size of the view (not added yet).
    template <typename T = HintOverlay>
    static std::shared_ptr<T> forView(View& view) {
        auto overlay = View::create<T>();
        overlay->setFrame(view.bounds());
        return overlay;
    }
    // Creates an overlay for the view, adds it on top and shows it.
    static std::shared_ptr<HintOverlay> showAdded(View& view, bool animated);
    // Hides the topmost overlay of the view; false when it has none.
    static bool hideFor(View& view, bool animated);

    void show(bool animated);
    void hide(bool animated);
    void hide(bool animated, double delaySeconds);
    bool isShowing() const { return showing_; }

    HintOverlayMode mode() const { return mode_; }
    void setMode(HintOverlayMode mode);
    std::string labelText() const;
    void setLabelText(const std::string& text);
    std::string detailsLabelText() const;
    void setDetailsLabelText(const std::string& text);
    const ViewPtr& customView() const { return customView_; }
    void setCustomView(ViewPtr view);
    // Room between the box's edge and its contents.
    double margin() const { return margin_; }
    void setMargin(double margin);
    // Offsets of the box's centre from the overlay's centre (positive: right, down).
    double xOffset() const { return xOffset_; }
    void setXOffset(double x);
    double yOffset() const { return yOffset_; }
    void setYOffset(double y);
    // Darkens what it covers around the box.
    bool dimsBackground() const { return dims_; }
    void setDimsBackground(bool dims);
    bool removeFromSuperViewOnHide() const { return removeOnHide_; }
    void setRemoveFromSuperViewOnHide(bool v) { removeOnHide_ = v; }
    // Runs once the overlay has finished hiding.
    void setCompletion(std::function<void()> completion) { completion_ = std::move(completion); }

    // The box in the overlay's coordinates (after layout).
    Rect boxFrame() const;
    void layoutSubviews() override;
    std::string automationText() const override { return labelText(); }

  protected:
    void didCreate() override;

  private:
    void finishHiding(unsigned generation);

    HintOverlayMode mode_ = HintOverlayMode::Indeterminate;
    ViewPtr box_;
    std::shared_ptr<ActivityIndicator> indicator_;
    std::shared_ptr<Label> label_;
    std::shared_ptr<Label> details_;
    ViewPtr customView_;
    double margin_ = 20;
    double xOffset_ = 0;
    double yOffset_ = 0;
    bool removeOnHide_ = false;
    bool dims_ = false;
    bool showing_ = false;
    unsigned generation_ = 0;
    std::function<void()> completion_;
};

}  // namespace ui
