#pragma once

#include <memory>
#include <vector>

#include "platform/core/Value.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/view/ShownTimer.h"
#include "platform/ui/view/ShownWatch.h"
#include "src/common/views/MyImageScrollView.h"
#include "src/common/views/PublicAdScrollViewDelegate.h"

// The advert banner: full-width pages that loop without end in both directions, advancing
// every 5 seconds while there are two adverts or more, with one dot per advert (at most ten)
// and the current advert's title. The pages form a ring [last, all adverts..., first], so that
// swiping past either end looks continuous; the copies at the ends settle onto the real pages.
// Only the page shown and its two neighbours exist, whatever the list's length: pages that
// leave that window are used again for the ones that enter it.
//
// The advance timer runs only while the carousel shows (in a window, nothing above it hidden):
// a carousel on a tab not chosen, under another screen or on a closed screen does not advance,
// and it goes with its screen. Out of sight, its pages let go of their pictures' pixels (the
// image loader keeps the bytes): the page in sight decodes its picture again as the carousel
// shows, the others just after.
class PublicAdScrollView : public ui::View, public ui::ScrollViewDelegate, public MyImageScrollViewDelegate {
  public:
    static constexpr long kSidePanelStyle = 10003;
    static constexpr int kMaxDots = 10;
    static constexpr double kAdvanceSeconds = 5.0;
    static constexpr double kSlideSeconds = 0.4;
    static constexpr const char* kDefaultPicture = "ico_defult_pic@2x.png";

    // 10003 gives the side-panel look; any other style the standard one.
    PublicAdScrollView(ui::Rect frame, long typeId);
    ~PublicAdScrollView() override;
    std::string className() const override { return "PublicAdScrollView"; }

    // The height of a full-width carousel on this phone: 200 on a screen 736 high, 175 on one
    // 667 high, 150 on any other.
    static double standardHeight();

    // Shows an array of advert dictionaries ("imagepath", "title"), starting at the first. A
    // missing or empty array changes nothing.
    void loadAdsArr(const core::Value& ads);
    // Back to the empty banner: no pages, dots or title.
    void clearAds();

    PublicAdScrollViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(PublicAdScrollViewDelegate* delegate) { delegate_.reset(delegate); }

    // What the carousel shows, for hosts and tests.
    MyImageScrollView& bgView() const { return *bgView_; }
    ui::ScrollView* myScrollView() const { return myScrollView_.get(); }
    // The adverts as given, and the ring over them: entry 0 is the last advert, entries 1 to n
    // the adverts, entry n + 1 the first.
    const core::Value& ads() const { return ads_; }
    long ringCount() const;
    core::Value ringEntry(long index) const;
    // The pages that exist now, each tagged with its ring entry.
    std::vector<MyImageScrollView*> pages() const;
    ui::ImageView* pagePointBg() const { return pagePointBg_.get(); }
    const std::vector<std::shared_ptr<ui::ImageView>>& pagePointArrM() const { return pagePointArrM_; }
    ui::Label* titleLb() const { return titleLb_.get(); }
    bool isAdvancing() const;
    long iTypeId() const { return iTypeId_; }

    // The timer's step and the end of its slide.
    void timerRunads();
    void timerRunadsFinished();
    // Dots and title for a dot index.
    void reloadPagePointWithPage(long dot);

    void scrollViewDidScroll(ui::ScrollView&) override;
    void scrollViewWillBeginDragging(ui::ScrollView&) override;
    void scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView&) override;
    void singleTouch(MyImageScrollView& page, ui::Point) override;

  protected:
    void didCreate() override;

  private:
    long pageIndex() const;
    void tilePages();
    void settle();
    void startTimerIfNeeded();
    void layoutTitle(double firstDotX);
    void picturesInSight(bool inSight);

    long iTypeId_;
    ui::WeakDelegate<PublicAdScrollViewDelegate> delegate_;
    std::shared_ptr<MyImageScrollView> bgView_;
    std::shared_ptr<ui::ScrollView> myScrollView_;
    core::Value ads_ = core::Value::array();
    std::vector<std::shared_ptr<MyImageScrollView>> pages_;
    std::shared_ptr<ui::ImageView> pagePointBg_;
    std::vector<std::shared_ptr<ui::ImageView>> pagePointArrM_;
    std::shared_ptr<ui::Label> titleLb_;
    ui::ShownTimer runadsTimer_;
    ui::ShownWatch picturesWatch_;
};
