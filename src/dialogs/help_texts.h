#pragma once
// The help texts that "?" shows at the questions, and the notice about "?" at start-up.

#include <initializer_list>
#include <string_view>

#include "platform/console.h"

namespace morvalix {

/// Writes each line and a line end in HelpColour, then returns to TextColour on BackColour.
void ShowHelp(Console& console, std::initializer_list<std::string_view> lines);

/// The box with "Enter ? for information on any item below", shown once at start-up.
void HelpNotice(Console& console);
/// For "INPUT FROM FILE".
void HelpInputSource(Console& console);
/// For "VARIABLE NAMES ALREADY IN INPUT FILE".
void HelpDataLayout(Console& console);
/// For "?" while variable names are typed at the keyboard.
void HelpNameEntry(Console& console);
/// For "?" while observations are typed at the keyboard.
void HelpObservationEntry(Console& console);
/// For "INPUT FILE NAME? ".
void HelpInputFileName(Console& console);
/// For "OUTPUT FILE NAME? ".
void HelpOutputFileName(Console& console);
/// For "DISPLAY OBSERVATIONS".
void HelpDisplayObservations(Console& console);
/// For every question that needs no explanation.
void HelpSelfExplanatory(Console& console);

}  // namespace morvalix
