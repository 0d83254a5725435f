// The station a file access works on, and the names of each station's file
// pair (solution records and dye catalogue).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace dp {

// The selected station 1..4 (chosen on the main window).
extern int16_t StationNumber;

// "c:\kortexe\data\ADD20.DAT" for station 1 (and any number below 2) ...
// "ADD20dd.DAT" for station 4; nullopt above 4.
std::optional<std::string> SolutionFileName(int station);
// "c:\kortexe\data\kort50.80" ... "kort50D.80"; nullopt above 4.
std::optional<std::string> CatalogueFileName(int station);

}  // namespace dp
