#pragma once

#include <memory>
#include <string>

#include "platform/ui/base/Image.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/table/TableViewCell.h"

// A row of the conversation list and of the groups: picture, name, the latest message's summary
// and time, and a red badge with the unread count.
class ChatListCell : public ui::TableViewCell {
  public:
    static constexpr const char* kIdentifier = "chatListCell";
    static constexpr double kHeight = 60;

    explicit ChatListCell(std::string reuseIdentifier = kIdentifier);
    std::string className() const override { return "ChatListCell"; }

    static double heightForRow() { return kHeight; }

    // The picture's address (empty: only the placeholder) and what shows until it has come.
    void setImageURL(const std::string& url);
    const std::string& imageURL() const { return imageURL_; }
    void setPlaceholderImage(ui::ImagePtr image);
    const std::string& name() const { return name_; }
    void setName(const std::string& name);
    void setDetailMsg(const std::string& text);
    void setTime(const std::string& text);
    // Below 1 hides the badge.
    void setUnreadCount(long count);
    long unreadCount() const { return unreadCount_; }

    ui::Label& detailLabel() const { return *detailLabel_; }
    ui::Label& timeLabel() const { return *timeLabel_; }
    ui::Label& unreadLabel() const { return *unreadLabel_; }
    // The badge's font size for a count.
    static int badgeFontSize(long count);

    void layoutSubviews() override;
    void setSelected(bool selected, bool animated) override;
    void setHighlighted(bool highlighted, bool animated) override;

  protected:
    void didCreate() override;

  private:
    void loadPicture();
    void restoreBadgeColour();

    std::string imageURL_;
    ui::ImagePtr placeholderImage_;
    std::string name_;
    long unreadCount_ = 0;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::Label> unreadLabel_;
    std::shared_ptr<ui::Label> detailLabel_;
    ui::ViewPtr lineView_;
};
