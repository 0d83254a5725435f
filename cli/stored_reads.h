// How the service commands read an installation: the roots are installed but
// no folder is made, every file access only reads, and a file or a record
// that is not there is said so (exit code 1) instead of being read as blank.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "store/record_file.h"

namespace dp::cli {

// A bad argument: the message on standard error, exit code 2. Returns false.
bool Refuse(Context& ctx, const std::string& message);
// A read that found nothing: the message on standard error, exit code 1.
// Returns false.
bool Fail(Context& ctx, const std::string& message);

// Held by a command for the whole of its reads.
class Reading {
 public:
  // Installs the roots; false (said so) when the folder that stands for
  // drive C: does not exist.
  bool Begin(Context& ctx);

 private:
  store::ReadOnlyAccess onlyReading_;
};

struct StoredFile {
  std::string name;            // the Windows path
  std::filesystem::path host;  // where it lives
  int64_t bytes = 0;
};

// The file as it stands; nullopt (said so, exit code 1) when it is absent or
// not a file. `whenAbsent` is added to the message about an absent file.
std::optional<StoredFile> FindStoredFile(Context& ctx, const std::string& name,
                                         const std::string& whenAbsent = "");
// True when record n of recordLength bytes lies whole in the file; otherwise
// says that the record (named `what`: "record", "bottle") is past the end or
// cut short (exit code 1).
bool HasRecord(Context& ctx, const StoredFile& file, int recordLength, long n,
               const std::string& what);

// "1 record", "180 records".
std::string Records(long n);
// Stored text as the windows show it: bytes of the installation's code page
// turned into UTF-8 (plain ASCII as it stands).
std::string ShownText(std::string_view bytes);

}  // namespace dp::cli
