#include "dataio/data_set_reader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "dataio/column_names.h"
#include "dataio/data_messages.h"
#include "dataio/row_checks.h"

namespace morvalix {
namespace {

constexpr std::string_view kCapacityExceeded = "CAPACITY EXCEEDED: MAXIMUM 400 OBSERVERVATIONS";
constexpr std::string_view kTypeEnd = "TYPE END";

ReadOutcome Abandoned(RowOutcome outcome) {
  return outcome == RowOutcome::Ended ? ReadOutcome::Ended : ReadOutcome::Error;
}

// The encoding of a row's text: a file's rows are code page 437 in either mode, typed ones in
// the program's text.
TextEncoding RowEncoding(const RowSource& source) {
  return source.FromFile() ? TextEncoding::Cp437 : TextEncodingOf(source.io.mode);
}

// The names of a row typed where names keep their letter case: each as a name as written may be
// (NameAsWrittenFault), none equal to another ignoring case; the first fault is written and the
// row refused.
bool TakeNamesAsTyped(Console& con, std::string_view text, ItemViews& items, int max_items, Workspace& ws) {
  const SplitResult split = SplitItems(con, text, RowOrigin{}, items, max_items);
  if (!split.accepted) return false;
  if (split.count == 0) {
    WriteMessageLine(con, NameAsWrittenFault(""));
    return false;
  }
  const auto count = static_cast<std::size_t>(split.count);
  for (std::size_t i = 0; i < count; ++i) {
    if (const std::string fault = NameAsWrittenFault(items[i]); !fault.empty()) {
      WriteMessageLine(con, fault);
      return false;
    }
  }
  std::vector<std::string> folded(count);
  std::unordered_map<std::string, int> uses;
  for (std::size_t i = 0; i < count; ++i) ++uses[folded[i] = FoldNameCase(items[i])];
  for (std::size_t i = 0; i < count; ++i) {
    if (uses[folded[i]] > 1) {
      WriteMessageLine(con, "DUPLICATE NAME " + std::string(items[i]));
      return false;
    }
  }
  ws.HoldVariables(split.count);
  ws.NumberOfVariables = split.count;
  for (std::size_t i = 0; i < count; ++i) ws.Names[i] = items[i];
  return true;
}

class ObservationReader {
 public:
  explicit ObservationReader(RowSource& source) : source_(source), ws_(source.workspace), con_(source.io.console) {}

  ReadOutcome Run() {
    // A column that an earlier data set of the extended mode left as text, or with fewer slots
    // than the standard ones, starts again as a numeric column of its own.
    for (int v = 1; v <= ws_.NumberOfVariables; ++v) {
      Column& column = ws_.column(v);
      if (column.is_text() || column.size() < static_cast<std::size_t>(ObservationSlots)) column = Column();
    }
    const ReadOutcome outcome = ReadAll();
    ws_.NumberOfObservations = n_;
    // The progress dots stay on their row; the next question starts on a row of its own.
    if (source_.FromFile() && n_ >= 5 && con_.Column() != 1) con_.Write("\n");
    return outcome;
  }

 private:
  ReadOutcome ReadAll() {
    const bool from_file = source_.FromFile();
    for (;;) {
      // The spare slot lets the capacity test see one observation too many.
      if (from_file && n_ == ObservationSlots) {
        // The observation too many is the last row read.
        WriteFileErrorLine(con_, OriginOf(source_));
        con_.Beep();
        WriteMessageLine(con_, kCapacityExceeded);
        NoteRefusal(source_.io);
        return ReadOutcome::Error;
      }
      const RowOutcome outcome = ReadCombinedRow(source_, RowMode::Observations, n_ + 1, row_);
      if (outcome == RowOutcome::EndOfData) return ReadOutcome::Accepted;
      if (outcome != RowOutcome::Row) return Abandoned(outcome);

      // At the keyboard nothing is taken beyond the 400th observation, unless the capacity is
      // memory: only END closes the data.
      if (!from_file && n_ == MaxObservations && source_.io.mode.capacity == Capacity::Dos) {
        con_.Beep();
        WriteMessageLine(con_, kCapacityExceeded);
        WriteMessageLine(con_, kTypeEnd);
        NoteRefusal(source_.io);
        continue;
      }

      const RowCheck check = CheckRow();
      if (check == RowCheck::Refused) {
        con_.Beep();
        NoteRefusal(source_.io);
        if (from_file) return ReadOutcome::Error;
        continue;
      }
      ++n_;
      if (static_cast<std::size_t>(n_) > ws_.column(1).size()) MakeRoom();
      const auto slot = static_cast<std::size_t>(n_ - 1);
      // A row read in one pass has its numbers in parsed_; a missing value keeps the value that
      // the variable's last number gave, as the checks one by one leave it.
      if (check == RowCheck::Parsed) {
        Store<true>(slot);
      } else {
        Store<false>(slot);
      }
      if (from_file && n_ % 5 == 0) con_.Write(".");
    }
  }

  // The values and missing marks of the row just taken into observation slot `slot`; those of
  // a row read in one pass taken first into values_ where a value is not missing.
  template <bool kParsed>
  void Store(std::size_t slot) {
    Column* const columns = ws_.Columns.data();
    Real* const values = values_.data();
    const Real* const parsed = parsed_.data();
    const std::uint8_t* const missing = missing_.data();
    for (std::size_t i = 0; i < variables_; ++i) {
      Column& column = columns[i];
      if (missing[i] != 0) {
        column.missing.Set(slot);
      } else {
        if constexpr (kParsed) values[i] = parsed[i];
        column.missing.Reset(slot);
      }
      column.values[slot] = values[i];
    }
  }

  // Twice the slots in every column, for the observations typed beyond them.
  void MakeRoom() {
    for (int v = 1; v <= ws_.NumberOfVariables; ++v) ws_.column(v).Resize(2 * ws_.column(v).size());
  }

  // How a row passed: refused, checked one by one into values_, or read in one pass into parsed_.
  enum class RowCheck { Refused, Checked, Parsed };

  RowCheck CheckRow() {
    const std::string_view text = row_.Text();
    // Most rows hold nothing but short numbers and missing marks, read in one pass.
    if (plain_rows_ && ReadPlainObservation(text, parsed_, missing_, source_.io.mode.number_reading))
      return RowCheck::Parsed;
    const RowOrigin origin = OriginOf(source_);
    if (!CheckRowCharacters(con_, RowKind::Values, text, origin, source_.io.mode.name_characters, RowEncoding(source_)))
      return RowCheck::Refused;
    // The items are only read: parts of the row's text rather than strings of their own.
    const SplitResult split = SplitItems(con_, text, origin, items_, MaxItems(source_.io.mode.capacity));
    if (!split.accepted) return RowCheck::Refused;
    return CheckObservationValues(con_, ws_.NumberOfVariables, split.count, items_, values_, missing_,
                                  source_.io.mode.number_reading)
               ? RowCheck::Checked
               : RowCheck::Refused;
  }

  RowSource& source_;
  Workspace& ws_;
  Console& con_;
  CombinedRow row_;
  ItemViews items_;
  // The values and missing flags of the row being checked, stored only once all of them pass.
  std::vector<Real> values_ = std::vector<Real>(static_cast<std::size_t>(ws_.NumberOfVariables));
  std::vector<std::uint8_t> missing_ = std::vector<std::uint8_t>(static_cast<std::size_t>(ws_.NumberOfVariables));
  // The numbers of a row read in one pass, taken into values_ once the whole row has passed.
  std::vector<Real> parsed_ = std::vector<Real>(static_cast<std::size_t>(ws_.NumberOfVariables));
  // A row of as many items as there are variables has no item too many for the quick reading.
  bool plain_rows_ = ws_.NumberOfVariables <= MaxItems(source_.io.mode.capacity);
  int n_ = 0;
  std::size_t variables_ = values_.size();
};

}  // namespace

ReadOutcome ReadVariableNames(RowSource& source) {
  Workspace& ws = source.workspace;
  Console& con = source.io.console;
  const bool from_file = source.FromFile();
  // The comment rows of an earlier data set's file are no part of this one.
  ws.InputComments.clear();
  CombinedRow row;
  ItemViews items;
  for (;;) {
    const RowOutcome outcome = ReadCombinedRow(source, RowMode::Names, 0, row);
    if (outcome != RowOutcome::Row) return Abandoned(outcome);
    const std::string_view text = row.Text();
    const RowOrigin origin = OriginOf(source);
    if (!from_file && source.io.mode.variable_names == VariableNames::AsWritten) {
      if (TakeNamesAsTyped(con, text, items, MaxItems(source.io.mode.capacity), ws)) return ReadOutcome::Accepted;
      con.Beep();
      NoteRefusal(source.io);
      continue;
    }
    bool accepted = CheckRowCharacters(con, RowKind::Names, text, origin, source.io.mode.name_characters);
    if (accepted) {
      const SplitResult split = SplitItems(con, text, origin, items, MaxItems(source.io.mode.capacity));
      accepted = split.accepted;
      if (accepted) {
        ws.HoldVariables(split.count);
        ws.NumberOfVariables = split.count;
        accepted = StoreVariableNames(con, items, split.count, ws.Names) &&
                   CheckDuplicateNames(con, ws.Names, split.count) && CheckReservedNames(con, ws.Names, split.count);
      }
    }
    if (accepted) return ReadOutcome::Accepted;
    con.Beep();
    NoteRefusal(source.io);
    if (from_file) return ReadOutcome::Error;
  }
}

ReadOutcome ReadObservations(RowSource& source) { return ObservationReader(source).Run(); }

bool CheckCompleteObservations(Console& console, const Workspace& workspace) {
  // An observation is complete when no variable's mask marks it: 64 of them are counted at once.
  const auto observations = static_cast<std::size_t>(std::max(workspace.NumberOfObservations, 0));
  int complete = 0;
  for (std::size_t first = 0; first < observations; first += 64) {
    const std::size_t word = first / 64;
    std::uint64_t any_missing = 0;
    for (int v = 1; v <= workspace.NumberOfVariables; ++v) any_missing |= workspace.column(v).missing.Words()[word];
    std::uint64_t present = ~any_missing;
    if (observations - first < 64) present &= (std::uint64_t{1} << (observations - first)) - 1;
    complete += std::popcount(present);
  }
  if (complete >= 3) return true;
  console.Beep();
  WriteMessageLine(console, "ONLY " + std::to_string(complete) + " COMPLETE OBSERVATIONS, NO ANALYSIS");
  return false;
}

}  // namespace morvalix
