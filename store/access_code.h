// The access codes that unlock editing and saving: the settings code (recipe
// entries, settings and coefficient windows) and the second codes of the
// balance calibration and balance coefficient windows. The codes are
// settings (app_settings.h) and are never kept in the clear: the settings
// file holds a salted hash, and typed text is checked through it. The result
// for the text last checked is kept, so the repeated checks that a window
// makes of the same box cost nothing.
#pragma once

#include <string>
#include <string_view>

namespace dp::store {

enum class AccessCode { Settings, BalanceCalibration, BalanceCoefficients };

// True when text, exactly as given, is the code (callers trim where their
// window trims). An empty text is never a code.
bool IsAccessCode(AccessCode which, std::string_view text);

// The label shortcuts that unlock a window without typing the code act only
// when the setting allows them (off in a new installation).
bool AccessShortcutsAllowed();
// What a shortcut puts into the code box: a text of this program run that
// IsAccessCode accepts for that code, shown masked like a typed code. Empty
// when shortcuts are not allowed (callers then do nothing).
std::string AccessShortcutText(AccessCode which);

// For the settings file and service tools: the salted hash of a code, in the
// form the settings file holds ("$argon2id$...").
std::string HashAccessCode(std::string_view code);
bool LooksLikeCodeHash(std::string_view text);
// Hash of the built-in code, which a new installation accepts.
const char* DefaultCodeHash(AccessCode which);

// How many times text went through the hash since the program started (the
// service dump and the tests see that kept results are used).
long AccessCodeHashChecks();

// Drops the kept results (after the settings were reloaded).
void ForgetAccessChecks();

}  // namespace dp::store
