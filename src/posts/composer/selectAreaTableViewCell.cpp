/*
 * Shows one row of a publishing range and writes the user's choice back into that row. didCreate
 * picks the layout from the user type: a name with two or three role buttons, or a single button
 * and no name label. Whether _labelTitle is null then tells setData and OK which form they handle.
 * setData turns the "netarg" string into button states, and OK turns the states back into the
 * string and tells the delegate.
 */
#include "src/posts/composer/selectAreaTableViewCell.h"

#include "platform/ui/base/Screen.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIColorCommon.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/ViewFactories.h"

namespace {

constexpr ui::Size kIconSize{20, 20};

}  // namespace

selectAreaTableViewCell::selectAreaTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

void selectAreaTableViewCell::styleRoleButton(ui::Button& button) {
    button.setImage(scaleImageToSize(ui::Image::named("ban_icon23"), kIconSize), ui::ControlStateNormal);
    button.setImage(scaleImageToSize(ui::Image::named("ban_icon22"), kIconSize), ui::ControlStateSelected);
    button.setTitleColor(ui::Color::gray(), ui::ControlStateNormal);
    button.setTitleColor(ui::Color::black(), ui::ControlStateSelected);
}

void selectAreaTableViewCell::didCreate() {
    ui::TableViewCell::didCreate();
    const double w = ui::Screen::bounds().width();
    // Read once and kept, so that setData judges rows by the same type the buttons were laid out
    // for.
    usertype_ = userInfoManager::shared().stingUsertype();
    // The colour text "#" is no colour: the name is black.
    _labelTitle = createLabel(contentView(), "", UIColorCommon::colorWithHexString(core::Value("#")),
                              ui::Font::systemFont(14), ui::TextAlignment::Left, ui::Rect());
    std::vector<std::string> titles;
    double start = 25;
    if (usertype_ == "3") {
        _labelTitle->setFrame(ui::Rect(10, 0, w - 150, 50));
        titles = {"家长", "老师"};
        start = 150;
    } else if (usertype_ == "4" || usertype_ == "5") {
        _labelTitle->setFrame(ui::Rect(10, 0, w - 130, 50));
        titles = {"家长", "老师", "管理员"};
        start = 130;
    } else {
        _labelTitle->removeFromSuperview();
        _labelTitle.reset();
        titles = {""};
    }
    // On a screen 320 wide with two titles, share is (320 - 150 - 20) / 2 = 75. The buttons are
    // then 65 and 91 wide, start at 150 and 215, and end at 306. The last one gets the extra
    // width.
    const double share = (w - start - 20) / static_cast<double>(titles.size());
    const double fontSize = ui::Screen::bounds().height() == 568 ? 12 : 14;
    double x = start;
    // The cell owns the buttons and they own this action, so a strong reference would keep the
    // cell alive for good.
    auto weak = weakSelf<selectAreaTableViewCell>();
    for (std::size_t i = 0; i < titles.size(); ++i) {
        const double width = i + 1 == titles.size() ? share + 16 : share - 10;
        auto button = createButton(
            contentView(), "", "",
            [weak](ui::Button& sender) {
                if (auto cell = weak.lock()) cell->OK(sender);
            },
            titles[i], ui::Rect(x, 10, width, 30));
        styleRoleButton(*button);
        button->titleLabel().setFont(ui::Font::systemFont(fontSize));
        button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
        // Tags count from 0 while the role codes in "netarg" count from 1; OK adds the difference.
        button->setTag(static_cast<long>(i));
        _arrayBtn.push_back(button);
        x += width;
    }
}

void selectAreaTableViewCell::setData(const core::Value& row) {
    data1 = row;
    const std::string name = row["name"].toString();
    // For user type "3", a row with "pid" is indented and shows its buttons, and a row without it
    // shows only its name.
    const bool child = row.contains("pid");
    const bool teacher = !_labelTitle;
    if (teacher) _arrayBtn[0]->setTitle("   " + name, ui::ControlStateNormal);
    if (_labelTitle) _labelTitle->setText(usertype_ == "3" && child ? "    " + name : name);
    const bool hide = usertype_ == "3" && !child;
    const std::string range = row["netarg"].toString();
    // Both states are set for each button on every call, so a reused cell keeps nothing of its
    // previous row.
    for (std::size_t i = 0; i < _arrayBtn.size(); ++i) {
        _arrayBtn[i]->setHidden(hide);
        const std::string code = teacher ? "|0" : "|" + std::to_string(i + 1);
        // A "netarg" of "12|1|3" selects the first and third buttons. The substring test is
        // unambiguous because the codes have one digit.
        _arrayBtn[i]->setSelected(range.find(code) != std::string::npos);
    }
}

void selectAreaTableViewCell::OK(ui::Button& button) {
    button.setSelected(!button.isSelected());
    // This refers to the row's own string, so setString below changes the row and not just a local
    // copy.
    core::Value range = data1["netarg"];
    const std::string id = data1["id"].toString();
    if (id.empty()) return;
    std::string chosen;
    if (!_labelTitle) {
        if (button.isSelected()) chosen = id + "|0";
    } else {
        for (const auto& roleButton : _arrayBtn) {
            if (roleButton->isSelected()) chosen += "|" + std::to_string(roleButton->tag() + 1);
        }
        // Id "12" with the first and third roles chosen gives "12|1|3". With no role chosen the
        // string stays empty instead of holding a bare id.
        if (!chosen.empty()) chosen = id + chosen;
    }
    range.setString(chosen);
    // Told last, so the delegate finds the new range already in the row.
    if (auto* owner = delegate()) owner->hadSelectWithID(id);
}
