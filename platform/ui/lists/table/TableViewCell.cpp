/*
 * Builds the subviews of a table row, keeps their look in step with the row's state and places
 * them by hand. didCreate makes the parts that exist for the cell's whole life; accessories,
 * backgrounds, the edit control and the delete button come and go through their setters. Those
 * setters mostly store state and call setNeedsLayout, and layoutSubviews then works out the frames
 * from whichever parts are present. Selection and highlight share one path,
 * updateSelectionBackground, which acts at once instead of waiting for layout. Edit control taps
 * go to the cell host, while the delete button runs the callback it was given.
 */
#include "platform/ui/lists/table/TableViewCell.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <atomic>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/table/TableView.h"

namespace ui {

namespace {

// Raised in the constructor and lowered in the destructor, so cells waiting for reuse count as
// well as those on screen.
std::atomic<long> gLiveCells{0};

constexpr double kMargin = 15;
// Serves both as the edit control's width and as the distance the content moves right to make room
// for it.
constexpr double kEditIndent = 38;
constexpr double kDeleteButtonMinWidth = 74;
const Color kSelectedGray = Color::rgb255(217, 217, 217);
const Color kDetailGray = Color::rgb255(142, 142, 147);

// The standard accessories, drawn: a chevron, a check mark or an info circle.
class StandardAccessory : public View {
  public:
    explicit StandardAccessory(TableViewCellAccessoryType type) : type_(type) {}
    std::string className() const override { return "TableViewCellAccessory"; }
    void drawContent(QPainter& painter) const override {
        Rect b = bounds();
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        if (type_ == TableViewCellAccessoryType::DisclosureIndicator) {
            painter.setPen(QPen(QColor(199, 199, 204), 2));
            path.moveTo(b.midX() - 3, b.midY() - 6.5);
            path.lineTo(b.midX() + 3, b.midY());
            path.lineTo(b.midX() - 3, b.midY() + 6.5);
        } else if (type_ == TableViewCellAccessoryType::Checkmark) {
            painter.setPen(QPen(QColor(0, 122, 255), 2));
            path.moveTo(b.midX() - 6, b.midY());
            path.lineTo(b.midX() - 2, b.midY() + 4);
            path.lineTo(b.midX() + 6, b.midY() - 5);
        } else {
            // Both detail types end up here and look the same: a circle of radius 10 with a short
            // stem.
            painter.setPen(QPen(QColor(0, 122, 255), 1.5));
            path.addEllipse(QPointF(b.midX(), b.midY()), 10, 10);
            path.moveTo(b.midX(), b.midY() - 1);
            path.lineTo(b.midX(), b.midY() + 5);
        }
        painter.drawPath(path);
        painter.restore();
    }

  private:
    TableViewCellAccessoryType type_;
};

// The control at the left of an editing row: a red minus, a green plus, or a check circle.
class EditControl : public View {
  public:
    enum class Kind { Delete, Insert, Check };
    EditControl(Kind kind, std::function<void()> onTap) : kind_(kind), onTap_(std::move(onTap)) {}
    std::string className() const override { return "TableViewCellEditControl"; }
    void setKind(Kind kind) {
        kind_ = kind;
        setNeedsDisplay();
    }
    void setChecked(bool checked) {
        checked_ = checked;
        setNeedsDisplay();
    }
    bool automationSelected() const override { return checked_; }
    void touchesBegan(Point) override {}
    void touchesEnded(Point) override {
        if (onTap_) onTap_();
    }
    void drawContent(QPainter& painter) const override {
        Rect b = bounds();
        QPointF c(b.midX(), b.midY());
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        if (kind_ == Kind::Check) {
            // Unchecked gives a grey ring with no fill; checked gives a blue disc, with the white
            // tick drawn over it below.
            painter.setPen(QPen(QColor(checked_ ? 0 : 199, checked_ ? 122 : 199, checked_ ? 255 : 204), 1));
            painter.setBrush(checked_ ? QBrush(QColor(0, 122, 255)) : QBrush(Qt::NoBrush));
            painter.drawEllipse(c, 11, 11);
            if (checked_) {
                painter.setPen(QPen(Qt::white, 2));
                painter.drawLine(QPointF(c.x() - 5, c.y()), QPointF(c.x() - 1, c.y() + 4));
                painter.drawLine(QPointF(c.x() - 1, c.y() + 4), QPointF(c.x() + 5, c.y() - 4));
            }
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(kind_ == Kind::Delete ? QColor(255, 59, 48) : QColor(76, 217, 100));
            painter.drawEllipse(c, 11, 11);
            painter.setPen(QPen(Qt::white, 2));
            painter.drawLine(QPointF(c.x() - 6, c.y()), QPointF(c.x() + 6, c.y()));
            // Insert and Delete share the horizontal bar; the vertical one turns the minus into a
            // plus.
            if (kind_ == Kind::Insert) painter.drawLine(QPointF(c.x(), c.y() - 6), QPointF(c.x(), c.y() + 6));
        }
        painter.restore();
    }

  private:
    Kind kind_;
    bool checked_ = false;
    std::function<void()> onTap_;
};

}  // namespace

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier) : style_(style) {
    setReuseIdentifier(std::move(reuseIdentifier));
    ++gLiveCells;
}

TableViewCell::~TableViewCell() {
    --gLiveCells;
}

long TableViewCell::liveCount() {
    return gLiveCells.load();
}

// The content view, image, text label and separator made here are used without null checks by the
// layout and selection code, so this has to run before any of that. detail_ stays null in the
// Default style, which is why shared code tests it first.
void TableViewCell::didCreate() {
    setBackgroundColor(Color::whiteColor());
    // Needed when the delete button is out: the content and edit control are then moved left,
    // partly past the cell's edge, and must not draw there.
    setClipsToBounds(true);
    content_ = View::create<View>();
    addSubview(content_);
    image_ = View::create<ImageView>();
    content_->addSubview(image_);
    text_ = View::create<Label>();
    text_->setFont(Font::systemFont(style_ == TableViewCellStyle::Value2 ? 12 : 17));
    text_->setTextColor(style_ == TableViewCellStyle::Value2 ? Color::rgb255(0, 122, 255) : Color::black());
    if (style_ == TableViewCellStyle::Value2) text_->setTextAlignment(TextAlignment::Right);
    content_->addSubview(text_);
    if (style_ != TableViewCellStyle::Default) {
        detail_ = View::create<Label>();
        switch (style_) {
            case TableViewCellStyle::Subtitle:
                detail_->setFont(Font::systemFont(12));
                break;
            case TableViewCellStyle::Value1:
                detail_->setFont(Font::systemFont(17));
                detail_->setTextColor(kDetailGray);
                detail_->setTextAlignment(TextAlignment::Right);
                break;
            default:
                detail_->setFont(Font::systemFont(12));
                break;
        }
        content_->addSubview(detail_);
    }
    separator_ = View::create<View>();
    addSubview(separator_);
}

TableView* TableViewCell::tableView() const {
    // Only a table shows table cells.
    return static_cast<TableView*>(cellHost());
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
    if (type == accessoryType_) return;
    accessoryType_ = type;
    if (standardAccessory_) standardAccessory_->removeFromSuperview();
    standardAccessory_.reset();
    // A custom accessory view takes precedence. The type is still recorded, so its standard view
    // can be built once the custom one is removed.
    if (type != TableViewCellAccessoryType::None && !accessoryView_) {
        standardAccessory_ = View::create<StandardAccessory>(type);
        standardAccessory_->setBackgroundColor(Color::clear());
        addSubview(standardAccessory_);
    }
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(ViewPtr view) {
    if (accessoryView_) accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(view);
    if (accessoryView_) {
        if (standardAccessory_) standardAccessory_->removeFromSuperview();
        standardAccessory_.reset();
        addSubview(accessoryView_);
    } else {
        // setAccessoryType returns early when the type is unchanged. Setting None first gets past
        // that: a stored Checkmark then differs from None, and its view is built again.
        auto type = accessoryType_;
        accessoryType_ = TableViewCellAccessoryType::None;
        setAccessoryType(type);
    }
    setNeedsLayout();
}

void TableViewCell::setBackgroundView(ViewPtr view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    // Index 0 puts it behind everything, including a selected background already on show, which
    // moves up to index 1.
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

ViewPtr TableViewCell::selectedBackgroundView() {
    if (!selectedBackground_) {
        selectedBackground_ = View::create<View>();
        selectedBackground_->setBackgroundColor(kSelectedGray);
    }
    return selectedBackground_;
}

void TableViewCell::setSelectedBackgroundView(ViewPtr view) {
    // The old view has to be detached here, since updateSelectionBackground sees just the new one.
    // Passing null brings back the default grey view the next time one is needed.
    if (selectedBackground_) selectedBackground_->removeFromSuperview();
    selectedBackground_ = std::move(view);
    updateSelectionBackground();
}

void TableViewCell::updateSelectionBackground() {
    // Selection style None suppresses both the background and the labels' highlighted look; the
    // other styles are treated alike. The edit control's check follows selected_ alone, so a mere
    // highlight doesn't tick it.
    bool show = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
    // With a check circle the selection is the check, not the background.
    if (auto* control = dynamic_cast<EditControl*>(editControl_.get())) control->setChecked(selected_);
    if (show) {
        auto bg = selectedBackgroundView();
        // Inserted just above the background view if there is one, otherwise at the very back, so
        // it stays behind the content either way.
        if (bg->superview() != this) insertSubview(bg, backgroundView_ ? 1 : 0);
        bg->setFrame(bounds());
    } else if (selectedBackground_) {
        selectedBackground_->removeFromSuperview();
    }
    text_->setHighlighted(show);
    if (detail_) detail_->setHighlighted(show);
}

void TableViewCell::setSelected(bool selected, bool) {
    selected_ = selected;
    updateSelectionBackground();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
    highlighted_ = highlighted;
    updateSelectionBackground();
}

void TableViewCell::setSeparatorInset(EdgeInsets inset) {
    separatorInset_ = inset;
    setNeedsLayout();
}

void TableViewCell::configureSeparator(bool visible, Color color, EdgeInsets tableInset) {
    separator_->setHidden(!visible);
    separator_->setBackgroundColor(color);
    tableSeparatorInset_ = tableInset;
    setNeedsLayout();
}

void TableViewCell::setEditing(bool editing, bool) {
    editing_ = editing;
    // Leaving edit mode drops the control. Entering it adds none by itself: setEditControl has to
    // be called afterwards, because it ignores requests while editing_ is false.
    if (!editing) setEditControl(TableViewCellEditingStyle::None, false);
    setNeedsLayout();
}

void TableViewCell::setEditControl(TableViewCellEditingStyle style, bool multipleSelection) {
    // Multiple selection wins over the style, so a row whose style is None still gets a check
    // circle.
    bool wanted = editing_ && (multipleSelection || style != TableViewCellEditingStyle::None);
    if (!wanted) {
        if (editControl_) editControl_->removeFromSuperview();
        editControl_.reset();
        setNeedsLayout();
        return;
    }
    auto kind = multipleSelection                            ? EditControl::Kind::Check
                : style == TableViewCellEditingStyle::Insert ? EditControl::Kind::Insert
                                                             : EditControl::Kind::Delete;
    if (!editControl_) {
        // The lambda holds a plain this, as a shared pointer would make the cell and its control
        // keep each other alive. The host is looked up at tap time, so a cell without one ignores
        // the tap.
        editControl_ = View::create<EditControl>(kind, [this] {
            if (auto* host = cellHost()) host->cellEditControlTapped(*this);
        });
        editControl_->setBackgroundColor(Color::clear());
        addSubview(editControl_);
    }
    auto* control = static_cast<EditControl*>(editControl_.get());
    control->setKind(kind);
    // A new control starts unchecked, so it has to take over the selection the row already has.
    control->setChecked(selected_);
    setNeedsLayout();
}

void TableViewCell::showDeleteConfirmation(const std::string& title, std::function<void()> onDelete) {
    // Removes an earlier button first, so there is at most one and its title and callback are the
    // latest. onDelete must hold a callable, because it is invoked without a test.
    hideDeleteConfirmation();
    deleteButton_ = View::create<Button>();
    deleteButton_->setTitle(title);
    deleteButton_->setTitleColor(Color::whiteColor());
    deleteButton_->setBackgroundColor(Color::rgb255(255, 59, 48));
    deleteButton_->addTarget(ControlEventTouchUpInside, [onDelete = std::move(onDelete)] { onDelete(); });
    addSubview(deleteButton_);
    setNeedsLayout();
    // Lays out now, so the button has its frame and the content has moved by the time this
    // returns.
    layoutIfNeeded();
}

void TableViewCell::hideDeleteConfirmation() {
    if (!deleteButton_) return;
    deleteButton_->removeFromSuperview();
    deleteButton_.reset();
    setNeedsLayout();
}

// Clears just the passing state. Text, image, accessory and edit mode carry over, so whoever
// refills the cell must set each of them, even to empty. Subclasses that override this need to
// call it.
void TableViewCell::prepareForReuse() {
    setHighlighted(false, false);
    setSelected(false, false);
    hideDeleteConfirmation();
    setAlpha(1);
}

double TableViewCell::accessoryWidth() const {
    // Uses the view's current width, so it must be sized beforehand. A 30 point view reserves 50:
    // 15 of margin at the right and a 5 point gap to the content.
    if (accessoryView_) return accessoryView_->frame().width() + kMargin + 5;
    switch (accessoryType_) {
        case TableViewCellAccessoryType::None:
            return 0;
        case TableViewCellAccessoryType::DisclosureIndicator:
            return 33;
        case TableViewCellAccessoryType::Checkmark:
            return 39;
        default:
            return 48;
    }
}

void TableViewCell::layoutSubviews() {
    Rect b = bounds();
    double w = b.width(), h = b.height();
    double indent = editControl_ ? kEditIndent : 0;
    double shift = 0;
    if (deleteButton_) {
        double bw =
            std::max(kDeleteButtonMinWidth, deleteButton_->titleLabel().sizeThatFits({0, 0}).width + 30);
        deleteButton_->setFrame(Rect(w - bw, 0, bw, h));
        bringSubviewToFront(deleteButton_.get());
        shift = bw;
    }
    double accessory = accessoryWidth();
    // The shift moves the content without narrowing it, so labels aren't cut differently during a
    // swipe. With w = 320, a chevron (33), the edit control (38) and a 74 point button, x is -36
    // and the width 249.
    content_->setFrame(Rect(indent - shift, 0, w - indent - accessory, h));
    if (editControl_) editControl_->setFrame(Rect(-shift, 0, kEditIndent, h));
    if (accessoryView_) {
        Rect a = accessoryView_->frame();
        accessoryView_->setFrame(
            Rect(w - kMargin - a.width() - shift, (h - a.height()) / 2, a.width(), a.height()));
    } else if (standardAccessory_) {
        standardAccessory_->setFrame(Rect(w - accessory - shift, 0, accessory, h));
    }
    if (backgroundView_) backgroundView_->setFrame(b);
    if (selectedBackground_) selectedBackground_->setFrame(b);
    // An inset set on the cell replaces the table's entirely, even if it is all zeros.
    EdgeInsets sep = separatorInset_.value_or(tableSeparatorInset_);
    separator_->setFrame(Rect(sep.left, h - 0.5, std::max(0.0, w - sep.left - sep.right), 0.5));
    // Has to follow the delete button's move to the front, or the button would cover the line.
    bringSubviewToFront(separator_.get());

    // Inside the content view: the image, then the labels by style.
    double cw = content_->bounds().width();
    double x = kMargin;
    if (auto img = image_->image()) {
        Size s = img->size();
        // Tall images shrink to the row height in proportion; small ones are never enlarged. A 60
        // by 88 image in a 44 point row becomes 30 by 44, and the labels start at 60. The height
        // test below avoids dividing by zero.
        double ih = std::min(s.height, h);
        double iw = s.height > 0 ? s.width * ih / s.height : 0;
        image_->setFrame(Rect(kMargin, (h - ih) / 2, iw, ih));
        x = kMargin + iw + kMargin;
    } else {
        image_->setFrame(Rect(kMargin, h / 2, 0, 0));
    }
    double available = std::max(0.0, cw - x - kMargin);
    switch (style_) {
        case TableViewCellStyle::Default:
            text_->setFrame(Rect(x, 0, available, h));
            break;
        case TableViewCellStyle::Subtitle: {
            double th = text_->font().lineHeight();
            // An empty detail takes no height, so the title alone is centred. With h = 44 and line
            // heights of 20 and 14, top is 5; without the detail it is 12.
            double dh = detail_->text().empty() ? 0 : detail_->font().lineHeight();
            double top = (h - th - dh) / 2;
            text_->setFrame(Rect(x, top, available, th));
            detail_->setFrame(Rect(x, top + th, available, dh));
            break;
        }
        case TableViewCellStyle::Value1: {
            double tw = std::min(text_->sizeThatFits({0, 0}).width, available);
            // The title is served first and the detail gets what remains after a 10 point gap.
            // With 290 available, a title of 200 leaves 80 for a detail that wants 120.
            double dw = std::min(detail_->sizeThatFits({0, 0}).width, std::max(0.0, available - tw - 10));
            text_->setFrame(Rect(x, 0, tw, h));
            detail_->setFrame(Rect(cw - kMargin - dw, 0, dw, h));
            break;
        }
        case TableViewCellStyle::Value2: {
            // The title column keeps its width however little room there is; just the detail
            // shrinks, down to zero.
            constexpr double kTitleColumn = 67;
            text_->setFrame(Rect(x, 0, kTitleColumn, h));
            detail_->setFrame(Rect(x + kTitleColumn + 6, 0, std::max(0.0, available - kTitleColumn - 6), h));
            break;
        }
    }
}

}  // namespace ui
