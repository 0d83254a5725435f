// The caption routines of the station's windows as tables (control and index
// <- caption record, with fixed text appended where a window adds it). They
// are data here; app/apply_captions.h puts them on the forms.
#include "store/caption_tables.h"

namespace dp {

namespace {

// Constant rows that tie a control name and index to a caption record number, one array per
// window. No caption is read here: a row holds only the number and any fixed suffix. The arrays
// are local to this file, and other code reaches them through the spans at the end. Windows share
// record numbers, so a changed record text can show in several places; record 80 is in six of the
// seven tables.
constexpr CaptionEntry kQXADWb[] = {
    {"Label4", 5, 18},      {"Label4", 0, 768},    {"Label4", 1, 769},    {"Label4", 2, 770},
    {"Label4", 3, 771},     {"Label4", 4, 772},    {"Command1", 3, 779},  {"Command1", 1, 1294},
    {"Command1", 11, 1294}, {"Command1", 5, 1855}, {"Command1", 2, 2120}, {"Command1", 6, 2119},
    {"Command1", 7, 1112},  {"Label4", 37, 766},   {"Label4", 56, 767},   {"Label4", 57, 113},
    {"Label4", 50, 1188},   {"Label4", 23, 763},   {"Label4", 24, 764},   {"Label4", 27, 762},
    {"Command1", 4, 965},   {"Command1", 0, 80},   {"Command1", 8, 2238}, {"Label4", 66, 775},
    {"Command1", 10, 964},
};

// The first row has an empty control name, so it sets the window's title: the text of record 2238,
// then the suffix with its leading spaces. Label7 index 1 has record 0 and shows its suffix alone.
constexpr CaptionEntry kQX09C[] = {
    {"", 0, 2238, "                              < 2011 12 29 >"},
    {"Command1", 1, 41},
    {"Command1", 0, 80},
    {"Label7", 2, 113},
    {"Label7", 1, 0, "no.  1 ~ 10"},
    {"Label7", 3, 2108},
    {"Label7", 5, 421},
    {"Label7", 6, 431},
    {"Label7", 7, 432},
    {"Label7", 8, 433},
    {"Label7", 9, 423},
    {"Label7", 26, 575},
    {"Label7", 25, 574},
    {"Label7", 24, 576, "  11 01 10 00"},
    {"Label7", 14, 786},
    {"Label7", 15, 567},
    {"Label7", 16, 1153},
    {"Label7", 17, 475},
    {"Label7", 18, 1785},
    {"Label7", 19, 1786},
    {"Label7", 20, 374},
    {"Label7", 21, 692},
    {"Label7", 22, 1520, "   <40>"},
    {"Label7", 29, 74},
    {"Label7", 48, 374},
    {"Label7", 37, 775},
    {"Label7", 39, 787},
    {"Label7", 40, 788},
    {"Label7", 41, 789},
    {"Label7", 42, 790},
    {"Label7", 43, 791},
    {"Label7", 44, 792},
    {"Label7", 45, 793},
    {"Label7", 46, 794},
    {"Label7", 47, 795},
    {"Label7", 11, 792},
    {"Command1", 2, 173},
    {"Label2", 0, 604},
    {"Label2", 1, 603},
    {"Command1", 8, 2120},
    {"Command1", 9, 1112},
    {"Command1", 7, 2119},
    {"Command1", 11, 1961},
    {"Command1", 10, 1962},
    {"Command1", 6, 1963},
    {"Label7", 27, 1799},
};

// The index is the control's own, not the row's position; closing the gap at 7 or before 346 would
// caption other controls.
constexpr CaptionEntry kQXADX[] = {
    {"Label1", 0, 18},  {"Label1", 1, 768},    {"Label1", 2, 769},  {"Label1", 3, 770},
    {"Label1", 4, 771}, {"Label1", 5, 772},    {"Label1", 6, 2326}, {"Label1", 8, 2324},
    {"Label1", 9, 73},  {"Label1", 346, 1851}, {"Command1", 0, 80},
};

constexpr CaptionEntry kw300[] = {{"Command1", 1, 2077}, {"Command1", 0, 2079}};

// Record 2120 is the title here and the text of Command1 index 2 in kQXADWb, so both change
// together.
constexpr CaptionEntry kQX09A3[] = {
    {"", 0, 2120},       {"Label7", 0, 1192}, {"Label7", 1, 1193}, {"Label7", 2, 1194},
    {"Label7", 3, 1195}, {"Command1", 1, 41}, {"Command1", 0, 80},
};

constexpr CaptionEntry kQX09A2[] = {
    {"", 0, 2119},       {"Label7", 0, 1157}, {"Label7", 1, 2111}, {"Label7", 3, 1156},
    {"Label7", 4, 1161}, {"Label7", 5, 1159}, {"Command1", 1, 41}, {"Command1", 0, 80},
};

constexpr CaptionEntry kQX09F[] = {
    {"", 0, 100},
    {"Command1", 1, 100},
    {"Command1", 4, 41},
    {"Command1", 0, 80},
};

}  // namespace

// The extern declarations in the header give these const objects external linkage. A span takes
// its length from its array, so an added row needs no count changed.
const std::span<const CaptionEntry> QXADWbCaptions = kQXADWb;
const std::span<const CaptionEntry> QX09CCaptions = kQX09C;
const std::span<const CaptionEntry> QXADXCaptions = kQXADX;
const std::span<const CaptionEntry> w300Captions = kw300;
const std::span<const CaptionEntry> QX09A3Captions = kQX09A3;
const std::span<const CaptionEntry> QX09A2Captions = kQX09A2;
const std::span<const CaptionEntry> QX09FCaptions = kQX09F;

}  // namespace dp
