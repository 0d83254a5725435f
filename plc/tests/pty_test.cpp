// The real termios port on a pseudo-terminal, on the wall clock: line set-up
// (19200, even parity, 7 data bits, 1 stop bit, raw), DTR/RTS on a device
// without modem lines, a transaction whose reply arrives in pieces, a silent
// line, and a line whose other end goes away.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/clock.h"
#include "plc/frame.h"
#include "plc/posix_serial_port.h"
#include "plc/qx09plc.h"
#include "plc/serial_devices.h"
#include "plc/table_slots.h"
#include "plc/tables.h"
#include "plc/tests/fake_line.h"
#include "plc/tests/plc_fixture.h"
#include "plc/trace.h"
#include "sim/pty_machine.h"
#include "store/file44.h"
#include "store/param_record.h"
#include "store/table_slots.h"
#include "ui/event_loop.h"

namespace dp::plc::test {
namespace {

class PtyTest : public ::testing::Test {
 protected:
  PtyTest() {
    InstallClock(nullptr);
    ResetPlcTables();
    ResetLinkRecord();
    char name[256] = {};
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) return;
    path_ = name;
    // The program opens the device by its path; the test's own slave
    // descriptor is not needed.
    ::close(slave_);
    slave_ = -1;
    w_ = std::make_unique<QX09PLC>();
    auto port = std::make_unique<PosixSerialPort>();
    port_ = port.get();
    port->SetDevicePath(path_);
    w_->MSComm1 = std::move(port);
  }
  ~PtyTest() override {
    if (plc_.joinable()) plc_.join();
    w_.reset();
    if (master_ >= 0) ::close(master_);
    SetTraceSink(nullptr);
  }

  // Reads one request frame from the master side (up to ETX and checksum).
  std::string ReadFrame(double seconds = 2.0) {
    std::string f;
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      char c;
      if (::read(master_, &c, 1) != 1) break;
      f += c;
      size_t etx = f.find(kETX);
      if (etx != std::string::npos && f.size() == etx + 3) return f;
    }
    return f;
  }
  // A PLC on the master side: answers one frame with `pieces`, pausing
  // between them.
  void AnswerOnce(std::vector<std::string> pieces, int pauseMs) {
    plc_ = std::thread([this, pieces, pauseMs] {
      request_ = ReadFrame();
      for (const auto& p : pieces) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        (void)!::write(master_, p.data(), p.size());
      }
    });
  }

  int master_ = -1, slave_ = -1;
  std::string path_;
  std::unique_ptr<QX09PLC> w_;
  PosixSerialPort* port_ = nullptr;
  std::thread plc_;
  std::string request_;
};

TEST_F(PtyTest, OpensWithTheStationsLineSettings) {
  ASSERT_GE(master_, 0) << "no pseudo-terminal";
  ASSERT_TRUE(w_->OpenPort(1)) << port_->LastError();  // DTR/RTS: no modem lines, taken as done
  EXPECT_TRUE(port_->PortOpen());
  // A pseudo-terminal keeps the speed and the raw mode (it always carries
  // 8 bits without parity, whatever it is told).
  termios t{};
  ASSERT_EQ(tcgetattr(master_, &t), 0);
  EXPECT_FALSE(t.c_cflag & CRTSCTS);
  EXPECT_FALSE(t.c_iflag & (IXON | IXOFF));
  EXPECT_FALSE(t.c_lflag & (ICANON | ECHO));
  EXPECT_EQ(cfgetispeed(&t), static_cast<speed_t>(B19200));
  // A second open of an open port fails, as on a COM port.
  EXPECT_FALSE(port_->SetPortOpen(true));
  EXPECT_FALSE(port_->SetCommPort(2));
}

TEST(LineTermios, StationSettingsMakeA7E1RawLine) {
  termios t{};
  t.c_iflag = IXON | ICRNL | ISTRIP;
  t.c_lflag = ICANON | ECHO;
  t.c_cflag = CRTSCTS | CS8 | CSTOPB;
  std::string err;
  ASSERT_TRUE(MakeLineTermios("19200,E,7,1", t, err)) << err;
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS7));
  EXPECT_TRUE(t.c_cflag & PARENB);
  EXPECT_FALSE(t.c_cflag & PARODD);
  EXPECT_FALSE(t.c_cflag & CSTOPB);
  EXPECT_FALSE(t.c_cflag & CRTSCTS);
  EXPECT_TRUE(t.c_cflag & CLOCAL);
  EXPECT_TRUE(t.c_cflag & CREAD);
  EXPECT_TRUE(t.c_iflag & INPCK);
  EXPECT_FALSE(t.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP));
  EXPECT_FALSE(t.c_lflag & (ICANON | ECHO));
  EXPECT_EQ(t.c_cc[VMIN], 0);
  EXPECT_EQ(cfgetispeed(&t), static_cast<speed_t>(B19200));
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B19200));
  ASSERT_TRUE(MakeLineTermios("9600,N,8,2", t, err));
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_FALSE(t.c_cflag & PARENB);
  EXPECT_TRUE(t.c_cflag & CSTOPB);
}

TEST_F(PtyTest, OpensAgainAfterAnEarlierOpenSetTheLine) {
  // The second set-up of the same terminal meets a line already raw: the C
  // library then reports the 7-bit format it cannot keep as an error.
  ASSERT_GE(master_, 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(w_->OpenPort(1)) << i << ": " << port_->LastError();
    port_->SetPortOpen(false);
  }
}

TEST_F(PtyTest, BadSettingsAreRefused) {
  for (const char* s : {"19200,E,7", "19201,E,7,1", "19200,X,7,1", "19200,E,9,1", "19200,E,7,3"})
    EXPECT_FALSE(port_->SetSettings(s)) << s;
  EXPECT_TRUE(port_->SetSettings("9600,n,8,2"));
}

TEST_F(PtyTest, ReplyInPiecesIsTakenOnceWhenComplete) {
  ASSERT_GE(master_, 0);
  ASSERT_TRUE(w_->OpenPort(1)) << port_->LastError();
  std::vector<std::string> trace;
  SetTraceSink([&](std::string_view l) { trace.emplace_back(l); });
  const std::string reply = ReplyFor("51", {258, 150000});
  AnswerOnce({reply.substr(0, 7), reply.substr(7, 9), reply.substr(16)}, 30);
  const TransactionResult r = w_->Read(176, 2);
  plc_.join();
  EXPECT_EQ(request_, RequestFrame("51", 176, 2, ""));
  EXPECT_EQ(w_->LastTransaction().outcome, ReplyOutcome::Complete);
  EXPECT_EQ(r.Item(1), 258);
  EXPECT_EQ(r.Item(2), 150000);
  EXPECT_EQ(w_->PlcLastTimeout, 0.0f);
  ASSERT_EQ(trace.size(), 2u);
  EXPECT_NE(trace[1].find("<STX>00510002010000F0490200<ETX>"), std::string::npos);
}

TEST_F(PtyTest, SilentLineTimesOut) {
  ASSERT_GE(master_, 0);
  ASSERT_TRUE(w_->OpenPort(1)) << port_->LastError();
  AnswerOnce({}, 0);
  const auto start = std::chrono::steady_clock::now();
  const TransactionResult r = w_->Read(310, 1);
  const double waited =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  plc_.join();
  EXPECT_GT(waited, 0.34);
  EXPECT_EQ(w_->LastTransaction().outcome, ReplyOutcome::NoReply);
  EXPECT_EQ(r.Item(1), kMissingItem);
  EXPECT_NE(w_->PlcLastTimeout, 0.0f);
}

TEST_F(PtyTest, OtherEndGoneFailsWithoutWaiting) {
  ASSERT_GE(master_, 0);
  ASSERT_TRUE(w_->OpenPort(1)) << port_->LastError();
  ::close(master_);
  master_ = -1;
  const TransactionResult r = w_->Read(310, 1);
  EXPECT_TRUE(r.failed);
  EXPECT_EQ(r.Item(1), kMissingItem);
  EXPECT_EQ(w_->PlcLastTimeout, 0.0f);
  EXPECT_FALSE(port_->LastError().empty());
  // The next transaction fails the same way (the reopen of a vanished
  // pseudo-terminal cannot succeed), again without a reply wait.
  EXPECT_TRUE(w_->Read(310, 1).failed);
}

TEST_F(PtyTest, PortNumbersMapToDevices) {
  SerialDeviceMap def;
  EXPECT_EQ(def.PathOf(1), "/dev/ttyS0");
  EXPECT_EQ(def.PathOf(20), "/dev/ttyS19");
  EXPECT_EQ(def.PathOf(0), std::nullopt);
  SerialDeviceMap list;
  std::string err;
  ASSERT_TRUE(ParseSerialDeviceList("1=/dev/ttyUSB0, 3 = /dev/serial/by-id/x", list, err)) << err;
  EXPECT_EQ(list.PathOf(1), "/dev/ttyUSB0");
  EXPECT_EQ(list.PathOf(3), "/dev/serial/by-id/x");
  EXPECT_EQ(list.PathOf(2), std::nullopt);
  for (const char* bad : {"1", "x=/dev/a", "0=/dev/a", "1=dev/a", "1=/a,1=/b"})
    EXPECT_FALSE(ParseSerialDeviceList(bad, list, err)) << bad;

  // The port number of the window reaches the device through the map.
  SerialDeviceMap one;
  one.explicitList = true;
  one.devices[4] = path_;
  SetSerialDevices(one);
  PosixSerialPort byNumber;
  EXPECT_TRUE(byNumber.SetCommPort(4));
  EXPECT_EQ(byNumber.DevicePath(), path_);
  EXPECT_TRUE(byNumber.SetSettings(kLineSettings));
  EXPECT_TRUE(byNumber.SetPortOpen(true)) << byNumber.LastError();
  EXPECT_TRUE(byNumber.SetCommPort(5) == false);
  byNumber.SetPortOpen(false);
  EXPECT_TRUE(byNumber.SetCommPort(5));
  EXPECT_FALSE(byNumber.SetPortOpen(true));
  SetSerialDevices(SerialDeviceMap{});
}

}  // namespace
}  // namespace dp::plc::test

namespace dp::plc::test {
namespace {

// The whole link on the wall clock against the simulated machine behind its
// pseudo-terminal: the window loads and polls through the termios port; the
// port vanishes and comes back, and the link follows by itself.
TEST(PtyMachineTest, LinkFollowsTheMachineThroughAVanishedPort) {
  InstallClock(nullptr);
  ResetPlcTables();
  ResetLinkRecord();
  TempRoot root;
  std::string error;
  auto machine = sim::StartPtyMachine(error);
  ASSERT_TRUE(machine) << error;
  auto command = [&](std::vector<std::string> words) {
    ASSERT_TRUE(machine->Command(words, error)) << error;
  };
  command({"load", "5", "100"});
  SerialDeviceMap map;
  map.explicitList = true;
  map.devices[1] = machine->DevicePath();
  SetSerialDevices(map);
  WriteParamText(file44::kFile, file44::kComPort, "1");
  SetSerialPortFactory(nullptr);

  auto w = std::make_unique<QX09PLC>();
  w->Load();
  ASSERT_EQ(PlcPortInUse(), 1);
  BalancePollRange[0] = 5;
  BalancePollRange[1] = 6;
  auto& loop = ui::EventLoop::Get();
  loop.RunFor(1.5);
  EXPECT_FLOAT_EQ(BalanceSlot(5).latest, 100.0f);

  command({"fault", "vanish"});
  const int32_t errors = BalanceReadErrors[5];
  loop.RunFor(1.5);
  EXPECT_GT(BalanceReadErrors[5], errors);
  EXPECT_FLOAT_EQ(BalanceSlot(5).latest, 100.0f);

  command({"fault", "none"});
  command({"load", "5", "150"});
  loop.RunFor(2.5);
  EXPECT_FLOAT_EQ(BalanceSlot(5).latest, 150.0f);
  w->Unload();
  SetSerialDevices(SerialDeviceMap{});
}

}  // namespace
}  // namespace dp::plc::test
