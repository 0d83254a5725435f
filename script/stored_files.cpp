// Scenario lines on the stored files: param, file, install demo, and the
// file and param expectations.
#include <sys/wait.h>
#include <unistd.h>

#include "script/stored_files.h"
#ifdef __linux__
#include <sys/prctl.h>

#include <csignal>
#endif

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "core/format.h"
#include "core/paths.h"
#include "core/val.h"
#include "script/compare.h"
#include "store/demo_captions.h"
#include "store/demo_install.h"
#include "store/param_record.h"

namespace dp::script {

namespace fs = std::filesystem;

namespace {

// A Windows path in a message, as the line wrote it.
std::string Shown(const std::string& windowsPath) { return "\"" + windowsPath + "\""; }

// An empty result comes with the error already set, so callers can simply return.
std::optional<fs::path> Mapped(const std::string& windowsPath, std::string& error) {
  auto p = MapPath(windowsPath);
  if (!p)
    error = "the path " + Shown(windowsPath) +
            " is refused (it leaves drive C: and the network shares, or is no valid Windows name)";
  return p;
}

// The folders above a file, made when missing (as the program would find
// them after its first start).
bool MakeFolders(const fs::path& file, const std::string& windowsPath, std::string& error) {
  std::error_code ec;
  // Folders that already exist are no error, and a bare file name has nothing to make.
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  if (ec) {
    error = "cannot make the folders of " + Shown(windowsPath) + ": " + ec.message();
    return false;
  }
  return true;
}

// A path that is missing or cannot be examined counts as no folder; nothing is thrown.
bool IsFolder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

bool WriteWhole(const fs::path& p, const std::string& bytes, const std::string& windowsPath,
                std::string& error) {
  if (IsFolder(p)) {
    error = Shown(windowsPath) + " is a folder, not a file";
    return false;
  }
  if (!MakeFolders(p, windowsPath, error)) return false;
  // Opening truncates, so the former content is gone even when the write then fails.
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closed before the test, because buffered bytes may reach the disk only here and a full disk
  // would otherwise go unnoticed.
  out.close();
  if (!out) {
    error = "cannot write " + Shown(windowsPath) + ": " + std::generic_category().message(errno);
    return false;
  }
  return true;
}

// Record `record` of the parameter file as stored, read without creating or
// filling anything. Empty with why set when the record is not in the file.
std::string StoredParamRecord(int file, int record, std::string& why) {
  auto p = MapPath(ParamFileName(static_cast<int16_t>(file)));
  std::ifstream in;
  if (p) in.open(*p, std::ios::binary);
  if (!in) {
    why = "no such file";
    return {};
  }
  std::string r(kParamRecordLength, ' ');
  // Records count from 1, so record 3 starts two record lengths into the file.
  in.seekg(static_cast<std::streamoff>(record - 1) * kParamRecordLength);
  in.read(r.data(), kParamRecordLength);
  // A partial record at the end of the file is treated like a missing one, so a result that is not
  // empty always has the full length.
  if (in.gcount() != kParamRecordLength) {
    why = "the record is past the end of the file";
    return {};
  }
  return r;
}

bool WriteParam(const Command& c, std::string& error) {
  const auto file = static_cast<int16_t>(c.paramFile);
  const auto record = static_cast<int16_t>(c.paramRecord);
  const std::string name = ParamFileName(file);
  auto p = Mapped(name, error);
  if (!p || !MakeFolders(*p, name, error)) return false;
  // The program's record buffer is left as the program had it.
  const std::string saved = ParamRecord;
  WriteParamText(file, record, c.text);
  // The write goes through the global record buffer. What it left there is kept for comparison,
  // and the program's own content is put back before anything can return.
  const std::string written = ParamRecord;
  ParamRecord = saved;
  std::string why;
  // Success is judged by reading the record back from the file and comparing every byte. The
  // reason stays empty when the record is there but differs.
  if (StoredParamRecord(c.paramFile, c.paramRecord, why) != written) {
    error = "record " + std::to_string(c.paramRecord) + " of " + Shown(name) +
            " could not be written" + (why.empty() ? "" : " (" + why + ")");
    return false;
  }
  return true;
}

// c.path is a Windows path and is mapped first. For a fixture, c.text is a path on the host, taken
// relative to dir unless it is absolute or dir is empty.
bool RunFile(const Command& c, const fs::path& dir, std::string& error) {
  auto p = Mapped(c.path, error);
  if (!p) return false;
  std::error_code ec;
  switch (c.fileAction) {
    case FileAction::From: {
      fs::path source(c.text);
      if (source.is_relative() && !dir.empty()) source = dir / source;
      std::ifstream in(source, std::ios::binary);
      // The folder test is needed because on Linux a stream can open a folder without an error and
      // fail only on reading.
      if (!in || IsFolder(source)) {
        error =
            "cannot read the fixture " + source.string() + ": " +
            (IsFolder(source) ? std::string("a folder") : std::generic_category().message(errno));
        return false;
      }
      std::ostringstream bytes;
      bytes << in.rdbuf();
      return WriteWhole(*p, bytes.str(), c.path, error);
    }
    case FileAction::Garbage:
      return WriteWhole(*p, GarbageBytes(static_cast<size_t>(c.bytes), c.seed), c.path, error);
    case FileAction::Size: {
      // A missing file is made empty first, as resizing needs one that exists. Shrinking 100 bytes
      // to 40 keeps the first 40; growing adds zero bytes.
      if (!fs::exists(*p, ec) && !WriteWhole(*p, {}, c.path, error)) return false;
      if (IsFolder(*p)) {
        error = Shown(c.path) + " is a folder, not a file";
        return false;
      }
      fs::resize_file(*p, static_cast<uintmax_t>(c.bytes), ec);
      if (ec) {
        error = "cannot change the size of " + Shown(c.path) + ": " + ec.message();
        return false;
      }
      return true;
    }
    case FileAction::Delete: {
      if (!fs::exists(*p, ec)) {
        error = "there is no file " + Shown(c.path) + " to delete";
        return false;
      }
      // Tested before the removal, since fs::remove would also delete an empty folder.
      if (IsFolder(*p)) {
        error = Shown(c.path) + " is a folder; only files are deleted";
        return false;
      }
      if (!fs::remove(*p, ec)) {
        error = "cannot delete " + Shown(c.path) + ": " + ec.message();
        return false;
      }
      return true;
    }
  }
  error = "unknown file action";
  return false;
}

// Failed means the expectation was checked and did not hold; ErrorOutcome is for one that could
// not be checked at all.
Outcome Result(bool held, std::string actual, std::string note = {}) {
  Outcome o;
  o.result = held ? Outcome::Result::Held : Outcome::Result::Failed;
  o.actual = std::move(actual);
  o.note = std::move(note);
  return o;
}

Outcome ErrorOutcome(std::string what) {
  Outcome o;
  o.result = Outcome::Result::Error;
  o.error = std::move(what);
  return o;
}

// A number as text that reads back to the same double.
std::string ExactText(double v) {
  char b[40];
  // Seventeen significant digits are enough to bring back any double: 0.1 is written as
  // 0.10000000000000001.
  std::snprintf(b, sizeof b, "%.17g", v);
  return b;
}

Outcome ParamOutcome(const Expectation& e) {
  std::string why;
  // A missing file or record gives an empty text and the comparison still runs, so an expectation
  // of empty text can hold. The reason is shown only when the expectation fails.
  std::string raw = StoredParamRecord(e.paramFile, e.paramRecord, why);
  std::string text = raw;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  // An unquoted number is compared with the numeric reading of the raw record. Anything else, a
  // quoted "12" included, is compared as text without the trailing spaces; leading spaces count.
  const bool numeric = !e.value.quoted && StrictNumber(e.value.text).has_value();
  std::string note;
  bool held;
  if (numeric) {
    double v = Val(raw);
    held = CompareValues(ExactText(v), e.op, e.value, note);
    if (note.empty()) note = "reads as " + ShortestText(v);
  } else {
    held = CompareValues(text, e.op, e.value, note);
  }
  if (!why.empty()) note = why + (note.empty() ? "" : "; " + note);
  return Result(held, Quote(text), held ? std::string() : note);
}

}  // namespace

// The same seed gives the same bytes on every machine. Each round mixes the state into eight
// bytes, lowest first, and the last round is cut short: for n = 10 the second round gives two. A
// shorter result is therefore the start of a longer one with the same seed.
std::string GarbageBytes(size_t n, uint64_t seed) {
  std::string out;
  out.reserve(n);
  uint64_t state = seed;
  while (out.size() < n) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    for (int i = 0; i < 8 && out.size() < n; ++i) out += static_cast<char>((z >> (8 * i)) & 0xFF);
  }
  return out;
}

bool RunStoredFileCommand(const Command& c, const fs::path& dir, std::string& error) {
  if (c.kind == Command::Kind::Param) return WriteParam(c, error);
  if (c.kind == Command::Kind::File) return RunFile(c, dir, error);
  error = "not a stored-file command";
  return false;
}

// Installs in a forked child, so that a crash there, or whatever it changes in memory, leaves this
// process alone; only the files it writes remain.
bool InstallDemo(std::string& error) {
  // Flushed before the fork, or the child would hold a copy of pending output that could be
  // written twice.
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid < 0) {
    error =
        "cannot start the demonstration installation: " + std::generic_category().message(errno);
    return false;
  }
  if (pid == 0) {
#ifdef __linux__
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    // Exceptions are turned into an exit code, because one leaving this block would carry on in
    // the child as a second runner. _exit then skips the exit handlers and static destructors that
    // belong to the parent.
    int rc = 0;
    try {
      CreateDemoInstallation();
      store::WriteDemoCaptionFiles();
    } catch (...) {
      rc = 1;
    }
    ::_exit(rc);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    // An interrupted wait is tried again; other errors mean the child's result cannot be had.
    if (errno != EINTR) {
      error = "lost the demonstration installation: " + std::generic_category().message(errno);
      return false;
    }
  }
  // Only a normal exit with code 0 counts; an end by signal is reported with its number.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  error = WIFSIGNALED(status) ? "the demonstration installation crashed (signal " +
                                    std::to_string(WTERMSIG(status)) + ")"
                              : "the demonstration installation failed";
  return false;
}

bool IsStoredFileExpectation(const Expectation& e) {
  using K = Expectation::Kind;
  return e.kind == K::FileExists || e.kind == K::FileSize || e.kind == K::Param ||
         e.kind == K::Solution || e.kind == K::History;
}

Outcome EvaluateStoredFile(const Expectation& e) {
  using K = Expectation::Kind;
  // Handled first, because a parameter record is found by file and record number and not by
  // e.path.
  if (e.kind == K::Param) return ParamOutcome(e);
  std::string err;
  auto p = Mapped(e.path, err);
  if (!p) return ErrorOutcome(err);
  std::error_code ec;
  const bool exists = fs::exists(*p, ec);
  const bool folder = exists && IsFolder(*p);
  // Must come before the tests below, since here a missing file may be just what was expected. A
  // folder counts as existing.
  if (e.kind == K::FileExists) {
    return Result(exists == e.exists, !exists  ? "missing"
                                      : folder ? "exists (a folder)"
                                               : "exists (a file)");
  }
  if (!exists) return Result(false, "(no such file)");
  if (folder) return Result(false, "(a folder)");
  auto size = fs::file_size(*p, ec);
  if (ec) return ErrorOutcome("cannot read the size of " + Shown(e.path) + ": " + ec.message());
  std::string note;
  bool held = CompareValues(std::to_string(size), e.op, e.value, note);
  return Result(held, std::to_string(size), note);
}

}  // namespace dp::script
