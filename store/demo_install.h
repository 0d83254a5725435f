// Installation data for the demonstration on the simulated machine: a small
// dye catalogue, recent solution records for station 1, valve calibrations
// that match the simulated flows and the PLC port of the simulated line.
#pragma once

#include <string>
#include <vector>

namespace dp {

// One file of an installation made by the program: its name as the station
// names it, and whether it was written now (false: it was there and is kept).
struct InstalledFile {
  std::string name;
  bool written = false;
};

// Works on the installed roots; writes only files that do not exist yet, so
// the user's changes survive between runs. Returns its files in the order
// it made them.
std::vector<InstalledFile> CreateDemoInstallation();

}  // namespace dp
