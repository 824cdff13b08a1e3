#pragma once
// The zelmor program: its command line, the opening of the source and the output with the
// overwrite question, the conversion, and the exit code.

namespace zelmor {

/// Exit code of a complete conversion, to the end of the source or to its END row.
inline constexpr int kExitConverted = 0;
/// Exit code of every failure: a conversion ended by a data message, a usage error, a file that cannot
/// be opened, read or written, a refused overwrite.
inline constexpr int kExitFailed = 1;

/// Runs zelmor with its arguments on the process's standard streams and returns the exit code.
int RunProgram(int argc, const char* const* argv);

}  // namespace zelmor
