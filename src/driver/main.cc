// morvalix: transformations on statistical observations.

#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string_view>

#include "driver/start_up.h"
#include "platform/console_factory.h"
#include "platform/real_clock.h"
#include "platform/real_directory_lister.h"
#include "platform/real_file_system.h"
#include "platform/real_memory_gauge.h"

namespace {

void WriteStandardOutput(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

int main(int argc, char** argv) {
  morvalix::RealClock clock;
  morvalix::RealMemoryGauge memory;
  morvalix::RealFileSystem fs;
  morvalix::RealDirectoryLister lister;
  // The console is opened only when the screen is needed, and restores the terminal when it goes.
  std::unique_ptr<morvalix::Console> console;
  morvalix::Services services{
      clock, memory, fs, lister,
      [&console]() -> morvalix::Console& {
        if (!console) console = morvalix::OpenConsole();
        return *console;
      },
      WriteStandardOutput};
  return morvalix::RunMorvalix(argc, argv, services);
}
