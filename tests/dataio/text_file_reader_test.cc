#include "dataio/text_file_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dataio/row_reader.h"
#include "platform/real_file_system.h"
#include "support/dialog.h"
#include "support/fakes.h"
#include "support/scratch_folder.h"

namespace morvalix {
namespace {

using testing::FakeFileSystem;

// Gives the bytes at most `chunk` at a time, as a pipe or a slow device may.
class ChunkedFile : public InputFile {
 public:
  ChunkedFile(std::string content, std::size_t chunk) : content_(std::move(content)), chunk_(chunk) {}
  // Once the content is used up n is 0, which tells the reader that the file has ended. The chunk
  // must therefore be above zero, or the text would seem to end at once.
  long Read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min({size, chunk_, content_.size() - offset_});
    std::copy_n(content_.data() + offset_, n, buffer);
    offset_ += n;
    return static_cast<long>(n);
  }

 private:
  std::string content_;
  std::size_t chunk_;
  std::size_t offset_ = 0;
};

// Every line up to the end of the text, each followed by "|".
std::string AllLines(TextFileReader& reader) {
  std::string lines;
  // State decides, not the text: ReadLine at the end gives an empty line, which would look like an
  // empty line of the file.
  while (reader.State() == TextState::More) {
    const TextLine line = reader.ReadLine();
    EXPECT_FALSE(line.read_error);
    lines.append(line.text).append("|");
  }
  // The loop also stops on a read error, so this makes sure that the text really came to its end.
  EXPECT_EQ(reader.State(), TextState::AtEnd);
  return lines;
}

TEST(TextFileReader, LineEndsAndTheEndOfTheText) {
  const std::string x255(255, 'x');
  const struct {
    const char* name;
    std::string content;
    std::string lines;
  } cases[] = {
      {"CR LF", "a b\r\nc\r\n", "a b|c|"},
      {"LF", "a b\nc\n", "a b|c|"},
      {"a final line without a line end", "a\r\nb", "a|b|"},
      {"empty lines count", "a\r\n\r\n\nb\r\n", "a|||b|"},
      {"an empty file has no line", "", ""},
      {"Ctrl+Z at the start",
       "\x1a"
       "a\r\n",
       ""},
      {"Ctrl+Z inside a line ends it and the text",
       "a\r\nb\x1a"
       "c\r\nd\r\n",
       "a|b|"},
      {"Ctrl+Z after the last line end", "a\r\n\x1a\r\n", "a|"},
      {"a lone CR belongs to the line", "a\rb\r\n", "a\rb|"},
      {"a CR at the end of the file belongs to the line", "a\r", "a\r|"},
      {"only the CR before the LF is line end", "a\r\r\n", "a\r|"},
      {"255 characters and CR LF", x255 + "\r\n" + "b\n", x255 + "|b|"},
      {"a longer line: its first 255 characters", x255 + "yyyy\r\nb\r\n", x255 + "|b|"},
      {"a very long line", std::string(5000, 'z') + "\nb\n", std::string(255, 'z') + "|b|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One byte at a time splits every CR LF pair between two reads; at 4096 only the text with
    // 5000 characters in a line needs more than one read for its content.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
      SCOPED_TRACE(chunk);
      ChunkedFile file(c.content, chunk);
      TextFileReader reader(file);
      EXPECT_EQ(AllLines(reader), c.lines);
    }
  }
}

TEST(TextFileReader, LinesAcrossTheBufferBoundary) {
  // Lines of 9 bytes, then one whose CR is the last byte of the first read and its LF the first
  // byte of the next: reads of 2048 bytes (as a pipe may give) and reads of the whole buffer.
  for (const std::size_t chunk : {std::size_t{2048}, std::size_t{16384}}) {
    SCOPED_TRACE(chunk);
    std::string content;
    std::string expected;
    // Stops 1 to 9 bytes short of chunk - 1, so split_line is never empty. For 2048, 227 lines
    // take 2043 bytes, four "a" follow, and the CR lands at offset 2047.
    while (content.size() + 9 < chunk - 1) {
      content += "1234567\r\n";
      expected += "1234567|";
    }
    const std::string split_line(chunk - 1 - content.size(), 'a');
    content += split_line + "\r\nlast";
    expected += split_line + "|last|";
    // Confirms the layout first, since with the CR elsewhere the test could pass without a line
    // end crossing the boundary.
    ASSERT_EQ(content.find("\r\nlast"), chunk - 1);
    ChunkedFile file(content, chunk);
    TextFileReader reader(file);
    EXPECT_EQ(AllLines(reader), expected);
  }
}

TEST(TextFileReader, CountsTheLinesItGives) {
  const struct {
    const char* name;
    std::string content;
    int lines;
  } cases[] = {
      {"empty", "", 0},
      {"CR LF and an empty line", "a\r\n\r\nb\r\n", 3},
      {"a final line without a line end", "a\nb", 2},
      {"a long line is one line", std::string(600, 'x') + "\r\nb\r\n", 2},
      {"Ctrl+Z ends the count",
       "a\r\n\x1a"
       "b\r\n",
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ChunkedFile file(c.content, 3);
    TextFileReader reader(file);
    EXPECT_EQ(reader.LineNumber(), 0);
    int given = 0;
    while (reader.State() == TextState::More) {
      (void)reader.ReadLine();
      EXPECT_EQ(reader.LineNumber(), ++given);
    }
    EXPECT_EQ(given, c.lines);
    (void)reader.ReadLine();
    EXPECT_EQ(reader.LineNumber(), c.lines) << "the empty line at the end is no line of the file";
  }
}

TEST(TextFileReader, ReadErrorsAreReportedAndStay) {
  FakeFileSystem fs;
  {
    fs.Add("/d", "abc\r\ndef\r\n").fail_read_at = 5;
    auto file = fs.OpenInput("/d", nullptr).file;
    TextFileReader reader(*file);
    ASSERT_EQ(reader.State(), TextState::More);
    EXPECT_EQ(reader.ReadLine().text, "abc");
    EXPECT_EQ(reader.State(), TextState::ReadError);
    EXPECT_TRUE(reader.ReadLine().read_error);
    EXPECT_EQ(reader.State(), TextState::ReadError);
  }
  {
    fs.Add("/e", "abc\r\ndef\r\n").fail_read_at = 2;
    auto file = fs.OpenInput("/e", nullptr).file;
    TextFileReader reader(*file);
    ASSERT_EQ(reader.State(), TextState::More);
    const TextLine line = reader.ReadLine();
    EXPECT_TRUE(line.read_error) << "the failure inside a line is not hidden as a short line";
    EXPECT_TRUE(line.text.empty());
  }
  {
    fs.Add("/g", "abc\r\ndef");
    for (const auto& [size, after] :
         {std::pair{std::int64_t{8}, TextState::AtEnd}, std::pair{std::int64_t{20}, TextState::ReadError}}) {
      SCOPED_TRACE(size);
      auto file = fs.OpenInput("/g", nullptr).file;
      TextFileReader reader(*file, size);
      EXPECT_EQ(reader.ReadLine().text, "abc");
      EXPECT_EQ(reader.State(), TextState::More);
      const TextLine last = reader.ReadLine();
      EXPECT_EQ(last.read_error, after == TextState::ReadError) << "a file cut short while read is a read error";
      EXPECT_EQ(reader.State(), after);
    }
  }
  {
    fs.Add("/f", "abc").fail_read_at = 0;
    auto file = fs.OpenInput("/f", nullptr).file;
    TextFileReader reader(*file);
    EXPECT_EQ(reader.State(), TextState::ReadError);
  }
}

// Data files that change while they are read, and devices read as data files: a file cut short
// by another process is a read error, not a short data set; one that grows meanwhile is read as
// far as it went; a device that sends bytes without end never holds the program.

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

  // Opens the file as the input question does, the size from the facts of the opening, then
  // reads the first line.
  struct Opened {
    std::unique_ptr<InputFile> file;
    std::unique_ptr<TextFileReader> reader;
  };
  Opened Open() {
    Opened o;
    InputOpening opening = fs_.OpenInput(path_, nullptr);
    o.file = std::move(opening.file);
    if (!o.file) return o;
    EXPECT_EQ(opening.facts.size, kRows * kRowBytes);
    o.reader = std::make_unique<TextFileReader>(*o.file, opening.facts.size);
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
    auto file = fs.OpenInput(device, nullptr).file;
    ASSERT_NE(file, nullptr);
    TextFileReader reader(*file, -1);
    const TextLine line = reader.ReadLine();
    EXPECT_FALSE(line.read_error);
    EXPECT_EQ(line.text, std::string(MaxLineLength, '\0'));

    // Through the row reader: the row is refused as too long, and the reading stops.
    auto again = fs.OpenInput(device, nullptr).file;
    TextFileReader rows(*again, -1);
    testing::Dialog d;
    auto ws = std::make_unique<Workspace>();
    RowRecallTexts recall{};
    RowSource source{d.io, &rows, device, *ws, recall};
    CombinedRow row;
    EXPECT_EQ(ReadCombinedRow(source, RowMode::Names, 0, row), RowOutcome::Error);
    EXPECT_EQ(d.console.Text(), std::string("ERROR IN FILE ") + device +
                                    "\nA ROW MUST NOT EXCEED 132 CHARACTERS, APPLY CONTINUATION MARK (& or * or \\)\n");
  }
}

}  // namespace
}  // namespace morvalix
