#pragma once
// A tmux server of the test's own, for the runs of the real program that only a terminal shows:
// a pane of a given size running a shell script, its rows as tmux sees them, every byte the
// program wrote into the pane, keys sent to it, and waits with a time limit for what must appear.

#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "support/temp_folder.h"

namespace morvalix::e2e {

/// A new empty directory under the test's temporary directory; when none could be made, the test
/// fails with the cause and the path is empty.
inline std::string TempDirectory() { return testing::NewTempFolder("morvalix-e2e-"); }

/// `text` as one word for sh, whatever characters it holds.
inline std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

/// True when a tmux binary is on the PATH.
inline bool HaveTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

/// Waits up to `seconds` for `condition`, checking it every 20 ms; true when it came.
inline bool WaitUntil(const std::function<bool()>& condition, double seconds = 10) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

/// A tmux server with one pane running `script` under sh. The script starts in the source folder
/// with D (a scratch folder of its own), M (the morvalix binary), LC_ALL=C.UTF-8, colours
/// allowed, job control on (so that a stopped program really stops) and no core files; it begins
/// only once every byte of the pane goes to D/pane.out as well.
class Tmux {
 public:
  Tmux(int columns, int rows, const std::string& script) {
    static int counter = 0;
    socket_ = "morvalix-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    dir_ = TempDirectory();
    if (dir_.empty()) return;
    const std::string path = dir_ + "/script.sh";
    std::ofstream(path) << "cd " << ShellQuoted(SOURCE_DIR) << "\nD=" << ShellQuoted(dir_)
                        << "\nM=" << ShellQuoted(MORVALIX_BINARY)
                        << "\nexport LC_ALL=C.UTF-8\nunset NO_COLOR\nset -m\nulimit -c 0\n"
                        << "while [ ! -e \"$D/go\" ]; do sleep 0.02; done\n"
                        << script;
    started_ = Command("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " " +
                       ShellQuoted("sh " + ShellQuoted(path))) == 0 &&
               Command("pipe-pane -o " + ShellQuoted("cat >> " + ShellQuoted(dir_ + "/pane.out"))) == 0;
    if (!started_) return;
    socket_path_ = Output("display-message -p '#{socket_path}'");
    while (!socket_path_.empty() && socket_path_.back() == '\n') socket_path_.pop_back();
    std::ofstream(dir_ + "/go") << "";
  }
  /// Ends the server and everything in the pane, and removes its socket and scratch folder.
  ~Tmux() {
    Command("kill-server");
    if (!socket_path_.empty()) unlink(socket_path_.c_str());
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  /// True when the server, the pane and the pipe of its output are running.
  bool started() const { return started_; }
  /// The script's scratch folder (D).
  const std::string& dir() const { return dir_; }

  /// The pane's rows without trailing blanks; with the attribute changes as SGR when `escapes`.
  std::vector<std::string> Capture(bool escapes = false) {
    std::vector<std::string> rows;
    const std::string text = Output(std::string("capture-pane -p") + (escapes ? " -e" : ""));
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    return rows;
  }

  /// The row at `index` (counted from 0), empty when the pane has no such row.
  std::string Row(std::size_t index) {
    const std::vector<std::string> rows = Capture();
    return index < rows.size() ? rows[index] : std::string();
  }

  /// Waits up to ten seconds for a row that is exactly `row`.
  bool WaitForRow(const std::string& row) {
    return WaitUntil([&] {
      for (const std::string& r : Capture()) {
        if (r == row) return true;
      }
      return false;
    });
  }

  /// Waits up to ten seconds for the row at `index` to be exactly `row`.
  bool WaitForRowAt(std::size_t index, const std::string& row) {
    return WaitUntil([&] { return Row(index) == row; });
  }

  /// The cursor's column and row, counted from 0.
  std::pair<int, int> Cursor() {
    int x = -1, y = -1;
    std::istringstream(Output("display-message -p '#{cursor_x} #{cursor_y}'")) >> x >> y;
    return {x, y};
  }

  /// Waits up to ten seconds for the cursor to stand at column `x` (counted from 0).
  bool WaitForCursorColumn(int x) {
    return WaitUntil([&] { return Cursor().first == x; });
  }

  /// Sends keys in tmux's own notation ("Home", "C-c", "Tab", "x").
  void SendKeys(const std::string& keys) { Command("send-keys " + keys); }
  /// Types `text` literally (no shell quote in it).
  void Type(const std::string& text) { Command("send-keys -l '" + text + "'"); }
  /// Resizes the window (and its one pane).
  void Resize(int columns, int rows) {
    Command("resize-window -x " + std::to_string(columns) + " -y " + std::to_string(rows));
  }
  /// The terminal device of the pane.
  std::string PaneTty() {
    std::string tty = Output("display-message -p '#{pane_tty}'");
    while (!tty.empty() && (tty.back() == '\n' || tty.back() == '\r')) tty.pop_back();
    return tty;
  }

  /// Every byte written into the pane since the script began.
  std::string PaneOutput() const { return File("pane.out"); }

  /// Waits up to ten seconds for `bytes` in the pane's output at or after `from`; their position,
  /// or std::string::npos.
  std::size_t WaitForOutput(const std::string& bytes, std::size_t from = 0) {
    std::size_t at = std::string::npos;
    WaitUntil([&] {
      at = PaneOutput().find(bytes, from);
      return at != std::string::npos;
    });
    return at;
  }

  /// The contents of a file in the scratch folder.
  std::string File(const std::string& name) const {
    std::ifstream file(dir_ + "/" + name);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }

 private:
  std::string Prefix() const { return "LC_ALL=C.UTF-8 tmux -f /dev/null -L " + socket_ + " "; }
  int Command(const std::string& arguments) { return std::system((Prefix() + arguments + " >/dev/null 2>&1").c_str()); }
  std::string Output(const std::string& arguments) {
    std::string text;
    FILE* pipe = popen((Prefix() + arguments + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return text;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    pclose(pipe);
    return text;
  }

  std::string socket_;
  std::string socket_path_;
  std::string dir_;
  bool started_ = false;
};

}  // namespace morvalix::e2e
