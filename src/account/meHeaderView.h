#pragma once

#include <memory>
#include <string>

#include "platform/core/Value.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "src/account/PRO_MeHeaderViewDelegae.h"
#include "src/common/views/imageHeaderView.h"

// The user header of the me tab and the profile editor: round avatar, name, user id and
// points of the stored record, or "您还未登录"; a tap anywhere on it tells the delegate. In
// the profile editor (isInEditPage) the "编辑资料" hint is left out. The owner sets the frame.
class meHeaderView : public ui::View {
  public:
    explicit meHeaderView(ui::Rect frame = {});
    std::string className() const override { return "meHeaderView"; }

    PRO_MeHeaderViewDelegae* delegate() const { return delegate_.get(); }
    void setDelegate(PRO_MeHeaderViewDelegae* delegate) { delegate_.reset(delegate); }

    bool isInEditPage() const { return _isInEditPage; }
    // Lays the header out again and loads the stored avatar; true hides the "编辑资料" hint.
    void setIsInEditPage(bool inEditPage);

    // Redraws from the stored user record.
    void refresh();
    // The whole-header button's action.
    void OK();
    // Loads the picture at the address into the avatar.
    void setImage(const core::Value& url);

    imageHeaderView& avatar() const { return *_viewHeader; }
    ui::Label& nameLabel() const { return *_labelName; }
    ui::Label& idLabel() const { return *_labelID; }
    ui::Label& pointsLabel() const { return *_labelAccount; }
    ui::Label& editLabel() const { return *_labelEdit; }
    ui::ImageView& editImage() const { return *_viewEdit; }
    ui::Button& touchButton() const { return *_btnAllTouched; }

  protected:
    void didCreate() override;

  private:
    // The name, id and points labels where a signed-in user's header has them.
    void layoutLoggedIn();

    ui::WeakDelegate<PRO_MeHeaderViewDelegae> delegate_;
    bool _isInEditPage = false;
    std::shared_ptr<imageHeaderView> _viewHeader;
    std::shared_ptr<ui::Label> _labelName;
    std::shared_ptr<ui::Label> _labelID;
    std::shared_ptr<ui::Label> _labelAccount;
    std::shared_ptr<ui::Label> _labelEdit;
    std::shared_ptr<ui::ImageView> _viewEdit;
    std::shared_ptr<ui::Button> _btnAllTouched;
    // Kept at a zero frame; it does nothing.
    std::shared_ptr<ui::Button> _btnEdit;
};
