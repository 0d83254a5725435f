// Which caption record each window puts on which control, as data (the
// window's caption routine as a table). app/apply_captions.h puts a table on a
// loaded form.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace dp {

// One line of a window's caption routine: the control (empty name = the
// window's own caption) and index take the text of caption record `record`
// followed by `suffix`. A record of 0 sets the suffix alone (a fixed text).
struct CaptionEntry {
  std::string_view control;
  int index = 0;
  int16_t record = 0;
  std::string_view suffix = {};
};

// The tables of the station's windows.
extern const std::span<const CaptionEntry> QXADWbCaptions;  // main window
extern const std::span<const CaptionEntry> QX09CCaptions;   // settings
extern const std::span<const CaptionEntry> QXADXCaptions;   // bottle table
extern const std::span<const CaptionEntry> w300Captions;    // dose job monitor
extern const std::span<const CaptionEntry> QX09A3Captions;  // valve coefficients
extern const std::span<const CaptionEntry> QX09A2Captions;  // balance coefficients
extern const std::span<const CaptionEntry> QX09FCaptions;   // balance calibration

// Record of the message shown by the entry box check, and its frame.
inline constexpr int16_t kEntryCheckMessageRecord = 1401;

}  // namespace dp
