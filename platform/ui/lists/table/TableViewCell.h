#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/lists/ListCell.h"

namespace ui {

class Label;
class ImageView;
class Button;
class TableView;

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellAccessoryType {
    None,
    DisclosureIndicator,
    DetailDisclosureButton,
    Checkmark,
    DetailButton
};
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class TableViewCellEditingStyle { None, Delete, Insert };

// A row of a table: a content view holding an image view, a text label and (except in the
// default style) a detail label, an accessory at the right, a selected background, the
// separator line along the bottom, and, while editing, the edit control at the left and the
// delete button a swipe reveals at the right.
class TableViewCell : public ListCell {
  public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default,
                           std::string reuseIdentifier = {});
    ~TableViewCell() override;

    std::string className() const override { return "TableViewCell"; }

    TableViewCellStyle style() const { return style_; }

    View* contentView() const { return content_.get(); }
    Label* textLabel() const { return text_.get(); }
    // Null in the default style.
    Label* detailTextLabel() const { return detail_.get(); }
    ImageView* imageView() const { return image_.get(); }

    TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessoryType type);
    // A view of the cell's own in place of the standard accessory.
    const ViewPtr& accessoryView() const { return accessoryView_; }
    void setAccessoryView(ViewPtr view);

    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style) { selectionStyle_ = style; }
    const ViewPtr& backgroundView() const { return backgroundView_; }
    void setBackgroundView(ViewPtr view);
    // Shown behind the content while the cell is selected or highlighted; a light grey view
    // unless the cell sets its own.
    ViewPtr selectedBackgroundView();
    void setSelectedBackgroundView(ViewPtr view);

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated);
    void setSelected(bool selected) { setSelected(selected, false); }
    bool isHighlighted() const { return highlighted_; }
    bool automationHighlighted() const override { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated);

    // The separator's insets; the table's unless the cell sets its own.
    std::optional<EdgeInsets> separatorInset() const { return separatorInset_; }
    void setSeparatorInset(EdgeInsets inset);
    EdgeInsets layoutMargins() const { return layoutMargins_; }
    void setLayoutMargins(EdgeInsets margins) { layoutMargins_ = margins; }
    bool preservesSuperviewLayoutMargins() const { return preservesMargins_; }
    void setPreservesSuperviewLayoutMargins(bool v) { preservesMargins_ = v; }

    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated);
    bool showingDeleteConfirmation() const { return static_cast<bool>(deleteButton_); }
    // The button a swipe reveals ("删除" unless the table's delegate names another).
    Button* deleteConfirmationButton() const { return deleteButton_.get(); }

    // Called before the table hands the cell out again.
    virtual void prepareForReuse();

    // The table that shows this cell, when it shows it.
    TableView* tableView() const;

    // Cells alive in the process (for the reuse tests and the benchmark).
    static long liveCount();

    void layoutSubviews() override;
    bool automationSelected() const override { return selected_; }

    // Set by the table that shows the cell.
    void configureSeparator(bool visible, Color color, EdgeInsets tableInset);
    void setEditControl(TableViewCellEditingStyle style, bool multipleSelection);
    void showDeleteConfirmation(const std::string& title, std::function<void()> onDelete);
    void hideDeleteConfirmation();

  protected:
    void didCreate() override;

  private:
    void updateSelectionBackground();
    double accessoryWidth() const;

    TableViewCellStyle style_;
    ViewPtr content_;
    std::shared_ptr<Label> text_;
    std::shared_ptr<Label> detail_;
    std::shared_ptr<ImageView> image_;
    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
    ViewPtr accessoryView_;
    ViewPtr standardAccessory_;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
    ViewPtr backgroundView_;
    ViewPtr selectedBackground_;
    ViewPtr separator_;
    ViewPtr editControl_;
    std::shared_ptr<Button> deleteButton_;
    std::optional<EdgeInsets> separatorInset_;
    EdgeInsets tableSeparatorInset_{0, 15, 0, 0};
    EdgeInsets layoutMargins_{8, 15, 8, 15};
    bool preservesMargins_ = false;
    bool selected_ = false;
    bool highlighted_ = false;
    bool editing_ = false;
};

using TableViewCellPtr = std::shared_ptr<TableViewCell>;

}  // namespace ui
