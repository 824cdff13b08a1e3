#pragma once
// The conversion of a data file: a byte scanner over the source that passes the names of the
// first line and the missing-value marks, drops comments, re-joins continued lines, stops at the
// END row, and rewrites every number as an 18-character plain decimal value, four items to an
// output line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "byte_stream.h"
#include "number_text.h"

namespace zelmor {

/// How a conversion ended.
enum class Outcome {
  Complete,       // the whole source was converted
  EndOfData,      // a row that begins with END or LOPPU ended the data; END was written
  ValueTooLarge,  // a value was too large; its message was written
  NotANumber,     // an item was no number; its message was written
  OutputFailed,   // the output took not all bytes
  MessageFailed,  // the message sink took not all bytes of a data message
  SourceFailed,   // the source could not be read
  OutOfMemory,    // a buffer could not be allocated
};

/// The longest item that is taken apart; a longer one is no number, whatever it holds.
inline constexpr std::size_t kLongestItem = std::size_t{1} << 20;
/// How many characters of an item longer than kLongestItem its message shows.
inline constexpr std::size_t kShownStartOfLongItem = 60;

/// Buffer sizes of a conversion; small ones serve tests of the buffer boundaries.
struct BufferSizes {
  std::size_t input = std::size_t{256} << 10;   // grows only for an item longer than this
  std::size_t output = std::size_t{192} << 10;  // at least 98 is used
  std::size_t longest_item = kLongestItem;
};

/// The ways a conversion may do its work. Every choice gives the same bytes, so that tests can set
/// them against each other.
struct Methods {
  Scan scan = Scan::Wide;   // how the numbers of the common form are read
  bool write_behind = true;  // a full output buffer is written on a thread of its own while the next fills
  // Threads that convert the rows of numbers of an input buffer side by side, this one among them:
  // 1 for this one alone, 0 for as many as the machine has cores (at most kMostRowThreads).
  int row_threads = 0;
};

/// The most threads that convert rows side by side.
inline constexpr int kMostRowThreads = 4;

/// How the names of the first line are written to the output.
enum class NameDisplay {
  AsRead,   // byte for byte as the source holds them (a file, a pipe)
  Visible,  // with control characters written visibly, as in messages (a terminal)
};

/// The values written that lost digits to their 18 characters: digits other than "0" that were cut off.
struct DigitLoss {
  std::uint64_t values = 0;      // how many values lost digits
  std::uint64_t first_line = 0;  // the line number of the first of them, 0 when there is none
};

/// Converts the whole source into `output`, writing a data message (which ends the conversion) into
/// `messages`; the item of a message is written with its control characters visible. `loss`, when
/// given, receives the values written that lost digits. Every byte of the output has reached
/// `output` before a message is written, and when Convert returns.
Outcome Convert(ByteSource& source, ByteSink& output, ByteSink& messages, BufferSizes sizes = {},
                NameDisplay names = NameDisplay::AsRead, DigitLoss* loss = nullptr, Methods methods = {});

/// Result of converting a text held in memory.
struct TextConversion {
  std::string output;
  std::string messages;
  Outcome outcome = Outcome::Complete;
  DigitLoss loss;
};

/// Converts `source`, delivered in reads of at most `chunk` bytes, with the given buffer sizes.
TextConversion ConvertText(std::string_view source, std::size_t chunk = std::size_t{1} << 20, BufferSizes sizes = {},
                           NameDisplay names = NameDisplay::AsRead, Methods methods = {});

}  // namespace zelmor
