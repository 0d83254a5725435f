// SHA-256 digests as lower-case hex text, for the receipts of the station
// copies: whole texts at once, or a file's bytes fed piece by piece as they
// are written.
#pragma once

#include <sodium.h>

#include <string>
#include <string_view>

namespace dp::store {

// 64 lower-case hex digits of the SHA-256 of bytes.
std::string Sha256Hex(std::string_view bytes);

class Sha256 {
 public:
  Sha256();
  void Update(std::string_view bytes);
  // The digest of everything fed so far; the object then starts afresh.
  std::string FinishHex();

 private:
  crypto_hash_sha256_state state_;
};

}  // namespace dp::store
