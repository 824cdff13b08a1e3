// Data files that change while they are read, and devices read as data files: a file cut short
// by another process is a read error, not a short data set; one that grows meanwhile is read as
// far as it went; a device that sends bytes without end never holds the program.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "dataio/row_reader.h"
#include "dataio/text_file_reader.h"
#include "platform/real_file_system.h"
#include "support/dialog.h"
#include "support/fakes.h"
#include "support/scratch_folder.h"

namespace morvalix {
namespace {

class ReadCutShort : public ::testing::Test {
 protected:
  static constexpr int kRows = 5000;
  static constexpr int kRowBytes = 12;

  void SetUp() override {
    ASSERT_TRUE(dir_.made());
    path_ = dir_.Path("data.dat");
    WriteRows();
  }
  // Writes the data file afresh: rows of 12 characters, 60000 bytes, nearly four buffers' worth.
  void WriteRows() const {
    std::string rows;
    for (int i = 0; i < kRows; ++i) rows += "1.0 2.0 3.\r\n";
    dir_.Put("data.dat", rows);
  }

  // Opens the file as the main loop does: the size from Examine, then the first line read.
  struct Opened {
    std::unique_ptr<InputFile> file;
    std::unique_ptr<TextFileReader> reader;
  };
  Opened Open() {
    Opened o;
    o.file = fs_.OpenForReading(path_);
    const auto info = fs_.Examine(path_);
    if (!o.file || !info) return o;
    EXPECT_EQ(info->size, kRows * kRowBytes);
    o.reader = std::make_unique<TextFileReader>(*o.file, info->size);
    EXPECT_EQ(o.reader->ReadLine().text, "1.0 2.0 3.");
    return o;
  }
  // Reads the rest; the number of lines read and the state at the end.
  static std::pair<int, TextState> ReadRest(TextFileReader& reader) {
    int lines = 1;
    TextState state = reader.State();
    for (; state == TextState::More; state = reader.State()) {
      if (reader.ReadLine().read_error) break;
      ++lines;
    }
    return {lines, reader.State()};
  }

  RealFileSystem fs_;
  testing::ScratchFolder dir_{"morvalix-cut-"};
  std::string path_;
};

TEST_F(ReadCutShort, ATruncationAfterTheOpeningIsAReadError) {
  for (const off_t cut : {off_t{kRows * kRowBytes / 2}, off_t{0}}) {
    SCOPED_TRACE(cut);
    Opened o = Open();
    ASSERT_NE(o.reader, nullptr);
    ASSERT_EQ(::truncate(path_.c_str(), cut), 0);
    const auto [lines, state] = ReadRest(*o.reader);
    EXPECT_EQ(state, TextState::ReadError);
    EXPECT_LE(lines, kRows / 2) << "no line past the cut";
    WriteRows();
  }
}

TEST_F(ReadCutShort, AFileThatGrowsWhileReadIsReadToItsEnd) {
  Opened o = Open();
  ASSERT_NE(o.reader, nullptr);
  std::ofstream(path_, std::ios::binary | std::ios::app) << "4.0 5.0 6.\r\n";
  const auto [lines, state] = ReadRest(*o.reader);
  EXPECT_EQ(state, TextState::AtEnd);
  EXPECT_EQ(lines, kRows + 1);
}

TEST_F(ReadCutShort, AFileRemovedWhileReadIsReadWhole) {
  Opened o = Open();
  ASSERT_NE(o.reader, nullptr);
  ASSERT_EQ(::unlink(path_.c_str()), 0);
  const auto [lines, state] = ReadRest(*o.reader);
  EXPECT_EQ(state, TextState::AtEnd);
  EXPECT_EQ(lines, kRows) << "the open file keeps its data";
}

TEST(EndlessDevice, ALineWithoutEndReturnsAsSoonAsItIsTooLong) {
  RealFileSystem fs;
  for (const char* device : {"/dev/zero", "/dev/full"}) {
    SCOPED_TRACE(device);
    auto file = fs.OpenForReading(device);
    ASSERT_NE(file, nullptr);
    TextFileReader reader(*file, -1);
    const TextLine line = reader.ReadLine();
    EXPECT_FALSE(line.read_error);
    EXPECT_EQ(line.text, std::string(MaxLineLength, '\0'));

    // Through the row reader: the row is refused as too long, and the reading stops.
    auto again = fs.OpenForReading(device);
    TextFileReader rows(*again, -1);
    testing::Dialog d;
    auto ws = std::make_unique<Workspace>();
    RowSource source{d.io, &rows, device, *ws};
    CombinedRow row;
    EXPECT_EQ(ReadCombinedRow(source, RowMode::Names, 0, row), RowOutcome::Error);
    EXPECT_EQ(d.console.Text(), std::string("ERROR IN FILE ") + device +
                                    "\nA ROW MUST NOT EXCEED 132 CHARACTERS, APPLY CONTINUATION MARK (& or * or \\)\n");
  }
}

}  // namespace
}  // namespace morvalix
