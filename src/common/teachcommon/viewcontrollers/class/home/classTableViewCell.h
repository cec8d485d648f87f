#pragma once

#include <memory>
#include <string>

#include "platform/core/Value.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/table/TableViewCell.h"

// A row of the class home feed: a white card with the kind badge ("公告", "动态" or "通知"),
// the title, the author, two lines of the text, the time, and the counts of likes, replies and
// sign-ins. The like count is a button that toggles the user's like ("assistnotice") of the row
// it shows: the row is the list's own record, so the list keeps the new state. The two other
// counts only show numbers. The class tab gives every row 150 points.
class classTableViewCell : public ui::TableViewCell {
  public:
    static constexpr const char* kIdentifier = "classTableViewCell";
    static constexpr double kRowHeight = 150;

    classTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
    std::string className() const override { return "classTableViewCell"; }

    // Shows the row and keeps it (not a copy) for the like toggle.
    void setData(const core::Value& row);
    // The like button's action.
    void zan();

    const core::Value& netData() const { return netData_; }
    ui::Button& btnZan() const { return *btnZan_; }
    ui::Button& btnPinglun() const { return *btnPinglun_; }
    ui::Button& btnQiandao() const { return *btnQiandao_; }
    ui::Label& lableIcon() const { return *lableIcon_; }
    ui::Label& labelTitle() const { return *labelTitle_; }
    ui::Label& labelUserName() const { return *labelUserName_; }
    ui::Label& lableDetail() const { return *lableDetail_; }
    ui::Label& lableTime() const { return *lableTime_; }
    ui::ImageView& card() const { return *viewWriteBg_; }

  protected:
    void didCreate() override;

  private:
    void showCounts();
    // The three counts from the right edge, wider where a count needs it.
    void placeCounts();

    core::Value netData_;
    std::shared_ptr<ui::ImageView> viewWriteBg_;
    std::shared_ptr<ui::Label> lableIcon_;
    std::shared_ptr<ui::Label> labelTitle_;
    std::shared_ptr<ui::Label> labelUserName_;
    std::shared_ptr<ui::Label> lableDetail_;
    std::shared_ptr<ui::Label> lableTime_;
    std::shared_ptr<ui::Button> btnZan_;
    std::shared_ptr<ui::Button> btnPinglun_;
    std::shared_ptr<ui::Button> btnQiandao_;
};
