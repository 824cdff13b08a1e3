/*
 * Exercises the handling of typed file names: checking them, turning them into absolute paths,
 * mapping device names to host devices, and asking about files and printers. Names are read in two
 * ways: the DOS way, with short names, backslashes and drive letters, and an extended way that
 * takes nearly any host name. Both expansions give an absolute path, and HostPath leaves a path
 * starting with a slash unchanged, so a name isn't converted twice. Console and file system are
 * fakes built inside each test, so no state passes between tests.
 */
#include "dosutil/file_names.h"

#include <gtest/gtest.h>

#include "support/fakes.h"

namespace morvalix {
namespace {

using testing::FakeConsole;
using testing::FakeFileSystem;

// The rows fix the order of the rules as well as their texts: "\rTOOLONGNAME" breaks two rules and
// must report the character, not the length. Only the part after the last separator is judged, so
// a long directory passes, and so does "C:\CLOCK$" although "Clock$" alone is refused. The
// extension counts from the last dot: "A.B.C.D.E.F" leaves the nine-character stem "A.B.C.D.E",
// one more than the eight of "LONGNAME.DAT".
TEST(CheckFileName, FirstBrokenRuleGivesItsMessage) {
  const struct {
    std::string name;
    std::string message;  // empty: accepted
  } cases[] = {
      {"", "NO FILENAME"},
      {"C:", "NO FILENAME"},
      {"DATA\\", "NO FILENAME"},
      {"data/", "NO FILENAME"},
      {"MY FILE.DAT", "CHARACTER   NOT ALLOWED IN FILENAME MY FILE.DAT"},
      {"a+b=c", "CHARACTER + NOT ALLOWED IN FILENAME a+b=c"},
      {"a*b", "CHARACTER * NOT ALLOWED IN FILENAME a*b"},
      {"x\xff", "CHARACTER \xff NOT ALLOWED IN FILENAME x\xff"},
      {"a\nb", "CHARACTER \n NOT ALLOWED IN FILENAME a\nb"},
      {"\rTOOLONGNAME", "CHARACTER \r NOT ALLOWED IN FILENAME \rTOOLONGNAME"},
      {"A.ABCD", "EXTENSION MUST NOT EXCEED THREE CHARACTERS"},
      {"LONGNAME9.DAT", "FILENAME LONGNAME9.DAT TOO LONG"},
      {"LONGNAME9", "FILENAME LONGNAME9 TOO LONG"},
      {"A.B.C.D.E.F", "FILENAME A.B.C.D.E.F TOO LONG"},
      {".", "FILENAME . ILLEGAL"},
      {"..", "FILENAME .. ILLEGAL"},
      {"Clock$", "FILENAME Clock$ ILLEGAL"},
      {"LONGNAME.DAT", ""},
      {"A.ABC", ""},
      {"A.", ""},
      {"A.B.C", ""},
      {"C:\\VERYLONGDIRECTORY\\X.DAT", ""},
      {"/home/user/long-directory-name/prices.dat", ""},
      {"C:\\CLOCK$", ""},
      {"con", ""},
      {"PRN", ""},
      {"\x84\x94.dat", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeConsole console;
    EXPECT_EQ(CheckFileName(console, c.name), c.message.empty());
    // An accepted name must print nothing at all; a refused one prints exactly one message and one
    // line feed.
    EXPECT_EQ(console.Text(), c.message.empty() ? "" : c.message + "\n");
    // A line feed in the name is shown on the message's row, not as a row end.
    EXPECT_EQ(console.Rows().size(), c.message.empty() ? 1u : 2u);
  }
}

// The match ignores case but covers the whole string: a trailing colon, a path in front or a
// leading blank makes it an ordinary name.
TEST(DeviceNames, WholeNamesInAnyCase) {
  EXPECT_TRUE(IsDeviceName("con"));
  EXPECT_TRUE(IsDeviceName("PRN"));
  EXPECT_TRUE(IsDeviceName("clock$"));
  EXPECT_TRUE(IsDeviceName("Com4"));
  EXPECT_FALSE(IsDeviceName("PRN:"));
  EXPECT_FALSE(IsDeviceName("C:\\NUL"));
  EXPECT_FALSE(IsDeviceName("LPT5"));
  EXPECT_FALSE(IsDeviceName(" CON"));
  EXPECT_TRUE(IsConsoleName("CoN"));
  EXPECT_FALSE(IsConsoleName("PRN"));
  EXPECT_TRUE(IsPrinterName("lpt2"));
  EXPECT_FALSE(IsPrinterName("con"));
  EXPECT_FALSE(IsPrinterName("COM1"));
}

// DOS numbers its ports from one and the host from zero, so LPT4 becomes lp3 and COM2 becomes
// ttyS1; PRN and AUX share the first port of their kind.
TEST(HostPath, DevicesAndDosNames) {
  EXPECT_EQ(HostPath("nul"), "/dev/null");
  EXPECT_EQ(HostPath("PRN"), "/dev/lp0");
  EXPECT_EQ(HostPath("LPT1"), "/dev/lp0");
  EXPECT_EQ(HostPath("lpt4"), "/dev/lp3");
  EXPECT_EQ(HostPath("COM2"), "/dev/ttyS1");
  EXPECT_EQ(HostPath("AUX"), "/dev/ttyS0");
  // The clock has no host counterpart, and the empty path says so.
  EXPECT_EQ(HostPath("CLOCK$"), "");
  EXPECT_EQ(HostPath("C:\\DATA\\Sales.Dat"), "/DATA/Sales.Dat");
  EXPECT_EQ(HostPath("data\\x.dat"), "data/x.dat");
}

// Relative names are joined to the given folder, then "." and ".." are resolved. Surplus ".."
// steps stop at the root: four of them from /home/user still give "/x". A trailing slash is kept,
// and an empty name gives the folder with one.
TEST(ExpandFileName, AbsolutePathWithCaseKept) {
  const struct {
    std::string name, expanded;
  } cases[] = {
      {"Sales.Dat", "/home/user/Sales.Dat"},
      {"c:Sales.Dat", "/home/user/Sales.Dat"},
      {"C:\\DATA\\x.dat", "/DATA/x.dat"},
      {"..\\other\\.\\x.dat", "/home/other/x.dat"},
      {"../../../../x", "/x"},
      {"./a//b/", "/home/user/a/b/"},
      {"", "/home/user/"},
      {"/", "/"},
      {"NUL", "/dev/null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ExpandFileName(c.name, "/home/user"), c.expanded);
  }
}

TEST(CheckExtendedFileName, AnyNameOfThisFileSystemButWhatNamesNoFile) {
  const struct {
    std::string name;
    std::string message;  // empty: accepted
  } cases[] = {
      {"", "NO FILENAME"},
      {"data/", "NO FILENAME"},
      {"~/", "NO FILENAME"},
      {".", "FILENAME . ILLEGAL"},
      {"..", "FILENAME .. ILLEGAL"},
      {"CLOCK$", "FILENAME CLOCK$ ILLEGAL"},
      {"monthly_prices.dat", ""},
      {"my data.dat", ""},
      {"prices.2024.final.dat", ""},
      {"LONGNAME9.DAT", ""},
      {"A.ABCD", ""},
      {"a+b=c;[1]*?.dat", ""},
      {"back\\slash:colon", ""},
      {"x\xff", ""},
      {"\x84\x94.dat", ""},
      {"~/data/x.dat", ""},
      {"/home/user/a folder/b.dat", ""},
      {"con", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeConsole console;
    EXPECT_EQ(CheckExtendedFileName(console, c.name), c.message.empty());
    EXPECT_EQ(console.Text(), c.message.empty() ? "" : c.message + "\n");
  }
}

TEST(TrimNameBlanks, OnlyTheOuterBlanksGo) {
  EXPECT_EQ(TrimNameBlanks("  my data.dat  "), "my data.dat");
  EXPECT_EQ(TrimNameBlanks("my  data.dat"), "my  data.dat");
  EXPECT_EQ(TrimNameBlanks("   "), "");
  EXPECT_EQ(TrimNameBlanks(""), "");
  EXPECT_EQ(TrimNameBlanks("x"), "x");
}

// A tilde stands for the home folder only as the entire first component and only if a home is
// given; in "~x.dat", in "a/~/b" or with an empty home it is an ordinary character. Backslash and
// colon are ordinary too, but device names still map to their devices.
TEST(ExpandExtendedFileName, HomeFolderAndEveryCharacterOfTheName) {
  const struct {
    std::string name, home, expanded;
  } cases[] = {
      {"my data.dat", "/home/me", "/home/user/my data.dat"},
      {"~/data/my data.dat", "/home/me", "/home/me/data/my data.dat"},
      {"~", "/home/me", "/home/me/"},
      {"~/", "/home/me", "/home/me/"},
      {"~/../other/x", "/home/me", "/home/other/x"},
      {"~x.dat", "/home/me", "/home/user/~x.dat"},
      {"a/~/b", "/home/me", "/home/user/a/~/b"},
      {"~/x.dat", "", "/home/user/~/x.dat"},
      {"~/x.dat", "/", "/x.dat"},
      {"a\\b.dat", "/home/me", "/home/user/a\\b.dat"},
      {"c:x.dat", "/home/me", "/home/user/c:x.dat"},
      {"../x y/./z", "/home/me", "/home/x y/z"},
      {"/srv//data/", "/home/me", "/srv/data/"},
      {"", "/home/me", "/home/user/"},
      {"NUL", "/home/me", "/dev/null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + " with home " + c.home);
    EXPECT_EQ(ExpandExtendedFileName(c.name, "/home/user", c.home), c.expanded);
  }
}

// Without this rule, an expanded extended name holding a backslash would reach a different file,
// because HostPath would turn "a\b.dat" into "a/b.dat".
TEST(HostPath, AFullPathStandsForItself) {
  EXPECT_EQ(HostPath("/home/user/a\\b.dat"), "/home/user/a\\b.dat");
  EXPECT_EQ(HostPath("/home/user/c:x"), "/home/user/c:x");
  EXPECT_EQ(ExpandFileName("/data\\x.dat", "/home/user"), "/data/x.dat") << "a typed name is still read the DOS way";
  EXPECT_EQ(HostPath("nul"), "/dev/null");
}

TEST(FileTests, ExistsAndSize) {
  FakeFileSystem fs;
  fs.Add("/d/empty.dat");
  fs.Add("/d/three.dat", "abc");
  fs.Add("/dev/null").device = true;
  // Registered as a directory so that "/d" is refused for being one, not for being absent.
  fs.directories.insert("/d");
  EXPECT_TRUE(FileExists(fs, "/d/empty.dat"));
  EXPECT_FALSE(FileExists(fs, "/d/missing.dat"));
  EXPECT_FALSE(FileExists(fs, "/d"));
  EXPECT_TRUE(FileExists(fs, "NUL"));
  EXPECT_FALSE(FileExists(fs, "PRN")) << "no /dev/lp0 here";
  EXPECT_FALSE(FileExists(fs, "CLOCK$"));
  EXPECT_EQ(FileSizeInBytes(fs, "/d/empty.dat"), 0);
  EXPECT_EQ(FileSizeInBytes(fs, "/d/three.dat"), 3);
  // Minus one marks a missing file or a directory, keeping both distinct from an empty file's 0.
  EXPECT_EQ(FileSizeInBytes(fs, "/d/missing.dat"), -1);
  EXPECT_EQ(FileSizeInBytes(fs, "/d"), -1);
  EXPECT_EQ(fs.opens_for_reading, 0) << "asked of the file system, nothing opened";

  // A file the user may write but not read exists, and has its size.
  FakeFileSystem::File& write_only = fs.Add("/d/write-only.dat", "12345");
  write_only.readable = false;
  EXPECT_TRUE(FileExists(fs, "/d/write-only.dat"));
  EXPECT_EQ(FileSizeInBytes(fs, "/d/write-only.dat"), 5);
}

TEST(PrinterReady, ProbesOnlyPrintersWithTheTestText) {
  FakeFileSystem fs;
  EXPECT_TRUE(PrinterReady(fs, "/home/user/x.dat"));
  EXPECT_TRUE(PrinterReady(fs, "NUL"));
  EXPECT_TRUE(fs.device_writes.empty()) << "no probe for a disk file or another device";
  // The fake lists no ready device yet, so this probe fails, but its write is still recorded as
  // the first of the two counted below.
  EXPECT_FALSE(PrinterReady(fs, "prn"));
  fs.ready_devices.insert("/dev/lp1");
  EXPECT_TRUE(PrinterReady(fs, "LPT2"));
  // Stops the test on a wrong count, since the lines below index the list.
  ASSERT_EQ(fs.device_writes.size(), 2u);
  EXPECT_EQ(fs.device_writes[0].path, "/dev/lp0");
  EXPECT_EQ(fs.device_writes[0].bytes, "    \r    \r    \r    \r    \r");
  EXPECT_LE(fs.device_writes[0].timeout_ms, 2000);
}

}  // namespace
}  // namespace morvalix
