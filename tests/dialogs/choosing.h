#pragma once
// The file questions on fakes: a scripted console, files in memory, and the texts and results
// that the questions keep.

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "dialogs/file_choice.h"
#include "support/dialog.h"
#include "support/fakes.h"

namespace morvalix {

inline void PrintTo(const ChoiceResult& r, std::ostream* os) {
  *os << "{chosen " << r.chosen << ", end " << r.end << "}";
}

namespace testing {

/// The questions of one test, asked in turn in `mode`.
struct Choosing : Dialog {
  explicit Choosing(std::string_view typing, const Mode& mode = StandardMode) : Dialog(typing) {
    io.mode = mode;
    fs.home_directory = "/home/me";
  }
  ChoiceResult Source() { return Keep(ChooseInput(io, fs, lister, texts, InputFromFile, InputFileName)); }
  ChoiceResult Input() { return Keep(AskInputFileName(io, fs, lister, texts, InputFileName)); }
  ChoiceResult Output() { return Keep(ChooseOutput(io, fs, lister, texts, InputFileName, OutputFileName)); }
  // What a question found, kept as the session keeps it.
  ChoiceResult Keep(InputChoice choice) {
    InputFromFile = choice.InputFromFile;
    InputFileName = std::move(choice.InputFileName);
    input = std::move(choice.opening);
    return choice.outcome;
  }
  ChoiceResult Keep(OutputChoice choice) {
    OutputFileName = std::move(choice.OutputFileName);
    OutputToFile = choice.OutputToFile;
    output = std::move(choice.fifo);
    return choice.outcome;
  }
  // The row (from 0) that holds `text`, -1 when none does.
  int RowOf(std::string_view text) const {
    const auto rows = console.Rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i] == text) return static_cast<int>(i);
    return -1;
  }

  FakeFileSystem fs;  // current directory /home/user, home folder /home/me
  FakeDirectoryLister lister;
  FileChoiceTexts texts;
  bool InputFromFile = true;
  std::string InputFileName;
  std::string OutputFileName;
  bool OutputToFile = false;
  InputOpening input;                  // the input file as the question opened it
  std::unique_ptr<OutputFile> output;  // a FIFO opened by the output question
};

inline constexpr ChoiceResult kChosen{true, false};
inline constexpr ChoiceResult kNotChosen{false, false};
inline constexpr ChoiceResult kEnded{false, true};

}  // namespace testing
}  // namespace morvalix
