// Message rows: identifiers, the frames of own and others' rows, the send state and the events.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/AppHome.h"
#include "platform/ui/controls/ActivityIndicator.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "src/chat/cells/ChatCellEvents.h"
#include "src/chat/cells/EMChatAudioBubbleView.h"
#include "src/chat/cells/EMChatFileBubbleView.h"
#include "src/chat/cells/EMChatImageBubbleView.h"
#include "src/chat/cells/EMChatLocationBubbleView.h"
#include "src/chat/cells/EMChatTimeCell.h"
#include "src/chat/cells/EMChatVideoBubbleView.h"
#include "src/chat/cells/EMChatViewCell.h"
#include "tests/src/chat/cells/ChatRowSamples.h"
#include "tests/src/chat/cells/EventCatcher.h"
#include "tests/src/common/views/ViewTestSupport.h"
#include "tests/support/EventLoop.h"

namespace {

using namespace chatrows;

// A row of that width showing the model, laid out.
std::shared_ptr<EMChatViewCell> row(const MessageModelPtr& model, double width = 375) {
    // The identifier comes from the same model the cell is to show, as a table would do it. The
    // frame is set before the layout because own rows are placed from the right edge, and the
    // bubble gets its own layout pass so tests can read the frames inside it.
    auto cell =
        ui::View::create<EMChatViewCell>(model, EMChatViewBaseCell::cellIdentifierForMessageModel(*model));
    cell->setFrame(ui::Rect(0, 0, width, EMChatViewCell::heightForRow(*model, width)));
    cell->setMessageModel(model);
    cell->layoutIfNeeded();
    // Kinds without a bubble, such as type 0, leave this null.
    if (cell->bubbleView()) cell->bubbleView()->layoutIfNeeded();
    return cell;
}

TEST(MessageCell, IdentifiersBySideAndKind) {
    // An identifier is the side followed by the kind; type 0 has no kind to name and ends after
    // the side.
    const std::pair<MessageModelPtr, const char*> cases[] = {
        {text("a", true), "MessageCellSenderText"}, {picture(1, 1, false), "MessageCellReceiverImage"},
        {video(true), "MessageCellSenderVideo"},    {location("a", false), "MessageCellReceiverLocation"},
        {voice(1, true), "MessageCellSenderAudio"}, {file("a.pdf", 1, false), "MessageCellReceiverFile"},
        {other(0, true), "MessageCellSender"},
    };
    for (const auto& [model, id] : cases) {
        EXPECT_EQ(EMChatViewBaseCell::cellIdentifierForMessageModel(*model), id);
        auto cell = row(model);
        // Indexed by the model's type: a voice message is type 5 and gives EMChatAudioBubbleView.
        // Slot 0 just keeps the numbering straight, as the range check below skips it.
        const char* bubbleClass[] = {"",
                                     "EMChatTextBubbleView",
                                     "EMChatImageBubbleView",
                                     "EMChatVideoBubbleView",
                                     "EMChatLocationBubbleView",
                                     "EMChatAudioBubbleView",
                                     "EMChatFileBubbleView"};
        if (model->type >= 1 && model->type <= 6) {
            // Stops the test here on a null bubble, since the next line dereferences it.
            ASSERT_TRUE(cell->bubbleView()) << id;
            EXPECT_EQ(cell->bubbleView()->className(), bubbleClass[model->type]);
        } else {
            EXPECT_FALSE(cell->bubbleView()) << id;
        }
    }
}

// The parameter is the row width in points.
class RowFrames : public testing::TestWithParam<double> {};

TEST_P(RowFrames, OwnRowsSitRightWithTheirSendState) {
    const double width = GetParam();
    auto model = voice(3, true);
    // Status 3 is a failed send. It is set before row() because the cell reads it when it takes
    // the model.
    model->status = 3;
    auto cell = row(model, width);
    // At a width of 320 the avatar starts at 275 and ends at 315, 5 points from the edge. The
    // bubble ends 5 points before the avatar, so it starts at 270 - 81 = 189.
    EXPECT_EQ(cell->headImageView()->frame(), ui::Rect(width - 45, 8, 40, 40));
    EXPECT_EQ(cell->bubbleView()->frame(), ui::Rect(width - 45 - 5 - 81, 8, 81, 41));
    // The state view shows for a failed send as well as a running one; the retry button and the
    // spinner tell the two apart.
    EXPECT_FALSE(cell->activityView()->isHidden());
    EXPECT_FALSE(cell->retryButton()->isHidden());
    EXPECT_TRUE(cell->activtiy()->isHidden());
    // At 320 the state view starts at 189 - 5 - 20 = 164, and its top is 8 + 20.5 - 10 = 18.5,
    // which centres it on the bubble's height.
    EXPECT_EQ(cell->activityView()->frame(),
              ui::Rect(width - 45 - 5 - 81 - 5 - 20, 8 + 41 / 2.0 - 10, 20, 20));
    // A top of -12 lies outside the row, so the name is drawn in the space of the row above.
    EXPECT_EQ(cell->nameLabel()->frame().y(), -12) << "the name sits 20 points above the avatar";
    EXPECT_EQ(cell->nameLabel()->frame().maxX(), width - 5);
    EXPECT_FALSE(cell->nameLabel()->isHidden()) << "single chats label both sides";
}

TEST_P(RowFrames, OthersRowsSitLeft) {
    const double width = GetParam();
    auto cell = row(picture(640, 480, false), width);
    EXPECT_EQ(cell->headImageView()->frame(), ui::Rect(5, 8, 40, 40));
    // The bubble wraps the 120 by 90 image with 8 points above and below, giving 106, and 13 and 8
    // at the sides, giving 141. It starts at 5 + 40 + 5 = 50, whatever the row width.
    EXPECT_EQ(cell->bubbleView()->frame(), ui::Rect(50, 8, 141, 106));
    auto* bubble = static_cast<EMChatImageBubbleView*>(cell->bubbleView());
    EXPECT_EQ(bubble->imageView()->frame(), ui::Rect(13, 8, 120, 90));
    EXPECT_EQ(cell->nameLabel()->frame().x(), 5);
    // Others' messages have no send state, so the view is null here, not merely hidden; check
    // before using it.
    EXPECT_FALSE(cell->activityView());
}

INSTANTIATE_TEST_SUITE_P(Widths, RowFrames, testing::Values(320.0, 414.0));

// One cell takes three models in turn, as a table reuses it. Statuses 1 and 3 show the state view,
// 0 and 2 hide it, and nothing of the previous message may linger.
TEST(MessageCell, SendStateFollowsTheModelAcrossReuse) {
    auto sending = text("在路上", true);
    sending->status = 1;
    auto cell = row(sending);
    EXPECT_FALSE(cell->activityView()->isHidden());
    EXPECT_TRUE(cell->retryButton()->isHidden());
    EXPECT_TRUE(cell->activtiy()->isAnimating());

    auto delivered = text("到了", true);
    cell->setMessageModel(delivered);
    cell->layoutIfNeeded();
    EXPECT_TRUE(cell->activityView()->isHidden());
    // Hiding the spinner is not enough; its animation has to stop too.
    EXPECT_FALSE(cell->activtiy()->isAnimating());

    auto pending = text("等一下", true);
    pending->status = 0;
    cell->setMessageModel(pending);
    cell->layoutIfNeeded();
    EXPECT_TRUE(cell->activityView()->isHidden());
}

TEST(MessageCell, GroupsLabelOnlyOthersMessages) {
    // The last argument makes it a group message; in a single chat the same row would show its
    // name.
    auto own = row(text("好", true, true));
    EXPECT_TRUE(own->nameLabel()->isHidden());
    auto others = row(text("好", false, true));
    EXPECT_FALSE(others->nameLabel()->isHidden());
    EXPECT_EQ(others->nameLabel()->text(), "李老师");
}

TEST(MessageCell, APictureShowsItsThumbnailFileAndAMissingOrBrokenOneSaysSo) {
    // With an empty thumbnail path there is nothing to decode, so the failure picture is there at
    // once, without waiting.
    auto missing = row(picture(640, 480, false, false));
    auto* bubble = static_cast<EMChatImageBubbleView*>(missing->bubbleView());
    ASSERT_TRUE(bubble->imageView()->image());
    EXPECT_EQ(bubble->imageView()->image()->name(), "imageDownloadFail.png");

    // The thumbnail file comes decoded at the size it shows, once its decode is done.
    auto shown = row(picture(640, 480, false));
    ui::ImageView* view = static_cast<EMChatImageBubbleView*>(shown->bubbleView())->imageView();
    ASSERT_TRUE(testsupport::waitUntil([&] { return view->image() != nullptr; }));
    // A quarter of 640 by 480, the size the sample file was drawn at.
    EXPECT_EQ(view->image()->sourcePixelSize(), (ui::Size{160, 120}));

    // A thumbnail file that is no picture.
    const std::string broken = core::AppHome::tmp() + "/not-a-picture.jpg";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // row tries to decode it.
    std::ofstream(broken) << "not a picture";
    auto unreadable = picture(640, 480, true, false);
    unreadable->thumbnailPath = broken;
    auto failed = row(unreadable);
    view = static_cast<EMChatImageBubbleView*>(failed->bubbleView())->imageView();
    // A broken file is known only after the decode attempt; until then the view has no image at
    // all.
    ASSERT_TRUE(testsupport::waitUntil([&] { return view->image() != nullptr; }));
    EXPECT_EQ(view->image()->name(), "imageDownloadFail.png");
}

TEST(MessageCell, VoiceShowsLengthAndUnplayedDot) {
    auto unplayed = voice(3, false);
    auto cell = row(unplayed);
    // This pointer is used again after the second setMessageModel, which relies on the cell
    // keeping its bubble for a model of the same kind.
    auto* bubble = static_cast<EMChatAudioBubbleView*>(cell->bubbleView());
    EXPECT_EQ(bubble->timeLabel()->text(), "3'");
    EXPECT_FALSE(bubble->isReadView()->isHidden());
    EXPECT_EQ(bubble->animationImageView()->frame(), ui::Rect(13, 8, 25, 25));
    EXPECT_EQ(bubble->timeLabel()->frame(), ui::Rect(48, 13, 30, 15));
    // The dot starts 5 points above the bubble's top, so a bubble that clipped its children would
    // cut it off.
    EXPECT_EQ(bubble->isReadView()->frame(), ui::Rect(73, -5, 10, 10));

    unplayed->isPlayed = true;
    unplayed->isPlaying = true;
    cell->setMessageModel(unplayed);
    EXPECT_TRUE(bubble->isReadView()->isHidden());
    EXPECT_TRUE(bubble->animationImageView()->isAnimating());

    auto own = row(voice(12, true));
    auto* ownBubble = static_cast<EMChatAudioBubbleView*>(own->bubbleView());
    // Own messages never show the dot, even though this model is not marked as played.
    EXPECT_TRUE(ownBubble->isReadView()->isHidden());
    // Mirrors the other side: there the icon starts 5 + 8 = 13 from the left, here it ends 13
    // before the right edge, at 81 - 13 = 68, and so starts at 43.
    EXPECT_EQ(ownBubble->animationImageView()->frame(), ui::Rect(81 - 5 - 25 - 8, 8, 25, 25));
    EXPECT_FALSE(ownBubble->animationImageView()->isAnimating());
}

TEST(MessageCell, LocationAddressLiesOnThePreviewsLowerEdge) {
    auto cell = row(location("学校", true));
    auto* bubble = static_cast<EMChatLocationBubbleView*>(cell->bubbleView());
    EXPECT_EQ(bubble->locationImageView()->frame(), ui::Rect(8, 8, 95, 95));
    // Measured against the 95-point preview, the label leaves 5 points at the left, right and
    // bottom: 5 + 85 = 90 and 65 + 25 = 90.
    EXPECT_EQ(bubble->addressLabel()->frame(), ui::Rect(5, 65, 85, 25));
    EXPECT_EQ(bubble->addressLabel()->text(), "学校");
    // The dark band behind it leaves room on either side of the text.
    const ui::Rect band = bubble->addressBand()->frame();
    // With the label running from 5 to 90, the band must start at 1 or less and end at 94 or more.
    EXPECT_LE(band.minX() + 4, bubble->addressLabel()->frame().minX());
    EXPECT_GE(band.maxX() - 4, bubble->addressLabel()->frame().maxX());
    EXPECT_FALSE(bubble->addressBand()->isHidden());
}

TEST(MessageCell, TapsRaiseNamedEventsWithTheMessage) {
    auto window = viewtest::keyWindow();
    auto catcher = ui::View::create<EventCatcher>(window->bounds());
    window->addSubview(catcher);

    auto failed = video(true);
    // A failed send makes the retry button visible, so that it can be tapped below.
    failed->status = 3;
    auto cell = row(failed, window->bounds().width());
    // Events climb through the superviews, so the cell has to sit inside the catcher before the
    // first tap.
    catcher->addSubview(cell);
    window->layoutIfNeeded();
    auto centre = [&](ui::View& v) {
        return v.convertPoint(ui::Point{v.bounds().width() / 2, v.bounds().height() / 2}, nullptr);
    };

    auto* bubble = static_cast<EMChatVideoBubbleView*>(cell->bubbleView());
    // The play button and the picture around it raise different events: its centre asks for the
    // video, while a point near the corner raises the same event as a picture bubble.
    window->sendTap(centre(*bubble->videoPlayButton()));
    window->sendTap(bubble->convertPoint(ui::Point{14, 10}, nullptr));
    window->sendTap(centre(*cell->retryButton()));
    window->sendTap(centre(*cell->headImageView()));

    // Four taps must give exactly four events, so a tap on a button may not also count for the
    // view beneath it. Asserting also guards the indexing below.
    ASSERT_EQ(catcher->events.size(), 4u);
    EXPECT_EQ(catcher->events[0].name, kRouterEventChatCellVideoTapEventName);
    EXPECT_EQ(catcher->events[1].name, kRouterEventImageBubbleTapEventName);
    EXPECT_EQ(catcher->events[2].name, kResendButtonTapEventName);
    // The resend event carries the message id under its own key, which is why index 2 is left out
    // of the loop below.
    EXPECT_EQ(catcher->events[2].info.get(kShouldResendCell).str(), failed->messageId);
    EXPECT_EQ(catcher->events[3].name, kRouterEventChatHeadImageTapEventName);
    for (int i : {0, 1, 3}) EXPECT_EQ(catcher->events[i].info.get(kMessageKey).str(), failed->messageId);
}

// A file shows its kind's icon, its name and its size; a tap anywhere on it asks for it.
TEST(MessageCell, FileShowsItsNameAndSizeAndATapAsksForIt) {
    auto window = viewtest::keyWindow();
    auto catcher = ui::View::create<EventCatcher>(window->bounds());
    window->addSubview(catcher);
    // The name is too long for one short line, which puts the layout checks below to the test.
    auto model = file("三年级二班期中考试安排（家长版）最终稿.pdf", 123064, false);
    auto cell = row(model, window->bounds().width());
    catcher->addSubview(cell);
    window->layoutIfNeeded();
    auto* bubble = static_cast<EMChatFileBubbleView*>(cell->bubbleView());
    bubble->layoutIfNeeded();
    EXPECT_EQ(bubble->nameLabel()->text(), model->fileName);
    // 123064 / 1024 is 120.18, shown with one decimal.
    EXPECT_EQ(bubble->sizeLabel()->text(), "120.2 KB");
    EXPECT_TRUE(bubble->iconView()->image()) << "the PDF icon";
    // The parts' frames are in bubble coordinates, so they are compared with the bubble's bounds,
    // less 8 points on each side.
    const ui::Rect content = bubble->bounds().insetBy(8, 8);
    for (ui::View* part :
         {static_cast<ui::View*>(bubble->iconView()), static_cast<ui::View*>(bubble->nameLabel()),
          static_cast<ui::View*>(bubble->sizeLabel())}) {
        EXPECT_TRUE(content.contains(part->frame())) << part->className() << " stays inside the bubble";
    }
    EXPECT_FALSE(bubble->nameLabel()->frame().intersects(bubble->sizeLabel()->frame()));
    window->sendTap(bubble->convertPoint(ui::Point{bubble->bounds().width() - 20, 20}, nullptr));
    ASSERT_EQ(catcher->events.size(), 1u);
    EXPECT_EQ(catcher->events[0].name, kRouterEventFileBubbleTapEventName);
    EXPECT_EQ(catcher->events[0].info.get(kMessageKey).str(), model->messageId);
}

TEST(MessageCell, FileSizesReadAsAPersonWouldSayThem) {
    // Units step by 1024: 812 stays in whole bytes, 1024 becomes 1.0 KB, and 0 reads as an unknown
    // size. The LL suffix matters, as 3 << 30 does not fit an int.
    const std::pair<long long, const char*> cases[] = {
        {0, "大小未知"},      {812, "812 B"},        {1024, "1.0 KB"},
        {123064, "120.2 KB"}, {5LL << 20, "5.0 MB"}, {3LL << 30, "3.0 GB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(EMChatFileBubbleView::sizeText(bytes), text) << bytes;
    // The suffix is matched whatever its case, and a name without one gets the text icon.
    EXPECT_EQ(EMChatFileBubbleView::iconNameFor("Notice.PDF"), "file_type_pdf");
    EXPECT_EQ(EMChatFileBubbleView::iconNameFor("作业.docx"), "file_type_word");
    EXPECT_EQ(EMChatFileBubbleView::iconNameFor("没有后缀"), "file_type_txt");
}

TEST(TimeCell, CentredGreyText) {
    auto cell = ui::View::create<EMChatTimeCell>();
    // Tables ask for a reusable time cell by this very string, so changing it on one side alone
    // would end the reuse.
    EXPECT_EQ(cell->reuseIdentifier(), "MessageCellTime");
    EXPECT_EQ(cell->textLabel()->textAlignment(), ui::TextAlignment::Center);
    EXPECT_EQ(cell->textLabel()->font().size, 14);
    EXPECT_EQ(cell->selectionStyle(), ui::TableViewCellSelectionStyle::None);
}

}  // namespace
