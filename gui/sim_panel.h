// The simulated machine's operator-hands panel for the demo: a small window
// of its own, not part of the operator program, standing for what a person
// at the machine does (place and remove the vessel and the dye box, pour the
// stock at a chosen rate for as long as a button is held or a set amount,
// tip dye from the dye box, press the stop input) and for what the service
// engineer injects (line faults). It shows the live loads of balances 5 and
// 6, the valves and an alarm lamp with the current signal pattern, read from
// the machine's state.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;

namespace dp::sim {
class MachineControl;
}

namespace dp::gui {

class Lamp;

class SimPanel final : public QWidget {
 public:
  explicit SimPanel(sim::MachineControl& machine, QWidget* parent = nullptr);
  ~SimPanel() override;

  // Reads the machine's state into the panel (also done by its timer); a
  // state the panel already shows is not shown again.
  void Refresh();
  // Sends one machine command; a refusal is shown on the panel's status line.
  bool Send(const std::vector<std::string>& words);
  const QString& LastStatus() const { return status_; }

 private:
  QWidget* BuildBalances();
  QWidget* BuildHands();
  QWidget* BuildFaults();
  QWidget* BuildOutputs();
  void SetStatus(const QString& s);

  sim::MachineControl& machine_;
  QTimer* timer_ = nullptr;
  QLabel* load5_ = nullptr;
  QLabel* load6_ = nullptr;
  QLabel* vessel_ = nullptr;
  QLabel* dyebox_ = nullptr;
  QDoubleSpinBox* vesselTare_ = nullptr;
  QDoubleSpinBox* dyeboxTare_ = nullptr;
  QDoubleSpinBox* pourGrams_ = nullptr;
  QDoubleSpinBox* pourRate_ = nullptr;
  QDoubleSpinBox* transferGrams_ = nullptr;
  QDoubleSpinBox* transferRate_ = nullptr;
  QDoubleSpinBox* transferLoss_ = nullptr;
  double dyeboxGrams_ = 0;  // what the dye box holds, as last read
  QLabel* hands_ = nullptr;
  QPushButton* stop_ = nullptr;
  QComboBox* fault_ = nullptr;
  QSpinBox* faultValue_ = nullptr;
  QLabel* faultNow_ = nullptr;
  struct Valve {
    int channel;
    Lamp* lamp;
    QLabel* text;
  };
  std::vector<Valve> valves_;
  Lamp* alarm_ = nullptr;
  QLabel* alarmText_ = nullptr;
  QLabel* statusLine_ = nullptr;
  QString status_;
  std::string shownState_;  // the machine's state the panel shows
};

}  // namespace dp::gui
