// The selected station and the names of its solution record and dye
// catalogue files.
#include "core/registry.h"
#include "store/station_files.h"

namespace dp {

int16_t StationNumber = 1;

namespace {

const bool registered = [] {
  Registry::Global().Scalar("StationNumber", StationNumber);
  return true;
}();

}  // namespace

std::optional<std::string> SolutionFileName(int station) {
  (void)registered;
  if (station > 4) return std::nullopt;
  static const char* const kNames[] = {"ADD20.DAT", "ADD20bb.DAT", "ADD20cc.DAT", "ADD20dd.DAT"};
  return std::string("c:\\kortexe\\data\\") + kNames[station < 2 ? 0 : station - 1];
}

std::optional<std::string> CatalogueFileName(int station) {
  if (station > 4) return std::nullopt;
  static const char* const kNames[] = {"kort50.80", "kort50b.80", "kort50C.80", "kort50D.80"};
  return std::string("c:\\kortexe\\data\\") + kNames[station < 2 ? 0 : station - 1];
}

}  // namespace dp
