#include "driver/display_step.h"

#include "dataio/observation_listing.h"
#include "dataio/report_output.h"
#include "dialogs/help_texts.h"
#include "dialogs/yes_no.h"

namespace morvalix {

Flow DisplayObservations(MainLoopContext& s) {
  const auto yes = AskYesNoWithHelp(s.io, "DISPLAY OBSERVATIONS", 'N', HelpWritten(HelpDisplayObservations));
  if (!yes) return Flow::End;
  if (!*yes) return Flow::Continue;
  // The listing goes to the screen, with a pause after each screenful.
  ReportFile report(s.io, s.state.ColumnsPerRow);
  report.BindToScreen();
  const Flow listed = ListObservations(report, s.ws, NumberFieldWidth, NumberDecimals, s.io.mode.wide_values);
  (void)report.Close();
  return listed;
}

}  // namespace morvalix
