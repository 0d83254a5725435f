// The prompt line's texts (prompt_texts.h).
#include <array>

#include "app/prompt_texts.h"
#include "store/captions.h"
#include "store/window_texts.h"

namespace dp::app {

namespace {

struct Entry {
  int16_t record;
  Text text;  // the built-in text (core/shown_texts_*.cpp)
};

// In the order of Prompt.
constexpr Entry kTexts[] = {
    {1601, Text::PromptIdle},
    {1602, Text::PromptRunning},
    {1603, Text::PromptZeroing},
    {1604, Text::PromptPlaceVessel},
    {1605, Text::PromptPlaceBoth},
    {1606, Text::PromptBottomWater},
    {1607, Text::PromptManualAddition},
    {1608, Text::PromptPourStock},
    {1609, Text::PromptPourDyeBox},
    {1610, Text::PromptWaterRunning},
    {1611, Text::PromptTopUp},
    {1612, Text::PromptLiftVessel},
    {1613, Text::PromptLiftStageOne},
    {1614, Text::PromptStageTwoVessel},
    {1615, Text::PromptStageTwoConfirm},
    {1616, Text::PromptVesselLifted},
    {1617, Text::PromptNotAnswering},
    {1618, Text::PromptSeconds},
    {1619, Text::PromptCancelled},
    {1620, Text::PromptOutOfTolerance},
    {1621, Text::PromptWaterShort},
    {1622, Text::PromptGrams},
};
constexpr size_t kCount = sizeof kTexts / sizeof kTexts[0];

// Holds one language at a time, so switching back to an earlier language reads its records again.
struct Cache {
  // -1 marks the texts as not read for the current language.
  int16_t language = -1;
  std::array<std::string, kCount> text;
};
Cache cache;

void Load() {
  cache.language = LanguageNumber;
  for (size_t i = 0; i < kCount; ++i) {
    int16_t record = kTexts[i].record;
    std::string t;
    // Copied at once, because the next record read reuses CaptionText.
    if (AccessCaptionRecord(kCaptionGet, record)) t = CaptionText;
    // A failed read and a blank record both leave t empty and so take the built-in text.
    cache.text[i] = !t.empty() ? t : Tr(kTexts[i].text);
  }
}

}  // namespace

std::string PromptText(Prompt p) {
  const auto i = static_cast<size_t>(p);
  // The enum value is the index into kTexts: Prompt::Seconds is 17 and gives record 1618. A
  // negative value wraps to a huge size_t and is caught here too.
  if (i >= kCount) return "";
  if (cache.language != LanguageNumber) Load();
  return cache.text[i];
}

// Reads nothing itself; the next PromptText call reloads the whole table.
void ForgetPromptTexts() { cache.language = -1; }

}  // namespace dp::app
