#pragma once

#include <memory>

#include "platform/ui/base/AttributedString.h"
#include "platform/ui/base/Font.h"
#include "platform/ui/base/Geometry.h"
#include "src/chat/model/MessageModel.h"

// The sizes of one message's row, worked out from the model and the row's width alone (no view
// needed) and kept on the model, so a long history lays out once: the bubble's size, the
// bubble height the row-height rule takes, the row's height and where avatar and bubble go.
struct MessageLayout {
    double rowWidth = 0;
    ui::Size bubbleSize;
    double bubbleHeight = 0;
    double rowHeight = 0;
    ui::Rect avatarFrame;
    ui::Rect bubbleFrame;

    // Cached on the model per width.
    static std::shared_ptr<const MessageLayout> of(const MessageModel& model, double rowWidth);
    // Worked out afresh.
    static MessageLayout compute(const MessageModel& model, double rowWidth);

    // The text bubble's fixed values: 14-point text wrapping at characters, 5 points between
    // lines, at most 200 points wide.
    static ui::Font textFont();
    static constexpr double kTextLineSpacing = 5;
    static constexpr double kTextMaxWidth = 200;
    // The text as the bubble shows it (the paragraph style over the whole length).
    static ui::AttributedString bubbleText(const std::string& content);
    // The size the text needs within 200 points.
    static ui::Size measureText(const std::string& content);
    // The location's address in 10-point text within 130 by 25 points.
    static ui::Size measureAddress(const std::string& address);

    // The sizes of each kind, as the bubbles answer them.
    static ui::Size textBubbleSize(const MessageModel& model);
    static double textBubbleHeight(const MessageModel& model);
    static ui::Size pictureBubbleSize(const MessageModel& model);
    static double pictureBubbleHeight(const MessageModel& model);
    static ui::Size locationBubbleSize(const MessageModel& model);
    static constexpr double kVoiceWidth = 81;
    static constexpr double kVoiceHeight = 41;
    static constexpr double kLocationHeight = 111;
    // A file: its kind's icon beside its name (two lines at most) and size.
    static constexpr double kFileWidth = 221;
    static constexpr double kFileHeight = 66;
    // The height of a row without a bubble of the kinds shown.
    static constexpr double kOtherBubbleHeight = 40;

    // Row height: the bubble's height cut to a whole number, at least 70 for others' messages
    // in a group and 50 for the rest, plus 8.
    static double rowHeightFor(const MessageModel& model, double bubbleHeight);

    // Avatar and bubble stand this far below the row's top; the sender's name, 12-point text in a
    // 20-point line, sits right above the avatar and so reaches into the row before.
    static constexpr double kAvatarTop = 8;
    static constexpr double kNameHeight = 20;
    static ui::Font nameFont();
    // How far the name's text reaches up into the row before: a row ends at least that far below
    // its bubble, so a tall bubble never covers the name of the row under it.
    static double nameReach();
};
