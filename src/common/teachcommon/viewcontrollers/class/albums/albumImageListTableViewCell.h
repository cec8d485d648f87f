#pragma once

#include <memory>
#include <string>

#include "platform/core/Value.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/lists/table/TableViewCell.h"

// A photo of the album photo list: the thumbnail, the date and the description below it (as
// many lines as it needs), a light line at the bottom; in edit mode a dark layer with the badge
// over the thumbnail.
class albumImageListTableViewCell : public ui::TableViewCell {
  public:
    static constexpr const char* kIdentifier = "albumImageListTableViewCell";
    static constexpr double kMinHeight = 100;

    explicit albumImageListTableViewCell(std::string reuseIdentifier = kIdentifier);
    std::string className() const override { return "albumImageListTableViewCell"; }

    // Fills the cell with the photo row; the thumbnail loads only when `loadThumbnail`.
    void setData(const core::Value& photo, bool loadThumbnail = true);
    // The height the row needs: the description's bottom and 10 more, at least 100.
    double getHeightWithData(const core::Value& photo);
    void setEdit(bool editing);

    ui::ImageView& thumbnail() const { return *imageView_; }
    ui::Label& dateLabel() const { return *date_; }
    ui::Label& descriptionLabel() const { return *description_; }
    ui::View& editLayer() const { return *viewCover_; }

    void layoutSubviews() override;

  protected:
    void didCreate() override;

  private:
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::Label> date_;
    std::shared_ptr<ui::Label> description_;
    ui::ViewPtr viewLine_;
    ui::ViewPtr viewCover_;
    std::shared_ptr<ui::ImageView> viewCoverImage_;
};
