#include "dialogs/page_waits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/line_editor.h"
#include "support/dialog.h"

namespace morvalix {
namespace {

TEST(UnrecordedWait, OnlyAConfirmedAbortReachesTheRecord) {
  const struct {
    const char* name;
    const char* typing;
    std::vector<std::string> events;
  } cases[] = {
      {"an answer", "typed<Enter>", {}},
      {"a cancelled abort request", "<CtrlC>x", {}},
      {"a confirmed abort", "<CtrlC><Tab>", {"abort"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::Dialog d(c.typing);
    testing::TakenDown record;
    d.io.recorder = &record;
    {
      const UnrecordedWait unrecorded(d.io);
      (void)AskLine(d.io, "ENTER TO CONTINUE: ", "", "", OnCancel::Return);
    }
    EXPECT_EQ(record.events, c.events);
    EXPECT_EQ(d.io.recorder, &record) << "the record is the session's again";
  }
}

TEST(UnrecordedWait, ASessionWithoutARecordStaysWithout) {
  testing::Dialog d("<CtrlC><Tab>");
  {
    const UnrecordedWait unrecorded(d.io);
    EXPECT_EQ(d.io.recorder, nullptr);
    EXPECT_FALSE(AskLine(d.io, "ENTER TO CONTINUE: ", "", "", OnCancel::Return).has_value());
  }
  EXPECT_EQ(d.io.recorder, nullptr);
  RecordFullScreenWait(d.io);
}

TEST(RecordFullScreenWait, AnEmptyAnswerWithNothingReadyTyped) {
  testing::Dialog d;
  testing::TakenDown record;
  d.io.recorder = &record;
  RecordFullScreenWait(d.io);
  EXPECT_EQ(record.events, std::vector<std::string>{"answer '' ready ''"});
  EXPECT_EQ(d.console.keys_read, 0);
}

}  // namespace
}  // namespace morvalix
