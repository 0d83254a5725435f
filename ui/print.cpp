// The installed print function, and the sheet numbers.
#include "ui/print.h"

namespace dp::ui {

namespace {
// Holds the one print function a front-end installs and forwards each table to it, failing with an
// error text while none is set.
PrintFn gPrint;
}

std::string SheetNumberText(std::string_view word, int sheet, int sheets) {
  std::string text(word);
  // An empty word leaves no leading blank: sheet 2 of 5 reads "2 / 5".
  if (!text.empty()) text += ' ';
  return text + std::to_string(sheet) + " / " + std::to_string(sheets);
}

void SetPrintFn(PrintFn fn) { gPrint = std::move(fn); }

bool CanPrint() { return static_cast<bool>(gPrint); }

bool PrintTable(const PaperTable& table, const std::string& pdfPath, int& sheets,
                std::string& error) {
  sheets = 0;
  if (!gPrint) {
    error = "no front-end for printing in this build";
    return false;
  }
  return gPrint(table, pdfPath, sheets, error);
}

}  // namespace dp::ui
