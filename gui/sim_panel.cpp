// The operator-hands panel of the simulated machine.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "gui/sim_panel.h"
#include "sim/machine_control.h"

namespace dp::gui {

// A round lamp: lit in its colour or dark.
class Lamp final : public QWidget {
 public:
  // The size is fixed, so the layouts around the lamp cannot stretch the circle into an ellipse.
  Lamp(QColor on, QWidget* parent) : QWidget(parent), on_(on) { setFixedSize(18, 18); }
  void SetLit(bool lit) {
    // Refresh sets each lamp whenever the machine's state text changes, mostly to the value it has
    // already; leaving here saves those repaints.
    if (lit == lit_) return;
    lit_ = lit;
    update();
  }
  bool Lit() const { return lit_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(lit_ ? on_ : QColor(60, 60, 60));
    // One pixel in on each side, so the outline is not cut off at the widget's edge: the 18 x 18
    // lamp draws a 16 x 16 circle.
    p.drawEllipse(rect().adjusted(1, 1, -1, -1));
  }

 private:
  QColor on_;
  bool lit_ = false;
};

namespace {

// The water valves and what they are.
struct ValveInfo {
  // Refresh writes this number out in decimal and uses it as the key into the "outputs" object of
  // the machine's state, so it has to match the key there.
  int channel;
  const char* name;
};
// BuildOutputs makes one row for each entry, in this order, and puts the alarm in the row after
// the last; a new entry needs no other change to the layout.
constexpr ValveInfo kValves[] = {
    {11, "11 hot water"}, {12, "12 cold water"}, {13, "13 cold water, fine"}};

// A number field from 0 to max, owned by parent. The decimals chosen here also decide how Number
// writes the value into a command.
QDoubleSpinBox* Amount(double value, double max, int decimals, const char* suffix,
                       QWidget* parent) {
  auto* s = new QDoubleSpinBox(parent);
  // The range has to come before the value: a new spin box stops at 99.99, so a starting value of
  // 250 would be cut down to that.
  s->setRange(0, max);
  s->setDecimals(decimals);
  s->setValue(value);
  s->setSuffix(QString::fromUtf8(suffix));
  s->setLocale(QLocale::c());  // commands take a full stop
  return s;
}

// Built from the value and not from the field's text, which carries the suffix. A field at 250
// with two decimals gives "250.00".
std::string Number(const QDoubleSpinBox* s) {
  return QString::number(s->value(), 'f', s->decimals()).toStdString();
}

// Anything but a number, a missing key included, reads as "-", so an absent reading is not
// mistaken for a weight of zero.
QString Grams(const QJsonValue& v, int decimals) {
  return v.isDouble() ? QString::number(v.toDouble(), 'f', decimals) + " g" : QStringLiteral("-");
}

}  // namespace

// Builds the four groups from top to bottom and then polls the machine. The buttons turn into word
// commands that go through Send, and what the labels and lamps show comes back through Refresh,
// which reads the machine's state as JSON. The groups must all exist before the first Refresh,
// since it writes to their widgets without checking the pointers.
SimPanel::SimPanel(sim::MachineControl& machine, QWidget* parent)
    : QWidget(parent), machine_(machine) {
  setWindowTitle(QStringLiteral("Simulated machine - operator's hands"));
  // Shown beside the operator program, it leaves the keyboard with that
  // program's window (and no caret blinks in it until clicked).
  setAttribute(Qt::WA_ShowWithoutActivating);
  auto* top = new QVBoxLayout(this);
  top->addWidget(BuildBalances());
  top->addWidget(BuildHands());
  top->addWidget(BuildOutputs());
  top->addWidget(BuildFaults());
  statusLine_ = new QLabel(this);
  statusLine_->setWordWrap(true);
  top->addWidget(statusLine_);

  timer_ = new QTimer(this);
  connect(timer_, &QTimer::timeout, this, [this] { Refresh(); });
  // Ten looks a second. The timer needs the Qt loop to run; the direct call below fills the panel
  // before the first tick.
  timer_->start(100);
  Refresh();
}

// Nothing is deleted by hand: the groups, their widgets and the timer are children of the panel,
// and Qt destroys them with it.
SimPanel::~SimPanel() = default;

// Two blocks of the same shape, three grid rows each: the large reading, the line on what stands
// on the balance, and the buttons. Refresh fills load5_, vessel_, load6_ and dyebox_; the tare
// fields are only read when a place button is clicked.
QWidget* SimPanel::BuildBalances() {
  auto* box = new QGroupBox(QStringLiteral("Balances"), this);
  auto* g = new QGridLayout(box);
  QFont big = font();
  big.setPointSize(14);
  big.setBold(true);

  g->addWidget(new QLabel(QStringLiteral("Balance 5 (3 kg, vessel)"), box), 0, 0);
  load5_ = new QLabel(box);
  load5_->setFont(big);
  g->addWidget(load5_, 0, 1);
  vessel_ = new QLabel(box);
  g->addWidget(vessel_, 1, 0, 1, 2);
  vesselTare_ = Amount(250, 2500, 2, " g", box);
  auto* place5 = new QPushButton(QStringLiteral("Place vessel"), box);
  auto* back5 = new QPushButton(QStringLiteral("Put it back"), box);
  auto* remove5 = new QPushButton(QStringLiteral("Remove vessel"), box);
  connect(place5, &QPushButton::clicked, this, [this] {
    Send({"place", "vessel", Number(vesselTare_)});
  });
  // Sent without a tare, unlike the place button, so the number in the field beside it plays no
  // part.
  connect(back5, &QPushButton::clicked, this, [this] { Send({"place", "vessel"}); });
  connect(remove5, &QPushButton::clicked, this, [this] { Send({"remove", "vessel"}); });
  auto* row5 = new QHBoxLayout;
  row5->addWidget(vesselTare_);
  row5->addWidget(place5);
  row5->addWidget(back5);
  row5->addWidget(remove5);
  g->addLayout(row5, 2, 0, 1, 2);

  g->addWidget(new QLabel(QStringLiteral("Balance 6 (300 g, dye box)"), box), 3, 0);
  load6_ = new QLabel(box);
  load6_->setFont(big);
  g->addWidget(load6_, 3, 1);
  dyebox_ = new QLabel(box);
  g->addWidget(dyebox_, 4, 0, 1, 2);
  dyeboxTare_ = Amount(40, 250, 3, " g", box);
  auto* place6 = new QPushButton(QStringLiteral("Place dye box"), box);
  auto* back6 = new QPushButton(QStringLiteral("Put it back"), box);
  auto* remove6 = new QPushButton(QStringLiteral("Remove dye box"), box);
  connect(place6, &QPushButton::clicked, this, [this] {
    Send({"place", "dyebox", Number(dyeboxTare_)});
  });
  // As for the vessel, no tare goes with the command.
  connect(back6, &QPushButton::clicked, this, [this] { Send({"place", "dyebox"}); });
  connect(remove6, &QPushButton::clicked, this, [this] { Send({"remove", "dyebox"}); });
  auto* row6 = new QHBoxLayout;
  row6->addWidget(dyeboxTare_);
  row6->addWidget(place6);
  row6->addWidget(back6);
  row6->addWidget(remove6);
  g->addLayout(row6, 5, 0, 1, 2);
  return box;
}

// Each kind of flow has two buttons: one sends a set amount on a click, the other starts a flow
// when pressed and sends "stop" when released. Both use the same rate field, which is read when
// the flow starts, so changing it during a hold sends nothing new.
QWidget* SimPanel::BuildHands() {
  auto* box = new QGroupBox(QStringLiteral("Hands"), this);
  auto* g = new QGridLayout(box);
  pourGrams_ = Amount(100, 3000, 2, " g", box);
  pourRate_ = Amount(5, 200, 2, " g/s", box);
  auto* pour = new QPushButton(QStringLiteral("Pour stock into the vessel"), box);
  connect(pour, &QPushButton::clicked, this, [this] {
    Send({"pour", Number(pourGrams_), Number(pourRate_)});
  });
  g->addWidget(pourGrams_, 0, 0);
  g->addWidget(pourRate_, 0, 1);
  g->addWidget(pour, 0, 2, 1, 2);
  // Pouring by hand: at the chosen rate while the button is held.
  auto* holdPour = new QPushButton(QStringLiteral("Hold to pour"), box);
  holdPour->setToolTip(
      QStringLiteral("pours stock into the vessel at the rate set beside, while held"));
  connect(holdPour, &QPushButton::pressed, this, [this] {
    // An amount large enough that the release normally ends the pour, not the amount: 3000 g at
    // the starting rate of 5 g/s would take 600 seconds. It equals the upper limit of the amount
    // field.
    Send({"pour", "3000", Number(pourRate_)});
  });
  connect(holdPour, &QPushButton::released, this, [this] { Send({"pour", "stop"}); });
  g->addWidget(holdPour, 0, 4);

  transferGrams_ = Amount(10, 300, 3, " g", box);
  transferRate_ = Amount(2, 100, 2, " g/s", box);
  transferLoss_ = Amount(0, 300, 3, " g lost", box);
  auto* transfer = new QPushButton(QStringLiteral("Transfer dye box into the vessel"), box);
  connect(transfer, &QPushButton::clicked, this, [this] {
    std::vector<std::string> w{"transfer", Number(transferGrams_), Number(transferRate_)};
    // The loss words are added only for a loss above zero. The starting values send "transfer
    // 10.000 2.00"; with a loss of 0.5 it becomes "transfer 10.000 2.00 loss 0.500".
    if (transferLoss_->value() > 0) {
      w.push_back("loss");
      w.push_back(Number(transferLoss_));
    }
    Send(w);
  });
  g->addWidget(transferGrams_, 1, 0);
  g->addWidget(transferRate_, 1, 1);
  g->addWidget(transferLoss_, 1, 2);
  g->addWidget(transfer, 1, 3);
  auto* holdTransfer = new QPushButton(QStringLiteral("Hold to tip the dye box"), box);
  holdTransfer->setToolTip(
      QStringLiteral("tips dye from the dye box into the vessel at the rate set, while held"));
  connect(holdTransfer, &QPushButton::pressed, this, [this] {
    // All the box holds (rounded down to what the command takes); with no
    // box the machine refuses and the status line says why.
    const double grams = dyeboxGrams_ > 0.001 ? std::floor(dyeboxGrams_ * 1000) / 1000 : 1.0;
    Send({"transfer", QString::number(grams, 'f', 3).toStdString(), Number(transferRate_)});
  });
  connect(holdTransfer, &QPushButton::released, this, [this] { Send({"transfer", "stop"}); });
  g->addWidget(holdTransfer, 1, 4);

  stop_ = new QPushButton(QStringLiteral("Stop input"), box);
  stop_->setCheckable(true);
  // Connected to clicked and not to toggled: Refresh sets the check mark from the machine's state,
  // which emits toggled but not clicked, so showing the state never sends a command back.
  connect(stop_, &QPushButton::clicked, this, [this](bool on) {
    Send({"stop", on ? "on" : "off"});
  });
  g->addWidget(stop_, 2, 0);
  hands_ = new QLabel(box);
  g->addWidget(hands_, 2, 1, 1, 3);
  return box;
}

QWidget* SimPanel::BuildOutputs() {
  auto* box = new QGroupBox(QStringLiteral("Valves and alarm"), this);
  auto* g = new QGridLayout(box);
  int row = 0;
  for (const ValveInfo& v : kValves) {
    auto* lamp = new Lamp(QColor(40, 140, 255), box);
    auto* text = new QLabel(box);
    g->addWidget(lamp, row, 0);
    g->addWidget(new QLabel(QString::fromUtf8(v.name), box), row, 1);
    g->addWidget(text, row, 2);
    // Refresh goes through this list to find the lamp and text of each channel; the widgets
    // themselves belong to the group box.
    valves_.push_back(Valve{v.channel, lamp, text});
    ++row;
  }
  alarm_ = new Lamp(QColor(255, 40, 40), box);
  alarmText_ = new QLabel(box);
  g->addWidget(alarm_, row, 0);
  g->addWidget(new QLabel(QStringLiteral("Alarm"), box), row, 1);
  g->addWidget(alarmText_, row, 2);
  g->setColumnStretch(2, 1);
  return box;
}

// The entries of the list are the command words themselves, sent as they are shown, so renaming
// one changes what the machine is told.
QWidget* SimPanel::BuildFaults() {
  auto* box = new QGroupBox(QStringLiteral("Line faults"), this);
  auto* h = new QHBoxLayout(box);
  fault_ = new QComboBox(box);
  for (const char* f :
       {"none", "silent", "late", "short", "corrupt", "badsum", "nothex", "noise", "vanish"})
    fault_->addItem(QString::fromUtf8(f));
  faultValue_ = new QSpinBox(box);
  faultValue_->setRange(1, 100000);
  faultValue_->setValue(200);
  faultValue_->setToolTip(QStringLiteral(
      "late: milliseconds; short: characters; nothex: data character; noise: characters"));
  auto* apply = new QPushButton(QStringLiteral("Apply"), box);
  connect(apply, &QPushButton::clicked, this, [this] {
    const std::string kind = fault_->currentText().toStdString();
    std::vector<std::string> w{"fault", kind};
    // Only these four kinds take the number; the others go out alone. With 200 in the field,
    // "late" sends "fault late 200" and "silent" sends "fault silent". The tooltip above names the
    // unit for each of the four and has to be kept in step.
    if (kind == "late" || kind == "short" || kind == "nothex" || kind == "noise")
      w.push_back(std::to_string(faultValue_->value()));
    Send(w);
  });
  faultNow_ = new QLabel(box);
  h->addWidget(fault_);
  h->addWidget(faultValue_);
  h->addWidget(apply);
  h->addWidget(faultNow_, 1);
  return box;
}

// The one way from the buttons to the machine. The status line repeats the words joined by spaces,
// followed by a colon and the machine's reason when it refuses. Returns whether the command was
// accepted.
bool SimPanel::Send(const std::vector<std::string>& words) {
  std::string error;
  const bool ok = machine_.Command(words, error);
  QString text;
  for (const std::string& w : words)
    text += (text.isEmpty() ? "" : " ") + QString::fromStdString(w);
  SetStatus(ok ? text : text + QStringLiteral(": ") + QString::fromStdString(error));
  // Read back whatever it did, also into a button the click just toggled.
  shownState_.clear();
  Refresh();
  return ok;
}

void SimPanel::SetStatus(const QString& s) {
  status_ = s;
  statusLine_->setText(s);
}

void SimPanel::Refresh() {
  // An idle machine reads the same every time: nothing to redo then.
  std::string state = machine_.PanelJson();
  if (state == shownState_) return;
  shownState_ = std::move(state);
  // Text that does not parse gives an empty object, and a missing key gives an undefined value, so
  // the lookups below need no checks: they end in "-", zero, false or an empty text.
  const QJsonObject j = QJsonDocument::fromJson(QByteArray::fromStdString(shownState_)).object();
  const QJsonObject balances = j.value("balances").toObject();
  load5_->setText(Grams(balances.value("5").toObject().value("shown"), 2));
  load6_->setText(Grams(balances.value("6").toObject().value("shown"), 3));

  const QJsonValue vessel = j.value("vessel");
  // An object here means a vessel is there; any other value, or none, shows as no vessel.
  if (vessel.isObject()) {
    const QJsonObject v = vessel.toObject();
    vessel_->setText(QStringLiteral("vessel %1: tare %2, water %3, stock %4, dye %5")
                         .arg(Grams(v.value("weight"), 2), Grams(v.value("tare"), 2),
                              Grams(v.value("water"), 2), Grams(v.value("stock"), 2),
                              Grams(v.value("dye"), 3)));
  } else {
    vessel_->setText(QStringLiteral("no vessel"));
  }
  const QJsonValue box = j.value("dyebox");
  // Kept for the button that tips the dye box, which needs the amount when it is pressed. Zero
  // stands for no box.
  dyeboxGrams_ = box.isDouble() ? box.toDouble() : 0;
  dyebox_->setText(box.isDouble() ? QStringLiteral("dye box %1").arg(Grams(box, 3))
                                  : QStringLiteral("no dye box"));

  QStringList streams;
  // One entry for each flow under way, joined by semicolons below; an empty or missing list reads
  // as idle hands.
  for (const QJsonValue& s : j.value("hands").toArray()) {
    const QJsonObject o = s.toObject();
    streams << QStringLiteral("%1 %2 g at %3 g/s, %4 s left")
                   .arg(o.value("kind").toString())
                   .arg(o.value("grams").toDouble())
                   .arg(o.value("rate").toDouble())
                   .arg(o.value("left").toDouble(), 0, 'f', 1);
  }
  hands_->setText(streams.isEmpty() ? QStringLiteral("hands idle")
                                    : streams.join(QStringLiteral("; ")));
  // Without the key the button keeps the state it has, instead of being released by a default of
  // false.
  if (j.contains("stop")) stop_->setChecked(j.value("stop").toBool());

  const QJsonObject outputs = j.value("outputs").toObject();
  for (Valve& v : valves_) {
    // A channel missing from the outputs shows as closed, with 0.00 s left and "-" delivered.
    const QJsonObject o = outputs.value(QString::number(v.channel)).toObject();
    const bool on = o.value("on").toBool();
    v.lamp->SetLit(on);
    v.text->setText(QStringLiteral("%1, %2 s left, %3 delivered")
                        .arg(on ? QStringLiteral("open") : QStringLiteral("closed"))
                        .arg(o.value("remaining").toDouble(), 0, 'f', 2)
                        .arg(Grams(o.value("delivered"), 2)));
  }

  const QJsonObject alarm = j.value("alarm").toObject();
  alarm_->SetLit(alarm.value("sounding").toBool());
  alarmText_->setText(QStringLiteral("pattern: %1 s, sound %2 s, pause %3 s")
                          .arg(alarm.value("duration").toDouble(), 0, 'f', 1)
                          .arg(alarm.value("sound").toDouble(), 0, 'f', 1)
                          .arg(alarm.value("pause").toDouble(), 0, 'f', 1));
  faultNow_->setText(QStringLiteral("now: %1").arg(j.value("fault").toString()));
}

}  // namespace dp::gui
