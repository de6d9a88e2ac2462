/*
 * Keeps a stem's marks in one array of signed bytes, where the sign of a placement byte tells its
 * side. Construction fills the three percentages from the program's hidden settings; Insert then
 * writes marks, and the top and bottom methods test or clear them by side. Tremolo strokes count
 * for neither side. Set writes a single byte without the exclusion that Insert keeps among
 * ornaments.
 */
#include "Source/Score/StemArticulation.h"

#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"

#include <algorithm>

namespace nv {

namespace {

// The placement bytes: a mark with a side.
constexpr int kFirstPlacement = CStemArticulation::kStaccato;
// The loops over placements rely on these bytes being contiguous, 0 to 6; a byte without a side
// placed among them would be tested and cleared as a mark.
constexpr int kLastPlacement = CStemArticulation::kInvertedMordent;

// Values up to 255 are accepted so that bit 7 survives the cast: 178 is 128 + 50 and becomes -78,
// which means 50 percent, not played. Without a properties owner, or outside 0 to 255, the
// fallback is used.
signed char PercentageSetting(unsigned id, signed char fallback) {
    IPropertiesOwner* owner = CGProperties::getInstance();
    if (!owner)
        return fallback;
    const int value = owner->GetHiddenPropertyValue_int(id);
    // A setting that does not exist reads as -1; the byte keeps its not-played bit 7.
    return value >= 0 && value <= 0xFF ? static_cast<signed char>(value) : fallback;
}

} // namespace

CStemArticulation::CStemArticulation() {
    m_Bytes[kStaccatoLength] = PercentageSetting(kStaccatoLengthSetting, kDefaultStaccatoLength);
    m_Bytes[kTenutoLength] = PercentageSetting(kTenutoLengthSetting, kDefaultTenutoLength);
    m_Bytes[kAccentStrength] = PercentageSetting(kAccentStrengthSetting, kDefaultAccentStrength);
}

signed char CStemArticulation::Get(int index) const {
    return index >= 0 && index < kNumBytes ? m_Bytes[index] : 0;
}

void CStemArticulation::Set(int index, signed char value) {
    if (index >= 0 && index < kNumBytes)
        m_Bytes[index] = value;
}

bool CStemArticulation::HasTopArticulation() const {
    for (int i = kFirstPlacement; i <= kLastPlacement; ++i)
        if (m_Bytes[i] < 0)
            return true;
    // Both bowings are stored as negative numbers, but a sforzando mark is positive, so it is
    // tested against zero instead of by sign.
    return m_Bytes[kBowing] < 0 || m_Bytes[kSforzando] != 0;
}

bool CStemArticulation::HasBottomArticulation() const {
    for (int i = kFirstPlacement; i <= kLastPlacement; ++i)
        if (m_Bytes[i] > 0)
            return true;
    return false;
}

void CStemArticulation::RemoveTopArticulation() {
    for (int i = kFirstPlacement; i <= kLastPlacement; ++i)
        if (m_Bytes[i] < 0)
            m_Bytes[i] = 0;
    m_Bytes[kBowing] = 0;
    m_Bytes[kSforzando] = 0;
}

void CStemArticulation::RemoveBottomArticulation() {
    for (int i = kFirstPlacement; i <= kLastPlacement; ++i)
        if (m_Bytes[i] > 0)
            m_Bytes[i] = 0;
}

// Only the placement marks use the side; tremolo, bowing and sforzando ignore it. A mark already
// there is overwritten, so inserting it on the other side moves it.
void CStemArticulation::Insert(ArticulationType type, bool above) {
    const signed char placement = above ? -1 : 1;
    // A turn, a mordent and an inverted mordent exclude each other, and their accidentals belong to the one
    // that was there.
    auto setOrnament = [&](int which) {
        m_Bytes[kTurn] = 0;
        m_Bytes[kMordent] = 0;
        m_Bytes[kInvertedMordent] = 0;
        m_Bytes[kOrnamentAbove] = 0;
        m_Bytes[kOrnamentBelow] = 0;
        // Written last, because the chosen byte is among those just cleared.
        m_Bytes[which] = placement;
    };
    switch (type) {
    case atStaccato:
        m_Bytes[kStaccato] = placement;
        break;
    case atTenuto:
        m_Bytes[kTenuto] = placement;
        break;
    case atAccent:
        m_Bytes[kAccent] = placement;
        break;
    case atSoftAccent:
        m_Bytes[kSoftAccent] = placement;
        break;
    case atTremolo1:
    case atTremolo2:
    case atTremolo3:
    case atTremolo4:
        // The tremolo types are consecutive, so the stroke count is the distance from the first
        // plus one: atTremolo3 gives 7 - 5 + 1 = 3.
        m_Bytes[kTremoloStrokes] = static_cast<signed char>(type - atTremolo1 + 1);
        break;
    case atDownBow:
        m_Bytes[kBowing] = -1;
        break;
    case atUpBow:
        m_Bytes[kBowing] = -2;
        break;
    case atSforzando:
        m_Bytes[kSforzando] = 2;
        break;
    case atSforzato:
        m_Bytes[kSforzando] = 1;
        break;
    case atTurn:
        setOrnament(kTurn);
        break;
    case atMordent:
        setOrnament(kMordent);
        break;
    case atInvertedMordent:
        setOrnament(kInvertedMordent);
        break;
    default:
        break;
    }
}

bool CStemArticulation::operator==(const CStemArticulation& other) const {
    // All fifteen bytes count, so records with the same marks but different percentages are
    // unequal.
    return std::equal(std::begin(m_Bytes), std::end(m_Bytes), std::begin(other.m_Bytes));
}

} // namespace nv
