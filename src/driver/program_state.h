#pragma once
// The program state that lives for the whole run: the command line's results, the last answers
// that serve as defaults of the next data set, and the recall texts of the questions.

#include <cstdint>
#include <string>

#include "dataio/row_reader.h"
#include "dialogs/file_choice.h"
#include "model/workspace.h"

namespace morvalix {

/// The items per line of the save writer and the listing when the command line sets none.
inline constexpr std::int16_t DefaultColumnsPerRow = 6;

/// What the session is, from start to end: the items per line, the last answers, which serve as
/// defaults of the next data set, the recall texts of the questions, and whether the last SAVE
/// failed.
struct ProgramState {
  double StartTime = 0.0;                             // seconds since midnight at the start
  std::int16_t ColumnsPerRow = DefaultColumnsPerRow;  // 1 to 15
  bool InputFromFile = true;                          // last answer to "INPUT FROM FILE"
  std::string InputFileName;                          // full name of the chosen input file
  bool NamesInFile = true;                            // last answer to "VARIABLE NAMES ALREADY IN INPUT FILE"
  bool OutputToFile = false;                          // the output is a disk file or a printer, not con
  std::string OutputFileName;                         // the chosen output
  bool LastSaveFailed = false;                        // the last SAVE of the run failed: the exit code is 1

  // Recall texts: each holds the last answer given to its question.
  FileChoiceTexts FileTexts;     // the file-name questions, and LastAnswerRecall shared with
                                 // the variable questions; /i and /o start them
  std::string RealAnswerRecall;  // the real-value questions
  std::string MenuRecall;        // the transformation menu
  std::string NewNameRecall;     // the name of a new variable
  RowRecallTexts RowRecall{};    // the rows typed at the keyboard
};

}  // namespace morvalix
