// The settings of the operator program that the station's parameter files do
// not hold: the access code hashes, whether the label shortcuts may unlock
// without the code, the command line of the external recipe program, the
// station PCs the copies go to and the copy window's whole paths.
// They live in "C:\KORTEXE\QXDAT\dyeprep.toml", which a service engineer
// edits; a missing file, a missing key or a bad value gives the default.
//
//   [access]
//   settings = "$argon2id$..."              # hash of the settings access code
//   balance_calibration = "$argon2id$..."   # second code of the calibration window
//   balance_coefficients = "$argon2id$..."  # second code of the balance coefficients
//   shortcuts = false                       # labels that unlock without the code
//
//   [programs]
//   recipe_entry = 'c:\kortexe\qxkort.exe P'  # started by button 10
//
//   [stations]
//   hosts = ["STATION1", "STATION2", "STATION3", "STATION4"]  # station PCs 1..4
//                            # (whole host names: labels of letters, digits
//                            # and "-", separated by "."; any other entry is
//                            # refused and its station cannot be reached)
//
//   [network]
//   root = "/mnt/stations"   # where the station PCs' shares are mounted, as
//                            # ROOT/HOST/C (absolute; --network-root wins)
//
//   [copy]                   # the copy window's whole paths (written by SAVE)
//   sources = ["C:\\KORTEXE\\data\\ADD20.DAT", ...]   # four
//   targets = ["\\\\STATION1\\C\\KORTEXE\\DATA\\ADD20.DAT", ...]  # four
//
//   [dosing]
//   learn = true             # the water valves timed as learned from their
//                            # weighed shots (false: by their calibration only)
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace dp::store {

struct AppSettings {
  std::string settingsCodeHash;
  std::string balanceCalibrationCodeHash;
  std::string balanceCoefficientsCodeHash;
  bool shortcuts = false;
  std::string recipeEntryCommand;
  // Host names of the station PCs 1..4, as written; empty for an entry that
  // was refused (no whole host name), which no copy can reach.
  std::array<std::string, 4> stationHosts;
  // Absolute folder of the station PCs' shares; empty: the default.
  std::string networkRoot;
  // The copy window's paths as last saved, whole (sources 0..3, targets
  // 4..7); an empty element when the file has none.
  std::array<std::string, 8> copyPaths;
  // The water valves timed as the station learned them (false: by their
  // calibration only, every step as the station always made it).
  bool dosingLearn = true;
  // What the load refused, one sentence each naming the entry (logged when
  // read; shown by the start-up and by `dyeprep settings`).
  std::vector<std::string> problems;
};

// A whole host name: at most 253 characters, labels of letters, digits and
// "-" separated by single dots ("STATION1", "pc3.lab.local").
bool IsValidHostName(std::string_view host);

// Built-in host names of the station PCs.
inline constexpr const char* kDefaultStationHosts[4] = {"STATION1", "STATION2", "STATION3",
                                                        "STATION4"};

// Where the file lives (a Windows path, mapped like every other).
inline constexpr const char* kAppSettingsPath = "C:\\KORTEXE\\QXDAT\\dyeprep.toml";
// Built-in command line of the recipe entry program.
inline constexpr const char* kDefaultRecipeEntryCommand = "c:\\kortexe\\qxkort.exe P";

// The settings as last loaded (the defaults until the first load).
const AppSettings& TheAppSettings();
// Reads the file again (the main window's settings refresh calls it).
void LoadAppSettings();
// The defaults, as a new installation has them.
AppSettings DefaultAppSettings();

// Stores the copy window's eight whole paths as [copy] sources and targets,
// keeping every other line of the file, then loads the file again. False,
// with error set, when the file is damaged (it is never overwritten then) or
// cannot be written.
bool StoreCopyPaths(const std::array<std::string, 8>& paths, std::string& error);

}  // namespace dp::store
