#pragma once

#include <memory>
#include <string>

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/lists/collection/CollectionViewCell.h"

// A photo of an album's grid, a square filled by the picture, and a pale layer over it that
// marks the photo chosen for the menu (and every photo while editing).
class albumImageCell : public ui::CollectionViewCell {
  public:
    static constexpr const char* kIdentifier = "albumImageCell";

    std::string className() const override { return "albumImageCell"; }
    // Known to collection views by its class name.
    static void registerClass();

    void setSide(ui::Size size);

    ui::ImageView& photo() const { return *photo_; }
    ui::View& layer() const { return *layer_; }

  protected:
    void didCreate() override;

  private:
    std::shared_ptr<ui::ImageView> photo_;
    ui::ViewPtr layer_;
};
