// The cost of one frame of a scrolling list: a 500-row table of value1 cells on a
// 390 x 844 point screen drawn at 3x (1170 x 2532 pixels). Each frame moves the content
// on, lays out (recycling the rows that left and filling the ones that came in) and draws
// the tree. Goal: median under 8 ms a frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/graphics/Canvas.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewRenderer.h"

namespace {

using kit::IndexPath;
using kit::TableView;
using kit::TableViewCell;

constexpr int kRows = 500;
constexpr kit::Size kScreen{390, 844};
constexpr double kScale = 3;
// About a brisk flick's travel per 60 Hz frame.
constexpr double kStepPerFrame = 23;

class ManyRows : public kit::TableViewDataSource {
 public:
  int numberOfRows(TableView&, int) override { return kRows; }
  std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath& path) override {
    auto cell = table.dequeueReusableCell("Value");
    cell->textLabel().setText("Ringtone " + std::to_string(path.row + 1));
    cell->detailTextLabel().setText(std::to_string(path.row % 60) + " s");
    cell->setAccessoryType(path.row % 7 == 0 ? kit::TableViewCellAccessory::checkmark
                                             : kit::TableViewCellAccessory::disclosureIndicator);
    return cell;
  }
};

struct ScrollingTable {
  ScrollingTable() {
    kit::RunLoop::main().reset(std::make_shared<kit::VirtualClock>());
    kit::Screen::main().configure(kScreen, kScale);
    table->setFrame({{0, 0}, kScreen});
    table->registerCell(
        "Value", [] { return kit::make<TableViewCell>(kit::TableViewCellStyle::value1, "Value"); });
    table->setDataSource(source);
    table->layoutIfNeeded();
  }

  /// Moves the content one frame on, wrapping back to the top at the end.
  void scrollOneFrame() {
    double y = table->contentOffset().y + kStepPerFrame;
    if (y > table->maxContentOffset().y) y = 0;
    table->setContentOffset({0, y});
    table->layoutIfNeeded();
  }

  std::shared_ptr<ManyRows> source = std::make_shared<ManyRows>();
  std::shared_ptr<TableView> table = kit::make<TableView>();
};

void BM_TableScrollFrame(benchmark::State& state) {
  ScrollingTable list;
  kit::Canvas canvas(kScreen, kScale);
  for (auto _ : state) {
    list.scrollOneFrame();
    kit::ViewRenderer::draw(*list.table, canvas);
  }
}
BENCHMARK(BM_TableScrollFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_TableScrollLayoutOnly(benchmark::State& state) {
  ScrollingTable list;
  for (auto _ : state) list.scrollOneFrame();
}
BENCHMARK(BM_TableScrollLayoutOnly)->Unit(benchmark::kMicrosecond);

void BM_TableReloadTwoRows(benchmark::State& state) {
  ScrollingTable list;
  for (auto _ : state) {
    list.table->reloadRows({{0, 2}, {0, 5}}, kit::TableViewRowAnimation::fade);
    list.table->layoutIfNeeded();
  }
}
BENCHMARK(BM_TableReloadTwoRows)->Unit(benchmark::kMicrosecond);

}  // namespace
