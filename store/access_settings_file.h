// Writing the [access] table of the program's settings file (dyeprep.toml):
// a code hash or the shortcut switch set, every other line and comment of the
// file kept as the service engineer wrote it. A damaged file is never
// overwritten; the edited text is read back before it replaces the file.
#pragma once

#include <string>
#include <string_view>

namespace dp::store {

// Sets [access] NAME = "HASH" (NAME: settings, balance_calibration,
// balance_coefficients). False, with error set, when the file cannot be
// read, is damaged, holds an "access" that is no table, or cannot be written.
bool StoreAccessCodeHash(std::string_view name, const std::string& hash, std::string& error);
// Sets [access] shortcuts = true|false, as StoreAccessCodeHash does.
bool StoreAccessShortcuts(bool on, std::string& error);

}  // namespace dp::store
