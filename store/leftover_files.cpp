// Removal of the temporary files a killed program left in the data folders.
#include <filesystem>
#include <system_error>

#include "core/log.h"
#include "core/paths.h"
#include "store/leftover_files.h"

namespace dp::store {

namespace {

// The folders whose files are replaced through a temporary file.
constexpr const char* kDataFolders[] = {
    "c:\\kortexe\\QXDAT", "c:\\kortexe\\data", "c:\\kortexe\\vbpp",
    "c:\\kortexe\\plc",   "c:\\KORT09\\data",
};

// The suffix is compared with case, and a name that is nothing but ".tmp" does not count.
// "QX44.DAT.tmp" matches on its last 4 characters.
bool IsTemporaryName(const std::string& name) {
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0;
}

}  // namespace

// Must run before this or another program starts replacing files: ReplaceFile writes to the same
// ".tmp" names, and removing one in use would make its rename fail. Subfolders are not searched.
std::vector<std::string> RemoveLeftoverTemporaryFiles() {
  std::vector<std::string> removed;
  for (const char* folder : kDataFolders) {
    auto dir = MapPath(folder);
    std::error_code ec;
    if (!dir || !std::filesystem::is_directory(*dir, ec)) continue;
    // If the folder cannot be opened, the error code overload yields an end iterator and the loop
    // body does not run.
    for (const auto& entry : std::filesystem::directory_iterator(*dir, ec)) {
      if (!IsTemporaryName(entry.path().filename().string()) || !entry.is_regular_file(ec))
        continue;
      // Kept apart from ec so that the logged message belongs to this removal.
      std::error_code rm;
      if (std::filesystem::remove(entry.path(), rm)) {
        Log().warn("removed {}, left behind by a program ended while it replaced a data file",
                   entry.path().string());
        removed.push_back(entry.path().string());
      } else {
        Log().error("cannot remove the leftover temporary file {}: {}", entry.path().string(),
                    rm.message());
      }
    }
  }
  return removed;
}

}  // namespace dp::store
