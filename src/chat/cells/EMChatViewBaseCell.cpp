/*
 * Builds and places what the message rows share: the avatar, the name above it and the avatar's
 * tap event. The side is fixed from the model given at construction, which didCreate also hands to
 * setupSubviewsForMessageModel so that a subclass can add its own views. After that,
 * setMessageModel changes the content and layoutSubviews places it.
 */
#include "src/chat/cells/EMChatViewBaseCell.h"

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/TapGestureRecognizer.h"
#include "src/chat/cells/ChatCellEvents.h"
#include "src/chat/cells/MessageLayout.h"

namespace {

constexpr double kAvatarSide = 40;
constexpr double kAvatarTop = MessageLayout::kAvatarTop;

const char* kindPiece(long long type) {
    switch (type) {
        case 1:
            return "Text";
        case 2:
            return "Image";
        case 3:
            return "Video";
        case 4:
            return "Location";
        case 5:
            return "Audio";
        case 6:
            return "File";
        default:
            return "";
    }
}

}  // namespace

// The model is only kept here; the views are built in didCreate, because a virtual call from a
// constructor would not reach a subclass. A null model makes a row of the receiving side.
EMChatViewBaseCell::EMChatViewBaseCell(const MessageModelPtr& model, std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)),
      initialModel_(model),
      isSender_(model && model->isSender) {}

// The user's own message of type 2 gives "MessageCellSenderImage"; another person's message of an
// unlisted type gives just "MessageCellReceiver". Side and kind must both be in the name, since
// neither the row's side nor its bubble changes afterwards.
std::string EMChatViewBaseCell::cellIdentifierForMessageModel(const MessageModel& model) {
    return std::string("MessageCell") + (model.isSender ? "Sender" : "Receiver") + kindPiece(model.type);
}

void EMChatViewBaseCell::didCreate() {
    ui::TableViewCell::didCreate();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(ui::Color::clear());
    // The name label stands 12 points above the row's top, in the gap under the row before.
    setClipsToBounds(false);

    headImageView_ = ui::View::create<ui::ImageView>();
    headImageView_->setFrame(ui::Rect(5, kAvatarTop, kAvatarSide, kAvatarSide));
    headImageView_->setBackgroundColor(ui::Color::clear());
    headImageView_->setUserInteractionEnabled(true);
    std::weak_ptr<EMChatViewBaseCell> weak = weakSelf<EMChatViewBaseCell>();
    headImageView_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto self = weak.lock()) self->headImagePressed();
        }));
    contentView()->addSubview(headImageView_);

    nameLabel_ = ui::View::create<ui::Label>();
    nameLabel_->setBackgroundColor(ui::Color::clear());
    nameLabel_->setTextColor(ui::Color::gray());
    nameLabel_->setTextAlignment(ui::TextAlignment::Center);
    nameLabel_->setFont(MessageLayout::nameFont());
    contentView()->addSubview(nameLabel_);

    // Runs last because the setup already uses the avatar and may use the label. The model is let
    // go afterwards, as later content comes through setMessageModel.
    if (initialModel_) setupSubviewsForMessageModel(*initialModel_);
    initialModel_.reset();
}

void EMChatViewBaseCell::setupSubviewsForMessageModel(const MessageModel& model) {
    const double width = bounds().width();
    // A first position only: layoutSubviews works out x again from the content view's width and
    // keeps the y and size set here.
    headImageView_->setFrame(model.isSender ? ui::Rect(width - 45, kAvatarTop, kAvatarSide, kAvatarSide)
                                            : ui::Rect(0, kAvatarTop, kAvatarSide, kAvatarSide));
}

void EMChatViewBaseCell::setMessageModel(const MessageModelPtr& model) {
    messageModel_ = model;
    // A reused row may have had its name hidden for an earlier group message, so it is shown again
    // before a subclass decides.
    nameLabel_->setHidden(false);
    nameLabel_->setText(model ? model->nickName : std::string());
    setNeedsLayout();
}

void EMChatViewBaseCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double width = contentView()->bounds().width();
    ui::Rect avatar = headImageView_->frame();
    // Keeps 5 points to the edge: in a row 320 wide the avatar starts at 275 on the user's own
    // side and at 5 on the other.
    avatar.origin.x = isSender_ ? width - avatar.width() - 5 : 5;
    headImageView_->setFrame(avatar);

    const double nameHeight = MessageLayout::kNameHeight;
    const ui::Size text = nameLabel_->sizeThatFits({width, nameHeight});
    // The name lines up with the avatar's outer edge. On the user's own side an avatar ending at
    // 315 and a name 60 wide give x 255, so a longer name grows towards the middle of the row.
    const double x = isSender_ ? avatar.maxX() - text.width : avatar.x();
    nameLabel_->setFrame(ui::Rect(x, avatar.y() - nameHeight, text.width, nameHeight));
}

// Sends only the message's id, which is empty when no model has been set.
void EMChatViewBaseCell::headImagePressed() {
    routerEvent(
        kRouterEventChatHeadImageTapEventName,
        core::Value::dictionary({{kMessageKey, messageModel_ ? messageModel_->messageId : std::string()}}));
}
