// One whole-file copy of the station copies: a Windows path (drive C: or a
// station PC's share "\\HOST\C\...") onto another, replacing the target.
// The target is replaced atomically (a temporary file beside it, synced,
// then renamed over it), so a station PC never reads a half-copied file and
// a failed copy leaves the old file as it was. A share path needs a valid
// host name and a share that is there (mounted below the network root); a
// write never lands outside the root of its path. Every copy leaves a
// receipt (receipts.h).
#pragma once

#include <string>
#include <string_view>

#include "store/app_settings.h"

namespace dp::copy {

// The host name check of the settings loader, which the share paths of the
// copy window are held to as well.
using store::IsValidHostName;

// "\\" + host + "\C" + rest: a path on station PC host's share.
std::string SharePath(std::string_view host, std::string_view rest);

// Copies source over target. False when anything failed; error (when given)
// then says what, and the target is as it was.
bool CopyWholeFile(std::string_view source, std::string_view target, std::string* error = nullptr);

}  // namespace dp::copy
