// Little-endian 16-bit integers and IEEE 754 singles inside a record, and
// space-padded text fields, as the station's binary data files store them.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/text.h"

namespace dp::store {

inline int16_t GetInt16(std::string_view rec, size_t at) {
  auto lo = static_cast<uint8_t>(rec[at]);
  auto hi = static_cast<uint8_t>(rec[at + 1]);
  return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
}

inline void PutInt16(std::string& rec, size_t at, int16_t v) {
  auto u = static_cast<uint16_t>(v);
  rec[at] = static_cast<char>(u & 0xFF);
  rec[at + 1] = static_cast<char>(u >> 8);
}

inline float GetSingle(std::string_view rec, size_t at) {
  uint32_t u = 0;
  for (int i = 3; i >= 0; --i)
    u = (u << 8) | static_cast<uint8_t>(rec[at + static_cast<size_t>(i)]);
  return std::bit_cast<float>(u);
}

inline void PutSingle(std::string& rec, size_t at, float v) {
  auto u = std::bit_cast<uint32_t>(v);
  for (size_t i = 0; i < 4; ++i) rec[at + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

// Text of a fixed width: cut or padded with spaces.
inline std::string Fixed(std::string_view text, size_t width) {
  std::string s(text.substr(0, width));
  s.resize(width, ' ');
  return s;
}

inline void PutText(std::string& rec, size_t at, std::string_view text, size_t width) {
  rec.replace(at, width, Fixed(text, width));
}

}  // namespace dp::store
