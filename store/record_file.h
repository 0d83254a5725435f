// Random access to a file of fixed-length records, as every data file of the
// station is used: opened on each call, a new file filled with its default
// records in one go, each record read and written whole, closed again. The
// access operations of the file kinds are built on it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace dp::store {

// Records a file of `length` bytes holds: length / recordLength rounded to
// the nearest whole number, an exact half to the even neighbour, at most
// 32767 (record numbers are 16-bit).
int16_t RoundedCount(int64_t length, int recordLength);

struct FileKind {
  int recordLength = 20;
  std::string_view blank;  // one blank record, recordLength bytes
  // Default records: a file holding no record receives `defaultCount` copies
  // of `defaultRecord` (blank when empty).
  int defaultCount = 0;
  std::string_view defaultRecord = {};
  // When true, a file holding fewer than defaultCount records is completed to
  // defaultCount with blank records, keeping what it holds.
  bool completeShort = false;
  bool readOnly = false;  // never created, filled or written
  // When true, a last record cut short (a file whose length is not a whole
  // number of records) is completed with the rest of a blank record, keeping
  // its bytes; a file cut inside record 1 is kept and completed to its
  // default records instead of being filled afresh.
  bool completePartial = false;
};

// While one lives, the record files are only read: no file is created,
// filled, completed, written, replaced or removed, whatever its kind says. The
// service tools hold one for their reads, so looking at an installation (or
// at a mistyped folder) never changes it.
class ReadOnlyAccess {
 public:
  ReadOnlyAccess();
  ~ReadOnlyAccess();
  ReadOnlyAccess(const ReadOnlyAccess&) = delete;
  ReadOnlyAccess& operator=(const ReadOnlyAccess&) = delete;
};
bool OnlyReading();

class RecordFile {
 public:
  // Opens the file named by a Windows path: creates it when absent (unless
  // read-only or only reading), fills or completes it as the kind says. IsOpen() is false when
  // the path does not map or the file cannot be opened.
  RecordFile(std::string_view windowsPath, const FileKind& kind);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  int64_t Length() const { return length_; }
  int16_t Count() const { return RoundedCount(length_, kind_.recordLength); }
  // Record n (1-based) whole into out; false (out untouched) when the record
  // is not entirely in the file or the read fails.
  bool Read(int n, std::string& out) const;
  // Record n whole, in one write; records skipped over past the end are
  // written as blank records in the same write. False on failure.
  bool Write(int n, std::string_view record);
  void Close();

 private:
  bool StatOpen();

  const FileKind& kind_;
  bool readOnly_;  // the kind's, or while only reading
  int fd_ = -1;
  int64_t length_ = 0;
};

// Host path of a Windows path, or nullopt.
std::optional<std::filesystem::path> HostPath(std::string_view windowsPath);
// Removes the file; false when it was absent or could not be removed (or
// while only reading).
bool RemoveFile(std::string_view windowsPath);
// Writes content as the whole file, through a temporary file in the same
// folder that is renamed over it, so a reader never sees it half written.
// `mode` gives the new file those permissions (an existing file's). False,
// with nothing written, while only reading.
bool ReplaceFile(const std::filesystem::path& path, std::string_view content,
                 std::optional<mode_t> mode = std::nullopt);

}  // namespace dp::store
