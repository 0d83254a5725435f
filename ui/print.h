// Printing, provided by the front-end when it is linked in: a table made for
// paper (a title, the lines under it, the table with its column headings on
// every sheet, the sheet's number at its foot) written as a PDF file.
// Without a front-end the program cannot print, and the windows that offer
// printing say so.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dp::ui {

// The texts are UTF-8, as the windows show them (stored texts already
// decoded from the station's code page).
struct PaperTable {
  std::string title;
  std::vector<std::string> subtitle;  // lines under the title (station, date and time)
  std::vector<std::string> columns;   // headings, repeated on every sheet
  std::vector<std::vector<std::string>> rows;
  std::string sheetWord;  // before the sheet number ("Page")
};

// "WORD i / n" at the foot of sheet i of n.
std::string SheetNumberText(std::string_view word, int sheet, int sheets);

// Writes the table as a PDF at pdfPath (a host path) on as many A4 sheets as
// its rows need; sheets receives their number. False with error set when
// the file cannot be written.
using PrintFn = std::function<bool(const PaperTable&, const std::string& pdfPath, int& sheets,
                                   std::string& error)>;
void SetPrintFn(PrintFn fn);
bool CanPrint();
// False with error set when no front-end is installed or the print failed.
bool PrintTable(const PaperTable& table, const std::string& pdfPath, int& sheets,
                std::string& error);

}  // namespace dp::ui
