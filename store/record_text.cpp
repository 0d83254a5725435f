// Window text into parameter records and back, through the code page.
#include "core/text.h"
#include "store/captions.h"
#include "store/record_text.h"
#include "store/window_texts.h"

namespace dp {

namespace {

// Length of the UTF-8 character that starts at s[i] (1 for a stray byte).
size_t CharLength(std::string_view s, size_t i) {
  size_t n = 1;
  while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
  return n;
}

}  // namespace

RecordText RecordTextOf(std::string_view utf8, int width) {
  RecordText t;
  t.typed = Trimmed(utf8);
  const size_t limit = width > 0 ? static_cast<size_t>(width) : 0;
  // Whole characters, one after the other, while their code fits.
  size_t end = 0;
  while (end < t.typed.size()) {
    const size_t next = end + CharLength(t.typed, end);
    std::string bytes = EncodeCaptionText(std::string_view(t.typed).substr(0, next));
    if (bytes.size() > limit) {
      t.cut = true;
      break;
    }
    t.bytes = std::move(bytes);
    end = next;
  }
  const std::string_view kept = std::string_view(t.typed).substr(0, end);
  t.unheld = DecodeCaptionText(t.bytes) != kept;
  return t;
}

std::string ShownRecordText(std::string_view bytes) { return Trimmed(ShowStoredText(bytes)); }

RecordText PutWindowText(int16_t file, int16_t record, std::string_view utf8) {
  RecordText t = RecordTextOf(utf8);
  if (!t.unheld) WriteParamText(file, record, t.bytes);
  return t;
}

std::string RecordTextNote(std::string_view what, const RecordText& t) {
  if (t.unheld) return Filled(Tr(Text::RecordTextUnheld), {what, t.typed, CaptionCodePage()});
  if (t.cut)
    return Filled(Tr(Text::RecordTextCut), {what, t.typed, std::to_string(kParamRecordLength),
                                            CaptionCodePage(), ShownRecordText(t.bytes)});
  return {};
}

}  // namespace dp
