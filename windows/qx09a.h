// The twin coefficient windows: QX09A2 edits the balance coefficients
// (parameter file 22), QX09A3 the solenoid valve coefficients (file 33).
// Each shows the ten fields of one of sixteen units, checks a field when it
// is left, and stores the unit's ten records with Save, which an access code
// unlocks; the settings are then loaded again, so the values take effect at
// once. The balance window also takes a second code that widens the
// stability difference limit of balance 5.
#pragma once

#include <cstdint>
#include <span>

#include "store/caption_tables.h"
#include "ui/form.h"

namespace dp::ui {
struct FormDesc;
}

namespace dp::windows {

// What differs between the two windows.
struct CoefficientKind {
  const char* name;      // "QX09A2", "QX09A3"
  const char* formFile;  // its description
  int16_t fileNumber;    // 22 or 33
  bool valves;           // the valve window's field checks
  std::span<const CaptionEntry> captions;
};

extern const CoefficientKind kBalanceCoefficients;
extern const CoefficientKind kValveCoefficients;

struct QX09AMembers {
  int16_t SelectedUnit = 0;  // 0..15; unit = index + 1
};

class QX09A : public ui::Form, public QX09AMembers {
 public:
  explicit QX09A(const CoefficientKind& kind);
  ~QX09A() override;

  void Form_Load();
  // Unit index + 1 chosen: its ten fields into the boxes.
  void Label8_Click(int index);
  void Label7_Click(int index);
  void Command1_Click(int index);
  void Text1_GotFocus(int index);
  void Text1_KeyDown(int index, int& keyCode);
  void Text1_KeyPress(int index, int& keyAscii);
  void Text1_LostFocus(int index);
  void pvbvb();

  const CoefficientKind& Kind() const { return kind_; }

 protected:
  void OnLoad() override { Form_Load(); }

 private:
  ui::Control& C(const char* name, int index) const { return (*this)(name, index); }
  void Save();
  // The field checks of box index on its trimmed text; the box's new text.
  void CheckBalanceField(int index, const std::string& s);
  void CheckValveField(int index, const std::string& s);

  const CoefficientKind& kind_;
};

// The folders the coefficient windows make at load.
inline constexpr const char* kCoefficientFolders[] = {"c:\\QX09AD", "c:\\QX09AD\\DATM"};

}  // namespace dp::windows
