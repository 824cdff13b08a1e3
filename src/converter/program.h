#pragma once
// The zelmor program: its command line, the opening of the source and the output with the
// overwrite question, the conversion, and the exit code.

namespace zelmor {

/// Exit code of a complete conversion, also one ended by a data message.
inline constexpr int kExitConverted = 0;
/// Exit code of a usage error, a file that cannot be opened or written, or a refused overwrite.
inline constexpr int kExitFailed = 1;

/// Runs zelmor with its arguments on the process's standard streams and returns the exit code.
int RunProgram(int argc, const char* const* argv);

}  // namespace zelmor
