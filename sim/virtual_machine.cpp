// The machine in-process on the virtual clock: the scenario runner's and the
// tests' machine. While it lives, every serial port the PLC window creates is
// a simulated line to it.
#include <memory>

#include "core/clock.h"
#include "plc/serial_port.h"
#include "sim/machine_control.h"
#include "sim/virtual_line.h"
#include "ui/event_loop.h"

namespace dp::sim {

namespace {

// The machine whose line is installed now; a later one takes over.
const LineHub* gInstalled = nullptr;

class VirtualMachine final : public MachineControl {
 public:
  VirtualMachine() : hub_(MakeLineHub()) {
    gInstalled = hub_.get();
    // The machine's time is the virtual clock's: its time of day is the
    // calendar's, wherever the scenario set it.
    hub_->machine.SetDayClock([](double t) {
      const DateTime d = TheClock().Now();
      return d.hour * 3600.0 + d.minute * 60.0 + d.second + d.millisecond / 1000.0 +
             (t - TheClock().Monotonic());
    });
    std::weak_ptr<LineHub> weak = hub_;
    plc::SetSerialPortFactory([weak]() -> std::unique_ptr<plc::SerialPort> {
      return std::make_unique<SimulatedLine>(weak.lock());
    });
  }

  ~VirtualMachine() override {
    if (gInstalled == hub_.get()) {
      plc::SetSerialPortFactory(nullptr);
      gInstalled = nullptr;
    }
    hub_->Detach();
  }

  bool Command(const std::vector<std::string>& words, std::string& error) override {
    return hub_->machine.Command(words, error, Now());
  }
  std::optional<int32_t> LastWrite(int reg) const override { return hub_->machine.LastWrite(reg); }
  int WriteCount(int reg) const override { return hub_->machine.WriteCount(reg); }
  std::string StateJson() const override { return hub_->machine.StateJson(Now()); }
  std::string PanelJson() const override { return hub_->machine.PanelJson(Now()); }

 private:
  static double Now() { return ui::EventLoop::Get().Now(); }
  std::shared_ptr<LineHub> hub_;
};

}  // namespace

std::unique_ptr<MachineControl> CreateVirtualMachine() {
  return std::make_unique<VirtualMachine>();
}

}  // namespace dp::sim
