#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/NotificationCenter.h"
#include "platform/core/Value.h"
#include "platform/ui/view/View.h"
#include "src/common/controllers/BasicViewController.h"

// The class tab's root screen. For now it keeps the application's current class in step with
// the user record, asks the tab bar for fresh unread counts whenever it is about to show, and
// shows the red dots of the notice and class-space counters.
class classViewController : public BasicViewController {
  public:
    static constexpr long kNoticeDotTag = 6001;
    static constexpr long kZoneDotTag = 6002;

    std::string className() const override { return "classViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Makes the record's class the current one once the user has joined a class.
    void loginRefresh();
    // A class chosen in the class pop-up (its row); an empty "id" is skipped.
    void selectClass(const core::Value& classRow);

    // The red dots of the notice and class-space entries.
    bool isNoticeDotShown() const;
    bool isZoneDotShown() const;

  protected:
    void didCreate() override;

  private:
    void showDot(std::size_t index, const std::optional<std::string>& count);

    core::Observation hadLoginObservation_;
    core::Observation countGonggaoObservation_;
    core::Observation countKongjianObservation_;
    std::array<ui::ViewPtr, 2> dots_;
};
