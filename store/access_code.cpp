// Checking typed text against the stored access code hashes (libsodium's
// Argon2id password hashing, with limits that keep one check to a few
// milliseconds on the station's PC).
#include <sodium.h>

#include <array>
#include <cstdio>
#include <cstdlib>

#include "core/log.h"
#include "store/access_code.h"
#include "store/app_settings.h"

namespace dp::store {

namespace {

// Hashes of the built-in codes, made with HashAccessCode.
constexpr const char* kDefaultSettingsHash =
    "$argon2id$v=19$m=1024,t=2,p=1$QIv7pkz+RUixf96KrkE/ZA$TtnsE89rk12cGF6lJLI0D2Lt9zFm1YaC/e91X/"
    "RYdYk";
constexpr const char* kDefaultBalanceCalibrationHash =
    "$argon2id$v=19$m=1024,t=2,p=1$GbD4n4Qt+HLgVphFLrstqA$ZayMWm6IOH/5xKzHalICYjqNVaFnK83/"
    "D0jetdy3O4o";
constexpr const char* kDefaultBalanceCoefficientsHash =
    "$argon2id$v=19$m=1024,t=2,p=1$ycz5pvRAJ+UJLHf8n4zpgw$5ZX8p0pdVd2NylkBRKyhEiB4C1CO8/"
    "AlqcmXzv6bx/I";

// Cost of a new hash: two passes over 1 MiB.
constexpr unsigned long long kOpsLimit = 2;
constexpr size_t kMemLimit = 1u << 20;

constexpr size_t kCodes = 3;

// The most a stored hash may ask of one check. A hash made here costs two
// passes over 1 MiB; one edited by hand to ask for gigabytes or millions of
// passes would exhaust the memory or stall the window that checks the code,
// so it accepts no code until a code is set again.
constexpr unsigned long long kMostPasses = 16;
constexpr unsigned long long kMostKiB = 64 * 1024;
constexpr unsigned long long kMostLanes = 8;

// The cost fields "$m=KIB,t=PASSES,p=LANES$" of an Argon2 hash within the
// limits above.
bool CostWithinLimits(const std::string& hash) {
  const size_t at = hash.find("$m=");
  if (at == std::string::npos) return false;
  unsigned long long kib = 0, passes = 0, lanes = 0;
  if (std::sscanf(hash.c_str() + at, "$m=%llu,t=%llu,p=%llu$", &kib, &passes, &lanes) != 3)
    return false;
  return kib <= kMostKiB && passes <= kMostPasses && lanes <= kMostLanes;
}

size_t Slot(AccessCode which) { return static_cast<size_t>(which); }

void InitSodium() {
  static const bool ok = [] {
    if (sodium_init() < 0) {
      std::fprintf(stderr, "dyeprep: libsodium could not start\n");
      std::abort();
    }
    return true;
  }();
  (void)ok;
}

struct KeptCheck {
  bool valid = false;
  std::string text;
  bool result = false;
};

std::array<KeptCheck, kCodes>& Kept() {
  static std::array<KeptCheck, kCodes> k;
  return k;
}

std::array<std::string, kCodes>& ShortcutTexts() {
  static std::array<std::string, kCodes> t;
  return t;
}

const std::string& StoredHash(AccessCode which) {
  const AppSettings& s = TheAppSettings();
  switch (which) {
    case AccessCode::Settings: return s.settingsCodeHash;
    case AccessCode::BalanceCalibration: return s.balanceCalibrationCodeHash;
    case AccessCode::BalanceCoefficients: return s.balanceCoefficientsCodeHash;
  }
  return s.settingsCodeHash;
}

long hashChecks = 0;

void Wipe(std::string& s) {
  if (!s.empty()) sodium_memzero(s.data(), s.size());
  s.clear();
}

}  // namespace

const char* DefaultCodeHash(AccessCode which) {
  switch (which) {
    case AccessCode::Settings: return kDefaultSettingsHash;
    case AccessCode::BalanceCalibration: return kDefaultBalanceCalibrationHash;
    case AccessCode::BalanceCoefficients: return kDefaultBalanceCoefficientsHash;
  }
  return kDefaultSettingsHash;
}

bool LooksLikeCodeHash(std::string_view text) {
  return text.rfind("$argon2id$", 0) == 0 && text.size() < crypto_pwhash_STRBYTES;
}

std::string HashAccessCode(std::string_view code) {
  InitSodium();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, code.data(), code.size(), kOpsLimit, kMemLimit,
                            crypto_pwhash_ALG_ARGON2ID13) != 0)
    return {};
  return out;
}

bool IsAccessCode(AccessCode which, std::string_view text) {
  if (text.empty()) return false;
  const std::string& shortcut = ShortcutTexts()[Slot(which)];
  if (!shortcut.empty() && text == shortcut) return true;
  KeptCheck& k = Kept()[Slot(which)];
  if (k.valid && k.text == text) return k.result;
  InitSodium();
  const std::string& hash = StoredHash(which);
  ++hashChecks;
  bool ok = false;
  if (CostWithinLimits(hash))
    ok = crypto_pwhash_str_verify(hash.c_str(), text.data(), text.size()) == 0;
  else
    Log().warn(
        "{}: a stored access code hash asks for more than {} passes over {} MiB; no code is "
        "accepted "
        "until it is set again (dyeprep access set)",
        kAppSettingsPath, kMostPasses, kMostKiB / 1024);
  Wipe(k.text);
  k.text = std::string(text);
  k.result = ok;
  k.valid = true;
  return ok;
}

long AccessCodeHashChecks() { return hashChecks; }

bool AccessShortcutsAllowed() { return TheAppSettings().shortcuts; }

std::string AccessShortcutText(AccessCode which) {
  if (!AccessShortcutsAllowed()) return {};
  std::string& t = ShortcutTexts()[Slot(which)];
  if (t.empty()) {
    // Twelve random letters and digits: as long as a code in the masked box,
    // and not something an operator could type by chance.
    InitSodium();
    static constexpr char kChars[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    for (int i = 0; i < 12; ++i) t += kChars[randombytes_uniform(sizeof(kChars) - 1)];
  }
  return t;
}

void ForgetAccessChecks() {
  for (KeptCheck& k : Kept()) {
    Wipe(k.text);
    k.valid = false;
  }
  // A shortcut text stays valid only while shortcuts are allowed.
  if (!AccessShortcutsAllowed())
    for (std::string& t : ShortcutTexts()) Wipe(t);
}

}  // namespace dp::store
