// The machine behind a pseudo-terminal, spoken to as any serial client
// would: plain termios, write and read on the slave side.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "sim/frame_text.h"
#include "sim/pty_machine.h"
#include "sim/tests/sim_fixture.h"

namespace dp::sim {
namespace {

using test::ETX;
using test::STX;

// Returns a descriptor the caller must close, or -1 when the device can't be opened. O_NOCTTY
// keeps the terminal from becoming the test process's controlling terminal.
int OpenLine(const std::string& path) {
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
  if (fd < 0) return -1;
  termios tio{};
  tcgetattr(fd, &tio);
  cfmakeraw(&tio);
  // cfmakeraw selects eight bits without parity, so seven bits and parity have to be set after it.
  // CLOCAL ignores the modem lines.
  tio.c_cflag = (tio.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS7 | PARENB | CLOCAL | CREAD;
  cfsetispeed(&tio, B19200);
  cfsetospeed(&tio, B19200);
  tcsetattr(fd, TCSANOW, &tio);
  return fd;
}

// Writes a frame and reads until `expected` characters came or the limit
// passed.
std::string Exchange(int fd, const std::string& frame, size_t expected, double limit = 2) {
  if (write(fd, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size()))
    return "write failed";
  std::string got;
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
  // Polling in slices of 100 ms lets the deadline be checked again while the line is silent. A
  // timeout or hang-up returns what came so far, possibly nothing; one read may also bring more
  // than `expected`.
  while (got.size() < expected && std::chrono::steady_clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[256];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
  }
  return got;
}

class PtyMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's trace.
    dir = std::filesystem::temp_directory_path() / ("dyeprep-pty-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    PtyOptions o;
    o.trace = (dir / "trace.txt").string();
    std::string error;
    machine = StartPtyMachine(error, o);
    ASSERT_TRUE(machine) << error;
    fd = OpenLine(machine->DevicePath());
    ASSERT_GE(fd, 0) << machine->DevicePath();
  }
  // GoogleTest calls this even when SetUp failed, hence the check on fd. The machine goes before
  // the directory because it holds the trace file open.
  void TearDown() override {
    if (fd >= 0) close(fd);
    machine.reset();
    std::filesystem::remove_all(dir);
  }
  // A failed ASSERT here leaves only this helper; the calling test goes on.
  void Do(std::vector<std::string> words) {
    std::string error;
    ASSERT_TRUE(machine->Command(words, error)) << error;
  }

  std::filesystem::path dir;
  std::unique_ptr<PtyMachine> machine;
  int fd = -1;
};

TEST_F(PtyMachineTest, AnswersFramesWrittenToTheSlaveSide) {
  EXPECT_EQ(Exchange(fd, test::kWrite310, 10), STX + "006100" + ETX + "2A");
  EXPECT_EQ(machine->LastWrite(310), 1);
  EXPECT_EQ(machine->WriteCount(310), 1);

  Do({"load", "5", "1500"});
  // No virtual clock here: with a settling time of 0 the load can be read at once.
  Do({"settle", "5", "0"});
  // Twelve items make 10 + 8 * 12 = 106 characters.
  std::string r = Exchange(fd, test::kReadWeights, 106);
  ASSERT_EQ(r.size(), 106u);
  auto items = test::ReplyItems(r);
  // Balance 5 counts in 0.01 g, so 1500 g reads as 150000.
  EXPECT_EQ(items[2], 150000);
  EXPECT_EQ(items[3], '+');

  // A frame with a wrong checksum gets no reply; the next one does.
  EXPECT_EQ(Exchange(fd, STX + "00611E6C0401000000" + ETX + "9F", 10, 0.3).size(), 0u);
  EXPECT_EQ(Exchange(fd, test::kWrite310, 10).size(), 10u);

  auto j = nlohmann::json::parse(machine->StateJson());
  EXPECT_EQ(j["balances"]["5"]["gross"], 1500.0);
  EXPECT_EQ(j["frames"]["badChecksum"], 1);
  EXPECT_EQ(j["port"], machine->DevicePath());

  std::string error;
  // On a pseudo-terminal the port can't be renumbered, and the refusal names the device in use.
  EXPECT_FALSE(machine->Command({"port", "2"}, error));
  EXPECT_NE(error.find(machine->DevicePath()), std::string::npos);
}

TEST_F(PtyMachineTest, TracesFramesBothWays) {
  Exchange(fd, test::kWrite310, 10);
  machine.reset();  // flushes and closes the trace
  std::ifstream in(dir / "trace.txt");
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  // "<" marks what the machine received, ">" what it sent.
  EXPECT_NE(first.find(" < <STX>00611E6C0401000000<ETX>9E"), std::string::npos) << first;
  EXPECT_NE(second.find(" > <STX>006100<ETX>2A"), std::string::npos) << second;
}

TEST_F(PtyMachineTest, VanishedPortComesBackOnTheSameDevice) {
  const std::string device = machine->DevicePath();
  Do({"fault", "vanish"});
  EXPECT_EQ(machine->SlavePath(), "");
  EXPECT_FALSE(std::filesystem::exists(device));
  char c;
  EXPECT_LE(read(fd, &c, 1), 0);  // hung up
  close(fd);

  Do({"fault", "none"});
  ASSERT_TRUE(std::filesystem::exists(device));
  // The old descriptor stays hung up even though the path is back, so the client has to open it
  // anew.
  fd = OpenLine(device);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(Exchange(fd, test::kWrite310, 10), STX + "006100" + ETX + "2A");
}

}  // namespace
}  // namespace dp::sim
