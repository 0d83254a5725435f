// The read side of the stored-data service commands.
#include <cstdio>
#include <system_error>

#include "cli/stored_reads.h"
#include "core/paths.h"
#include "store/captions.h"

namespace dp::cli {

// Helpers with which a service command reads stored files and reports what it cannot read. A
// command calls Reading::Begin first, since FindStoredFile maps names against the roots it
// installs. The StoredFile that comes back carries the size HasRecord then checks record numbers
// against. Failures go through Fail or Refuse, which print, set ctx.exitCode and return false, so
// a caller can report and leave in one statement.
bool Refuse(Context& ctx, const std::string& message) {
  std::fprintf(stderr, "dyeprep: %s\n", message.c_str());
  ctx.exitCode = 2;
  return false;
}

bool Fail(Context& ctx, const std::string& message) {
  std::fprintf(stderr, "dyeprep: %s\n", message.c_str());
  ctx.exitCode = 1;
  return false;
}

bool Reading::Begin(Context& ctx) {
  ctx.InstallRoots();
  std::error_code ec;
  const std::filesystem::path& drive = Roots().drive;
  if (std::filesystem::is_directory(drive, ec)) return true;
  return Fail(ctx, "there is no installation at " + drive.string() +
                       " (no such folder; --root DIR names the folder that stands for drive C:)");
}

std::optional<StoredFile> FindStoredFile(Context& ctx, const std::string& name,
                                         const std::string& whenAbsent) {
  auto host = MapPath(name);
  if (!host) {
    Fail(ctx, name + " names no file below " + Roots().drive.string());
    return std::nullopt;
  }
  std::error_code ec;
  const auto status = std::filesystem::status(*host, ec);
  if (!std::filesystem::exists(status)) {
    Fail(ctx, name + " does not exist (" + host->string() + ")" + whenAbsent);
    return std::nullopt;
  }
  if (!std::filesystem::is_regular_file(status)) {
    Fail(ctx, name + " is not a file (" + host->string() + ")");
    return std::nullopt;
  }
  const auto bytes = std::filesystem::file_size(*host, ec);
  if (ec) {
    Fail(ctx, name + " cannot be read (" + host->string() + ": " + ec.message() + ")");
    return std::nullopt;
  }
  return StoredFile{name, *host, static_cast<int64_t>(bytes)};
}

bool HasRecord(Context& ctx, const StoredFile& file, int recordLength, long n,
               const std::string& what) {
  // Records count from 1, so n * recordLength is the offset just after record n. With 20-byte
  // records and a 50-byte file, record 2 ends at 40 and is whole, while record 3 would end at 60
  // and is not. Widening n first keeps the product in 64 bits.
  const int64_t end = static_cast<int64_t>(n) * recordLength;
  if (n > 0 && end <= file.bytes) return true;
  const int16_t count = store::RoundedCount(file.bytes, recordLength);
  if (n > count)
    return Fail(ctx, what + " " + std::to_string(n) + " is past the end of " + file.name +
                         ", which holds " + Records(count));
  return Fail(ctx, what + " " + std::to_string(n) + " of " + file.name +
                       " is cut short (the file is " + std::to_string(file.bytes) + " bytes long)");
}

std::string Records(long n) { return std::to_string(n) + (n == 1 ? " record" : " records"); }

std::string ShownText(std::string_view bytes) {
  // The cast matters where char is signed: a byte such as 0xE9 would compare as negative and pass
  // for ASCII.
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return DecodeCaptionText(bytes);
  return std::string(bytes);
}

}  // namespace dp::cli
