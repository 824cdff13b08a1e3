// Arbitrary bytes as a data file of the standard mode (or as keys typed at the keyboard, in either
// mode) for the names and observation readers, the row reader under them and the name and value
// checks. The first two bytes choose the way in: names from the file or a given number of
// variables, the keyboard instead of the file, the extended mode for the keyboard (its data files
// are read as tables: table_reader_fuzz.cc), the size of the file's reads, a read failure half-way
// and a file cut short.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "dataio/column_names.h"
#include "dataio/data_set_reader.h"
#include "dataio/row_checks.h"
#include "dataio/row_reader.h"
#include "dataio/text_file_reader.h"
#include "model/workspace.h"
#include "support/dialog.h"
#include "support/fakes.h"

namespace {

using namespace morvalix;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t way = data[0];
  const std::uint8_t reads = data[1];
  data += 2;
  size -= 2;

  // One Workspace for every run, as the program keeps one: leftovers of earlier data sets stay in it.
  static Workspace* const ws = new Workspace;
  const bool names_in_file = (way & 1) != 0;
  const bool keyboard = (way & 0x80) != 0;
  // Shared with the number of variables, which takes every value in either mode.
  const bool extended = keyboard && (way & 0x40) != 0;
  const std::size_t chunk = 1 + static_cast<std::size_t>(reads & 0x3f) * 41;
  const bool fail_half_way = (reads & 0x40) != 0;
  const std::int64_t expected_size = (reads & 0x80) != 0 ? static_cast<std::int64_t>(size) + 1 : -1;

  const std::string bytes(reinterpret_cast<const char*>(data), size);
  testing::Dialog dialog;
  dialog.console.keep_screen = false;
  if (keyboard) dialog.console.TypeCodes(bytes);
  testing::FakeFileSystem fs;
  testing::FakeFileSystem::File& stored = fs.Add("/data/fuzz.dat", bytes);
  stored.largest_read = static_cast<long>(chunk);
  stored.fail_read_at = fail_half_way ? static_cast<long>(size / 2) : -1;
  const std::unique_ptr<InputFile> file = fs.OpenInput("/data/fuzz.dat", nullptr).file;
  TextFileReader reader(*file, expected_size);
  RowRecallTexts recall{};
  dialog.io.mode = extended ? ExtendedMode : StandardMode;
  RowSource source{dialog.io, keyboard ? nullptr : &reader, "/data/fuzz.dat", *ws, recall};

  if (names_in_file || keyboard) {
    if (ReadVariableNames(source) != ReadOutcome::Accepted) return 0;
  } else {
    ws->NumberOfVariables = 1 + ((way >> 1) & 0x3f) % MaxVariables;
    for (int v = 1; v <= ws->NumberOfVariables; ++v) ws->name(v) = "V" + std::to_string(v);
  }
  // The standard mode's capacity; the extended mode's keyboard takes as many as memory holds.
  const bool fixed = dialog.io.mode.capacity == Capacity::Dos;
  Check(ws->NumberOfVariables >= 1 && (!fixed || ws->NumberOfVariables <= MaxVariables));
  // Names typed in the extended mode keep to the rule of names as written, the others to the DOS length.
  for (int v = 1; v <= ws->NumberOfVariables; ++v) {
    const std::string& name = ws->name(v);
    Check(!name.empty() && (extended ? NameAsWrittenFault(name).empty() : name.size() <= NameLength));
  }
  for (const std::string& comment : ws->InputComments) Check(comment.find('!') != std::string::npos);

  const ReadOutcome outcome = ReadObservations(source);
  Check(ws->NumberOfObservations >= 0 && (!fixed || ws->NumberOfObservations <= ObservationSlots));
  if (outcome != ReadOutcome::Accepted) return 0;
  Check(!fixed || ws->NumberOfObservations <= MaxObservations);
  (void)CheckCompleteObservations(dialog.console, *ws);
  (void)CheckDuplicateNames(dialog.console, ws->Names, ws->NumberOfVariables);
  (void)CheckReservedNames(dialog.console, ws->Names, ws->NumberOfVariables);
  return 0;
}
