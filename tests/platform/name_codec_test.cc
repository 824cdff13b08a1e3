// Names between the program (code page 437) and the machine (the locale's encoding), on real
// files named in UTF-8.

#include "platform/name_codec.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "platform/real_directory_lister.h"
#include "platform/real_file_system.h"
#include "support/scratch_folder.h"

namespace morvalix {
namespace {

// Conversions between code page 437 and UTF-8 are checked first on bare strings, then on names
// that RealFileSystem and RealDirectoryLister create, find and list in a scratch folder. In the
// fixture both objects hold a Utf8 codec, so a name given as code page 437 bytes reaches the disk
// as UTF-8 and the listing turns it back. The scratch folder is addressed by raw bytes, which
// shows what the disk really holds. Tests of the AsIs encoding or of UTF-8 text build their own
// objects over the same folder.
TEST(NameCodec, Cp437AndUtf8MeetCharacterByCharacter) {
  struct Case {
    const char* name;
    std::string cp437;
    std::string utf8;
  };
  const Case cases[] = {
      {"ASCII passes", "/home/user/prices.dat", "/home/user/prices.dat"},
      {"national letters", "b\x84\x94\x86.dat", "b\xc3\xa4\xc3\xb6\xc3\xa5.dat"},
      {"capitals", "\x8e\x99\x8f", "\xc3\x84\xc3\x96\xc3\x85"},
      {"box drawing and Greek", "\xc9\xe0\xe1", "\xe2\x95\x94\xce\xb1\xc3\x9f"},
      {"the last byte, a no-break space", "\xff", "\xc2\xa0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Cp437TextToUtf8(c.cp437), c.utf8);
    EXPECT_EQ(Utf8ToCp437Text(c.utf8), c.cp437);
    EXPECT_TRUE(IsValidUtf8(c.utf8));
  }
}

TEST(NameCodec, WhatCodePage437CannotShowComesBackAsAQuestionMark) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string cp437;
    bool valid;  // valid UTF-8, though code page 437 cannot show it
  };
  const Case cases[] = {
      {"a character outside code page 437", "\xe6\x97\xa5.dat", "?.dat", true},
      {"a character of four bytes",
       "a\xf0\x9f\x98\x80"
       "b",
       "a?b", true},
      {"a stray byte of another encoding", "b\xe4.dat", "b?.dat", false},
      {"a sequence cut short", "x\xc3", "x?", false},
      {"an overlong form of the slash", "\xc0\xaf", "??", false},
      {"a surrogate", "\xed\xa0\x80", "???", false},
      {"past U+10FFFF", "\xf4\x90\x80\x80", "????", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8ToCp437Text(c.utf8), c.cp437);
    // The converted text alone cannot tell an unshowable character from broken input, since both
    // give question marks, so validity is compared separately.
    EXPECT_EQ(IsValidUtf8(c.utf8), c.valid);
  }
}

TEST(NameCodec, OtherLocalesPassNamesAsTheyAre) {
  const NameCodec as_is(NameEncoding::AsIs);
  EXPECT_FALSE(as_is.Converts());
  EXPECT_EQ(as_is.ToSystem("b\x84.dat"), "b\x84.dat");
  EXPECT_EQ(as_is.FromSystem("\xe6\x97\xa5"), "\xe6\x97\xa5");
  const NameCodec utf8(NameEncoding::Utf8);
  EXPECT_TRUE(utf8.Converts());
  EXPECT_EQ(utf8.ToSystem("b\x84.dat"), "b\xc3\xa4.dat");
  EXPECT_EQ(utf8.FromSystem("b\xc3\xa4.dat"), "b\x84.dat");
}

class Utf8Names : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.made());
    dir_ = folder_.path();
  }
  void TearDown() override {
    // Set only by EnterRaw. The current directory belongs to the whole process, and TearDown runs
    // before the members are destroyed, so the process has left the scratch folder by the time
    // folder_ goes.
    if (!cwd_.empty()) {
      EXPECT_EQ(::chdir(cwd_.c_str()), 0);
    }
  }
  void Touch(const std::string& raw_name) {
    folder_.Put(raw_name, "");
    ASSERT_TRUE(folder_.Exists(raw_name));
  }
  bool ExistsRaw(const std::string& raw_name) { return folder_.Exists(raw_name); }
  // Makes the folder and enters it by its raw bytes, without the codec. The old directory is
  // stored before anything changes, so TearDown can return even when a later step fails. Call it
  // once per test: a second call would store the scratch subfolder as the place to return to.
  void EnterRaw(const std::string& raw_name) {
    char here[PATH_MAX];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    cwd_ = here;
    ASSERT_EQ(::mkdir((dir_ + "/" + raw_name).c_str(), 0755), 0);
    ASSERT_EQ(::chdir((dir_ + "/" + raw_name).c_str()), 0);
  }

  RealFileSystem fs_{NameCodec(NameEncoding::Utf8)};
  RealDirectoryLister lister_{NameCodec(NameEncoding::Utf8)};
  morvalix::testing::ScratchFolder folder_{"morvalix-names-"};
  std::string dir_;  // ASCII: mkdtemp under the test folder
  std::string cwd_;
};

TEST_F(Utf8Names, ATypedNameIsCreatedAsUtf8AndFoundWhenTypedAgain) {
  auto out = fs_.OpenOutput(dir_ + "/\x84.dat", nullptr);
  ASSERT_NE(out.file, nullptr);
  ASSERT_TRUE(out.file->Write("1 2\r\n"));
  ASSERT_TRUE(out.file->Close());
  EXPECT_TRUE(ExistsRaw("\xc3\xa4.dat")) << "the UTF-8 bytes of the name on the disk";
  EXPECT_FALSE(ExistsRaw("\x84.dat"));

  Touch("b\xc3\xa4.dat");
  EXPECT_EQ(fs_.Probe(dir_ + "/b\x84.dat").kind, PathKind::Regular);
  EXPECT_TRUE(fs_.Examine(dir_ + "/b\x84.dat").has_value());
  EXPECT_NE(fs_.OpenInput(dir_ + "/b\x84.dat", nullptr).file, nullptr);
  EXPECT_NE(fs_.OpenInput(dir_ + "/\x84.dat", nullptr).file, nullptr);
  // C3 and A4 count as two characters of code page 437, so the name looked up on the disk is not
  // that of the existing file.
  EXPECT_EQ(fs_.Probe(dir_ + "/b\xc3\xa4.dat").kind, PathKind::Missing)
      << "the program's text is code page 437: its bytes are not passed through";
}

TEST_F(Utf8Names, TheListingShowsUtf8NamesAsCodePage437) {
  Touch("b\xc3\xa4.dat");
  Touch("\xe6\x97\xa5.dat");
  Touch("raw\xe4.dat");
  Touch("plain.dat");
  std::string names;
  for (const DirectoryEntry& e : lister_.List(dir_ + "/")) names += e.name + "|";
  // The order is that of the shown names, not of the raw bytes: E6 would sort after every ASCII
  // letter, but as "?" (3F) the name comes before "b" (62).
  EXPECT_EQ(names, ".|..|?.dat|b\x84.dat|plain.dat|raw?.dat|");
  ASSERT_TRUE(lister_.Space(dir_ + "/").has_value());
}

TEST_F(Utf8Names, ACurrentDirectoryThatCodePage437CannotShowStillResolvesNames) {
  EnterRaw("\xe6\x97\xa5\xe6\x9c\xac");
  const std::string shown = fs_.CurrentDirectory();
  EXPECT_EQ(shown, dir_ + "/??");
  {
    // The question marks cannot be decoded back into the folder's real name, so a path that begins
    // with the text from CurrentDirectory has to be resolved as the current directory itself.
    auto out = fs_.OpenOutput(shown + "/\x84.dat", nullptr);
    ASSERT_NE(out.file, nullptr);
    ASSERT_TRUE(out.file->Close());
  }
  EXPECT_TRUE(ExistsRaw("\xe6\x97\xa5\xe6\x9c\xac/\xc3\xa4.dat"));
  EXPECT_EQ(fs_.Probe(shown + "/\x84.dat").kind, PathKind::Regular);
  EXPECT_EQ(fs_.Probe(shown).kind, PathKind::Directory);
  EXPECT_EQ(fs_.Probe(dir_).kind, PathKind::Directory) << "the folders above it pass as they are";
  std::string names;
  for (const DirectoryEntry& e : lister_.List(shown + "/")) names += e.name + "|";
  EXPECT_EQ(names, ".|..|\x84.dat|");
}

TEST_F(Utf8Names, InAnotherLocaleTheBytesPassUnchanged) {
  RealFileSystem fs{NameCodec(NameEncoding::AsIs)};
  auto out = fs.OpenOutput(dir_ + "/\x84.dat", nullptr);
  ASSERT_NE(out.file, nullptr);
  ASSERT_TRUE(out.file->Close());
  EXPECT_TRUE(ExistsRaw("\x84.dat"));
  RealDirectoryLister lister{NameCodec(NameEncoding::AsIs)};
  // The folder holds one file, and the dot entries come first, so the last entry is that file.
  EXPECT_EQ(lister.List(dir_).back().name, "\x84.dat");
}

TEST_F(Utf8Names, ForUtf8TextTheNamesAreTheirBytesInAUtf8LocaleToo) {
  RealFileSystem fs{NameCodec(NameEncoding::Utf8)};
  RealDirectoryLister lister{NameCodec(NameEncoding::Utf8)};
  // The lister and the file system are switched separately. Without this call E2 82 AC would be
  // taken as three code page 437 characters and written to the disk as a longer name.
  fs.UseTextEncoding(TextEncoding::Utf8);
  lister.UseTextEncoding(TextEncoding::Utf8);
  auto out = fs.OpenOutput(dir_ + "/\xe2\x82\xacuro.dat", nullptr);  // €uro.dat
  ASSERT_NE(out.file, nullptr);
  ASSERT_TRUE(out.file->Close());
  EXPECT_TRUE(ExistsRaw("\xe2\x82\xacuro.dat")) << "not ?uro.dat";
  EXPECT_EQ(lister.List(dir_ + "/").back().name, "\xe2\x82\xacuro.dat");
  EXPECT_EQ(fs.Probe(dir_ + "/\xe2\x82\xacuro.dat").kind, PathKind::Regular);

  EXPECT_EQ(NameCodec(NameEncoding::Utf8).ForText(TextEncoding::Utf8).FromSystem("\xc5\x82\xff"), "\xc5\x82\xff")
      << "even bytes that are no UTF-8 pass";
  // With code page 437 text the same Utf8 codec still converts, so ForText changes the result only
  // where the text is UTF-8 itself.
  EXPECT_EQ(NameCodec(NameEncoding::Utf8).ForText(TextEncoding::Cp437).FromSystem("\xc3\xa4"), "\x84");
}

}  // namespace
}  // namespace morvalix
