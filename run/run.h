// The preparation run: the states of the main window's run timer that make
// one batch, and the labels that act on a run (forced acceptance of a pour,
// stage 2 of a two-stage batch chosen in the batch list).
#pragma once

#include <cstdint>

namespace dp::app {
class QXADWb;
}

namespace dp::run {

// Adds the run's handlers to the main window's table.
void Install(app::QXADWb& w);

// One tick of the run timer (Timer2).
void Timer2_Timer(app::QXADWb& w);
// Label4(8): forced acceptance of the 300 g pour.
void Label4_Click(app::QXADWb& w, int index);
// A batch-list row (Label5, 7..11): stage 2 of the two-stage batch it holds.
void Label7_Click(app::QXADWb& w, int index);

}  // namespace dp::run
