/*
 * Runs a loop of question and listing: a mask is read and cleaned, split into its parts by the
 * naming rules in force, and handed to ListDirectory, which calls back at page ends. The answer 0
 * leaves the loop normally, while an ended program at the question or during a listing gives
 * Flow::End. The caller owns the recall text, so the last mask can outlast one visit.
 */
#include "dialogs/directory_dialog.h"

#include "dialogs/help_texts.h"
#include "dialogs/line_editor.h"
#include "dialogs/name_completion.h"
#include "dialogs/name_question.h"
#include "dialogs/page_waits.h"
#include "dialogs/question_help.h"
#include "dialogs/screen_colours.h"
#include "dosutil/directory_listing.h"

namespace morvalix {
namespace {

constexpr std::string_view kExitMask = "0";
constexpr std::string_view kMaskPrompt = "? ";

// Waits for a line ended by Enter; what is typed is dropped. False when the program has ended.
bool WaitForReturn(Interaction& io) { return AskLine(io, "Return to continue ", "", NoDefault).has_value(); }

// The cast keeps bytes above 127 out of the control range where char is signed; without it,
// accented letters would be dropped from masks.
bool IsControlOrBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// The extended mode's mask in use: the answer without the blanks and control characters around
// it, and without the control characters inside it.
std::string ExtendedMask(std::string_view typed) {
  std::string mask;
  for (char c : typed)
    if (c == ' ' || !IsControlOrBlank(c)) mask += c;
  // An answer of blanks alone must return here, since substr throws on a start of npos. For " ab c
  // " the first kept position is 1 and the last 4, so 4 characters remain: "ab c".
  const std::size_t first = mask.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return mask.substr(first, mask.find_last_not_of(' ') - first + 1);
}

void WriteMaskPrompt(Console& con) {
  con.Write("Enter a directory mask, e.g. *.* (");
  con.SetColours(KeyColour, KeyBackColour);
  con.Write("Enter 0 ");
  con.SetColours(TextColour, BackColour);
  con.Write("to exit directory)\n");
}

}  // namespace

Flow ShowDirectory(Interaction& io, FileSystem& fs, DirectoryLister& lister, std::string& mask_recall) {
  const PagePause pause = [&io](PageEnd end) {
    return WaitAtPageEnd(io, PageWait{end.waits_here, end.waits_on_full_screen}, [&io] { return WaitForReturn(io); });
  };
  for (;;) {
    const std::optional<std::string> mask = AskDirectoryMask(io, mask_recall, FileNameCompleter(fs, lister));
    if (!mask) return Flow::End;
    // The cleaned mask is compared, so " 0 " leaves as well; an empty mask does not and is listed.
    if (*mask == kExitMask) return Flow::Continue;
    const DirectoryMask split = io.mode.file_names == FileNames::System
                                    ? SplitExtendedDirectoryMask(*mask, fs.CurrentDirectory(), fs.HomeDirectory())
                                    : SplitDirectoryMask(*mask, fs.CurrentDirectory());
    // One file tree without drives has no volume label, and so no volume line or legend.
    if (!ListDirectory(io.console, lister, split, DirectoryPageSize, pause, TextEncodingOf(io.mode))) return Flow::End;
  }
}

std::optional<std::string> AskDirectoryMask(Interaction& io, std::string& mask_recall, const Completer& complete) {
  if (io.mode.file_names == FileNames::Dos) {
    WriteMaskPrompt(io.console);
    const std::optional<std::string> typed = AskLine(io, kMaskPrompt, mask_recall, NoDefault);
    if (!typed) return std::nullopt;
    if (!typed->empty() && *typed != kExitMask) mask_recall = *typed;
    std::string mask;
    // Blanks inside go too, so "A B" becomes "AB", while the recall text keeps what was typed.
    for (char c : *typed)
      if (!IsControlOrBlank(c)) mask += c;
    return mask;
  }
  // Only an answered help request comes round again, with the mask prompt written anew.
  for (;;) {
    WriteMaskPrompt(io.console);
    const std::optional<std::string> typed =
        AskWholeName(io, kMaskPrompt, mask_recall, NoDefault, MaskTooLong, complete);
    if (!typed) return std::nullopt;
    if (const auto shown = AnswerHelpRequest(io, *typed, HelpWritten(HelpDirectoryMask))) {
      if (*shown == Flow::End) return std::nullopt;
      continue;
    }
    if (!typed->empty() && *typed != kExitMask) mask_recall = *typed;
    return ExtendedMask(*typed);
  }
}

}  // namespace morvalix
