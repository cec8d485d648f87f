// Pictures at the size they are shown at, beside the whole picture:
// - decoding a 12-megapixel JPEG photo (4032 x 3024) for a 240 x 180 pixel cell, and whole
//   (time, and the decoded bytes as the "bytes" counter);
// - one frame of a grid of 28 photo cells (4 x 7 cells of 80 x 80 points at scale 2) whose
//   pictures were decoded for the cells, beside the same grid showing the whole photo
//   scaled down as it is drawn.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <string>

#include "platform/ui/base/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/view/Renderer.h"
#include "platform/ui/view/View.h"

namespace {

constexpr int kPhotoWidth = 4032, kPhotoHeight = 3024;
constexpr int kColumns = 4, kRows = 7;
constexpr double kCell = 80, kScale = 2;

// A photo-like picture (smooth shading with fine detail) so the JPEG has a photo's weight.
const std::string& photoJpeg() {
    static const std::string bytes = [] {
        QImage pixels(kPhotoWidth, kPhotoHeight, QImage::Format_RGB32);
        for (int y = 0; y < kPhotoHeight; ++y) {
            auto* line = reinterpret_cast<QRgb*>(pixels.scanLine(y));
            for (int x = 0; x < kPhotoWidth; ++x) {
                const int detail = static_cast<int>(40 * std::sin(x * 0.05) * std::cos(y * 0.07));
                line[x] = qRgb((x * 255 / kPhotoWidth + detail) & 0xFF, (y * 255 / kPhotoHeight) & 0xFF,
                               (128 + detail + ((x ^ y) & 31)) & 0xFF);
            }
        }
        return ui::Image(pixels).jpegData(0.85);
    }();
    return bytes;
}

void report(benchmark::State& state, const ui::ImagePtr& image) {
    state.counters["bytes"] = image ? static_cast<double>(image->qimage().sizeInBytes()) : 0;
    state.counters["pixels"] = image ? image->pixelSize().width * image->pixelSize().height : 0;
}

void BM_DecodePhotoForCell(benchmark::State& state) {
    const ui::ShownSize cell{{240, 180}, 1, ui::ContentMode::AspectFill};
    const std::string& jpeg = photoJpeg();
    ui::ImagePtr image;
    for (auto _ : state) {
        image = ui::Image::fromData(jpeg, cell);
        benchmark::DoNotOptimize(image);
    }
    report(state, image);
}
BENCHMARK(BM_DecodePhotoForCell)->Unit(benchmark::kMillisecond);

void BM_DecodePhotoWhole(benchmark::State& state) {
    const std::string& jpeg = photoJpeg();
    ui::ImagePtr image;
    for (auto _ : state) {
        image = ui::Image::fromData(jpeg);
        benchmark::DoNotOptimize(image);
    }
    report(state, image);
}
BENCHMARK(BM_DecodePhotoWhole)->Unit(benchmark::kMillisecond);

ui::ViewPtr grid(const ui::ImagePtr& picture) {
    auto root = ui::View::create<ui::View>(ui::Rect(0, 0, kColumns * kCell, kRows * kCell));
    root->setBackgroundColor(ui::Color::whiteColor());
    for (int i = 0; i < kColumns * kRows; ++i) {
        auto cell = ui::View::create<ui::ImageView>(
            ui::Rect((i % kColumns) * kCell + 1, (i / kColumns) * kCell + 1, kCell - 2, kCell - 2));
        cell->setContentMode(ui::ContentMode::AspectFill);
        cell->setClipsToBounds(true);
        cell->setImage(picture);
        root->addSubview(cell);
    }
    return root;
}

void paintGrid(benchmark::State& state, const ui::ImagePtr& picture) {
    auto root = grid(picture);
    const ui::Size size = root->bounds().size;
    QImage target(static_cast<int>(size.width * kScale), static_cast<int>(size.height * kScale),
                  QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&target);
        painter.scale(kScale, kScale);
        ui::Renderer::render(*root, painter);
    }
    report(state, picture);
}

void BM_GridFrameOfPicturesAtCellSize(benchmark::State& state) {
    paintGrid(state,
              ui::Image::fromData(
                  photoJpeg(), ui::ShownSize{{kCell - 2, kCell - 2}, kScale, ui::ContentMode::AspectFill}));
}
BENCHMARK(BM_GridFrameOfPicturesAtCellSize)->Unit(benchmark::kMillisecond);

void BM_GridFrameOfWholePictures(benchmark::State& state) {
    paintGrid(state, ui::Image::fromData(photoJpeg()));
}
BENCHMARK(BM_GridFrameOfWholePictures)->Unit(benchmark::kMillisecond);

}  // namespace
