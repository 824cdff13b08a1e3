#pragma once
// The screen colours of the program (palette numbers of the 16-colour text screen).

#include "platform/console.h"

namespace morvalix {

inline constexpr int TextColour = Yellow;     // normal text, prompts and answers
inline constexpr int BackColour = Black;      // background of the whole screen
inline constexpr int HelpColour = LightCyan;  // help texts and the notice box
inline constexpr int MenuColour = LightGrey;  // the command words of the menu
inline constexpr int KeyColour = Black;       // a highlighted key name
inline constexpr int KeyBackColour = Green;   // its background

}  // namespace morvalix
