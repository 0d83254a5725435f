// The built-in captions by caption record (what the caption routines of the
// station's windows put on their controls), and the caption files made of
// them for a fresh installation and for the demonstration.
#include <cstdint>
#include <filesystem>

#include "core/paths.h"
#include "store/captions.h"
#include "store/demo_captions.h"

namespace dp::store {

namespace {

// Holds the built-in caption texts and writes them into caption files where these are absent.
// There are two ways in: SupplyCaptionFiles writes languages 1 and 2 only when no caption file of
// languages 1 to 12 exists, while WriteDemoCaptionFiles looks at languages 1 to 3 one by one and
// fills in the absent ones. With only file 1 present, the first writes nothing and the second adds
// files 2 and 3. Both go through the shared CaptionRecord buffer and leave it changed.
struct CaptionText2 {
  int16_t record;
  const char* chinese;  // language 2: the built-in captions
  const char* english;  // language 1
};

// Rows may stand in any order, as each carries its record number. Record 1000 has no row because
// WriteEnglish stores the language number there. The markers %1 to %4 of record 2350 occur in both
// texts and must be kept in both when either is reworded.
constexpr CaptionText2 kTexts[] = {
    // Main window
    {18, "代碼", "Code"},
    {768, "杯容量 ", "Cup g"},
    {769, "母液%", "Stock %"},
    {770, "泡製%", "Prep %"},
    {771, "冷水% ", "Cold %"},
    {772, "熱水%", "Hot %"},
    {779, "取消", "Cancel"},
    {1294, "確認", "Confirm"},
    {1855, "狀態", "Bottles"},
    {2120, "電磁閥系數", "Valve coeff."},
    {2119, "天平系數", "Balance coeff."},
    {1112, "天平校正", "Balance cal."},
    {766, "實際濃度", "Reached"},
    {767, "誤差比%", "Error %"},
    {113, "校正杯位", "Calibration"},
    {1188, "警報時間秒", "Alarm test s"},
    {763, "冷水 >", "Cold >"},
    {764, "熱水", "Hot"},
    {762, "冷水 <", "Cold <"},
    {965, "計量", "Metering"},
    {80, "END", "END"},
    {2238, "設定", "Settings"},
    {775, "底水重量", "Bottom water"},
    {964, "配方輸入", "Recipes"},
    {1401, "請先輸入密碼", "Enter the access code first"},
    {2420, "3kg 讀值錯誤", "3 kg read errors"},
    {2421, "300g 讀值錯誤", "300 g read errors"},
    // Settings window
    {41, "SAVE", "SAVE"},
    {2108, "計量秒限1", "Meter s limit 1"},
    {421, "最大杯號", "Highest cup no."},
    {431, "排液杯位", "Drain cup"},
    {432, "計量杯位", "Meter cup"},
    {433, "計量位使用", "Meter cup in use"},
    {423, "計量允差", "Meter tolerance"},
    {575, "190  s", "190  s"},
    {574, "> ? = 0", "> ? = 0"},
    {576, "White", "White"},
    {786, "天平校正期限天", "Balance cal. days"},
    {567, "校正杯位", "Calibration cup"},
    {1153, "加減速", "Acceleration"},
    {475, "速率", "Stir rate"},
    {1785, "攪拌時間", "Stir time"},
    {1786, "停止攪拌時間", "Stir pause"},
    {374, "快速攪拌時間(分)", "Fast stir (min)"},
    {692, "快速率", "Fast rate"},
    {1520, "swap (  0 or 1 )", "swap (  0 or 1 )"},
    {74, "限量", "Limit"},
    {787, "到位自動加水 %", "Docked auto water %"},
    {788, "自動加水 %", "Auto water %"},
    {789, "自動搜尋加水", "Find vessel, add water"},
    {790, "雙天平通過 %", "Two balances pass %"},
    {791, "色料盒空重 ", "Dye box tare"},
    {792, "瓶空重", "Bottle tare"},
    {793, "300g天平使用", "Use 300 g balance"},
    {794, " 1 段 或 2 段泡製", "1 or 2 stages"},
    {795, "3kg 加料底限 g", "3 kg least stock g"},
    {1799, "最小計量重", "Least meter weight"},
    {173, "自動", "Auto"},
    {1963, "瓶座標", "Bottle xy"},
    {1962, "盤座標", "Tray xy"},
    {1961, "步進", "Step"},
    {604, "高速", "Fast"},
    {603, "慢速", "Slow"},
    // Bottle table window
    {2326, "時間", "Time"},
    {2324, "差%", "Err %"},
    {73, "限", "Life"},
    {1851, "NAME", "NAME"},
    {2347, "站", "Station"},
    // Bottle status window, 180-entry editor and their settings buttons
    {2340, "瓶號", "Bottle"},
    {2341, "限時", "Stand s"},
    {2342, "餘", "Life h"},
    {2343, "製液", "Made g"},
    {2344, "PRINT", "PRINT"},
    {2345, "瓶狀態", "Bottle status"},
    {2346, "180 項表", "180-entry table"},
    {2348, "頁", "Page"},
    {2349, "密碼", "Access code"},
    {2350, "閥 %1 實際 %2 g/s, 校正 %3 g/s (%4 %)",
     "Valve %1 delivers %2 g/s, calibrated %3 g/s (%4 %)"},
    {2351, "已偏移, 請重新校正", "drifted: recalibrate"},
    {2430, "本頁已列印到", "The page was printed to"},
    {2431, "本頁無法列印:", "The page could not be printed:"},
    {2432, "列印需要視窗: 請以視窗啟動 dyeprep 再列印本頁。",
     "Printing needs the windows: start dyeprep with them to print."},
    // Dose job monitor window (2111 names the balance coefficient there too)
    {2077, "取消", "Cancel"},
    {2079, "確認", "Confirm"},
    {2410, "3kg 天平", "3 kg balance"},
    {2411, "起始重", "Reference"},
    {2412, "尚缺 g", "Missing g"},
    {2413, "經過秒", "Seconds"},
    {2414, "次數", "Pulses"},
    {2415, "尚缺 %", "Missing %"},
    {2416, "允差 g", "Tolerance g"},
    {2417, "閥秒", "Valve s"},
    // Valve coefficient window
    {1192, "最高校正秒", "Calibration s"},
    {1193, "校正量", "Calibration g"},
    {1194, "0.00g 高秒", "0.00 g high s"},
    {1195, "  0.02g 底秒  ", "0.02 g low s"},
    // Balance coefficient window
    {1157, "穩定間隔秒", "Stable interval s"},
    {2111, "校正系數", "Calibration factor"},
    {1156, "小數點位", "Decimals"},
    {1161, "穩定差 g", "Stable within g"},
    {1159, "最高使用重 g", "Highest weight g"},
    // Balance calibration window
    {100, "校正", "Calibrate"},
};

bool Exists(int16_t language) {
  auto p = MapPath(CaptionFileName(language));
  std::error_code ec;
  // A name that maps to no path counts as absent, and so does a path whose check fails, because
  // the error_code form returns false instead of throwing.
  return p && std::filesystem::exists(*p, ec);
}

void PutText(int16_t record, int16_t language, const char* text) {
  SetCaptionRecordText(text);
  // The put stores the whole buffer, so a number left from an earlier access would otherwise end
  // up in this caption's record.
  CaptionRecord.Number = 0;
  AccessCaptionRecord(kCaptionPut, record, language);
}

// The caption files are single-byte code page text: a caption that the
// installation's code page cannot hold would be stored as "?".
bool CodePageHoldsChinese() {
  // A character the code page lacks is encoded as "?" and comes back as "?", so the comparison
  // fails. One such caption is enough to turn the whole language 2 file to English, which avoids a
  // file of mixed languages.
  for (const CaptionText2& t : kTexts)
    if (DecodeCaptionText(EncodeCaptionText(t.chinese)) != t.chinese) return false;
  return true;
}

void WriteEnglish() {
  for (const CaptionText2& t : kTexts) PutText(t.record, 1, t.english);
  // Record 1000 remembers the current language: start in language 2.
  SetCaptionRecordText("");
  // Set after the loop because PutText puts 0 into the number each time. DecideLanguage later
  // reads this 2 as the current language.
  CaptionRecord.Number = 2;
  AccessCaptionRecord(kCaptionPut, kLanguageRecord, 1);
}

void WriteChinese(bool english) {
  // The file number stays 2 even with English texts, so the language number stored in record 1000
  // still leads to a filled file.
  for (const CaptionText2& t : kTexts) PutText(t.record, 2, english ? t.english : t.chinese);
}

}  // namespace

CaptionSupply SupplyCaptionFiles() {
  CaptionSupply supply;
  // A single existing file ends the work before anything is written, and the result then lists no
  // files. An installation that has, say, only language 5 is left as it is.
  for (int16_t language = 1; language <= 12; ++language)
    if (Exists(language)) return supply;
  MakeDir("c:\\kortexe");
  MakeDir("c:\\kortexe\\vbpp");
  supply.englishForChinese = !CodePageHoldsChinese();
  WriteEnglish();
  WriteChinese(supply.englishForChinese);
  // PutText passes on no result of its writes, so the list is made from the files that exist
  // afterwards. It shows that a file is there, not that every caption went in.
  for (int16_t language = 1; language <= 2; ++language)
    if (Exists(language)) supply.written.push_back(CaptionFileName(language));
  return supply;
}

std::vector<InstalledFile> WriteDemoCaptionFiles() {
  MakeDir("c:\\kortexe");
  MakeDir("c:\\kortexe\\vbpp");
  std::vector<InstalledFile> files;
  // All three files are checked before the first write, because a mere access creates an absent
  // file. The flag thus records that the file was missing at the start, and it decides below which
  // ones are filled. Language n is at index n - 1.
  for (int16_t language = 1; language <= 3; ++language)
    files.push_back({CaptionFileName(language), !Exists(language)});
  if (files[0].written) WriteEnglish();
  if (files[1].written) WriteChinese(!CodePageHoldsChinese());
  if (files[2].written) {
    // There are no built-in texts for language 3. Asking for the count is enough to have the file
    // created, and the number returned is not used.
    int16_t count = 0;
    AccessCaptionRecord(kCaptionCount, count, 3);  // created with blank records
  }
  return files;
}

}  // namespace dp::store
