// Text an operator types into a window, as a parameter record holds it: the
// installation's code page (the one the caption files are written in), at
// most the 20 bytes of a record, and never half a character. Every window
// that saves a text box into a record goes through here, and shows what it
// could not keep; the windows show stored text decoded from the code page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/param_record.h"

namespace dp {

struct RecordText {
  std::string typed;    // the text as typed, trimmed (UTF-8)
  std::string bytes;    // the record's text in the code page
  bool cut = false;     // longer than the record: cut after the last whole character that fits
  bool unheld = false;  // a character the code page has no code for ("?" in bytes)
  bool Whole() const { return !cut && !unheld; }
};

// The text, trimmed, encoded and cut to `width` bytes at a character
// boundary.
RecordText RecordTextOf(std::string_view utf8, int width = kParamRecordLength);

// Stored record text as a window shows it: decoded from the code page and
// trimmed.
std::string ShownRecordText(std::string_view bytes);

// Writes a window's text as record `record` of parameter file `file`: cut
// at a character boundary when longer than the record; a text the code page
// cannot hold is not written (the record keeps what it held). Returns what
// happened, for the window's note.
RecordText PutWindowText(int16_t file, int16_t record, std::string_view utf8);

// One line of a window's note on a text it did not keep whole ("" when it
// did): `what` names the box ("Record 28").
std::string RecordTextNote(std::string_view what, const RecordText& t);

}  // namespace dp
