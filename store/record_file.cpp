// Fixed-length record files on the host: one open per access, whole-record
// reads and writes, default filling through a renamed temporary file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "core/log.h"
#include "core/paths.h"
#include "store/record_file.h"

namespace dp::store {

int16_t RoundedCount(int64_t length, int recordLength) {
  if (length <= 0 || recordLength <= 0) return 0;
  int64_t whole = length / recordLength;
  int64_t rest = length % recordLength;
  int64_t twice = rest * 2;
  if (twice > recordLength || (twice == recordLength && (whole % 2) == 1)) ++whole;
  return static_cast<int16_t>(whole > 32767 ? 32767 : whole);
}

std::optional<std::filesystem::path> HostPath(std::string_view windowsPath) {
  return MapPath(windowsPath);
}

namespace {

int readers = 0;  // ReadOnlyAccess objects alive

}  // namespace

ReadOnlyAccess::ReadOnlyAccess() { ++readers; }
ReadOnlyAccess::~ReadOnlyAccess() { --readers; }
bool OnlyReading() { return readers > 0; }

namespace {

bool WriteAll(int fd, const char* data, size_t size, off_t offset) {
  while (size > 0) {
    ssize_t n = ::pwrite(fd, data, size, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
    offset += n;
  }
  return true;
}

// Bytes from `from` to `to` of a run of blank records (aligned to records).
std::string BlankRun(std::string_view blank, int64_t from, int64_t to) {
  std::string out;
  if (to <= from || blank.empty()) return out;
  out.reserve(static_cast<size_t>(to - from));
  const int64_t len = static_cast<int64_t>(blank.size());
  int64_t p = from;
  int64_t head = p % len;
  if (head != 0) {
    int64_t take = std::min(len - head, to - p);
    out.append(blank.substr(static_cast<size_t>(head), static_cast<size_t>(take)));
    p += take;
  }
  while (p + len <= to) {
    out.append(blank);
    p += len;
  }
  if (p < to) out.append(blank.substr(0, static_cast<size_t>(to - p)));
  return out;
}

// What a file of `len` bytes (-1: absent) needs before use: filling with its
// default records, or completing to `completeTo` bytes with blanks after the
// bytes it holds (0: nothing to complete).
struct Preparation {
  bool fill = false;
  int64_t completeTo = 0;
  std::string why;  // what was wrong, for the log
};

Preparation PreparationOf(const FileKind& kind, int64_t len) {
  Preparation p;
  if (kind.readOnly) return p;
  const int64_t record = kind.recordLength;
  const int16_t count = len < 0 ? 0 : RoundedCount(len, kind.recordLength);
  const int64_t want = static_cast<int64_t>(kind.defaultCount) * record;
  // Kinds that complete keep whatever their file holds, even a first record
  // cut short; the others are filled from record 1 when they count 0.
  const bool keeps = kind.completeShort || kind.completePartial;
  if (kind.defaultCount > 0 && (keeps ? len <= 0 : count == 0)) {
    p.fill = true;
    return p;
  }
  if (len <= 0) return p;
  if (kind.completeShort && count < kind.defaultCount && len < want) {
    p.completeTo = want;
    p.why = "fewer than its " + std::to_string(kind.defaultCount) + " records";
  }
  if (kind.completePartial && len % record != 0) {
    int64_t whole = (len / record + 1) * record;
    if (len < record && want > whole) whole = want;  // nothing but part of record 1
    if (whole > p.completeTo) {
      p.completeTo = whole;
      p.why = "its last record was cut short";
    }
  }
  return p;
}

// Fills a file that holds no record, or completes a short one, as its kind
// says, keeping an existing file's permissions. Leaves the file alone when
// nothing is to be done, when it is not a writable plain file (a read-only
// file stays as it is, and the access then fails to open it) or on failure.
// A completion is logged: it means the file was damaged or written by hand.
void Prepare(const std::filesystem::path& p, const FileKind& kind) {
  if (kind.readOnly || OnlyReading()) return;
  struct stat st {};
  int64_t len = -1;
  mode_t mode = 0666;
  bool keepMode = false;
  if (::stat(p.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode) || ::access(p.c_str(), W_OK) != 0) return;
    len = st.st_size;
    mode = st.st_mode & 07777;
    keepMode = true;
  } else if (errno != ENOENT) {
    return;
  }
  const Preparation plan = PreparationOf(kind, len);
  if (plan.fill) {
    std::string_view rec = kind.defaultRecord.empty() ? kind.blank : kind.defaultRecord;
    std::string content;
    content.reserve(static_cast<size_t>(kind.defaultCount) *
                    static_cast<size_t>(kind.recordLength));
    for (int i = 0; i < kind.defaultCount; ++i) content.append(rec);
    ReplaceFile(p, content, keepMode ? std::optional<mode_t>(mode) : std::nullopt);
  } else if (len > 0 && plan.completeTo > len) {
    std::string content(static_cast<size_t>(len), '\0');
    int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ssize_t got = ::pread(fd, content.data(), content.size(), 0);
    ::close(fd);
    if (got != static_cast<ssize_t>(content.size())) return;
    content += BlankRun(kind.blank, len, plan.completeTo);
    if (ReplaceFile(p, content, mode))
      Log().warn(
          "{} was {} bytes long ({}); completed with {} blank bytes to {} bytes, keeping its bytes",
          p.string(), len, plan.why, plan.completeTo - len, plan.completeTo);
    else
      Log().error("{} was {} bytes long ({}) and could not be completed", p.string(), len,
                  plan.why);
  }
}

// True when a file of this length is still to be filled or completed.
bool NeedsPreparing(const FileKind& kind, int64_t len) {
  if (kind.readOnly || OnlyReading()) return false;
  const Preparation plan = PreparationOf(kind, len);
  return plan.fill || (len > 0 && plan.completeTo > len);
}

// Host paths of files found before, by root and Windows path: mapping a path
// walks its folders without regard to case, which costs more than the access
// itself. An entry is only a hint; a file no longer there is mapped afresh.
std::mutex cacheMutex;
std::unordered_map<std::string, std::filesystem::path> pathCache;

std::string CacheKey(std::string_view windowsPath) {
  const PathRoots& r = Roots();
  std::string key = r.drive.string();
  key += '\0';
  key += NetworkRoot().string();
  key += '\0';
  key += windowsPath;
  return key;
}

std::optional<std::filesystem::path> CachedPath(const std::string& key) {
  std::lock_guard<std::mutex> lock(cacheMutex);
  auto it = pathCache.find(key);
  if (it == pathCache.end()) return std::nullopt;
  return it->second;
}

void RememberPath(const std::string& key, const std::filesystem::path& p) {
  std::lock_guard<std::mutex> lock(cacheMutex);
  if (pathCache.size() > 4096) pathCache.clear();
  pathCache[key] = p;
}

}  // namespace

bool ReplaceFile(const std::filesystem::path& path, std::string_view content,
                 std::optional<mode_t> mode) {
  if (OnlyReading()) return false;
  std::filesystem::path tmp = path;
  tmp += ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = (!mode || ::fchmod(fd, *mode) == 0) &&
            WriteAll(fd, content.data(), content.size(), 0) && ::fdatasync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

RecordFile::RecordFile(std::string_view windowsPath, const FileKind& kind)
    : kind_(kind), readOnly_(kind.readOnly || OnlyReading()) {
  const std::string key = CacheKey(windowsPath);
  // Fast path: the file was found before and needs no filling.
  if (auto known = CachedPath(key)) {
    fd_ = ::open(known->c_str(), (readOnly_ ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd_ >= 0 && StatOpen() && !NeedsPreparing(kind_, length_)) return;
    Close();
  }
  auto p = MapPath(windowsPath);
  if (!p) return;
  Prepare(*p, kind_);
  int flags = readOnly_ ? O_RDONLY : (O_RDWR | O_CREAT);
  fd_ = ::open(p->c_str(), flags | O_CLOEXEC, 0666);
  if (fd_ < 0) return;
  if (!StatOpen()) {
    Close();
    return;
  }
  RememberPath(key, *p);
}

bool RecordFile::StatOpen() {
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  length_ = st.st_size;
  return true;
}

RecordFile::~RecordFile() { Close(); }

void RecordFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool RecordFile::Read(int n, std::string& out) const {
  if (fd_ < 0 || n <= 0) return false;
  const int64_t len = kind_.recordLength;
  const int64_t offset = (static_cast<int64_t>(n) - 1) * len;
  if (offset + len > length_) return false;
  std::string buf(static_cast<size_t>(len), ' ');
  size_t done = 0;
  while (done < buf.size()) {
    ssize_t got =
        ::pread(fd_, buf.data() + done, buf.size() - done, offset + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  out = std::move(buf);
  return true;
}

bool RecordFile::Write(int n, std::string_view record) {
  if (fd_ < 0 || n <= 0 || readOnly_) return false;
  const int64_t len = kind_.recordLength;
  const int64_t offset = (static_cast<int64_t>(n) - 1) * len;
  std::string data;
  int64_t at = offset;
  if (offset > length_) {
    data = BlankRun(kind_.blank, length_, offset);
    at = length_;
  }
  data.append(record.substr(0, static_cast<size_t>(len)));
  if (static_cast<int64_t>(record.size()) < len)
    data.append(static_cast<size_t>(len) - record.size(), ' ');
  if (!WriteAll(fd_, data.data(), data.size(), at)) return false;
  length_ = std::max<int64_t>(length_, at + static_cast<int64_t>(data.size()));
  return true;
}

bool RemoveFile(std::string_view windowsPath) {
  if (OnlyReading()) return false;
  auto p = MapPath(windowsPath);
  if (!p) return false;
  return ::unlink(p->c_str()) == 0;
}

}  // namespace dp::store
