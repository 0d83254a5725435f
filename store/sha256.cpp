// SHA-256 through libsodium.
#include "store/sha256.h"

namespace dp::store {

namespace {

std::string Hex(const unsigned char* d, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  s.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    s += digits[d[i] >> 4];
    s += digits[d[i] & 15];
  }
  return s;
}

}  // namespace

std::string Sha256Hex(std::string_view bytes) {
  Sha256 h;
  h.Update(bytes);
  return h.FinishHex();
}

Sha256::Sha256() {
  // Idempotent and cheap after the first call; the hash itself needs no
  // random source, so a failure here changes nothing for it.
  if (sodium_init() < 0) {
    // nothing to do: SHA-256 works without the library's random source
  }
  crypto_hash_sha256_init(&state_);
}

void Sha256::Update(std::string_view bytes) {
  crypto_hash_sha256_update(&state_, reinterpret_cast<const unsigned char*>(bytes.data()),
                            bytes.size());
}

std::string Sha256::FinishHex() {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(&state_, digest);
  crypto_hash_sha256_init(&state_);
  return Hex(digest, sizeof digest);
}

}  // namespace dp::store
