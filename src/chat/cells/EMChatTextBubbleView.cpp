/*
 * Shows a message's text with its links coloured and underlined, and finds which link a tap hits.
 * setModel stores the link ranges, which both the colouring and the tap handling walk. A tap is
 * turned into a character index by laying the text out again just as the label shows it, and that
 * index is compared with the ranges.
 */
#include "src/chat/cells/EMChatTextBubbleView.h"

#include "platform/ui/base/TextLayout.h"
#include "platform/ui/controls/Label.h"
#include "src/chat/cells/BubbleContentFrame.h"
#include "src/chat/cells/ChatCellEvents.h"
#include "src/chat/cells/MessageLayout.h"

namespace {

const ui::Color kLinkColor = ui::Color::rgb255(0, 122, 255);
const ui::Color kPressedLinkColor = ui::Color::gray();

}  // namespace

void EMChatTextBubbleView::didCreate() {
    EMChatBaseBubbleView::didCreate();
    textLabel_ = ui::View::create<ui::Label>();
    textLabel_->setNumberOfLines(0);
    textLabel_->setLineBreakMode(ui::LineBreakMode::CharWrap);
    textLabel_->setFont(MessageLayout::textFont());
    textLabel_->setBackgroundColor(ui::Color::clear());
    textLabel_->setUserInteractionEnabled(false);
    addSubview(textLabel_);
}

void EMChatTextBubbleView::setModel(const MessageModelPtr& model) {
    EMChatBaseBubbleView::setModel(model);
    const std::string content = model ? model->content : std::string();
    // Links are found once per message shown; a tap only walks them.
    static const ui::LinkDetector detector(ui::LinkDetector::Link);
    // The ranges are found in the raw content but applied to the text from bubbleText, so that
    // text must keep the same character positions.
    links_ = detector.matches(content);
    textLabel_->setAttributedText(MessageLayout::bubbleText(content));
    // Must follow setAttributedText, since it reads the label's text back to colour it; NotFound
    // leaves every link in the normal colour.
    highlightLinksWithIndex(ui::NotFound);
}

void EMChatTextBubbleView::layoutSubviews() {
    EMChatBaseBubbleView::layoutSubviews();
    textLabel_->setFrame(bubbleContentFrame(bounds().size, model() && model()->isSender));
}

void EMChatTextBubbleView::highlightLinksWithIndex(std::size_t index) {
    ui::AttributedString text = textLabel_->attributedText();
    for (const auto& link : links_) {
        // Each link is recoloured on every call, so a link that was grey turns blue again when the
        // index moves elsewhere.
        text.addForegroundColor(isIndexInRange(index, link.range) ? kPressedLinkColor : kLinkColor,
                                link.range);
        text.addUnderline(link.range);
    }
    textLabel_->setAttributedText(text);
}

bool EMChatTextBubbleView::isIndexInRange(std::size_t index, ui::TextRange range) {
    // The end is exclusive: a range starting at 5 and ending at 15 holds 5 to 14. The explicit
    // test keeps NotFound from matching a range.
    return index != ui::NotFound && index >= range.location && index < range.end();
}

std::size_t EMChatTextBubbleView::characterIndexAtPoint(ui::Point point) const {
    const ui::Rect label = textLabel_->frame();
    if (!bounds().contains(point) || !label.contains(point)) return ui::NotFound;
    // Font, wrapping, line count and width have to match those of the label; otherwise lines would
    // break elsewhere and the index would name the wrong character.
    ui::TextStyle style;
    style.font = MessageLayout::textFont();
    style.lineBreakMode = ui::LineBreakMode::CharWrap;
    style.numberOfLines = textLabel_->numberOfLines();
    ui::TextLayout layout(textLabel_->attributedText(), style, label.width(), label.height());
    // The label centres its lines vertically.
    const double top = label.y() + (label.height() - layout.size().height) / 2;
    // The point is moved into the text's own coordinates. In a label 60 high with text 40 high,
    // the text starts 10 points below the label's top, so 10 is taken off as well.
    return layout.characterIndexAt({point.x - label.x(), point.y - top});
}

void EMChatTextBubbleView::bubbleViewPressed(ui::Point point) {
    // A tap outside the links, or off the text, raises no event: the base handler is not called.
    // The loop ends at the first link that holds the index.
    const std::size_t index = characterIndexAtPoint(point);
    highlightLinksWithIndex(ui::NotFound);
    for (const auto& link : links_) {
        if (isIndexInRange(index, link.range)) {
            routeEvent(kRouterEventTextURLTapEventName, core::Value::dictionary({{kURLKey, link.url}}));
            return;
        }
    }
}
