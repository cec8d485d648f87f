// Scrolling the detail screen through 500 replies, one frame per iteration: move the offset by a
// finger's step (reversing at the ends), let the pictures that arrived land, paint the window.
// Replies with three photos each (every tenth with a video picture) beside the same replies as
// text only: time per frame, the rows alive at the peak and the memory the scroll added.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <fstream>
#include <string>

#include "bench/support/BouncingScroll.h"
#include "bench/support/ProcessStatus.h"
#include "platform/core/AppHome.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/view/Renderer.h"
#include "platform/ui/view/Window.h"
#include "src/posts/detail/gonggaoDetailViewController.h"

namespace {

constexpr int kReplies = 500;
constexpr int kPhotos = 6;

using benchsupport::statusKb;

// Camera-sized photos on disk, each a different colour.
std::vector<std::string> makePhotos(const QString& folder) {
    std::vector<std::string> urls;
    for (int i = 0; i < kPhotos; ++i) {
        QImage photo(1600, 1200, QImage::Format_RGB32);
        photo.fill(QColor::fromHsv(i * 60, 160, 220));
        QPainter painter(&photo);
        painter.fillRect(200, 200, 800, 500, QColor::fromHsv(i * 60 + 30, 200, 120));
        painter.end();
        const QString path = folder + QString("/photo-%1.jpg").arg(i);
        photo.save(path, "JPEG", 85);
        urls.push_back("file://" + path.toStdString());
    }
    return urls;
}

core::Value replies(bool withPhotos, const std::vector<std::string>& photos) {
    core::Value rows = core::Value::array();
    for (int n = 1; n <= kReplies; ++n) {
        core::Value images = core::Value::array();
        if (withPhotos) {
            for (int k = 0; k < 3; ++k)
                images.append(core::Value::dictionary({{"imagepath", photos[(n + k) % photos.size()]}}));
        }
        core::Value row = core::Value::dictionary(
            {{"id", std::to_string(n)},
             {"userid", "9"},
             {"username", "家长" + std::to_string(n)},
             {"headphoto", withPhotos ? photos[n % photos.size()] : ""},
             {"content", "收到，谢谢老师！开放日我们一定准时参加，孩子已经念叨好几天了。"},
             {"datetime", "04-10 09:30"},
             {"floor", std::to_string(n)},
             {"images", images}});
        if (withPhotos && n % 10 == 0) {
            row.set("thumbnail", photos[0]);
            row.set("videopath", "file:///nonexistent/movie.mp4");
        }
        rows.append(row);
    }
    return rows;
}

// The screen with its replies given, as if they had come page by page.
class FilledDetail : public gonggaoDetailViewController {
  public:
    void fill(const core::Value& rows) {
        _arrayData = rows;
        table().reloadData();
    }
};

void ScrollReplies(benchmark::State& state) {
    const bool withPhotos = state.range(0) != 0;
    QTemporaryDir home;
    core::AppHome::setRoot(home.path().toStdString());
    const auto photos = makePhotos(home.path());
    ui::Screen::setBounds(ui::Rect(0, 0, 320, 568));
    auto window = ui::View::create<ui::Window>(ui::Screen::bounds());
    window->makeKeyAndVisible();
    auto detail = ui::ViewController::create<FilledDetail>();
    window->setRootViewController(detail);
    window->layoutIfNeeded();

    const long rssBefore = statusKb("VmRSS");
    const long cellsBefore = ui::TableViewCell::liveCount();
    detail->fill(replies(withPhotos, photos));
    ui::TableView& table = detail->table();
    QImage canvas(640, 1136, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    painter.scale(2, 2);
    benchsupport::BouncingScroll scroll(table.maximumOffset().y, 24);
    long peakCells = 0;
    for (auto _ : state) {
        table.setContentOffset({0, scroll.next()});
        QCoreApplication::processEvents();
        ui::Renderer::render(*window, painter);
        peakCells = std::max(peakCells, ui::TableViewCell::liveCount() - cellsBefore);
    }
    state.counters["rows"] = kReplies;
    state.counters["peak_cells"] = static_cast<double>(peakCells);
    state.counters["rss_growth_kb"] = static_cast<double>(statusKb("VmRSS") - rssBefore);
    state.counters["peak_rss_kb"] = static_cast<double>(statusKb("VmHWM"));
    state.SetLabel(withPhotos ? "text, 3 photos each, a video every 10th" : "text only");
    painter.end();
    detail.reset();
    window.reset();
}

BENCHMARK(ScrollReplies)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
