// Printing of forms, provided by the front-end when it is linked in: a page
// of a window written as a PDF file. Without a front-end the program cannot
// print, and the windows that offer printing say so.
#pragma once

#include <functional>
#include <string>

namespace dp::ui {

class Form;

// Writes the form as it is shown onto one PDF page at pdfPath (a host path);
// false with error set when the file cannot be written.
using PrintFn = std::function<bool(Form&, const std::string& pdfPath, std::string& error)>;
void SetPrintFn(PrintFn fn);
bool CanPrint();
// False with error set when no front-end is installed or the print failed.
bool PrintForm(Form& form, const std::string& pdfPath, std::string& error);

}  // namespace dp::ui
