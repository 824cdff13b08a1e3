#pragma once
// The reader of combined rows: one logical row of a data set (the names row or one observation)
// read from the data file or typed at the keyboard. It joins continued rows, drops comments,
// recognises END and LOPPU and enforces the row limits; the items are checked elsewhere.

#include <array>
#include <string>
#include <string_view>

#include "dataio/data_messages.h"
#include "dataio/row_limits.h"
#include "dataio/text_file_reader.h"
#include "dialogs/interaction.h"
#include "model/workspace.h"

namespace morvalix {

/// The recall texts of the rows typed at the keyboard: text k holds what was last typed as the
/// k-th row of a combined row (the last one serves that row and all later ones).
using RowRecallTexts = std::array<std::string, RecallLines>;

/// Where the rows come from, and what the reader needs to ask for them and to report on them.
struct RowSource {
  Interaction& io;
  TextFileReader* file;            // the open data file; null for the keyboard
  std::string_view InputFileName;  // the file's full name, for its messages
  Workspace& workspace;            // its InputComments take the comment rows before a names row
  RowRecallTexts& RecallTexts;     // the recall texts of the rows typed at the keyboard

  /// True when the rows come from the data file.
  bool FromFile() const { return file != nullptr; }
  /// The rules of the rows (io.mode): DataFileRows::AsSaved joins longer rows typed at the
  /// keyboard (its data files are read as tables, not here).
  DataFileRows Rows() const { return io.mode.data_file_rows; }
};

/// What is being read: the names row (END is a name there) or an observation (END ends the data).
enum class RowMode { Names, Observations };

/// Outcome of ReadCombinedRow.
// clang-format 14 takes the attribute for a declaration and joins the braces to the name.
// clang-format off
enum class [[nodiscard]] RowOutcome {
  Row,        // a combined row is in the buffer
  EndOfData,  // the data has ended (END, LOPPU or the end of the file while observations are read)
  Error,      // an error in the file has been reported; the data set is to be abandoned
  Ended,      // the program has reached a way out (confirmed abort, end of input, read error)
};
// clang-format on

/// The joined text of one combined row, in a fixed buffer that holds the longest of either mode.
struct CombinedRow {
  // Only the joined text is ever read: the rest of the buffer is left as it is, untouched.
  std::array<char, ExtendedMaxCombinedLength + 1> chars;
  int length = 0;
  int first_line = 0;  // the line of the file where the combined row began; 0 at the keyboard

  /// The joined text.
  std::string_view Text() const { return std::string_view(chars.data(), static_cast<std::size_t>(length)); }
};

/// Where the rows of `source` come from.
RowOrigin OriginOf(const RowSource& source);

/// Reads one combined row into `row`, within the row limits of the source's mode. At the keyboard
/// the prompt is VARIABLES or OBSERV and the three-digit `observation_number`, blanked for
/// continuation rows; errors there are reported and the row is asked for again. From the file an
/// error is reported (after "ERROR IN FILE " and the name) and gives Error; a failed read writes
/// "I/O ERROR WHILE READING FILE " and the name and gives Ended (a wait for the file's data given
/// up at the abort question gives Ended at once). Reading the names row from the
/// file, the comment rows before it are added to InputComments as they stand in the file.
RowOutcome ReadCombinedRow(RowSource& source, RowMode mode, int observation_number, CombinedRow& row);

}  // namespace morvalix
