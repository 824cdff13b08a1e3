#include "platform/console_factory.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "platform/real_terminal.h"
#include "platform/signal_cleanup.h"
#include "platform/standard_streams.h"
#include "platform/stream_console.h"
#include "platform/terminal_console.h"

namespace morvalix {

ConsoleKind ChooseConsoleKind(bool input_is_terminal, bool output_is_terminal, const char* term) {
  if (!input_is_terminal) return ConsoleKind::Stream;
  if (!output_is_terminal) return ConsoleKind::KeyboardStream;
  if (term != nullptr && std::string_view(term) == "dumb") return ConsoleKind::KeyboardStream;
  return ConsoleKind::Terminal;
}

bool ColoursWanted(const char* no_color) { return no_color == nullptr || no_color[0] == '\0'; }

bool IsUtf8Codeset(const char* codeset) {
  if (codeset == nullptr) return false;
  std::string name;
  for (const char* c = codeset; *c != '\0'; ++c) {
    if (*c == '-' || *c == '_') continue;
    name += static_cast<char>(*c >= 'a' && *c <= 'z' ? *c - 'a' + 'A' : *c);
  }
  return name == "UTF8";
}

const char* LocaleName() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return "C";
}

bool LocaleNameIsUtf8(std::string_view name) {
  // language[_territory][.codeset][@modifier]: the C and POSIX locales are ASCII.
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view codeset = name.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  return IsUtf8Codeset(std::string(codeset).c_str());
}

bool LocaleIsUtf8() {
  static const bool utf8 = LocaleNameIsUtf8(LocaleName());
  return utf8;
}

std::unique_ptr<Console> OpenConsole() {
  // Before the terminal's own handlers, which put these back when the terminal is restored.
  InstallFileCleanupSignals();
  const bool utf8 = LocaleIsUtf8();
  const char* term = std::getenv("TERM");
  const ConsoleKind kind = ChooseConsoleKind(isatty(STDIN_FILENO) == 1, isatty(STDOUT_FILENO) == 1, term);
  if (kind == ConsoleKind::Terminal) {
    if (std::unique_ptr<RealTerminal> terminal = RealTerminal::Open(STDIN_FILENO, STDOUT_FILENO)) {
      TerminalConsoleOptions options;
      options.utf8 = utf8;
      options.linux_console = term != nullptr && std::string_view(term) == "linux";
      options.colours = ColoursWanted(std::getenv("NO_COLOR"));
      return std::make_unique<TerminalConsole>(std::move(terminal), options);
    }
  } else if (kind == ConsoleKind::KeyboardStream) {
    // The keys as the terminal console reads them: nothing echoed twice, and Ctrl+C a key, not a
    // signal. The output stays plain text; the raw terminal writes it unchanged to standard output.
    if (std::unique_ptr<RealTerminal> terminal = RealTerminal::Open(STDIN_FILENO, STDOUT_FILENO))
      return std::make_unique<StreamConsole>(std::move(terminal), utf8, true);
  }
  return std::make_unique<StreamConsole>(std::make_unique<StandardStreams>(STDIN_FILENO, STDOUT_FILENO), utf8);
}

}  // namespace morvalix
