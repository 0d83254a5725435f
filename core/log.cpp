// The installation's log behind spdlog: a ring of recent lines, standard
// error, and once opened the rotating file.
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>

#include "core/log.h"

namespace dp {

namespace {

constexpr size_t kRingLines = 200;

// The base class takes mutex_ before it calls sink_it_, so that method must not lock again. Lines
// is called from outside the sink and therefore takes the same mutex itself, copying the lines out
// so that the caller holds no reference into the ring.
class RingSink : public spdlog::sinks::base_sink<std::mutex> {
 public:
  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> lock(mutex_);
    return {lines_.begin(), lines_.end()};
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    std::string line(spdlog::level::to_string_view(msg.level).data(),
                     spdlog::level::to_string_view(msg.level).size());
    line += ": ";
    line.append(msg.payload.data(), msg.payload.size());
    lines_.push_back(std::move(line));
    // One line goes in per call, so dropping one is enough: the 201st line pushes out the first.
    if (lines_.size() > kRingLines) lines_.pop_front();
  }
  void flush_() override {}

 private:
  std::deque<std::string> lines_;
};

// The ring and the logger are never destroyed: objects that outlive main
// (a batch still open at exit, forms unloading) may still log.
std::shared_ptr<RingSink>& Ring() {
  static auto* ring = new std::shared_ptr<RingSink>(std::make_shared<RingSink>());
  return *ring;
}

std::shared_ptr<spdlog::logger> MakeStderrLogger() {
  auto err = std::make_shared<spdlog::sinks::stderr_sink_mt>();
  err->set_level(spdlog::level::warn);
  err->set_pattern("dyeprep: %l: %v");
  // Every logger built here gets the same ring sink, which is why recent lines survive a change of
  // logger. The logger's info level is applied before the sinks' own levels, so info lines reach
  // the ring while standard error shows only warnings and worse.
  auto logger = std::make_shared<spdlog::logger>("dyeprep", spdlog::sinks_init_list{Ring(), err});
  logger->set_level(spdlog::level::info);
  return logger;
}

std::shared_ptr<spdlog::logger>& Current() {
  static auto* logger = new std::shared_ptr<spdlog::logger>(MakeStderrLogger());
  return *logger;
}

bool& Verbose() {
  static bool on = false;
  return on;
}

}  // namespace

// The reference is valid only while this logger is installed; fetch it anew after OpenLogFile or
// ResetLog instead of keeping it.
spdlog::logger& Log() { return *Current(); }

void SetVerboseLog(bool on) { Verbose() = on; }
bool VerboseLog() { return Verbose(); }

bool OpenLogFile(const std::string& file, std::string* error) {
  // Read once per opening: a later SetVerboseLog changes nothing until the log file is opened
  // again.
  const bool verbose = Verbose();
  try {
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    auto rotating = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(file, 1 << 20, 3);
    rotating->set_pattern("%Y-%m-%d %H:%M:%S.%e %l %v");
    auto err = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    err->set_level(verbose ? spdlog::level::debug : spdlog::level::off);
    err->set_pattern("dyeprep: %l: %v");
    auto logger =
        std::make_shared<spdlog::logger>("dyeprep", spdlog::sinks_init_list{Ring(), rotating, err});
    logger->set_level(verbose ? spdlog::level::debug : spdlog::level::info);
    // Lines of level info and above are flushed as they are written; debug lines may wait in the
    // buffer for the next such line.
    logger->flush_on(spdlog::level::info);
    // Installed last, so an exception from creating the folder or opening the file leaves the
    // previous logger working.
    Current() = logger;
    return true;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
}

void ResetLog() { Current() = MakeStderrLogger(); }

std::vector<std::string> RecentLogLines() { return Ring()->Lines(); }

}  // namespace dp
