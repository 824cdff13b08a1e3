/*
 * Checks a wait that Ctrl+C can break off, on scripted keys and a fake console. KeepWaiting looks
 * for an interrupt on the console and, after one, puts the abort question; the answer becomes its
 * return value, true to wait on and false to give up. The second test covers when such a wait is
 * hooked into the io.
 */
#include "dialogs/abortable_wait.h"

#include <gtest/gtest.h>

#include "support/dialog.h"

namespace morvalix {
namespace {

TEST(AbortableWait, CtrlCAsksWhetherToAbortAndTheAnswerDecides) {
  // Nothing pressed: the wait goes on, and nothing is asked.
  testing::Dialog quiet;
  AbortableWait waiting(quiet.io);
  EXPECT_TRUE(waiting.KeepWaiting());
  EXPECT_EQ(quiet.console.Text(), "");
  EXPECT_EQ(quiet.console.interrupt_looks, 1);

  testing::Dialog cancelled("x");
  // The interrupt comes from this counter and not from the typed keys, so the x is left over to
  // answer the abort question.
  cancelled.console.interrupts = 1;
  AbortableWait cancel(cancelled.io);
  EXPECT_TRUE(cancel.KeepWaiting()) << "a cancel waits on";
  EXPECT_EQ(cancelled.console.Text(), "\nYou requested program abort\nPress TAB to confirm, any other key to cancel\n");

  testing::Dialog confirmed("<Tab>");
  confirmed.console.interrupts = 1;
  AbortableWait confirm(confirmed.io);
  EXPECT_FALSE(confirm.KeepWaiting()) << "a confirmation gives the wait up";
  EXPECT_NE(confirmed.console.Text().find(" DATE: "), std::string::npos) << "the closing line";
}

TEST(AbortableWait, OfferedOnlyWhenTheKeysComeFromAKeyboard) {
  testing::Dialog keyboard;
  AbortableWait at_keyboard(keyboard.io);
  OfferAbortWhileWaiting(keyboard.io, at_keyboard);
  EXPECT_EQ(keyboard.io.FileWait, &at_keyboard);

  testing::Dialog script;
  script.console.keys_from_script = true;
  AbortableWait scripted(script.io);
  OfferAbortWhileWaiting(script.io, scripted);
  EXPECT_EQ(script.io.FileWait, nullptr) << "a script's waits simply wait";
}

}  // namespace
}  // namespace morvalix
