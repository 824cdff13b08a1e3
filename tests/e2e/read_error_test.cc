// End-to-end runs that meet a read error on the data file: /proc/self/mem opens as a regular file
// and fails its first read with EIO. The program ends with the message naming the file, exit
// code 0, and on a terminal leaves the terminal as it found it.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

constexpr const char* kMessage = "I/O ERROR WHILE READING FILE /proc/self/mem\n\a";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string ScratchFolder() {
  std::string pattern = ::testing::TempDir() + "morvalix-eio-XXXXXX";
  return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

TEST(ReadErrorEndToEnd, AnEioEndsTheScriptedRunWithTheMessage) {
  const std::string dir = ScratchFolder();
  ASSERT_FALSE(dir.empty());
  std::ofstream(dir + "/keys") << "\n\n\ny\nn\n";
  const std::string command = "cd '" + dir + "' && LC_ALL=C.UTF-8 '" MORVALIX_BINARY
                              "' /i/proc/self/mem < keys > out 2>&1; echo $? > status";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadFile(dir + "/status"), "0\n");
  const std::string out = ReadFile(dir + "/out");
  const std::string ending = "VARIABLE NAMES ALREADY IN INPUT FILE (n,Y)? \n" + std::string(kMessage);
  ASSERT_GE(out.size(), ending.size());
  EXPECT_EQ(out.substr(out.size() - ending.size()), ending) << out;
  std::system(("rm -rf '" + dir + "'").c_str());
}

// Runs the program in a tmux pane of its own and answers its questions with Enter.
TEST(ReadErrorEndToEnd, AnEioOnATerminalLeavesTheTerminalAsFound) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  const std::string dir = ScratchFolder();
  ASSERT_FALSE(dir.empty());
  std::ofstream(dir + "/script.sh") << "cd '" << dir << "'\n"
                                    << "stty -g > before\n"
                                    << "LC_ALL=C.UTF-8 '" << MORVALIX_BINARY << "' /i/proc/self/mem\n"
                                    << "echo $? > status\n"
                                    << "stty -g > after\n"
                                    << "echo FINISHED\n"
                                    << "sleep 600\n";
  const std::string tmux = "LC_ALL=C.UTF-8 tmux -f /dev/null -L morvalix-eio-" + std::to_string(getpid()) + " ";
  ASSERT_EQ(std::system((tmux + "new-session -d -x 80 -y 25 'sh " + dir + "/script.sh' >/dev/null 2>&1").c_str()), 0);
  auto screen = [&tmux]() {
    std::string text;
    FILE* pipe = popen((tmux + "capture-pane -p 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return text;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    pclose(pipe);
    return text;
  };
  auto wait_for = [&screen](const std::string& text) {
    for (int i = 0; i < 200; ++i) {
      if (screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  };
  // The three questions before the first read: the input, its name, the names row.
  for (const char* question : {"INPUT FROM FILE (n,Y)?", "INPUT FILE NAME? /proc/self/mem",
                               "VARIABLE NAMES ALREADY IN INPUT FILE (n,Y)?"}) {
    ASSERT_TRUE(wait_for(question)) << question << "\n" << screen();
    std::system((tmux + "send-keys Enter >/dev/null 2>&1").c_str());
  }
  ASSERT_TRUE(wait_for("FINISHED")) << screen();
  const std::string shown = screen();
  EXPECT_NE(shown.find("I/O ERROR WHILE READING FILE /proc/self/mem\nFINISHED\n"), std::string::npos) << shown;
  EXPECT_EQ(ReadFile(dir + "/status"), "0\n");
  EXPECT_FALSE(ReadFile(dir + "/before").empty());
  EXPECT_EQ(ReadFile(dir + "/after"), ReadFile(dir + "/before")) << "stty -g changed";
  std::system((tmux + "kill-server >/dev/null 2>&1").c_str());
  std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
