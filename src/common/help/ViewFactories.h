#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Value.h"
#include "platform/ui/base/Font.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/lists/collection/CollectionView.h"
#include "platform/ui/lists/table/TableView.h"

// Factories that build a control, configure it and add it to the superview in one call. Each
// answers the new view; the superview keeps it (a null superview keeps nothing). Nothing that
// is not named here is set: fonts, colours and sizes left out are the toolkit's defaults.

std::shared_ptr<ui::Label> createLabel(ui::View* superview, const std::string& text, ui::Color textColor,
                                       const ui::Font& font, ui::TextAlignment alignment, ui::Rect frame);

// A custom button; an empty image name gives no image for that state; an empty action adds
// none (touch-up-inside otherwise).
std::shared_ptr<ui::Button> createButton(ui::View* superview, const std::string& normalImage,
                                         const std::string& highlightedImage,
                                         std::function<void(ui::Button&)> action, const std::string& title,
                                         ui::Rect frame);

std::shared_ptr<ui::ImageView> createImageView(ui::View* superview, const std::string& imageName,
                                               ui::Rect frame);

ui::ViewPtr createColorView(ui::View* superview, ui::Color color, ui::Rect frame);

// The separator line of every screen: "#d5d5d5".
ui::ViewPtr createLineView(ui::View* superview, ui::Rect frame);

std::shared_ptr<ui::TableView> createTableView(ui::View* superview, ui::TableViewStyle style,
                                               ui::TableViewDelegate* delegate,
                                               ui::TableViewDataSource* dataSource, ui::Rect frame);

// A collection view with the cell class named by the identifier (CollectionViewCellRegistry)
// registered under that identifier.
std::shared_ptr<ui::CollectionView> createCollectionView(ui::View* superview,
                                                         ui::CollectionViewDelegate* delegate,
                                                         ui::CollectionViewDataSource* dataSource,
                                                         std::shared_ptr<ui::CollectionViewFlowLayout> layout,
                                                         const std::string& identifier, ui::Rect frame);
// A borderless white field with the done return key, the clear button while editing, a blank
// left margin of `leftPadding` points and the keyboard bar with its close button. The
// placeholder prints as "%@" would: a null one shows "(null)".
std::shared_ptr<ui::TextField> createTextField(ui::View* superview, ui::TextFieldDelegate* delegate,
                                               const core::Value& placeholder, ui::KeyboardType keyboardType,
                                               ui::TextAlignment alignment, ui::Rect frame,
                                               double leftPadding);

// Turns on the view's user interaction and adds a tap recogniser that calls the action.
void addTapGesture(ui::View* view, std::function<void()> action);
// The same for a view a tap opens something from (a picture, a video, a chooser): the
// desktop's pointer shows a hand over it.
void addOpeningTap(ui::View* view, std::function<void()> action);

// The hidden flag of every direct subview.
void setSubviewsHidden(ui::View* view, bool hidden);
// Removes every direct subview.
void clearSubviews(ui::View* view);
