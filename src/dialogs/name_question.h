#pragma once
// A question whose answer names a file or a folder of this system and must arrive whole: the
// extended mode's names may be as long as the answer line, and a name cut to the line would
// name another file.

#include <optional>
#include <string>
#include <string_view>

#include "dialogs/interaction.h"

namespace morvalix {

/// Asks `prompt` through AskWholeLine, with `recall` for CursorUp and `prefill` ready typed (none
/// for NoDefault). A prefill that the answer line cannot show with room to spare, and an answer
/// that lost characters to the room, are refused with the line `too_long` and a beep, and the
/// question is asked again with an empty line. The answer as typed; empty when the program has
/// ended.
std::optional<std::string> AskWholeName(Interaction& io, std::string_view prompt, std::string_view recall,
                                        std::optional<std::string_view> prefill, std::string_view too_long);

}  // namespace morvalix
