/*
 * Turns typed answers into whole and real numbers and asks again until one is taken. The range
 * questions wrap the plain ones, so a text that does not convert is refused in the inner loop and
 * a value out of bounds in the outer one, both with a beep, NoteRefusal and a message. An empty
 * optional from AskLine passes straight out through both loops. A whole-number question keeps its
 * recall for one EnterInteger call, while real questions use the string their caller hands in.
 */
#include "dialogs/numeric_entry.h"

#include <limits>

#include "dialogs/help_texts.h"
#include "dialogs/line_editor.h"
#include "dialogs/question_help.h"
#include "dosutil/fixed_point.h"
#include "dosutil/number_text.h"

namespace morvalix {
namespace {

// The longest integer text taken: as long as a real's integer part, a minus sign counted in it.
constexpr std::size_t kMaxIntegerText = MaxIntegerPartLength;
constexpr std::size_t kMaxNegativeIntegerText = kMaxIntegerText - 1;

// The integers that a capacity takes.
template <typename Integer>
constexpr double kLowest = std::numeric_limits<Integer>::min();
template <typename Integer>
constexpr double kHighest = std::numeric_limits<Integer>::max();

}  // namespace

std::optional<std::int32_t> ParseIntegerText(std::string_view text, Capacity capacity) {
  const std::size_t n = text.size();
  if (n == 0) return std::nullopt;
  // The limit counts characters, leading zeros included. A "-" takes up a place and also lowers
  // the limit by one, so a negative text holds two digits fewer than an unsigned one.
  if (n > (text[0] == '-' ? kMaxNegativeIntegerText : kMaxIntegerText)) return std::nullopt;
  bool has_digit = false;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (c == '+' || c == '-') {
      if (i != 0) return std::nullopt;
    } else if (c >= '0' && c <= '9') {
      has_digit = true;
    } else {
      return std::nullopt;
    }
  }
  // A lone "+" or "-" passes the loop above and is stopped here.
  if (!has_digit) return std::nullopt;
  // A double takes the sum of a long number where an int32_t would overflow, and it starts to
  // round only far outside both ranges. "-32769" gives -32769, refused for Capacity::Dos and taken
  // for Capacity::Memory.
  double v = 0;
  for (char c : text)
    if (c >= '0' && c <= '9') v = v * 10 + (c - '0');
  if (text[0] == '-') v = -v;
  const bool wide = capacity == Capacity::Memory;
  const double lowest = wide ? kLowest<std::int32_t> : kLowest<std::int16_t>;
  const double highest = wide ? kHighest<std::int32_t> : kHighest<std::int16_t>;
  if (v < lowest || v > highest) return std::nullopt;
  return static_cast<std::int32_t>(v);
}

std::optional<std::int32_t> EnterInteger(Interaction& io, std::string_view prompt,
                                         std::initializer_list<std::string_view> help) {
  // Every line the editor returns becomes the recall, the empty line of an abort request too.
  std::string recall;
  for (;;) {
    const auto typed = AskLine(io, prompt, recall, "", OnCancel::AskWithoutRecall);
    if (!typed) return std::nullopt;
    recall = *typed;
    if (const auto shown = AnswerHelpRequest(io, *typed, HelpLines(help))) {
      if (*shown == Flow::End) return std::nullopt;
      continue;
    }
    if (const auto value = ParseIntegerText(*typed, io.mode.capacity)) return value;
    io.console.Beep();
    NoteRefusal(io);
    io.console.Write("ERROR IN INTEGER VALUE\n");
  }
}

std::optional<std::int32_t> EnterIntegerInRange(Interaction& io, std::string_view prompt, std::int32_t lower,
                                                std::int32_t upper, std::initializer_list<std::string_view> help) {
  // Each refusal starts a new EnterInteger with an empty recall. `lower` must not exceed `upper`,
  // or no number could end the loop.
  for (;;) {
    const auto v = EnterInteger(io, prompt, help);
    if (!v) return std::nullopt;
    if (*v >= lower && *v <= upper) return v;
    io.console.Beep();
    NoteRefusal(io);
    io.console.Write("MINIMUM " + std::to_string(lower) + " MAXIMUM " + std::to_string(upper) + "\n");
  }
}

std::optional<double> EnterReal(Interaction& io, std::string& recall, std::string_view prompt) {
  for (;;) {
    const auto typed = AskLine(io, prompt, recall);
    if (!typed) return std::nullopt;
    if (const auto shown = AnswerHelpRequest(io, *typed, HelpLines({"Enter a (real) value"}))) {
      if (*shown == Flow::End) return std::nullopt;
      continue;
    }
    // Set after the help check, so a "?" does not replace the shared recall; a refused text does,
    // and CursorUp can bring it back for correction.
    recall = *typed;
    const NumberText n = ParseNumberText(*typed);
    if (n.accepted) return n.value;
    io.console.Beep();
    NoteRefusal(io);
    io.console.Write("ERROR IN REAL VALUE\n");
  }
}

std::optional<double> EnterRealInRange(Interaction& io, std::string& recall, std::string_view prompt, double lower,
                                       double upper) {
  for (;;) {
    const auto x = EnterReal(io, recall, prompt);
    if (!x) return std::nullopt;
    if (*x >= lower && *x <= upper) return x;
    io.console.Beep();
    NoteRefusal(io);
    io.console.Write("MINIMUM " + FixedPointText(lower, IntegerPartWidth(lower), 3) + " MAXIMUM " +
                     FixedPointText(upper, IntegerPartWidth(upper), 3) + "\n");
  }
}

}  // namespace morvalix
