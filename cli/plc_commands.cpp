// Service commands on the PLC line: the request frame of a read or a write
// (as characters, STX and ETX as the bytes 0x02 and 0x03), the decoding of a
// reply read from standard input (item by item, as the codec reads any text;
// exit code 1 when it is not one well-formed reply), and one read or write on
// a real serial line. A bad argument, or a line that cannot be opened (no
// device on the port), is refused (exit code 2) before anything is sent; a
// line that gives no reply, a short one or a bad one is reported (exit code 1).
#include <charconv>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "plc/frame.h"
#include "plc/posix_serial_port.h"
#include "plc/qx09plc.h"
#include "plc/trace.h"

namespace dp::cli {

namespace {

struct PlcArgs {
  int reg = 0;
  int count = 0;
  std::vector<std::string> values;
  int port = 0;
  std::string device;
};

bool Refuse(Context& ctx, const std::string& message) {
  std::fprintf(stderr, "dyeprep: %s\n", message.c_str());
  ctx.exitCode = 2;
  return false;
}

// A 32-bit item: decimal (-2147483648..2147483647) or 0x followed by up to 8
// hexadecimal digits (two's complement).
bool ParseItem(const std::string& text, int32_t& out) {
  const char* b = text.data();
  const char* e = b + text.size();
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    uint32_t u = 0;
    auto r = std::from_chars(b + 2, e, u, 16);
    if (r.ec != std::errc() || r.ptr != e) return false;
    out = static_cast<int32_t>(u);
    return true;
  }
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e;
}

bool CheckRequest(Context& ctx, const char* command, int reg, int count) {
  plc::RequestError e = plc::CheckRequest(command, reg, count);
  if (e == plc::RequestError::None) return true;
  return Refuse(ctx, plc::RequestErrorText(e));
}

// The items of the values; false (refused) on a bad one.
bool LoadItems(Context& ctx, const std::vector<std::string>& values, std::vector<int32_t>& items) {
  items.clear();
  for (const std::string& value : values) {
    int32_t v;
    if (!ParseItem(value, v)) return Refuse(ctx, "value \"" + value + "\" is not a 32-bit item");
    items.push_back(v);
  }
  return true;
}

void PrintFrame(const std::string& frame) {
  std::fwrite(frame.data(), 1, frame.size(), stdout);
  std::fputc('\n', stdout);
}

bool StartTrace(Context& ctx) {
  if (ctx.trace.empty()) return true;
  std::string err;
  if (plc::OpenTraceFile(ctx.trace, err)) return true;
  return Refuse(ctx, err);
}

// One transaction on a real line through the PLC window's own code.
void RunOnLine(Context& ctx, const PlcArgs& a, int command, const std::vector<int32_t>& items) {
  if ((a.port > 0) == !a.device.empty())
    return (void)Refuse(ctx, "give the line as --port N or --device PATH");
  if (!StartTrace(ctx)) return;
  auto port = std::make_unique<plc::PosixSerialPort>();
  if (!a.device.empty()) port->SetDevicePath(a.device);
  plc::PosixSerialPort* raw = port.get();
  plc::QX09PLC w;
  w.MSComm1 = std::move(port);
  if (!w.OpenPort(a.port > 0 ? a.port : 1)) {
    const std::string line = a.port > 0 ? "serial port " + std::to_string(a.port) : "the line";
    return (void)Refuse(ctx, "cannot open " + line + ": " + raw->LastError());
  }
  const plc::TransactionResult result =
      command == plc::kWriteCommand ? w.Write(a.reg, items) : w.Read(a.reg, a.count);
  const plc::TransactionReport& r = result.report;
  w.MSComm1->SetPortOpen(false);
  switch (r.outcome) {
    case plc::ReplyOutcome::Complete:
      if (!r.frameOk) {
        std::fprintf(stderr, "dyeprep: bad reply (frame, command or checksum wrong)\n");
        break;
      }
      if (command == plc::kReadCommand)
        for (int32_t item : result.Items()) std::printf("%d\n", item);
      else
        std::printf("ok\n");
      return;
    case plc::ReplyOutcome::NoReply: std::fprintf(stderr, "dyeprep: no reply\n"); break;
    case plc::ReplyOutcome::ShortReply:
      std::fprintf(stderr, "dyeprep: short reply (%d of %d characters)\n", r.received, r.expected);
      break;
    default:
      std::fprintf(stderr, "dyeprep: %s%s%s\n", plc::OutcomeText(r.outcome),
                   r.error.empty() ? "" : ": ", r.error.c_str());
      break;
  }
  ctx.exitCode = 1;
}

}  // namespace

void AddPlcCommands(CLI::App& app, Context& ctx) {
  auto* plc = app.add_subcommand("plc", "PLC frames and single transactions on a real line");
  plc->require_subcommand(1);
  auto args = std::make_shared<PlcArgs>();

  auto* frame = plc->add_subcommand("frame", "print the request frame of a read or a write");
  frame->require_subcommand(1);
  auto* fread = frame->add_subcommand("read", "request frame of a read of COUNT items");
  fread->add_option("REGISTER", args->reg, "first word register (0..8191)")->required();
  fread->add_option("COUNT", args->count, "items of 32 bits (1..63)")->required();
  fread->callback([&ctx, args] {
    if (!CheckRequest(ctx, "51", args->reg, args->count)) return;
    PrintFrame(plc::RequestFrame("51", args->reg, args->count, ""));
  });
  auto* fwrite = frame->add_subcommand("write", "request frame of a write of the values");
  fwrite->add_option("REGISTER", args->reg, "first word register (0..8191)")->required();
  fwrite->add_option("VALUE", args->values, "32-bit items (decimal or 0x hexadecimal)")->required();
  fwrite->callback([&ctx, args] {
    const int count = static_cast<int>(args->values.size());
    std::vector<int32_t> items;
    if (!CheckRequest(ctx, "61", args->reg, count) || !LoadItems(ctx, args->values, items)) return;
    // The codec numbers a transfer's items from 1.
    items.insert(items.begin(), 0);
    std::string data;
    plc::KPLCss(0, count, items, data);
    PrintFrame(plc::RequestFrame("61", args->reg, count, data));
  });

  auto* decode =
      plc->add_subcommand("decode", "decode a reply of COUNT items read from standard input");
  decode->add_option("COUNT", args->count, "items of 32 bits (1..63)")->required();
  decode->callback([&ctx, args] {
    if (args->count < 1 || args->count > plc::kMaxItems) {
      Refuse(ctx, "item count outside 1..63");
      return;
    }
    std::string reply((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    std::string text = plc::TrimSpaces(reply);
    // A reply the link would refuse gives no items: figures decoded from it
    // would look as good as real ones to whatever reads the output.
    if (!plc::ValidReply(text, "51", plc::ExpectedReplyLength("51", args->count))) {
      std::fprintf(stderr,
                   "dyeprep: not a well-formed reply of %d items; the link would not use it\n",
                   args->count);
      ctx.exitCode = 1;
      return;
    }
    int32_t items[101] = {};
    plc::KPLCss(1, args->count, items, text);
    for (int i = 1; i <= args->count; ++i) std::printf("%d\n", items[i]);
  });

  auto lineOptions = [args](CLI::App* c) {
    auto* p =
        c->add_option("--port", args->port, "serial port number (see DYEPREP_SERIAL_DEVICES)");
    auto* d = c->add_option("--device", args->device, "serial device path")->type_name("PATH");
    p->excludes(d);
  };
  auto* read = plc->add_subcommand("read", "read COUNT items on a real line");
  read->add_option("REGISTER", args->reg, "first word register (0..8191)")->required();
  read->add_option("COUNT", args->count, "items of 32 bits (1..63)")->required();
  lineOptions(read);
  read->callback([&ctx, args] {
    if (!CheckRequest(ctx, "51", args->reg, args->count)) return;
    RunOnLine(ctx, *args, plc::kReadCommand, {});
  });
  auto* write = plc->add_subcommand("write", "write the values on a real line");
  write->add_option("REGISTER", args->reg, "first word register (0..8191)")->required();
  write->add_option("VALUE", args->values, "32-bit items (decimal or 0x hexadecimal)")->required();
  lineOptions(write);
  write->callback([&ctx, args] {
    const int count = static_cast<int>(args->values.size());
    std::vector<int32_t> items;
    if (!CheckRequest(ctx, "61", args->reg, count) || !LoadItems(ctx, args->values, items)) return;
    RunOnLine(ctx, *args, plc::kWriteCommand, items);
  });
}

}  // namespace dp::cli
