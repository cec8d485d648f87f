// One frame with a text of a megabyte from outside, beside the same frame with a sentence: a
// label of three lines (laid out and painted), a label of the unlimited kind measured for its
// height, and the progress overlay showing the text as its error. Each iteration should stay
// well inside a frame (16 ms) whatever the text.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <string>

#include "platform/ui/controls/Label.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/view/Renderer.h"
#include "platform/ui/view/Window.h"

namespace {

const std::string& textOf(int kind) {
    static const std::string sentence = "家长会将在本周五下午三点举行，请各位家长准时参加。";
    static const std::string word(1 << 20, 'A');
    static const std::string words = [] {
        std::string out;
        while (out.size() < (1 << 20)) out += "word ";
        return out;
    }();
    return kind == 0 ? sentence : kind == 1 ? word : words;
}

void setLabels(benchmark::State& state) {
    state.SetLabel(state.range(0) == 0 ? "sentence" : state.range(0) == 1 ? "1 MB word" : "1 MB of words");
}

void BM_ThreeLineLabelFrame(benchmark::State& state) {
    const std::string& text = textOf(static_cast<int>(state.range(0)));
    auto label = ui::View::create<ui::Label>(ui::Rect(0, 0, 300, 60));
    label->setNumberOfLines(3);
    QImage image(600, 120, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        label->setText(text);
        QPainter painter(&image);
        ui::Renderer::render(*label, painter);
    }
    setLabels(state);
}
BENCHMARK(BM_ThreeLineLabelFrame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_UnlimitedLabelHeight(benchmark::State& state) {
    const std::string& text = textOf(static_cast<int>(state.range(0)));
    auto label = ui::View::create<ui::Label>(ui::Rect(0, 0, 300, 60));
    label->setNumberOfLines(0);
    label->setText(text);
    for (auto _ : state) benchmark::DoNotOptimize(label->sizeThatFits({300, 0}));
    setLabels(state);
}
BENCHMARK(BM_UnlimitedLabelHeight)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_ProgressOverlayError(benchmark::State& state) {
    const std::string& text = textOf(static_cast<int>(state.range(0)));
    auto window = ui::View::create<ui::Window>(ui::Rect(0, 0, 375, 667));
    window->makeKeyAndVisible();
    for (auto _ : state) {
        ui::ProgressHUD::showErrorWithStatus(text);
        benchmark::DoNotOptimize(ui::Renderer::renderToImage(*window, window->bounds().size, 1));
    }
    ui::ProgressHUD::dismiss();
    setLabels(state);
}
BENCHMARK(BM_ProgressOverlayError)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
