/*
 * Builds the header's subviews once in didCreate and afterwards only moves, fills, shows or hides
 * them. refresh picks the signed-in or signed-out look from the shared user record, and
 * setIsInEditPage sets the flag that refresh consults to keep the edit hint hidden. Taps land on
 * one button covering the whole view and go through OK to the delegate.
 */
#include "src/account/meHeaderView.h"

#include "platform/ui/base/Screen.h"
#include "platform/ui/browsing/ImageLoader.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/help/UIColorCommon.h"
#include "src/common/help/UIViewAdditions.h"
#include "src/common/help/ViewFactories.h"

namespace {

constexpr double kTextLeft = 97;
constexpr double kIdGap = 9;
constexpr double kPointsGap = 6;

ui::Color hex(const char* text) {
    return UIColorCommon::colorWithHexString(core::Value(text));
}

}  // namespace

meHeaderView::meHeaderView(ui::Rect frame) : ui::View(frame) {}

void meHeaderView::didCreate() {
    ui::View::didCreate();
    setBackgroundColor(ui::Color::white());
    const double width = ui::Screen::bounds().width();
    // Read once, to centre the edit hint, so the view needs its real height when it is created. A
    // height of 90 puts the hint's top at 90 / 2 - 7 = 38.
    const double height = bounds().height();

    _viewHeader = ui::View::create<imageHeaderView>(ui::Rect(13, 13, 67, 67));
    addSubview(_viewHeader);
    _labelName = createLabel(this, "", hex("#3c3c3c"), ui::Font::systemFont(16), ui::TextAlignment::Left,
                             ui::Rect(kTextLeft, 24, 200, 17));
    // The top of 0 here and for the points label is provisional; layoutLoggedIn stacks both under
    // the name.
    _labelID = createLabel(this, "", hex("#a6a6a6"), ui::Font::systemFont(12), ui::TextAlignment::Left,
                           ui::Rect(kTextLeft, 0, 250, 10));
    _labelAccount = createLabel(this, "", hex("#a6a6a6"), ui::Font::systemFont(12), ui::TextAlignment::Left,
                                ui::Rect(kTextLeft, 0, 250, 10));

    _labelEdit = createLabel(this, "编辑资料", hex("#a6a6a6"), ui::Font::systemFont(16),
                             ui::TextAlignment::Left, ui::Rect(width - 110, height / 2 - 7, 50, 14));
    // Fitted to its one line: the 50 points it starts with would cut the text.
    ui::Rect fitted = _labelEdit->frame();
    fitted.size = _labelEdit->sizeThatFits({0, 0});
    _labelEdit->setFrame(fitted);
    // Placed from the fitted label, so this must follow the fitting: 7 points to its right and 3
    // above its top.
    _viewEdit = createImageView(
        this, "me_edit",
        ui::Rect(UIViewAdditions::right(*_labelEdit) + 7, UIViewAdditions::top(*_labelEdit) - 3, 21, 21));

    // The view owns the button and the button owns this handler, so a strong capture would keep
    // the header alive for good.
    auto weak = weakSelf<meHeaderView>();
    _btnAllTouched = createButton(
        this, "", "",
        [weak](ui::Button&) {
            if (auto self = weak.lock()) self->OK();
        },
        "", bounds());
    _btnAllTouched->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    _btnEdit = createButton(this, "", "", {}, "", ui::Rect());

    // Comes last because it uses the labels and the avatar made above.
    setIsInEditPage(false);
}

void meHeaderView::setIsInEditPage(bool inEditPage) {
    _isInEditPage = inEditPage;
    _labelEdit->setHidden(inEditPage);
    _viewEdit->setHidden(inEditPage);
    layoutLoggedIn();
    setImage(userInfoManager::shared().headphoto());
}

void meHeaderView::layoutLoggedIn() {
    _viewHeader->setFrame(ui::Rect(13, 13, 67, 67));
    _labelName->setFrame(ui::Rect(kTextLeft, 24, 200, 17));
    // Each label hangs from the one above: the name ends at 24 + 17 = 41, the id starts at 41 + 9
    // = 50 and ends at 60, and the points start at 60 + 6 = 66.
    _labelID->setFrame(ui::Rect(kTextLeft, UIViewAdditions::bottom(*_labelName) + kIdGap, 250, 10));
    _labelAccount->setFrame(ui::Rect(kTextLeft, UIViewAdditions::bottom(*_labelID) + kPointsGap, 250,
                                     UIViewAdditions::height(*_labelID)));
}

void meHeaderView::refresh() {
    auto& user = userInfoManager::shared();
    if (user.isLogin()) {
        // This also shows the edit hint, which is why the edit page check comes after both
        // branches.
        setSubviewsHidden(this, false);
        layoutLoggedIn();
        _labelName->setText(user.name());
        _labelID->setText("用户ID: " + user.userid());
        setImage(user.headphoto());
        _labelAccount->setText("积分: " + std::to_string(user.point()));
    } else {
        setSubviewsHidden(this, true);
        _viewHeader->setHidden(false);
        _labelName->setHidden(false);
        // The signed-out name sits lower and is narrower; layoutLoggedIn puts it back on the next
        // signed-in refresh.
        _labelName->setFrame(ui::Rect(kTextLeft, 30, 100, 17));
        _labelName->setText("您还未登录");
        // A download still under way must not bring the old avatar back.
        ui::ImageLoader::shared().cancel(_viewHeader->imageView());
        _viewHeader->setHeaderWithImage(ui::Image::named("default_imageHeader"));
    }
    if (_isInEditPage) {
        _labelEdit->setHidden(true);
        _viewEdit->setHidden(true);
    }
    // The signed-out branch hid this button with the other subviews. Without showing it again, a
    // signed-out user's tap on the header would not reach the delegate.
    _btnAllTouched->setHidden(false);
}

void meHeaderView::OK() {
    if (auto* d = delegate()) d->headerTouched();
}

void meHeaderView::setImage(const core::Value& url) {
    _viewHeader->setHeaderWithUrl(url);
}
