#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/core/Value.h"
#include "platform/ui/base/IndexPath.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/table/TableViewCell.h"

// A topic of a forum's list: the author's round photo, the title (red for essence or hot
// topics), the author, the like button and the replies with the time as the server wrote it,
// and the badges "图", "精" and "火" at the right. On a screen too narrow for the author, the likes
// and the replies with the time on one line, the replies and time take a line of their own. The
// row is the list's own record: a like changes it there.
class themeShowTableViewCell : public ui::TableViewCell {
  public:
    static constexpr const char* kIdentifier = "themeShowTableViewCell";
    static constexpr double kRowHeight = 90;
    // With the replies and the time on a line of their own.
    static constexpr double kStackedRowHeight = 100;
    // The narrowest screen whose rows keep the author, the likes and the replies on one line.
    static constexpr double kOneLineWidth = 400;
    static bool stacksReplies();
    static double rowHeight() { return stacksReplies() ? kStackedRowHeight : kRowHeight; }
    // "图", "精", "火".
    static constexpr std::size_t kBadgeCount = 3;

    themeShowTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
    std::string className() const override { return "themeShowTableViewCell"; }

    // Shows the row and keeps it (not a copy) for the like toggle.
    void setData(const core::Value& row);
    // The like button's action ("assisttopic").
    void zan();

    const core::Value& netdata() const { return netdata_; }
    ui::IndexPath indexPath;

    // For tests and the automation driver.
    ui::ImageView& headerView() const { return *_viewHeader; }
    ui::Label& titleLabel() const { return *_labelTitle; }
    ui::Label& nameLabel() const { return *_labelTeacherName; }
    ui::Button& likeButton() const { return *btnZan; }
    ui::Label& replyLabel() const { return *_labelOthInfo; }
    ui::Label& badge(std::size_t index) const { return *_arrayIcon.at(index); }

  protected:
    void didCreate() override;

  private:
    void showLikes();
    void placeBadges();

    core::Value netdata_;
    std::shared_ptr<ui::ImageView> _viewHeader;
    std::shared_ptr<ui::Label> _labelTitle;
    std::shared_ptr<ui::Label> _labelTeacherName;
    std::shared_ptr<ui::Button> btnZan;
    std::shared_ptr<ui::Label> _labelOthInfo;
    std::array<std::shared_ptr<ui::Label>, kBadgeCount> _arrayIcon;
};
