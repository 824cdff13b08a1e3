// The floor of the large-data benchmark: the least work that reading a CSV or TSV file and saving
// it again can take, in one pass on one thread.
//
//   floor INPUT OUTPUT
//
// INPUT is read with read(2) in blocks of 1 MiB. Every field that std::from_chars reads as a number from end to
// end is written back as the shortest text that reads back to the same double (std::to_chars);
// every other field (the names, a date) is copied as it is, empty fields stay empty, and the
// separators and line ends are copied as they come. The output goes through a buffer of 1 MiB to
// write(2) and, as morvalix's SAVE does, is synced to the disk (fdatasync) before it is closed.
// No value is kept: what a program that holds the data set in memory, transforms it and saves it
// costs beyond this is the cost of doing so.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

namespace {

class Output {
 public:
  explicit Output(int fd) : fd_(fd), buffer_(1 << 20) {}

  // Room for at least `size` more bytes at the end of the buffer.
  char* Reserve(std::size_t size) {
    if (buffer_.size() - used_ < size && !Flush()) return nullptr;
    return buffer_.data() + used_;
  }
  void Commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }

  bool Put(const char* data, std::size_t size) {
    while (size > 0) {
      if (used_ == buffer_.size() && !Flush()) return false;
      const std::size_t part = std::min(size, buffer_.size() - used_);
      std::memcpy(buffer_.data() + used_, data, part);
      used_ += part;
      data += part;
      size -= part;
    }
    return true;
  }

  bool Flush() {
    const char* data = buffer_.data();
    std::size_t size = used_;
    while (size > 0) {
      const ssize_t written = write(fd_, data, size);
      if (written <= 0) return false;
      data += written;
      size -= static_cast<std::size_t>(written);
    }
    used_ = 0;
    return true;
  }

 private:
  int fd_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
};

bool Separator(char c) { return c == ',' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: floor INPUT OUTPUT\n");
    return 2;
  }
  const int in = open(argv[1], O_RDONLY);
  if (in < 0) {
    std::fprintf(stderr, "floor: cannot read %s\n", argv[1]);
    return 1;
  }
  const int out_fd = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out_fd < 0) {
    std::fprintf(stderr, "floor: cannot write %s\n", argv[2]);
    return 1;
  }
  Output out(out_fd);
  // The block read last, after the part of a field that the block before it ended in.
  std::vector<char> block(1 << 20);
  std::size_t kept = 0;
  bool ok = true;
  bool at_end = false;
  while (ok && !at_end) {
    if (kept == block.size()) block.resize(2 * block.size());  // a field longer than the block
    const ssize_t got = read(in, block.data() + kept, block.size() - kept);
    if (got < 0) {
      std::fprintf(stderr, "floor: cannot read %s\n", argv[1]);
      return 1;
    }
    at_end = got == 0;
    const char* p = block.data();
    const char* const end = block.data() + kept + static_cast<std::size_t>(got);
    while (ok && p < end) {
      const char* field_end = p;
      while (field_end < end && !Separator(*field_end)) ++field_end;
      if (field_end == end && !at_end) break;  // the field goes on in the next block
      if (field_end > p) {
        double value = 0.0;
        const auto [parsed_end, error] = std::from_chars(p, field_end, value);
        if (error == std::errc() && parsed_end == field_end) {
          char* room = out.Reserve(32);
          ok = room != nullptr;
          if (ok) out.Commit(std::to_chars(room, room + 32, value).ptr);
        } else {
          ok = out.Put(p, static_cast<std::size_t>(field_end - p));
        }
      }
      if (ok && field_end < end) ok = out.Put(field_end, 1);
      p = field_end + 1;
    }
    kept = p < end ? static_cast<std::size_t>(end - p) : 0;
    if (kept > 0) std::memmove(block.data(), p, kept);
  }
  if (!ok || !out.Flush() || fdatasync(out_fd) != 0 || close(out_fd) != 0) {
    std::fprintf(stderr, "floor: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
