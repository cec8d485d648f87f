#pragma once

#include <memory>
#include <string>

#include "platform/core/Value.h"
#include "platform/ui/lists/collection/CollectionView.h"
#include "src/common/controllers/BasicViewController.h"

// "签到", the sign-in roster of a notice: the people the server lists for it, three tiles a row
// with avatar and name, the signed with a check mark and the others faded. A user signs in on
// his own tile only, once; the server records it, the roster reloads, and the opener's count
// text (`signCount`, shared, not a copy) goes up by one in place.
class signinViewController : public BasicViewController,
                             public ui::CollectionViewDataSource,
                             public ui::CollectionViewDelegate {
  public:
    static constexpr const char* kCellIdentifier = "signinCell";

    std::string className() const override { return "signinViewController"; }
    // Available to ScreenRegistry under its class name ("ID" the notice's id, "signCount").
    static void registerScreen();

    // The opener's count text.
    core::Value signCount;

    void viewDidLoad() override;
    // The roster, from the server.
    void getdata() override;
    // Signs the user in for the item.
    void sighWithId(const std::string& contentId);

    long numberOfItemsInSection(ui::CollectionView&, long) override;
    ui::CollectionViewCellPtr cellForItem(ui::CollectionView& grid, const ui::IndexPath& path) override;
    std::optional<ui::Size> sizeForItem(ui::CollectionView& grid, const ui::IndexPath&) override;
    void didSelectItem(ui::CollectionView& grid, const ui::IndexPath& path) override;

    // For tests and the automation driver.
    ui::CollectionView& grid() const { return *grid_; }
    const core::Value& roster() const { return _arrayData; }
    const ui::ImagePtr& imageCover() const { return imageCover_; }

  private:
    // Without the busy overlay after a sign-in, so its "签到成功" stays readable.
    void loadRoster(bool quietly);

    std::shared_ptr<ui::CollectionView> grid_;
    ui::ImagePtr imageCover_;
    // A sign-in on its way: a second tap sends nothing.
    bool signing_ = false;
};
