/*
 * Collects distinct undo strings and joins them newest first: after registering A, B and A again
 * the result is B then A, since a repeat keeps its first place.
 */
#include "platform/restore_plan.h"

#include <algorithm>

namespace morvalix {

bool RestorePlan::Register(std::string_view undo_bytes) {
  if (std::find(undo_.begin(), undo_.end(), undo_bytes) != undo_.end()) return false;
  undo_.emplace_back(undo_bytes);
  return true;
}

std::string RestorePlan::UndoBytes() const {
  std::string bytes;
  for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) bytes += *it;
  return bytes;
}

std::string RestorePlan::Bytes() const { return (row_started_ ? std::string("\r\n") : std::string()) + UndoBytes(); }

}  // namespace morvalix
