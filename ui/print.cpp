// The installed print function.
#include "ui/print.h"

namespace dp::ui {

namespace {
// Forwards printing to a function installed at run time; while none is set, printing fails with an
// error text.
PrintFn gPrint;
}

void SetPrintFn(PrintFn fn) { gPrint = std::move(fn); }

bool CanPrint() { return static_cast<bool>(gPrint); }

bool PrintForm(Form& form, const std::string& pdfPath, std::string& error) {
  if (!gPrint) {
    error = "no front-end for printing in this build";
    return false;
  }
  return gPrint(form, pdfPath, error);
}

}  // namespace dp::ui
