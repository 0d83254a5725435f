// The run's rows of the main window's handler table, and the dose job
// monitor window on the desktop.
#include "app/qxadwb.h"
#include "run/history_feed.h"
#include "run/run.h"
#include "run/w300.h"
#include "ui/form.h"

namespace dp::run {

void Install(app::QXADWb& w) {
  using ui::Event;
  using ui::Function;
  w.Events().Add({
      {"Timer2", Event::Timer, Function(&Timer2_Timer)},
      {"Label4", Event::Click, Function(&Label4_Click)},
  });
  w.RunBegun = &HistoryRunBegun;
  w.RunEnded = &HistoryRunEnded;
  for (const char* column : {"Label5", "Label7", "Label8", "Label9", "Label10", "Label11"})
    w.Events().Add(column, Event::Click, Function(&Label7_Click));
  InstallDoseMonitor();
}

}  // namespace dp::run
