#pragma once

#include <memory>
#include <string>

#include "platform/core/Value.h"
#include "platform/ui/base/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/collection/CollectionViewCell.h"

// A person of the sign-in roster: the picture, the name under it, and over the picture a tick
// at its corner when signed in, else a pale cover over the whole tile.
class signinCell : public ui::CollectionViewCell {
  public:
    static constexpr const char* kIdentifier = "signinCell";

    std::string className() const override { return "signinCell"; }
    // Known to collection views by its class name.
    static void registerClass();

    // The person in a tile of that size; `faded` covers one not signed in.
    void fill(const core::Value& record, ui::Size size, const ui::ImagePtr& faded);

    ui::ImageView& avatar() const { return *avatar_; }
    ui::ImageView& mark() const { return *mark_; }
    ui::Label& name() const { return *name_; }

  protected:
    void didCreate() override;

  private:
    std::shared_ptr<ui::ImageView> avatar_;
    std::shared_ptr<ui::ImageView> mark_;
    std::shared_ptr<ui::Label> name_;
};
