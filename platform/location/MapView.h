#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/location/Coordinate.h"
#include "platform/location/MapTiles.h"
#include "platform/ui/base/DelegateLifetime.h"
#include "platform/ui/view/View.h"

namespace ui {
class Label;
}

namespace location {

class MapView;
class PositionSource;

// A pin on the map.
class PointAnnotation {
  public:
    Coordinate2D coordinate;
    std::string title;
};
using PointAnnotationPtr = std::shared_ptr<PointAnnotation>;

// Both optional: a delegate answers what it cares for.
class MapViewDelegate : public virtual ui::DelegateLifetime {
  public:
    virtual ~MapViewDelegate() = default;
    virtual void mapViewDidUpdateUserLocation(MapView& /*map*/, const Location& /*location*/) {}
    virtual void mapViewDidFailToLocateUser(MapView& /*map*/, const std::string& /*error*/) {}
};

// A slippy map of the XYZ tiles named by the map settings, with the user's position (from the
// settings' position source while showsUserLocation is on), pins and region fitting. A drag
// moves the map; a double tap zooms in when zooming is enabled. The tile server's credit shows
// in the lower right corner. Main thread only.
class MapView : public ui::View {
  public:
    MapView();
    ~MapView() override;
    std::string className() const override { return "MapView"; }

    void setDelegate(MapViewDelegate* delegate) { delegate_.reset(delegate); }
    MapViewDelegate* delegate() const { return delegate_.get(); }

    // 0: the standard map (the only kind the tiles give).
    int mapType() const { return mapType_; }
    void setMapType(int type) { mapType_ = type; }
    bool isZoomEnabled() const { return zoomEnabled_; }
    void setZoomEnabled(bool enabled) { zoomEnabled_ = enabled; }

    bool showsUserLocation() const { return showsUserLocation_; }
    void setShowsUserLocation(bool shows);
    // The last position of the user, while it is shown.
    const std::optional<Location>& userLocation() const { return userLocation_; }

    // The region as the view's size adjusts it: its centre kept, the zoom that shows the whole
    // span, the span that zoom shows.
    CoordinateRegion regionThatFits(const CoordinateRegion& region) const;
    // Moves at once; the map has no animation of its own. A view without a size yet fits the
    // region once it has one.
    void setRegion(const CoordinateRegion& region, bool animated);
    CoordinateRegion region() const;
    Coordinate2D centerCoordinate() const { return center_; }
    void setCenterCoordinate(Coordinate2D center);
    double zoomLevel() const { return zoom_; }
    void setZoomLevel(double zoom);

    void addAnnotation(PointAnnotationPtr annotation);
    void removeAnnotation(const PointAnnotationPtr& annotation);
    const std::vector<PointAnnotationPtr>& annotations() const { return annotations_; }

    // Where a coordinate lies in the view's bounds, and back.
    ui::Point pointForCoordinate(Coordinate2D coordinate) const;
    Coordinate2D coordinateForPoint(ui::Point point) const;

    // The tiles the view shows now, and the attribution label.
    const MapTiles& tiles() const { return tiles_; }
    std::vector<MapTiles::Key> visibleTiles() const;
    ui::Label* attributionLabel() const { return attribution_.get(); }

    void layoutSubviews() override;
    void drawContent(QPainter& painter) const override;

  protected:
    void didCreate() override;

  private:
    int tileZoom() const;
    void refreshTiles();
    void located(const Location& location);
    void failed(const std::string& error);

    ui::WeakDelegate<MapViewDelegate> delegate_;
    int mapType_ = 0;
    bool zoomEnabled_ = true;
    bool showsUserLocation_ = false;
    std::optional<Location> userLocation_;
    std::unique_ptr<PositionSource> positions_;
    Coordinate2D center_{39.9042, 116.4074};
    std::optional<CoordinateRegion> pendingRegion_;
    double zoom_ = 3;
    std::vector<PointAnnotationPtr> annotations_;
    MapTiles tiles_;
    std::shared_ptr<ui::Label> attribution_;
    ui::Point dragStart_;
};

}  // namespace location
