#pragma once
// The mode of a run: every rule that tells the standard mode, which keeps the rules of the DOS
// program, from the extended mode (/x), which takes the files and numbers of a Linux system. It
// is chosen once, from the command line, and code asks it for the rule it needs; a new rule of the
// extended mode is a member here, set in both modes below.

namespace morvalix {

/// Which file names the questions take and how they are completed.
enum class FileNames {
  Dos,     // a name of at most 8 + 3 characters of the DOS set, a backslash as "/", a drive dropped
  System,  // any name of the file system, as long as the answer line, blanks inside kept, "~/" the
           // home folder
};

/// How the program holds its text, from the keys typed to the screen and the names of files.
enum class ProgramText {
  Cp437,    // code page 437 bytes: a typed character that code page 437 lacks cannot be typed, and
            // names pass to the system in the locale's encoding
  Unicode,  // UTF-8: every character can be typed, a wide one takes two columns of the answer
            // line, and names pass to the system as their bytes
};

/// How long an answer to a file question (a file name, a directory mask) may be.
enum class FileAnswerRoom {
  AnswerLine,  // as the answer line holds behind the prompt
  SystemPath,  // as long as a path of the system: on a terminal the answer scrolls sideways within
               // its line and Tab completes the names of files and folders
};

/// How the rows of a data file are read.
enum class DataFileRows {
  Dos,      // code page 437, rows of 132 characters (1023 joined), items between blanks and commas
  AsSaved,  // the file read as a table of any size and layout, UTF-8 when it is, every error
            // naming the line where its record began; rows typed at the keyboard joined as long
            // as the exact SAVE writes them
};

/// Which characters a variable name may hold besides the letters and digits of the DOS set.
enum class NameCharacters { Dos, WithUnderscore };

/// What a variable's name is.
enum class VariableNames {
  Dos,        // 1 to 10 characters, stored in upper case
  AsWritten,  // as written or typed, letter case kept and matched ignoring case, 1 to 31
              // characters of letters of any script, digits, "_" and "."
};

/// How a value text becomes a number.
enum class NumberReading {
  Summed,   // the digits summed as the program always has
  Nearest,  // the nearest double, correctly rounded
};

/// How the listing shows a value too wide for its field.
enum class WideValues { Marked, Whole };

/// What the refusal of a transformation tells.
enum class RefusalDetail {
  Value,          // the message and the value
  ValueAndPlace,  // and the observation that holds it, and how many fail the same test
};

/// Which commands the menu offers besides the nine transformations, SAVE and BREAK.
enum class MenuWords { Standard, WithSeriesWordsAndUndo };

/// What a SAVE writes.
enum class SaveFormat {
  ThreeDecimals,     // 12-character fields with 3 decimals
  ExactWithHistory,  // every value with all its digits, the history in comment rows first
};

/// How large a data set may grow.
enum class Capacity {
  Dos,     // 25 variables of 400 observations; integer answers up to 32767, the questions'
           // ranges as the DOS program had them
  Memory,  // as many variables and observations as memory holds; integer answers up to
           // 2147483647, lags, terms and bases as far as the data set reaches
};

/// The rules of a run.
struct Mode {
  FileNames file_names;
  DataFileRows data_file_rows;
  NameCharacters name_characters;
  VariableNames variable_names;
  NumberReading number_reading;
  WideValues wide_values;
  RefusalDetail refusal_detail;
  MenuWords menu_words;
  SaveFormat save_format;
  Capacity capacity;
  bool help_tells_additions;   // the help texts tell what the mode adds to the questions
  bool summary_before_naming;  // a line tells what a new variable holds before it is named
  bool complete_observations_required;  // a data set needs 3 observations with every value
  ProgramText text;
  FileAnswerRoom file_answer_room;
};

/// The standard mode: the DOS program's rules, byte for byte.
inline constexpr Mode StandardMode{FileNames::Dos,
                                   DataFileRows::Dos,
                                   NameCharacters::Dos,
                                   VariableNames::Dos,
                                   NumberReading::Summed,
                                   WideValues::Marked,
                                   RefusalDetail::Value,
                                   MenuWords::Standard,
                                   SaveFormat::ThreeDecimals,
                                   Capacity::Dos,
                                   false,
                                   false,
                                   true,
                                   ProgramText::Cp437,
                                   FileAnswerRoom::AnswerLine};

/// The extended mode (/x).
inline constexpr Mode ExtendedMode{FileNames::System,
                                   DataFileRows::AsSaved,
                                   NameCharacters::WithUnderscore,
                                   VariableNames::AsWritten,
                                   NumberReading::Nearest,
                                   WideValues::Whole,
                                   RefusalDetail::ValueAndPlace,
                                   MenuWords::WithSeriesWordsAndUndo,
                                   SaveFormat::ExactWithHistory,
                                   Capacity::Memory,
                                   true,
                                   true,
                                   false,
                                   ProgramText::Unicode,
                                   FileAnswerRoom::SystemPath};

}  // namespace morvalix
