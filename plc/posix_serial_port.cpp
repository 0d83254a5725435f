// The real serial port on termios: open and line set-up, modem lines, the
// receive count (FIONREAD), taking what is waiting, and a wait that blocks in
// poll() without running anything else.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "core/clock.h"
#include "plc/posix_serial_port.h"
#include "plc/serial_devices.h"

namespace dp::plc {

namespace {

struct BaudEntry {
  int baud;
  speed_t code;
};
constexpr BaudEntry kBauds[] = {
    {110, B110},     {300, B300},     {600, B600},       {1200, B1200},
    {2400, B2400},   {4800, B4800},   {9600, B9600},     {19200, B19200},
    {38400, B38400}, {57600, B57600}, {115200, B115200},
};

bool BaudCode(int baud, speed_t& code) {
  for (const auto& e : kBauds)
    if (e.baud == baud) {
      code = e.code;
      return true;
    }
  return false;
}

std::vector<std::string> SplitComma(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    std::string p =
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    while (!p.empty() && p.front() == ' ') p.erase(p.begin());
    while (!p.empty() && p.back() == ' ') p.pop_back();
    parts.push_back(p);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return parts;
}

bool ParseInt(const std::string& s, int& v) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Seconds one character takes on a line of these (valid) settings: start
// bit, data bits, parity bit, stop bits.
double CharacterSeconds(const std::string& settings) {
  auto parts = SplitComma(settings);
  int baud = 9600, data = 8, stop = 1;
  ParseInt(parts[0], baud);
  ParseInt(parts[2], data);
  ParseInt(parts[3], stop);
  const int parity = (parts[1] == "N" || parts[1] == "n") ? 0 : 1;
  return static_cast<double>(1 + data + parity + stop) / baud;
}

// A Unix 98 pseudo-terminal's slave side (the simulated machine's line).
bool IsPseudoTerminal(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
  const unsigned m = major(st.st_rdev);
  return m >= 136 && m <= 143;
}

// Whether the device holds t apart from its character size and parity.
bool AppliedButCharacterFormat(int fd, const termios& t) {
  termios now{};
  if (tcgetattr(fd, &now) != 0) return false;
  const tcflag_t format = CSIZE | PARENB | PARODD | CMSPAR;
  return now.c_iflag == t.c_iflag && now.c_oflag == t.c_oflag && now.c_lflag == t.c_lflag &&
         (now.c_cflag & ~format) == (t.c_cflag & ~format) && cfgetispeed(&now) == cfgetispeed(&t) &&
         cfgetospeed(&now) == cfgetospeed(&t);
}

// Errors after which the device is gone until it is opened again.
bool DeviceLost(int err) { return err == EIO || err == ENXIO || err == ENODEV || err == EBADF; }

}  // namespace

PosixSerialPort::~PosixSerialPort() { CloseDevice(); }

std::string PosixSerialPort::DevicePath() const {
  if (!explicitPath_.empty()) return explicitPath_;
  return SerialDevices().PathOf(port_).value_or("");
}

bool PosixSerialPort::Fail(std::string what) {
  error_ = std::move(what);
  return false;
}

bool PosixSerialPort::FailErrno(const std::string& what) {
  int err = errno;
  if (fd_ >= 0 && DeviceLost(err)) lost_ = true;
  return Fail(what + ": " + std::strerror(err));
}

bool PosixSerialPort::SetCommPort(int k) {
  if (open_) return Fail("port already open");
  if (k < 1 || k > 99) return Fail("port number " + std::to_string(k) + " outside 1..99");
  port_ = k;
  return true;
}

bool MakeLineTermios(const std::string& settings, termios& t, std::string& error) {
  auto parts = SplitComma(settings);
  if (parts.size() != 4) {
    error = "line settings \"" + settings + "\" are not BAUD,PARITY,DATA,STOP";
    return false;
  }
  int baud = 0, dataBits = 0, stopBits = 0;
  speed_t code;
  if (!ParseInt(parts[0], baud) || !BaudCode(baud, code)) {
    error = "unsupported baud rate \"" + parts[0] + "\"";
    return false;
  }
  if (parts[1].size() != 1 || std::string("NEOMSneoms").find(parts[1][0]) == std::string::npos) {
    error = "parity \"" + parts[1] + "\" is not N, E, O, M or S";
    return false;
  }
  const char parity = static_cast<char>(std::toupper(static_cast<unsigned char>(parts[1][0])));
  if (!ParseInt(parts[2], dataBits) || dataBits < 5 || dataBits > 8) {
    error = "data bits \"" + parts[2] + "\" outside 5..8";
    return false;
  }
  if (!ParseInt(parts[3], stopBits) || (stopBits != 1 && stopBits != 2)) {
    error = "stop bits \"" + parts[3] + "\" are not 1 or 2";
    return false;
  }
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                      IXON | IXOFF | IXANY | IGNPAR | INPCK);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | CMSPAR);
  t.c_cflag |= CLOCAL | CREAD;
  switch (dataBits) {
    case 5: t.c_cflag |= CS5; break;
    case 6: t.c_cflag |= CS6; break;
    case 7: t.c_cflag |= CS7; break;
    default: t.c_cflag |= CS8; break;
  }
  // A character with a parity error reads as NUL, which no frame holds.
  switch (parity) {
    case 'E':
      t.c_cflag |= PARENB;
      t.c_iflag |= INPCK;
      break;
    case 'O':
      t.c_cflag |= PARENB | PARODD;
      t.c_iflag |= INPCK;
      break;
    case 'M':
      t.c_cflag |= PARENB | PARODD | CMSPAR;
      t.c_iflag |= INPCK;
      break;
    case 'S':
      t.c_cflag |= PARENB | CMSPAR;
      t.c_iflag |= INPCK;
      break;
    default: break;
  }
  if (stopBits == 2) t.c_cflag |= CSTOPB;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, code);
  cfsetospeed(&t, code);
  return true;
}

bool PosixSerialPort::SetSettings(const std::string& settings) {
  termios probe{};
  std::string error;
  if (!MakeLineTermios(settings, probe, error)) return Fail(error);
  settings_ = settings;
  charSeconds_ = CharacterSeconds(settings);
  return fd_ < 0 || lost_ || ApplyLineSettings();
}

bool PosixSerialPort::ApplyLineSettings() {
  termios t{};
  if (tcgetattr(fd_, &t) != 0) return FailErrno("reading the line settings");
  std::string error;
  if (!MakeLineTermios(settings_, t, error)) return Fail(error);
  if (tcsetattr(fd_, TCSANOW, &t) != 0) {
    // A pseudo-terminal carries 8 bits without parity whatever it is told
    // (and the C library reports that as EINVAL); like the modem lines it
    // lacks, the character format counts as set when all else was applied.
    if (errno == EINVAL && IsPseudoTerminal(fd_) && AppliedButCharacterFormat(fd_, t)) return true;
    return FailErrno("setting the line");
  }
  return true;
}

bool PosixSerialPort::ApplyModemLine(int bit, bool on) {
  if (ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bit) == 0) return true;
  if (errno == ENOTTY) return true;  // no modem control lines (pseudo-terminal)
  return FailErrno(bit == TIOCM_DTR ? "switching DTR" : "switching RTS");
}

bool PosixSerialPort::SetDTREnable(bool on) {
  dtr_ = on;
  return fd_ < 0 || lost_ || ApplyModemLine(TIOCM_DTR, on);
}

bool PosixSerialPort::SetRTSEnable(bool on) {
  rts_ = on;
  return fd_ < 0 || lost_ || ApplyModemLine(TIOCM_RTS, on);
}

bool PosixSerialPort::OpenDevice() {
  std::string path = DevicePath();
  if (path.empty()) {
    const std::string& problem = SerialDevicesProblem();
    return Fail("port " + std::to_string(port_) + " has no device" +
                (problem.empty() ? "" : ": " + problem));
  }
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Fail(path + ": " + std::strerror(errno));
  if (!isatty(fd)) {
    ::close(fd);
    return Fail(path + ": not a serial device");
  }
  fd_ = fd;
  openPath_ = path;
  lost_ = false;
  // One program at a time on the line, as on a COM port.
  if (ioctl(fd_, TIOCEXCL) != 0 && errno != ENOTTY) {
    CloseDevice();
    return Fail(path + ": cannot take the port for this program");
  }
  if (!ApplyLineSettings() || !ApplyModemLine(TIOCM_DTR, dtr_) ||
      !ApplyModemLine(TIOCM_RTS, rts_)) {
    std::string e = error_;
    CloseDevice();
    return Fail(path + ": " + e);
  }
  tcflush(fd_, TCIOFLUSH);  // a port that opens starts with empty buffers
  open_ = true;
  return true;
}

void PosixSerialPort::CloseDevice() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool PosixSerialPort::SetPortOpen(bool open) {
  if (!open) {
    CloseDevice();
    open_ = false;
    lost_ = false;
    return true;
  }
  if (open_) return Fail("port already open");
  return OpenDevice();
}

bool PosixSerialPort::Reconnect() {
  double now = TheClock().Monotonic();
  if (now - lastReconnect_ < 1.0) return Fail(openPath_ + ": device lost");
  lastReconnect_ = now;
  CloseDevice();
  if (OpenDevice()) return true;
  lost_ = true;  // still gone: the port stays open for the program, and lost
  return false;
}

bool PosixSerialPort::Usable() {
  if (!open_) return Fail("port is not open");
  if (lost_ || fd_ < 0) return Fail(openPath_ + ": device lost");
  return true;
}

bool PosixSerialPort::SetInputLen(int n) {
  if (n < 0) return Fail("InputLen below 0");
  inputLen_ = n;
  return true;
}

bool PosixSerialPort::Output(const std::string& text) {
  if (!open_) return Fail("port is not open");
  if (lost_ || fd_ < 0) {
    if (!Reconnect()) return false;
  }
  size_t done = 0;
  const double limit = TheClock().Monotonic() + 2.0;  // a line that takes nothing
  while (done < text.size()) {
    ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return FailErrno("sending");
    double left = limit - TheClock().Monotonic();
    if (left <= 0) return Fail("sending: the line takes no characters");
    pollfd p{fd_, POLLOUT, 0};
    ::poll(&p, 1, static_cast<int>(std::ceil(left * 1000)));
  }
  return true;
}

int PosixSerialPort::InBufferCount() {
  if (!Usable()) return -1;
  int n = 0;
  if (ioctl(fd_, FIONREAD, &n) != 0) {
    FailErrno("counting the waiting characters");
    return -1;
  }
  return n;
}

std::string PosixSerialPort::Input(bool& ok) {
  ok = false;
  std::string out;
  if (!open_) {
    Fail("port is not open");
    return out;
  }
  if (fd_ < 0) {
    Fail(openPath_ + ": device lost");
    return out;
  }
  char buf[512];
  for (;;) {
    size_t want = sizeof buf;
    if (inputLen_ > 0) {
      if (out.size() >= static_cast<size_t>(inputLen_)) break;
      want = std::min(want, static_cast<size_t>(inputLen_) - out.size());
    }
    ssize_t n = ::read(fd_, buf, want);
    if (n > 0) {
      out.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || errno == EAGAIN) break;
    FailErrno("receiving");
    return out;
  }
  ok = true;
  return out;
}

void PosixSerialPort::WaitForInput(int n, double deadline) {
  for (;;) {
    const int have = InBufferCount();
    if (have < 0 || have >= n) return;
    const double left = deadline - TheClock().Monotonic();
    if (left <= 0) return;
    if (have > 0) {
      // poll() would report the waiting characters at once, again and
      // again; the missing ones cannot come faster than the line carries
      // them, so sleep that long (at most until the deadline) and look again.
      const double need = (n - have) * charSeconds_;
      std::this_thread::sleep_for(std::chrono::duration<double>(std::min(need, left)));
      continue;
    }
    pollfd p{fd_, POLLIN, 0};
    const int r = ::poll(&p, 1, static_cast<int>(std::ceil(left * 1000)));
    if (r < 0 && errno != EINTR) return;
    if (r > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
      // The other end hung up: what is waiting can still be taken, but
      // nothing more will come until the device is opened again.
      lost_ = true;
      Fail(openPath_ + ": device hung up");
      return;
    }
  }
}

}  // namespace dp::plc
