#pragma once

#include <memory>
#include <string>

#include "platform/ui/lists/ListCell.h"

namespace ui {

class CollectionView;

// An item of a collection: a content view for the item's own views, an optional background
// and selected background, the selected and highlighted states.
class CollectionViewCell : public ListCell {
  public:
    CollectionViewCell();
    explicit CollectionViewCell(Rect frame);
    ~CollectionViewCell() override;
    std::string className() const override { return "CollectionViewCell"; }

    View* contentView() const { return content_.get(); }
    const ViewPtr& backgroundView() const { return background_; }
    void setBackgroundView(ViewPtr view);
    const ViewPtr& selectedBackgroundView() const { return selectedBackground_; }
    void setSelectedBackgroundView(ViewPtr view);

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    bool automationHighlighted() const override { return highlighted_; }
    virtual void setHighlighted(bool highlighted);

    virtual void prepareForReuse();
    CollectionView* collectionView() const;

    // Cells alive in the process (reuse tests).
    static long liveCount();

    void layoutSubviews() override;
    bool automationSelected() const override { return selected_; }

  protected:
    void didCreate() override;

  private:
    void updateBackground();

    ViewPtr content_;
    ViewPtr background_;
    ViewPtr selectedBackground_;
    bool selected_ = false;
    bool highlighted_ = false;
};

using CollectionViewCellPtr = std::shared_ptr<CollectionViewCell>;

}  // namespace ui
