#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/base/LinkDetector.h"
#include "src/chat/cells/EMChatBaseBubbleView.h"

namespace ui {
class Label;
}

// A text message: the text with its links underlined in blue; a tap on a link raises the
// link's event with its address.
class EMChatTextBubbleView : public EMChatBaseBubbleView {
  public:
    std::string className() const override { return "EMChatTextBubbleView"; }

    ui::Label* textLabel() const { return textLabel_.get(); }
    const std::vector<ui::LinkDetector::Match>& links() const { return links_; }

    void setModel(const MessageModelPtr& model) override;
    void layoutSubviews() override;
    void bubbleViewPressed(ui::Point point) override;

    // Recolours the links: grey for the one holding the index, blue for the others.
    void highlightLinksWithIndex(std::size_t index);
    // The index of the character under a point in the bubble's coordinates, or ui::NotFound.
    std::size_t characterIndexAtPoint(ui::Point point) const;
    // Whether a character index lies in a range: from its first character up to its end.
    static bool isIndexInRange(std::size_t index, ui::TextRange range);

  protected:
    void didCreate() override;

  private:
    std::shared_ptr<ui::Label> textLabel_;
    std::vector<ui::LinkDetector::Match> links_;
};
