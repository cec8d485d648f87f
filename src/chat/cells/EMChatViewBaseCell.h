#pragma once

#include <memory>
#include <string>

#include "platform/ui/lists/table/TableViewCell.h"
#include "src/chat/cells/EMChatBaseBubbleView.h"
#include "src/chat/model/MessageModel.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// A message row: the sender's avatar (40 points square, at the row's right edge for the user's
// own messages and its left for others'), the name label above it and the bubble of the
// message's kind. Rows are reused only among rows of the same side and kind.
class EMChatViewBaseCell : public ui::TableViewCell {
  public:
    explicit EMChatViewBaseCell(const MessageModelPtr& model, std::string reuseIdentifier);
    std::string className() const override { return "EMChatViewBaseCell"; }

    // "MessageCell", then "Sender" or "Receiver", then the kind ("Text", "Image", "Video",
    // "Location", "Audio", "File"; nothing for any other).
    static std::string cellIdentifierForMessageModel(const MessageModel& model);

    const MessageModelPtr& messageModel() const { return messageModel_; }
    virtual void setMessageModel(const MessageModelPtr& model);
    ui::ImageView* headImageView() const { return headImageView_.get(); }
    ui::Label* nameLabel() const { return nameLabel_.get(); }
    EMChatBaseBubbleView* bubbleView() const { return bubbleView_.get(); }

    void layoutSubviews() override;
    void headImagePressed();

  protected:
    void didCreate() override;
    // The side- and kind-dependent subviews, made once.
    virtual void setupSubviewsForMessageModel(const MessageModel& model);
    // Whether this row shows the user's own messages (fixed at creation).
    bool isSenderRow() const { return isSender_; }

    std::shared_ptr<EMChatBaseBubbleView> bubbleView_;

  private:
    MessageModelPtr messageModel_;
    MessageModelPtr initialModel_;
    bool isSender_ = false;
    std::shared_ptr<ui::ImageView> headImageView_;
    std::shared_ptr<ui::Label> nameLabel_;
};
