#pragma once

#include <memory>
#include <string>

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/lists/table/TableView.h"
#include "platform/ui/lists/table/TableViewCell.h"

// A system-style row with a picture of its own laid over where the row's image stands: the
// row's image is a clear one of the picture's size, so the texts start right of the picture
// while the picture loads from its address, rounded or clipped as the list wants.
class PictureCell : public ui::TableViewCell {
  public:
    PictureCell(ui::TableViewCellStyle style, const std::string& identifier, ui::Rect pictureFrame,
                double cornerRadius = 0);
    std::string className() const override { return "PictureCell"; }

    // A reused row of that identifier, or null when the list has none to give.
    static std::shared_ptr<PictureCell> reused(ui::TableView& table, const std::string& identifier);

    ui::ImageView& picture() const { return *picture_; }
    const std::shared_ptr<ui::ImageView>& pictureView() const { return picture_; }
    // Clears the picture, then loads it from the address (none for an empty one).
    void showPicture(const core::Value& address);
    // Gives the picture's room back to the texts' left, after the row's image was replaced.
    void reservePictureRoom();

  protected:
    void didCreate() override;

  private:
    ui::Rect pictureFrame_;
    double cornerRadius_;
    std::shared_ptr<ui::ImageView> picture_;
    ui::ImagePtr blank_;
};
