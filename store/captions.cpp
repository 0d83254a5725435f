// AccessCaptionRecord, the caption buffer and the language decision of the
// main window.
#include "core/registry.h"
#include "core/val.h"
#include "store/binary_fields.h"
#include "store/captions.h"
#include "store/file44.h"
#include "store/param_record.h"
#include "store/record_file.h"

namespace dp {

// Moves captions between the language files and one shared buffer: a get fills CaptionRecord and
// derives CaptionText from it, and a put stores whatever CaptionRecord holds at that moment. Text
// needed later must be copied before the next get. The current language is kept in the number
// field of record 1000 of the language 1 file and goes through the same buffer, so deciding the
// language can overwrite a caption held there.
CaptionRecordData CaptionRecord;
std::string CaptionText;
int16_t LanguageNumber = 0;

namespace {

std::string Encode(const CaptionRecordData& d) {
  std::string r(kCaptionRecordLength, ' ');
  store::PutText(r, 0, d.Text, kCaptionTextLength);
  store::PutInt16(r, kCaptionTextLength, d.Number);
  return r;
}

// Must stay above kKind, which is built from it: objects at namespace scope in one file are
// initialised in the order they are defined.
const std::string kBlank = Encode(CaptionRecordData{});
const store::FileKind kKind{
    kCaptionRecordLength, kBlank, kCaptionMinRecords, {}, true, false, true};

const bool registered = [] {
  auto& r = Registry::Global();
  r.Scalar("CaptionText", CaptionText);
  r.Scalar("LanguageNumber", LanguageNumber);
  r.Scalar("CaptionRecord.Text", CaptionRecord.Text);
  r.Scalar("CaptionRecord.Number", CaptionRecord.Number);
  return true;
}();

void Unpack(std::string_view rec) {
  CaptionRecord.Text = std::string(rec.substr(0, kCaptionUsedLength));
  // The buffer loses bytes 71 to 80 here, so a get followed by a put stores spaces in their place.
  CaptionRecord.Text.resize(kCaptionTextLength, ' ');
  CaptionRecord.Number = store::GetInt16(rec, kCaptionTextLength);
  CaptionText = std::string(TrimSpaces(
      DecodeCaptionText(std::string_view(CaptionRecord.Text).substr(0, kCaptionUsedLength))));
}

}  // namespace

std::string CaptionFileName(int16_t language) {
  return "c:\\kortexe\\vbpp\\adccm" + std::to_string(language) + ".qx";
}

bool AccessCaptionRecord(int16_t mode, int16_t& record, int16_t language) {
  (void)registered;
  if (language == 0) {
    if (LanguageNumber == 0) LanguageNumber = 2;
    language = LanguageNumber;
  }
  store::RecordFile file(CaptionFileName(language), kKind);
  const bool get = mode == kCaptionGet && record > 0;
  if (!file.IsOpen()) {
    // Blanks the buffer so that the caption of an earlier get is not taken for this one.
    if (get) Unpack(kBlank);
    return false;
  }
  switch (mode) {
    case kCaptionCount: record = file.Count(); return true;
    case kCaptionGet:
      if (record > 0) {
        std::string rec;
        if (file.Read(record, rec)) {
          Unpack(rec);
        } else {
          Unpack(kBlank);
          // With 1200 records, a get of 2326 that fails is blank and returns true; a failed get of
          // 900 is blank too but returns false.
          return record > file.Count();  // past the end reads blank
        }
      }
      return true;
    case kCaptionPut:
      if (record > 0) {
        for (char& c : CaptionRecord.Text)
          if (c == '\0') c = ' ';
        return file.Write(record, Encode(CaptionRecord));
      }
      return true;
    default: return true;
  }
}

void SetCaptionRecordText(std::string_view utf8) {
  std::string enc = EncodeCaptionText(utf8);
  // Cut at a character boundary of the UTF-8 text so no character is split.
  size_t cut = utf8.size();
  // Drops one character per pass and encodes again, since byte counts differ between the two
  // encodings. In CP950, 79 ASCII letters and one Chinese character make 81 bytes; cut goes back
  // over the character's three UTF-8 bytes, 79 bytes remain, and Fixed pads them to 80.
  while (enc.size() > static_cast<size_t>(kCaptionTextLength) && cut > 0) {
    do {
      --cut;
    } while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80);
    enc = EncodeCaptionText(utf8.substr(0, cut));
  }
  CaptionRecord.Text = store::Fixed(enc, kCaptionTextLength);
}

bool DecideLanguage(int16_t& languageChoice, int16_t& languageRequest) {
  bool ok = true;
  if (languageRequest < 1) {
    ok = AccessCaptionRecord(kCaptionGet, kLanguageRecord, 1);
    int16_t n = CaptionRecord.Number;
    LanguageNumber = (n >= 1 && n <= 12) ? n : int16_t{2};
    languageChoice = ReadParamInt(file44::kFile, file44::kLanguage, 1);
  } else {
    languageChoice = languageRequest;
  }
  if (languageChoice > 0 && languageChoice != LanguageNumber) {
    CaptionRecord.Number = languageChoice;
    int16_t rec = kLanguageRecord;
    // The put stands before "&& ok" so that it runs even when the get above failed; the other
    // order would skip it.
    ok = AccessCaptionRecord(kCaptionPut, rec, 1) && ok;
    LanguageNumber = languageChoice;
  }
  languageRequest = 0;
  return ok;
}

int16_t NextLanguageRequest(int16_t languageChoice) {
  int next = languageChoice + 1;
  return static_cast<int16_t>(next > 3 ? 1 : next);
}

bool ReadLanguageUnchecked() {
  bool ok = AccessCaptionRecord(kCaptionGet, kLanguageRecord, 1);
  // After a failed get the number is 0, which the next access with language 0 turns into 2.
  LanguageNumber = CaptionRecord.Number;
  return ok;
}

std::string Caption(int16_t record) {
  if (!AccessCaptionRecord(kCaptionGet, record, 0)) return {};
  return CaptionText;
}

std::string ShowStoredText(std::string_view bytes) {
  bool plain = true;
  for (char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\0') {
      plain = false;
      break;
    }
  }
  if (plain) return std::string(bytes);
  std::string text = DecodeCaptionText(bytes);
  for (char& c : text)
    if (c == '\0') c = ' ';
  return text;
}

}  // namespace dp
