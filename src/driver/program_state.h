#pragma once
// The program state that lives for the whole run: the command line's results, the last answers
// that serve as defaults of the next data set, and the recall texts of the questions.

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/file_choice.h"
#include "model/workspace.h"

namespace morvalix {

/// The items per line of the save writer and the listing when the command line sets none.
inline constexpr std::int16_t DefaultColumnsPerRow = 6;

/// What the program keeps from start to end.
struct ProgramState {
  double StartTime = 0.0;                             // seconds since midnight at the start
  bool HelpSwitch = false;                            // help was asked for on the command line
  std::string RecordName;                             // /r: the full name of the file that the record of the
                                                      // session goes to
  bool RecordExisted = false;                         // an earlier record was there at the start
  std::vector<std::string> UnlistedNames;             // /u: full names left out of the directory listings
  bool Strict = false;                                // /s: a script ends at its first refusal
  std::vector<std::string> ReplayParameters;          // the command line but /r, for the record
  std::int16_t ColumnsPerRow = DefaultColumnsPerRow;  // 1 to 15
  bool InputFromFile = true;                          // last answer to "INPUT FROM FILE"
  std::string InputFileName;                          // full name of the chosen input file
  bool NamesInFile = true;                            // last answer to "VARIABLE NAMES ALREADY IN INPUT FILE"
  bool OutputToFile = false;                          // the output is a disk file or a printer, not con
  std::string OutputFileName;                         // the chosen output
  std::vector<std::string> DataFiles;                 // every input file read and output chosen in this run,
                                                      // which the record of the session may not replace
  bool OutputIsNew = false;                           // the output chosen last is a disk file that did not exist
                                                      // when it was chosen, so no overwrite question was asked
  std::vector<std::string> CreatedOutputs;            // each disk file that a SAVE made where none was
                                                      // when it was chosen, once, in the order made
  bool LastSaveFailed = false;                        // the last SAVE of the run failed: the exit code is 1

  // Recall texts: each holds the last answer given to its question.
  FileChoiceTexts FileTexts;     // the file-name questions, and LastAnswerRecall shared with
                                 // the variable questions; /i and /o start them
  std::string RealAnswerRecall;  // the real-value questions
  std::string MenuRecall;        // the transformation menu
  std::string NewNameRecall;     // the name of a new variable
};

}  // namespace morvalix
