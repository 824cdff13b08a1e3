#include "dialogs/line_editor.h"

#include <algorithm>

#include "dialogs/question_help.h"
#include "dosutil/clock_text.h"
#include "platform/cp437.h"

namespace morvalix {
namespace {

constexpr std::string_view kPromptTooLong = "Out of range error during EDREABLN, Prompt too long";
constexpr std::string_view kPromptAndDefaultTooLong = "Out of range error during EDREABLN, Prompt + default too long";
constexpr std::string_view kAnswerTooLong = "ANSWER TOO LONG FOR THIS QUESTION";
constexpr std::string_view kScriptStopped = "SCRIPT STOPPED AT KEY LINE ";

// Outcome of one editing call.
struct EditResult {
  std::string text;    // the entry; empty after an abort request
  bool abort = false;  // Ctrl+C was pressed
  bool end = false;    // the program has ended here (prompt too long, the input ended, or a
                       // script's answer too long)
  bool cut = false;    // the entry lost characters to the room (LineAnswer::cut)
};

// The editor of one answer. Its text is the program's (code page 437 or UTF-8); the cursor
// stands between characters, and a character with the marks of no width that follow it is one
// step of the cursor, BackSpace and Del. A long answer (a file name under FileAnswerRoom::SystemPath)
// may pass its line: on a terminal its field then shows the part around the cursor, which stays in
// the field; from a script the field shows the answer's start and the line is written whole at
// Enter.
class LineEditor {
 public:
  LineEditor(Interaction& io, std::string_view prompt, std::string_view recall, int width,
             const LongAnswer* long_answer)
      : io_(io),
        con_(io.console),
        encoding_(TextEncodingOf(io.mode)),
        prompt_(prompt),
        recall_(recall),
        width_(width),
        start_(TextColumns(prompt, encoding_) + 1),
        long_(long_answer),
        scrolls_(long_answer != nullptr && !io.console.KeysFromScript()) {}

  EditResult Run(std::string_view default_text, std::string_view too_long_message) {
    const bool too_long = long_ != nullptr ? start_ > width_ || default_text.size() > long_->limit
                                           : TextColumns(default_text, encoding_) + start_ > width_;
    if (too_long) {
      con_.Write(std::string(too_long_message) + "\n");
      con_.Beep();
      return EditResult{"", false, true};
    }
    con_.SetCursorShape(CursorShape::Insert);
    entry_ = std::string(default_text);
    con_.GoToColumn(1);
    con_.Write(prompt_);
    con_.WriteGlyphs(Shown());
    pos_ = 0;
    for (;;) {
      con_.GoToColumn(CursorColumn());
      const int code = con_.ReadKey();
      if (code == KeyEndOfInput) return EndOfInput();
      const bool after_tab = after_tab_;
      after_tab_ = false;
      if (code == key::Extended) {
        const int scan = con_.ReadKey();
        if (scan == KeyEndOfInput) return EndOfInput();
        ExtendedKey(scan);
        continue;
      }
      if (std::optional<EditResult> done = OrdinaryKey(code, after_tab)) return std::move(*done);
    }
  }

 private:
  // A key of one code; the result when it ends the editing.
  std::optional<EditResult> OrdinaryKey(int code, bool after_tab) {
    switch (code) {
      case key::Enter:
        // A long answer that passes its field is written whole, so that the screen keeps it.
        if (long_ != nullptr && TextColumns(entry_, encoding_) > Room()) {
          con_.GoToColumn(1);
          con_.Write(prompt_);
          con_.WriteGlyphs(entry_);
        }
        con_.Write("\n");
        con_.SetCursorShape(CursorShape::Default);
        return EditResult{entry_, false, false, cut_};
      case key::CtrlC:
        con_.SetCursorShape(CursorShape::Default);
        return EditResult{"", true, false};
      case key::BackSpace:
        if (pos_ > 0) {
          const std::size_t before = Previous(pos_);
          entry_.erase(before, pos_ - before);
          pos_ = before;
          Redraw();
        }
        edited_ = !entry_.empty();
        cut_ = false;
        break;
      case key::Esc:
        if (edited_) recall_ = entry_;
        entry_.clear();
        cut_ = false;
        pos_ = 0;
        view_ = 0;
        Redraw();
        break;
      case key::Tab:
        if (long_ != nullptr && long_->complete) {
          Complete(after_tab);
        } else {
          con_.Beep();
        }
        break;
      default:
        if (const std::optional<std::string> typed = CharacterOfKey(code)) {
          const bool full = Full(*typed);
          if (full && con_.KeysFromScript()) return AnswerTooLong();
          Type(*typed, full);
        } else {
          con_.Beep();
        }
    }
    return std::nullopt;
  }

  // The text that a key of one code types; none for a key that types nothing.
  std::optional<std::string> CharacterOfKey(int code) const {
    if (encoding_ == TextEncoding::Cp437) {
      if (code >= 32 && code <= 254) return std::string(1, static_cast<char>(code));
      return std::nullopt;
    }
    if (code >= 32 && code < 127) return std::string(1, static_cast<char>(code));
    // The C1 controls and the surrogates are no characters that can be typed.
    if (code < 0xA0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    std::string text;
    AppendUtf8(text, static_cast<char32_t>(code));
    return text;
  }

  int Room() const { return width_ - start_ + 1; }
  int Columns(std::size_t from, std::size_t to) const {
    return TextColumns(std::string_view(entry_).substr(from, to - from), encoding_);
  }

  // The end of the step that starts at `at`: a character and the marks of no width after it.
  std::size_t Next(std::size_t at) const {
    at += CharacterLength(entry_, at, encoding_);
    while (at < entry_.size() && CharacterColumns(entry_, at, encoding_) == 0)
      at += CharacterLength(entry_, at, encoding_);
    return at;
  }
  // The start of the step that ends at `at` (which is above 0).
  std::size_t Previous(std::size_t at) const {
    if (encoding_ == TextEncoding::Cp437) return at - 1;
    std::size_t before = 0;
    for (std::size_t step = 0; step < at; step = Next(step)) before = step;
    return before;
  }

  // True when `typed` finds no room: the field's columns, or the bytes of a long answer.
  bool Full(std::string_view typed) const {
    if (long_ != nullptr) return entry_.size() + typed.size() > long_->limit;
    return TextColumns(entry_, encoding_) + TextColumns(typed, encoding_) > Room();
  }

  int CursorColumn() const {
    const int column = start_ + Columns(view_, pos_);
    return long_ != nullptr && !scrolls_ ? std::min(column, width_ + 1) : column;
  }

  // Moves the field of a scrolling answer so that the cursor's column is inside it.
  void Scroll() {
    if (!scrolls_) return;
    if (pos_ < view_) view_ = pos_;
    const int cursor_cell = pos_ < entry_.size() ? std::max(1, Columns(pos_, Next(pos_))) : 1;
    while (view_ < pos_ && Columns(view_, pos_) + cursor_cell > Room()) view_ = Next(view_);
  }

  // The part of the entry that the field shows.
  std::string Shown() {
    if (long_ == nullptr) return entry_;
    Scroll();
    const std::string_view rest = std::string_view(entry_).substr(view_);
    return std::string(rest.substr(0, BytesWithinColumns(rest, Room(), encoding_)));
  }

  // Shows the field of a long answer again, blanks behind its text.
  void ShowField() {
    const std::string shown = Shown();
    con_.GoToColumn(start_);
    con_.WriteGlyphs(shown);
    const int blanks = Room() - TextColumns(shown, encoding_);
    if (blanks > 0) con_.Write(std::string(static_cast<std::size_t>(blanks), ' '));
  }

  void MoveTo(std::size_t at) {
    pos_ = at;
    const std::size_t view = view_;
    Scroll();
    if (view_ != view) ShowField();
  }

  // Types `typed`, which finds no room when `full`.
  void Type(const std::string& typed, bool full) {
    if (full) {
      con_.Beep();
      cut_ = true;
      return;
    }
    edited_ = true;
    if (pos_ >= entry_.size()) {
      // At the end nothing is written over: the entry only grows.
      entry_ += typed;
      pos_ = entry_.size();
      if (long_ != nullptr) {
        ShowField();
      } else {
        con_.GoToColumn(start_);
        con_.WriteGlyphs(entry_);
      }
      return;
    }
    const std::size_t bytes_before = entry_.size();
    const int columns_before = TextColumns(entry_, encoding_);
    if (insert_) {
      entry_.insert(pos_, typed);
    } else {
      entry_.replace(pos_, Next(pos_) - pos_, typed);
    }
    pos_ += typed.size();
    if (long_ != nullptr) {
      ShowField();
    } else if (entry_.size() < bytes_before || TextColumns(entry_, encoding_) < columns_before) {
      // A character overwritten by a shorter one leaves what stood behind it on the row.
      Redraw();
    } else {
      con_.GoToColumn(start_);
      con_.WriteGlyphs(entry_);
    }
  }

  // Tab: the text before the cursor completed as far as every name found goes on alike; when
  // that adds nothing, a second Tab lists the names found below the question and asks again.
  void Complete(bool after_tab) {
    const Completion found = long_->complete(std::string_view(entry_).substr(0, pos_));
    after_tab_ = true;
    if (found.names.empty() || (found.addition.empty() && (found.names.size() == 1 || !after_tab)) ||
        entry_.size() + found.addition.size() > long_->limit) {
      con_.Beep();
      return;
    }
    if (!found.addition.empty()) {
      entry_.insert(pos_, found.addition);
      pos_ += found.addition.size();
      edited_ = !entry_.empty();
      cut_ = false;
      ShowField();
      return;
    }
    ListNames(found.names);
    Redraw();
  }

  // The names in columns as wide as the widest, from the row below the question.
  void ListNames(const std::vector<std::string>& names) {
    int widest = 0;
    for (const std::string& name : names) widest = std::max(widest, TextColumns(name, encoding_));
    const int column_width = widest + 2;
    const int per_row = std::max(1, (width_ + 1) / column_width);
    con_.Write("\n");
    std::string row;
    int in_row = 0;
    for (const std::string& name : names) {
      if (in_row > 0)
        row.append(static_cast<std::size_t>(column_width - TextColumns(row, encoding_) % column_width), ' ');
      row += name;
      if (++in_row == per_row) {
        WriteLine(con_, row);
        row.clear();
        in_row = 0;
      }
    }
    if (in_row > 0) WriteLine(con_, row);
  }

  void ExtendedKey(int scan) {
    switch (scan) {
      case key::Home:
        MoveTo(0);
        break;
      case key::Up:
        if (recall_.empty()) {
          con_.Beep();
        } else {
          const std::size_t kept = long_ != nullptr ? std::min(recall_.size(), long_->limit)
                                                    : BytesWithinColumns(recall_, Room(), encoding_);
          entry_ = recall_.substr(0, kept);
          cut_ = entry_.size() < recall_.size();
          pos_ = entry_.size();
          Redraw();
        }
        break;
      case key::Left:
        if (pos_ > 0) MoveTo(Previous(pos_));
        break;
      case key::Right:
        if (pos_ < entry_.size() && (long_ != nullptr || CursorColumn() < width_)) MoveTo(Next(pos_));
        break;
      case key::End:
        MoveTo(entry_.size());
        break;
      case key::Insert:
        insert_ = !insert_;
        con_.SetCursorShape(insert_ ? CursorShape::Insert : CursorShape::Overwrite);
        break;
      case key::Delete:
        if (pos_ < entry_.size()) entry_.erase(pos_, Next(pos_) - pos_);
        Redraw();
        edited_ = !entry_.empty();
        cut_ = false;
        break;
      default:
        con_.Beep();
    }
  }

  void Redraw() {
    con_.GoToColumn(1);
    con_.Write(std::string(static_cast<std::size_t>(width_), ' '));
    con_.GoToColumn(1);
    con_.Write(prompt_);
    con_.WriteGlyphs(Shown());
  }

  // The input has ended: the program ends as after a confirmed abort.
  EditResult EndOfInput() {
    con_.Write("\n");
    con_.SetCursorShape(CursorShape::Default);
    WriteClosingLine(con_, io_.clock, io_.StartTime);
    io_.ScriptCutShort = true;
    return EditResult{"", false, true};
  }

  // A script's line that passes the field: cut, it would answer the question with another text
  // (a file name cut short names another file), and nobody sees it to mend it, so the program ends.
  EditResult AnswerTooLong() {
    con_.Write("\n");
    con_.SetCursorShape(CursorShape::Default);
    con_.Beep();
    con_.Write(std::string(kAnswerTooLong) + "\n");
    WriteClosingLine(con_, io_.clock, io_.StartTime);
    io_.ScriptCutShort = true;
    return EditResult{"", false, true};
  }

  Interaction& io_;
  Console& con_;
  TextEncoding encoding_;
  std::string prompt_;
  std::string recall_;  // a working copy: the caller's text never changes
  int width_;
  int start_;
  const LongAnswer* long_;  // null for an answer that its field holds
  bool scrolls_;            // the field of a long answer follows the cursor
  std::string entry_;
  bool edited_ = false;   // the entry was not empty after the last key that edited it
  std::size_t pos_ = 0;   // the cursor, in bytes from the entry's start
  std::size_t view_ = 0;  // where the field of a scrolling answer starts
  bool insert_ = true;
  bool cut_ = false;
  bool after_tab_ = false;  // the key just served was Tab
};

// A script's run under /s after a refusal: the question is not asked, and the program ends.
EditResult StopScript(Interaction& io) {
  Console& con = io.console;
  con.Write(std::string(kScriptStopped) + std::to_string(con.LinesRead()) + "\n");
  WriteClosingLine(con, io.clock, io.StartTime);
  return EditResult{"", false, true};
}

// What "?" is at a question, for the record of the session: a request for help, after which
// the question is asked again and which the record leaves out, or an answer like any other (at
// a pause, and at the directory dialog's questions, where "?" is a mask).
enum class QuestionMark { Help, Answer };

// What a question does with an answer that lost characters to the room: takes it as it stands,
// or refuses it and asks again (then the record leaves the asking out).
enum class CutAnswer { Taken, Refused };

// One editing call of an answer behind `prompt`, with `recall` for CursorUp, up to column `width`,
// told to the listener: an answer, or an asking that is left out (a help request, an abort
// request, which is asked again when the user cancels it, or a cut answer that the question
// refuses).
EditResult EDREABLN(Interaction& io, std::string_view prompt, std::string_view recall, std::string_view default_text,
                    int width, std::string_view too_long_message, QuestionMark question_mark,
                    CutAnswer cut_answer = CutAnswer::Taken, const LongAnswer* long_answer = nullptr) {
  if (io.StopRequested) return StopScript(io);
  EditResult r = LineEditor(io, prompt, recall, width, long_answer).Run(default_text, too_long_message);
  if (r.end) return r;
  // What CursorUp brought back: the recall text as far as it fits the room.
  const TextEncoding encoding = TextEncodingOf(io.mode);
  const int room = width - TextColumns(prompt, encoding);
  const std::string_view brought_back =
      long_answer != nullptr ? recall.substr(0, std::min(recall.size(), long_answer->limit))
                             : recall.substr(0, BytesWithinColumns(recall, room > 0 ? room : 0, encoding));
  if (r.abort || (question_mark == QuestionMark::Help && IsHelpRequest(r.text)) ||
      (cut_answer == CutAnswer::Refused && r.cut)) {
    io.listener->AskingLeftOut(default_text, brought_back);
  } else {
    io.listener->AnswerTaken(r.text, default_text, brought_back);
  }
  return r;
}

}  // namespace

Flow ConfirmAbort(Interaction& io) {
  Console& con = io.console;
  con.Write("\nYou requested program abort\nPress TAB to confirm, any other key to cancel\n");
  con.FlushKeyboard();
  const int code = con.ReadKey();
  // An extended key's scan code must not reach the next question.
  const bool ended = code == KeyEndOfInput || (code == key::Extended && con.ReadKey() == KeyEndOfInput);
  if (code == key::Tab || ended) {
    if (code == key::Tab) io.listener->AbortConfirmed();
    WriteClosingLine(con, io.clock, io.StartTime);
    if (ended) io.ScriptCutShort = true;
    return Flow::End;
  }
  return Flow::Continue;
}

namespace {

// The asking of AskLine and AskWholeLine, with what "?" and a cut answer are at the question.
std::optional<LineAnswer> AskUntilAnswered(Interaction& io, std::string_view prompt, std::string_view recall,
                                           std::optional<std::string_view> default_text, OnCancel on_cancel,
                                           QuestionMark question_mark, CutAnswer cut_answer,
                                           const LongAnswer* long_answer = nullptr) {
  for (;;) {
    EditResult r = default_text ? EDREABLN(io, prompt, recall, *default_text, EditWidth, kPromptAndDefaultTooLong,
                                           question_mark, cut_answer, long_answer)
                                : EDREABLN(io, prompt, recall, {}, EditWidth, kPromptTooLong, question_mark, cut_answer,
                                           long_answer);
    if (r.end) return std::nullopt;
    if (!r.abort) return LineAnswer{std::move(r.text), r.cut};
    if (ConfirmAbort(io) == Flow::End) return std::nullopt;
    if (on_cancel == OnCancel::Return) {
      // The cancelled request answered the question: the record gives it an empty answer.
      io.listener->AnswerTaken("", default_text.value_or(std::string_view{}), {});
      return LineAnswer{};
    }
    if (on_cancel == OnCancel::AskWithoutRecall) recall = {};
    // A default stands ready typed at the first asking only.
    if (default_text) default_text = std::string_view{};
  }
}

}  // namespace

int AnswerRoom(std::string_view prompt) {
  const int room = EditWidth - static_cast<int>(prompt.size());
  return room > 0 ? room : 0;
}

std::optional<LineAnswer> AskWholeLine(Interaction& io, std::string_view prompt, std::string_view recall,
                                       std::optional<std::string_view> default_text, OnCancel on_cancel) {
  return AskUntilAnswered(io, prompt, recall, default_text, on_cancel, QuestionMark::Help, CutAnswer::Refused);
}

namespace {

// What "?" is at a question asked through AskLine or AskLongLine.
QuestionMark QuestionMarkOf(std::optional<std::string_view> default_text, OnCancel on_cancel) {
  // A pause takes any answer, and the directory dialog's questions (the form without a default)
  // take "?" as a mask: there "?" asks for no help.
  return default_text && on_cancel != OnCancel::Return ? QuestionMark::Help : QuestionMark::Answer;
}

}  // namespace

std::optional<std::string> AskLine(Interaction& io, std::string_view prompt, std::string_view recall,
                                   std::optional<std::string_view> default_text, OnCancel on_cancel) {
  std::optional<LineAnswer> answer = AskUntilAnswered(io, prompt, recall, default_text, on_cancel,
                                                      QuestionMarkOf(default_text, on_cancel), CutAnswer::Taken);
  if (!answer) return std::nullopt;
  return std::move(answer->text);
}

std::optional<std::string> AskLongLine(Interaction& io, std::string_view prompt, std::string_view recall,
                                       std::optional<std::string_view> default_text, const LongAnswer& answer) {
  std::optional<LineAnswer> asked = AskUntilAnswered(io, prompt, recall, default_text, OnCancel::AskAgain,
                                                     QuestionMarkOf(default_text, OnCancel::AskAgain), CutAnswer::Taken,
                                                     &answer);
  if (!asked) return std::nullopt;
  return std::move(asked->text);
}

}  // namespace morvalix
