#pragma once
// A file's bytes in memory for the readers of data tables, recording which ranges were released.

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/mapped_file.h"

namespace morvalix::testing {

/// Bytes in memory that keep every Release call (from any thread), so that a test can see that
/// each part of the text was given back once it was done.
class FakeFileBytes : public FileBytes {
 public:
  explicit FakeFileBytes(std::string bytes) : bytes_(std::move(bytes)) {}
  std::string_view Bytes() const override { return bytes_; }
  bool Mapped() const override { return true; }
  void Release(std::size_t offset, std::size_t length) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    released_.emplace_back(offset, length);
  }
  /// The released ranges as offset and length, in the order of the calls.
  std::vector<std::pair<std::size_t, std::size_t>> Released() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return released_;
  }

 private:
  std::string bytes_;
  mutable std::mutex mutex_;
  std::vector<std::pair<std::size_t, std::size_t>> released_;
};

}  // namespace morvalix::testing
