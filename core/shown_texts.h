// The texts the program shows that are not caption records: message boxes,
// the prompt line, the built-in texts used where a caption file holds none,
// and the status texts of the windows. One table per language
// (core/shown_texts_en.cpp, core/shown_texts_zh.cpp), each text under its
// name, so a translator finds them all in one place. A text with a number or
// a name in it holds %1, %2 ... where they go (Filled puts them in).
// The window's language is chosen above this layer: store/window_texts.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace dp {

enum class Text : int16_t {
  // ---- The prompt line of the main window (built-in texts of caption
  // records 1601..1622, in the order of app::Prompt).
  PromptIdle,
  PromptRunning,
  PromptZeroing,
  PromptPlaceVessel,
  PromptPlaceBoth,
  PromptBottomWater,
  PromptManualAddition,
  PromptPourStock,
  PromptPourDyeBox,
  PromptWaterRunning,
  PromptTopUp,
  PromptLiftVessel,
  PromptLiftStageOne,
  PromptStageTwoVessel,
  PromptStageTwoConfirm,
  PromptVesselLifted,
  PromptNotAnswering,
  PromptSeconds,
  PromptCancelled,
  PromptOutOfTolerance,
  PromptWaterShort,
  PromptGrams,

  // ---- The main window.
  BalanceSilent,        // a balance's weight when its line is silent
  ReadErrors3kg,        // built-in text of caption record 2420
  ReadErrors300g,       // built-in text of caption record 2421
  ProgramTitle,         // the title of the program's own boxes
  FilesNotWritable,     // %1: what is wrong with the folder
  StartupStepFailed,    // %1: the step and why
  SettingsFileProblem,  // %1: the program's settings file, %2: what is wrong in it
  FolderUnmapped,       // %1: the folder of the station's files
  FolderNotCreated,     // %1: the folder
  FolderNotWritable,    // %1: the folder, %2: why
  StopRunningQuestion,  // closing the main window
  StopRunningTitle,
  BalanceOverload,        // %1: the balance's limit
  RecipeEntryNotStarted,  // %1: the command line, %2: why

  // ---- The run.
  TopUpPostRefused,   // why a refused top-up did not run, when the link says nothing
  TopUpNotRun,        // %1: why, %2: grams missing
  WaterStoppedShort,  // %1: why, %2: the valve, %3: grams missing
  GiveUpUnsettled,    // the reasons of a water that stopped short
  GiveUpTooLittle,
  GiveUpTimeLimit,
  GiveUpTooManyPulses,
  TopUpLimits,         // %1: the job's status, %2: its time limit
  HistoryNotWritten,   // %1: why
  BatchRowMismatch,    // a stage-2 row whose batch table row is not its own
  ValveNotCalibrated,  // %1: the valve
  ResultNotStored,
  VesselLiftedDuringWater,
  VesselBackQuestion,
  ResultOk,  // the result label of a batch that ended well

  // ---- The secondary windows.
  PrintStation,  // built-in text of the bottle status page's caption records
  PrintSheet,
  PrintedTo,
  NotPrinted,
  PrintNeedsWindows,
  PrintPathUnmapped,
  DriftValve,  // %1: valve, %2: learned flow, %3: calibrated flow, %4: drift %
  DriftAdvice,
  NoteField,   // %1: field number (a text that could not be stored whole)
  NoteRecord,  // %1: record number
  NoteBottle,  // %1: bottle number

  // ---- Recipe entry.
  NoteAutoWaterLimit,
  EditLocked,  // %1: caption record of the entry check

  // ---- Station copy.
  PathsNotKept,   // %1: why; the paths' notes follow
  PathKeptAs,     // %1: path number, %2: as typed, %3: as kept
  ReceiptCopied,  // the copy window's receipt line: %1: time, %2: bytes
  ReceiptFailed,  // %1: time, %2: why

  // ---- The PLC link.
  SerialListMalformed,  // %1: what is wrong with the list
  // Why the dose job refuses a post (shown when a top-up does not run).
  DoseSlotMissing,         // %1: slot
  DoseOutputMissing,       // %1: output
  DoseBalanceMissing,      // %1: balance
  DoseBottleUncalibrated,  // %1: bottle
  DoseValveUncalibrated,   // %1: valve, %2 and %3: its ValveTable elements
  DoseTargetZero,

  // ---- The program's own settings and its batch history.
  HostRefused,             // %1: the entry, %2: the station
  HistoryDamaged,          // %1: what was damaged, %2: the file it was set aside as
  HistoryMigrated,         // %1: the old schema version, %2: the new one
  HistoryInterruptedOne,   // %1: 1
  HistoryInterruptedMany,  // %1: how many batches
  HistoryNotRecorded,      // %1: why

  // ---- Stored texts (a window's text that a record could not hold whole).
  RecordTextUnheld,  // %1: what, %2: as typed, %3: code page
  RecordTextCut,     // %1: what, %2: as typed, %3: record length, %4: code page, %5: as stored

  Count
};

inline constexpr int kTextCount = static_cast<int>(Text::Count);

// The languages of the table (a caption file's language number chooses one:
// store/window_texts.h).
enum class Language : int16_t { English, Chinese };
inline constexpr Language kLanguages[] = {Language::English, Language::Chinese};

struct TextEntry {
  Text id;
  const char* text;
};

// True when table holds each name once, in the order of Text (each
// language's table is checked with it as it is compiled).
template <size_t N>
constexpr bool InTextOrder(const TextEntry (&table)[N]) {
  if (N != static_cast<size_t>(kTextCount)) return false;
  for (size_t i = 0; i < N; ++i)
    if (static_cast<size_t>(table[i].id) != i || table[i].text == nullptr) return false;
  return true;
}

// One language's table, in the order of Text.
std::span<const TextEntry> TextTable(Language language);

// The text of id in language (UTF-8).
std::string_view TextIn(Language language, Text id);

// pattern with %1 .. %9 replaced by values[0] .. values[8] in one pass (a
// value that holds "%2" stays as it is); a mark without a value stays.
std::string Filled(std::string_view pattern, std::initializer_list<std::string_view> values);

}  // namespace dp
