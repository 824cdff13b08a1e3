#pragma once
// The bytes of the source that the conversion looks at: a buffer that refills from the source,
// ends the text at a Ctrl+Z, and grows only to hold one long item, up to a fixed limit.

#include <cstddef>
#include <cstdlib>
#include <memory>

#include "byte_stream.h"

namespace zelmor {

/// A window over the unread bytes of a source. Behind the last byte read stand a 0 and at least
/// kWindowPadding readable bytes, so that scans may stop at the 0 and read a little past it.
class InputWindow {
 public:
  /// Told before the window grows, so that memory kept elsewhere can make room for it.
  class GrowthListener {
   public:
    virtual void BeforeGrowth() = 0;

   protected:
    ~GrowthListener() = default;
  };

  /// A window of `capacity` bytes that may grow to `largest` bytes (never below `capacity`).
  InputWindow(ByteSource& source, std::size_t capacity, std::size_t largest);

  /// Whether the first buffer could be allocated.
  bool allocated() const { return buffer_ != nullptr; }
  /// `listener` is told before each growth of the window.
  void set_growth_listener(GrowthListener* listener) { listener_ = listener; }
  /// Makes at least `n` unread bytes available; false when the source ends, fails or memory runs
  /// out before that (the bytes read so far stay available).
  bool Ensure(std::size_t n) { return end_ - next_ >= n || Refill(n); }
  /// The unread byte `offset` places ahead; only for offsets below Available().
  char At(std::size_t offset) const { return buffer_.get()[next_ + offset]; }
  /// The first unread byte.
  const char* Next() const { return buffer_.get() + next_; }
  /// One past the last byte read; a 0 stands there.
  const char* End() const { return buffer_.get() + end_; }
  /// How many bytes have been read and not yet taken.
  std::size_t Available() const { return end_ - next_; }
  /// Takes `n` bytes, at most Available().
  void Advance(std::size_t n) { next_ += n; }
  /// Takes every byte before `p`, a position between Next() and End().
  void AdvanceTo(const char* p) { next_ = static_cast<std::size_t>(p - buffer_.get()); }

  /// Whether the source reported a failed read.
  bool source_failed() const { return source_failed_; }
  /// Whether a larger buffer could not be allocated.
  bool out_of_memory() const { return out_of_memory_; }

 private:
  struct Free {
    void operator()(char* p) const { std::free(p); }
  };

  bool Refill(std::size_t n);
  bool Grow(std::size_t n);
  void ClearPadding();

  ByteSource& source_;
  GrowthListener* listener_ = nullptr;
  std::size_t capacity_;
  std::size_t largest_;
  std::unique_ptr<char, Free> buffer_;
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  bool source_ended_ = false;
  bool source_failed_ = false;
  bool out_of_memory_ = false;
};

/// Readable bytes behind the end of the window's data, the first of them 0.
inline constexpr std::size_t kWindowPadding = 64;

}  // namespace zelmor
