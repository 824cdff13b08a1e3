#include "dataio/parallel_rows.h"

#include <algorithm>
#include <vector>

#include "platform/parallel_tasks.h"

namespace morvalix {
namespace {

// The bytes of a block of rows: large enough that a task is worth its thread, small enough that
// the blocks of two waves take a few megabytes a thread.
constexpr std::size_t kBlockBytes = std::size_t{512} << 10;
// The blocks of a wave, for each thread.
constexpr int kBlocksPerThread = 1;
// The bytes of a block written on the caller's thread alone: one buffer, small enough to stay in
// the few pages that it takes, is written again and again.
constexpr std::size_t kSerialBlockBytes = std::size_t{32} << 10;

int RowsPerBlock(std::size_t block_bytes, std::size_t row_bytes) {
  return static_cast<int>(std::clamp<std::size_t>(block_bytes / std::max<std::size_t>(row_bytes, 1), 16, 1 << 20));
}

}  // namespace

bool WriteRowsToFile(ReportFile& report, int rows, std::size_t row_bytes, const RowFormatter& format) {
  if (rows <= 0) return true;
  const int rows_per_block = RowsPerBlock(kBlockBytes, row_bytes);
  const int blocks = (rows + rows_per_block - 1) / rows_per_block;
  // Rows that make one block are formatted on the caller's thread, as are all rows where there is
  // no other processor; so they need not ask how many there are.
  const int threads = blocks == 1 ? 1 : ThreadsToUse(0);
  if (threads == 1) {
    const int serial_rows = RowsPerBlock(kSerialBlockBytes, row_bytes);
    std::string block;
    for (int first = 1; first <= rows; first += serial_rows) {
      block.clear();
      format(first, std::min(rows, first + serial_rows - 1), block);
      if (!report.Write(block)) return false;
    }
    return true;
  }
  // Two sets of a wave's blocks: one formatted while the other is written.
  const int wave = threads * kBlocksPerThread;
  std::vector<std::string> sets[2] = {std::vector<std::string>(static_cast<std::size_t>(wave)),
                                      std::vector<std::string>(static_cast<std::size_t>(wave))};
  int filled[2] = {0, 0};  // the blocks of each set that hold rows to write
  bool written = true;
  const int waves = (blocks + wave - 1) / wave;
  // Step w formats wave w into set w % 2 on the threads while the caller writes wave w - 1 from
  // the other set.
  for (int w = 0; w <= waves && written; ++w) {
    std::vector<std::string>& formatting = sets[w % 2];
    std::vector<std::string>& writing = sets[(w + 1) % 2];
    const int first_block = w * wave;
    const int to_format = w < waves ? std::min(wave, blocks - first_block) : 0;
    const int to_write = w > 0 ? filled[(w + 1) % 2] : 0;
    RunTasksBeside(
        static_cast<std::size_t>(to_format), threads,
        [&](std::size_t task) {
          std::string& out = formatting[task];
          out.clear();
          const int first = (first_block + static_cast<int>(task)) * rows_per_block + 1;
          format(first, std::min(rows, first + rows_per_block - 1), out);
        },
        [&] {
          for (int b = 0; b < to_write && written; ++b) written = report.Write(writing[static_cast<std::size_t>(b)]);
        });
    filled[w % 2] = to_format;
  }
  return written;
}

}  // namespace morvalix
