// Fuzz target of the short texts a service engineer hands the program outside
// its files: the first byte picks the reader, the rest is the text.
//   0  DYEPREP_SERIAL_DEVICES ("1=/dev/ttyUSB0,2=...")
//   1  the caption code page (DYEPREP_CAPTION_CODEPAGE): its name on the
//      first line, caption bytes and typed text after it
//   2  `plc frame write REGISTER VALUE...`, one word a line (the values as
//      `plc write` reads them too)
//   3  a Windows path as the settings and the copy window give them, mapped
//      to the host
//   4  a `--since` date of the history commands
// Every text is taken or refused with a message; what is taken holds what
// the text said (device paths absolute, decoded text valid UTF-8, the frame's
// items the values written, a mapped path below its root, a date a real
// calendar date in the stored form).
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/commands.h"
#include "core/paths.h"
#include "fuzz/store_fuzz_root.h"
#include "plc/frame.h"
#include "plc/serial_devices.h"
#include "sim/frame_text.h"
#include "store/batch_history.h"
#include "store/captions.h"

namespace {

using dp::fuzz::Check;

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> out;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    out.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return out;
}

bool ValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

void SerialDevices(std::string_view text) {
  dp::plc::SerialDeviceMap map;
  std::string error;
  if (!dp::plc::ParseSerialDeviceList(text, map, error)) {
    Check(!error.empty());
    return;
  }
  Check(map.explicitList);
  for (const auto& [k, path] : map.devices) {
    Check(k >= 1 && k <= 99 && !path.empty() && path.front() == '/');
    Check(map.PathOf(k) == path);
    Check(path.find(',') == std::string::npos);
  }
  Check(!map.PathOf(0) && !map.PathOf(100));
}

void CaptionCodePage(std::string_view text) {
  const size_t nl = text.find('\n');
  const std::string name(text.substr(0, std::min<size_t>(nl, 64)));
  const std::string_view rest =
      nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
  const std::string before = dp::CaptionCodePage();
  dp::SetCaptionCodePage(name);
  Check(ValidUtf8(dp::DecodeCaptionText(rest)));
  Check(ValidUtf8(dp::ShowStoredText(rest)));
  if (ValidUtf8(rest)) (void)dp::EncodeCaptionText(rest);
  // Plain ASCII written and read back: the same text, or '?' where the
  // code page has no such character.
  std::string ascii;
  for (char c : rest)
    if (c >= 0x20 && c < 0x7F) ascii += c;
  const std::string back = dp::DecodeCaptionText(dp::EncodeCaptionText(ascii));
  Check(ValidUtf8(back));
  dp::SetCaptionCodePage(before);
}

// The value of a 32-bit item as `plc write` documents it, read separately.
std::optional<int32_t> ItemOf(const std::string& s) {
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    uint64_t v = 0;
    for (size_t i = 2; i < s.size(); ++i) {
      const char c = s[i];
      int d = c >= '0' && c <= '9'   ? c - '0'
              : c >= 'a' && c <= 'f' ? c - 'a' + 10
              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                     : -1;
      if (d < 0) return std::nullopt;
      v = v * 16 + static_cast<uint64_t>(d);
      if (v > 0xFFFFFFFFull) return std::nullopt;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(v));
  }
  size_t i = s.size() > 1 && s[0] == '-' ? 1 : 0;
  if (i == s.size()) return std::nullopt;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    v = v * 10 + (s[i] - '0');
    if (v > 2147483648ll) return std::nullopt;
  }
  if (s[0] == '-') v = -v;
  if (v > 2147483647ll) return std::nullopt;
  return static_cast<int32_t>(v);
}

// What the command printed on standard output, which goes to a file here.
std::string TakeOutput() {
  static const int fd = [] {
    std::FILE* f = std::tmpfile();
    ::dup2(::fileno(f), STDOUT_FILENO);
    return STDOUT_FILENO;
  }();
  std::fflush(stdout);
  std::string out;
  ::lseek(fd, 0, SEEK_SET);
  char buf[4096];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  ::lseek(fd, 0, SEEK_SET);
  Check(::ftruncate(fd, 0) == 0);
  return out;
}

void PlcFrameWrite(std::string_view text) {
  std::vector<std::string> words = Lines(text);
  if (words.empty() || words.size() > 70) return;
  // Option-like words, "++" (which ends a subcommand) and brackets (a list
  // written as "[1,2]") are the command line parser's business, not the
  // items'.
  for (const std::string& w : words)
    if (w.empty() || w == "++" || (w[0] == '-' && (w.size() == 1 || w[1] < '0' || w[1] > '9')) ||
        w.find_first_of("[]{}") != std::string::npos)
      return;
  TakeOutput();
  CLI::App app;
  dp::cli::Context ctx;
  dp::cli::AddPlcCommands(app, ctx);
  std::vector<std::string> args = {"plc", "frame", "write"};
  args.insert(args.end(), words.begin(), words.end());
  std::reverse(args.begin(), args.end());
  try {
    app.parse(args);
  } catch (const CLI::Error&) {
    TakeOutput();
    return;
  }
  const std::string out = TakeOutput();
  const std::vector<std::string> values(words.begin() + 1, words.end());
  if (ctx.exitCode != 0) {
    Check(ctx.exitCode == 2 && out.empty());
    return;
  }
  Check(!out.empty() && out.back() == '\n');
  std::string body;
  Check(dp::sim::SplitFrame(std::string_view(out).substr(0, out.size() - 1), body) ==
        dp::sim::FrameCheck::Ok);
  const dp::sim::Request r = dp::sim::ParseRequest(body);
  // The program's own check bounds the first register only; the PLC refuses
  // a write that runs past the last one (status 02).
  if (r.status == dp::sim::kStatusBadAddress && r.reg + 2 * r.count > dp::sim::kWordRegisters)
    return;
  Check(r.status == dp::sim::kStatusOk && r.command == "61");
  // A list the parser read otherwise than one value a word is its business.
  if (r.items.size() != values.size()) return;
  for (size_t i = 0; i < values.size(); ++i) {
    const auto item = ItemOf(values[i]);
    Check(item && r.items[i] == *item);
  }
}

bool Below(const std::filesystem::path& p, const std::filesystem::path& root) {
  auto [r, q] = std::mismatch(root.begin(), root.end(), p.begin(), p.end());
  if (r != root.end()) return false;
  for (; q != p.end(); ++q)
    if (*q == ".." || *q == ".") return false;
  return true;
}

void WindowsPath(std::string_view text) {
  const auto mapped = dp::MapPath(text);
  if (!mapped) return;
  Check(text.find('\0') == std::string_view::npos);
  Check(Below(*mapped, dp::Roots().drive) || Below(*mapped, dp::NetworkRoot()));
}

bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

void SinceDate(std::string_view text) {
  const auto d = dp::store::NormaliseHistoryDate(text);
  if (!d) return;
  Check(d->size() == 10 || (d->size() == 19 && (*d)[10] == 'T'));
  for (size_t i = 0; i < d->size(); ++i) {
    const char c = (*d)[i];
    if (i == 4 || i == 7)
      Check(c == '-');
    else if (i == 13 || i == 16)
      Check(c == ':');
    else if (i != 10)
      Check(c >= '0' && c <= '9');
  }
  auto num = [&](size_t at, size_t n) { return std::stoi(d->substr(at, n)); };
  const int y = num(0, 4), m = num(5, 2), day = num(8, 2);
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  Check(m >= 1 && m <= 12 && day >= 1 && day <= kDays[m - 1] + (m == 2 && LeapYear(y) ? 1 : 0));
  if (d->size() == 19) Check(num(11, 2) <= 23 && num(14, 2) <= 59 && num(17, 2) <= 59);
  Check(dp::store::NormaliseHistoryDate(*d) == d);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dp::fuzz::StoreRoot("service_text");
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 5) {
    case 0: SerialDevices(text); break;
    case 1: CaptionCodePage(text); break;
    case 2: PlcFrameWrite(text); break;
    case 3: WindowsPath(text); break;
    case 4: SinceDate(text); break;
  }
  return 0;
}
