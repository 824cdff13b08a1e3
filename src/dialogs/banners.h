#pragma once
// What the program shows outside its questions: the screen colours, the start banner above the
// working window, the information screen of the command-line help, and the banners that head the
// information screen and a command-line error. The colours are those of screen_colours.h.

#include <string>
#include <string_view>

#include "dialogs/screen_colours.h"
#include "platform/console.h"

namespace morvalix {

/// The program's title in banners and messages.
inline constexpr std::string_view ProgramTitle = "MORVALIX";
/// The version text.
inline constexpr std::string_view ProgramVersion = "1.7";
/// The date of the version.
inline constexpr std::string_view ProgramDate = "23-Sep-92";

/// The author credit that follows the title in every banner.
std::string AuthorCredit();
/// The maker's address line of the banners.
std::string MakerAddress();
/// The maker's contact line of the error banner.
std::string MakerContact();

/// Sets the text colour to TextColour on BackColour.
void SetNormalColours(Console& console);

/// The three rows of the start banner, separated by "\n": title, version and credit; the address
/// and the date; 80 "-".
std::string StartBannerText();

/// Sets the normal colours, clears the screen and writes the start banner on rows 1 to 3, with
/// rows 4 to 24 becoming the working window.
void ShowStartBanner(Console& console);

/// Appends the information screen to `standard_output`: an empty line, the information banner,
/// an empty line, the description and the data layout, and "question." with no line end.
void ShowInformationScreen(std::string& standard_output);

/// Appends the note of the extended mode to an information screen that ends with "question.": a
/// line end, then the words that the menu adds in the extended mode, UNDO, the summary and the
/// history rows, the last line with no line end.
void ShowExtendedInformation(std::string& standard_output);

/// Appends the information banner to `standard_output`: the title, the credit and the version
/// on one line, the address and the date on the next.
void InformationBanner(std::string& standard_output, std::string_view title, std::string_view version,
                       std::string_view date);

/// Writes the error banner at the cursor: the title, credit, version and date; the address; the
/// contact line; each ended by a line end.
void ErrorBanner(Console& console, std::string_view title, std::string_view version, std::string_view date);

}  // namespace morvalix
