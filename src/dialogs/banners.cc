/*
 * Builds the program's fixed texts: start banner, information screens and error banner. The
 * credit, address and contact strings are shared pieces, so that a change to one shows in every
 * text that uses it. The information functions append to a caller's string and write nothing
 * themselves, whereas the start and error banners go straight to the console.
 */
#include "dialogs/banners.h"

#include "model/limits.h"

namespace morvalix {

std::string AuthorCredit() { return " by the MORVALIX developers"; }

std::string MakerAddress() { return "MORVALIX project, tools for statistical data"; }

std::string MakerContact() { return "Questions and reports: see the project's documentation"; }

void SetNormalColours(Console& console) { console.SetColours(TextColour, BackColour); }

// Two lines and a rule of 80 dashes; no newline follows the rule, so whoever prints the text
// decides what comes after it.
std::string StartBannerText() {
  std::string text;
  text += ProgramTitle;
  text += ", Ver ";
  text += ProgramVersion;
  text += AuthorCredit();
  text += '\n';
  text += MakerAddress();
  text += "    ";
  text += ProgramDate;
  text += '\n';
  text += std::string(80, '-');
  return text;
}

void ShowStartBanner(Console& console) {
  // The colours come first, so they are already set when the screen starts with the banner.
  SetNormalColours(console);
  console.StartScreen(StartBannerText());
}

void InformationBanner(std::string& out, std::string_view title, std::string_view version, std::string_view date) {
  out += title;
  out += AuthorCredit();
  out += ", (Ver. ";
  out += version;
  out += ")\n";
  out += MakerAddress();
  // Pads the date on the left to 11 characters: a date of 9 gets two blanks and one of 10 gets
  // one, so both end in the same column.
  if (date.size() < 11) out += std::string(11 - date.size(), ' ');
  out += date;
  out += '\n';
}

void ShowInformationScreen(std::string& out) {
  out += '\n';
  InformationBanner(out, ProgramTitle, ProgramVersion, ProgramDate);
  out += '\n';
  out += "This particular program performs transformations on statistical observations.\n";
  out += "   LOGAE is ln(x(i)),       i.e. takes the natural logarithm.\n";
  out += "   LOGAR is log(x(i)),      i.e. takes the logarithm in a given base.\n";
  out += "   POWER is x(i)^a,         i.e. raises to the given power.\n";
  out += "   SCALE is a*x(i),         i.e. scaling with a constant coefficient.\n";
  out += "   MULTI is y(i)*x(i),      i.e. multiplies a variable with another variable.\n";
  out += "   DEFLA is y(n)/y(i)*x(i), i.e. deflates a variable with another variable.\n";
  out += "   DIFFE is x(i)-x(i-1),    i.e. takes differences.\n";
  out += "   LAGLD is x(i+lag),       i.e. a lag or a lead.\n";
  out += "The original data is given e.g. as follows (see PRILOMA.EXE and DUNVERG.EXE)\n";
  out += "   X1 X2 X3\n";
  out += "   3.56 6.32 -1.73\n";
  out += "   5.12 -4.21 9.18\n";
  out += "   14.2 5.11 0.31\n";
  out += "   END\n";
  // The limits are taken from the constants, so the text follows when they change.
  out +=
      "The maximum number of variables is " + std::to_string(MaxVariables) + ". The maximum number of observations\n";
  out += "is " + std::to_string(MaxObservations) + " (for each variable).\n";
  out += "Includes a built-in help system, which can be invoked by ? at each interactive\n";
  // No newline ends the screen: ShowExtendedInformation opens with its own, so its text can be
  // appended directly.
  out += "question.";
}

void ShowExtendedInformation(std::string& out) {
  out += '\n';
  out += "In the extended mode (/x) the menu also offers these words:\n";
  out += "   LDIFF is ln(x(i))-ln(x(i-k)),      i.e. the log-difference at lag k.\n";
  out += "   PCHNG is 100*(x(i)-x(i-k))/x(i-k), i.e. the percent change at lag k.\n";
  out += "   SDIFF is x(i)-x(i-k),              i.e. the difference at lag k.\n";
  out += "   REBAS is 100*x(i)/x(b),            i.e. an index, 100 at observation b.\n";
  out += "   MOVAV is the mean of k terms,      i.e. a centred moving average.\n";
  out += "   UNDO  removes the variable made last; repeated, back to those read.\n";
  out += "A summary line comes before each new variable is named, and SAVE writes the\n";
  out += "history of the data set in comment rows before the names row.";
}

// Unlike InformationBanner, this puts the date after the version without padding and adds the
// contact line. It leaves the console's colours as they are.
void ErrorBanner(Console& console, std::string_view title, std::string_view version, std::string_view date) {
  std::string text(title);
  text += AuthorCredit();
  text += ", (Ver. ";
  text += version;
  text += ") ";
  text += date;
  text += '\n';
  text += MakerAddress();
  text += '\n';
  text += MakerContact();
  text += '\n';
  console.Write(text);
}

}  // namespace morvalix
