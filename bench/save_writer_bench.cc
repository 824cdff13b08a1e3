// The save writers: the whole data set of 25 variables x 400 observations written as a data file
// into memory, in the standard and in the extended mode, and the number texts they are made of.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "dataio/extended_save.h"
#include "dataio/report_output.h"
#include "dataio/save_data_set.h"
#include "dosutil/fixed_point.h"
#include "dosutil/shortest_decimal.h"
#include "driver/program_state.h"
#include "support/bound_report.h"
#include "support/dialog.h"
#include "support/fakes.h"

namespace morvalix::bench {
namespace {

// 25 variables of 400 values of magnitudes from 0.001 to a million, every 89th missing.
std::unique_ptr<Workspace> FullWorkspace() {
  auto ws = std::make_unique<Workspace>();
  ws->NumberOfVariables = MaxVariables;
  ws->NumberOfObservations = MaxObservations;
  std::uint64_t state = 1992;
  int item = 0;
  for (int v = 1; v <= MaxVariables; ++v) {
    ws->name(v) = "VAR" + std::to_string(v);
    for (int i = 1; i <= MaxObservations; ++i) {
      // Unsigned arithmetic wraps modulo 2^64, and the seed is fixed, so every benchmark here that
      // calls FullWorkspace formats the same values on each run.
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      // The top 53 bits over 2^53 convert to a double without rounding, so unit lies in [0, 1).
      const double unit = static_cast<double>(state >> 11) / 9007199254740992.0;
      // Subtracting 0.2 makes about a fifth of the values negative. The scale runs from 1 to 2^20
      // and starts again at v = 21: variable 20 spans -209715.2 to 838860.8, variable 21 only -0.2
      // to 0.8.
      ws->value(v, i) = (unit - 0.2) * static_cast<double>(1 << (v % 21));
      // The count runs on across variables, so the gaps fall on different observations: with 400
      // observations the first is at 89 in variable 1 and at 45 in variable 2 (item 445). The
      // value stays stored beneath the flag.
      ws->missing(v, i) = ++item % 89 == 0 ? 1 : 0;
    }
  }
  return ws;
}

void BM_SaveDataSet(benchmark::State& state) {
  const auto ws = FullWorkspace();
  testing::Dialog dialog;
  testing::FakeFileSystem fs;
  for (auto _ : state) {
    // A new report for each iteration puts binding and closing inside the measured time; the
    // workspace is only read and is shared.
    ReportFile report(dialog.io, DefaultColumnsPerRow);
    if (!testing::BindReport(report, fs, "/saved.dat")) state.SkipWithError("the file was refused");
    if (SaveDataSet(report, *ws, NumberFieldWidth, NumberDecimals) == Flow::End || !report.Close())
      state.SkipWithError("the save failed");
  }
  // The size left after the loop counts as the bytes of each iteration, which holds only while
  // every save produces the same text from a fresh file.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs.files["/saved.dat"].content.size()));
  // Missing values count as items too.
  state.SetItemsProcessed(state.iterations() * MaxVariables * MaxObservations);
}
BENCHMARK(BM_SaveDataSet);

void BM_SaveDataSetExtended(benchmark::State& state) {
  const auto ws = FullWorkspace();
  testing::Dialog dialog;
  testing::FakeFileSystem fs;
  // Built before the loop and constant, so it adds no formatting time and keeps the output size
  // steady.
  const std::vector<std::string> rows = {"! Saved by morvalix 1.7 on 2026-12-22 10:04:31 from /home/user/data.dat"};
  for (auto _ : state) {
    ReportFile report(dialog.io, DefaultColumnsPerRow);
    if (!testing::BindReport(report, fs, "/saved.dat")) state.SkipWithError("the file was refused");
    if (SaveDataSetExtended(report, *ws, rows) == Flow::End || !report.Close()) state.SkipWithError("the save failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs.files["/saved.dat"].content.size()));
  state.SetItemsProcessed(state.iterations() * MaxVariables * MaxObservations);
}
BENCHMARK(BM_SaveDataSetExtended);

void BM_ShortestDecimalText(benchmark::State& state) {
  const auto ws = FullWorkspace();
  // Copied before the loop, so that only the conversion is timed; the missing flags are not
  // consulted.
  const std::vector<double> values(ws->column(20).values.begin(), ws->column(20).values.begin() + MaxObservations);
  for (auto _ : state) {
    std::size_t length = 0;
    for (const double value : values) length += ShortestDecimalText(value).size();
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}
BENCHMARK(BM_ShortestDecimalText);

void BM_FixedPointText(benchmark::State& state) {
  const auto ws = FullWorkspace();
  const std::vector<double> values(ws->column(20).values.begin(), ws->column(20).values.begin() + MaxObservations);
  for (auto _ : state) {
    // Summing the lengths gives every text a use, so the conversions cannot be dropped as dead
    // code.
    std::size_t length = 0;
    for (const double value : values) length += FixedPointText(value, NumberFieldWidth, NumberDecimals).size();
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}
BENCHMARK(BM_FixedPointText);

}  // namespace
}  // namespace morvalix::bench
