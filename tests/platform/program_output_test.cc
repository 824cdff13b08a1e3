// A script written with the safe save is put in place ready to be run: a new one with the bits
// 0755 less the umask, a replaced one with its own bits and the execute bit of each class that
// may read it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/real_file_system.h"
#include "support/process_run.h"
#include "support/scratch_folder.h"

namespace morvalix {
namespace {

class ProgramOutputTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.made()); }
  void TearDown() override { ::umask(saved_umask_); }
  // Writes `content` as the program `name` under `mask`; true when it was put in place.
  bool Write(const std::string& name, const std::string& content, mode_t mask) {
    ::umask(mask);
    OutputOpening opening = fs_.OpenProgramOutput(dir_.Path(name));
    if (!opening.file) return false;
    const bool written = opening.file->Write(content);
    return opening.file->Close() && written;
  }
  mode_t Bits(const std::string& name) const { return dir_.Stat(name).st_mode & 07777; }

  RealFileSystem fs_;
  testing::ScratchFolder dir_{"morvalix-files-", testing::ScratchUse::kWithNobody};
  mode_t saved_umask_ = ::umask(022);
};

TEST_F(ProgramOutputTest, ANewScriptMayBeRun) {
  const struct {
    mode_t mask;
    mode_t bits;
  } cases[] = {{022, 0755}, {077, 0700}, {002, 0755}, {027, 0750}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    const std::string name = "new" + std::to_string(c.mask) + ".sh";
    ASSERT_TRUE(Write(name, "#!/bin/sh\n", c.mask));
    EXPECT_EQ(Bits(name), c.bits);
    EXPECT_EQ(dir_.Get(name), "#!/bin/sh\n");
  }
  EXPECT_EQ(dir_.Names(), "new18.sh\nnew2.sh\nnew23.sh\nnew63.sh\n") << "no temporary file is left";
}

TEST_F(ProgramOutputTest, AReplacedScriptMayBeRunByWhoeverMayReadIt) {
  const struct {
    mode_t old_bits;
    mode_t mask;
    mode_t bits;
  } cases[] = {{0600, 022, 0700}, {0644, 022, 0755}, {0644, 077, 0744}, {0640, 022, 0750}, {0755, 077, 0755}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.old_bits) + " " + std::to_string(c.mask));
    dir_.Put("rec.sh", "old");
    ASSERT_EQ(::chmod(dir_.Path("rec.sh").c_str(), c.old_bits), 0);
    ASSERT_TRUE(Write("rec.sh", "#!/bin/sh\n", c.mask));
    EXPECT_EQ(Bits("rec.sh"), c.bits);
    EXPECT_EQ(dir_.Get("rec.sh"), "#!/bin/sh\n");
  }
}

TEST_F(ProgramOutputTest, AScriptWrittenInPlaceKeepsItsIdentity) {
  dir_.Put("rec.sh", "old");
  ASSERT_EQ(::chmod(dir_.Path("rec.sh").c_str(), 0644), 0);
  ASSERT_EQ(::link(dir_.Path("rec.sh").c_str(), dir_.Path("other.sh").c_str()), 0);
  const ino_t inode = dir_.Stat("rec.sh").st_ino;
  ASSERT_TRUE(Write("rec.sh", "#!/bin/sh\n", 022));
  EXPECT_EQ(dir_.Stat("rec.sh").st_ino, inode);
  EXPECT_EQ(Bits("other.sh"), 0755);
  EXPECT_EQ(dir_.Get("other.sh"), "#!/bin/sh\n");
}

TEST_F(ProgramOutputTest, DataFilesStayWithoutExecuteBits) {
  ::umask(022);
  OutputOpening opening = fs_.OpenOutput(dir_.Path("out.dat"), nullptr);
  ASSERT_NE(opening.file, nullptr);
  ASSERT_TRUE(opening.file->Write("X\r\n"));
  ASSERT_TRUE(opening.file->Close());
  EXPECT_EQ(Bits("out.dat"), 0644);
}

}  // namespace
}  // namespace morvalix
