#pragma once
// What puts a terminal back as it was found.

#include <string>
#include <string_view>
#include <vector>

namespace morvalix {

/// The bytes that put a terminal back as it was: a line end when a row has been started, then the
/// registered undo bytes in reverse order of registration.
class RestorePlan {
 public:
  /// Adds an undo unless the same bytes are already registered; false when they were.
  bool Register(std::string_view undo_bytes);
  /// Records whether the cursor's row holds output.
  void SetRowStarted(bool started) { row_started_ = started; }
  /// The undo bytes, last registered first, without the line end.
  std::string UndoBytes() const;
  /// The whole restore: the line end if needed, then UndoBytes.
  std::string Bytes() const;

 private:
  std::vector<std::string> undo_;
  bool row_started_ = false;
};

}  // namespace morvalix
