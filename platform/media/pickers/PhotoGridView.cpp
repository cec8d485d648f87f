/*
 * Shows a list of photo assets as square cells in whole rows, or a centred text when the list is
 * empty. New assets reload the collection view, which asks back for cells. Each cell then fetches
 * its own picture, photos through the image loader and movies through the thumbnail maker. Cells
 * are reused, so a late movie result is matched against the path the cell holds by then. Pick
 * numbers are not stored in the grid: they come from orderOf whenever a cell is filled or
 * refreshTicks() runs.
 */
#include "platform/media/pickers/PhotoGridView.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/media/MovieFile.h"
#include "platform/media/MoviePlayer.h"
#include "platform/media/pickers/MovieThumbnails.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/browsing/ImageLoader.h"

namespace media {

namespace {

const char* kCellId = "PhotoGridCell";
const char* kBlankId = "PhotoGridBlank";
const ui::Color kPickedGreen = ui::Color::rgb255(0x3c, 0xca, 0x9a);

// The round tick at a cell's corner: an empty ring, or a green disc with the order number.
class PickTick : public ui::View {
  public:
    std::string className() const override { return "PhotoPickTick"; }
    void setOrder(int order) {
        if (order_ == order) return;
        order_ = order;
        setNeedsDisplay();
    }
    std::string automationText() const override { return order_ > 0 ? std::to_string(order_) : ""; }
    bool automationSelected() const override { return order_ > 0; }
    void drawContent(QPainter& p) const override {
        const ui::Rect b = bounds();
        // The inset leaves room for the pen, which is centred on the edge. In a 24-point tick the
        // disc spans 1.5 to 22.5 and its stroke reaches 0.75 to 23.25, inside the bounds.
        const QRectF disc(1.5, 1.5, b.width() - 3, b.height() - 3);
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(order_ > 0
                       ? QColor::fromRgbF(float(kPickedGreen.r), float(kPickedGreen.g), float(kPickedGreen.b))
                       : QColor(0, 0, 0, 60));
        p.drawEllipse(disc);
        if (order_ > 0) {
            // Two-digit numbers get a smaller font to fit the same disc.
            p.setFont(ui::Font::boldSystemFont(order_ > 9 ? 11 : 13).qfont());
            p.drawText(disc, Qt::AlignCenter, QString::number(order_));
        }
        p.restore();
    }

  private:
    int order_ = 0;
};

// A small play triangle before a movie's length.
class PlayMark : public ui::View {
  public:
    using ui::View::View;
    std::string className() const override { return "PhotoPlayMark"; }
    void drawContent(QPainter& p) const override {
        const ui::Rect b = bounds();
        // The corners are fractions of the bounds, so the mark scales with its view. At 10 by 10
        // they are (2, 1.5), (9, 5) and (2, 8.5), pointing right.
        const QPointF tri[3] = {{b.width() * 0.2, b.height() * 0.15},
                                {b.width() * 0.9, b.height() * 0.5},
                                {b.width() * 0.2, b.height() * 0.85}};
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPolygon(tri, 3);
        p.restore();
    }
};

}  // namespace

void PhotoGridCell::didCreate() {
    ui::CollectionViewCell::didCreate();
    setBackgroundColor(ui::Color::rgb255(0xee, 0xee, 0xee));
    thumbnail_ = ui::View::create<ui::ImageView>();
    thumbnail_->setContentMode(ui::ContentMode::AspectFill);
    thumbnail_->setClipsToBounds(true);
    contentView()->addSubview(thumbnail_);
    movieBar_ = ui::View::create();
    movieBar_->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.45));
    movieBar_->addSubview(ui::View::create<PlayMark>(ui::Rect(4, 4, 10, 10)));
    length_ = ui::View::create<ui::Label>();
    length_->setFont(ui::Font::systemFont(11));
    length_->setTextColor(ui::Color::white());
    length_->setTextAlignment(ui::TextAlignment::Right);
    movieBar_->addSubview(length_);
    contentView()->addSubview(movieBar_);
    tick_ = ui::View::create<PickTick>();
    contentView()->addSubview(tick_);
}

void PhotoGridCell::layoutSubviews() {
    ui::CollectionViewCell::layoutSubviews();
    const ui::Rect b = contentView()->bounds();
    thumbnail_->setFrame(b);
    movieBar_->setFrame(ui::Rect(0, b.height() - 18, b.width(), 18));
    // The play mark ends at 4 + 10 = 14, so the label starts at 16. Being 20 narrower than the
    // bar, it stops 4 short of the right edge.
    length_->setFrame(ui::Rect(16, 0, b.width() - 20, 18));
    tick_->setFrame(ui::Rect(b.width() - 28, 4, 24, 24));
}

void PhotoGridCell::prepareForReuse() {
    ui::CollectionViewCell::prepareForReuse();
    // Both kinds of load are cancelled, as the cell may have been showing either a photo or a
    // movie.
    ui::ImageLoader::shared().cancel(*thumbnail_);
    if (movieTicket_) MovieThumbnails::shared().cancel(movieTicket_);
    movieTicket_ = 0;
    thumbnail_->setImage(nullptr);
    // The picture is gone, so the path must go too: otherwise show() would take the same asset for
    // already shown and leave the cell blank.
    path_.clear();
    name_.clear();
}

void PhotoGridCell::show(const PhotoAsset& asset, int order, bool ticks) {
    order_ = order;
    static_cast<PickTick&>(*tick_).setOrder(order);
    tick_->setHidden(!ticks);
    movieBar_->setHidden(!asset.isMovie);
    // Everything above this line is cheap and runs on each call, which lets refreshTicks() call
    // show() on visible cells without loading pictures again.
    if (path_ == asset.path) return;  // the same item again: only its tick changed
    path_ = asset.path;
    name_ = asset.displayName();
    // Gives the thumbnail its frame before the loader is asked for a picture at that size.
    layoutIfNeeded();
    if (!asset.isMovie) {
        length_->setText("");
        // Decoded off the main thread at the cell's size and the screen's scale.
        ui::ImageLoader::shared().setImageOfLibraryFile(*thumbnail_, asset.path);
        return;
    }
    // A photo load still running for this image view could otherwise put its picture over the
    // movie's.
    ui::ImageLoader::shared().cancel(*thumbnail_);
    thumbnail_->setImage(nullptr);
    length_->setText("");
    // The size is in device pixels, rounded up so that the picture is not short of the cell: a
    // side of 92 at scale 1.5 asks for 138. It reads the cell's bounds, so the frame has to be set
    // before show().
    const int pixels = int(std::ceil(std::max(bounds().width(), bounds().height()) * ui::Screen::scale()));
    std::weak_ptr<ui::View> weak = weak_from_this();
    const std::string path = asset.path;
    // The cell may be gone or showing another item when the result arrives, hence the weak pointer
    // and the path check. On a memory hit the completion runs inside load(), which then returns 0,
    // so movieTicket_ ends as 0 either way.
    movieTicket_ = MovieThumbnails::shared().load(path, pixels, [weak, path](const MovieThumbnail& t) {
        auto self = std::static_pointer_cast<PhotoGridCell>(weak.lock());
        if (!self || self->path_ != path) return;
        self->movieTicket_ = 0;
        self->thumbnail_->setImage(t.image);
        // A negative length means unknown and leaves the label empty.
        self->length_->setText(t.duration >= 0 ? formatPlayTime(t.duration) : "");
    });
}

void PhotoGridView::didCreate() {
    setBackgroundColor(ui::Color::white());
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->setMinimumInteritemSpacing(kSpacing);
    layout->setMinimumLineSpacing(kSpacing);
    grid_ = ui::View::create<ui::CollectionView>(bounds(), layout);
    grid_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    grid_->setBackgroundColor(ui::Color::white());
    grid_->registerCell(kCellId, [] { return ui::View::create<PhotoGridCell>(); });
    grid_->registerCell(kBlankId, [] { return ui::View::create<ui::CollectionViewCell>(); });
    grid_->setDataSource(this);
    grid_->setDelegate(this);
    addSubview(grid_);

    empty_ = ui::View::create();
    empty_->setHidden(true);
    emptyTitle_ = ui::View::create<ui::Label>();
    emptyTitle_->setFont(ui::Font::boldSystemFont(18));
    emptyTitle_->setTextColor(ui::Color::rgb255(0x55, 0x55, 0x55));
    emptyTitle_->setTextAlignment(ui::TextAlignment::Center);
    empty_->addSubview(emptyTitle_);
    emptyDetail_ = ui::View::create<ui::Label>();
    emptyDetail_->setFont(ui::Font::systemFont(14));
    emptyDetail_->setTextColor(ui::Color::rgb255(0x88, 0x88, 0x88));
    emptyDetail_->setTextAlignment(ui::TextAlignment::Center);
    // Zero lines means no limit, so a long text wraps and layoutSubviews() measures its height.
    emptyDetail_->setNumberOfLines(0);
    empty_->addSubview(emptyDetail_);
    addSubview(empty_);
}

void PhotoGridView::layoutSubviews() {
    const ui::Rect b = bounds();
    // Cell size depends on the width alone, so a change of height does not reload the grid. The
    // starting value of -1 makes the first pass count as a change.
    if (b.width() != laidOutWidth_) {
        laidOutWidth_ = b.width();
        // Rounding down keeps four cells and three gaps within the width. For 375 points, (375 -
        // 6) / 4 = 92.25 becomes 92, and the row takes 4 * 92 + 6 = 374. Rounded up to 93 it would
        // need 378 and no longer fit.
        const double side = std::floor((b.width() - kSpacing * (kColumns - 1)) / kColumns);
        grid_->collectionViewLayout().setItemSize({side, side});
        grid_->reloadData();
    }
    if (empty_->isHidden()) return;  // its text is measured only when it shows
    const double w = b.width() - 40;
    const double detail = std::ceil(emptyDetail_->sizeThatFits({w, 1000}).height);
    const double h = 30 + 12 + detail;
    // Centres the block at 40% of the height, but never above the top edge. With a height of 600
    // and a detail text of 34, h is 76 and the block starts at 240 - 38 = 202.
    empty_->setFrame(ui::Rect(20, std::max(0.0, b.height() * 0.4 - h / 2), w, h));
    emptyTitle_->setFrame(ui::Rect(0, 0, w, 30));
    emptyDetail_->setFrame(ui::Rect(0, 42, w, detail));
}

void PhotoGridView::setAssets(std::vector<PhotoAsset> assets) {
    assets_ = std::move(assets);
    empty_->setHidden(!assets_.empty());
    grid_->setHidden(assets_.empty());
    grid_->reloadData();
    // layoutSubviews() skips the empty view while it is hidden, so it needs a fresh pass once it
    // shows.
    if (assets_.empty()) setNeedsLayout();
}

void PhotoGridView::setEmptyText(const std::string& title, const std::string& detail) {
    emptyTitle_->setText(title);
    emptyDetail_->setText(detail);
}

void PhotoGridView::refreshTicks() {
    for (const auto& cell : grid_->visibleCells()) {
        auto* c = dynamic_cast<PhotoGridCell*>(cell.get());
        auto path = c ? grid_->indexPathForCell(c) : std::nullopt;
        // Blank fillers fail the cast and are passed over. The index check covers cells that lie
        // past the end of the current assets.
        if (!path || std::size_t(path->item()) >= assets_.size()) continue;
        const auto i = std::size_t(path->item());
        c->show(assets_[i], orderOf ? orderOf(i) : 0, ticks_);
    }
}

// Gives null for a blank filler, which is a plain CollectionViewCell.
PhotoGridCell* PhotoGridView::cellAt(std::size_t index) const {
    return dynamic_cast<PhotoGridCell*>(grid_->cellForItem(ui::IndexPath::forItem(long(index), 0)).get());
}

void PhotoGridView::tapItem(std::size_t index) {
    if (index < assets_.size() && onTap) onTap(index);
}

long PhotoGridView::numberOfItemsInSection(ui::CollectionView&, long) {
    const long n = long(assets_.size());
    // Rounds up to a full row: 5 assets give (5 + 3) / 4 * 4 = 8 items, the last 3 blank, while 0
    // assets give 0.
    return (n + kColumns - 1) / kColumns * kColumns;
}

ui::CollectionViewCellPtr PhotoGridView::cellForItem(ui::CollectionView& grid, const ui::IndexPath& path) {
    const auto i = std::size_t(path.item());
    if (i >= assets_.size()) {
        auto blank = grid.dequeueReusableCell(kBlankId, path);
        blank->setUserInteractionEnabled(false);
        return blank;
    }
    auto cell = grid.dequeueReusableCell(kCellId, path);
    if (auto* photo = dynamic_cast<PhotoGridCell*>(cell.get())) {
        // The frame comes first because show() derives the thumbnail's pixel size from the cell's
        // bounds.
        photo->setFrame(grid.frameForItem(path));
        photo->show(assets_[i], orderOf ? orderOf(i) : 0, ticks_);
    }
    return cell;
}

bool PhotoGridView::shouldSelectItem(ui::CollectionView&, const ui::IndexPath& path) {
    return std::size_t(path.item()) < assets_.size();
}

void PhotoGridView::didSelectItem(ui::CollectionView& grid, const ui::IndexPath& path) {
    // The grid keeps no selection of its own, since the picked state is drawn by the tick.
    // Deselecting comes before onTap, which may change the assets.
    grid.deselectItem(path, false);
    tapItem(std::size_t(path.item()));
}

}  // namespace media
