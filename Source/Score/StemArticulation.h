// The articulation marks of a stem: fifteen signed bytes. The placement bytes hold 0 (none), a negative value
// (the mark above the chord, at the stem end) or a positive value (below).
#pragma once

namespace nv {

// The marks that InsertArticulation puts on a stem (palette order).
enum ArticulationType : int {
    atStaccato = 1,
    atTenuto = 2,
    atAccent = 3,
    atSoftAccent = 4,
    atTremolo1 = 5,
    atTremolo2 = 6,
    atTremolo3 = 7,
    atTremolo4 = 8,
    atDownBow = 9,
    atUpBow = 10,
    atSforzando = 11, // "sfz"
    atSforzato = 12,  // "sf"
    atTurn = 13,
    atMordent = 14,
    atInvertedMordent = 15,
};

class CStemArticulation {
public:
    enum Byte : int {
        kStaccato = 0,        // placement
        kAccent = 1,          // placement
        kSoftAccent = 2,      // placement
        kTurn = 3,            // placement
        kTenuto = 4,          // placement
        kMordent = 5,         // placement
        kInvertedMordent = 6, // placement
        kTremoloStrokes = 7,  // strokes through the stem, 0..4
        kBowing = 8,          // 0 none, -1 down-bow, -2 up-bow
        kSforzando = 9,       // 0 none, 1 "sf", 2 "sfz"
        kStaccatoLength = 10, // low 7 bits: percentage of the note length kept; bit 7: not played
        kTenutoLength = 11,   // low 7 bits: percentage added to the note length; bit 7: not played
        kAccentStrength = 12, // low 7 bits: percentage added to the velocity; bit 7: not played
        kOrnamentAbove = 13,  // accidental over a turn or mordent (ENF_ACCIDENTAL)
        kOrnamentBelow = 14,  // accidental under a turn or inverted mordent (ENF_ACCIDENTAL)
        kNumBytes = 15,
    };

    // The hidden program settings that give a new record's percentages, and their values when unset.
    static constexpr unsigned kStaccatoLengthSetting = 1068;
    static constexpr unsigned kTenutoLengthSetting = 1064;
    static constexpr unsigned kAccentStrengthSetting = 1065;
    static constexpr signed char kDefaultStaccatoLength = 50;
    static constexpr signed char kDefaultTenutoLength = 30;
    static constexpr signed char kDefaultAccentStrength = 15;

    // A new record: no marks; the three percentages from the program settings.
    CStemArticulation();

    // A byte by index; an index outside 0..14 reads 0 and is ignored when written.
    signed char Get(int index) const;
    void Set(int index, signed char value);

    // A mark drawn above the chord: a placement byte or the bowing negative, or a sforzando mark.
    bool HasTopArticulation() const;
    // A placement byte positive.
    bool HasBottomArticulation() const;
    // Clears the placement bytes that are negative, the bowing and the sforzando mark.
    void RemoveTopArticulation();
    // Clears the placement bytes that are positive.
    void RemoveBottomArticulation();

    // The change of InsertArticulation: the mark of the type, above or below where the mark has a side. A
    // turn or mordent replaces the other ornaments and drops the ornament accidentals. Any other type changes
    // nothing.
    void Insert(ArticulationType type, bool above);

    bool operator==(const CStemArticulation& other) const;
    bool operator!=(const CStemArticulation& other) const { return !(*this == other); }

private:
    signed char m_Bytes[kNumBytes] = {};
};

} // namespace nv
