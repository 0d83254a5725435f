// Temporary files a replaced data file is written through ("QX44.DAT.tmp"):
// a program killed between writing one and renaming it leaves it behind, and
// the next start removes it.
#pragma once

#include <string>
#include <vector>

namespace dp::store {

// Removes every "*.tmp" file in the folders the data files are replaced in
// and logs each one; returns the host paths removed.
std::vector<std::string> RemoveLeftoverTemporaryFiles();

}  // namespace dp::store
