#pragma once
// Chooses and opens the console of a run.

#include <memory>
#include <string_view>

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

/// True when `name`, a locale's name as LC_ALL, LC_CTYPE or LANG give it
/// (language_territory.codeset@modifier), names the UTF-8 character set.
bool LocaleNameIsUtf8(std::string_view name);

/// True when the locale of the environment (the first of LC_ALL, LC_CTYPE and LANG that is set,
/// as setlocale takes them) is one of UTF-8. The name tells it: nothing else of the locale is
/// used, so none of it is loaded.
bool LocaleIsUtf8();

/// Reads the locale's character set (LocaleIsUtf8), chooses the console for
/// standard input and output and opens it; a terminal is put into raw mode until the console goes
/// (for the keyboard stream, the terminal of standard input only), and shows no colours when
/// NO_COLOR asks for none. First installs the file-cleanup signal handlers
/// (InstallFileCleanupSignals), so that a save cut by a signal leaves no file behind.
std::unique_ptr<Console> OpenConsole();

}  // namespace morvalix
