// Editing the text of the installation's settings file (dyeprep.toml) the way
// a service engineer would by hand: one key's line set in its table, every
// other line and comment kept; and the check that an edited text still holds
// exactly the keys wanted before it replaces the file.
#pragma once

#include <toml++/toml.h>

#include <string>
#include <string_view>

namespace dp::store {

// The text with `line` (a whole "key = value" line) for key in [table]: an
// existing line of the key replaced, else the line added under the table's
// header, else the table appended at the end.
std::string WithLineInTable(const std::string& text, std::string_view table, std::string_view key,
                            const std::string& line);

// True when content parses as TOML to exactly wanted (source names the file
// in parse messages).
bool ParsesTo(const std::string& content, const toml::table& wanted, const std::string& source);

}  // namespace dp::store
