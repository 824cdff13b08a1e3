/*
 * Decides a row's line breaks by length alone, reserving a character for a later "&".
 */
#include "dataio/line_continuation.h"

namespace morvalix {

bool ContinuesBeforeItem(int line_length, int item_length, bool last_of_row) {
  if (line_length == 0) return false;
  const int mark_room = last_of_row ? 0 : 1;
  return line_length + item_length + mark_room > MaxSavedLineLength;
}

}  // namespace morvalix
