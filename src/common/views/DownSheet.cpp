/*
 * Shows a list of choices that slides up from the bottom of the screen over a dimmed backdrop.
 * didCreate builds the table and starts the slide at once, and showInView puts the sheet on
 * screen. A tap on the backdrop or on a row slides it out again; a row also reports its index to
 * the delegate. The photo-source chooser is a ready-made sheet whose choice travels through a
 * forwarder and a shared record to the static didSelectIndex, which passes it to the target
 * controller.
 */
#include "src/common/views/DownSheet.h"

#include "platform/ui/base/Screen.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/view/TapGestureRecognizer.h"
#include "platform/ui/view/Window.h"
#include "src/common/views/DownSheetCell.h"
#include "src/common/views/DownSheetPhotoTarget.h"

namespace {

// Starts at alpha 0; animeData brings the same colour to 0.4.
const ui::Color kBackdrop = ui::Color::rgb255(160, 160, 160, 0);
constexpr const char* kCellIdentifier = "Cell";

// The photo-source chooser forwards its choice through the class-wide pair below.
class PhotoChooserForwarder : public DownSheetDelegate {
  public:
    void didSelectIndex(long index, DownSheet&) override { DownSheet::didSelectIndex(index); }
};

// The latest photo chooser and the controller it works for. Both references are weak because this
// record lives as long as the program and would otherwise keep closed screens alive.
struct PhotoChooser {
    std::weak_ptr<ui::ViewController> target;
    std::weak_ptr<DownSheet> sheet;
    // Kept here so that it outlives the sheets that have it as their delegate.
    PhotoChooserForwarder forwarder;
};

PhotoChooser& photoChooser() {
    // There is one record for the whole program, so opening another chooser replaces the earlier
    // target and sheet.
    static PhotoChooser chooser;
    return chooser;
}

}  // namespace

DownSheet::DownSheet(std::vector<DownSheetModel> list, double /*height*/)
    : ui::View(ui::Screen::bounds()), listData_(std::move(list)) {}

DownSheet::~DownSheet() = default;

void DownSheet::didCreate() {
    setBackgroundColor(kBackdrop);
    const ui::Rect screen = ui::Screen::bounds();
    // Placed just below the screen's lower edge, as high as all its rows together; scrolling can
    // be off because each row fits.
    view_ = ui::View::create<ui::TableView>(
        ui::Rect(0, screen.height(), screen.width(), kRowHeight * double(listData_.size())),
        ui::TableViewStyle::Plain);
    view_->setDataSource(this);
    view_->setDelegate(this);
    view_->setRowHeight(kRowHeight);
    view_->setScrollEnabled(false);
    view_->registerCell(kCellIdentifier,
                        [](const std::string& id) { return ui::View::create<DownSheetCell>(id); });
    addSubview(view_);
    view_->setSeparatorInset({});
    view_->setLayoutMargins({});

    // Captures `this` without owning it: the sheet holds the recognizer, and a strong reference
    // back would keep both alive.
    auto tap = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer& g) {
        if (g.state() == ui::GestureState::Ended) tappedCancel();
    });
    tap->shouldReceiveTouch = [this](ui::GestureRecognizer&, ui::Point p) { return touchIsOnBackdrop(p); };
    addGestureRecognizer(tap);
    animeData();
}

// Converts the point from window coordinates and asks which view lies there. On a row the answer
// is a view inside the table, not the sheet.
bool DownSheet::touchIsOnBackdrop(ui::Point windowPoint) {
    // Rows take their own touches; only the dimmed area itself closes the sheet.
    return hitTest(convertPointFrom(windowPoint, nullptr)) == this;
}

// Fades the backdrop in and moves the table up by its own height: on a 667-point screen a
// 150-point table comes to rest at y = 517.
void DownSheet::animeData() {
    const double screenHeight = ui::Screen::bounds().height();
    ui::animate(kAnimationSeconds, [this] { setBackgroundColor(kBackdrop.withAlpha(0.4)); });
    ui::animate(kAnimationSeconds, [this, screenHeight] {
        ui::Rect f = view_->frame();
        view_->setFrame(ui::Rect(0, screenHeight - f.height(), f.width(), f.height()));
    });
}

// Adds the sheet to the controller's view or, given null, to the key window. With neither, it
// isn't shown.
void DownSheet::showInView(ui::ViewController* controller) {
    auto self = sharedSelf();
    if (controller) {
        controller->view()->addSubview(self);
    } else if (auto* window = ui::Window::keyWindow()) {
        window->addSubview(self);
    }
}

void DownSheet::tappedCancel() {
    const ui::Rect screen = ui::Screen::bounds();
    auto self = sharedSelf();  // stays alive until it has gone from the screen
    ui::animate(
        kAnimationSeconds,
        [this, screen] {
            // Sinks to the bottom edge while its height shrinks to 0; the sheet leaves its
            // superview only once the animation has finished.
            view_->setFrame(ui::Rect(0, screen.height(), screen.width(), 0));
            setAlpha(0);
        },
        [self](bool) { self->removeFromSuperview(); });
}

long DownSheet::numberOfRowsInSection(ui::TableView&, long) {
    return long(listData_.size());
}

ui::TableViewCellPtr DownSheet::cellForRow(ui::TableView& table, const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<DownSheetCell>(table.dequeueReusableCell(kCellIdentifier, path));
    if (path.row >= 0 && std::size_t(path.row) < listData_.size()) cell->setData(listData_[path.row]);
    return cell;
}

void DownSheet::willDisplayCell(ui::TableView&, ui::TableViewCell& cell, const ui::IndexPath&) {
    cell.setSeparatorInset({});
    cell.setLayoutMargins({});
}

// Every row closes the sheet, whatever the delegate does with the index, so a cancel row needs no
// handling of its own.
void DownSheet::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
    auto self = sharedSelf();  // the delegate may drop its reference
    tappedCancel();
    if (auto* d = delegate_.get()) d->didSelectIndex(path.row, *this);
}

std::shared_ptr<DownSheet> DownSheet::showGetPhotoView(const std::shared_ptr<ui::ViewController>& target) {
    // The order is what didSelectIndex relies on: 0 is the camera, 1 the album and 2 cancel.
    std::vector<DownSheetModel> models = {
        {"get_photo1", "get_photo1", "拍照"},
        {"get_photo2", "get_photo2", "从相册选取"},
        {"", "", " 取消"},
    };
    auto sheet = ui::View::create<DownSheet>(std::move(models), 0);
    PhotoChooser& chooser = photoChooser();
    // The delegate is the forwarder, not the target, so the choice comes back through the static
    // didSelectIndex.
    sheet->setDelegate(&chooser.forwarder);
    sheet->showInView(nullptr);
    chooser.target = target;
    chooser.sheet = sheet;
    return sheet;
}

void DownSheet::didSelectIndex(long index) {
    PhotoChooser& chooser = photoChooser();
    // Index 2, the cancel row, stops here; didSelectRow has already begun to close the sheet.
    if (index != 0 && index != 1) return;
    auto target = chooser.target.lock();
    auto sheet = chooser.sheet.lock();
    // The cast gives null both for a controller that is gone and for one that isn't a
    // DownSheetPhotoTarget, so one test below covers the two cases.
    auto* taker = dynamic_cast<DownSheetPhotoTarget*>(target.get());
    if (!taker || !sheet) return;
    // Tagged before the call, so the target can already read the tag inside actionSheet.
    sheet->setTag(kPhotoChooserTag);
    taker->actionSheet(*sheet, index);
}
