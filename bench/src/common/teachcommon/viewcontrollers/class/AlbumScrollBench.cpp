// Scrolling an album of 500 photos, one frame per iteration: move the offset by a finger's step
// (reversing at the ends), let the thumbnails that were decoded land, paint the window. The
// photos are camera-sized JPEG files, each row its own address, shown as the photo list (a row
// each with an 80-point thumbnail) and as the grid (squares three to a row): time per frame, the
// cells alive at the peak, the largest thumbnail decoded, the decoded pictures' bytes held and
// the memory the scroll added.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/BouncingScroll.h"
#include "bench/support/ProcessStatus.h"
#include "platform/core/AppHome.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/browsing/ImageCache.h"
#include "platform/ui/browsing/ImageLoader.h"
#include "platform/ui/view/Renderer.h"
#include "platform/ui/view/Window.h"
#include "src/common/teachcommon/viewcontrollers/class/albums/albumImageListTableViewCell.h"
#include "src/common/teachcommon/viewcontrollers/class/albums/albumImageListViewController.h"
#include "src/common/teachcommon/viewcontrollers/class/albums/albumImageListViewController1.h"

namespace {

constexpr int kPhotos = 500;
constexpr int kDistinctPictures = 6;

using benchsupport::statusKb;

// 500 photo rows, each at an address of its own: links to a few camera-sized pictures.
core::Value makeAlbum(const QString& folder) {
    std::vector<QString> pictures;
    for (int i = 0; i < kDistinctPictures; ++i) {
        QImage photo(1600, 1200, QImage::Format_RGB32);
        photo.fill(QColor::fromHsv(i * 60, 160, 220));
        QPainter painter(&photo);
        painter.fillRect(200, 200, 800, 500, QColor::fromHsv(i * 60 + 30, 200, 120));
        painter.end();
        const QString path = folder + QString("/picture-%1.jpg").arg(i);
        photo.save(path, "JPEG", 85);
        pictures.push_back(path);
    }
    core::Value rows = core::Value::array();
    for (int n = 0; n < kPhotos; ++n) {
        const QString link = folder + QString("/photo-%1.jpg").arg(n);
        QFile::link(pictures[static_cast<std::size_t>(n % kDistinctPictures)], link);
        rows.append(core::Value::dictionary({{"id", std::to_string(n + 1)},
                                             {"imagepath", "file://" + link.toStdString()},
                                             {"datetime", "2026-04-12 08:40"},
                                             {"content", n % 3 ? "春游合影" : ""}}));
    }
    return rows;
}

// The screens with the album's photos given, as if they had come from the server.
class FilledPhotoList : public albumImageListViewController1 {
  public:
    void fill(const core::Value& rows) {
        _arrayData = rows;
        table().reloadData();
    }
    ui::ScrollView& scroller() { return table(); }
};

class FilledPhotoGrid : public albumImageListViewController {
  public:
    void fill(const core::Value& rows) {
        _arrayData = rows;
        grid().reloadData();
    }
    ui::ScrollView& scroller() { return grid(); }
};

// The largest picture shown by an image view under the view.
long largestPicturePixels(ui::View& view) {
    long largest = 0;
    if (auto* image = dynamic_cast<ui::ImageView*>(&view); image && image->image()) {
        const ui::Size size = image->image()->pixelSize();
        largest = static_cast<long>(size.width * size.height);
    }
    for (const auto& child : view.subviews()) largest = std::max(largest, largestPicturePixels(*child));
    return largest;
}

template <typename Screen>
void ScrollAlbum(benchmark::State& state, const char* label) {
    QTemporaryDir home;
    core::AppHome::setRoot(home.path().toStdString());
    const core::Value album = makeAlbum(home.path());
    ui::Screen::setBounds(ui::Rect(0, 0, 320, 568));
    auto window = ui::View::create<ui::Window>(ui::Screen::bounds());
    window->makeKeyAndVisible();
    auto screen = ui::ViewController::create<Screen>();
    window->setRootViewController(screen);
    window->layoutIfNeeded();

    auto& cache = ui::ImageLoader::shared().cache();
    cache.clearMemory();
    const long rssBefore = statusKb("VmRSS");
    const long tableCellsBefore = ui::TableViewCell::liveCount();
    const long gridCellsBefore = ui::CollectionViewCell::liveCount();
    const long decodesBefore = ui::ImageLoader::shared().decodeCount();
    screen->fill(album);
    ui::ScrollView& scroller = screen->scroller();
    QImage canvas(640, 1136, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    painter.scale(2, 2);
    benchsupport::BouncingScroll scroll(scroller.maximumOffset().y, 24);
    long peakCells = 0, largestThumbnail = 0;
    std::size_t peakCacheBytes = 0;
    for (auto _ : state) {
        scroller.setContentOffset({0, scroll.next()});
        QCoreApplication::processEvents();
        ui::Renderer::render(*window, painter);
        const long cells = (ui::TableViewCell::liveCount() - tableCellsBefore) +
                           (ui::CollectionViewCell::liveCount() - gridCellsBefore);
        peakCells = std::max(peakCells, cells);
        peakCacheBytes = std::max(peakCacheBytes, cache.memoryCost());
        largestThumbnail = std::max(largestThumbnail, largestPicturePixels(scroller));
    }
    state.counters["photos"] = kPhotos;
    state.counters["peak_cells"] = static_cast<double>(peakCells);
    state.counters["decodes"] = static_cast<double>(ui::ImageLoader::shared().decodeCount() - decodesBefore);
    state.counters["largest_thumb_px"] = static_cast<double>(largestThumbnail);
    state.counters["peak_cache_kb"] = static_cast<double>(peakCacheBytes / 1024);
    state.counters["rss_growth_kb"] = static_cast<double>(statusKb("VmRSS") - rssBefore);
    state.SetLabel(label);
    painter.end();
    screen.reset();
    window.reset();
}

void ScrollPhotoList(benchmark::State& state) {
    ScrollAlbum<FilledPhotoList>(state, "photo list, 80-point thumbnails of 1600x1200 photos");
}

void ScrollPhotoGrid(benchmark::State& state) {
    ScrollAlbum<FilledPhotoGrid>(state, "photo grid, three squares a row of 1600x1200 photos");
}

BENCHMARK(ScrollPhotoList)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(ScrollPhotoGrid)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
