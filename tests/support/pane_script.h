#pragma once
// What the tmux tests run in their pane, and what morvalix's screen must show there: the scripts
// around a run of the program (the terminal's settings taken before and after, the exit status,
// the rows that tell the run has ended), and the banner rows at the top of the screen, which a
// transcript of a keystroke script begins with too.

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvalix::testing {

/// The three banner rows that stay at the top of morvalix's screen.
inline const std::vector<std::string> kBannerRows = {
    "MORVALIX, Ver 1.7 by the MORVALIX developers",
    "MORVALIX project, tools for statistical data    23-Sep-92",
    std::string(80, '-'),
};

/// The banner rows as a transcript of the stream console shows them, each with its line end.
inline std::string BannerLines() {
  std::string lines;
  for (const std::string& row : kBannerRows) lines += row + "\n";
  return lines;
}

/// Expects the first rows of `rows` to be the banner rows.
inline void ExpectBanner(const std::vector<std::string>& rows) {
  ASSERT_GE(rows.size(), kBannerRows.size());
  for (std::size_t i = 0; i < kBannerRows.size(); ++i) EXPECT_EQ(rows[i], kBannerRows[i]) << "banner row " << i + 1;
}

/// The row the program's abort question asks for the confirmation with.
inline const std::string kConfirmRow = "Press TAB to confirm, any other key to cancel";

/// What a script does once its run has ended: keep the pane, so that its rows stay to be seen.
inline const std::string kKeepThePane = "sleep 600\n";

/// What a script does once its run has ended: after an Enter, 60 lines that scroll the whole
/// screen (the last of them SCROLLED), then keep the pane.
inline const std::string kScrollAfterEnter = "read line\nseq 1 60\necho SCROLLED\n" + kKeepThePane;

/// The shell command line `run` (the program and its arguments, as "\"$M\" /idata.dat") and a
/// line that writes its exit status to D/status.
inline std::string WithStatus(const std::string& run) { return run + "\necho $? > \"$D/status\"\n"; }

/// A script that runs `lines` between two records of the terminal's settings, D/before and
/// D/after (as stty -g gives them), then writes the row FINISHED and does `after`.
inline std::string BetweenSettings(const std::string& lines, const std::string& after = kKeepThePane) {
  return "stty -g > \"$D/before\"\n" + lines + "stty -g > \"$D/after\"\necho FINISHED\n" + after;
}

/// A script that waits for the test to put its files in the scratch folder (the file D/ready
/// last), then runs `lines` there and keeps the pane.
inline std::string InScratchFolderOnceReady(const std::string& lines) {
  return "while [ ! -e \"$D/ready\" ]; do sleep 0.02; done\ncd \"$D\"\n" + lines + kKeepThePane;
}

/// A script that runs `lines` in the scratch folder.
inline std::string InScratchFolder(const std::string& lines) { return "cd \"$D\"\n" + lines; }

}  // namespace morvalix::testing
