// The mapping of a guitar chord onto a harmony element: root, bass, kind value and at most one degree taken from
// the additions text.
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Score/GuitarChordChunk.h"
#include "Source/Score/GuitarChunkData.h"

#include <cstring>
#include <map>
#include <string_view>

namespace nv {

namespace {

// A chord without a kind text stays apart from a major one: with the number "7" plain becomes
// "dominant" and major becomes "major-seventh", while without a number both become "major".
enum class KindClass { plain, major, minor, diminished, augmented };

// Intervals are listed from third to thirteenth, with ninth, eleventh and thirteenth folded into
// one octave (2, 5, 9). Zero means the degree is absent. ToMusicXmlHarmony looks its kind up with
// at(), which throws for an unknown key, so every string HarmonyKindValue can return must have a
// row here.
const std::map<std::string, IntegerNotationChord>& HarmonyKindTable() {
    static const std::map<std::string, IntegerNotationChord> table = {
        {"major", {4, 7, 0, 0, 0, 0}},
        {"minor", {3, 7, 0, 0, 0, 0}},
        {"augmented", {4, 8, 0, 0, 0, 0}},
        {"diminished", {3, 6, 0, 0, 0, 0}},
        {"dominant", {4, 7, 10, 0, 0, 0}},
        {"major-seventh", {4, 7, 11, 0, 0, 0}},
        {"minor-seventh", {3, 7, 10, 0, 0, 0}},
        {"diminished-seventh", {3, 6, 9, 0, 0, 0}},
        {"augmented-seventh", {4, 8, 10, 0, 0, 0}},
        {"half-diminished", {3, 6, 10, 0, 0, 0}},
        {"major-minor", {3, 7, 11, 0, 0, 0}},
        {"major-sixth", {4, 7, 9, 0, 0, 0}},
        {"minor-sixth", {3, 7, 9, 0, 0, 0}},
        {"dominant-ninth", {4, 7, 10, 2, 0, 0}},
        {"major-ninth", {4, 7, 11, 2, 0, 0}},
        {"minor-ninth", {3, 7, 10, 2, 0, 0}},
        {"dominant-11th", {4, 7, 10, 2, 5, 0}},
        {"major-11th", {4, 7, 11, 2, 5, 0}},
        {"minor-11th", {3, 7, 10, 2, 5, 0}},
        {"dominant-13th", {4, 7, 10, 2, 5, 9}},
        {"major-13th", {4, 7, 11, 2, 5, 9}},
        {"minor-13th", {3, 7, 10, 2, 5, 9}},
        {"suspended-second", {2, 7, 0, 0, 0, 0}},
        {"suspended-fourth", {5, 7, 0, 0, 0, 0}},
    };
    return table;
}

// A fixed text field read up to its first zero, never past its end.
std::string_view FieldText(const char* field, size_t size) {
    // The view points into the record itself, so it must not outlive it, and a completely filled
    // field has no zero after it.
    return std::string_view(field, strnlen(field, size));
}

KindClass ClassifyKind(std::string_view kind) {
    // Case matters here, since "m" and "M" differ in nothing else. A text that matches none of
    // these tests, the empty one included, is plain.
    if (kind == "m" || kind == "min")
        return KindClass::minor;
    if (kind == "M" || kind == "maj")
        return KindClass::major;
    if (kind == "dim")
        return KindClass::diminished;
    if (kind == "aug")
        return KindClass::augmented;
    return KindClass::plain;
}

// The letter of a root or bass byte (codes above 7 wrap round the scale) and its alteration.
void NoteStepAndAlter(uint8_t note, std::string& step, int& alter) {
    const int letter = note & 0x3F;
    // Letter code 0 leaves the step empty, which is how a chord without a bass comes out. Example:
    // 0x44 has letter 4 and the sharp bit, giving "F" and +1; 0x82 gives "D" and -1.
    step = letter == 0 ? std::string() : std::string(1, "CDEFGAB"[(letter - 1) % 7]);
    const int accidentals = note & 0xC0;
    // With both accidental bits set (0xC0) neither comparison holds and the note counts as
    // natural.
    alter = accidentals == 0x40 ? 1 : accidentals == 0x80 ? -1 : 0;
}

// Combines the kind class with the number from the suffix. Pairs without a name of their own, such
// as diminished with "6" or augmented with "9", answer "major", so the result is always a key of
// HarmonyKindTable.
std::string HarmonyKindValue(KindClass kind, std::string_view number) {
    const bool majorOrPlain = kind == KindClass::major || kind == KindClass::plain;
    if (number.empty()) {
        switch (kind) {
        case KindClass::minor:
            return "minor";
        case KindClass::diminished:
            return "diminished";
        case KindClass::augmented:
            return "augmented";
        default:
            return "major";
        }
    }
    if (number == "6") {
        if (majorOrPlain)
            return "major-sixth";
        return kind == KindClass::minor ? "minor-sixth" : "major";
    }
    if (number == "7") {
        switch (kind) {
        case KindClass::plain:
            return "dominant";
        case KindClass::major:
            return "major-seventh";
        case KindClass::minor:
            return "minor-seventh";
        case KindClass::diminished:
            return "diminished-seventh";
        case KindClass::augmented:
            return "augmented-seventh";
        }
    }
    static const std::map<std::string_view, std::string_view> kExtended = {
        {"9", "ninth"}, {"11", "11th"}, {"13", "13th"}};
    const auto extended = kExtended.find(number);
    if (extended == kExtended.end())
        return "major";
    // The tail is made a std::string so that it can be joined to the literals below with +.
    const std::string tail(extended->second);
    switch (kind) {
    case KindClass::plain:
        return "dominant-" + tail;
    case KindClass::major:
        return "major-" + tail;
    case KindClass::minor:
        return "minor-" + tail;
    default:
        return "major";
    }
}

// The first degree written in an additions text: an optional opening parenthesis, a modifier, an optional
// number and an optional closing parenthesis. At the leftmost place where a modifier starts the longest such
// piece is taken; the number is then the longest of the allowed ones written there.
struct CDegreeMatch {
    bool found = false;
    bool opening = false;
    std::string modifier;
    std::string number;
    bool closing = false;
};

// Example: "(b5)" gives opening, modifier "b", number "5" and closing. A start without a modifier
// is given up and the search moves one character on with a fresh match, so a stray parenthesis
// earlier in the text does not count.
CDegreeMatch FindDegree(std::string_view text) {
    static constexpr std::string_view kModifiers[] = {"add", "#", "b", "+", "-", "maj", "sus"};
    // Longest first: a number is taken whole, never cut to a shorter one.
    static constexpr std::string_view kNumbers[] = {"13", "11", "9", "7", "5", "4", "2"};
    for (size_t start = 0; start < text.size(); ++start) {
        CDegreeMatch match;
        size_t at = start;
        if (text[at] == '(') {
            match.opening = true;
            ++at;
        }
        const std::string_view rest = text.substr(at);
        // No modifier is the beginning of another one, so their order does not affect the result.
        for (std::string_view modifier : kModifiers)
            if (rest.starts_with(modifier)) {
                match.modifier = modifier;
                break;
            }
        if (match.modifier.empty())
            continue;
        at += match.modifier.size();
        for (std::string_view number : kNumbers)
            if (text.substr(at).starts_with(number)) {
                match.number = number;
                break;
            }
        at += match.number.size();
        // Recorded independently of the opening one: "b5)" is found with closing alone, and the
        // caller then refuses the unequal pair.
        match.closing = at < text.size() && text[at] == ')';
        match.found = true;
        return match;
    }
    return {};
}

// The degree of an alteration (#, b, + or -) of degree h in a chord of the given intervals.
void AlteredDegree(const IntegerNotationChord& chord, int h, CMusicXmlHarmony& out) {
    // Drops the even degrees and the 0 that stands for a missing number. The caller has already
    // set the alteration by then, so only an empty degree type tells that there is no degree.
    if (h != 3 && h != 5 && h != 7 && h != 9 && h != 11 && h != 13)
        return;
    // Example: a flat fifth on "dominant" (4, 7, 10) finds the seventh above it and becomes an
    // alter of 5; on the triad "major" there is no seventh and no degree results.
    if (chord.ValueOf(h) != 0 || h == 3) {
        // Altering a tone the chord has needs the tone above it too (a triad's fifth stays as it is).
        if (chord.ValueOf(h) > 0 && h <= 10 && chord.ValueOf(h + 2) > 0) {
            out.degreeType = "alter";
            out.degreeValue = h;
        }
        return;
    }
    // A missing degree is added only on top of its lower neighbour: a flat ninth on "dominant"
    // rests on the seventh and is added, whereas a sharp eleventh there finds no ninth and yields
    // nothing.
    if (chord.ValueOf(h - 2) > 0) {
        out.degreeType = "add";
        out.degreeValue = h;
    }
}

} // namespace

// Root, bass and kind are filled first, so the early returns further down still hand back a usable
// harmony that merely lacks a degree. The intervals of the chosen kind then decide whether the
// modifier in the additions alters a tone, adds one or is ignored.
CMusicXmlHarmony CGuitarChunkData::ToMusicXmlHarmony(IPropertiesOwner* owner) const {
    CMusicXmlHarmony out;
    const std::string_view kindField = FieldText(kind, sizeof kind);
    const std::string_view suffixField = FieldText(suffix, sizeof suffix);
    const KindClass kindClass = ClassifyKind(kindField);
    static constexpr std::string_view kNumberSuffixes[] = {"6", "7", "9", "11", "13"};
    std::string_view number;
    // The whole suffix must equal a number; "sus" or "7sus" leaves number empty and the kind is
    // chosen as for a bare triad.
    for (std::string_view n : kNumberSuffixes)
        if (suffixField == n)
            number = n;

    NoteStepAndAlter(root, out.rootStep, out.rootAlter);
    NoteStepAndAlter(bass, out.bassStep, out.bassAlter);
    out.kind = HarmonyKindValue(kindClass, number);
    const IntegerNotationChord& chord = HarmonyKindTable().at(out.kind);

    const CDegreeMatch match = FindDegree(FieldText(additions, sizeof additions));
    if (!match.found || match.opening != match.closing)
        return out;
    out.parentheses = match.opening;
    // The number is empty or one of FindDegree's own digit strings, so stoi cannot throw.
    const int h = match.number.empty() ? 0 : std::stoi(match.number);
    const std::string& modifier = match.modifier;
    if (modifier == "#" || modifier == "+")
        out.degreeAlter = 1;
    else if (modifier == "b" || modifier == "-")
        out.degreeAlter = -1;
    out.degreePlusMinus = modifier == "+" || modifier == "-";

    if (modifier == "add") {
        // A tone the kind already contains is not added again: "add9" gives a degree on "major"
        // but none on "dominant-ninth".
        if ((h == 5 || h == 7 || h == 9 || h == 11 || h == 13) && chord.ValueOf(h) == 0) {
            out.degreeType = "add";
            out.degreeValue = h;
        }
    } else if (modifier == "sus") {
        if (h != 0 && h != 2 && h != 4)
            return out;
        // The target in semitones above the root: 2 for a second, 5 for a fourth. A "sus" without
        // a number counts as a fourth.
        const int suspended = h == 2 ? 2 : 5;
        out.degreeType = "alter";
        out.degreeValue = 3;
        // A suspension is expressed as a moved third. From a major third (4) a fourth gives +1 and
        // a second -2; from a minor third (3) they give +2 and -1.
        out.degreeAlter = suspended - chord.ValueOf(3);
        // The kind text below already spells the suspension, for example "7sus4", so the degree
        // itself is marked as not printed.
        out.degreePrinted = false;
        const bool longForms = owner ? owner->GetPropertyValue_bool(CGuitarChordChunk::kLongNamesSetting) : true;
        // The kind is copied into a string first because c_str() needs a closing zero, which the
        // view does not promise.
        out.kindText = std::string(CGuitarChordChunk::GetNormTonality(std::string(kindField).c_str(), longForms)) +
                       std::string(suffixField) + "sus" + match.number;
    } else if (modifier == "maj") {
        if (h == 7 && chord.ValueOf(7) != 0) {
            out.degreeType = "alter";
            out.degreeValue = 7;
            // Raises the seventh to 11 semitones: +1 from 10, +2 from the diminished 9, and 0 when
            // it is major already.
            out.degreeAlter = 11 - chord.ValueOf(7);
        }
    } else {
        AlteredDegree(chord, h, out);
    }
    return out;
}

} // namespace nv
