#include "platform/real_directory_lister.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/process_run.h"
#include "support/scratch_folder.h"

namespace morvalix {
namespace {

class RealDirectoryListerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.made());
    dir_ = folder_.path();
  }
  void Put(const std::string& name) { folder_.Put(name, "x"); }

  // The names as the system holds them, whatever the locale of the test.
  RealDirectoryLister lister_{NameCodec(NameEncoding::AsIs)};
  testing::ScratchFolder folder_{"morvalix-dir-"};
  std::string dir_;
};

struct Expected {
  std::string name;
  bool is_directory;
  bool is_hidden;
};

TEST_F(RealDirectoryListerTest, DotEntriesFirstThenByteOrderWithAttributes) {
  Put("b.dat");
  Put("B.dat");
  Put("a.dat");
  Put(".hidden");
  Put("\xc3\xa4.dat");  // a UTF-8 name sorts after every ASCII name
  ASSERT_EQ(::mkdir((dir_ + "/sub").c_str(), 0755), 0);
  ASSERT_EQ(::symlink("sub", (dir_ + "/link").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere", (dir_ + "/dangling").c_str()), 0);

  const auto entries = lister_.List(dir_ + "/");
  const Expected expected[] = {
      {".", true, false},         {"..", true, false},
      {".hidden", false, true},   {"B.dat", false, false},
      {"a.dat", false, false},    {"b.dat", false, false},
      {"dangling", false, false}, {"link", true, false},
      {"sub", true, false},       {"\xc3\xa4.dat", false, false},
  };
  ASSERT_EQ(entries.size(), std::size(expected));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(entries[i].name, expected[i].name);
    EXPECT_EQ(entries[i].is_directory, expected[i].is_directory);
    EXPECT_EQ(entries[i].is_hidden, expected[i].is_hidden);
  }
  EXPECT_EQ(lister_.List(dir_).size(), entries.size()) << "the closing slash is optional";
}

// The read-only letters of the files of `dir`, as "name:r" or "name:-" separated by blanks.
std::string ReadOnlyLetters(RealDirectoryLister& lister, const std::string& dir) {
  std::string letters;
  for (const DirectoryEntry& e : lister.List(dir))
    if (!e.is_directory) letters += e.name + (e.is_read_only ? ":r " : ":- ");
  return letters;
}

// The superuser may write every file, so as the superuser the listing is made by a child
// process that has become an ordinary user. The child enters `dir` first and lists it by a
// relative name: the ordinary user may not be able to pass the folders above it (a temporary
// folder of mode 0700).
std::string ReadOnlyLettersForAnOrdinaryUser(RealDirectoryLister& lister, const std::string& dir) {
  if (::geteuid() != 0) return ReadOnlyLetters(lister, dir);
  const testing::ChildRun child = testing::InChildSaying(
      [&lister](std::string& letters) {
        letters = ReadOnlyLetters(lister, ".");
        return 0;
      },
      {.as_nobody = true, .folder = dir});
  return child.exit_code == 0 ? child.said : "no ordinary user: exit code " + std::to_string(child.exit_code);
}

TEST_F(RealDirectoryListerTest, ReadOnlyIsWhatTheUserMayNotWrite) {
  Put("locked.txt");
  Put("open.txt");
  ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);
  ASSERT_EQ(::chmod((dir_ + "/locked.txt").c_str(), 0444), 0);
  ASSERT_EQ(::chmod((dir_ + "/open.txt").c_str(), 0666), 0);
  EXPECT_EQ(ReadOnlyLettersForAnOrdinaryUser(lister_, dir_), "locked.txt:r open.txt:- ");
  if (::geteuid() == 0) {
    EXPECT_EQ(ReadOnlyLetters(lister_, dir_), "locked.txt:- open.txt:- ");
  }
}

TEST_F(RealDirectoryListerTest, MissingDirectoryHasNoEntriesButItsParentsSpace) {
  EXPECT_TRUE(lister_.List(dir_ + "/none/").empty());
  const auto space = lister_.Space(dir_ + "/");
  ASSERT_TRUE(space.has_value());
  EXPECT_GT(space->total_bytes, 0u);
  EXPECT_LE(space->free_bytes, space->total_bytes);
  const auto missing = lister_.Space(dir_ + "/none/deeper/");
  ASSERT_TRUE(missing.has_value());
  EXPECT_EQ(missing->total_bytes, space->total_bytes);
}

}  // namespace
}  // namespace morvalix
