/*
 * Writes the program's explanations for its questions as blocks of coloured text on the console. A
 * block is a list of string views, one per screen line: fixed texts are passed straight to
 * ShowHelp, while those with optional lines are built up in a vector first. Both ways end in
 * ShowHelpLines, which sets the colours and does the writing. Two members of Mode act separately:
 * help_tells_additions decides whether extra lines appear, and text decides the encoding of the
 * box characters. Nothing is stored between calls, so the functions can be called in any order.
 */
#include "dialogs/help_texts.h"

#include <iterator>
#include <string>
#include <vector>

#include "dialogs/interaction.h"
#include "dialogs/screen_colours.h"

namespace morvalix {
namespace {

// Closes the help of questions answered by typing a line, so it is appended after any
// extended-mode lines.
constexpr std::string_view kLineEditingKeys =
    "Line editing: Keys BackSpace, Del, CrLf, CrRg, PgUp, Home, End, Insert, and Esc";

// Code page 437 box characters.
const std::string kDoubleTop = "\xc9" + std::string(43, '\xcd') + "\xbb";
// Between the bars stand 43 characters, the 41 of the sentence and a blank on each side, matching
// the count in the top and bottom rows; new wording needs both counts changed. The blank after the
// first bar also ends its escape, as an E directly behind it would be read as another hex digit.
const std::string kDoubleMiddle = "\xba Enter ? for information on any item below \xba";
const std::string kDoubleBottom = "\xc8" + std::string(43, '\xcd') + "\xbc";
// The 22 blanks equal the length of "To start the analysis " with its final blank, so the corner
// falls above the first bar of the middle row, and the 11 dashes span " write END ".
const std::string kSingleTop = std::string(22, ' ') + "\xda" + std::string(11, '\xc4') + "\xbf";
const std::string kSingleMiddle = "To start the analysis \xb3 write END \xb3 after entering your last observation.";
const std::string kSingleBottom = std::string(22, ' ') + "\xc0" + std::string(11, '\xc4') + "\xd9";

// What the extended mode adds to the help of the file-name questions.
constexpr std::string_view kExtendedNames[] = {
    "Extended mode (/x): any name of this system's files is accepted: long names,",
    "blanks inside the name, several dots, any letters (UTF-8). Folders are",
    "separated by /, and ~/ at the start stands for your home folder. A name longer",
    "than the line scrolls within it. Tab completes the name of a file or folder;",
    "a second Tab lists the names that fit what is typed.",
};
// Kept apart from kExtendedNames because the help for the input file shares that list and does not
// speak of devices.
constexpr std::string_view kExtendedDevices = "The names CON, NUL, PRN and LPT1 to LPT4 keep their meaning as devices.";

// Each element is one screen line, broken by hand, since ShowHelpLines adds line ends but does not
// wrap.
constexpr std::string_view kExtendedLayout[] = {
    "Extended mode (/x): a CSV, TSV or other file as spreadsheets, R, pandas and",
    "gretl write it is read too: commas, semicolons (with decimal commas), tabs or |",
    "between the items, quotes, NA or an empty item for a missing value, exponent",
    "notation, and columns of text such as dates. The names keep their letter case;",
    "a name that cannot be used as it is gets a usable one, and the program says so.",
    "An error in the file is reported with its line, column and item.",
};

// The limit of 31 is plain text here, not taken from a constant, so a changed limit for names must
// be changed in this line too.
constexpr std::string_view kExtendedNameEntry[] = {
    "Extended mode (/x): a name keeps its letter case and may hold letters of any",
    "script, digits, _ and . (at most 31 characters), e.g. price_a.",
};

// Writes `lines` in HelpColour as ShowHelp does, from a list built at run time.
void ShowHelpLines(Console& console, const std::vector<std::string_view>& lines) {
  console.SetColours(HelpColour, BackColour);
  // The block is joined first and goes out in one Write. The last line gets its line end too, so
  // that whatever is written next starts on a new row: "a" and "b" become "a\nb\n".
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += '\n';
  }
  console.Write(text);
  // Sets the normal colours, not those in force before the call; a caller that uses others must
  // set them again.
  console.SetColours(TextColour, BackColour);
}

}  // namespace

// Serves a braced list written in the call. The vector copies the views but not their characters,
// so the strings behind them must live until the call returns.
void ShowHelp(Console& console, std::initializer_list<std::string_view> lines) {
  ShowHelpLines(console, std::vector<std::string_view>(lines));
}

// Serves an array or a vector of views; an empty one writes no line, though the colours are still
// set.
void ShowHelp(Console& console, std::span<const std::string_view> lines) {
  ShowHelpLines(console, std::vector<std::string_view>(lines.begin(), lines.end()));
}

// OwnText returns a new string for each row, and the list holds views into these temporaries. They
// last until the end of the statement, after the writing is done; a list of such views kept in a
// variable for a later call would dangle.
void HelpNotice(Console& console, const Mode& mode) {
  ShowHelp(console, {OwnText(mode, kDoubleTop), OwnText(mode, kDoubleMiddle), OwnText(mode, kDoubleBottom)});
}

void HelpInputSource(Console& console) {
  ShowHelp(console, {
                        "Input can be given from the keyboard, or can be read from a file.",
                        "If you answer N(o), input is taken from the keyboard, else you will be asked",
                        "for the name of the input file. (If you want to give the data from a file you",
                        "must, of course, first prepare the file e.g. using some editor.)",
                        "The file should be e.g. in the following format:",
                        "   !Exclamation marks can be used for comments",
                        "   X1 X2 X3           !variable names",
                        "   3.56 6.32 -1.73    !observations",
                        "   5.12 -4.21 9.18",
                        "   14.2 5.11 0.31",
                        "   END                !optional",
                        "A first-line comment preceded by double exclamation marks !! will be used as a",
                        "header for each page, if output is directed to a file.",
                        "If you just press enter at a No/Yes question (n,Y), the upper-case option will",
                        "be selected.",
                    });
}

void HelpDataLayout(Console& console, const Mode& mode) {
  const bool additions = mode.help_tells_additions;
  std::vector<std::string_view> lines = {
      "The default format of the data in a file is",
      "   X1 X2 X3           !variable names",
      "   3.56 6.32 -1.73    !observations",
      "   5.12 -4.21 9.18",
      "   14.2 5.11 0.31",
      "   END                !optional",
      "The variable names (and the END) can be omitted, but then the variable names",
      "must be given from the keyboard. If you answer Y(es) to this question, then",
      "the variable names must already be in the data file. Notice that the number",
      "of the variable names and the number of values in each observation must agree.",
      "Also notice that giving the variable names from the keyboad when the file",
      "already includes the variable names will result in an error.",
  };
  // The views added here point to literals that last for the whole run, so only the vector itself
  // is temporary.
  if (additions) lines.insert(lines.end(), std::begin(kExtendedLayout), std::end(kExtendedLayout));
  ShowHelpLines(console, lines);
}

void HelpNameEntry(Console& console, const Mode& mode) {
  const bool additions = mode.help_tells_additions;
  std::vector<std::string_view> lines = {
      "Give the variable names separated by blanks or commas, e.g.",
      "   X1 X2 X3",
      "   or",
      "   X1,X2,X3",
      "It is possible to continue a line by ending it with ampersand (&), e.g.",
      "   X1 X2 &",
      "   X3",
      "Star * and backslash \\ can be used as alternative continuation marks.",
  };
  if (additions) lines.insert(lines.end(), std::begin(kExtendedNameEntry), std::end(kExtendedNameEntry));
  // Added after the optional lines and not in the list above, so that it stays last whether or not
  // they are there.
  lines.push_back(kLineEditingKeys);
  ShowHelpLines(console, lines);
}

void HelpObservationEntry(Console& console, const Mode& mode) {
  // Named strings keep the converted rows alive while the list below views them. In UTF-8 a box
  // character takes three bytes, so column widths can be counted by bytes only in the code page
  // 437 constants.
  const std::string top = OwnText(mode, kSingleTop);
  const std::string middle = OwnText(mode, kSingleMiddle);
  const std::string bottom = OwnText(mode, kSingleBottom);
  ShowHelp(console, {
                        "Give the observation, separate its items by blanks or commas, e.g.",
                        "   7.12 -8.45 4.55",
                        "   or",
                        "   7.12,-8.45,4.55",
                        "It is possible to continue a line by ending it with ampersand (&), e.g.",
                        "   7.12 -8.45 &",
                        "   4.55",
                        "Star * and backslash \\ can be used as alternative continuation marks.",
                        "The number of the items on a line must agree with the number of the variables.",
                        "A missing value can be coded by a hash (#).",
                        top,
                        middle,
                        bottom,
                        kLineEditingKeys,
                    });
}

void HelpInputFileName(Console& console, const Mode& mode) {
  const bool additions = mode.help_tells_additions;
  std::vector<std::string_view> lines = {
      "Give the name of the file where you have your data.",
      "If you have used the /iInputFileName option in the program call, just press",
      "CursorUp key to invoke InputFileName",
  };
  if (additions) lines.insert(lines.end(), std::begin(kExtendedNames), std::end(kExtendedNames));
  lines.push_back(kLineEditingKeys);
  ShowHelpLines(console, lines);
}

void HelpOutputFileName(Console& console, const Mode& mode) {
  const bool additions = mode.help_tells_additions;
  std::vector<std::string_view> lines = {
      "Output can be directed to the screen or to a file.",
      "To direct the output to a file, write the name of the file.",
      "If you have used the /oOutputFileName option in the program call, just press",
      "CursorUp key to invoke OutputFileName",
      "To direct the output to the screen, just press enter, or use CON as the output",
      "file name.",
      "You can also direct the output directly to a printer by giving PRN as the file",
      "name, but then your printer must have been configured correctly. For details",
      "see your MS-DOS and printer manuals.",
      "In this program directing the output to the screen or the printer is rational",
      "for testing purposes only.",
  };
  if (additions) {
    lines.insert(lines.end(), std::begin(kExtendedNames), std::end(kExtendedNames));
    // The output question alone gets this line, since its basic text above offers CON and PRN as
    // answers.
    lines.push_back(kExtendedDevices);
  }
  lines.push_back(kLineEditingKeys);
  ShowHelpLines(console, lines);
}

// Takes no Mode, so the mentions of ~/ and Tab are unconditional; the caller decides when this
// text fits.
void HelpDirectoryMask(Console& console) {
  ShowHelp(console, {
                        "Give a mask such as *.dat or ~/data/*.dat: a folder, and a pattern of names in",
                        "which * stands for any characters and ? for one; letter case does not matter",
                        "in the pattern. Blanks inside the folder names belong to them, and ~/ at the",
                        "start stands for your home folder. Without a folder the current one is listed.",
                        "A long mask scrolls within the line, and Tab completes a folder's name.",
                        "Enter 0 to leave the directory.",
                        kLineEditingKeys,
                    });
}

void HelpDisplayObservations(Console& console) {
  ShowHelp(console, {"Displays the variable names and the observations on the screen."});
}

void HelpSelfExplanatory(Console& console) { ShowHelp(console, {"The item is self-explanatory."}); }

}  // namespace morvalix
