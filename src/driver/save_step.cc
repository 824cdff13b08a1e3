#include "driver/save_step.h"

#include <optional>
#include <string>
#include <vector>

#include "dataio/delimited_save.h"
#include "dataio/extended_save.h"
#include "dataio/report_output.h"
#include "dataio/save_data_set.h"
#include "dialogs/file_choice.h"
#include "dosutil/file_names.h"
#include "driver/provenance.h"
#include "platform/name_codec.h"

namespace morvalix {
namespace {

// The data set written to the bound report, in the mode's format: in the extended mode a name
// ending in .csv or .tsv gives that format.
Flow WriteDataSet(MainLoopContext& s, ReportFile& report) {
  if (s.io.mode.save_format == SaveFormat::ThreeDecimals)
    return SaveDataSet(report, s.ws, NumberFieldWidth, NumberDecimals);
  if (s.state.OutputToFile) {
    if (const std::optional<char> delimiter = DelimiterForName(s.state.OutputFileName))
      return SaveDataSetDelimited(report, s.ws, *delimiter);
  }
  const std::vector<std::string> rows =
      ProvenanceRows(s.ws, s.state.InputFromFile ? s.state.InputFileName : std::string(), s.io.clock);
  return SaveDataSetExtended(report, s.ws, rows);
}

// The output chosen: the FIFO that its question opened, or the file or device opened now.
OutputOpening OpenOutput(MainLoopContext& s, std::unique_ptr<OutputFile> fifo) {
  OutputOpening opening;
  const std::string path = HostPath(s.state.OutputFileName);
  if (fifo) {
    opening.file = std::move(fifo);
  } else if (!path.empty()) {
    opening = s.fs.OpenOutput(path, s.io.FileWait);
  }
  return opening;
}

// After a failed save: what the user will find under the output's name.
void ReportWhereTheFileStands(Console& con, const OutputStatus& status, bool existed, bool written,
                              const NameCodec& names) {
  if (status.target == TargetState::Intact && existed) con.Write("THE PREVIOUS FILE IS KEPT AS IT WAS\n");
  // After a write error on a device or a FIFO its message has told what became of it.
  if (status.target == TargetState::MayBeCut && written) con.Write("DISK FULL(?), FILE MAY BE TRUNCATED\n");
  if (!status.kept_copy.empty())
    WriteLine(con, "THE PREVIOUS CONTENT IS KEPT IN " + names.FromSystem(status.kept_copy));
}

Next Outcome(MainLoopContext& s, bool saved) {
  s.state.LastSaveFailed = !saved;
  if (!saved) {
    NoteRefusal(s.io);
    return Next::SaveFailed;
  }
  if (s.state.OutputToFile) s.io.listener->OutputSaved();
  return Next::Again;
}

}  // namespace

Next SaveToOutput(MainLoopContext& s, std::unique_ptr<OutputFile> fifo) {
  Console& con = s.io.console;
  ReportFile report(s.io, s.state.ColumnsPerRow);
  const std::string& name = s.state.OutputFileName;
  const bool to_file = s.state.OutputToFile;
  const bool existed = to_file && FileExists(s.fs, name);
  // A text that a file of the extended format cannot hold is refused before the output is touched.
  if (to_file && s.io.mode.save_format == SaveFormat::ExactWithHistory && !DelimiterForName(name)) {
    if (const std::optional<std::string> refusal = TextTheFormatCannotHold(s.ws)) {
      con.Beep();
      WriteLine(con, *refusal);
      return Outcome(s, false);
    }
  }
  if (to_file) {
    OutputOpening opening = OpenOutput(s, std::move(fifo));
    if (!opening.file) {
      WriteLine(con, OutputRefusal(opening.failure, name, opening.copy));
      con.Beep();
      return Outcome(s, false);
    }
    report.Bind(std::move(opening.file));
  }
  if (WriteDataSet(s, report) == Flow::End && !report.WriteFailed()) return Next::Stop;
  const bool written = !report.WriteFailed();
  const bool closed = report.Close();
  const OutputStatus status = report.FileStatus();
  if (status.failed == OutputStep::Abandoned) return Next::Stop;
  if (written && closed) {
    if (to_file) {
      // A device or a FIFO has no size of its own: what it was sent is the size of the save.
      const std::int64_t size = status.direct ? status.bytes_written : FileSizeInBytes(s.fs, name);
      WriteLine(con, "NEW DATA SAVED IN FILE " + name + ", SIZE " + std::to_string(size) + " BYTES");
    }
    return Outcome(s, true);
  }
  // The write error has had its message; a failed close has its own, and so has a file to be
  // written in place that could not be copied first.
  if (written) {
    con.Beep();
    WriteLine(con, status.failed == OutputStep::Copy ? CopyNotKeptLine(status.copy, name)
                                                     : "FAILED TO CLOSE " + name + " PROPERLY");
  }
  ReportWhereTheFileStands(con, status, existed, written, NameCodec().ForText(TextEncodingOf(s.io.mode)));
  return Outcome(s, false);
}

}  // namespace morvalix
