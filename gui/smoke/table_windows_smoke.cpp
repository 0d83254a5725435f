// The bottle table, bottle status list, 180-entry editor and settings window
// on Qt's offscreen platform, on a demo installation: a screenshot of each
// (kept in the build folder's shots/windows for a look), each fitting a
// 1280-pixel screen; and PRINT of the bottle status list writing its page as
// a PDF made for paper (its sheet kept as a picture in shots/windows too).
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/program.h"
#include "app/qxadwb.h"
#include "core/clock.h"
#include "core/paths.h"
#include "gui/gui.h"
#include "gui/print_pdf.h"
#include "gui/qt_app.h"
#include "sim/machine_control.h"
#include "station/station.h"
#include "store/captions.h"
#include "store/demo_captions.h"
#include "store/demo_install.h"
#include "store/dye_catalogue.h"
#include "store/solution_record.h"
#include "store/station_files.h"
#include "ui/event_loop.h"
#include "ui/form.h"
#include "ui/msgbox.h"
#include "ui/print.h"
#include "ui/screenshot.h"
#include "windows/qxady.h"

namespace {

namespace fs = std::filesystem;

// Builds a fresh demo installation in a temporary folder for each test, starts the station on a
// virtual machine and a virtual clock, and lets the event loop run before a test opens its
// windows. The tests then check what lands on disk, the PNG and PDF files, rather than the forms
// themselves.
class TableWindowsSmoke : public ::testing::Test {
 protected:
  void SetUp() override {
    dp::gui::EnsureApplication(/*offscreen=*/true);
    ASSERT_TRUE(dir_.isValid());
    root_ = fs::path(dir_.filePath("c").toStdString());
    fs::create_directories(root_);
    dp::SetRoots({root_, root_ / "network"});
    // Installed before the station starts, so the times it takes are counted from the fixed
    // 08:00:00 and not from the real clock.
    dp::InstallClock(&clock_);
    dp::CreateDemoInstallation();
    dp::store::WriteDemoCaptionFiles();
    machine_ = dp::sim::CreateVirtualMachine();
    dp::station::StartStation();
    dp::ui::EventLoop::Get().RunFor(1.0);
    dp::gui::InstallScreenshots();
  }
  void TearDown() override {
    // The program ends while the clock is still installed; the clock is then taken out because
    // clock_ dies with the fixture.
    dp::ui::Desktop::Get().EndProgram();
    dp::InstallClock(nullptr);
  }

  dp::ui::Form& Open(const char* name) {
    EXPECT_TRUE(dp::ui::Desktop::Get().Show(name)) << name;
    dp::ui::EventLoop::Get().RunFor(0.2);
    return *dp::ui::Desktop::Get().FindForm(name);
  }

  QTemporaryDir dir_;
  fs::path root_;
  dp::VirtualClock clock_{dp::DateTime{2026, 1, 5, 8, 0, 0, 0}};
  std::unique_ptr<dp::sim::MachineControl> machine_;
};

TEST_F(TableWindowsSmoke, ScreenshotsFitTheOperatorScreen) {
  const fs::path shots = fs::path(DP_SHOTS_DIR) / "windows";
  fs::create_directories(shots);
  for (const char* name : {"QXADX", "QXADY", "pu180", "QX09C"}) {
    dp::ui::Form& f = Open(name);
    const std::string png = (shots / (std::string(name) + ".png")).string();
    std::string error;
    ASSERT_TRUE(dp::ui::Screenshot(f, png, error)) << name << ": " << error;
    // Read back from disk, so a file that does not decode fails too.
    QImage shot(QString::fromStdString(png));
    ASSERT_FALSE(shot.isNull()) << name;
    EXPECT_LE(shot.width(), 1280) << name;
    EXPECT_LE(shot.height(), 1024) << name;
    // A lower bound as well, since a tiny picture would pass the two limits above.
    EXPECT_GE(shot.width(), 500) << name;
  }
}

TEST_F(TableWindowsSmoke, PrintWritesThePageAsPdf) {
  dp::gui::InstallPrinting();
  dp::ui::Form& status = Open("QXADY");
  status.Click(status("Command1", 1));
  const fs::path folder = root_ / "kortexe" / "print";
  ASSERT_TRUE(fs::is_directory(folder));
  int pdfs = 0;
  for (const auto& e : fs::directory_iterator(folder)) {
    ++pdfs;
    EXPECT_EQ(e.path().filename().string(), "QXADY_1_1_20260105_080001.pdf");
    std::ifstream in(e.path(), std::ios::binary);
    std::string head(5, '\0');
    in.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
    EXPECT_GT(fs::file_size(e.path()), 1000u);
  }
  EXPECT_EQ(pdfs, 1);
  // Said in the window's language (the demonstration's is language 2).
  const std::string folderShown = folder.string();
  EXPECT_EQ(dp::ui::LastMsgBox().text.rfind("本頁已列印到\n" + folderShown, 0), 0u)
      << dp::ui::LastMsgBox().text;
}

// How many sheets a PDF holds (its page objects).
int PdfSheets(const fs::path& pdf) {
  std::ifstream in(pdf, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int n = 0;
  for (size_t at = bytes.find("/Type /Page"); at != std::string::npos;
       at = bytes.find("/Type /Page", at + 1))
    if (bytes.compare(at, 12, "/Type /Pages") != 0) ++n;
  return n;
}

TEST_F(TableWindowsSmoke, PrintedPageIsMadeForPaper) {
  dp::gui::InstallPrinting();
  // The first dye's code in the station's code page, and grams made as
  // stored by this program ("799.00") and by others ("500.0", "512").
  const std::string code = dp::EncodeCaptionText("紅色 1");
  ASSERT_LE(code.size(), 12u);
  {
    const auto catalogue = dp::MapPath(*dp::CatalogueFileName(1));
    ASSERT_TRUE(catalogue);
    std::fstream f(*catalogue, std::ios::in | std::ios::out | std::ios::binary);
    f.write((code + std::string(12 - code.size(), ' ')).data(), 12);
  }
  for (auto [bottle, made] : {std::pair<int16_t, const char*>{2, "799.00"}, {3, "512"}}) {
    dp::AccessSolutionRecord(dp::kSolutionGet, bottle);
    dp::SolutionRecord.TotalWeightText = made;
    dp::AccessSolutionRecord(dp::kSolutionPut, bottle);
  }
  auto& status = dynamic_cast<dp::windows::QXADY&>(Open("QXADY"));
  const dp::ui::PaperTable page = status.PaperPage();
  // Title, station with the bottles of the page, date and time; the table
  // of the thirty bottles in the window's characters (the catalogue's codes
  // decoded from the station's code page); sheet numbers.
  EXPECT_EQ(page.title, "瓶狀態");
  ASSERT_EQ(page.subtitle.size(), 2u);
  EXPECT_EQ(page.subtitle[0], "站 1    1 ~ 30");
  EXPECT_EQ(page.subtitle[1], "2026-01-05 08:00:01");
  ASSERT_EQ(page.columns.size(), 7u);
  EXPECT_EQ(page.columns[0], "瓶號");
  EXPECT_EQ(page.columns[5], "製液");
  ASSERT_EQ(page.rows.size(), 30u);
  EXPECT_EQ(page.rows[0][0], "1");
  EXPECT_EQ(page.rows[0][1], "紅色 1");
  // One pattern for the grams made.
  EXPECT_EQ(page.rows[0][5], "500.00");
  EXPECT_EQ(page.rows[1][5], "799.00");
  EXPECT_EQ(page.rows[2][5], "512.00");
  EXPECT_EQ(page.rows[5][5], "-");
  EXPECT_EQ(page.rows[29][0], "30");
  EXPECT_EQ(page.sheetWord, "頁");
  EXPECT_EQ(dp::ui::SheetNumberText(page.sheetWord, 1, 1), "頁 1 / 1");

  // The picture of its sheet: white paper all round, dark print in the
  // title's band and in the table, none of the window's grey or buttons.
  const QImage sheet = dp::gui::SheetPicture(page, 1, 100);
  const fs::path shots = fs::path(DP_SHOTS_DIR) / "windows";
  fs::create_directories(shots);
  sheet.save(QString::fromStdString((shots / "QXADY_printed.png").string()));
  auto darkIn = [&](int top, int bottom) {
    int dark = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < sheet.width(); ++x)
        if (qGray(sheet.pixel(x, y)) < 96) ++dark;
    return dark;
  };
  const int margin = 15 * 100 * 10 / 254;  // 15 mm at 100 dpi
  EXPECT_EQ(darkIn(0, margin - 2), 0) << "the top margin is blank";
  EXPECT_GT(darkIn(margin, margin + 30), 100) << "the title";
  EXPECT_GT(darkIn(margin + 100, sheet.height() / 2), 2000) << "the table";
  EXPECT_GT(darkIn(sheet.height() - margin - 20, sheet.height() - margin), 20)
      << "the sheet number";
  int windowGrey = 0;
  for (int y = 0; y < sheet.height(); ++y)
    for (int x = 0; x < sheet.width(); ++x)
      if (sheet.pixel(x, y) == QColor(0x80, 0x80, 0x80).rgb()) ++windowGrey;
  EXPECT_LT(windowGrey, sheet.width()) << "no window background on the paper";

  // The PDF of the page: one sheet; a longer table runs on, numbered.
  const fs::path one = root_ / "one.pdf";
  int sheets = 0;
  std::string error;
  ASSERT_TRUE(dp::ui::PrintTable(page, one.string(), sheets, error)) << error;
  EXPECT_EQ(sheets, 1);
  EXPECT_EQ(PdfSheets(one), 1);
  dp::ui::PaperTable longer = page;
  for (int i = 0; i < 4; ++i)
    longer.rows.insert(longer.rows.end(), page.rows.begin(), page.rows.end());
  const fs::path several = root_ / "several.pdf";
  ASSERT_TRUE(dp::ui::PrintTable(longer, several.string(), sheets, error)) << error;
  EXPECT_GT(sheets, 1);
  EXPECT_EQ(PdfSheets(several), sheets);
  const QImage last = dp::gui::SheetPicture(longer, sheets, 100);
  last.save(QString::fromStdString((shots / "QXADY_printed_last_sheet.png").string()));
}

}  // namespace
