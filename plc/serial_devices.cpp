// Port number -> device path, from DYEPREP_SERIAL_DEVICES or the default.
#include <charconv>
#include <cstdlib>

#include "core/text.h"
#include "plc/serial_devices.h"

namespace dp::plc {

namespace {

// Why the variable could not be used; empty when it is fine or unset.
std::string& Problem() {
  static std::string problem;
  return problem;
}

// A malformed list names no device at all: falling back to the default
// ports could open a device the list was written to keep away from.
SerialDeviceMap FromEnvironment() {
  SerialDeviceMap map;
  const char* env = std::getenv("DYEPREP_SERIAL_DEVICES");
  // A variable that is set but empty counts as unset: explicitList stays false and the default
  // paths apply.
  if (!env || !*env) return map;
  std::string error;
  if (!ParseSerialDeviceList(env, map, error)) {
    Problem() = "DYEPREP_SERIAL_DEVICES=\"" + std::string(env) + "\" is malformed: " + error +
                " (write N=PATH[,N=PATH...], e.g. 1=/dev/ttyUSB0, or unset it for /dev/ttyS{N-1})";
    // The parser leaves map untouched when it fails, so returning map here would bring the default
    // ports back. An explicit list with no entries makes PathOf give nullopt for every k.
    SerialDeviceMap none;
    none.explicitList = true;
    return none;
  }
  return map;
}

SerialDeviceMap& Current() {
  // The environment is read once, at the first call; later changes to the variable have no effect
  // on the map.
  static SerialDeviceMap map = FromEnvironment();
  return map;
}

}  // namespace

std::optional<std::string> SerialDeviceMap::PathOf(int k) const {
  if (k < 1) return std::nullopt;
  if (explicitList) {
    auto it = devices.find(k);
    if (it == devices.end()) return std::nullopt;
    return it->second;
  }
  return "/dev/ttyS" + std::to_string(k - 1);
}

bool ParseSerialDeviceList(std::string_view text, SerialDeviceMap& out, std::string& error) {
  SerialDeviceMap map;
  map.explicitList = true;
  while (!text.empty()) {
    size_t comma = text.find(',');
    std::string_view entry = TrimBlanks(text.substr(0, comma));
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    // Empty entries are skipped, so a trailing comma is accepted; a text of commas alone gives an
    // explicit list without devices.
    if (entry.empty()) continue;
    // The entry is split at its first '=', so a path may itself contain one.
    size_t eq = entry.find('=');
    if (eq == std::string_view::npos) {
      error = "entry \"" + std::string(entry) + "\" is not of the form N=PATH";
      return false;
    }
    std::string_view num = TrimBlanks(entry.substr(0, eq));
    std::string_view path = TrimBlanks(entry.substr(eq + 1));
    int k = 0;
    auto r = std::from_chars(num.data(), num.data() + num.size(), k);
    // from_chars stops at the first character that is no digit, so the end check is what rejects
    // "1x"; an empty number fails through r.ec.
    if (r.ec != std::errc() || r.ptr != num.data() + num.size() || k < 1 || k > 99) {
      error = "port number \"" + std::string(num) + "\" is not 1..99";
      return false;
    }
    if (path.empty() || path.front() != '/') {
      error = "device of port " + std::to_string(k) + " is not an absolute path";
      return false;
    }
    if (map.devices.count(k)) {
      error = "port " + std::to_string(k) + " is listed twice";
      return false;
    }
    map.devices[k] = std::string(path);
  }
  // The caller's map is replaced only once every entry has passed.
  out = std::move(map);
  return true;
}

const SerialDeviceMap& SerialDevices() { return Current(); }

const std::string& SerialDevicesProblem() {
  // Loading the map is what fills in the problem text, so it has to happen before the text is
  // returned.
  Current();
  return Problem();
}

void SetSerialDevices(SerialDeviceMap map) {
  // The first use of Current() may parse the environment and record a problem, so the clearing has
  // to come second.
  Current() = std::move(map);
  Problem().clear();
}

}  // namespace dp::plc
