// The hidden PLC window QX09PLC: it owns the serial port MSComm1 and the poll
// timer Timer1. Its load starts the link (settings, port scan, first write);
// every tick of Timer1 runs the PLC jobs in their fixed order, serving the
// mailboxes the other windows post into; its unload closes the port. Every
// exchange with the PLC goes through opokaaa (Read, Write), one transaction
// at a time (a transaction asked for while another one waits for its reply
// is refused); each returns what it brought back.
// The jobs live in files of their own: link_start.cpp, transaction.cpp,
// poll_cycle.cpp, balances.cpp, outputs.cpp, dose_job.cpp, axis.cpp.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "plc/frame.h"
#include "plc/serial_port.h"
#include "ui/form.h"

namespace dp::plc {

// The limits of one transaction: reply wait, and guard after a wait that ran
// out (single precision, as the link measures time).
inline constexpr float kReplyLimit = 0.35f;
inline constexpr float kGuardAfterTimeout = 0.35f;
// A line that stays silent this long (about six characters at 19200 baud)
// has finished sending whatever was in flight.
inline constexpr double kQuietGap = 0.003;
// StopWatchSetting that turns the watch of the stop input on.
inline constexpr int16_t kWatchStopInput = 999;
// Port scan range (downwards).
inline constexpr int kHighestScannedPort = 20;
inline constexpr const char* kLineSettings = "19200,E,7,1";

// How the last transaction ended (for the service commands and the counters;
// the jobs judge only the decoded values, as the station always did).
enum class ReplyOutcome { Complete, NoReply, ShortReply, Rejected, NoPort };
struct TransactionReport {
  ReplyOutcome outcome = ReplyOutcome::NoPort;
  int expected = 0;      // characters of a complete reply
  int received = 0;      // characters taken
  bool frameOk = false;  // the reply was one well-formed frame (and was decoded)
  std::string error;     // what failed (port, request), empty when nothing did
};
const char* OutcomeText(ReplyOutcome o);

// What one transaction brought back: how it ended and, for a read, its
// items. A read without a clean reply has every item kMissingItem, which each
// job already handles.
struct TransactionResult {
  TransactionReport report;  // report.frameOk: one well-formed reply came (and was decoded)
  bool failed = false;       // the request or the port failed (the station's error flag)
  std::string reply;         // the reply, spaces trimmed; empty unless it was one clean frame
  int count = 0;             // the items a read asked for (0 for a write)
  std::array<int32_t, kMaxItems> items{};

  bool ok() const { return report.frameOk; }
  // Item k (1..count), as the registers number them from the first one.
  int32_t Item(int k) const {
    assert(k >= 1 && k <= count);
    return items[static_cast<size_t>(k - 1)];
  }
  std::span<const int32_t> Items() const { return {items.data(), static_cast<size_t>(count)}; }
};

// The two commands of the line.
inline constexpr int kReadCommand = 51;
inline constexpr int kWriteCommand = 61;

class QX09PLC : public ui::Form {
 public:
  QX09PLC();
  ~QX09PLC() override;

  // ---- Controls --------------------------------------------------------------
  // The serial port (not a visual control; created when the window loads).
  std::unique_ptr<SerialPort> MSComm1;
  ui::Control& Timer1() const { return (*this)("Timer1"); }

  // ---- Form-level variables ----------------------------------------------------
  float PlcLastTimeout = 0;      // time of day the last reply wait ran out
  int16_t StopWatchSetting = 0;  // kWatchStopInput: watch the stop input
  // Request elements of the one-off writes of registers 300 and 302 (0 at
  // load, -1 once sent).
  int16_t Register300Request = 0;
  int16_t Register302Request = 0;
  // Per-slot working values of the dose jobs (index = slot 1..5), kept
  // between jobs.
  float DosePulseAdd[6] = {};
  float DoseMinPulse[6] = {};
  float DoseUnstableSince[6] = {};
  float DoseWeakCount[6] = {};
  float DoseSlowSince[6] = {};

  // ---- Link start and one transaction (transaction.cpp, link_start.cpp) --------
  void Form_Load();
  // Tries to open port k on MSComm1; false when any step failed.
  bool OpenPort(int k);
  // One read of count items (1..63) from register reg on.
  TransactionResult Read(int reg, int count);
  // One write of the items (1..63 of them) to the registers from reg on.
  TransactionResult Write(int reg, std::span<const int32_t> items);
  TransactionResult Write(int reg, std::initializer_list<int32_t> items) {
    return Write(reg, std::span<const int32_t>(items.begin(), items.size()));
  }
  // The one transaction both go through: kReadCommand reads count items,
  // kWriteCommand writes the first count of `items`; any other command does
  // nothing. The transfer buffer (PlcData) keeps the items of the last
  // transfer, as `dump` shows them.
  TransactionResult opokaaa(int command, int count, int reg, std::span<const int32_t> items = {});
  const TransactionReport& LastTransaction() const { return last_; }

  // ---- The poll cycle and its jobs ------------------------------------------------
  void Timer1_Timer();
  // Each returns false when a post could not be served (a value beyond the
  // register arithmetic, an element that does not exist): the request is
  // dropped and the tick ends there, with nothing written for it.
  bool adlc7d();                 // status registers, signals, stirrer
  bool get888();                 // balance keys and weights
  void z9bbb(int s);             // dose job of slot s
  bool adlc7b();                 // timed outputs
  void adlc7a(int16_t& flag);    // axis report
  void to5555as(int16_t which);  // idle command register
  bool TickRunning() const { return tickRunning_; }
  // A transaction is on the line (between its guard wait and its reply
  // taken); another one asked for meanwhile is refused.
  bool TransactionOpen() const { return transactionOpen_; }

  // Puts the form-level variables back to their values before the first load.
  void ResetState();

 protected:
  void OnLoad() override;
  void OnUnload() override;
  void OnTimer(ui::Control& c) override;

 private:
  void RegisterMembers();
  void UnregisterMembers();
  // Sends one frame (`data`: a write's data field) and collects the reply.
  void PLCPPPb2(std::string_view command, int reg, int count, const std::string& data,
                TransactionResult& r);
  // Ends a transaction that has no reply to take.
  void Fail(TransactionResult& r, ReplyOutcome outcome, std::string error, int32_t* counter);
  bool tickRunning_ = false;
  bool transactionOpen_ = false;
  // Counts the closes and new ports of MSComm1, so that a reply wait sees
  // that a handler inside it took its port away.
  uint64_t portGeneration_ = 0;
  TransactionReport last_;
  // The last reply was not one clean frame: the rest of it may still be on
  // its way, so the next request first lets the line fall quiet.
  bool lineSuspect_ = false;
};

// The program's one PLC window (created on first use, not loaded).
QX09PLC& PlcWindow();
bool PlcWindowExists();

}  // namespace dp::plc
