// A conversation of 10,000 messages of mixed kinds, own and others', in a table of message rows
// at 375 points:
//   FirstLayout      every row's layout worked out afresh (the models are new each time)
//   CachedLayout     the same rows again, the layout kept on each model
//   PaintHistory     every page of the history painted once: with fresh models (first layout
//                    included) and with laid-out ones
//   ScrollFrame      one frame of a finger's scroll: offset, cells, paint; the live cells and the
//                    memory added are counters (they stay flat however long the history)
#include <benchmark/benchmark.h>

#include <QCoreApplication>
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
#include "platform/ui/lists/table/TableView.h"
#include "platform/ui/view/Renderer.h"
#include "src/chat/cells/EMChatViewCell.h"
#include "src/chat/cells/MessageLayout.h"
#include "tests/src/chat/cells/ChatRowSamples.h"

namespace {

constexpr double kWidth = 375;
constexpr double kHeight = 603;

// Every kind in turn, with texts of several lengths, one thumbnail file shared by the picture
// rows (in an app home of the benchmark's own).
std::vector<MessageModelPtr> history(long count) {
    static QTemporaryDir home;
    core::AppHome::setRoot(home.path().toStdString());
    static const std::string texts[] = {
        "好的",
        "明天早上七点半在学校门口集合，请带好水和帽子 https://example.org/outing",
        "孩子这周的作业已经完成了，老师辛苦了！周五的家长会我们会准时参加。如有变动请提前在群里通知大家，谢谢"
        "。",
    };
    std::vector<MessageModelPtr> rows;
    rows.reserve(std::size_t(count));
    for (long i = 0; i < count; ++i) {
        const bool own = i % 3 == 0;
        MessageModelPtr m;
        switch (i % 8) {
            case 0:
            case 1:
            case 2:
                m = chatrows::text(texts[i % 3], own, true);
                break;
            case 3:
                m = chatrows::picture(640, 480, own);
                break;
            case 4:
                m = chatrows::voice(int(i % 59) + 1, own, true);
                break;
            case 5:
                m = chatrows::location("北京市海淀区学院路 12 号阳光实验小学", own);
                break;
            case 6:
                m = chatrows::video(own);
                break;
            default:
                m = chatrows::text(texts[(i / 8) % 3], !own, true);
                break;
        }
        rows.push_back(std::move(m));
    }
    return rows;
}

class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    std::vector<MessageModelPtr> models;
    long numberOfRowsInSection(ui::TableView&, long) override { return long(models.size()); }
    std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& path) override {
        return EMChatViewCell::heightForRow(*models[std::size_t(path.row)], table.bounds().width());
    }
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& path) override {
        const auto& model = models[std::size_t(path.row)];
        const std::string id = EMChatViewBaseCell::cellIdentifierForMessageModel(*model);
        auto cell = std::dynamic_pointer_cast<EMChatViewCell>(table.dequeueReusableCell(id));
        if (!cell) cell = ui::View::create<EMChatViewCell>(model, id);
        cell->setMessageModel(model);
        return cell;
    }
};

double layOut(const std::vector<MessageModelPtr>& rows) {
    double total = 0;
    for (const auto& m : rows) total += MessageLayout::of(*m, kWidth)->rowHeight;
    return total;
}

void FirstLayout(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto rows = history(state.range(0));
        state.ResumeTiming();
        benchmark::DoNotOptimize(layOut(rows));
        state.PauseTiming();
        rows.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void CachedLayout(benchmark::State& state) {
    const auto rows = history(state.range(0));
    layOut(rows);
    for (auto _ : state) benchmark::DoNotOptimize(layOut(rows));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

struct Screen {
    Rows source;
    std::shared_ptr<ui::TableView> table = ui::View::create<ui::TableView>(ui::Rect(0, 0, kWidth, kHeight));
    QImage canvas{int(kWidth * 2), int(kHeight * 2), QImage::Format_ARGB32_Premultiplied};
    Screen() {
        table->setDataSource(&source);
        table->setDelegate(&source);
    }
    // After the pictures decoded meanwhile have come.
    void paint() {
        QCoreApplication::processEvents();
        QPainter painter(&canvas);
        painter.scale(2, 2);
        ui::Renderer::render(*table, painter);
    }
};

// laidOut 0: fresh models, so the first layout is part of the cost; 1: laid out beforehand.
void PaintHistory(benchmark::State& state) {
    const bool laidOut = state.range(1) != 0;
    Screen screen;
    for (auto _ : state) {
        state.PauseTiming();
        screen.source.models = history(state.range(0));
        if (laidOut) layOut(screen.source.models);
        state.ResumeTiming();
        screen.table->reloadData();
        const double end = screen.table->maximumOffset().y;
        for (double y = 0;; y = std::min(end, y + kHeight)) {
            screen.table->setContentOffset({0, y});
            screen.paint();
            if (y >= end) break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ScrollFrame(benchmark::State& state) {
    const long rssBefore = benchsupport::statusKb("VmRSS");
    const long cellsBefore = ui::TableViewCell::liveCount();
    Screen screen;
    screen.source.models = history(state.range(0));
    screen.table->reloadData();
    benchsupport::BouncingScroll scroll(screen.table->maximumOffset().y, 14);
    long peakCells = 0;
    for (auto _ : state) {
        screen.table->setContentOffset({0, scroll.next()});
        screen.paint();
        peakCells = std::max(peakCells, ui::TableViewCell::liveCount() - cellsBefore);
    }
    state.counters["peak_cells"] = double(peakCells);
    state.counters["rss_growth_kb"] = double(benchsupport::statusKb("VmRSS") - rssBefore);
}

BENCHMARK(FirstLayout)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(CachedLayout)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintHistory)->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(ScrollFrame)->Arg(200)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
