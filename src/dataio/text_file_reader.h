#pragma once
// Lines of a text file read through a 16 KiB buffer: a line ends at LF, a CR just before the LF
// belongs to the line end, and a Ctrl+Z (26) ends the text as the physical end of the file does.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/file_system.h"

namespace morvalix {

/// Characters of a line that the reader keeps; the rest of a longer line is skipped.
inline constexpr std::size_t MaxLineLength = 255;

/// Where the reader stands before its next line: Abandoned once a read that waited for data was
/// given up at the abort question (the program has ended; the read counts as failed).
enum class TextState { More, AtEnd, ReadError, Abandoned };

/// One line as read; `text` stays valid until the next call of the reader.
struct TextLine {
  std::string_view text;    // the characters kept (at most MaxLineLength), without the line end
  bool read_error = false;  // the file failed while the line was read; `text` is empty then
};

/// Reads an open file line by line; it never reads past a Ctrl+Z, and a read error stays reported.
class TextFileReader {
 public:
  /// Reads `file`, which must outlive the reader. With `expected_size` (the size of a regular file
  /// when it was opened), an end of the file before that many bytes counts as a read error: the
  /// file was cut short while it was read. Of each line the first MaxLineLength characters are
  /// kept.
  explicit TextFileReader(InputFile& file, std::int64_t expected_size = -1)
      : file_(file), expected_size_(expected_size), buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize)) {}
  TextFileReader(const TextFileReader&) = delete;
  TextFileReader& operator=(const TextFileReader&) = delete;

  /// More when a line (possibly empty) follows, AtEnd at the physical end or at a Ctrl+Z, ReadError
  /// once a read of the file has failed, Abandoned once a wait for its data was given up.
  TextState State();
  /// Reads the next line; a final line without a line end counts as a line. At the end of the text
  /// it gives an empty line. A line longer than MaxLineLength returns as soon as that shows,
  /// and its rest is skipped by the next call.
  TextLine ReadLine();
  /// The number of the line that ReadLine gave last, counted from 1; 0 before the first.
  int LineNumber() const { return lines_read_; }

 private:
  // A data file of the largest data set takes a few reads. The buffer is allocated: its pages
  // serve the next large block the program needs (a save's) once the reader is gone.
  static constexpr std::size_t kBufferSize = 16 * 1024;
  static constexpr char kCtrlZ = 26;

  // Makes sure a byte is buffered unless the text has ended or the file failed.
  TextState Fill();
  // Skips the rest of a line that was too long; false on a read error.
  bool SkipRestOfLine();

  InputFile& file_;
  std::int64_t expected_size_;
  std::int64_t bytes_read_ = 0;
  std::unique_ptr<char[]> buffer_;
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
  std::size_t ctrl_z_ = 0;  // where the buffer's first Ctrl+Z stands; filled_ when it has none
  bool ended_ = false;
  bool failed_ = false;
  bool abandoned_ = false;
  bool skipping_ = false;  // the last line was cut off and its rest is still to be skipped
  int lines_read_ = 0;
  std::array<char, MaxLineLength> line_{};
};

}  // namespace morvalix
