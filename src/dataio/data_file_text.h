#pragma once
// The extended mode's reading of a data file: the whole file is read first, so that its
// encoding is told from all of it. A file that is valid UTF-8 and holds a byte above 127 was
// written by an editor of this system; any other is a file of the DOS world in code page 437.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "dataio/data_set_reader.h"
#include "platform/console.h"
#include "platform/file_system.h"

namespace morvalix {

/// The largest data file the extended mode reads. A data set at the limits fills a few
/// megabytes even with values written to all their digits (401 rows of 25 items, each at most a
/// few hundred characters), so 16 MiB leaves room for comment rows and blank lines, and a
/// device or pipe that never ends is given up there.
inline constexpr std::int64_t MaxDataFileBytes = std::int64_t{16} * 1024 * 1024;

/// The program's code page 437 text of a data file's bytes. Only the bytes before the first
/// Ctrl+Z (26) are text: when they are valid UTF-8 and hold a byte above 127, a byte-order mark
/// at their start is dropped and each character becomes its code page 437 byte, a character that
/// code page 437 lacks "?" (which no row of the format may hold); otherwise they are code page
/// 437 already and pass as they are.
std::string DataFileText(std::string_view bytes);

/// A file's text held in memory, read as an InputFile.
class TextInMemory : public InputFile {
 public:
  explicit TextInMemory(std::string text) : text_(std::move(text)) {}
  long Read(char* buffer, std::size_t size) override;

 private:
  std::string text_;
  std::size_t offset_ = 0;
};

/// What ReadWholeDataFile gives: the text when the outcome is Accepted.
struct WholeDataFile {
  ReadOutcome outcome = ReadOutcome::Accepted;
  std::string text;
};

/// Reads the open data file `file` to its end, at most `limit` bytes, and gives its text
/// (DataFileText). A larger file is refused with "FILE ", the name, " EXCEEDS ", the limit and
/// " BYTES" and a beep, and gives Error; a failed read (or, with `expected_size`, a file that
/// ends before it) writes "I/O ERROR WHILE READING FILE " and the name and gives Ended.
WholeDataFile ReadWholeDataFile(Console& console, InputFile& file, std::int64_t expected_size,
                                std::string_view file_name, std::int64_t limit = MaxDataFileBytes);

}  // namespace morvalix
