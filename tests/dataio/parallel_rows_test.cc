#include "dataio/parallel_rows.h"

#include <gtest/gtest.h>

#include <string>

#include "support/bound_report.h"
#include "support/dialog.h"
#include "support/fakes.h"

namespace morvalix {
namespace {

// Row i as a line of its own, of a length that varies from row to row.
void Rows(int first, int last, std::string& out) {
  for (int i = first; i <= last; ++i) {
    out += std::to_string(i);
    out.append(static_cast<std::size_t>(i % 37), 'x');
    out += "\r\n";
  }
}

std::string RowsOneByOne(int rows) {
  std::string all;
  Rows(1, rows, all);
  return all;
}

struct RowsToFile : testing::Dialog {
  RowsToFile() : Dialog(""), report(io, 6) {}
  testing::FakeFileSystem fs;
  ReportFile report;
};

// However many waves of blocks the rows take, on however many threads, the file holds them in
// their order, as one thread would have written them.
TEST(WriteRowsToFile, TheRowsInTheirOrderWhateverTheBlocks) {
  for (const int rows : {0, 1, 15, 16, 17, 5000, 100003}) {
    SCOPED_TRACE(rows);
    for (const std::size_t row_bytes : {std::size_t{1}, std::size_t{40}, std::size_t{1} << 30}) {
      RowsToFile w;
      ASSERT_TRUE(testing::BindReport(w.report, w.fs, "/out/rows.dat"));
      ASSERT_TRUE(WriteRowsToFile(w.report, rows, row_bytes, Rows));
      ASSERT_TRUE(w.report.Close());
      ASSERT_EQ(w.fs.files["/out/rows.dat"].content, RowsOneByOne(rows)) << "row bytes " << row_bytes;
    }
  }
}

// A write that fails stops the writing and says so; what the file holds is a beginning of the rows.
TEST(WriteRowsToFile, AFailedWriteIsTold) {
  RowsToFile w;
  w.fs.fail_new_write_at["/out/rows.dat"] = 300000;
  ASSERT_TRUE(testing::BindReport(w.report, w.fs, "/out/rows.dat"));
  EXPECT_FALSE(WriteRowsToFile(w.report, 200000, 40, Rows));
  EXPECT_TRUE(w.report.WriteFailed());
}

}  // namespace
}  // namespace morvalix
