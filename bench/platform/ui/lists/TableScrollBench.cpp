// Scrolling a table of two-label rows, one frame per iteration: move the offset by a finger's
// step (reversing at the ends), tile the rows, paint the table. A 10,000-row list should cost
// what a 20-row one does per frame and hold the same number of cells.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <fstream>
#include <string>

#include "bench/support/BouncingScroll.h"
#include "bench/support/ProcessStatus.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/table/TableView.h"
#include "platform/ui/view/Renderer.h"

namespace {

class TwoLabelRows : public ui::TableViewDataSource {
  public:
    explicit TwoLabelRows(long rows) : rows_(rows) {}
    long numberOfRowsInSection(ui::TableView&, long) override { return rows_; }
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& path) override {
        auto cell = table.dequeueReusableCell("two");
        if (!cell) cell = ui::View::create<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "two");
        cell->textLabel()->setText("第 " + std::to_string(path.row + 1) + " 条通知");
        cell->detailTextLabel()->setText("家长会将在本周五下午三点举行，请准时参加");
        return cell;
    }

  private:
    long rows_;
};

// Kilobytes of a /proc/self/status field (VmRSS: now, VmHWM: the peak so far).
using benchsupport::statusKb;

void ScrollTable(benchmark::State& state) {
    long rows = state.range(0);
    long rssBefore = statusKb("VmRSS");
    long cellsBefore = ui::TableViewCell::liveCount();
    TwoLabelRows source(rows);
    auto table = ui::View::create<ui::TableView>(ui::Rect(0, 0, 320, 568));
    table->setRowHeight(60);
    table->setDataSource(&source);
    table->reloadData();
    QImage canvas(640, 1136, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    painter.scale(2, 2);
    benchsupport::BouncingScroll scroll(table->maximumOffset().y, 14);
    long peakCells = 0;
    for (auto _ : state) {
        table->setContentOffset({0, scroll.next()});
        ui::Renderer::render(*table, painter);
        peakCells = std::max(peakCells, ui::TableViewCell::liveCount() - cellsBefore);
    }
    state.counters["peak_cells"] = static_cast<double>(peakCells);
    state.counters["rss_growth_kb"] = static_cast<double>(statusKb("VmRSS") - rssBefore);
    state.counters["peak_rss_kb"] = static_cast<double>(statusKb("VmHWM"));
}

BENCHMARK(ScrollTable)->Arg(20)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
