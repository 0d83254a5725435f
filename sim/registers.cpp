// Word registers with pins.
#include "sim/registers.h"

namespace dp::sim {

// Joined as unsigned words before the cast, so the sign comes from the high word: 0xFFFB and
// 0xFFFF give -5. At register 8191 the high word reads as 0.
int32_t RegisterFile::Item(int reg) const {
  uint32_t u = static_cast<uint32_t>(Word(reg)) | (static_cast<uint32_t>(Word(reg + 1)) << 16);
  return static_cast<int32_t>(u);
}

void RegisterFile::Store(int reg, int32_t value, bool keepPinned) {
  uint32_t u = static_cast<uint32_t>(value);
  const uint16_t half[2] = {static_cast<uint16_t>(u & 0xFFFF), static_cast<uint16_t>(u >> 16)};
  // Each half is checked separately, so one outside the memory or pinned does not stop the other.
  for (int i = 0; i < 2; ++i) {
    int r = reg + i;
    if (!Valid(r)) continue;
    if (keepPinned && pinned_[static_cast<size_t>(r)]) continue;
    words_[static_cast<size_t>(r)] = half[i];
  }
}

void RegisterFile::Write(int reg, int32_t value) {
  // Releasing both words lets later Model() calls update them again.
  Unpin(reg);
  Store(reg, value, false);
}

void RegisterFile::Model(int reg, int32_t value) { Store(reg, value, true); }

void RegisterFile::Pin(int reg, int32_t value) {
  Store(reg, value, false);
  for (int r : {reg, reg + 1})
    if (Valid(r)) pinned_[static_cast<size_t>(r)] = true;
}

void RegisterFile::Unpin(int reg) {
  for (int r : {reg, reg + 1})
    if (Valid(r)) pinned_[static_cast<size_t>(r)] = false;
}

bool RegisterFile::Pinned(int reg) const {
  // One pinned half is enough, even if a neighbouring item's pin set it.
  for (int r : {reg, reg + 1})
    if (Valid(r) && pinned_[static_cast<size_t>(r)]) return true;
  return false;
}

}  // namespace dp::sim
