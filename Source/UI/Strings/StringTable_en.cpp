// English texts: the program's own language and the fallback for every other table.
#include "Source/UI/Strings/StringTableEntries.h"

namespace nv {

namespace {
// Keep sorted by id.
constexpr CStringTableEntry kEnglish[] = {
    {35, "Incorrect file version"},
    {129, "\nENF\nENF\nENF Files (*.enf)\n.enf\nenffile\nEnhanced Notation Format"},
    {162, "File corrupted"},
    {262, "Loading file\n%s\nplease wait..."},
    {271, "\n Mid\nMid Document\nMIDI (*.mid;*.rmi)\n.mid;.midi;.rmi\nMid.Document\nMidi Document"},
    {296, "Settings\nZoomWndFlags\n65796"},
    {297, "Settings\nZoomWndRect\n0"},
    {20753, "\n Mid\nMid Document\nMIDI (*.mid;*.rmi)\n.mid;.midi;.rmi\nMid.Document\nMidi Document"},
    {24580, "Default"},
    {24581, "Lyric"},
    {24737, "Piano"},
    {33208, " Composer"},
    {33209, " Title"},
    {33210, " Part names"},
    {44000, "Show / hide measure"},
    {44086, "Insert 'Repeat last measure' symbol"},
    {44094, "Remove useless clefs"},
    {44098, "Set default tempo"},
    {44104, "Dynamics properties"},
    {44105, "Slur properties"},
    {44106, "Change bracketing"},
    {44107, "Trill properties"},
    {44108, "Accelerando/descelerando properties"},
    {44109, "Dynamic symbol properties"},
    {44111, "Tempo properties"},
    {44112, "Create staff"},
    {44121, "Insert part"},
    {44124, "Delete part"},
    {44130, "Change velocity"},
    {44157, "Zivad Erido"},
    {46028, "Default Header Page"},
    {46029, "Default Centered"},
    {46030, "Default Left"},
    {46031, "Default Right"},
    {57665, "Quit the application; prompts to save documents\nExit"},
    {61441, ""},
    {61443, "untitled"},
    {61444, ""},
    {61446, "The file is unnamed"},
    {61697, "%1 was not found."},
    {61699, "Save changes to %1?"},
    {61700, ""},
    {61707, ""},
    {61708, ""},
    {61728, ""},
    {61729, ""},
    {61730, ""},
    {61731, ""},
    {61732, ""},
    // File-exception causes 0 to 14.
    {61856, "No error"},
    {61857, "Generic error occured"},
    {61858, "File was not found"},
    {61859, "Bad file path"},
    {61860, "Too many files are opened"},
    {61861, "Access denied"},
    {61862, "The file is invalid"},
    {61863, "Unknown error"},
    {61864, "The directory is full"},
    {61865, "Seek failed"},
    {61866, "A hardware input/output error"},
    {61867, "A sharing violation occured"},
    {61868, "A locking violation occured"},
    {61869, "The disk is full"},
    {61870, "The end of file occured"},
    {63503, "Edit tempo"},
};
// Rows with an empty text take part in the check too, so 61444 must stand between 61443 and 61446.
// Equal ids are refused as well as descending ones: lower_bound stops at the first of two equal
// ids, which would leave the second text unreachable.
static_assert(IsStrictlySortedById(kEnglish), "string ids must be sorted and unique");
} // namespace

// The texts double as source keys for QCoreApplication::translate in the context "StringTable", so
// rewording one detaches it from a translation installed for the old wording. Placeholders such as
// %s and %1 pass through GetMFCString unfilled. A row with "" gives the same result as an absent
// id: 61441 and 61442 both yield an empty CString, and GetUntranslatedStringIds reports neither.
std::span<const CStringTableEntry> GetEnglishStringTable() {
    // GetUntranslatedStringIds walks this view from front to back, so the order of the rows is the
    // order of its result, with one bisecting search of the German table for each non-empty row.
    return kEnglish;
}

} // namespace nv
