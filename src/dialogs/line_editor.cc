#include "dialogs/line_editor.h"

#include "dosutil/clock_text.h"

namespace morvalix {
namespace {

constexpr std::string_view kPromptTooLong = "Out of range error during EDREABLN, Prompt too long";
constexpr std::string_view kPromptAndDefaultTooLong = "Out of range error during EDREABLN, Prompt + default too long";
constexpr std::string_view kAnswerTooLong = "ANSWER TOO LONG FOR THIS QUESTION";

class LineEditor {
 public:
  LineEditor(Interaction& io, std::string_view prompt, std::string_view recall, int width)
      : io_(io), con_(io.console), prompt_(prompt), recall_(recall), width_(width),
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
    con_.Write(entry_);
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
        return EditResult{entry_, false, false};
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
        break;
      case key::Esc:
        if (!last_edit_.empty()) recall_ = entry_;
        entry_.clear();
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
    con_.Write(entry_);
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
    con_.Write(entry_);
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
};

}  // namespace

EditResult EDREABLN(Interaction& io, std::string_view prompt, std::string_view recall, int width) {
  return LineEditor(io, prompt, recall, width).Run({}, kPromptTooLong);
}

EditResult EDREABLN(Interaction& io, std::string_view prompt, std::string_view recall, std::string_view default_text,
                    int width) {
  return LineEditor(io, prompt, recall, width).Run(default_text, kPromptAndDefaultTooLong);
}

Flow ConfirmAbort(Interaction& io) {
  Console& con = io.console;
  con.Write("\nYou requested program abort\nPress TAB to confirm, any other key to cancel\n");
  con.FlushKeyboard();
  const int code = con.ReadKey();
  // An extended key's scan code must not reach the next question.
  const bool ended = code == KeyEndOfInput || (code == key::Extended && con.ReadKey() == KeyEndOfInput);
  if (code == key::Tab || ended) {
    WriteClosingLine(con, io.clock, io.StartTime);
    if (ended) io.ScriptCutShort = true;
    return Flow::End;
  }
  return Flow::Continue;
}

std::optional<std::string> AskLine(Interaction& io, std::string_view prompt, std::string_view recall,
                                   std::optional<std::string_view> default_text, OnCancel on_cancel) {
  for (;;) {
    EditResult r = default_text ? EDREABLN(io, prompt, recall, *default_text, EditWidth)
                                : EDREABLN(io, prompt, recall, EditWidth);
    if (r.end) return std::nullopt;
    if (!r.abort) return std::move(r.text);
    if (ConfirmAbort(io) == Flow::End) return std::nullopt;
    if (on_cancel == OnCancel::Return) return std::string();
    if (on_cancel == OnCancel::AskWithoutRecall) recall = {};
    // A default stands ready typed at the first asking only.
    if (default_text) default_text = std::string_view{};
  }
}

}  // namespace morvalix
