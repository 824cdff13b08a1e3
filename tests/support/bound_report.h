#pragma once
// A report bound to an output as the save step binds it: the output opened by the file system,
// then handed to the report.

#include <string>

#include "dataio/report_output.h"
#include "platform/file_system.h"

namespace morvalix::testing {

/// Opens `path` (a name of the file system, not a device name of the program) as an output of
/// `fs`, with the report's wait hook, and binds `report` to it; true when it was opened, false
/// with the report left on the screen.
inline bool BindReport(ReportFile& report, FileSystem& fs, const std::string& path) {
  report.Bind(fs.OpenOutput(path, report.io().FileWait).file);
  return report.OutputToFile();
}

}  // namespace morvalix::testing
