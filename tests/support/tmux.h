#pragma once
// A tmux server of the test's own, for the runs of the real programs that only a terminal shows:
// a pane of a given size running a shell script, its rows as tmux sees them, every byte the
// programs wrote into the pane, keys sent to it, and waits with a time limit for what must appear.
// The scripts themselves are in pane_script.h.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/file_bytes.h"
#include "support/process_run.h"
#include "support/scratch_folder.h"
#include "support/shell_word.h"
#include "support/wait_until.h"

namespace morvalix::testing {

/// True when a tmux binary is on the PATH.
inline bool HaveTmux() {
  Launch launch;
  launch.program = "tmux";
  launch.arguments = {"-V"};
  return RunProcess(launch).exit_code == 0;
}

/// A tmux server with one pane running `script` under sh. The script starts in the source folder
/// with D (a scratch folder of its own), M (the morvalix binary), Z (the zelmor binary),
/// LC_ALL=C.UTF-8, colours allowed, job control on (so that a stopped program really stops) and
/// no core files; it begins only once every byte of the pane goes to D/pane.out as well.
class Tmux {
 public:
  Tmux(int columns, int rows, const std::string& script) {
    static int counter = 0;
    socket_ = "morvalix-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    if (!dir_.made()) return;
    const std::string path = dir_.Path("script.sh");
    WriteFile(path, "cd " + ShellWord(SOURCE_DIR) + "\nD=" + ShellWord(dir_.path()) +
                        "\nM=" + ShellWord(MORVALIX_BINARY) + "\nZ=" + ShellWord(ZELMOR_BINARY) +
                        "\nexport LC_ALL=C.UTF-8\nunset NO_COLOR\nset -m\nulimit -c 0\n"
                        "while [ ! -e \"$D/go\" ]; do sleep 0.02; done\n" +
                        script);
    started_ = Command({"new-session", "-d", "-x", std::to_string(columns), "-y", std::to_string(rows),
                        "sh " + ShellWord(path)}) == 0 &&
               Command({"pipe-pane", "-o", "cat >> " + ShellWord(dir_.Path("pane.out"))}) == 0;
    if (!started_) return;
    socket_path_ = Output({"display-message", "-p", "#{socket_path}"});
    while (!socket_path_.empty() && socket_path_.back() == '\n') socket_path_.pop_back();
    WriteFile(dir_.Path("go"), "");
  }
  /// Ends the server and everything in the pane, and removes its socket; the scratch folder goes
  /// after it.
  ~Tmux() {
    Command({"kill-server"});
    if (!socket_path_.empty()) ::unlink(socket_path_.c_str());
  }
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  /// True when the server, the pane and the pipe of its output are running.
  bool started() const { return started_; }
  /// The script's scratch folder (D).
  const std::string& dir() const { return dir_.path(); }

  /// The pane's rows without trailing blanks; with the attribute changes as SGR when `escapes`.
  std::vector<std::string> Capture(bool escapes = false) {
    std::vector<std::string> rows;
    std::vector<std::string> arguments = {"capture-pane", "-p"};
    if (escapes) arguments.push_back("-e");
    std::istringstream lines(Output(arguments));
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    return rows;
  }

  /// The row at `index` (counted from 0), empty when the pane has no such row.
  std::string Row(std::size_t index) {
    const std::vector<std::string> rows = Capture();
    return index < rows.size() ? rows[index] : std::string();
  }

  /// True when a row of the pane is exactly `row`.
  bool ShowsRow(const std::string& row) {
    const std::vector<std::string> rows = Capture();
    return std::find(rows.begin(), rows.end(), row) != rows.end();
  }

  /// How many rows of the pane are exactly `row`.
  std::size_t RowsThatAre(const std::string& row) {
    const std::vector<std::string> rows = Capture();
    return static_cast<std::size_t>(std::count(rows.begin(), rows.end(), row));
  }

  /// The rows of the pane from the first that is `first` on, as many as `count`; fewer when the
  /// pane has fewer, none when no row is `first`.
  std::vector<std::string> RowsFrom(const std::string& first, std::size_t count) {
    const std::vector<std::string> rows = Capture();
    const auto at = std::find(rows.begin(), rows.end(), first);
    if (at == rows.end()) return {};
    const auto left = static_cast<std::size_t>(rows.end() - at);
    return std::vector<std::string>(at, at + static_cast<std::ptrdiff_t>(std::min(left, count)));
  }

  /// Waits up to ten seconds for a row that is exactly `row`.
  bool WaitForRow(const std::string& row) {
    return WaitUntil([&] { return ShowsRow(row); });
  }

  /// Waits up to ten seconds for the row at `index` to be exactly `row`.
  bool WaitForRowAt(std::size_t index, const std::string& row) {
    return WaitUntil([&] { return Row(index) == row; });
  }

  /// The cursor's column and row, counted from 0.
  std::pair<int, int> Cursor() {
    int x = -1, y = -1;
    std::istringstream(Output({"display-message", "-p", "#{cursor_x} #{cursor_y}"})) >> x >> y;
    return {x, y};
  }

  /// Waits up to ten seconds for the cursor to stand at column `x` (counted from 0).
  bool WaitForCursorColumn(int x) {
    return WaitUntil([&] { return Cursor().first == x; });
  }

  /// Sends keys in tmux's own notation, separated by blanks ("Home", "C-c", "End BSpace").
  void SendKeys(const std::string& keys) {
    std::vector<std::string> arguments = {"send-keys"};
    std::istringstream names(keys);
    for (std::string name; names >> name;) arguments.push_back(name);
    Command(arguments);
  }
  /// Types `text` literally.
  void Type(const std::string& text) { Command({"send-keys", "-l", text}); }
  /// Resizes the window (and its one pane).
  void Resize(int columns, int rows) {
    Command({"resize-window", "-x", std::to_string(columns), "-y", std::to_string(rows)});
  }
  /// The terminal device of the pane.
  std::string PaneTty() {
    std::string tty = Output({"display-message", "-p", "#{pane_tty}"});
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

  /// The bytes of a file in the scratch folder; empty while it is not there.
  std::string File(const std::string& name) const { return FileBytes(dir_.Path(name)).value_or(""); }

 private:
  // Runs tmux on the server of the test; what it wrote to its standard output, and its exit code.
  ProcessRun Run(const std::vector<std::string>& arguments) {
    Launch launch;
    launch.program = "tmux";
    launch.arguments = {"-f", "/dev/null", "-L", socket_};
    launch.arguments.insert(launch.arguments.end(), arguments.begin(), arguments.end());
    launch.errors_apart = true;
    return RunProcess(launch);
  }
  int Command(const std::vector<std::string>& arguments) { return Run(arguments).exit_code; }
  std::string Output(const std::vector<std::string>& arguments) { return Run(arguments).output; }

  ScratchFolder dir_{"morvalix-e2e-"};
  std::string socket_;
  std::string socket_path_;
  bool started_ = false;
};

}  // namespace morvalix::testing
