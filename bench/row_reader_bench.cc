// The reading of a data file: combined rows alone, the whole data set with its checks, and the
// value parser.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "benchmark_data.h"
#include "dataio/data_set_reader.h"
#include "dataio/row_reader.h"
#include "dataio/text_file_reader.h"
#include "dosutil/number_text.h"
#include "support/dialog.h"
#include "support/fakes.h"

namespace morvalix::bench {
namespace {

constexpr std::string_view kFileName = "/bench/data.dat";

// The data file in a file system in memory, and a screen that keeps only its cursor column, on
// which the reader's progress dots do not pile up.
struct DataFile {
  DataFile() : data(BenchmarkDataFile()) {
    fs.Add(std::string(kFileName), data);
    dialog.console.keep_screen = false;
  }
  std::unique_ptr<InputFile> Open() { return fs.OpenInput(std::string(kFileName), nullptr).file; }
  std::string data;
  testing::FakeFileSystem fs;
  testing::Dialog dialog;
};

// The names row and the 400 observations as combined rows, without the checks of the items.
void BM_ReadCombinedRow(benchmark::State& state) {
  DataFile data;
  const auto ws = std::make_unique<Workspace>();
  CombinedRow row;
  int rows = 0;
  for (auto _ : state) {
    const std::unique_ptr<InputFile> file = data.Open();
    TextFileReader reader(*file, static_cast<std::int64_t>(data.data.size()));
    RowRecallTexts recall{};
    RowSource source{data.dialog.io, &reader, kFileName, *ws, recall};
    RowOutcome outcome = ReadCombinedRow(source, RowMode::Names, 0, row);
    for (int i = 1; outcome == RowOutcome::Row; ++i) {
      ++rows;
      outcome = ReadCombinedRow(source, RowMode::Observations, i, row);
    }
    if (outcome != RowOutcome::EndOfData) state.SkipWithError("the data did not end normally");
    benchmark::DoNotOptimize(row.length);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.data.size()));
  state.SetItemsProcessed(rows);
}
BENCHMARK(BM_ReadCombinedRow);

// The names and the observations as a run reads them: rows, items, characters, values.
void BM_ReadDataSet(benchmark::State& state) {
  DataFile data;
  const auto ws = std::make_unique<Workspace>();
  for (auto _ : state) {
    const std::unique_ptr<InputFile> file = data.Open();
    TextFileReader reader(*file, static_cast<std::int64_t>(data.data.size()));
    RowRecallTexts recall{};
    RowSource source{data.dialog.io, &reader, kFileName, *ws, recall};
    if (ReadVariableNames(source) != ReadOutcome::Accepted || ReadObservations(source) != ReadOutcome::Accepted) {
      state.SkipWithError("the data set was refused");
    }
    benchmark::DoNotOptimize(ws->NumberOfObservations);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.data.size()));
  state.SetItemsProcessed(state.iterations() * ws->NumberOfObservations);
}
BENCHMARK(BM_ReadDataSet);

// The value texts of the data file, one after the other.
void BM_ParseNumberText(benchmark::State& state) {
  const std::string data = BenchmarkDataFile();
  std::vector<std::string> texts;
  std::string item;
  for (const char c : data.substr(data.find("\r\n", data.find("SERIES16")) + 2)) {
    const bool part = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+';
    if (part) item += c;
    if (!part && !item.empty()) {
      texts.push_back(item);
      item.clear();
    }
  }
  for (auto _ : state) {
    double sum = 0.0;
    for (const std::string& text : texts) sum += ParseNumberText(text).value;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * texts.size()));
}
BENCHMARK(BM_ParseNumberText);

}  // namespace
}  // namespace morvalix::bench
