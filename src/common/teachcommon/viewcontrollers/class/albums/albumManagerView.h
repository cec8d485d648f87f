#pragma once

#include <memory>
#include <string>

#include "platform/ui/controls/Button.h"
#include "src/common/teachcommon/viewcontrollers/class/albums/PRO_AlbumManagerViewDelegate.h"

// The drop-down of the time-album list: a grey bar with "createAlbum" and "managerAlbum" slides
// down from the top of the host over a dimmed backdrop. A button tells the delegate its index;
// either way, and after a tap beside the bar, the bar slides back up and the view goes.
class albumManagerView : public ui::View {
  public:
    static constexpr long kTag = 2457;
    static constexpr double kBarHeight = 80;
    static constexpr double kAnimationSeconds = 0.3;

    using ui::View::View;
    std::string className() const override { return "albumManagerView"; }

    // Nothing more when the host already shows a bar.
    void showInView(ui::View& host);
    void show(bool showing);
    void btnClicked(ui::Button& sender);
    // A tap beside the bar.
    void touched();

    PRO_AlbumManagerViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(PRO_AlbumManagerViewDelegate* delegate) { delegate_.reset(delegate); }
    ui::View* bar() const { return viewBg_.get(); }

  private:
    ui::ViewPtr viewBg_;
    ui::WeakDelegate<PRO_AlbumManagerViewDelegate> delegate_;
};
