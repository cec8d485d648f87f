#pragma once

#include <memory>
#include <string>

#include "platform/core/Value.h"
#include "platform/ui/base/IndexPath.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/collection/CollectionViewCell.h"

// An album in the album grid: its cover, "name(count)" and its date; in manage mode a dark
// layer with the delete badge lies over the cover.
class albumListCell : public ui::CollectionViewCell {
  public:
    static constexpr const char* kIdentifier = "albumListCell";
    static constexpr double kBadgeSeconds = 0.3;

    albumListCell();
    std::string className() const override { return "albumListCell"; }
    // Known to collection views by its class name.
    static void registerClass();

    void setData(const core::Value& album);
    void setEdit(bool editing);

    ui::IndexPath indexPth;

    ui::ImageView& cover() const { return *viewImage_; }
    ui::Label& title() const { return *labelTitle_; }
    ui::Label& date() const { return *labelBottom_; }
    ui::View& badgeLayer() const { return *viewImageCover_; }

    void layoutSubviews() override;

  protected:
    void didCreate() override;

  private:
    std::shared_ptr<ui::ImageView> viewImage_;
    std::shared_ptr<ui::Label> labelTitle_;
    std::shared_ptr<ui::Label> labelBottom_;
    ui::ViewPtr viewImageCover_;
    std::shared_ptr<ui::ImageView> badge_;
};
