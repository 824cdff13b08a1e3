// A real data file cut short by another process while it is read is a read error, not a short
// data set; one that grows meanwhile is read as far as it went.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "dataio/text_file_reader.h"
#include "platform/real_file_system.h"

namespace morvalix {
namespace {

class ReadCutShort : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "morvalix-cut-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = dir_ + "/data.dat";
    // 500 rows of 12 characters: 6000 bytes, three buffers' worth.
    std::ofstream out(path_, std::ios::binary);
    for (int i = 0; i < 500; ++i) out << "1.0 2.0 3.\r\n";
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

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
    EXPECT_EQ(info->size, 6000);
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
  std::string dir_;
  std::string path_;
};

TEST_F(ReadCutShort, ATruncationAfterTheOpeningIsAReadError) {
  for (const off_t cut : {off_t{3000}, off_t{0}}) {
    SCOPED_TRACE(cut);
    Opened o = Open();
    ASSERT_NE(o.reader, nullptr);
    ASSERT_EQ(::truncate(path_.c_str(), cut), 0);
    const auto [lines, state] = ReadRest(*o.reader);
    EXPECT_EQ(state, TextState::ReadError);
    EXPECT_LE(lines, 250) << "no line past the cut";
    TearDown();
    SetUp();
  }
}

TEST_F(ReadCutShort, AFileThatGrowsWhileReadIsReadToItsEnd) {
  Opened o = Open();
  ASSERT_NE(o.reader, nullptr);
  std::ofstream(path_, std::ios::binary | std::ios::app) << "4.0 5.0 6.\r\n";
  const auto [lines, state] = ReadRest(*o.reader);
  EXPECT_EQ(state, TextState::AtEnd);
  EXPECT_EQ(lines, 501);
}

TEST_F(ReadCutShort, AFileRemovedWhileReadIsReadWhole) {
  Opened o = Open();
  ASSERT_NE(o.reader, nullptr);
  ASSERT_EQ(::unlink(path_.c_str()), 0);
  const auto [lines, state] = ReadRest(*o.reader);
  EXPECT_EQ(state, TextState::AtEnd);
  EXPECT_EQ(lines, 500) << "the open file keeps its data";
}

}  // namespace
}  // namespace morvalix
