/*
 * Reads a data file whole, then settles its encoding once from the text before the first Ctrl+Z. A
 * failed read or an oversized file is reported on the console and gives no text. TextInMemory
 * serves a held text through InputFile.
 */
#include "dataio/data_file_text.h"

#include <algorithm>

#include "dataio/data_messages.h"
#include "platform/name_codec.h"

namespace morvalix {
namespace {

constexpr char kCtrlZ = 26;
constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";
constexpr std::size_t kChunk = 64 * 1024;

bool HoldsUpperHalf(std::string_view bytes) {
  return std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) > 127; });
}

}  // namespace

std::string DataFileText(std::string_view bytes) {
  const std::string_view text = bytes.substr(0, std::min(bytes.find(kCtrlZ), bytes.size()));
  if (!HoldsUpperHalf(text) || !IsValidUtf8(text)) return std::string(bytes);
  // The mark's own bytes are above 127, so an otherwise ASCII file that starts with it gets here
  // too.
  const std::string_view body = text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text;
  // What stands from the Ctrl+Z on is no text, and the reader never reaches it.
  return Utf8ToCp437Text(body);
}

long TextInMemory::Read(char* buffer, std::size_t size) {
  // offset_ never passes the size, so at the end this is 0.
  const std::size_t n = std::min(size, text_.size() - offset_);
  std::copy_n(text_.data() + offset_, n, buffer);
  offset_ += n;
  return static_cast<long>(n);
}

WholeDataFile ReadWholeDataFile(Console& console, InputFile& file, std::int64_t expected_size,
                                std::string_view file_name, std::int64_t limit) {
  std::string bytes;
  std::string chunk(kChunk, '\0');
  for (;;) {
    const long n = file.Read(chunk.data(), chunk.size());
    // A wait for the file's data given up at the abort question: the program has ended there.
    if (n == InputFile::kAbandoned) return WholeDataFile{ReadOutcome::Ended, {}};
    // A read of 0 is the end only once expected_size bytes are in: 80 of 100 is an error, while 0
    // accepts any length.
    if (n < 0 || (n == 0 && static_cast<std::int64_t>(bytes.size()) < expected_size)) {
      WriteMessageLine(console, std::string(ReadErrorMessage).append(file_name));
      console.Beep();
      return WholeDataFile{ReadOutcome::Ended, {}};
    }
    if (n == 0) break;
    bytes.append(chunk.data(), std::min(static_cast<std::size_t>(n), chunk.size()));
    // Tested after the append: exactly limit bytes pass, and the buffer exceeds the limit by at
    // most one chunk.
    if (static_cast<std::int64_t>(bytes.size()) > limit) {
      WriteMessageLine(console, "FILE " + std::string(file_name) + " EXCEEDS " + std::to_string(limit) + " BYTES");
      console.Beep();
      return WholeDataFile{ReadOutcome::Error, {}};
    }
  }
  return WholeDataFile{ReadOutcome::Accepted, DataFileText(bytes)};
}

}  // namespace morvalix
