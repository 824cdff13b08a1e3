// Saves into a file system that fills up: the file that was there stays byte for byte.

#include <gtest/gtest.h>

#include <string>

#include "platform/real_file_system.h"
#include "support/small_tmpfs.h"

namespace morvalix {
namespace {

using testing::SmallTmpfs;

// A previous file with every byte value, so that any change to it shows.
std::string PreviousContent() {
  std::string content;
  for (int i = 0; i < 3000; ++i) content += static_cast<char>(i * 7 % 256);
  return content;
}

// What a save writes: `count` lines of three 13-character items and CR LF (41 bytes each).
std::string Lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "        1.000       10.000        0.000\r\n";
  return text;
}

TEST(SaveToFullDisk, AFailureHalfWayOrAtTheCloseLeavesThePreviousFile) {
  struct Case {
    const char* name;
    std::int64_t room;  // bytes left free once the previous file is there
    int lines;          // lines the save writes
    bool write_fails;   // the failure shows at a write (else only at the close)
  };
  const Case cases[] = {
      {"half-way: the first pages fit, then the disk is full", 8192, 400, true},
      {"at the close: one buffer's worth, no room at all", 0, 40, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmallTmpfs disk;
    MORVALIX_SKIP_UNLESS_MOUNTED(disk);
    disk.Write("out.dat", PreviousContent());
    ASSERT_TRUE(disk.FillLeaving(c.room));

    RealFileSystem fs;
    auto out = fs.CreateForWriting(disk.Path("out.dat"));
    ASSERT_NE(out, nullptr);
    bool written = true;
    const std::string text = Lines(c.lines);
    for (std::size_t at = 0; at < text.size() && written; at += 13) written = out->Write(text.substr(at, 13));
    EXPECT_EQ(written, !c.write_fails);
    if (written) {
      EXPECT_FALSE(out->Close());
    }
    out.reset();
    EXPECT_EQ(disk.Read("out.dat"), PreviousContent());
    EXPECT_EQ(disk.Names(), "out.dat\n") << "the temporary file is gone";
  }
}

TEST(SaveToFullDisk, ASaveThatFitsBesideThePreviousFileReplacesIt) {
  SmallTmpfs disk;
  MORVALIX_SKIP_UNLESS_MOUNTED(disk);
  disk.Write("out.dat", PreviousContent());
  ASSERT_TRUE(disk.FillLeaving(8192));
  RealFileSystem fs;
  auto out = fs.CreateForWriting(disk.Path("out.dat"));
  ASSERT_NE(out, nullptr);
  const std::string text = Lines(150);
  ASSERT_LE(text.size(), 8192u);
  EXPECT_TRUE(out->Write(text));
  EXPECT_TRUE(out->Close());
  EXPECT_EQ(disk.Read("out.dat"), text);
  EXPECT_EQ(disk.Names(), "out.dat\n");
}

}  // namespace
}  // namespace morvalix
