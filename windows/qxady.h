// The bottle status list QXADY: thirty bottles of the current station a page
// (bottles 1..180), each with its catalogue code, the concentration its last
// preparation reached, its stand-time limit (parameter file 99), the hours of
// shelf life left, the grams made and the error; PRINT writes the page as a
// PDF made for paper where the front-end can print.
#pragma once

#include <cstdint>
#include <string>

#include "core/shown_texts.h"
#include "ui/form.h"
#include "ui/print.h"

namespace dp::windows {

struct QXADYMembers {
  int16_t Page = 0;  // page shown, 1..6 (0 before the first)
};

#define QXADY_MEMBERS(X) X(Page)

// Folder of the printed pages.
inline constexpr const char* kPrintFolder = "c:\\kortexe\\print";

class QXADY : public ui::Form, public QXADYMembers {
 public:
  QXADY();
  ~QXADY() override;

  void Form_Load();
  void Label1_Click(int index);
  void Command1_Click(int index);

  // Page p (1..6): bottles (p - 1) * 30 + 1 .. p * 30.
  void ShowPage(int p);
  // Writes the page shown as a PDF made for paper (title, station and
  // bottles, date and time, the table, sheet numbers); tells the operator
  // where it went, or why not, in the window's language.
  void PrintPage();
  // The page shown, as it is printed.
  ui::PaperTable PaperPage() const;
  // Windows path of the PDF of the page shown, stamped with the time now.
  std::string PrintFileName() const;

 protected:
  void OnLoad() override { Form_Load(); }

 private:
  // Caption record `record` of the current language, or the built-in text.
  static std::string Said(int16_t record, Text builtIn);
};

}  // namespace dp::windows
