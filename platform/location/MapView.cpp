/*
 * Draws a tile map around one centre and zoom, and keeps the wanted tiles in step with them.
 * Gestures, region calls and layout change center_, zoom_ or the bounds and end in refreshTiles(),
 * which tells MapTiles what is visible and asks for a repaint. drawContent() then works out the
 * same tile grid again and paints whatever has arrived, followed by the user's position and the
 * pins. World points are pixels of the whole projected globe at the current zoom, so they hold
 * only for the zoom they were computed with.
 */
#include "platform/location/MapView.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "platform/location/MapSettings.h"
#include "platform/location/PositionSource.h"
#include "platform/location/WebMercator.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/PanGestureRecognizer.h"
#include "platform/ui/view/TapGestureRecognizer.h"

namespace location {

namespace {

constexpr double kMinZoom = 1;
constexpr double kAttributionHeight = 14;

QColor qcolor(int r, int g, int b, int a = 255) {
    return QColor(r, g, b, a);
}

}  // namespace

MapView::MapView() : tiles_([this] { setNeedsDisplay(); }) {}

// Defined here because PositionSource, held by a unique_ptr, is only forward-declared in the
// header.
MapView::~MapView() = default;

void MapView::didCreate() {
    ui::View::didCreate();
    setClipsToBounds(true);
    setBackgroundColor(ui::Color::rgb255(0xe9, 0xe5, 0xdc));
    attribution_ = ui::View::create<ui::Label>();
    attribution_->setFont(ui::Font::systemFont(9));
    attribution_->setTextColor(ui::Color::rgb255(0x33, 0x33, 0x33));
    attribution_->setBackgroundColor(ui::Color::rgba(1, 1, 1, 0.7));
    attribution_->setTextAlignment(ui::TextAlignment::Center);
    addSubview(attribution_);

    // Gestures are set up here and not in the constructor, since shared_from_this() needs a
    // shared_ptr that already owns the view. The weak pointer keeps the recognizers from holding
    // the view alive.
    std::weak_ptr<ui::View> weak = shared_from_this();
    auto pan = std::make_shared<ui::PanGestureRecognizer>([weak](ui::GestureRecognizer& g) {
        auto self = std::static_pointer_cast<MapView>(weak.lock());
        if (!self) return;
        auto& drag = static_cast<ui::PanGestureRecognizer&>(g);
        if (g.state() == ui::GestureState::Began) {
            // Each move is measured from the world point where the drag began, not from the last
            // centre, so rounding does not add up.
            self->dragStart_ = mercator::worldPoint(self->center_, self->zoom_);
        }
        if (g.state() == ui::GestureState::Began || g.state() == ui::GestureState::Changed) {
            const ui::Point moved = drag.translationInView(self.get());
            // The centre moves against the finger: a drag of 30 points to the right puts it 30
            // world points further left.
            self->setCenterCoordinate(mercator::coordinateAt(
                {self->dragStart_.x - moved.x, self->dragStart_.y - moved.y}, self->zoom_));
        }
    });
    addGestureRecognizer(pan);
    auto doubleTap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& g) {
        auto self = std::static_pointer_cast<MapView>(weak.lock());
        if (self && g.state() == ui::GestureState::Ended && self->zoomEnabled_)
            self->setZoomLevel(self->zoom_ + 1);
    });
    doubleTap->setNumberOfTapsRequired(2);
    addGestureRecognizer(doubleTap);
}

void MapView::setShowsUserLocation(bool shows) {
    // Without this a repeated call with true would replace the running source and start over.
    if (shows == showsUserLocation_) return;
    showsUserLocation_ = shows;
    if (!shows) {
        positions_.reset();
        userLocation_.reset();
        setNeedsDisplay();
        return;
    }
    // A new source is made at each switch-on, so a changed positionFile counts from the next off
    // and on. The handlers go in before the start because the source drops a fix that finds none.
    positions_ = std::make_unique<PositionSource>(MapSettings::shared().positionFile);
    positions_->onUpdate([this](const Location& fix) { located(fix); });
    positions_->onError([this](const std::string& error) { failed(error); });
    positions_->startUpdates();
}

void MapView::located(const Location& fix) {
    userLocation_ = fix;
    setNeedsDisplay();
    // The delegate may close the screen and with it this view: nothing after the call.
    if (auto* d = delegate_.get()) d->mapViewDidUpdateUserLocation(*this, fix);
}

void MapView::failed(const std::string& error) {
    if (auto* d = delegate_.get()) d->mapViewDidFailToLocateUser(*this, error);
}

CoordinateRegion MapView::regionThatFits(const CoordinateRegion& region) const {
    const ui::Size size = bounds().size;
    // Without a size there is nothing to fit to, so the region goes back unchanged.
    if (size.width <= 0 || size.height <= 0) return region;
    const double zoom =
        std::clamp(mercator::zoomFitting(region, size), kMinZoom, double(MapSettings::shared().maxZoom));
    // The span is computed from the clamped zoom, so a region too small for maxZoom comes back
    // larger than asked for.
    return {region.center, mercator::spanOf(region.center, size, zoom)};
}

void MapView::setRegion(const CoordinateRegion& region, bool) {
    // An invalid centre leaves the whole map state as it was, zoom included.
    if (!isValidCoordinate(region.center)) return;
    center_ = region.center;
    const ui::Size size = bounds().size;
    pendingRegion_.reset();
    if (size.width > 0 && size.height > 0) {
        zoom_ =
            std::clamp(mercator::zoomFitting(region, size), kMinZoom, double(MapSettings::shared().maxZoom));
    } else {
        // Only the zoom has to wait for a size; center_ has already moved.
        pendingRegion_ = region;
    }
    refreshTiles();
}

CoordinateRegion MapView::region() const {
    return {center_, mercator::spanOf(center_, bounds().size, zoom_)};
}

void MapView::setCenterCoordinate(Coordinate2D center) {
    if (!isValidCoordinate(center)) return;
    center_ = center;
    refreshTiles();
}

void MapView::setZoomLevel(double zoom) {
    // Fractions are kept, as in 3.4; tileZoom() picks the whole level whose tiles are scaled to
    // it. At maxZoom a double tap changes nothing.
    zoom_ = std::clamp(zoom, kMinZoom, double(MapSettings::shared().maxZoom));
    refreshTiles();
}

void MapView::addAnnotation(PointAnnotationPtr annotation) {
    // Compares pointers, so two annotations at one coordinate are two pins while the same object
    // is added just once. Changing an annotation's coordinate later does not repaint the map by
    // itself.
    if (!annotation || std::find(annotations_.begin(), annotations_.end(), annotation) != annotations_.end())
        return;
    annotations_.push_back(std::move(annotation));
    setNeedsDisplay();
}

void MapView::removeAnnotation(const PointAnnotationPtr& annotation) {
    std::erase(annotations_, annotation);
    setNeedsDisplay();
}

ui::Point MapView::pointForCoordinate(Coordinate2D coordinate) const {
    const ui::Point mid = mercator::worldPoint(center_, zoom_);
    ui::Point p = mercator::worldPoint(coordinate, zoom_);
    // The nearer copy of the point round the globe.
    const double world = mercator::worldSize(zoom_);
    double dx = p.x - mid.x;
    // Takes off whole turns of the globe until dx is at most half a world either way. With a world
    // 2048 points wide, a dx of 1900 rounds to one turn and becomes -148, so the point lies just
    // left of the centre.
    dx -= world * std::round(dx / world);
    return {bounds().width() / 2 + dx, bounds().height() / 2 + (p.y - mid.y)};
}

// Adds the point's offset from the middle of the view to the centre's world point, the reverse of
// pointForCoordinate() but without its choice of the nearer copy.
Coordinate2D MapView::coordinateForPoint(ui::Point point) const {
    const ui::Point mid = mercator::worldPoint(center_, zoom_);
    return mercator::coordinateAt(
        {mid.x + point.x - bounds().width() / 2, mid.y + point.y - bounds().height() / 2}, zoom_);
}

int MapView::tileZoom() const {
    // Rounds to the nearest level, so tiles are drawn at about 0.71 to 1.41 times their own size:
    // zoom 2.5 takes level 3 shrunk, zoom 3.4 takes level 3 enlarged by about 1.32.
    return std::clamp(int(std::lround(zoom_)), 0, MapSettings::shared().maxZoom);
}

// The grid arithmetic here and in drawContent() must stay the same, or the map would load tiles it
// does not draw and draw gaps for tiles it never asked for.
std::vector<MapTiles::Key> MapView::visibleTiles() const {
    const ui::Size size = bounds().size;
    if (size.width <= 0 || size.height <= 0) return {};
    const int z = tileZoom();
    const double tile = mercator::kTileSize * std::exp2(zoom_ - z);  // a tile's size in points
    const ui::Point mid = mercator::worldPoint(center_, zoom_);
    const double left = mid.x - size.width / 2, top = mid.y - size.height / 2;
    // Tiles along one side of the world: 8 at level 3.
    const long count = 1L << z;
    std::vector<MapTiles::Key> keys;
    for (long ty = long(std::floor(top / tile)); ty * tile < top + size.height; ++ty) {
        // Rows do not wrap: above and below the projected world there are no tiles.
        if (ty < 0 || ty >= count) continue;
        for (long tx = long(std::floor(left / tile)); tx * tile < left + size.width; ++tx) {
            // Columns do wrap. The remainder of a negative number is negative in C++, hence the
            // added count: with 8 columns, -1 becomes 7 and 8 becomes 0. A view wider than the
            // world lists a key more than once, which want() accepts.
            const long wrapped = ((tx % count) + count) % count;
            keys.push_back({z, int(wrapped), int(ty)});
        }
    }
    return keys;
}

void MapView::refreshTiles() {
    tiles_.want(visibleTiles());
    setNeedsDisplay();
}

void MapView::layoutSubviews() {
    ui::View::layoutSubviews();
    if (pendingRegion_ && bounds().width() > 0 && bounds().height() > 0) setRegion(*pendingRegion_, false);
    const std::string& credit = MapSettings::shared().attribution;
    attribution_->setText(credit);
    attribution_->setHidden(credit.empty());
    const double width =
        std::min(bounds().width(), attribution_->sizeThatFits({bounds().width(), 20}).width + 8);
    attribution_->setFrame(ui::Rect(bounds().width() - width, bounds().height() - kAttributionHeight, width,
                                    kAttributionHeight));
    // The size decides which tiles are visible, so each layout asks anew.
    refreshTiles();
}

void MapView::drawContent(QPainter& painter) const {
    const ui::Size size = bounds().size;
    if (size.width <= 0 || size.height <= 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int z = tileZoom();
    const double tile = mercator::kTileSize * std::exp2(zoom_ - z);
    const ui::Point mid = mercator::worldPoint(center_, zoom_);
    const double left = mid.x - size.width / 2, top = mid.y - size.height / 2;
    const long count = 1L << z;
    for (long ty = long(std::floor(top / tile)); ty * tile < top + size.height; ++ty) {
        if (ty < 0 || ty >= count) continue;
        for (long tx = long(std::floor(left / tile)); tx * tile < left + size.width; ++tx) {
            const long wrapped = ((tx % count) + count) % count;
            if (auto image = tiles_.tile({z, int(wrapped), int(ty)})) {
                // Placed by the unwrapped column, so copies of the world stand side by side. A
                // tile that has not arrived leaves the background showing.
                image->draw(painter, ui::Rect(tx * tile - left, ty * tile - top, tile, tile));
            }
        }
    }
    if (showsUserLocation_ && userLocation_) {
        const ui::Point p = pointForCoordinate(userLocation_->coordinate);
        painter.setPen(Qt::NoPen);
        // Three discs from the largest to the smallest: a faint halo, a white one of radius 8 and
        // a blue one of radius 6, which leaves a white ring 2 points wide. The sizes are fixed and
        // do not follow horizontalAccuracy.
        painter.setBrush(qcolor(0x1e, 0x88, 0xe5, 50));
        painter.drawEllipse(QPointF(p.x, p.y), 18, 18);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(p.x, p.y), 8, 8);
        painter.setBrush(qcolor(0x1e, 0x88, 0xe5));
        painter.drawEllipse(QPointF(p.x, p.y), 6, 6);
    }
    // Pins are painted in the order they were added, later ones on top, and over the user's
    // position.
    for (const auto& pin : annotations_) {
        // A drop-shaped pin whose point is on the coordinate.
        const ui::Point p = pointForCoordinate(pin->coordinate);
        QPainterPath drop;
        drop.moveTo(p.x, p.y);
        drop.cubicTo(p.x - 4, p.y - 12, p.x - 11, p.y - 17, p.x - 11, p.y - 26);
        // From the left end of the round head over the top to its right end: the start angle is
        // 180 degrees and the negative sweep runs clockwise. The head is 22 wide, centred 26 above
        // the tip, so the pin stands 37 high.
        drop.arcTo(QRectF(p.x - 11, p.y - 37, 22, 22), 180, -180);
        drop.cubicTo(p.x + 11, p.y - 17, p.x + 4, p.y - 12, p.x, p.y);
        painter.setPen(QPen(qcolor(0x8e, 0x1b, 0x13), 1));
        painter.setBrush(qcolor(0xe5, 0x39, 0x35));
        painter.drawPath(drop);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(p.x, p.y - 26), 4, 4);
    }
    painter.restore();
}

}  // namespace location
