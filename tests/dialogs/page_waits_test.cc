/*
 * Checks how WaitAtPageEnd decides from a PageWait whether to call the wait it is given, and what
 * it tells the listener when this window and a full screen differ.
 */
#include "dialogs/page_waits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/dialog.h"

namespace morvalix {
namespace {

TEST(WaitAtPageEnd, TellsTheListenerWhichWaitsAFullScreenMakes) {
  const struct {
    const char* name;
    // The first flag is for this window and decides whether the wait is called; the second is for
    // a full screen. Equal flags give no event.
    PageWait at;
    bool waits;
    std::vector<std::string> events;
  } cases[] = {
      {"no wait anywhere", {false, false}, false, {}},
      {"a wait of this window and of a full screen", {true, true}, true, {}},
      {"a wait that only this smaller window makes",
       {true, false},
       true,
       {"small window wait", "small window wait ended"}},
      {"a wait that only a full screen makes", {false, true}, false, {"full screen wait passed"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::Dialog d;
    testing::TakenDown taken;
    d.io.listener = &taken;
    bool waited = false;
    // A wait that is skipped also returns true, so the listing goes on.
    EXPECT_TRUE(WaitAtPageEnd(d.io, c.at, [&] {
      waited = true;
      return true;
    }));
    EXPECT_EQ(waited, c.waits);
    EXPECT_EQ(taken.events, c.events);
  }
  // A wait that ends the program ends the listing.
  testing::Dialog d;
  EXPECT_FALSE(WaitAtPageEnd(d.io, PageWait{true, false}, [] { return false; }));
}

}  // namespace
}  // namespace morvalix
