#pragma once
// The three descriptors that a program is started with: their numbers, the promise that each is
// open, and whether one is a terminal.

namespace morvalix {

/// The numbers of standard input, standard output and standard error.
inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

/// Opens /dev/null on every standard descriptor that the program was started without, so that no
/// file that the program opens takes its number (a source opened as descriptor 1 would be taken
/// for standard output). Returns whether standard output was missing.
bool ReserveStandardDescriptors();

/// True when the descriptor `fd` is a terminal.
bool IsTerminal(int fd);

}  // namespace morvalix
