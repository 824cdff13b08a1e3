#pragma once
// A question whose answer names a file or a folder of this system and must arrive whole: a name
// cut to the answer line would name another file. Where the mode gives file answers the room of a
// path of the system, the answer scrolls within its line and Tab completes names.

#include <optional>
#include <string>
#include <string_view>

#include "dialogs/interaction.h"
#include "dialogs/line_editor.h"

namespace morvalix {

/// Asks `prompt` with `recall` for CursorUp and `prefill` ready typed (none for NoDefault). With
/// FileAnswerRoom::AnswerLine through AskWholeLine: a prefill that the answer line cannot show
/// with room to spare, and an answer that lost characters to the room, are refused with the line
/// `too_long` and a beep, and the question is asked again with an empty line. With
/// FileAnswerRoom::SystemPath through AskLongLine, for up to MaxPathBytes bytes, Tab completing
/// through `complete`; only a prefill longer than that is refused with `too_long`. The answer as
/// typed; empty when the program has ended.
std::optional<std::string> AskWholeName(Interaction& io, std::string_view prompt, std::string_view recall,
                                        std::optional<std::string_view> prefill, std::string_view too_long,
                                        const Completer& complete = {});

}  // namespace morvalix
