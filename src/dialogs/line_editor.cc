#include "dialogs/line_editor.h"

#include "dialogs/question_help.h"
#include "dosutil/clock_text.h"

namespace morvalix {
namespace {

constexpr std::string_view kPromptTooLong = "Out of range error during EDREABLN, Prompt too long";
constexpr std::string_view kPromptAndDefaultTooLong = "Out of range error during EDREABLN, Prompt + default too long";
constexpr std::string_view kAnswerTooLong = "ANSWER TOO LONG FOR THIS QUESTION";
constexpr std::string_view kScriptStopped = "SCRIPT STOPPED AT KEY LINE ";

class LineEditor {
 public:
  LineEditor(Interaction& io, std::string_view prompt, std::string_view recall, int width)
      : io_(io),
        con_(io.console),
        prompt_(prompt),
        recall_(recall),
        width_(width),
        start_(static_cast<int>(prompt.size()) + 1) {}

  EditResult Run(std::string_view default_text, std::string_view too_long_message) {
    if (static_cast<int>(default_text.size()) + start_ > width_) {
      con_.Write(std::string(too_long_message) + "\n");
      con_.Beep();
      return EditResult{"", false, true};
    }
    con_.SetCursorShape(CursorShape::Insert);
    entry_ = std::string(default_text);
    con_.GoToColumn(1);
    con_.Write(prompt_);
    con_.WriteGlyphs(entry_);
    cursor_ = start_;
    for (;;) {
      con_.GoToColumn(cursor_);
      const int code = con_.ReadKey();
      if (code == KeyEndOfInput) return EndOfInput();
      if (code == key::Extended) {
        const int scan = con_.ReadKey();
        if (scan == KeyEndOfInput) return EndOfInput();
        ExtendedKey(scan);
        continue;
      }
      if (std::optional<EditResult> done = OrdinaryKey(code)) return std::move(*done);
    }
  }

 private:
  // A key of one code; the result when it ends the editing.
  std::optional<EditResult> OrdinaryKey(int code) {
    switch (code) {
      case key::Enter:
        con_.Write("\n");
        con_.SetCursorShape(CursorShape::Default);
        return EditResult{entry_, false, false, cut_};
      case key::CtrlC:
        con_.SetCursorShape(CursorShape::Default);
        return EditResult{"", true, false};
      case key::BackSpace:
        if (cursor_ > start_) {
          entry_.erase(static_cast<std::size_t>(cursor_ - start_ - 1), 1);
          Redraw();
          --cursor_;
        }
        last_edit_ = entry_;
        cut_ = false;
        break;
      case key::Esc:
        if (!last_edit_.empty()) recall_ = entry_;
        entry_.clear();
        cut_ = false;
        Redraw();
        cursor_ = start_;
        break;
      default:
        if (code >= 32 && code <= 254) {
          if (Full() && con_.KeysFromScript()) return AnswerTooLong();
          Type(static_cast<char>(code));
        } else {
          con_.Beep();
        }
    }
    return std::nullopt;
  }

  int Room() const { return width_ - start_ + 1; }
  int EntryEnd() const { return start_ + static_cast<int>(entry_.size()); }
  bool Full() const { return static_cast<int>(entry_.size()) > width_ - start_; }

  void Type(char c) {
    if (Full()) {
      con_.Beep();
      cut_ = true;
      return;
    }
    const auto at = static_cast<std::size_t>(cursor_ - start_);
    ++cursor_;
    if (insert_ || at >= entry_.size()) {
      entry_.insert(at, 1, c);
    } else {
      entry_[at] = c;
    }
    last_edit_ = entry_;
    con_.GoToColumn(start_);
    con_.WriteGlyphs(entry_);
  }

  void ExtendedKey(int scan) {
    switch (scan) {
      case key::Home:
        cursor_ = start_;
        break;
      case key::Up:
        if (recall_.empty()) {
          con_.Beep();
        } else {
          entry_ = recall_.substr(0, static_cast<std::size_t>(Room()));
          cut_ = entry_.size() < recall_.size();
          Redraw();
          cursor_ = EntryEnd();
        }
        break;
      case key::Left:
        if (cursor_ > start_) --cursor_;
        break;
      case key::Right:
        if (cursor_ < width_ && cursor_ < EntryEnd()) ++cursor_;
        break;
      case key::End:
        cursor_ = EntryEnd();
        break;
      case key::Insert:
        insert_ = !insert_;
        con_.SetCursorShape(insert_ ? CursorShape::Insert : CursorShape::Overwrite);
        break;
      case key::Delete:
        if (cursor_ >= start_) {
          const auto at = static_cast<std::size_t>(cursor_ - start_);
          if (at < entry_.size()) entry_.erase(at, 1);
          Redraw();
        }
        last_edit_ = entry_;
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
    con_.WriteGlyphs(entry_);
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
  std::string prompt_;
  std::string recall_;  // a working copy: the caller's text never changes
  int width_;
  int start_;
  std::string entry_;
  std::string last_edit_;
  int cursor_ = 1;
  bool insert_ = true;
  bool cut_ = false;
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

// One editing call, told to the listener: an answer, or an asking that is left out (a help
// request, an abort request, which is asked again when the user cancels it, or a cut answer
// that the question refuses).
EditResult Edit(Interaction& io, std::string_view prompt, std::string_view recall, std::string_view default_text,
                int width, std::string_view too_long_message, QuestionMark question_mark,
                CutAnswer cut_answer = CutAnswer::Taken) {
  if (io.StopRequested) return StopScript(io);
  EditResult r = LineEditor(io, prompt, recall, width).Run(default_text, too_long_message);
  if (r.end) return r;
  // What CursorUp brought back: the recall text as far as it fits the room.
  const int room = width - static_cast<int>(prompt.size());
  const std::string_view brought_back = recall.substr(0, static_cast<std::size_t>(room > 0 ? room : 0));
  if (r.abort || (question_mark == QuestionMark::Help && IsHelpRequest(r.text)) ||
      (cut_answer == CutAnswer::Refused && r.cut)) {
    io.listener->AskingLeftOut(default_text, brought_back);
  } else {
    io.listener->AnswerTaken(r.text, default_text, brought_back);
  }
  return r;
}

}  // namespace

EditResult EDREABLN(Interaction& io, std::string_view prompt, std::string_view recall, int width) {
  return Edit(io, prompt, recall, {}, width, kPromptTooLong, QuestionMark::Help);
}

EditResult EDREABLN(Interaction& io, std::string_view prompt, std::string_view recall, std::string_view default_text,
                    int width) {
  return Edit(io, prompt, recall, default_text, width, kPromptAndDefaultTooLong, QuestionMark::Help);
}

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
                                           QuestionMark question_mark, CutAnswer cut_answer) {
  for (;;) {
    EditResult r = default_text ? Edit(io, prompt, recall, *default_text, EditWidth, kPromptAndDefaultTooLong,
                                       question_mark, cut_answer)
                                : Edit(io, prompt, recall, {}, EditWidth, kPromptTooLong, question_mark, cut_answer);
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

std::optional<std::string> AskLine(Interaction& io, std::string_view prompt, std::string_view recall,
                                   std::optional<std::string_view> default_text, OnCancel on_cancel) {
  // A pause takes any answer, and the directory dialog's questions (the form without a default)
  // take "?" as a mask: there "?" asks for no help.
  const QuestionMark question_mark = default_text && on_cancel != OnCancel::Return ? QuestionMark::Help
                                                                                   : QuestionMark::Answer;
  std::optional<LineAnswer> answer =
      AskUntilAnswered(io, prompt, recall, default_text, on_cancel, question_mark, CutAnswer::Taken);
  if (!answer) return std::nullopt;
  return std::move(answer->text);
}

}  // namespace morvalix
