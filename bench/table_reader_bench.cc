// The extended mode's reader of data tables on a file such as statisticians export: 1,000,000
// rows of 25 numbers of 17 significant digits (1 % of them missing, as empty fields) and an ISO
// date, about 480 MB of CSV, read from a mapped file on one thread and on all of them.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <random>
#include <string>

#include "dataio/parallel_tasks.h"
#include "dataio/table_reader.h"
#include "platform/mapped_file.h"

namespace morvalix::bench {
namespace {

constexpr int kRows = 1000000;
constexpr int kNumbers = 25;

// The file, written once into the temporary folder and removed when the program ends.
class TableFile {
 public:
  TableFile() {
    const char* folder = std::getenv("TMPDIR");
    path_ = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/morvalix-table-bench-" +
            std::to_string(::getpid()) + ".csv";
    std::FILE* out = std::fopen(path_.c_str(), "wb");
    if (out == nullptr) return;
    std::mt19937_64 random(1);
    std::uniform_real_distribution<double> value(-1000.0, 1000.0);
    std::uniform_int_distribution<int> percent(0, 99);
    std::string line = "date";
    for (int c = 1; c <= kNumbers; ++c) line += ",x" + std::to_string(c);
    line += "\n";
    std::fputs(line.c_str(), out);
    char buffer[64];
    for (int r = 0; r < kRows; ++r) {
      line.clear();
      const int day = r % 28 + 1;
      const int month = r / 28 % 12 + 1;
      std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", 1900 + r / 336 % 200, month, day);
      line += buffer;
      for (int c = 0; c < kNumbers; ++c) {
        line += ',';
        if (percent(random) == 0) continue;
        const auto written =
            std::to_chars(buffer, buffer + sizeof buffer, value(random), std::chars_format::general, 17);
        line.append(buffer, written.ptr);
      }
      line += '\n';
      std::fputs(line.c_str(), out);
    }
    std::fclose(out);
  }
  ~TableFile() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

const TableFile& File() {
  static const TableFile file;
  return file;
}

void BM_ReadTable(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0)) == 0 ? ThreadsToUse(0) : static_cast<int>(state.range(0));
  std::size_t size = 0;
  File();  // written before the clock starts
  for (auto _ : state) {
    FileBytesOpening opening = OpenFileBytes(File().path());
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
// 1 thread, and all that the machine has (0).
BENCHMARK(BM_ReadTable)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace morvalix::bench
