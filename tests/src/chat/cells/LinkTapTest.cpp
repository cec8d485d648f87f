// Links in a text bubble: found once, drawn underlined, opened by a tap on any of their
// characters (the first included) and by nothing beside them.
#include <gtest/gtest.h>

#include "platform/ui/base/TextLayout.h"
#include "platform/ui/controls/Label.h"
#include "src/chat/cells/ChatCellEvents.h"
#include "src/chat/cells/EMChatTextBubbleView.h"
#include "src/chat/cells/MessageLayout.h"
#include "tests/src/chat/cells/ChatRowSamples.h"
#include "tests/src/chat/cells/EventCatcher.h"
#include "tests/src/common/views/ViewTestSupport.h"

namespace {

// Puts one text bubble inside a catcher in the key window, so that a tap takes the real path from
// window to bubble and the resulting event climbs to the catcher.
class LinkTapTest : public testing::Test {
  protected:
    void show(const std::string& content, bool own) {
        model = chatrows::text(content, own);
        bubble = ui::View::create<EMChatTextBubbleView>();
        // The model goes in before sizeToFit, because the size depends on the text. The frame's
        // offset of (50, 20) makes bubble and window coordinates differ, so a forgotten conversion
        // shows up as a missed tap.
        bubble->setModel(model);
        bubble->sizeToFit();
        bubble->setFrame(ui::Rect(50, 20, bubble->bounds().width(), bubble->bounds().height()));
        catcher->addSubview(bubble);
        window->layoutIfNeeded();
        bubble->layoutIfNeeded();
    }
    // The middle of a character, in window coordinates, as the label draws it.
    ui::Point characterCentre(std::size_t index) {
        auto* label = bubble->textLabel();
        // Lays the label's text out a second time to learn where each character lies. Font,
        // wrapping and line count must match what the label uses; if they drift apart, the taps
        // land on other characters.
        ui::TextStyle style;
        style.font = MessageLayout::textFont();
        style.lineBreakMode = ui::LineBreakMode::CharWrap;
        style.numberOfLines = 0;
        ui::TextLayout layout(label->attributedText(), style, label->bounds().width(),
                              label->bounds().height());
        // The carets before and after the character give its left and right edges: at 40 and 48
        // the middle is 44. This holds while both carets are on the same line.
        const ui::Rect before = layout.caretRect(index);
        const ui::Rect after = layout.caretRect(index + 1);
        // The label centres its text vertically: text 30 high in a label 40 high starts 5 points
        // down.
        const double top = (label->bounds().height() - layout.size().height) / 2;
        return label->convertPoint(ui::Point{(before.x() + after.x()) / 2, top + before.midY()}, nullptr);
    }
    // Checks that each event caught so far is a link tap for the current model, then empties the
    // catcher, so each call reports just the taps since the one before.
    std::vector<std::string> tappedUrls() {
        std::vector<std::string> urls;
        for (const auto& e : catcher->events) {
            EXPECT_EQ(e.name, kRouterEventTextURLTapEventName);
            EXPECT_EQ(e.info.get(kMessageKey).str(), model->messageId);
            urls.push_back(e.info.get(kURLKey).str());
        }
        catcher->events.clear();
        return urls;
    }

    // Members are initialised in declaration order, and the catcher's initialiser uses the window,
    // so the window has to stay above it.
    std::shared_ptr<ui::Window> window = viewtest::keyWindow();
    std::shared_ptr<chatrows::EventCatcher> catcher = [this] {
        auto c = ui::View::create<chatrows::EventCatcher>(window->bounds());
        window->addSubview(c);
        return c;
    }();
    MessageModelPtr model;
    std::shared_ptr<EMChatTextBubbleView> bubble;
};

TEST_F(LinkTapTest, FirstMiddleAndLastCharacterOpenTheLinkAndNeighboursDoNot) {
    // "看 " is two characters, so the address runs from index 2 to 17.
    for (bool own : {true, false}) {
        show("看 www.example.com 好", own);
        ASSERT_EQ(bubble->links().size(), 1u);
        const ui::TextRange link = bubble->links()[0].range;
        ASSERT_EQ(link, (ui::TextRange{2, 15}));
        struct Tap {
            std::size_t index;
            bool opens;
        };
        // With the link at 2 and 15 long, indexes 2, 9 and 16 open it, while 1, 17 and 0 do not;
        // 17 is the space just after the address.
        for (const Tap& t :
             {Tap{link.location, true}, Tap{link.location + 7, true}, Tap{link.end() - 1, true},
              Tap{link.location - 1, false}, Tap{link.end(), false}, Tap{0, false}}) {
            window->sendTap(characterCentre(t.index));
            const auto urls = tappedUrls();
            EXPECT_EQ(urls.size(), t.opens ? 1u : 0u) << "index " << t.index << (own ? " own" : " others'");
            if (!urls.empty()) {
                EXPECT_EQ(urls[0], "http://www.example.com");
            }
        }
        // Without this the first round's bubble would stay in the catcher under the second one.
        bubble->removeFromSuperview();
    }
}

TEST_F(LinkTapTest, TapsOutsideTheTextRaiseNothing) {
    show("第一行 http://school.example.cn/notice 以及更多的文字让它换行再换行", false);
    ASSERT_EQ(bubble->links().size(), 1u);
    EXPECT_EQ(bubble->links()[0].url, "http://school.example.cn/notice");
    // Above the text, in the bubble's padding, below the text.
    window->sendTap(bubble->convertPoint(ui::Point{30, 3}, nullptr));
    window->sendTap(bubble->convertPoint(ui::Point{3, bubble->bounds().height() / 2}, nullptr));
    window->sendTap(bubble->convertPoint(ui::Point{30, bubble->bounds().height() - 2}, nullptr));
    EXPECT_TRUE(tappedUrls().empty());
    // This call takes bubble coordinates, so no conversion is needed. A point off the text gives
    // NotFound, which isIndexInRange must then refuse.
    EXPECT_EQ(bubble->characterIndexAtPoint({30, 3}), ui::NotFound);
    EXPECT_EQ(bubble->characterIndexAtPoint({-4, 10}), ui::NotFound);
}

TEST_F(LinkTapTest, LinksAreBlueAndUnderlinedPhoneNumbersStayPlain) {
    show("邮件 teacher@school.cn 电话 13800000001", true);
    // A single link means the phone number was not taken for one; the mail address gains a mailto:
    // prefix.
    ASSERT_EQ(bubble->links().size(), 1u);
    EXPECT_EQ(bubble->links()[0].url, "mailto:teacher@school.cn");
    bool underlined = false, blue = false;
    // Underline and colour may sit in separate attribute entries over the same range, so the
    // results are gathered across all of them.
    for (const auto& a : bubble->textLabel()->attributedText().attributes()) {
        if (a.range != bubble->links()[0].range) continue;
        underlined = underlined || a.underline;
        blue = blue || (a.foreground && a.foreground->b > 0.9 && a.foreground->r < 0.1);
    }
    EXPECT_TRUE(underlined);
    EXPECT_TRUE(blue);
}

TEST(LinkRange, FromTheFirstCharacterUpToTheEnd) {
    // Location 4 and length 3 cover 4, 5 and 6; 7 is the end and already outside.
    const ui::TextRange r{4, 3};
    EXPECT_TRUE(EMChatTextBubbleView::isIndexInRange(4, r));
    EXPECT_TRUE(EMChatTextBubbleView::isIndexInRange(6, r));
    EXPECT_FALSE(EMChatTextBubbleView::isIndexInRange(7, r));
    EXPECT_FALSE(EMChatTextBubbleView::isIndexInRange(3, r));
    EXPECT_FALSE(EMChatTextBubbleView::isIndexInRange(ui::NotFound, r));
}

}  // namespace
