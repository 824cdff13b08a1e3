#pragma once
// Chooses and opens the console of a run.

#include <memory>

#include "platform/console.h"

namespace morvalix {

/// The consoles of a run.
enum class ConsoleKind {
  Terminal,        // the terminal console
  KeyboardStream,  // the stream console, its keys read from the terminal in raw mode
  Stream,          // the stream console on standard input and output
};

/// The terminal console when standard input and output are both terminals and TERM is not
/// "dumb" (a null `term` counts as not dumb); otherwise the stream console, which still reads its
/// keys from the terminal in raw mode when standard input is one.
ConsoleKind ChooseConsoleKind(bool input_is_terminal, bool output_is_terminal, const char* term);

/// False when the NO_COLOR variable (its value, or null when it is not set) asks for no colours:
/// set and not empty.
bool ColoursWanted(const char* no_color);

/// True when the name of a character set (as nl_langinfo(CODESET) gives it) is UTF-8.
bool IsUtf8Codeset(const char* codeset);

/// Reads the locale's character type (setlocale(LC_CTYPE, "") only), chooses the console for
/// standard input and output and opens it; a terminal is put into raw mode until the console goes
/// (for the keyboard stream, the terminal of standard input only), and shows no colours when
/// NO_COLOR asks for none. First installs the file-cleanup signal handlers
/// (InstallFileCleanupSignals), so that a save cut by a signal leaves no file behind.
std::unique_ptr<Console> OpenConsole();

}  // namespace morvalix
