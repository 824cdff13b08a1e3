/*
 * Asks for a name and does not hand on one that lost characters: under SystemPath through the long
 * answer, otherwise on one line, asking again after a cut.
 */
#include "dialogs/name_question.h"

#include "platform/file_system.h"

namespace morvalix {

std::optional<std::string> AskWholeName(Interaction& io, std::string_view prompt, std::string_view recall,
                                        std::optional<std::string_view> prefill, std::string_view too_long,
                                        const Completer& complete) {
  const auto refuse = [&io, too_long] {
    io.console.Write(std::string(too_long) + "\n");
    io.console.Beep();
    NoteRefusal(io);
  };
  if (io.mode.file_answer_room == FileAnswerRoom::SystemPath) {
    if (prefill && prefill->size() > MaxPathBytes) {
      refuse();
      prefill = std::string_view{};
    }
    return AskLongLine(io, prompt, recall, prefill, LongAnswer{MaxPathBytes, complete});
  }
  // The editor takes a ready-typed text only with room for one more character behind it.
  if (prefill && static_cast<int>(prefill->size()) >= AnswerRoom(prompt)) {
    // A 20-byte prompt leaves a room of 59, so 58 ASCII bytes pass and 59 are refused here; the
    // editor would end the program on them.
    refuse();
    prefill = std::string_view{};
  }
  for (;;) {
    std::optional<LineAnswer> answer = AskWholeLine(io, prompt, recall, prefill);
    if (!answer) return std::nullopt;
    if (!answer->cut) return std::move(answer->text);
    refuse();
    // A question asked without a default keeps that form.
    if (prefill) prefill = std::string_view{};
  }
}

}  // namespace morvalix
