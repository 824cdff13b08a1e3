#include "platform/real_file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "dosutil/file_names.h"

namespace morvalix {
namespace {

class RealFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/morvalix-fs-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  void Put(const std::string& name, const std::string& content) { std::ofstream(dir_ + "/" + name) << content; }
  std::string Get(const std::string& name) {
    std::ifstream in(dir_ + "/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string Listing() {
    std::string names;
    for (const std::string& n : {std::string("ls -A '") + dir_ + "'"}) {
      FILE* p = ::popen(n.c_str(), "r");
      char buf[256];
      while (std::fgets(buf, sizeof buf, p) != nullptr) names += buf;
      ::pclose(p);
    }
    return names;
  }

  RealFileSystem fs_;
  std::string dir_;
};

TEST_F(RealFileSystemTest, ReadsFilesButNotDirectories) {
  Put("a.dat", "hello");
  auto in = fs_.OpenForReading(dir_ + "/a.dat");
  ASSERT_NE(in, nullptr);
  char buf[16];
  EXPECT_EQ(in->Read(buf, sizeof buf), 5);
  EXPECT_EQ(in->Read(buf, sizeof buf), 0);
  EXPECT_EQ(fs_.OpenForReading(dir_), nullptr);
  EXPECT_EQ(fs_.OpenForReading(dir_ + "/none"), nullptr);
  EXPECT_EQ(FileSizeInBytes(fs_, dir_ + "/a.dat"), 5);
  EXPECT_EQ(FileSizeInBytes(fs_, dir_), -1);
}

TEST_F(RealFileSystemTest, ReplacesAFileOnlyWhenClosedAndKeepsItsMode) {
  Put("out.dat", "old contents");
  ASSERT_EQ(::chmod((dir_ + "/out.dat").c_str(), 0640), 0);
  {
    auto out = fs_.CreateForWriting(dir_ + "/out.dat");
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(out->Write("new"));
    EXPECT_EQ(Get("out.dat"), "old contents") << "nothing changes before the close";
    EXPECT_TRUE(out->Close());
  }
  EXPECT_EQ(Get("out.dat"), "new");
  struct stat st {};
  ASSERT_EQ(::stat((dir_ + "/out.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Listing(), "out.dat\n") << "no temporary file is left";
}

TEST_F(RealFileSystemTest, AnUnfinishedSaveLeavesThePreviousFile) {
  Put("out.dat", "old contents");
  {
    auto out = fs_.CreateForWriting(dir_ + "/out.dat");
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(out->Write(std::string(5000, 'x')));
    // The program ended (a write error elsewhere) without closing the file.
  }
  EXPECT_EQ(Get("out.dat"), "old contents");
  EXPECT_EQ(Listing(), "out.dat\n");
}

TEST_F(RealFileSystemTest, WritesDevicesDirectlyAndReportsAFullDevice) {
  auto out = fs_.CreateForWriting("/dev/full");
  ASSERT_NE(out, nullptr);
  bool ok = out->Write(std::string(100, 'x'));
  ok = out->Close() && ok;
  EXPECT_FALSE(ok);
  auto null = fs_.CreateForWriting("/dev/null");
  ASSERT_NE(null, nullptr);
  EXPECT_TRUE(null->Write("abc"));
  EXPECT_TRUE(null->Close());
}

TEST_F(RealFileSystemTest, PrinterWithoutReaderIsNotReady) {
  const std::string fifo = dir_ + "/lp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(fs_.WriteToDeviceWithin(fifo, "    \r", 2000));
  EXPECT_FALSE(fs_.WriteToDeviceWithin(dir_ + "/no-such-device", "    \r", 2000));
  EXPECT_FALSE(PrinterReady(fs_, "LPT4")) << "no printer device on this machine";
  EXPECT_TRUE(fs_.WriteToDeviceWithin("/dev/null", "    \r", 2000));
}

}  // namespace
}  // namespace morvalix
