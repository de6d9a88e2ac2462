// What the editing context hands the symbol property dialogs and reads back from them. The dialogs belong to the
// user interface above this library; these records are what passes between the two through IScoreDialogs.
#pragma once

#include "Source/Mac/MacMFC/CString.h"

namespace nv {

class CDurationChunk;
class CNoteChunk;
class CStemChunk;

// The note and stem properties of one note or rest.
struct CNoteDialogValues {
    // The marks whose playback the dialog pages edit, by page kind.
    enum Mark : int { kStaccato = 0, kTenuto = 1, kFermata = 2, kAccent = 3, kNumMarks = 4 };
    // The page flags a mark's page ends with.
    enum Flag : int { kDontUse = 0, kApplyAll = 1, kFutureFiles = 2, kNumFlags = 3 };

    // Given: the rest or the note's stem, the stem (null for a rest), the note (null for a rest and for a whole
    // or double whole note).
    CDurationChunk* pDuration = nullptr;
    CStemChunk* pStem = nullptr;
    CNoteChunk* pNote = nullptr;
    // Given and read back: the note head shape and the half-beam direction (0 left, 1 right).
    int noteHead = 0;
    int halfBeam = 0;
    // Read back: the note value less one, the dots, the ornament accidentals above and below (accidental codes:
    // 0 none, 8 natural, 32 flat, 128 sharp), the note-head scope checks.
    int duration = 0;
    int dots = 0;
    int upAccid = 0;
    int downAccid = 0;
    int allSimilar = 0;
    int selected = 0;
    // Read back: whether the symbol carries each mark, its value byte (bits 0-6 the percentage, bit 7 "Don't
    // use"), and the flags of its page.
    int hasMark[kNumMarks] = {};
    unsigned char markValue[kNumMarks] = {};
    unsigned char pageFlags[kNumMarks][kNumFlags] = {};
};

// The two-value dialog of slurs, crescendo words, hairpins, dynamic marks, tempo lines and tempo marks: up to two
// sliders with their numbers, a None state, the symbol's uncommon name and the three choices where the result
// goes. The context fills it from the symbol; the dialog hands back the values and choices.
struct CTwoValueDialogValues {
    CString title;
    CString startLabel;
    CString endLabel;
    CString applyToAllText;
    CString noneText;
    bool hideStart = false;
    bool hideNone = true;
    bool showUncommonName = false;
    bool showPercent = false;
    // Keep start <= end, or start >= end.
    bool rising = false;
    bool falling = false;
    int minimum = 0;
    int maximum = 100;
    int defaultStart = 0;
    int defaultEnd = 0;
    int factoryStart = 0;
    int factoryEnd = 0;
    bool defaultNone = false;
    bool factoryNone = false;
    // Given and read back.
    int start = 0;
    int end = 0;
    int none = 0;
    int applyToAll = 0;
    CString uncommonName;
    // Read back.
    int applyToLib = 0;
    bool defaultsReset = false;
};

// The measure properties of the barline that ends a bar.
struct CBarlineDialogValues {
    // Given: which choices the barline allows.
    int canSplit = 1;
    int canRepeat = 0;
    int canPlayback = 1;
    // Given and read back: 0 current time signature, 1 as written; 0 default, 1 page break, 2 no line break;
    // the barline hidden; the line split here; the repeat count less two.
    int playback = 0;
    int pageLayout = 0;
    int invisible = 0;
    int splitSystems = 0;
    int repeatIndex = 0;
};

// The numbers of a tuplet and how its number and symbol show.
struct CTupletDialogValues {
    int division = 0;
    int value = 0;
    int hideValue = 0;
    // 0 this symbol, 1 all symbols (of the value) or all subsequent symbols (of the symbol).
    int valueScope = 0;
    int hideSymbol = 0;
    int symbolScope = 0;
};

} // namespace nv
