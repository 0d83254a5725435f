// Caption files "c:\kortexe\vbpp\adccmL.qx", one per language: 82-byte
// records (80 bytes of text in the caption code page, a 16-bit number used
// only by record 1000 of the language 1 file, which remembers the current
// language). The windows read their captions through AccessCaptionRecord.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dp {

inline constexpr int kCaptionRecordLength = 82;
inline constexpr int kCaptionTextLength = 80;
inline constexpr int kCaptionUsedLength = 70;  // characters 71..80 are ignored
inline constexpr int kCaptionMinRecords = 1200;
inline constexpr int16_t kLanguageRecord = 1000;  // in the language 1 file

struct CaptionRecordData {
  std::string Text = std::string(kCaptionTextLength, ' ');  // bytes as stored
  int16_t Number = 0;
};

// The record buffer, and the last caption read (trimmed, UTF-8).
extern CaptionRecordData CaptionRecord;
extern std::string CaptionText;
// The current language 1..12 (0 is taken as 2).
extern int16_t LanguageNumber;

enum CaptionMode : int16_t { kCaptionCount = 0, kCaptionGet = 1, kCaptionPut = 2 };

// "c:\kortexe\vbpp\adccm" + language + ".qx".
std::string CaptionFileName(int16_t language);

// Mode 0: record := count (1200 or more). 1: get record into CaptionRecord,
// characters 71..80 blanked, CaptionText := the text decoded and trimmed.
// 2: record > 0: NUL bytes of the text become spaces, then put. Language 0 is
// LanguageNumber (set to 2 first when 0). A file that is absent or holds
// fewer than 1200 records is completed with blank records first. Returns
// false when the file could not be opened or read (the caller's caption
// routine stops there); a get past the end reads blank.
bool AccessCaptionRecord(int16_t mode, int16_t& record, int16_t language = 0);
inline bool AccessCaptionRecord(int16_t mode, int record, int16_t language = 0) {
  auto r = static_cast<int16_t>(record);
  return AccessCaptionRecord(mode, r, language);
}

// ---- Code page of the caption text on disk ----------------------------------
// The code page the caption files are written in (an iconv name), "CP950"
// unless the environment variable DYEPREP_CAPTION_CODEPAGE or
// SetCaptionCodePage names another.
const std::string& CaptionCodePage();
void SetCaptionCodePage(std::string codePage);
// Bytes in the caption code page -> UTF-8. An incomplete character at the end
// is dropped; an invalid byte shows as U+FFFD.
std::string DecodeCaptionText(std::string_view bytes);
// A stored text field (the station's code page) as the windows show it:
// plain ASCII as it stands, anything else decoded, NULs as spaces.
std::string ShowStoredText(std::string_view bytes);
// UTF-8 -> bytes in the caption code page; a character it cannot hold becomes
// "?".
std::string EncodeCaptionText(std::string_view utf8);
// Puts UTF-8 text into CaptionRecord.Text (encoded, padded or cut to 80 bytes
// without splitting a character).
void SetCaptionRecordText(std::string_view utf8);

// ---- The language decision of the main window -------------------------------
// Steps 1..4 of the main window's caption routine: with no request (below 1)
// LanguageNumber comes from record 1000 of the language 1 file (2 when
// outside 1..12) and choice from file 44 record 2; otherwise choice :=
// request. A choice > 0 that differs is stored in record 1000 and becomes
// LanguageNumber. request := 0. Returns false when the language 1 file
// could not be used.
bool DecideLanguage(int16_t& languageChoice, int16_t& languageRequest);
// The request a click on the Language label makes: choice + 1, 1 after 3.
int16_t NextLanguageRequest(int16_t languageChoice);
// LanguageNumber := the number field of record 1000 of the language 1 file,
// as it stands (the balance calibration window's way).
bool ReadLanguageUnchecked();

// Text of caption record `record` of the current language (CaptionText), or
// empty when the file cannot be used.
std::string Caption(int16_t record);

}  // namespace dp
