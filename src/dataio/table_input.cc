/*
 * Reads a data file into the workspace in two steps: a scan that finds the names, layout and size,
 * then a read of the values into a table of its own. Between the two, the memory needed is
 * compared with what can be had. The workspace is changed after both steps have succeeded, so an
 * error returns with the old data set still in place. Errors of either step go through one helper
 * that reports, beeps and notes the refusal.
 */
#include "dataio/table_input.h"

#include <utility>

#include "dataio/data_messages.h"
#include "dataio/table_reader.h"

namespace morvalix {
namespace {

constexpr std::int64_t kMegabyte = std::int64_t{1} << 20;

// Megabytes, rounded up, so that a need of a few bytes is never shown as 0.
std::int64_t Megabytes(std::int64_t bytes) { return (bytes + kMegabyte - 1) / kMegabyte; }

ReadOutcome Refuse(TableInput& input, std::string_view message) {
  Console& con = input.io.console;
  WriteFileErrorLine(con, input.InputFileName);
  WriteMessageLine(con, message);
  con.Beep();
  NoteRefusal(input.io);
  return ReadOutcome::Error;
}

}  // namespace

// When the need is above what is available, the two figures cannot come out equal: 5 MB and one
// byte against exactly 5 MB gives NEEDS 6 MB, 5 MB AVAILABLE.
std::string NotEnoughMemoryLine(std::string_view what, std::int64_t needed, std::int64_t available) {
  return "NOT ENOUGH MEMORY FOR " + std::string(what) + ": NEEDS " + std::to_string(Megabytes(needed)) + " MB, " +
         std::to_string(available / kMegabyte) + " MB AVAILABLE";
}

ReadOutcome ReadDataTable(TableInput& input) {
  TableReadOptions options;
  options.names_in_file = input.names_in_file;
  options.names = input.names;
  TableReader reader(input.bytes, std::move(options));
  const TableScanResult scan = reader.Scan();
  if (!scan.ok) return Refuse(input, scan.error.message);
  const TableFacts& facts = scan.facts;
  // Before a value is read: a data set that the memory cannot hold leaves the one there as it is.
  const std::int64_t available = facts.bytes_needed < MeasuredNeedBytes ? facts.bytes_needed : input.memory.LargestBlock();
  // For a need below MeasuredNeedBytes the need itself was taken as the available figure, so this
  // test is false and the gauge is not asked.
  if (facts.bytes_needed > available) {
    WriteMessageLine(input.io.console,
                     NotEnoughMemoryLine(std::to_string(facts.rows) + " OBSERVATIONS OF " +
                                             std::to_string(facts.columns) + " VARIABLES",
                                         facts.bytes_needed, available));
    input.io.console.Beep();
    NoteRefusal(input.io);
    return ReadOutcome::Error;
  }
  TableReadResult read = reader.Read();
  if (!read.ok) return Refuse(input, read.error.message);

  Workspace& ws = input.workspace;
  DataTable& table = read.table;
  const int variables = static_cast<int>(table.columns.size());
  ws.HoldVariables(variables);
  for (int v = 1; v <= variables; ++v) {
    TableColumn& column = table.columns[static_cast<std::size_t>(v - 1)];
    // The name is copied before the move below, which may empty the table's column.
    ws.name(v) = column.name;
    ws.column(v) = Column(std::move(column));
    ws.Formulas[static_cast<std::size_t>(v - 1)].clear();
  }
  // These notes are set after the loop above, whose assignment of a whole Column would overwrite
  // them; note.column counts from 1.
  for (const TextColumnNote& note : read.text_columns) {
    Column& column = ws.column(note.column);
    column.text_line = note.line;
    column.text_item = note.item;
  }
  ws.NumberOfVariables = variables;
  ws.NumberOfObservations = static_cast<int>(table.rows);
  ws.InputComments = std::move(table.comments);
  ws.Renamings.clear();
  for (const ColumnRenaming& renaming : read.renamings) ws.Renamings.push_back(RenamingLine(renaming));

  Console& con = input.io.console;
  WriteMessageLine(con, ReadSummaryLine(table.rows, variables, facts.layout, static_cast<int>(read.text_columns.size())));
  for (const std::string& line : ws.Renamings) WriteMessageLine(con, line);
  return ReadOutcome::Accepted;
}

}  // namespace morvalix
