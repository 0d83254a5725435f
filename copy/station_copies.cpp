// COPYSSS and COPY1234 of the main window, and the copy time stamp (parameter
// file 96, record 1).
#include "app/qxadwb.h"
#include "copy/file_copy.h"
#include "copy/station_copies.h"
#include "core/clock.h"
#include "core/format.h"
#include "core/log.h"
#include "store/app_settings.h"
#include "store/param_record.h"
#include "store/station_files.h"
#include "ui/event_loop.h"

namespace dp::copy {

namespace {

constexpr int kCopied = 9;
constexpr int kFailed = 12;
constexpr int16_t kCopyStampFile = 96;

// Where every station PC keeps its files, under the station-1 names.
constexpr const char* kStationSolutionFile = "\\KORTEXE\\DATA\\ADD20.DAT";
constexpr const char* kStationCatalogueFile = "\\KORTEXE\\DATA\\KORT50.80";

void Yield() { ui::EventLoop::Get().DoEvents(); }

// "yyyy/mm/dd hh:mm" and "9999" in characters 17..20.
void StoreCopyStamp() {
  DateTime t = CurrentDateTime();
  std::string stamp = Format(t.year, "0000") + "/" + Format(t.month, "00") + "/" +
                      Format(t.day, "00") + " " + Format(t.hour, "00") + ":" +
                      Format(t.minute, "00");
  stamp.resize(16, ' ');
  WriteParamText(kCopyStampFile, 1, stamp + "9999");
}

// The copy of one station's file; the colour it ends with.
int CopyToStation(int station, const std::optional<std::string>& source, const char* rest) {
  if (!source) {
    Log().warn("station {} has no file of that kind; nothing copied", station);
    return kFailed;
  }
  return CopyWholeFile(*source, SharePath(StationHost(station), rest)) ? kCopied : kFailed;
}

}  // namespace

std::string StationHost(int station) {
  const auto& hosts = store::TheAppSettings().stationHosts;
  if (station < 1 || station > static_cast<int>(hosts.size())) return {};
  return hosts[static_cast<size_t>(station - 1)];
}

void COPYSSS(app::QXADWb& w) {
  for (int i = 0; i <= 3; ++i) w.Label16(i).SetBackColor(0);
  w.Command1(9).SetEnabled(false);
  Yield();
  StoreCopyStamp();
  for (int s = 1; s <= 4; ++s) {
    if (w.AdSelection != 0 && w.AdSelection != s) continue;
    int colour = CopyToStation(s, SolutionFileName(s), kStationSolutionFile);
    w.Label16(s - 1).SetBackColor(colour);
  }
  Yield();
}

void COPY1234(app::QXADWb& w) {
  w.Command1(13).SetEnabled(false);
  Yield();
  // A station below 2 is station 1, as for its files.
  const int station = StationNumber < 2 ? 1 : StationNumber;
  int colour = CopyToStation(station, CatalogueFileName(station), kStationCatalogueFile);
  w.Label4(78).SetBackColor(colour);
  Yield();
}

void MainCopyButtons(app::QXADWb& w, int index) {
  if (index == 9) COPYSSS(w);
  if (index == 13) COPY1234(w);
}

}  // namespace dp::copy
