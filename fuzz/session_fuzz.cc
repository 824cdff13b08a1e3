// The whole program fed random keystrokes: RunMorvalix over the stream console (so the bytes go
// through the key decoder as a script's bytes do), with a file system in memory that holds a few
// data files, one of which fails to read half-way and one whose writes fail. Every run must end
// at the end of its input with one of the program's own exit codes, and the transcript must hold no control byte but the
// line ends and the beep: no input can steer the terminal.
//
// Input: the first byte picks the command line; the rest is typed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "driver/start_up.h"
#include "platform/stream_console.h"
#include "support/fake_terminal.h"
#include "support/fakes.h"

namespace {

using namespace morvalix;

const std::vector<std::vector<std::string>> kCommandLines = {
    {},
    {"/idata.dat"},
    {"/idata.dat", "/oout.dat", "/c3"},
    {"/ibad.dat", "/c15"},
    {"/ibroken.dat", "/o/home/user/full.dat"},
    {"/iwide.dat", "/oNUL", "/c1"},
    {"/iDATA.DAT", "/oprn"},
};

void AddFiles(testing::FakeFileSystem& fs, testing::FakeDirectoryLister& lister) {
  fs.Add("/home/user/data.dat",
         "! prices\r\n  X  Y  Z\r\n1 2 3\r\n4 5 6\r\n7 8 -9\r\n10 11 12\r\n.5 # 1000\r\nEND\r\n");
  fs.Add("/home/user/bad.dat", "A B &\r\nC\r\n1 2 3\r\nx y\x1b[2J z\r\n\x1a junk");
  fs.Add("/home/user/broken.dat", "A B\r\n1 2\r\n3 4\r\n5 6\r\n7 8\r\n").fail_read_at = 14;
  static const std::string wide = [] {
    std::string text = "V1 V2 V3 V4 V5 V6 V7 V8 V9 V10 V11 V12 V13 V14 V15 V16 V17 V18 V19 V20 V21 V22 V23 V24\r\n";
    for (int row = 0; row < 30; ++row) {
      for (int v = 1; v <= 24; ++v) text += std::to_string(row * v % 97 + 1) + (v % 8 == 0 && v < 24 ? " &\r\n" : " ");
      text += "\r\n";
    }
    return text;
  }();
  fs.Add("/home/user/wide.dat", wide);
  fs.Add("/home/user/full.dat", "old").fail_write_at = 100;
  fs.Add("/home/user/out.dat", "previous");
  fs.Add("/dev/null").device = true;
  fs.directories.insert("/home/user");
  fs.directories.insert("/home/user/sub");
  lister.entries["/home/user/"] = {{".", true, false, false},         {"..", true, false, false},
                                   {"bad.dat", false, false, false},  {"broken.dat", false, false, false},
                                   {"data.dat", false, false, false}, {"sub", true, false, true},
                                   {"wide.dat", false, false, false}, {".hidden", false, true, false}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  testing::FakeClock clock;
  testing::FakeMemoryGauge memory(600000);
  testing::FakeFileSystem fs;
  testing::FakeDirectoryLister lister;
  AddFiles(fs, lister);
  testing::FakeTerminal terminal;
  terminal.Send(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  std::string standard_output;
  int status = -1;
  {
    StreamConsole console(terminal, data[0] & 0x80);
    Services services{clock,
                      memory,
                      fs,
                      lister,
                      [&console]() -> Console& { return console; },
                      [&standard_output](std::string_view bytes) { standard_output += bytes; }};
    std::vector<std::string> arguments = kCommandLines[data[0] % kCommandLines.size()];
    arguments.insert(arguments.begin(), "morvalix");
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    status = RunMorvalix(static_cast<int>(arguments.size()), argv.data(), services);
  }
  // The program's own exit codes: 1 for keys that end before it does (or a failed save), 2 for a
  // script whose answers it refused.
  if (status != 0 && status != 1 && status != 2) std::abort();
  for (const char c : terminal.written) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 32 && byte != '\r' && byte != '\n' && byte != '\a') || byte == 127) std::abort();
  }
  return 0;
}
