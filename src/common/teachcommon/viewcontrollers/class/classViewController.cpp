#include "src/common/teachcommon/viewcontrollers/class/classViewController.h"

#include "platform/core/NumberText.h"
#include "platform/ui/base/Color.h"
#include "src/common/controllers/baseAppDelegate.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/help/ViewFactories.h"

void classViewController::didCreate() {
    BasicViewController::didCreate();
    auto weak = weakSelf<classViewController>();
    hadLoginObservation_ =
        core::NotificationCenter::defaultCenter().addObserver("hadlogin", [weak](const core::Notification&) {
            if (auto self = weak.lock()) self->loginRefresh();
        });
}

void classViewController::viewDidLoad() {
    BasicViewController::viewDidLoad();
    setTitle("班级");

    // The dots sit where the notice and class-space entries will stand.
    const double w = view()->bounds().width();
    for (std::size_t i = 0; i < dots_.size(); ++i) {
        dots_[i] =
            createColorView(view().get(), ui::Color::red(), ui::Rect(w / 5 * double(i + 1) - 14, 84, 8, 8));
        dots_[i]->setCornerRadius(4);
        dots_[i]->setTag(i == 0 ? kNoticeDotTag : kZoneDotTag);
        dots_[i]->setHidden(true);
    }
    auto weak = weakSelf<classViewController>();
    auto dot = [weak](std::size_t index) {
        return [weak, index](const std::optional<std::string>&, const std::optional<std::string>& now) {
            if (auto self = weak.lock()) self->showDot(index, now);
        };
    };
    auto& app = baseAppDelegate::shared();
    countGonggaoObservation_ = app.observeCountGonggao(dot(0), true);
    countKongjianObservation_ = app.observeCountKongjian(dot(1), true);

    loginRefresh();
}

void classViewController::viewWillAppear(bool animated) {
    BasicViewController::viewWillAppear(animated);
    core::NotificationCenter::defaultCenter().post("refreshRedTag");
}

void classViewController::loginRefresh() {
    auto& user = userInfoManager::shared();
    if (user.joinclass() == 1) baseAppDelegate::shared().setClassID(user.classID());
}

void classViewController::selectClass(const core::Value& classRow) {
    const std::string id = classRow["id"].toString();
    if (!id.empty()) baseAppDelegate::shared().setClassID(id);
}

void classViewController::showDot(std::size_t index, const std::optional<std::string>& count) {
    if (!dots_[index]) return;
    const long long n = count ? core::numbertext::parseInt(*count, 0) : 0;
    dots_[index]->setHidden(n <= 0);
}

bool classViewController::isNoticeDotShown() const {
    return dots_[0] && !dots_[0]->isHidden();
}

bool classViewController::isZoneDotShown() const {
    return dots_[1] && !dots_[1]->isHidden();
}
