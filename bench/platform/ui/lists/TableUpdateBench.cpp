// A change to a table of rows of measured text (each row's height from laying its text out):
// appending one row to tables of 20, 1,000 and 100,000 rows, and deleting one in the middle of
// 10,000. Beside them, the same append by reloading the table, which lays out every row. Each
// table is held at its size: what a step adds or deletes is undone, untimed, before the next.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/table/TableView.h"

namespace {

class MeasuredRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    explicit MeasuredRows(long rows) {
        for (long i = 0; i < rows; ++i) add();
    }
    // Rows are numbers (cheap to move) whose texts are made when asked for.
    void add() { ids.push_back(next++); }
    static std::string text(long id) {
        return "第 " + std::to_string(id) + " 条：家长会将在本周五下午三点举行，请各位家长准时到校参加" +
               std::string(static_cast<std::size_t>(id % 3) * 12, '!');
    }
    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(ids.size()); }
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& path) override {
        auto cell = table.dequeueReusableCell("row", path);
        cell->textLabel()->setText(text(ids[path.row]));
        cell->textLabel()->setNumberOfLines(0);
        return cell;
    }
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath& path) override {
        measure->setText(text(ids[path.row]));
        return measure->sizeThatFits({290, 10000}).height + 20;
    }

    std::vector<long> ids;
    long next = 1;
    std::shared_ptr<ui::Label> measure = [] {
        auto label = ui::View::create<ui::Label>();
        label->setNumberOfLines(0);
        return label;
    }();
};

std::shared_ptr<ui::TableView> tableOf(MeasuredRows& rows) {
    auto table = ui::View::create<ui::TableView>(ui::Rect(0, 0, 320, 568));
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    table->reloadData();
    return table;
}

void AppendRow(benchmark::State& state) {
    MeasuredRows rows(state.range(0));
    auto table = tableOf(rows);
    for (auto _ : state) {
        rows.add();
        const long last = static_cast<long>(rows.ids.size()) - 1;
        table->insertRows({{0, last}}, ui::TableViewRowAnimation::None);
        state.PauseTiming();
        rows.ids.pop_back();
        table->deleteRows({{0, last}}, ui::TableViewRowAnimation::None);
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows.ids.size());
}
BENCHMARK(AppendRow)->Arg(20)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The reference: the whole table laid out again for one more row.
void AppendRowByReload(benchmark::State& state) {
    MeasuredRows rows(state.range(0));
    auto table = tableOf(rows);
    for (auto _ : state) {
        rows.add();
        table->reloadData();
        state.PauseTiming();
        rows.ids.pop_back();
        table->deleteRows({{0, static_cast<long>(rows.ids.size())}}, ui::TableViewRowAnimation::None);
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows.ids.size());
}
BENCHMARK(AppendRowByReload)->Arg(20)->Arg(1000)->Unit(benchmark::kMicrosecond);

void DeleteMiddleRow(benchmark::State& state) {
    MeasuredRows rows(state.range(0));
    auto table = tableOf(rows);
    for (auto _ : state) {
        const long middle = static_cast<long>(rows.ids.size() / 2);
        const long id = rows.ids[static_cast<std::size_t>(middle)];
        rows.ids.erase(rows.ids.begin() + middle);
        table->deleteRows({{0, middle}}, ui::TableViewRowAnimation::None);
        state.PauseTiming();
        rows.ids.insert(rows.ids.begin() + middle, id);
        table->insertRows({{0, middle}}, ui::TableViewRowAnimation::None);
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows.ids.size());
}
BENCHMARK(DeleteMiddleRow)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
