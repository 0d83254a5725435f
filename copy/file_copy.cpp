// The whole-file copy of the station copies: mapping and checking both paths,
// streaming the source into a temporary file beside the target while hashing
// what is written, syncing and renaming it into place.
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>

#include "copy/file_copy.h"
#include "copy/receipts.h"
#include "core/clock.h"
#include "core/format.h"
#include "core/log.h"
#include "core/paths.h"
#include "store/app_settings.h"

namespace dp::copy {

namespace fs = std::filesystem;

namespace {

// Copies one whole file onto a target path and records a receipt of how it went. CopyWholeFile
// maps the source, has TargetPath check the target, and hands both host paths to Replace. Replace
// writes a temporary file in the target's folder, hashing as it goes, and renames it over the
// target, so the old target stays as it was until the rename. The CopyReceipt is filled along the
// way with the error, or with the byte count and SHA-256.
bool IsSep(char c) { return c == '\\' || c == '/'; }

bool IsSharePath(std::string_view p) { return p.size() >= 2 && IsSep(p[0]) && IsSep(p[1]); }

// Host and share of "\\host\share\...".
std::pair<std::string_view, std::string_view> HostAndShare(std::string_view p) {
  // The caller must have checked IsSharePath, as the two leading separators are dropped unseen.
  // "\\pc1\C\KORTEXE" gives host "pc1" and share "C"; a missing part comes back empty. Both are
  // views into the caller's text.
  p.remove_prefix(2);
  size_t a = 0;
  while (a < p.size() && !IsSep(p[a])) ++a;
  std::string_view host = p.substr(0, a);
  std::string_view rest = a < p.size() ? p.substr(a + 1) : std::string_view{};
  size_t b = 0;
  while (b < rest.size() && !IsSep(rest[b])) ++b;
  return {host, rest.substr(0, b)};
}

std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// True when path lies below root (both resolved, symbolic links followed).
bool Below(const fs::path& path, const fs::path& root) {
  std::error_code ec;
  fs::path p = fs::canonical(path, ec);
  if (ec) return false;
  fs::path r = fs::canonical(root, ec);
  if (ec) return false;
  // Compared component by component, so /srv/ab is not below /srv/a, as a plain text prefix would
  // have it. The root itself counts as below.
  return std::mismatch(r.begin(), r.end(), p.begin(), p.end()).first == r.end();
}

std::string NowText() {
  DateTime t = CurrentDateTime();
  return t.DateText() + " " + t.TimeText();
}

bool WriteAll(int fd, const unsigned char* data, size_t size) {
  while (size > 0) {
    // write may take only part of the data: if 4096 of 65536 bytes go out, the loop goes on with
    // the remaining 61440. A return of 0 counts as failure, so the loop cannot spin without
    // progress.
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

std::string Hex(const unsigned char* bytes, size_t n) {
  static const char* kHex = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 15];
  }
  return out;
}

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { Close(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Can be called more than once: fd_ is cleared even when close fails, so the destructor does not
  // close a number that may since belong to another file.
  bool Close() {
    if (fd_ < 0) return true;
    int r = ::close(fd_);
    fd_ = -1;
    return r == 0;
  }

 private:
  int fd_;
};

// The checked host path of the target, or nullopt with error set.
std::optional<fs::path> TargetPath(std::string_view target, std::string& error) {
  fs::path root = Roots().drive;
  if (IsSharePath(target)) {
    auto [host, share] = HostAndShare(target);
    if (!store::IsValidHostName(host)) {
      error = "\"" + std::string(host) + "\" is not a valid host name";
      return std::nullopt;
    }
    auto sharePath = MapPath("\\\\" + std::string(host) + "\\" + std::string(share));
    std::error_code ec;
    if (!sharePath || !fs::is_directory(*sharePath, ec)) {
      error = "the share \\\\" + std::string(host) + "\\" + std::string(share) + " is not there";
      return std::nullopt;
    }
    // A share path is held to the network root, not to drive C:, by the Below check further down.
    root = NetworkRoot();
  }
  auto mapped = MapPath(target);
  if (!mapped) {
    error = "the path is refused (it leaves its root, or is no valid Windows name)";
    return std::nullopt;
  }
  std::error_code ec;
  const fs::path folder = mapped->parent_path();
  if (!fs::is_directory(folder, ec)) {
    error = "the folder of the target is not there";
    return std::nullopt;
  }
  // The folder is tested and not the target, because canonical needs a path that exists and the
  // target may be new.
  if (!Below(folder, root)) {
    error = "the target's folder leads outside " + root.string();
    return std::nullopt;
  }
  // symlink_status does not follow links, so a dangling link counts as present and is refused,
  // while an absent target passes.
  if (fs::exists(fs::symlink_status(*mapped, ec)) && !fs::is_regular_file(*mapped, ec)) {
    error = "the target is not a file";
    return std::nullopt;
  }
  return mapped;
}

// Temporary files of earlier copies to this target that never reached their
// rename (the program was killed or the PC lost power during the copy):
// ".NAME.XXXXXX" beside it, older than a copy in progress could be. Removed
// once a copy is in place, so they never pile up on the station's share.
void RemoveStaleTemporaries(const fs::path& target) {
  constexpr auto kStale = std::chrono::minutes(10);
  const std::string prefix = "." + target.filename().string() + ".";
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  for (const fs::directory_entry& e : fs::directory_iterator(target.parent_path(), ec)) {
    const std::string name = e.path().filename().string();
    // mkstemp fills in exactly six characters, so for ADD20.DAT only names such as
    // .ADD20.DAT.a1B2c3 match.
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    if (!std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end(),
                     [](unsigned char c) { return std::isalnum(c) != 0; }))
      continue;
    std::error_code fe;
    if (!e.is_regular_file(fe) || now - e.last_write_time(fe) < kStale || fe) continue;
    if (fs::remove(e.path(), fe))
      Log().info("removed {}, left by a copy that never ended", e.path().string());
  }
}

// Streams the source into a new file beside target and renames it into place.
bool Replace(const fs::path& source, const fs::path& target, CopyReceipt& r) {
  Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) {
    r.error = SystemError("cannot open the source");
    return false;
  }
  struct stat st {};
  if (::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    r.error = "the source is not a file";
    return false;
  }
  mode_t mode = 0644;
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) mode = old.st_mode & 07777;

  // Being in the same folder keeps the file on the target's file system, which rename needs.
  // mkstemp writes the final name back into tmp.
  std::string tmp =
      (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  Fd out(::mkstemp(tmp.data()));
  if (out.get() < 0) {
    r.error = SystemError("cannot write in the target's folder");
    return false;
  }
  auto fail = [&](const std::string& what) {
    // The message is made first, since Close and unlink may change errno.
    r.error = SystemError(what);
    out.Close();
    ::unlink(tmp.c_str());
    return false;
  };
  crypto_hash_sha256_state hash;
  crypto_hash_sha256_init(&hash);
  uint64_t bytes = 0;
  unsigned char buf[65536];
  for (;;) {
    ssize_t n = ::read(in.get(), buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail("cannot read the source");
    if (n == 0) break;
    if (!WriteAll(out.get(), buf, static_cast<size_t>(n))) return fail("cannot write the copy");
    // The digest covers the bytes handed to write; the finished file is not read back.
    crypto_hash_sha256_update(&hash, buf, static_cast<unsigned long long>(n));
    bytes += static_cast<uint64_t>(n);
  }
  // mkstemp creates the file for its owner alone, so the mode has to be set: that of the old
  // target, or 0644 for a new one.
  if (::fchmod(out.get(), mode) != 0) return fail("cannot set the copy's permissions");
  // Synced before the rename; otherwise a power loss could leave the target's name on a file whose
  // data never reached the disk.
  if (::fsync(out.get()) != 0) return fail("cannot sync the copy");
  // Closed by hand because the destructor would drop an error reported by close.
  if (!out.Close()) return fail("cannot close the copy");
  if (::rename(tmp.c_str(), target.c_str()) != 0) return fail("cannot put the copy in place");
  // The rename itself made durable; the copy is in place either way.
  Fd dir(::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
  RemoveStaleTemporaries(target);
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(&hash, digest);
  r.bytes = bytes;
  r.sha256 = Hex(digest, sizeof digest);
  return true;
}

}  // namespace

// rest must bring its own leading backslash: "pc1" and "\KORTEXE" give "\\pc1\C\KORTEXE".
std::string SharePath(std::string_view host, std::string_view rest) {
  return "\\\\" + std::string(host) + "\\C" + std::string(rest);
}

bool CopyWholeFile(std::string_view source, std::string_view target, std::string* error) {
  // sodium_init returns 1 when it has already run, so only a negative result is a failure. This
  // early return is the one that records no receipt; a refused path still gets one.
  if (sodium_init() < 0) {
    if (error) *error = "libsodium could not start";
    return false;
  }
  CopyReceipt r;
  r.time = NowText();
  r.source = std::string(source);
  r.target = std::string(target);
  auto from = MapPath(source);
  if (!from) {
    r.error = "the source path is refused (it leaves its root, or is no valid Windows name)";
  } else if (auto to = TargetPath(target, r.error)) {
    r.ok = Replace(*from, *to, r);
  }
  if (!r.ok) {
    r.bytes = 0;
    r.sha256.clear();
  }
  RecordCopyReceipt(r);
  // After a successful copy this leaves the caller's text empty.
  if (error) *error = r.error;
  return r.ok;
}

}  // namespace dp::copy
