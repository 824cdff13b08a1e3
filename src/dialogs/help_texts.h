#pragma once
// The help texts that "?" shows at the questions, and the notice about "?" at start-up.

#include <initializer_list>
#include <span>
#include <string_view>

#include "model/mode.h"
#include "platform/console.h"

namespace morvalix {

/// Writes each line and a line end in HelpColour, then returns to TextColour on BackColour.
void ShowHelp(Console& console, std::initializer_list<std::string_view> lines);
/// The same for lines put together by the caller.
void ShowHelp(Console& console, std::span<const std::string_view> lines);

/// The box with "Enter ? for information on any item below", shown once at start-up, its lines
/// in the encoding of the mode's text.
void HelpNotice(Console& console, const Mode& mode);
/// For "INPUT FROM FILE".
void HelpInputSource(Console& console);
/// For "VARIABLE NAMES ALREADY IN INPUT FILE"; in the extended mode it also tells what the
/// extended mode reads.
void HelpDataLayout(Console& console, const Mode& mode);
/// For "?" while variable names are typed at the keyboard; in the extended mode it also tells
/// that names may hold "_".
void HelpNameEntry(Console& console, const Mode& mode);
/// For "?" while observations are typed at the keyboard; its box in the encoding of the mode's
/// text.
void HelpObservationEntry(Console& console, const Mode& mode);
/// For "INPUT FILE NAME? "; in the extended mode it also tells which names are taken, that a long
/// name scrolls within the line and that Tab completes names.
void HelpInputFileName(Console& console, const Mode& mode);
/// For "OUTPUT FILE NAME? "; in the extended mode it also tells which names are taken.
void HelpOutputFileName(Console& console, const Mode& mode);
/// For "?" at the directory mask, which only the extended mode answers with a help text.
void HelpDirectoryMask(Console& console);
/// For "DISPLAY OBSERVATIONS".
void HelpDisplayObservations(Console& console);
/// For every question that needs no explanation.
void HelpSelfExplanatory(Console& console);

}  // namespace morvalix
