// morvalix: transformations on statistical observations.

#include <memory>
#include <string_view>

#include "driver/start_up.h"
#include "platform/console_factory.h"
#include "platform/real_clock.h"
#include "platform/real_directory_lister.h"
#include "platform/real_file_system.h"
#include "platform/real_memory_gauge.h"
#include "platform/standard_descriptors.h"
#include "platform/write_all.h"

// Builds the real clock, memory gauge, file system and lister and hands them to RunMorvalix, whose
// result is the exit status. Declared before services, they and the console outlive it, which the
// lambdas need because they capture by reference.
int main(int argc, char** argv) {
  morvalix::RealClock clock;
  morvalix::RealMemoryGauge memory;
  morvalix::RealFileSystem fs;
  morvalix::RealDirectoryLister lister;
  // The console is opened only when the screen is needed, and restores the terminal when it goes.
  std::unique_ptr<morvalix::Console> console;
  morvalix::Services services{clock,
                              memory,
                              fs,
                              lister,
                              [&console]() -> morvalix::Console& {
                                // The first call opens the console; later calls return the same
                                // one.
                                if (!console) console = morvalix::OpenConsole();
                                return *console;
                              },
                              [](std::string_view bytes) { morvalix::WriteAll(morvalix::kStandardOutput, bytes); }};
  // File system and lister change their encoding together, so that both work with the same one.
  services.use_text_encoding = [&fs, &lister](morvalix::TextEncoding text) {
    fs.UseTextEncoding(text);
    lister.UseTextEncoding(text);
  };
  return morvalix::RunMorvalix(argc, argv, services);
}
