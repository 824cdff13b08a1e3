// The extended mode's reader of data tables on a file such as statisticians export: 1,000,000
// rows of 25 numbers of 17 significant digits (1 % of them missing, as empty fields) and an ISO
// date, about 480 MB of CSV, read from a mapped file on one thread and on all of them; and the
// same numbers as the extended SAVE writes them, in the program's own format of blank-separated
// items, six to a line with "&" at the end of a continued line and "#" for a missing value.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <random>
#include <string>

#include "platform/parallel_tasks.h"
#include "dataio/table_reader.h"
#include "platform/mapped_file.h"

namespace morvalix::bench {
namespace {

constexpr int kRows = 1000000;
constexpr int kNumbers = 25;

// The file, written once into the temporary folder and removed when the program ends.
class TableFile {
 public:
  explicit TableFile(bool own_format) {
    const char* folder = std::getenv("TMPDIR");
    path_ = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/morvalix-table-bench-" +
            std::to_string(::getpid()) + (own_format ? ".dat" : ".csv");
    std::FILE* out = std::fopen(path_.c_str(), "wb");
    if (out == nullptr) return;
    std::mt19937_64 random(1);
    std::uniform_real_distribution<double> value(-1000.0, 1000.0);
    std::uniform_int_distribution<int> percent(0, 99);
    std::string line = own_format ? "! history\r\n" : "date";
    for (int c = 1; c <= kNumbers; ++c) {
      const std::string name = "x" + std::to_string(c);
      if (own_format) {
        line += std::string(13 - name.size(), ' ') + name + (c % 6 == 0 && c < kNumbers ? "&\r\n" : "");
      } else {
        line += "," + name;
      }
    }
    line += own_format ? "\r\n" : "\n";
    std::fputs(line.c_str(), out);
    char buffer[64];
    for (int r = 0; r < kRows; ++r) {
      line.clear();
      if (!own_format) {
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", 1900 + r / 336 % 200, r / 28 % 12 + 1, r % 28 + 1);
        line += buffer;
      }
      for (int c = 0; c < kNumbers; ++c) {
        std::string item;
        if (percent(random) != 0) {
          const auto written =
              std::to_chars(buffer, buffer + sizeof buffer, value(random), std::chars_format::general, 17);
          item.assign(buffer, written.ptr);
        } else if (own_format) {
          item = "#";
        }
        if (own_format) {
          line += " " + std::string(item.size() < 12 ? 12 - item.size() : 0, ' ') + item;
          if (c % 6 == 5 && c + 1 < kNumbers) line += "&\r\n";
        } else {
          line += "," + item;
        }
      }
      line += own_format ? "\r\n" : "\n";
      std::fputs(line.c_str(), out);
    }
    std::fclose(out);
  }
  ~TableFile() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

const TableFile& File(bool own_format) {
  static const TableFile csv(false);
  if (!own_format) return csv;
  static const TableFile own(true);
  return own;
}

void ReadTableFile(benchmark::State& state, bool own_format) {
  const int threads = static_cast<int>(state.range(0)) == 0 ? ThreadsToUse(0) : static_cast<int>(state.range(0));
  std::size_t size = 0;
  File(own_format);  // written before the clock starts
  for (auto _ : state) {
    FileBytesOpening opening = OpenFileBytes(File(own_format).path());
    if (opening.bytes == nullptr) {
      state.SkipWithError("the table file cannot be opened");
      return;
    }
    size = opening.bytes->Bytes().size();
    TableReadOptions options;
    options.max_threads = threads;
    TableReadResult read = ReadTable(*opening.bytes, options);
    if (!read.ok || read.table.rows != kRows) {
      state.SkipWithError(read.error.message.c_str());
      return;
    }
    benchmark::DoNotOptimize(read.table.columns.data());
    // Giving the table's 200 MB back is the data set's work when it is done with it, not the
    // reader's.
    state.PauseTiming();
    DataTable().columns.swap(read.table.columns);
    state.ResumeTiming();
  }
  state.counters["threads"] = threads;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}
void BM_ReadTable(benchmark::State& state) { ReadTableFile(state, false); }
void BM_ReadOwnFormat(benchmark::State& state) { ReadTableFile(state, true); }
// 1 thread, and all that the machine has (0).
BENCHMARK(BM_ReadOwnFormat)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadTable)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace morvalix::bench
