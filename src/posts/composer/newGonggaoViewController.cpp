/*
 * Adds a publishing range to the topic form and sends the result as a notice. Loading flattens the
 * server's nested places into one list of rows, _arrayData, where a row holds its own choice in
 * "netarg" and a child row is known by having "pid". The header buttons rewrite those strings, and
 * hadSelectWithID() brings the header back in step with them. Sending takes the range from the
 * rows alone, joins it by level and hands the form to the base screen's send(), which ends in
 * didPublish() on success. In _array, index 0 is the button for everything and index i stands for
 * roles()[i - 1].
 */
#include "src/posts/composer/newGonggaoViewController.h"

#include "platform/core/Log.h"
#include "platform/core/Strings.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "src/common/controllers/ScreenProperties.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UIItemHelpers.h"
#include "src/common/help/UIViewAdditions.h"
#include "src/common/help/ViewFactories.h"
#include "src/common/net/netApi.h"
#include "src/posts/composer/PublishRange.h"
#include "src/posts/composer/selectAreaTableViewCell.h"
#include "src/posts/detail/gonggaoDetailViewController.h"

namespace {

using V = UIViewAdditions;

std::string usertype() {
    return userInfoManager::shared().stingUsertype();
}

}  // namespace

void newGonggaoViewController::registerScreen() {
    ScreenRegistry::registerScreen("newGonggaoViewController", [](const core::Value& properties) {
        auto screen = ui::ViewController::create<newGonggaoViewController>();
        ScreenProperties::applyBasic(*screen, properties);
        screen->type = ScreenProperties::text(properties, "type");
        return screen;
    });
}

// Whoever is not one of the codes 2 to 5 counts as a parent, so an empty or unknown code gets no
// range line and no table from viewDidLoad().
bool newGonggaoViewController::isParent() const {
    const std::string type = usertype();
    return type != "2" && type != "3" && type != "4" && type != "5";
}

// First comes the key for parent rows, then the key for child rows; an empty key keeps that level
// out of the form. Type "3" sends parent strings under "grade" and child strings under "class".
std::pair<std::string, std::string> newGonggaoViewController::rangeKeys() const {
    const std::string type = usertype();
    if (type == "2") return {"class", ""};
    if (type == "3") return {"grade", "class"};
    if (type == "4") return {"school", ""};
    if (type == "5") return {"area", "school"};
    return {"", ""};
}

// The order must match headerTitles() after its first title, since a header button's tag minus one
// indexes this list. Type "4" has three codes and four titles, so tag 3 gives '3'.
std::vector<char> newGonggaoViewController::roles() const {
    const std::string type = usertype();
    if (type == "3") return {'1', '2'};
    if (type == "4" || type == "5") return {'1', '2', '3'};
    return {};
}

std::vector<std::string> newGonggaoViewController::headerTitles() const {
    const std::string type = usertype();
    if (type == "3") return {" 全部", " 家长", " 老师"};
    if (type == "4" || type == "5") return {"  全部", "  家长", "  老师", "  管理员"};
    return {};
}

void newGonggaoViewController::viewDidLoad() {
    // The base builds the form first, because the lines below rename its fields and place the
    // range line by the frame of its movie box.
    newSubjectViewController::viewDidLoad();
    setTitle("发公告");
    _textSubject->setPlaceholder("输入公告标题");
    _textFiled->setPlaceholder("输入公告内容");
    if (!isParent()) {
        const ui::Rect box = _addVideo->frame();
        _labelArea = createLabel(_viewBg.get(), " 选择发布区域", C("#929292"), ui::Font::systemFont(19),
                                 ui::TextAlignment::Left,
                                 ui::Rect(box.x(), box.maxY() + 15, box.width(), V::height(*_textSubject)));
        _labelArea->setBackgroundColor(ui::Color::white());
        auto weak = weakSelf<newGonggaoViewController>();
        addOpeningTap(_labelArea.get(), [weak] {
            if (auto self = weak.lock()) self->slectArea();
        });
        V::setTop(*_btnOK, V::bottom(*_labelArea) + 15);
        const double left = V::left(*_textSubject);
        // The table starts hidden and with no height. The layout pass gives it one after
        // slectArea() has shown it, tall enough for all rows, so the form around it does the
        // scrolling.
        _viewTable = createTableView(_viewBg.get(), ui::TableViewStyle::Plain, this, this,
                                     ui::Rect(left, 0, ui::Screen::bounds().width() - 2 * left, 0));
        _viewTable->setBackgroundColor(C("#eeeeee"));
        _viewTable->setTableFooterView(ui::View::create(ui::Rect()));
        _viewTable->setScrollEnabled(false);
        _viewTable->setHidden(true);
        getdata();
    }
    // The education office's area user publishes into its own category whatever the list said.
    if (usertype() == "5") ID = userInfoManager::shared().noticeid();
}

// Fills _arrayData with each parent directly followed by its children: a parent with two children
// gives three rows, and the last two carry the parent's id as "pid". Rows are appended without
// clearing, so a second call would list the places again. A failed answer leaves the list as it
// is.
void newGonggaoViewController::getdata() {
    ui::ProgressHUD::show();
    // The number goes out one higher than it is stored, so a stored 2 is sent as "3".
    const std::string type = std::to_string(userInfoManager::shared().usertype() + 1);
    // The strong reference keeps the screen alive until the answer comes, even if the user has
    // left it by then.
    auto self = sharedSelf<newGonggaoViewController>();
    netApi::publicRequestWithValue(
        core::Value::dictionary({{"type", type}}), "getnoticearealist", 0,
        [self](std::shared_ptr<ZPResponse> response) {
            if (!ZPResponse::succeeded(response)) {
                ui::ProgressHUD::dismissWithError(ZPResponse::messageOr(response, "获取列表失败"));
                return;
            }
            ui::ProgressHUD::dismiss();
            const core::Value parents = response->result["parentlist"];
            for (const auto& parent : parents.items()) {
                core::Value row = mutableDeepCopy(parent);
                // The children are read before "childlist" is removed, or there would be nothing
                // to walk below.
                const core::Value children = row["childlist"];
                row.remove("childlist");
                // An empty "netarg" means not chosen, and OK() skips such rows when it gathers the
                // range.
                row.set("netarg", std::string());
                self->_arrayData.append(row);
                for (const auto& child : children.items()) {
                    core::Value childRow = mutableDeepCopy(child);
                    childRow.set("pid", row["id"]);
                    childRow.set("netarg", std::string());
                    self->_arrayData.append(childRow);
                }
            }
            self->view()->setNeedsLayout();
        });
}

void newGonggaoViewController::viewDidLayoutSubviews() {
    // The base pass puts the button straight under the movie box. The steps below push it down
    // again, so they have to follow the base call on each layout.
    newSubjectViewController::viewDidLayoutSubviews();
    if (_labelArea) {
        V::setTop(*_labelArea, V::bottom(*_addVideo) + _fSpace);
        V::setTop(*_btnOK, V::bottom(*_labelArea) + 15);
    }
    // Once shown, the table takes the range line's position and the button moves below the table.
    // The height counts one row more for the header: three places give 50 * 4 = 200.
    if (_viewTable && !_viewTable->isHidden()) {
        V::setTop(*_viewTable, V::bottom(*_addVideo) + _fSpace);
        V::setHeight(*_viewTable, kRowHeight * static_cast<double>(_arrayData.size() + 1));
        _viewTable->setScrollEnabled(false);
        _viewTable->reloadData();
        V::setTop(*_btnOK, V::bottom(*_viewTable) + 15);
    }
    // Measured last, since the button's final place depends on which of the blocks above ran.
    _viewBg->setContentSize({ui::Screen::bounds().width(), V::bottom(*_btnOK) + 20});
}

// Showing the table is not enough, as its height is still 0 from viewDidLoad(), so a layout is
// asked for. Rows that arrive after the tap appear the same way, through the layout that getdata()
// requests.
void newGonggaoViewController::slectArea() {
    _viewTable->setHidden(false);
    view()->setNeedsLayout();
}

// The range table

long newGonggaoViewController::numberOfRowsInSection(ui::TableView&, long) {
    return static_cast<long>(_arrayData.size());
}

ui::TableViewCellPtr newGonggaoViewController::cellForRow(ui::TableView& table, const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<selectAreaTableViewCell>(
        table.dequeueReusableCell(selectAreaTableViewCell::kIdentifier));
    if (!cell)
        cell = ui::View::create<selectAreaTableViewCell>(ui::TableViewCellStyle::Default,
                                                         selectAreaTableViewCell::kIdentifier);
    cell->setDelegate(this);
    cell->setData(_arrayData.at(static_cast<std::size_t>(path.row)));
    return cell;
}

std::optional<double> newGonggaoViewController::heightForHeaderInSection(ui::TableView&, long) {
    // Type "2" has no header titles and no role codes, so its header takes no height.
    return usertype() == "2" ? 0 : kRowHeight;
}

ui::ViewPtr newGonggaoViewController::viewForHeaderInSection(ui::TableView&, long) {
    // Built once and kept, so the buttons' selected states outlive the reloads that follow a
    // change.
    if (_viewHeader) return _viewHeader;
    const double w = ui::Screen::bounds().width();
    _viewHeader = ui::View::create(ui::Rect(0, 0, w, kRowHeight));
    _viewHeader->setBackgroundColor(ui::Color::white());
    _viewHeader->setUserInteractionEnabled(true);
    const auto titles = headerTitles();
    _array.clear();
    if (!titles.empty()) {
        // With a width of 320 and four titles a share is 290 / 4 = 72.5, so the buttons start at
        // 5, 77.5, 150 and 222.5.
        const double share = (w - 30) / static_cast<double>(titles.size());
        auto weak = weakSelf<newGonggaoViewController>();
        for (std::size_t i = 0; i < titles.size(); ++i) {
            auto button = createButton(
                _viewHeader.get(), "", "",
                [weak](ui::Button& sender) {
                    if (auto self = weak.lock()) self->OK(sender);
                },
                titles[i], ui::Rect(share * static_cast<double>(i) + 5, 10, share, 30));
            button->setTag(static_cast<long>(i));
            selectAreaTableViewCell::styleRoleButton(*button);
            _array.push_back(button);
        }
    }
    createLineView(_viewHeader.get(), ui::Rect(0, 49, w, 1));
    return _viewHeader;
}

void newGonggaoViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
}

// Choosing the range

void newGonggaoViewController::hadSelectWithID(const std::string&) {
    // The id is not used: each role is judged again over all child rows. A role button is on only
    // if no child row lacks its code, so rows "31|1" and "32|1,32|2" turn role 1 on and role 2
    // off. Parent rows are not looked at.
    const auto codes = roles();
    for (std::size_t i = 0; i < codes.size() && i + 1 < _array.size(); ++i) {
        bool everyChild = true;
        for (const auto& row : _arrayData.items()) {
            if (row.contains("pid") && !PublishRange::hasRole(row["netarg"].toString(), codes[i]))
                everyChild = false;
        }
        _array[i + 1]->setSelected(everyChild);
    }
    if (_array.empty() || codes.empty()) return;
    // The first button depends on the role buttons, so it is settled after them and is on only
    // when they all are.
    bool all = true;
    for (std::size_t i = 1; i < _array.size(); ++i) all = all && _array[i]->isSelected();
    _array[0]->setSelected(all);
}

// Parent rows are passed over, so a header role reaches child rows only.
void newGonggaoViewController::makesureHsaTag(char code) {
    for (auto row : _arrayData.items()) {
        if (!row.contains("pid")) continue;
        row["netarg"].setString(PublishRange::withRole(row["netarg"].toString(), row["id"].toString(), code));
    }
}

void newGonggaoViewController::makesureNotHasTag(char code) {
    for (auto row : _arrayData.items()) {
        if (!row.contains("pid")) continue;
        row["netarg"].setString(
            PublishRange::withoutRole(row["netarg"].toString(), row["id"].toString(), code));
    }
}

// Clears parent rows too, unlike the two methods above, so a choice made on a parent row also
// goes.
void newGonggaoViewController::restNetArg() {
    for (auto row : _arrayData.items()) row.set("netarg", std::string());
}

void newGonggaoViewController::OK(ui::Button& button) {
    // The state is flipped before anything else because all the steps below read the new state,
    // including the test that decides the first button.
    button.setSelected(!button.isSelected());
    const auto codes = roles();
    if (button.tag() > 0) {
        // A role for every child row: whole-row choices give way to it.
        makesureNotHasTag('0');
        bool all = true;
        for (std::size_t i = 1; i < _array.size(); ++i) all = all && _array[i]->isSelected();
        _array[0]->setSelected(all);
        // Tag 0 is the button for everything, so the roles begin at tag 1 and tag 2 reads
        // codes[1].
        const char code = codes.at(static_cast<std::size_t>(button.tag() - 1));
        if (button.isSelected()) {
            makesureHsaTag(code);
        } else {
            makesureNotHasTag(code);
        }
    } else if (button.isSelected()) {
        // Each child string is written anew and replaces what was there, a whole-row choice
        // included: id 31 with codes 1 and 2 becomes "31|1,31|2". Parent rows keep theirs.
        for (auto row : _arrayData.items()) {
            if (!row.contains("pid")) continue;
            std::string range;
            for (char code : codes) range += (range.empty() ? "" : ",") + row["id"].toString() + "|" + code;
            row.set("netarg", range);
        }
        for (std::size_t i = 1; i < _array.size(); ++i) _array[i]->setSelected(true);
    } else {
        for (std::size_t i = 1; i < _array.size(); ++i) _array[i]->setSelected(false);
        restNetArg();
    }
    core::traceLog("range: " + _arrayData.description());
    _viewTable->reloadData();
}

// Sending

void newGonggaoViewController::OK() {
    // Without a category id nothing is sent and no message appears.
    if (ID.empty()) return;
    if (_textSubject) {
        if (isEmptyString(core::Value(_textSubject->text()))) {
            refuse("请填写话题标题");
            return;
        }
        // The length counts UTF-16 units, so many emoji count as two. A title of exactly 50
        // passes.
        if (core::utf16Length(_textSubject->text()) > kMaxTitleLength) {
            refuse("话题标题限制50字以内");
            return;
        }
    }
    if (isEmptyString(core::Value(_textFiled->text()))) {
        refuse("请填写公告内容");
        return;
    }
    const auto [parentKey, childKey] = rangeKeys();
    std::string parents, children;
    // Strings are gathered by level: child rows "31|1" and "32|1,32|2" become "31|1,32|1,32|2". If
    // both levels stay empty, no place was chosen and the notice is refused. A parent ends there
    // too, having loaded no rows.
    for (const auto& row : _arrayData.items()) {
        const std::string range = row["netarg"].toString();
        if (range.empty()) continue;
        std::string& into = row.contains("pid") ? children : parents;
        into += (into.empty() ? "" : ",") + range;
    }
    if (parents.empty() && children.empty()) {
        refuse("请选择公告发布范围");
        return;
    }
    core::Value form = core::Value::dictionary();
    if (!parents.empty() && !parentKey.empty()) form.set(parentKey, parents);
    if (!children.empty() && !childKey.empty()) form.set(childKey, children);
    form.set("type", type);
    form.set("noticeid", ID);
    form.set("title", _textSubject ? _textSubject->text() : std::string());
    form.set("content", _textFiled->text());
    send({"addnotice", form, "2", "deletenotice", "noticeid", "发表失败", {}});
}

// Replaces the base version without calling it, since that one pops a screen as well and two would
// go.
void newGonggaoViewController::didPublish(const std::string& id) {
    // Fetched before the pop, because this screen may have no navigation controller afterwards.
    // The top screen read below is then the one underneath.
    auto* nav = navigationController();
    if (nav) nav->popViewController(true);
    refrshTag.setString("1");
    // The detail screen that opened the composer shows the new notice once it is all stored.
    if (nav) {
        if (auto* detail = dynamic_cast<gonggaoDetailViewController*>(nav->topViewController()))
            detail->ID = id;
    }
    ui::ProgressHUD::showSuccessWithStatus("发表成功");
}
