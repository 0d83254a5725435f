// A test root with caption files made byte by byte: records of 82 bytes (70
// characters of text in the caption code page, a number in bytes 81..82),
// for the tests of the caption files and of the captions put on forms.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "store/binary_fields.h"
#include "store/captions.h"
#include "store/tests/store_fixture.h"

namespace dp::testing {

// "校正天平" in CP950.
inline const std::string kCalibrateBig5 = "\xAE\xD5\xA5\xBF\xA4\xD1\xA5\xAD";
inline const std::string kCalibrateUtf8 = "校正天平";

class CaptionsTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    LanguageNumber = 0;
    SetCaptionCodePage("CP950");
  }
  static std::string Rec82(std::string_view text, int16_t number = 0) {
    std::string r = store::Fixed(text, 80) + "  ";
    store::PutInt16(r, 80, number);
    return r;
  }
  // A caption file of 1200 records with some texts set.
  void WriteCaptions(int16_t language, std::initializer_list<std::pair<int, std::string>> texts) {
    std::string file;
    for (int i = 0; i < 1200; ++i) file += Rec82("");
    for (const auto& [n, t] : texts) file.replace(static_cast<size_t>(n - 1) * 82, 82, Rec82(t));
    SetBytes(CaptionFileName(language), file);
  }
  void SetLanguageRecord(int16_t number) {
    std::string f = Bytes(CaptionFileName(1));
    f.replace(999 * 82, 82, Rec82("", number));
    SetBytes(CaptionFileName(1), f);
  }
  int16_t LanguageRecordNumber() {
    return store::GetInt16(Bytes(CaptionFileName(1)), 999 * 82 + 80);
  }
};

}  // namespace dp::testing
