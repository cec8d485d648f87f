#include "src/chat/cells/MessageLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/base/TextLayout.h"

namespace {

constexpr double kPictureSide = 120;
constexpr double kAvatarSide = 40;

}  // namespace

ui::Font MessageLayout::textFont() {
    return ui::Font::systemFont(14);
}

ui::AttributedString MessageLayout::bubbleText(const std::string& content) {
    ui::AttributedString text(content);
    ui::ParagraphStyle paragraph;
    paragraph.lineSpacing = kTextLineSpacing;
    paragraph.lineBreakMode = ui::LineBreakMode::CharWrap;
    text.addParagraphStyle(paragraph, text.wholeRange());
    return text;
}

ui::Size MessageLayout::measureText(const std::string& content) {
    if (content.empty()) return {0, 0};
    ui::TextStyle style;
    style.font = textFont();
    style.lineBreakMode = ui::LineBreakMode::CharWrap;
    style.numberOfLines = 0;
    return ui::TextLayout(bubbleText(content), style, kTextMaxWidth).size();
}

ui::Size MessageLayout::measureAddress(const std::string& address) {
    if (address.empty()) return {0, 0};
    ui::TextStyle style;
    style.font = ui::Font::systemFont(10);
    style.lineBreakMode = ui::LineBreakMode::CharWrap;
    style.numberOfLines = 0;
    ui::Size size = ui::TextLayout(ui::AttributedString(address), style, 130, 25).size();
    return {std::min(size.width, 130.0), std::min(size.height, 25.0)};
}

ui::Size MessageLayout::textBubbleSize(const MessageModel& model) {
    const ui::Size text = measureText(model.content);
    return {text.width + 24, std::max(text.height + 16, 40.0)};
}

double MessageLayout::textBubbleHeight(const MessageModel& model) {
    return measureText(model.content).height + 16;
}

ui::Size MessageLayout::pictureBubbleSize(const MessageModel& model) {
    double w = model.size.width, h = model.size.height;
    if (w <= 0 || h <= 0) w = h = kPictureSide;
    if (w > h) return {kPictureSide + 21, h * kPictureSide / w + 16};
    return {w * kPictureSide / h + 21, kPictureSide + 16};
}

double MessageLayout::pictureBubbleHeight(const MessageModel& model) {
    const double w = model.size.width, h = model.size.height;
    if (w > h && w > 0 && h > 0) return h * kPictureSide / w + 16;
    return kPictureSide + 16;
}

ui::Size MessageLayout::locationBubbleSize(const MessageModel& model) {
    const double measured = measureAddress(model.address).width;
    return {measured < 95 ? 116 : measured + 21, kLocationHeight};
}

ui::Font MessageLayout::nameFont() {
    return ui::Font::systemFont(12);
}

double MessageLayout::nameReach() {
    // One line as the label lays it out, centred in the label's height.
    static const double line = [] {
        ui::TextStyle style;
        style.font = nameFont();
        return ui::TextLayout(ui::AttributedString("名"), style, kTextMaxWidth).size().height;
    }();
    return kNameHeight - kAvatarTop - (kNameHeight - line) / 2;
}

double MessageLayout::rowHeightFor(const MessageModel& model, double bubbleHeight) {
    const long h = static_cast<long>(bubbleHeight);
    const long m = model.isChatGroup && !model.isSender ? 70 : 50;
    return static_cast<double>(std::max(m, h) + 8);
}

MessageLayout MessageLayout::compute(const MessageModel& model, double rowWidth) {
    MessageLayout layout;
    layout.rowWidth = rowWidth;
    switch (model.type) {
        case 1:
            layout.bubbleSize = textBubbleSize(model);
            layout.bubbleHeight = textBubbleHeight(model);
            break;
        case 2:
        case 3:
            layout.bubbleSize = pictureBubbleSize(model);
            layout.bubbleHeight = pictureBubbleHeight(model);
            break;
        case 4:
            layout.bubbleSize = locationBubbleSize(model);
            layout.bubbleHeight = kLocationHeight;
            break;
        case 5:
            layout.bubbleSize = {kVoiceWidth, kVoiceHeight};
            layout.bubbleHeight = kVoiceHeight;
            break;
        case 6:
            layout.bubbleSize = {kFileWidth, kFileHeight};
            layout.bubbleHeight = kFileHeight;
            break;
        default:
            layout.bubbleHeight = kOtherBubbleHeight;
            break;
    }
    const double avatarX = model.isSender ? rowWidth - kAvatarSide - 5 : 5;
    layout.avatarFrame = ui::Rect(avatarX, kAvatarTop, kAvatarSide, kAvatarSide);
    const double bubbleX = model.isSender ? avatarX - layout.bubbleSize.width - 5 : 50;
    layout.bubbleFrame = ui::Rect(bubbleX, kAvatarTop, layout.bubbleSize.width, layout.bubbleSize.height);
    // Cut to whole points as the rule does: the name's line is taller than its letters.
    layout.rowHeight = std::max(rowHeightFor(model, layout.bubbleHeight),
                                std::floor(layout.bubbleFrame.maxY() + nameReach()));
    return layout;
}

std::shared_ptr<const MessageLayout> MessageLayout::of(const MessageModel& model, double rowWidth) {
    auto cached = model.layoutCache;
    if (!cached || cached->rowWidth != rowWidth) {
        cached = std::make_shared<const MessageLayout>(compute(model, rowWidth));
        model.layoutCache = cached;
    }
    return cached;
}
