/*
 * Builds views through the factory functions and checks their properties, their place under the
 * parent and their reaction to taps. The fixture holds the window that serves as parent and as the
 * entry point for taps. Grid and PhotoCell supply the least a collection view needs to produce
 * cells. Optional inputs such as a null parent, an empty image name or an empty action are covered
 * along with the usual ones.
 */
#include "src/common/help/ViewFactories.h"

#include <gtest/gtest.h>

#include "platform/ui/lists/collection/CollectionViewCellRegistry.h"
#include "platform/ui/view/Window.h"
#include "src/common/keyboardbar/RFKeyboardToolbar.h"

namespace {

// A grid cell of its own class, known by name.
struct PhotoCell : ui::CollectionViewCell {
    // The test reads this name to tell a PhotoCell from a plain cell, so it must match the
    // registered name.
    std::string className() const override { return "PhotoCell"; }
};

// Six items of the identifier it was made with.
struct Grid : ui::CollectionViewDataSource, ui::CollectionViewDelegate {
    long numberOfItemsInSection(ui::CollectionView&, long) override { return 6; }
    ui::CollectionViewCellPtr cellForItem(ui::CollectionView& view, const ui::IndexPath& path) override {
        // The identifier must be the one given to createCollectionView, or the dequeued cell would
        // not match it.
        return view.dequeueReusableCell("PhotoCell", path);
    }
};

class ViewFactories : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture for each test, so subviews from one test do not show up in
    // another.
    std::shared_ptr<ui::Window> window = ui::View::create<ui::Window>(ui::Rect(0, 0, 320, 568));
};

TEST_F(ViewFactories, TextFieldWithoutPlaceholderShowsNullAndGetsTheKeyboardBar) {
    // A null placeholder value is printed as the text "(null)", not left blank.
    auto field = createTextField(window.get(), nullptr, core::Value(), ui::KeyboardType::NumberPad,
                                 ui::TextAlignment::Center, ui::Rect(10, 20, 200, 40), 15);
    EXPECT_EQ(field->superview(), window.get());
    EXPECT_EQ(field->placeholder(), "(null)");
    EXPECT_EQ(field->keyboardType(), ui::KeyboardType::NumberPad);
    EXPECT_EQ(field->returnKeyType(), ui::ReturnKeyType::Done);
    EXPECT_EQ(field->clearButtonMode(), ui::TextFieldViewMode::WhileEditing);
    EXPECT_EQ(field->backgroundColor(), ui::Color::whiteColor());
    ASSERT_NE(field->leftView(), nullptr);
    // The padding view is as wide as the last argument, 15, and as high as the field, 40.
    EXPECT_EQ(field->leftView()->frame(), ui::Rect(0, 0, 15, 40));
    EXPECT_EQ(field->leftViewMode(), ui::TextFieldViewMode::Always);
    auto* bar = dynamic_cast<RFKeyboardToolbar*>(field->inputAccessoryView());
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->buttonsToAdd().size(), 1u);
    // The bar's one button must refer back to this very field, the one it serves.
    EXPECT_EQ(bar->buttonsToAdd()[0]->textFied(), field);
    // A null parent is allowed: the field is still made and returned, just not added anywhere.
    EXPECT_EQ(createTextField(nullptr, nullptr, "手机号", ui::KeyboardType::Default, ui::TextAlignment::Left,
                              ui::Rect(), 0)
                  ->placeholder(),
              "手机号");
}

TEST_F(ViewFactories, CollectionViewMakesItsCellsFromTheClassNamedByTheIdentifier) {
    // Registration comes before the collection view is made and laid out, since the cells are
    // created from the class found under this name.
    ui::CollectionViewCellRegistry::registerClass<PhotoCell>("PhotoCell");
    Grid grid;
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->setItemSize({90, 90});
    auto collection =
        createCollectionView(window.get(), &grid, &grid, layout, "PhotoCell", ui::Rect(0, 64, 320, 400));
    EXPECT_EQ(collection->superview(), window.get());
    EXPECT_EQ(collection->frame(), ui::Rect(0, 64, 320, 400));
    EXPECT_EQ(&collection->collectionViewLayout(), layout.get());
    EXPECT_EQ(collection->dataSource(), &grid);
    EXPECT_EQ(collection->collectionDelegate(), &grid);
    // Cells are requested during layout, so visibleCells is read after it. Six items of 90 x 90
    // fit into the 320 x 400 frame with two or more to a row, so all of them count as visible.
    collection->layoutIfNeeded();
    ASSERT_EQ(collection->visibleCells().size(), 6u);
    for (const auto& cell : collection->visibleCells()) {
        EXPECT_EQ(cell->className(), "PhotoCell");
        EXPECT_EQ(cell->reuseIdentifier(), "PhotoCell");
    }
}

TEST_F(ViewFactories, ButtonRunsItsActionOnATap) {
    int taps = 0;
    auto button = createButton(
        window.get(), "", "", [&](ui::Button&) { ++taps; }, "发送", ui::Rect(10, 10, 80, 40));
    EXPECT_EQ(button->title(), "发送");
    EXPECT_EQ(button->image(), nullptr);
    // The button spans 10 to 90 across and 10 to 50 down, so 50, 30 is its centre.
    window->sendTap({50, 30});
    EXPECT_EQ(taps, 1);
    // An empty action must register no handler at all, so that a tap has nothing to call.
    auto plain = createButton(window.get(), "", "", {}, "", ui::Rect(100, 10, 80, 40));
    EXPECT_FALSE(plain->hasActions(ui::ControlEventTouchUpInside));
}

TEST_F(ViewFactories, TapGestureTurnsOnInteraction) {
    auto image = createImageView(window.get(), "", ui::Rect(0, 100, 100, 100));
    EXPECT_EQ(image->image(), nullptr);
    // Image views start with interaction off and would ignore the tap; addTapGesture has to switch
    // it on.
    EXPECT_FALSE(image->isUserInteractionEnabled());
    int taps = 0;
    addTapGesture(image.get(), [&] { ++taps; });
    EXPECT_TRUE(image->isUserInteractionEnabled());
    window->sendTap({50, 150});
    EXPECT_EQ(taps, 1);
}

TEST_F(ViewFactories, LinesAndLabels) {
    auto line = createLineView(window.get(), ui::Rect(0, 44, 320, 0.5));
    // Compares the packed value, alpha first: ff is opaque and the three d5 bytes are the grey.
    EXPECT_EQ(line->backgroundColor()->argb32(), 0xffd5d5d5u);
    auto label = createLabel(window.get(), "公告", ui::Color::red(), ui::Font::systemFont(15),
                             ui::TextAlignment::Center, ui::Rect(0, 0, 100, 20));
    EXPECT_EQ(label->text(), "公告");
    EXPECT_EQ(label->textAlignment(), ui::TextAlignment::Center);
    EXPECT_EQ(label->font(), ui::Font::systemFont(15));
}

TEST_F(ViewFactories, SubviewHelpersTouchOnlyDirectSubviews) {
    auto parent = createColorView(window.get(), ui::Color::blue(), ui::Rect(0, 0, 10, 10));
    auto child = createColorView(parent.get(), ui::Color::red(), ui::Rect(0, 0, 5, 5));
    // Two levels below the parent, to show that the helpers do not recurse.
    auto grandchild = createColorView(child.get(), ui::Color::red(), ui::Rect(0, 0, 1, 1));
    setSubviewsHidden(parent.get(), true);
    EXPECT_TRUE(child->isHidden());
    EXPECT_FALSE(grandchild->isHidden());
    clearSubviews(parent.get());
    EXPECT_TRUE(parent->subviews().empty());
    // Clearing detaches the child from the parent but leaves the child's own subtree whole. The
    // local pointers keep the detached views alive for this check.
    EXPECT_EQ(grandchild->superview(), child.get());
}

}  // namespace
