/*
 * Checks how the bytes of a data file become text in code page 437, and how a whole file is read
 * up to a size limit. The conversion takes bytes and returns text; the reading writes its messages
 * to the console and returns an outcome with the text. A fake file system supplies short files and
 * read failures, and an endless device shows that the limit also ends a read whose size is
 * unknown.
 */
#include "dataio/data_file_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "support/dialog.h"
#include "support/fakes.h"

namespace morvalix {
namespace {

using testing::FakeFileSystem;

// The choice is made for the text as a whole: one sequence that is not UTF-8 leaves the bytes as
// they are, the byte-order mark included. Bytes after a Ctrl+Z have no say in it, and a converted
// text ends before the Ctrl+Z.
TEST(DataFileText, Utf8OnlyWhenValidAndBeyondAscii) {
  const struct {
    const char* name;
    std::string bytes;
    std::string text;
  } cases[] = {
      {"ASCII passes", "X Y\r\n1 2\r\n", "X Y\r\n1 2\r\n"},
      {"UTF-8 letters become code page 437", "\xc3\xa4\xc3\x85\n", "\x84\x8f\n"},
      {"the byte-order mark goes", "\xef\xbb\xbfX\n", "X\n"},
      {"a byte-order mark of an ASCII file", "\xef\xbb\xbf", ""},
      {"a character beyond code page 437", "\xe2\x82\xac\n", "?\n"},
      {"not UTF-8: code page 437 as it is", "\xef\xbb\xbf\x84\n", "\xef\xbb\xbf\x84\n"},
      {"a sequence cut short at the end", "\xc3\xa4\xc3", "\xc3\xa4\xc3"},
      {"only the text before Ctrl+Z counts", "\xc3\xa4\n\x1a\xff", "\x84\n"},
      {"code page 437 before Ctrl+Z, anything after it", "\x84\n\x1a\xc3\xa4", "\x84\n\x1a\xc3\xa4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DataFileText(c.bytes), c.text);
  }
}

TEST(ReadWholeDataFile, TheLimitAndTheReadErrors) {
  testing::Dialog d;
  FakeFileSystem fs;
  fs.Add("/d/ten.dat", "0123456789");
  {
    auto file = fs.OpenForReading("/d/ten.dat");
    const WholeDataFile whole = ReadWholeDataFile(d.console, *file, 10, "/d/ten.dat", 10);
    EXPECT_EQ(whole.outcome, ReadOutcome::Accepted) << "a file of the limit reads";
    EXPECT_EQ(whole.text, "0123456789");
  }
  {
    auto file = fs.OpenForReading("/d/ten.dat");
    // The size is given as -1, unknown, so the limit has to be noticed from the bytes read.
    const WholeDataFile whole = ReadWholeDataFile(d.console, *file, -1, "/d/ten.dat", 9);
    EXPECT_EQ(whole.outcome, ReadOutcome::Error);
    EXPECT_EQ(d.console.Text(), "FILE /d/ten.dat EXCEEDS 9 BYTES\n");
    EXPECT_EQ(d.console.beeps, 1);
  }
  // In the second case no read fails, but the file was said to have 12 bytes and gives 10, which
  // counts as a read error. Both end with Ended, where a file over the limit ends with Error.
  const struct {
    const char* name;
    long fail_at;
    std::int64_t expected;
  } failures[] = {{"a read error", 4, -1}, {"cut short while read", -1, 12}};
  for (const auto& f : failures) {
    SCOPED_TRACE(f.name);
    testing::Dialog failed;
    // The file system is shared by the cases, so the second one has to set this back to -1.
    fs.files["/d/ten.dat"].fail_read_at = f.fail_at;
    auto file = fs.OpenForReading("/d/ten.dat");
    const WholeDataFile whole = ReadWholeDataFile(failed.console, *file, f.expected, "/d/ten.dat");
    EXPECT_EQ(whole.outcome, ReadOutcome::Ended);
    EXPECT_EQ(failed.console.Text(), "I/O ERROR WHILE READING FILE /d/ten.dat\n");
    EXPECT_EQ(failed.console.beeps, 1);
  }
}

// A device that sends bytes without end, as /dev/zero does.
class EndlessDevice : public InputFile {
 public:
  // Fills the whole buffer each time and never returns 0, so a reader that waits for the end of
  // the file would not stop.
  long Read(char* buffer, std::size_t size) override {
    std::fill_n(buffer, size, '\0');
    return static_cast<long>(size);
  }
};

TEST(ReadWholeDataFile, ADeviceWithoutEndIsGivenUpAtTheLimit) {
  testing::Dialog d;
  EndlessDevice zero;
  // Without a limit argument the default applies: 16777216 bytes, which is 16 * 1024 * 1024.
  const WholeDataFile whole = ReadWholeDataFile(d.console, zero, -1, "/dev/zero");
  EXPECT_EQ(whole.outcome, ReadOutcome::Error);
  EXPECT_EQ(d.console.Text(), "FILE /dev/zero EXCEEDS 16777216 BYTES\n");
}

}  // namespace
}  // namespace morvalix
