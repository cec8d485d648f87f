/*
 * Builds toolkit views in one fixed pattern: create with the frame, configure, then attach through
 * added(), which also hands the view back. Because attaching comes after the configuration, a
 * superview receives views that are already set up; the text field alone gets one more step
 * afterwards, its keyboard bar. The remaining functions work on existing views, adding tap
 * handling or changing direct subviews, and do nothing when given a null view.
 */
#include "src/common/help/ViewFactories.h"

#include "platform/ui/view/TapGestureRecognizer.h"
#include "src/common/help/UIColorCommon.h"
#include "src/common/help/UIViewAdditions.h"
#include "src/common/keyboardbar/RFKeyboardToolbar.h"

namespace {

// Returns the same pointer it was given, typed as the concrete control, so the factories can end
// with it. With a null superview the returned pointer is the sole owner, and a caller that drops
// it destroys the view.
template <typename T>
std::shared_ptr<T> added(ui::View* superview, std::shared_ptr<T> view) {
    if (superview) superview->addSubview(view);
    return view;
}

}  // namespace

std::shared_ptr<ui::Label> createLabel(ui::View* superview, const std::string& text, ui::Color textColor,
                                       const ui::Font& font, ui::TextAlignment alignment, ui::Rect frame) {
    auto label = ui::View::create<ui::Label>(frame);
    label->setText(text);
    label->setTextColor(textColor);
    label->setFont(font);
    label->setTextAlignment(alignment);
    return added(superview, label);
}

std::shared_ptr<ui::Button> createButton(ui::View* superview, const std::string& normalImage,
                                         const std::string& highlightedImage,
                                         std::function<void(ui::Button&)> action, const std::string& title,
                                         ui::Rect frame) {
    auto button = ui::View::create<ui::Button>(frame, ui::ButtonType::Custom);
    if (!normalImage.empty()) button->setImage(ui::Image::named(normalImage), ui::ControlStateNormal);
    if (!highlightedImage.empty())
        button->setImage(ui::Image::named(highlightedImage), ui::ControlStateHighlighted);
    // Unlike the image names, the title is set even when it is empty.
    button->setTitle(title, ui::ControlStateNormal);
    // The test has to come before the move, which gives the function away to the button.
    if (action) button->addTarget(ui::ControlEventTouchUpInside, std::move(action));
    return added(superview, button);
}

std::shared_ptr<ui::ImageView> createImageView(ui::View* superview, const std::string& imageName,
                                               ui::Rect frame) {
    auto imageView = ui::View::create<ui::ImageView>(frame);
    // With an empty name the view starts without an image, ready for a caller that sets one later.
    if (!imageName.empty()) imageView->setImage(ui::Image::named(imageName));
    return added(superview, imageView);
}

ui::ViewPtr createColorView(ui::View* superview, ui::Color color, ui::Rect frame) {
    auto view = ui::View::create(frame);
    view->setBackgroundColor(color);
    return added(superview, view);
}

ui::ViewPtr createLineView(ui::View* superview, ui::Rect frame) {
    return createColorView(superview, UIColorCommon::colorWithHexString("#d5d5d5"), frame);
}

// The delegate and the data source come as plain pointers, so no ownership passes here. The caller
// has to keep both alive for as long as the table may call them. Either is passed on as it is,
// null included.
std::shared_ptr<ui::TableView> createTableView(ui::View* superview, ui::TableViewStyle style,
                                               ui::TableViewDelegate* delegate,
                                               ui::TableViewDataSource* dataSource, ui::Rect frame) {
    auto table = ui::View::create<ui::TableView>(frame, style);
    table->setDelegate(delegate);
    table->setDataSource(dataSource);
    return added(superview, table);
}

std::shared_ptr<ui::CollectionView> createCollectionView(ui::View* superview,
                                                         ui::CollectionViewDelegate* delegate,
                                                         ui::CollectionViewDataSource* dataSource,
                                                         std::shared_ptr<ui::CollectionViewFlowLayout> layout,
                                                         const std::string& identifier, ui::Rect frame) {
    auto grid = ui::View::create<ui::CollectionView>(frame, std::move(layout));
    // The one string serves as both the class name and the reuse identifier, so it must name a
    // registered cell class. This is done before the data source is set, so the cell class is
    // known by the time cells are asked for.
    grid->registerClass(identifier, identifier);
    grid->setDelegate(delegate);
    grid->setDataSource(dataSource);
    return added(superview, grid);
}

std::shared_ptr<ui::TextField> createTextField(ui::View* superview, ui::TextFieldDelegate* delegate,
                                               const core::Value& placeholder, ui::KeyboardType keyboardType,
                                               ui::TextAlignment alignment, ui::Rect frame,
                                               double leftPadding) {
    auto field = ui::View::create<ui::TextField>(frame);
    field->setKeyboardType(keyboardType);
    field->setPlaceholder(placeholder.description());
    field->setDelegate(delegate);
    field->setTextAlignment(alignment);
    field->setBorderStyle(ui::TextBorderStyle::None);
    field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    field->setBackgroundColor(ui::Color::whiteColor());
    field->setReturnKeyType(ui::ReturnKeyType::Done);
    // The margin is an empty left view rather than a text inset: a padding of 10 in a field 44
    // high gives a clear view of 10 by 44. Its height is taken from the frame once, at creation.
    auto margin = ui::View::create(ui::Rect(0, 0, leftPadding, frame.height()));
    margin->setBackgroundColor(ui::Color::clear());
    field->setLeftView(margin);
    // Shown in every state, so the text does not shift sideways when editing begins or ends.
    field->setLeftViewMode(ui::TextFieldViewMode::Always);
    added(superview, field);
    // This also records the field as RFToolbarButton::lastTextField, so each field made here
    // replaces the previous one in that record.
    RFKeyboardToolbar::addCancleToTextField(field);
    return field;
}

// Each call adds another recogniser and leaves earlier ones in place, so two calls on one view
// register two actions. The recogniser owns the action, so an action that captures a shared
// pointer to the view itself would keep that view alive.
void addTapGesture(ui::View* view, std::function<void()> action) {
    if (!view) return;
    view->setUserInteractionEnabled(true);
    view->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([action = std::move(action)](ui::GestureRecognizer& g) {
            // A recogniser can report several states for one gesture; acting on the ended state
            // alone gives one call per tap. An empty action is accepted and does nothing.
            if (g.state() == ui::GestureState::Ended && action) action();
        }));
}

void addOpeningTap(ui::View* view, std::function<void()> action) {
    // Tested here as well as in addTapGesture, because the view is used again after that call
    // returns.
    if (!view) return;
    addTapGesture(view, std::move(action));
    view->setOpensOnClick(true);
}

void setSubviewsHidden(ui::View* view, bool hidden) {
    if (!view) return;
    // The view's own flag stays as it is, and subviews added later are not affected.
    for (const auto& s : view->subviews()) s->setHidden(hidden);
}

void clearSubviews(ui::View* view) {
    if (view) UIViewAdditions::removeAllSubviews(*view);
}
