// The multi-photo picker over a library of 500 photos (2048 x 1536 JPEG each):
// - the time from presenting the picker to its first screen of thumbnails, each decoded off the
//   main thread at the size of its cell; counters: the main thread's longest busy stretch
//   meanwhile (stallMs), the same stretch in the main thread's own CPU time, which other
//   programs' load does not stretch (stallCpuMs), the cells on the first screen, the decoded
//   bytes the image cache holds (cacheBytes) and the process's resident memory growth
//   (rssGrowth);
// - beside it, decoding the same 500 files at full size, one after the other on one thread
//   (the decoded bytes of all 500 as "bytes", which no phone could hold at once).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <ctime>
#include <fstream>
#include <string>

#include "platform/core/AppHome.h"
#include "platform/media/pickers/PhotoLibrary.h"
#include "platform/media/pickers/PhotoPickerController.h"
#include "platform/ui/base/Image.h"
#include "platform/ui/browsing/ImageCache.h"
#include "platform/ui/view/Window.h"

namespace {

constexpr int kPhotos = 500;
constexpr int kWidth = 2048, kHeight = 1536;

// A photo-like JPEG (smooth shading, fine detail) hard-linked 500 times under different names,
// so the library has 500 files without 500 copies on disk.
class Library {
  public:
    Library() {
        core::AppHome::setRoot(dir_.filePath("home").toStdString());
        QImage pixels(kWidth, kHeight, QImage::Format_RGB32);
        for (int y = 0; y < kHeight; ++y) {
            auto* line = reinterpret_cast<QRgb*>(pixels.scanLine(y));
            for (int x = 0; x < kWidth; ++x) {
                const int detail = static_cast<int>(40 * std::sin(x * 0.05) * std::cos(y * 0.07));
                line[x] = qRgb((x * 255 / kWidth + detail) & 0xFF, (y * 255 / kHeight) & 0xFF,
                               (128 + detail + ((x ^ y) & 31)) & 0xFF);
            }
        }
        const std::string first = path(0);
        std::ofstream(first, std::ios::binary) << ui::Image(pixels).jpegData(0.85);
        for (int i = 1; i < kPhotos; ++i) ::link(first.c_str(), path(i).c_str());
        media::PhotoLibrary::shared().setPicturesFolder(dir_.path().toStdString());
    }
    std::string path(int i) const {
        return dir_.filePath(QString("IMG_%1.jpg").arg(i, 4, 10, QChar('0'))).toStdString();
    }

  private:
    QTemporaryDir dir_;
};

const Library& library() {
    static const Library lib;
    return lib;
}

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

long residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

void BM_PickerFirstScreenOf500Photos(benchmark::State& state) {
    library();
    long cells = 0;
    double stall = 0;
    double stallCpu = 0;
    long rssGrowth = 0;
    for (auto _ : state) {
        ui::ImageCache::shared().clearMemory();
        const long rssBefore = residentBytes();
        auto window = ui::View::create<ui::Window>(ui::Rect(0, 0, 320, 568));
        window->makeKeyAndVisible();
        auto host = ui::ViewController::create<ui::ViewController>();
        window->setRootViewController(host);
        QElapsedTimer clock;
        clock.start();
        const double cpuAtStart = threadCpuMs();
        auto picker = ui::ViewController::create<media::PhotoPickerController>();
        picker->setMaximumCount(10);
        host->presentViewController(picker, false);
        window->layoutIfNeeded();
        double longest = double(clock.nsecsElapsed()) / 1e6;  // showing the grid itself
        double longestCpu = threadCpuMs() - cpuAtStart;
        // Its cells come once the library has been read, their thumbnails once decoded.
        auto shown = [&] {
            const auto visible = picker->grid().collectionView().visibleCells();
            cells = long(visible.size());
            for (auto& cell : visible) {
                auto* photo = dynamic_cast<media::PhotoGridCell*>(cell.get());
                if (photo && !photo->thumbnail().image()) return false;
            }
            return !visible.empty();
        };
        while (!shown()) {
            QElapsedTimer turn;
            turn.start();
            const double cpu = threadCpuMs();
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            window->layoutIfNeeded();  // as the window's next frame would
            longest = std::max(longest, double(turn.nsecsElapsed()) / 1e6);
            longestCpu = std::max(longestCpu, threadCpuMs() - cpu);
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        stall = longest;
        stallCpu = longestCpu;
        rssGrowth = residentBytes() - rssBefore;
        state.counters["cacheBytes"] = double(ui::ImageCache::shared().memoryCost());
        host->dismissViewController(false);
    }
    state.counters["cells"] = double(cells);
    state.counters["stallMs"] = stall;
    state.counters["stallCpuMs"] = stallCpu;
    state.counters["rssGrowth"] = double(rssGrowth);
    state.counters["photos"] = kPhotos;
}
BENCHMARK(BM_PickerFirstScreenOf500Photos)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DecodeSame500PhotosAtFullSize(benchmark::State& state) {
    const Library& lib = library();
    double bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (int i = 0; i < kPhotos; ++i) {
            auto image = ui::Image::fromFile(lib.path(i));
            bytes += image ? double(image->qimage().sizeInBytes()) : 0;
            benchmark::DoNotOptimize(image);
        }
    }
    state.counters["bytes"] = bytes;
    state.counters["photos"] = kPhotos;
}
BENCHMARK(BM_DecodeSame500PhotosAtFullSize)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
