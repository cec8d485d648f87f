#pragma once

#include <memory>
#include <string>

#include "platform/ui/view/View.h"

namespace ui {

class CollectionView;

// An item of a collection: a content view for the item's own views, an optional background
// and selected background, the selected and highlighted states.
class CollectionViewCell : public View {
  public:
    CollectionViewCell();
    explicit CollectionViewCell(Rect frame);
    ~CollectionViewCell() override;
    std::string className() const override { return "CollectionViewCell"; }

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    View* contentView() const { return content_.get(); }
    const ViewPtr& backgroundView() const { return background_; }
    void setBackgroundView(ViewPtr view);
    const ViewPtr& selectedBackgroundView() const { return selectedBackground_; }
    void setSelectedBackgroundView(ViewPtr view);

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);

    virtual void prepareForReuse();
    CollectionView* collectionView() const;

    // Cells alive in the process (reuse tests).
    static long liveCount();

    void layoutSubviews() override;
    void touchesBegan(Point p) override;
    void touchesMoved(Point p) override;
    void touchesEnded(Point p) override;
    void touchesCancelled() override;
    bool automationSelected() const override { return selected_; }

  protected:
    void didCreate() override;

  private:
    friend class CollectionView;
    void updateBackground();

    std::string reuseIdentifier_;
    ViewPtr content_;
    ViewPtr background_;
    ViewPtr selectedBackground_;
    bool selected_ = false;
    bool highlighted_ = false;
};

using CollectionViewCellPtr = std::shared_ptr<CollectionViewCell>;

}  // namespace ui
