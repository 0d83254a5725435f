// The settings of the operator program that the station's parameter files do
// not hold: the access code hashes, whether the label shortcuts may unlock
// without the code, and the command line of the external recipe program.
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
#pragma once

#include <string>

namespace dp::store {

struct AppSettings {
  std::string settingsCodeHash;
  std::string balanceCalibrationCodeHash;
  std::string balanceCoefficientsCodeHash;
  bool shortcuts = false;
  std::string recipeEntryCommand;
};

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

}  // namespace dp::store
