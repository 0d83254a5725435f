// The prompt line's texts (prompt_texts.h).
#include <array>

#include "app/prompt_texts.h"
#include "store/captions.h"

namespace dp::app {

namespace {

struct Entry {
  int16_t record;
  const char* chinese;
  const char* english;
};

// In the order of Prompt.
constexpr Entry kTexts[] = {
    {1601, "請選擇站別與瓶號，輸入配方後按「確認」開始",
     "Choose the station and the bottle, enter the recipe, then press 確認 to start"},
    {1602, "調配進行中", "A batch is being made"},
    {1603, "天平歸零中：請清空兩個天平", "The balances are being zeroed: keep both pans empty"},
    {1604, "請將容器放在 3kg 天平上", "Put the vessel on the 3 kg balance"},
    {1605, "請將染料盒放在 300g 天平上，容器放在 3kg 天平上",
     "Put the dye box on the 300 g balance and the vessel on the 3 kg balance"},
    {1606, "底水注入中：請勿移動容器", "Bottom water is running: leave the vessel on the balance"},
    {1607, "請加入手動加料，然後按「確認」", "Add the manual addition, then press 確認"},
    {1608, "請倒入母液至目標重量，然後按「確認」",
     "Pour the stock solution to its target, then press 確認"},
    {1609, "請從染料盒倒出至目標重量，然後按「確認」",
     "Pour from the dye box to its target, then press 確認"},
    {1610, "注水中：請勿移動容器", "The water is running: leave the vessel on the balance"},
    {1611, "補水中：請勿移動容器", "Topping up the water: leave the vessel on the balance"},
    {1612, "完成：請取走容器", "Done: lift the vessel off the balance"},
    {1613, "第一階段完成：請取走容器，批次留在清單中",
     "Stage 1 done: lift the vessel off; the batch waits in the batch list"},
    {1614, "第二階段：請清空 3kg 天平，再放回第一階段的容器",
     "Stage 2: clear the 3 kg balance, then put the stage-1 vessel back"},
    {1615, "第二階段：按「確認」加水", "Stage 2: press 確認 to add the water"},
    {1616, "容器已被移開：水已停止。請放回容器",
     "The vessel was lifted: the water is stopped. Put the vessel back"},
    {1617, "機器無回應：水可能仍在流，最多還有",
     "The machine is not answering: the water may still be running, for up to"},
    {1618, " 秒", " s"},
    {1619, "上一批次已取消", "The last batch was cancelled"},
    {1620, "上一批次結果超出公差", "The last batch's result is out of tolerance"},
    {1621, "水未加足，尚缺", "The water stopped short, missing"},
    {1622, " g", " g"},
};
constexpr size_t kCount = sizeof kTexts / sizeof kTexts[0];

struct Cache {
  int16_t language = -1;
  std::array<std::string, kCount> text;
};
Cache cache;

void Load() {
  cache.language = LanguageNumber;
  const bool english = LanguageNumber == 1;
  for (size_t i = 0; i < kCount; ++i) {
    int16_t record = kTexts[i].record;
    std::string t;
    if (AccessCaptionRecord(kCaptionGet, record)) t = CaptionText;
    cache.text[i] = !t.empty() ? t : (english ? kTexts[i].english : kTexts[i].chinese);
  }
}

}  // namespace

std::string PromptText(Prompt p) {
  const auto i = static_cast<size_t>(p);
  if (i >= kCount) return "";
  if (cache.language != LanguageNumber) Load();
  return cache.text[i];
}

void ForgetPromptTexts() { cache.language = -1; }

}  // namespace dp::app
