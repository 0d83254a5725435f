// Installation data for the demonstration on the simulated machine: a small
// dye catalogue, recent solution records for station 1, valve calibrations
// that match the simulated flows and the PLC port of the simulated line.
#pragma once

namespace dp {

// Works on the installed roots; writes only files that do not exist yet, so
// the user's changes survive between runs.
void CreateDemoInstallation();

}  // namespace dp
