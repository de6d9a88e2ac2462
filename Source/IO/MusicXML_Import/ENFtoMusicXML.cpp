/*
 * Writes one part of a score as a partwise MusicXML 2.0 file. Export opens a QSaveFile and hands
 * an XML stream to CPartWriter, which groups the staves into score-parts and then goes through
 * them bar by bar, staff by staff and voice by voice. The free functions at the top translate the
 * model's values into the names and numbers of the format. The writing methods share the stream
 * and m_nPos, the time cursor that decides where forward and backup elements go. Elements leave in
 * the order in which the calls are made, so that order is part of the format.
 */
#include "Source/IO/MusicXML_Import/ENFtoMusicXML.h"

#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Score/ArpeggioChunk.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/DynaSymbolChunk.h"
#include "Source/Score/GuitarChordChunk.h"
#include "Source/Score/JumpChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/Score/TupletChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <QSaveFile>
#include <QString>
#include <QXmlStreamWriter>

#include <algorithm>
#include <climits>
#include <vector>

namespace nv {

namespace musicxml_out {

// The row of an unpitched note's display position: percussion staves show their instruments at the places the
// treble clef gives the lines.
constexpr int kDisplayClef = ctTreble;
// Letters count scale steps, seven to the octave. 35 is 5 * 7, so PitchOfLetter finds step C and
// octave 5 - 1 = 4.
constexpr int kLetterOfMiddleC = 35;
// Staff size 100 is the favourite line distance of a new measure.
constexpr int kNormalLineDistance = CMeasure::kDefaultLineDistance;

// The score-parts of the file: one row, or the rows of one grand staff.
struct CScorePart {
    // Top row first and never empty: CollectScoreParts puts the first staff in before it stores
    // the entry, and WritePartList reads front() without a test.
    std::vector<CStaff*> staves;
};

// Rounds toward minus infinity for a positive b, where plain division rounds toward zero.
// FloorDiv(-1, 7) is -((1 + 6) / 7) = -1, which leaves step -1 + 7 = 6; with plain division the
// step would be -1, an index before the start of the step table.
int FloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The table follows the order of the enumeration from ENF_DURATION_BREVE on, so a new duration
// needs its name at the same place. A value outside the range is written as a quarter.
const char* TypeName(ENF_DURATION duration) {
    static const char* const kNames[] = {"breve", "whole", "half", "quarter", "eighth",
                                         "16th",  "32nd",  "64th", "128th"};
    return CDurationChunk::IsValidDuration(duration) ? kNames[duration - ENF_DURATION_BREVE] : "quarter";
}

// Texts from the model may hold characters XML can't carry (control characters from an old file): they go.
QString XmlText(const QString& text) {
    QString clean;
    clean.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        // A proper pair is copied whole and its second half skipped. This test has to come before
        // the next one, which drops surrogates and would otherwise remove both halves of a valid
        // character.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            clean.append(c);
            clean.append(text.at(++i));
            continue;
        }
        // What reaches this line as a surrogate has no partner. Tab, line feed and carriage return
        // are the characters below 0x20 that XML 1.0 allows, so they stay.
        if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF || (u < 0x20 && u != '\t' && u != '\n' && u != '\r'))
            continue;
        clean.append(c);
    }
    return clean;
}

// The sign, line and clef-octave-change of a MusicXML clef element. An octaveChange of 0 is left
// out by the writers, just as a line of 0 is.
struct CClefSign {
    const char* sign;
    int line; // 0: none written
    int octaveChange;
};

// Used both for the clef at the start of a bar and for a change inside it, so the two agree. An
// unknown type falls to the treble clef, the same default that ClefTypeOf gives for a missing
// clef.
CClefSign ClefSign(ClefType type) {
    switch (type) {
    case ctBass:
        return {"F", 4, 0};
    case ctMezzoSoprano:
        return {"C", 2, 0};
    case ctAlto:
        return {"C", 3, 0};
    case ctTenor:
        return {"C", 4, 0};
    case ctTrebleOttavaAlta:
        return {"G", 2, 1};
    case ctTrebleOttavaBassa:
        return {"G", 2, -1};
    case ctBassOttavaAlta:
        return {"F", 4, 1};
    case ctBassOttavaBassa:
        return {"F", 4, -1};
    case ctPercussion:
        return {"percussion", 0, 0};
    case ctTabulature:
        return {"TAB", 0, 0};
    case ctSoprano:
        return {"C", 1, 0};
    case ctTreble:
    default:
        return {"G", 2, 0};
    }
}

// Having a type for a missing clef lets WriteAttributes compare two bars without null tests: no
// clef and a treble clef count as equal, and no clef element is written between them.
ClefType ClefTypeOf(const CClefChunk* clef) {
    return clef ? clef->GetClefType() : ctTreble;
}

// The format counts sharps upward and flats downward from zero, so three flats give -3. The count
// is clamped before the sign is applied, which keeps a damaged value within kMaxCount on either
// side. A missing key or another kind gives 0.
int FifthsOf(const CKeySignatureChunk* key) {
    if (!key)
        return 0;
    const int count = std::clamp(key->GetCount(), 0, CKeySignatureChunk::kMaxCount);
    if (key->GetKind() == CKeySignatureChunk::kSharps)
        return count;
    if (key->GetKind() == CKeySignatureChunk::kFlats)
        return -count;
    return 0;
}

// Kinds 4, 6, 7 and 8 open a repeated section.
bool OpensSection(BarlineType type) {
    return type == btRepeatStart || type == btRepeatEndStart || type == btDoubleThenRepeatStart ||
           type == btFinalThenRepeatStart;
}

// The bar-style of a barline closing a bar; null for a plain line.
const char* EndBarStyle(BarlineType type) {
    switch (type) {
    case btDouble:
    case btDoubleThenRepeatStart:
        return "light-light";
    case btFinal:
    case btRepeatEnd:
    case btRepeatEndStart:
    // This type and btDoubleThenRepeatStart give the closing bar a style of its own, while their
    // repeat sign belongs to the next bar, where OpensSection recognises them.
    case btFinalThenRepeatStart:
        return "light-heavy";
    default:
        return nullptr;
    }
}

// "1, 2" for the endings whose bits the mask sets.
QString EndingNumbers(unsigned mask) {
    // Bit 0 stands for ending 1, so a mask of 5 (bits 0 and 2) gives "1, 3". A mask of 0 gives an
    // empty text; both barline writers test for that before they call.
    QString numbers;
    for (int n = 0; n < 32; ++n) {
        if (!(mask & (1u << n)))
            continue;
        if (!numbers.isEmpty())
            numbers += QStringLiteral(", ");
        numbers += QString::number(n + 1);
    }
    return numbers;
}

// The names follow the order of the kinds from dtPPP to dtFP. Null for a kind outside that range
// tells WriteDynamics that there is no standard mark to write.
const char* DynamicName(int kind) {
    static const char* const kNames[] = {"ppp", "pp", "p",   "mp",   "mf",   "f", "ff",
                                         "fff", "sf", "sfz", "pppp", "ffff", "fp"};
    return kind >= dtPPP && kind <= dtFP ? kNames[kind - dtPPP] : nullptr;
}

// The jump marks as printed, and what the sound element tells a player.
struct CJumpSign {
    // Either words or glyph is set for a known type, together with sound and value. When both are
    // null the type is unknown and WriteJumps skips it before it reads the other two.
    const char* words; // null for a sign drawn as a glyph
    const char* glyph; // "segno", "coda" or null
    const char* sound; // the sound attribute, null for none
    const char* value;
};

CJumpSign JumpSign(RepeatType type) {
    switch (type) {
    case rtDaCapoAlCoda:
        return {"d.c. al coda", nullptr, "dacapo", "yes"};
    case rtDalSegnoAlCoda:
        return {"d.s. al coda", nullptr, "dalsegno", "segno"};
    case rtDaCapoAlFine:
        return {"d.c. al fine", nullptr, "dacapo", "yes"};
    case rtDaCapoAlSegno:
        return {"d.c. al segno", nullptr, "dacapo", "yes"};
    case rtFine:
        return {"Fine", nullptr, "fine", "yes"};
    // The value is a label that the dalsegno jumps below and above name again, so a player can
    // match the jump with its target. The coda and tocoda entries are paired in the same way.
    case rtSegno:
        return {nullptr, "segno", "segno", "segno"};
    case rtDalSegnoAlFine:
        return {"d.s. al fine", nullptr, "dalsegno", "segno"};
    case rtCoda:
        return {nullptr, "coda", "coda", "coda"};
    case rtToCoda:
        return {"To Coda", nullptr, "tocoda", "coda"};
    case rtDaCapo:
        return {"D.C.", nullptr, "dacapo", "yes"};
    case rtDalSegno:
        return {"D.S.", nullptr, "dalsegno", "segno"};
    default:
        return {nullptr, nullptr, nullptr, nullptr};
    }
}

// Segno and Coda stand at the start of the bar after their barline, the texts at the end of the bar before.
bool JumpOpensBar(RepeatType type) {
    return type == rtSegno || type == rtCoda;
}

const char* AccidentalName(unsigned char accidental) {
    // The parentheses flag and the two lowest bits are masked out before the comparison, so a sign
    // with either of them set still finds its name. WriteChunk reads the parentheses flag from the
    // unmasked value.
    switch (accidental & ~(ACC_PARENTHESES | 0x03)) {
    case ACC_NATURAL:
        return "natural";
    case ACC_FLAT:
        return "flat";
    case ACC_DOUBLE_FLAT:
        return "flat-flat";
    case ACC_SHARP:
        return "sharp";
    case ACC_DOUBLE_SHARP:
        return "double-sharp";
    default:
        return nullptr;
    }
}

// A pitch as MusicXML spells it: step letter, alteration in semitones and octave, with middle C in
// octave 4.
struct CPitch {
    char step;
    int alter;
    int octave;
};

// The octave is found first, and what is left after it is the step. Letter 40 gives 40 / 7 = 5 and
// step 40 - 35 = 5, an A in octave 4. The alteration stays 0 for the caller to fill in, and the
// octave is held to the format's range of 0 to 9.
CPitch PitchOfLetter(int letter) {
    static const char kSteps[] = "CDEFGAB";
    const int octave = FloorDiv(letter, 7);
    return {kSteps[letter - octave * 7], 0, std::clamp(octave - 1, 0, 9)};
}

// A pitch spelled from its MIDI number alone (tablature notes), sharps for the black keys.
CPitch PitchOfMidi(int midi) {
    static const char kSteps[] = "CCDDEFFGGAAB";
    static const int kAlters[] = {0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0};
    // The clamp comes first so that the remainder below is a valid index into both tables. Number
    // 61 gives 61 % 12 = 1, a C with alter 1, and 61 / 12 - 1 = 4, so C sharp in octave 4.
    midi = std::clamp(midi, 0, 127);
    return {kSteps[midi % 12], kAlters[midi % 12], std::clamp(midi / 12 - 1, 0, 9)};
}

// Writes the XML of one part and serves one call of Write. It keeps references to the stream, the
// score and the system manager, so these must outlive it. The score-parts are collected once in
// the constructor, and the part list and the part elements both go through that same list, which
// keeps their ids in step.
class CPartWriter {
public:
    // The part must have a system manager, as it is dereferenced here; Export tests for that
    // first. The division count is kept at 1 or more, so time values can't all scale to zero.
    CPartWriter(QXmlStreamWriter& writer, CScore& score, CPart& part, CProgressInterface* progress)
        : m_w(writer), m_score(score), m_manager(*part.GetSystemManager()), m_pProgress(progress),
          m_nDivisions(std::max(1, part.CalculateOptimalDurationDivision())) {
        CollectScoreParts();
    }

    bool Write();

private:
    // What a measure writes of one staff's attributes, kept to see what changed.
    struct CStaffState {
        // The starting values are not compared in the first bar, where WriteAttributes writes key
        // and staff details in any case. From then on they hold what the previous bars left
        // behind.
        int fifths = 0;
        bool detailsShown = true;
        int lines = 0;
        int size = 0;
    };

    void CollectScoreParts();
    void WritePartList();
    bool WritePart(const CScorePart& scorePart, int index);
    void WriteMeasure(const CScorePart& scorePart, int index, int bar, std::vector<CStaffState>& states,
                      const CTimeSignatureChunk*& time);
    void WriteAttributes(const CScorePart& scorePart, int bar, std::vector<CStaffState>& states,
                         const CTimeSignatureChunk*& time);
    void WriteStaff(const CScorePart& scorePart, int staffIndex, CMeasure* measure, long long barLength);
    void WriteSymbols(std::vector<const CMeasureChunk*>& pending, size_t& next, int upTo, int staffNumber, bool multi);
    void WriteClefChange(const CClefChunk* clef, int staffNumber, bool multi);
    void WriteDynamics(const CDynaSymbolChunk* mark, int staffNumber, bool multi);
    void WriteHarmony(const CGuitarChordChunk* chord, int staffNumber, bool multi);
    void WriteJumps(const CBarlineChunk* barline, bool opening);
    long long WriteChunk(const CDurationChunk* chunk, const CVerticalEventChunk* ve, int voice, int staffIndex,
                         int staffCount, long long barLength, bool percussion);
    void WriteNotations(const CDurationChunk* chunk, const CVerticalEventChunk* ve, const CNoteBaseChunk* note,
                        bool first);
    void WritePitch(const CNoteBaseChunk* note, const CVerticalEventChunk* ve, bool percussion);
    void WriteTimeModification(const CDurationChunk* chunk);
    void WriteForward(long long duration, int voice, int staffNumber, bool multi);
    void WriteBackup(long long duration);
    void WriteLeftBarline(const CSystem* bar);
    void WriteRightBarline(const CSystem* bar);
    long long ToDivisions(long long time) const;
    long long BarLength(const CSystem* bar) const;
    // Without a progress object an export can't be cancelled.
    bool Cancelled() const { return m_pProgress && m_pProgress->WasCancel(); }

    QXmlStreamWriter& m_w;
    CScore& m_score;
    CSystemManager& m_manager;
    CProgressInterface* m_pProgress;
    // Divisions to a quarter note, the unit of the durations in the file and of m_nPos.
    int m_nDivisions;
    std::vector<CScorePart> m_ScoreParts;
    // Where the measure being written stands, in divisions from its start.
    long long m_nPos = 0;
};

// Goes down the rows once and makes one score-part of each plain staff or grand staff. Ossia
// staves get none.
void CPartWriter::CollectScoreParts() {
    using namespace bracketing;
    const int rows = m_manager.GetNumOfStaffs();
    for (int r = 0; r < rows; ++r) {
        CStaff* staff = m_manager.GetStaffRef(r);
        if (!staff || staff->IsOssiaStaff())
            continue;
        CScorePart scorePart;
        scorePart.staves.push_back(staff);
        const unsigned flags = staff->GetBracketing();
        // A group is followed downward when this row is marked as its first and not also as its
        // last. A row with other flags, such as one from the middle of a group whose first row is
        // missing, becomes a score-part of its own.
        if ((flags & kGrandStaffGroup) && (flags & kGrandStaffFirst) && !(flags & kGrandStaffLast)) {
            // The grand staff runs down to the row that closes it; ossia rows inside it are left out.
            int last = r;
            for (int k = r + 1; k < rows; ++k) {
                CStaff* below = m_manager.GetStaffRef(k);
                if (!below)
                    break;
                const unsigned belowFlags = below->GetBracketing();
                // A row outside the group, or one that starts a new group, ends the search without
                // being taken, so a grand staff with no closing row can't swallow its neighbour.
                if (!(belowFlags & kGrandStaffGroup) || (belowFlags & kGrandStaffFirst))
                    break;
                // Set for ossia rows too, so that the outer loop passes over them. With row 0 as
                // the first, row 1 an ossia inside the group and row 2 as the last, the score-part
                // gets rows 0 and 2, and the outer loop goes on at row 3.
                last = k;
                if (!below->IsOssiaStaff())
                    scorePart.staves.push_back(below);
                if (belowFlags & kGrandStaffLast)
                    break;
            }
            r = last;
        }
        m_ScoreParts.push_back(std::move(scorePart));
    }
}

// Writes the whole document in the order the format asks for: work, identification, part list,
// then the parts. The result is false when a part was cancelled; errors of the stream are not seen
// here, so Export tests for them separately.
bool CPartWriter::Write() {
    m_w.writeStartDocument();
    m_w.writeDTD(QStringLiteral("<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 2.0 Partwise//EN\" "
                                "\"http://www.musicxml.org/dtds/partwise.dtd\">"));
    m_w.writeStartElement(QStringLiteral("score-partwise"));
    m_w.writeAttribute(QStringLiteral("version"), QStringLiteral("2.0"));
    const QString title = XmlText(m_score.GetTitle());
    if (!title.isEmpty()) {
        m_w.writeStartElement(QStringLiteral("work"));
        m_w.writeTextElement(QStringLiteral("work-title"), title);
        m_w.writeEndElement();
    }
    const QString composer = XmlText(m_score.GetComposer());
    if (!composer.isEmpty()) {
        m_w.writeStartElement(QStringLiteral("identification"));
        m_w.writeStartElement(QStringLiteral("creator"));
        m_w.writeAttribute(QStringLiteral("type"), QStringLiteral("composer"));
        m_w.writeCharacters(composer);
        m_w.writeEndElement();
        m_w.writeEndElement();
    }
    WritePartList();
    if (m_pProgress)
        m_pProgress->BeginSubproces(std::max<int>(1, static_cast<int>(m_ScoreParts.size())));
    // The first part that reports a cancel ends the loop. The progress level and the open elements
    // are still closed below, so each begin keeps its end.
    bool written = true;
    for (size_t i = 0; i < m_ScoreParts.size() && written; ++i) {
        written = WritePart(m_ScoreParts[i], static_cast<int>(i));
        if (m_pProgress)
            m_pProgress->Step(1);
    }
    if (m_pProgress)
        m_pProgress->EndSubproces();
    m_w.writeEndElement();
    m_w.writeEndDocument();
    return written;
}

void CPartWriter::WritePartList() {
    m_w.writeStartElement(QStringLiteral("part-list"));
    for (size_t i = 0; i < m_ScoreParts.size(); ++i) {
        const CStaff* staff = m_ScoreParts[i].staves.front();
        m_w.writeStartElement(QStringLiteral("score-part"));
        // The id is made from the position in the list in the same way as in WritePart. The two
        // must stay alike, since a part element refers to its score-part by this id.
        m_w.writeAttribute(QStringLiteral("id"), QStringLiteral("P%1").arg(i + 1));
        m_w.writeTextElement(QStringLiteral("part-name"), XmlText(staff->GetName()));
        const QString abbreviation = XmlText(staff->GetNameAbbr());
        if (!abbreviation.isEmpty())
            m_w.writeTextElement(QStringLiteral("part-abbreviation"), abbreviation);
        m_w.writeEndElement();
    }
    m_w.writeEndElement();
}

// Writes the bars of one score-part. The attribute states and the last time signature live for
// this call, so each score-part starts afresh and repeats the key and time in its own first bar.
// False means that the user cancelled.
bool CPartWriter::WritePart(const CScorePart& scorePart, int index) {
    m_w.writeStartElement(QStringLiteral("part"));
    m_w.writeAttribute(QStringLiteral("id"), QStringLiteral("P%1").arg(index + 1));
    const int bars = m_manager.GetNumOfSystems();
    if (m_pProgress)
        m_pProgress->BeginSubproces(std::max(1, bars));
    std::vector<CStaffState> states(scorePart.staves.size());
    const CTimeSignatureChunk* time = nullptr;
    bool written = true;
    for (int b = 0; b < bars; ++b) {
        // Polled once per bar. The break leads to the same closing calls as a normal end, which
        // keeps the progress levels and the XML elements balanced.
        if (Cancelled()) {
            written = false;
            break;
        }
        WriteMeasure(scorePart, index, b, states, time);
        if (m_pProgress)
            m_pProgress->Step(1);
    }
    if (m_pProgress)
        m_pProgress->EndSubproces();
    m_w.writeEndElement();
    return written;
}

long long CPartWriter::ToDivisions(long long time) const {
    // Rounded: lengths inside nested tuplets are whole divisions but whole score units only approximately.
    const long long scaled = time * m_nDivisions;
    // Half a quarter is added away from zero before the division cuts off the fraction. With 4
    // divisions, a time of half a quarter scales to 2 * kQuarter and gives 2; a value slightly
    // under that, as a nested tuplet may produce, gives 2 as well.
    return (scaled >= 0 ? scaled + scoretime::kQuarter / 2 : scaled - scoretime::kQuarter / 2) / scoretime::kQuarter;
}

// A bar without a time signature counts as one whole note.
long long CPartWriter::BarLength(const CSystem* bar) const {
    const CTimeSignatureChunk* time = bar->GetTimeSignature();
    return ToDivisions(time ? time->GetTimeDuration() : scoretime::kWhole);
}

// Writes one bar of one score-part. The left barline and the attributes come before the notes, the
// right barline after them. The states and the time signature are passed by reference because
// WriteAttributes updates them for the next bar.
void CPartWriter::WriteMeasure(const CScorePart& scorePart, int index, int bar, std::vector<CStaffState>& states,
                               const CTimeSignatureChunk*& time) {
    const CSystem* system = m_manager.GetSystemRef(static_cast<size_t>(bar));
    m_w.writeStartElement(QStringLiteral("measure"));
    m_w.writeAttribute(QStringLiteral("number"), QString::number(bar + 1));
    // A bar without a system still gets its empty measure element, so the bar numbers of the
    // score-parts stay in line.
    if (!system) {
        m_w.writeEndElement();
        return;
    }
    WriteLeftBarline(system);
    WriteAttributes(scorePart, bar, states, time);
    // The part's jump marks go with its first score-part, as its barlines' numbers do.
    if (index == 0)
        WriteJumps(system->GetBeginBarline(), true);

    const long long barLength = BarLength(system);
    // The cursor belongs to the measure and is shared by its staves: WriteStaff starts from where
    // the staff above it ended and goes back from there.
    m_nPos = 0;
    for (size_t s = 0; s < scorePart.staves.size(); ++s)
        WriteStaff(scorePart, static_cast<int>(s), scorePart.staves[s]->GetMeasureRef(bar), barLength);

    const CBarlineChunk* end = system->GetEndBarline();
    // The test is the one WriteJumps makes for closing marks, so the cursor is moved only if
    // something may follow. With a bar of 16 divisions and the cursor at 12, a forward of 4 brings
    // the marks to the end of the bar. Voice and staff are given as 0, which WriteForward leaves
    // out.
    if (index == 0 && end &&
        std::any_of(end->GetJumpSymbols().begin(), end->GetJumpSymbols().end(),
                    [](const CJumpChunk* j) { return !j->IsHidden() && !JumpOpensBar(j->GetType()); })) {
        if (m_nPos < barLength)
            WriteForward(barLength - m_nPos, 0, 0, false);
        WriteJumps(end, false);
    }
    WriteRightBarline(system);
    m_w.writeEndElement();
}

// Writes what has changed since the previous bar, and in the first bar the full set. The blocks
// follow the order the format lays down inside attributes: divisions, key, time, staves, clef,
// staff-details.
void CPartWriter::WriteAttributes(const CScorePart& scorePart, int bar, std::vector<CStaffState>& states,
                                  const CTimeSignatureChunk*& time) {
    const bool first = bar == 0;
    const bool multi = scorePart.staves.size() > 1;
    const CSystem* system = m_manager.GetSystemRef(static_cast<size_t>(bar));
    bool open = false;
    // Opens the attributes element the first time a block has something to write. A bar without
    // changes thus gets no empty element, and the flag tells the end of the method whether there
    // is one to close.
    auto begin = [&] {
        if (!open)
            m_w.writeStartElement(QStringLiteral("attributes"));
        open = true;
    };
    if (first) {
        begin();
        m_w.writeTextElement(QStringLiteral("divisions"), QString::number(m_nDivisions));
    }

    // Keys: one for all staves when they agree, else one per staff that changed.
    std::vector<int> fifths(scorePart.staves.size());
    std::vector<bool> keyChanged(scorePart.staves.size());
    bool anyKey = false;
    for (size_t s = 0; s < scorePart.staves.size(); ++s) {
        const CMeasure* m = scorePart.staves[s]->GetMeasureRef(bar);
        fifths[s] = FifthsOf(m ? m->GetKeySignature() : nullptr);
        keyChanged[s] = first || fifths[s] != states[s].fifths;
        anyKey = anyKey || keyChanged[s];
    }
    if (anyKey) {
        begin();
        // Whether the staves agree is judged on their present keys, not on the changes. If two
        // staves go from 0 and 0 to 2 and 0, a key with number 1 is written. If they then go to 2
        // and 2, one key without a number is written and holds for both.
        const bool agree = std::all_of(fifths.begin(), fifths.end(), [&](int f) { return f == fifths[0]; });
        for (size_t s = 0; s < scorePart.staves.size(); ++s) {
            if (agree ? s != 0 : !keyChanged[s])
                continue;
            m_w.writeStartElement(QStringLiteral("key"));
            if (!agree)
                m_w.writeAttribute(QStringLiteral("number"), QString::number(s + 1));
            m_w.writeTextElement(QStringLiteral("fifths"), QString::number(fifths[s]));
            m_w.writeEndElement();
        }
        for (size_t s = 0; s < scorePart.staves.size(); ++s)
            states[s].fifths = fifths[s];
    }

    const CTimeSignatureChunk* signature = system ? system->GetTimeSignature() : nullptr;
    // The objects are compared, not their numbers. Bars that share one signature object write it
    // once, while a new object with the same numbers is written again.
    if (signature && signature != time) {
        begin();
        int beats = signature->GetNumerator();
        int beatType = signature->GetDenominator();
        m_w.writeStartElement(QStringLiteral("time"));
        // A denominator of 0 marks a signature drawn as a sign: numerator 2 is the cut sign,
        // another value the common one. The symbol has to be chosen before GetNumDenom replaces
        // both numbers with the ones to be written as beats and beat-type.
        if (beatType == 0) {
            m_w.writeAttribute(QStringLiteral("symbol"), beats == 2 ? QStringLiteral("cut") : QStringLiteral("common"));
            signature->GetNumDenom(beats, beatType);
        }
        m_w.writeTextElement(QStringLiteral("beats"), QString::number(beats));
        m_w.writeTextElement(QStringLiteral("beat-type"), QString::number(beatType));
        m_w.writeEndElement();
    }
    // Also done when the bar has no signature; the next signature then differs from null and is
    // written.
    time = signature;

    if (first && multi) {
        begin();
        m_w.writeTextElement(QStringLiteral("staves"), QString::number(scorePart.staves.size()));
    }

    for (size_t s = 0; s < scorePart.staves.size(); ++s) {
        const CStaff* staff = scorePart.staves[s];
        const CMeasure* m = staff->GetMeasureRef(bar);
        if (!m)
            continue;
        const ClefType type = ClefTypeOf(m->GetBeginingClef());
        const CMeasure* before = first ? nullptr : staff->GetMeasureRef(bar - 1);
        // The comparison is with the clef at the end of the previous bar, not at its start. A
        // change inside that bar was already written by WriteClefChange and is not repeated here.
        // If the previous measure is missing, the clef is written.
        if (!first && before && ClefTypeOf(before->GetEndingClef()) == type)
            continue;
        begin();
        const CClefSign sign = ClefSign(type);
        m_w.writeStartElement(QStringLiteral("clef"));
        if (multi)
            m_w.writeAttribute(QStringLiteral("number"), QString::number(s + 1));
        m_w.writeTextElement(QStringLiteral("sign"), QString::fromLatin1(sign.sign));
        if (sign.line != 0)
            m_w.writeTextElement(QStringLiteral("line"), QString::number(sign.line));
        if (sign.octaveChange != 0)
            m_w.writeTextElement(QStringLiteral("clef-octave-change"), QString::number(sign.octaveChange));
        m_w.writeEndElement();
    }

    for (size_t s = 0; s < scorePart.staves.size(); ++s) {
        const CMeasure* m = scorePart.staves[s]->GetMeasureRef(bar);
        if (!m)
            continue;
        CStaffState now = states[s];
        now.detailsShown = m->AreStaffDetailsShown();
        now.lines = m->GetRealNumStaffLines();
        // The size is a whole percentage of the normal line distance: the normal distance gives
        // 100, twice that gives 200.
        now.size = m->GetFavouriteMeasureParam(CMeasure::mpLineDistance) * 100 / kNormalLineDistance;
        const bool changed =
            now.detailsShown != states[s].detailsShown || now.lines != states[s].lines || now.size != states[s].size;
        // Stored before the test below, so the state follows the model even in bars that write
        // nothing.
        states[s] = now;
        if (!first && !changed)
            continue;
        begin();
        m_w.writeStartElement(QStringLiteral("staff-details"));
        if (multi)
            m_w.writeAttribute(QStringLiteral("number"), QString::number(s + 1));
        m_w.writeAttribute(QStringLiteral("print-object"),
                           now.detailsShown ? QStringLiteral("yes") : QStringLiteral("no"));
        m_w.writeTextElement(QStringLiteral("staff-lines"), QString::number(now.lines));
        m_w.writeTextElement(QStringLiteral("staff-size"), QString::number(now.size));
        m_w.writeEndElement();
    }
    if (open)
        m_w.writeEndElement();
}

// Writes the notes, rests and marks of one staff in one bar. The chunks are first sorted into
// events and marks. Each voice slot in use then runs from the start of the bar through the events,
// and the marks go along with the first of these voices.
void CPartWriter::WriteStaff(const CScorePart& scorePart, int staffIndex, CMeasure* measure, long long barLength) {
    if (!measure)
        return;
    const bool multi = scorePart.staves.size() > 1;
    const int staffNumber = staffIndex + 1;
    const bool percussion = scorePart.staves[static_cast<size_t>(staffIndex)]->IsPercussionStaff();
    std::vector<const CVerticalEventChunk*> events;
    // Clef changes inside the bar, dynamics and chord symbols, written where the first voice reaches them.
    std::vector<const CMeasureChunk*> symbols;
    for (const CMeasureChunk* chunk : measure->GetChunks()) {
        const unsigned tag = chunk->GetTag();
        if (tag == CVerticalEventChunk::kTag) {
            events.push_back(static_cast<const CVerticalEventChunk*>(chunk));
        } else if (tag == CClefChunk::kTag) {
            // A clef at position 0 is the one the bar begins with, which WriteAttributes takes
            // care of.
            if (chunk->GetLogicalPos() > 0)
                symbols.push_back(chunk);
        } else if (tag == CDynaSymbolChunk::kTag || tag == CGuitarChordChunk::kTag) {
            if (!chunk->IsHidden())
                symbols.push_back(chunk);
        }
    }
    size_t nextSymbol = 0;
    bool firstVoice = true;
    for (int slot = 0; slot < CVerticalEventChunk::kNumSlots; ++slot) {
        // An unused slot is passed over before the backup, so it leaves no trace in the file and
        // the cursor stays where it was.
        if (std::none_of(events.begin(), events.end(), [&](const CVerticalEventChunk* e) { return e->GetStem(slot); }))
            continue;
        // The format has one running position per measure. After a voice that ended at 12, a
        // backup of 12 returns to the start of the bar before the next voice begins. The same step
        // takes a lower staff back after the staff above it.
        if (m_nPos > 0)
            WriteBackup(m_nPos);
        m_nPos = 0;
        // Voice numbers must differ between the staves of one score-part. Slot 0 of the first
        // staff is voice 1, and slot 0 of the second staff is voice 1 + kNumSlots.
        const int voice = slot + 1 + CVerticalEventChunk::kNumSlots * staffIndex;
        for (const CVerticalEventChunk* ve : events) {
            const CDurationChunk* chunk = ve->GetStem(slot);
            if (!chunk)
                continue;
            // Grace notes take no time in the file: they cause no forward, and WriteChunk returns
            // 0 for them, so the cursor stays in place.
            const bool grace = ve->GetGraceType() != GRACE_NONE;
            if (!grace) {
                const long long start = ToDivisions(static_cast<long long>(ve->GetTimePos()) - ve->GetGraceTime());
                // A gap in the voice is bridged with a forward. If the cursor is already at or
                // past the start, as rounding may cause, the note simply follows.
                if (start > m_nPos) {
                    WriteForward(start - m_nPos, voice, staffNumber, multi);
                    m_nPos = start;
                }
            }
            if (firstVoice)
                WriteSymbols(symbols, nextSymbol, ve->GetLogicalPos(), staffNumber, multi);
            // WriteChunk returns the duration it wrote, so the cursor follows the file and not the
            // model's own time positions.
            m_nPos += WriteChunk(chunk, ve, voice, staffIndex, static_cast<int>(scorePart.staves.size()), barLength,
                                 percussion);
        }
        if (firstVoice)
            WriteSymbols(symbols, nextSymbol, INT_MAX, staffNumber, multi);
        firstVoice = false;
    }
    // firstVoice is still set here when no slot had a stem, which means that the marks have not
    // been written yet.
    if (firstVoice && !symbols.empty()) {
        // A staff without notes in this bar still shows its marks, at the bar's start.
        if (m_nPos > 0)
            WriteBackup(m_nPos);
        m_nPos = 0;
        WriteSymbols(symbols, nextSymbol, INT_MAX, staffNumber, multi);
    }
}

void CPartWriter::WriteSymbols(std::vector<const CMeasureChunk*>& pending, size_t& next, int upTo, int staffNumber,
                               bool multi) {
    // The index is the caller's, so successive calls go on where the last one stopped and a mark
    // is written once. The loop ends at the first mark beyond upTo, which relies on the marks
    // being in order of position. INT_MAX lets the remaining ones through.
    for (; next < pending.size() && pending[next]->GetLogicalPos() <= upTo; ++next) {
        const CMeasureChunk* chunk = pending[next];
        switch (chunk->GetTag()) {
        case CClefChunk::kTag:
            WriteClefChange(static_cast<const CClefChunk*>(chunk), staffNumber, multi);
            break;
        case CDynaSymbolChunk::kTag:
            WriteDynamics(static_cast<const CDynaSymbolChunk*>(chunk), staffNumber, multi);
            break;
        case CGuitarChordChunk::kTag:
            WriteHarmony(static_cast<const CGuitarChordChunk*>(chunk), staffNumber, multi);
            break;
        default:
            break;
        }
    }
}

// A change in mid-bar needs an attributes element of its own between the notes, at the point the
// cursor has reached.
void CPartWriter::WriteClefChange(const CClefChunk* clef, int staffNumber, bool multi) {
    const CClefSign sign = ClefSign(clef->GetClefType());
    m_w.writeStartElement(QStringLiteral("attributes"));
    m_w.writeStartElement(QStringLiteral("clef"));
    if (multi)
        m_w.writeAttribute(QStringLiteral("number"), QString::number(staffNumber));
    m_w.writeTextElement(QStringLiteral("sign"), QString::fromLatin1(sign.sign));
    if (sign.line != 0)
        m_w.writeTextElement(QStringLiteral("line"), QString::number(sign.line));
    if (sign.octaveChange != 0)
        m_w.writeTextElement(QStringLiteral("clef-octave-change"), QString::number(sign.octaveChange));
    m_w.writeEndElement();
    m_w.writeEndElement();
}

void CPartWriter::WriteDynamics(const CDynaSymbolChunk* mark, int staffNumber, bool multi) {
    const QString text = XmlText(mark->GetText());
    const char* name = DynamicName(mark->GetKind());
    // A text of its own takes precedence over the kind. A mark with neither would leave an empty
    // dynamics element, so nothing is written.
    if (text.isEmpty() && !name)
        return;
    m_w.writeStartElement(QStringLiteral("direction"));
    m_w.writeAttribute(QStringLiteral("placement"), QStringLiteral("below"));
    m_w.writeStartElement(QStringLiteral("direction-type"));
    m_w.writeStartElement(QStringLiteral("dynamics"));
    if (!text.isEmpty())
        m_w.writeTextElement(QStringLiteral("other-dynamics"), text);
    else
        m_w.writeEmptyElement(QString::fromLatin1(name));
    m_w.writeEndElement();
    m_w.writeEndElement();
    if (multi)
        m_w.writeTextElement(QStringLiteral("staff"), QString::number(staffNumber));
    // The sound's dynamics are percentages of the velocity of forte.
    const double forte = GetDefaultDynaVal(dtF);
    // QXmlStreamWriter lets attributes be added to an empty element until something else is
    // written, and closes the element by itself. The end call after it therefore closes the
    // direction. A mark as loud as the default forte gives 100.
    m_w.writeEmptyElement(QStringLiteral("sound"));
    m_w.writeAttribute(QStringLiteral("dynamics"), QString::number(mark->GetVolume() * 100.0 / forte));
    m_w.writeEndElement();
}

void CPartWriter::WriteHarmony(const CGuitarChordChunk* chord, int staffNumber, bool multi) {
    const CGuitarChunkData& data = chord->GetData();
    // With its six low bits at zero the root names no note, and a harmony can't be written without
    // one.
    if ((data.root & 0x3F) == 0)
        return;
    const CMusicXmlHarmony h = data.ToMusicXmlHarmony(m_score.GetDocProperties());
    m_w.writeStartElement(QStringLiteral("harmony"));
    m_w.writeStartElement(QStringLiteral("root"));
    m_w.writeTextElement(QStringLiteral("root-step"), QString::fromStdString(h.rootStep));
    if (h.rootAlter != 0)
        m_w.writeTextElement(QStringLiteral("root-alter"), QString::number(h.rootAlter));
    m_w.writeEndElement();
    m_w.writeStartElement(QStringLiteral("kind"));
    // The attributes of kind have to be written before its characters, since the stream closes the
    // start tag once content follows.
    if (!h.kindText.empty())
        m_w.writeAttribute(QStringLiteral("text"), XmlText(QString::fromStdString(h.kindText)));
    if (h.parentheses)
        m_w.writeAttribute(QStringLiteral("parentheses-degrees"), QStringLiteral("yes"));
    m_w.writeCharacters(QString::fromStdString(h.kind));
    m_w.writeEndElement();
    // A bass byte without a letter names no note.
    if (data.bass != 0 && !h.bassStep.empty()) {
        m_w.writeStartElement(QStringLiteral("bass"));
        m_w.writeTextElement(QStringLiteral("bass-step"), QString::fromStdString(h.bassStep));
        if (h.bassAlter != 0)
            m_w.writeTextElement(QStringLiteral("bass-alter"), QString::number(h.bassAlter));
        m_w.writeEndElement();
    }
    // An empty degree type means that the chord has no added or altered degree to write.
    if (!h.degreeType.empty()) {
        m_w.writeStartElement(QStringLiteral("degree"));
        if (!h.degreePrinted)
            m_w.writeAttribute(QStringLiteral("print-object"), QStringLiteral("no"));
        m_w.writeTextElement(QStringLiteral("degree-value"), QString::number(h.degreeValue));
        m_w.writeStartElement(QStringLiteral("degree-alter"));
        if (h.degreePlusMinus)
            m_w.writeAttribute(QStringLiteral("plus-minus"), QStringLiteral("yes"));
        m_w.writeCharacters(QString::number(h.degreeAlter));
        m_w.writeEndElement();
        m_w.writeTextElement(QStringLiteral("degree-type"), QString::fromStdString(h.degreeType));
        m_w.writeEndElement();
    }
    if (multi)
        m_w.writeTextElement(QStringLiteral("staff"), QString::number(staffNumber));
    m_w.writeEndElement();
}

// Called twice per bar, at its start with opening set and at its end without it. The filter splits
// the marks between the two calls, so barline marks of either sort can be held in one list.
void CPartWriter::WriteJumps(const CBarlineChunk* barline, bool opening) {
    if (!barline)
        return;
    for (const CJumpChunk* jump : barline->GetJumpSymbols()) {
        if (jump->IsHidden() || JumpOpensBar(jump->GetType()) != opening)
            continue;
        const CJumpSign sign = JumpSign(jump->GetType());
        if (!sign.words && !sign.glyph)
            continue;
        m_w.writeStartElement(QStringLiteral("direction"));
        m_w.writeAttribute(QStringLiteral("placement"), QStringLiteral("above"));
        m_w.writeStartElement(QStringLiteral("direction-type"));
        if (sign.glyph)
            m_w.writeEmptyElement(QString::fromLatin1(sign.glyph));
        else
            m_w.writeTextElement(QStringLiteral("words"), QString::fromLatin1(sign.words));
        m_w.writeEndElement();
        m_w.writeEmptyElement(QStringLiteral("sound"));
        m_w.writeAttribute(QString::fromLatin1(sign.sound), QString::fromLatin1(sign.value));
        m_w.writeEndElement();
    }
}

// Writes one chord, rest or grace chord as note elements and returns how far the position has
// moved. The order inside a note is fixed by the format: grace or chord, pitch or rest, duration,
// ties, voice, type, dots, accidental, time modification, staff and notations.
long long CPartWriter::WriteChunk(const CDurationChunk* chunk, const CVerticalEventChunk* ve, int voice, int staffIndex,
                                  int staffCount, long long barLength, bool percussion) {
    const bool grace = ve->GetGraceType() != GRACE_NONE;
    const bool rest = chunk->GetTag() == CRestChunk::kTag;
    // The limit below matters for a whole rest in a short bar: a length of 16 in a bar of 12
    // divisions becomes 12, so the voice does not run over the barline.
    long long duration = chunk->CalculateMusicXMLDuration(m_nDivisions);
    // A long rest fills its voice up to the bar's length at most, as the bar's time positions count it.
    if (rest && chunk->GetDuration() <= ENF_DURATION_HALF && barLength > 0)
        duration = std::min(duration, barLength);
    // A very short value may round to 0 divisions, which would be no valid duration, so at least 1
    // is written. The grace case has to come after this, because there 0 is intended.
    duration = std::max(duration, 1LL);
    if (grace)
        duration = 0;

    // Collected before anything is written, because a stem without notes takes a different path
    // below. The cast is needed as GetNextNote takes a pointer to a non-const note.
    std::vector<const CNoteBaseChunk*> notes;
    for (const CNoteBaseChunk* note = chunk->GetFirstNote(); note;
         note = chunk->GetNextNote(const_cast<CNoteBaseChunk*>(note)))
        notes.push_back(note);
    if (!rest && notes.empty()) {
        // A stem that lost its notes holds its time without sounding.
        if (!grace)
            WriteForward(duration, voice, staffIndex + 1, staffCount > 1);
        return duration;
    }
    // A rest has no note object but still needs one note element, so the loop runs once with a
    // null note; the steps that need a note test for it.
    const size_t count = rest ? 1 : notes.size();
    for (size_t i = 0; i < count; ++i) {
        const CNoteBaseChunk* note = rest ? nullptr : notes[i];
        m_w.writeStartElement(QStringLiteral("note"));
        if (grace) {
            m_w.writeEmptyElement(QStringLiteral("grace"));
            if (ve->GetGraceType() == GRACE_ACCIACCATURA)
                m_w.writeAttribute(QStringLiteral("slash"), QStringLiteral("yes"));
        }
        // The notes after the first are marked as chord members. A reader places them at the same
        // time as the first one, which is why the duration is returned once and not added up per
        // note.
        if (i > 0)
            m_w.writeEmptyElement(QStringLiteral("chord"));
        if (rest)
            m_w.writeEmptyElement(QStringLiteral("rest"));
        else
            WritePitch(note, ve, percussion);
        if (!grace)
            m_w.writeTextElement(QStringLiteral("duration"), QString::number(duration));
        // The tie elements tell what sounds; the tied elements written in WriteNotations tell what
        // is drawn. A note in the middle of a chain gets both stop and start.
        if (note && note->GetPrevTiedNote()) {
            m_w.writeEmptyElement(QStringLiteral("tie"));
            m_w.writeAttribute(QStringLiteral("type"), QStringLiteral("stop"));
        }
        if (note && note->GetNextTiedNote()) {
            m_w.writeEmptyElement(QStringLiteral("tie"));
            m_w.writeAttribute(QStringLiteral("type"), QStringLiteral("start"));
        }
        m_w.writeTextElement(QStringLiteral("voice"), QString::number(voice));
        m_w.writeTextElement(QStringLiteral("type"), QString::fromLatin1(TypeName(chunk->GetDuration())));
        for (int d = 0; d < chunk->GetDots(); ++d)
            m_w.writeEmptyElement(QStringLiteral("dot"));
        // A dynamic_cast of a null pointer gives null, so rests pass through here without a test
        // of their own.
        if (const auto* own = dynamic_cast<const CNoteChunk*>(note)) {
            if (const char* accidental = AccidentalName(own->GetAccidental())) {
                m_w.writeStartElement(QStringLiteral("accidental"));
                if (own->GetAccidental() & ACC_PARENTHESES)
                    m_w.writeAttribute(QStringLiteral("parentheses"), QStringLiteral("yes"));
                m_w.writeCharacters(QString::fromLatin1(accidental));
                m_w.writeEndElement();
            }
        }
        WriteTimeModification(chunk);
        if (staffCount > 1) {
            int staff = staffIndex;
            if (const auto* placed = dynamic_cast<const CNoteChunk*>(note)) {
                // A note written on the neighbouring staff belongs to that staff of the grand staff.
                const int relation = staffpitch::Relation(placed->GetPitch());
                // On the second of two staves (index 1) a note related to the staff above gets
                // index 0 and is written as staff 1. The limits keep the number within the grand
                // staff. The voice stays that of the home staff, so the chord is not torn apart.
                if (relation == staffpitch::kStaffAbove)
                    staff = std::max(0, staff - 1);
                else if (relation == staffpitch::kStaffBelow)
                    staff = std::min(staffCount - 1, staff + 1);
            }
            m_w.writeTextElement(QStringLiteral("staff"), QString::number(staff + 1));
        }
        WriteNotations(chunk, ve, note, i == 0);
        m_w.writeEndElement();
    }
    return duration;
}

// Chooses among three spellings: a display position for percussion staves, the staff position read
// through the clef for ordinary notes, and the MIDI number alone where there is no usable clef or
// the note is not a CNoteChunk.
void CPartWriter::WritePitch(const CNoteBaseChunk* note, const CVerticalEventChunk* ve, bool percussion) {
    const auto* own = dynamic_cast<const CNoteChunk*>(note);
    const int pitch = own ? own->GetPitch() : 0;
    if (own && percussion) {
        // The table is indexed from clef type 1. A staff pitch two higher than its treble entry
        // gives letter 35 + 2 = 37, shown as an E in octave 4.
        const int letter =
            staffpitch::WithoutRelation(pitch) - CClefChunk::C5Pitches[kDisplayClef - 1] + kLetterOfMiddleC;
        const CPitch display = PitchOfLetter(letter);
        m_w.writeStartElement(QStringLiteral("unpitched"));
        m_w.writeTextElement(QStringLiteral("display-step"), QString(QChar::fromLatin1(display.step)));
        m_w.writeTextElement(QStringLiteral("display-octave"), QString::number(display.octave));
        m_w.writeEndElement();
        return;
    }
    CPitch written{'C', 0, 4};
    // The relation picks the clef of the staff on which the note is drawn, so a note placed on a
    // neighbouring staff is read in that staff's clef.
    const CClefChunk* clef = own ? ve->GetClef(staffpitch::Relation(pitch)) : nullptr;
    const ClefType clefType = ClefTypeOf(clef);
    if (own && clef && clefType != ctTabulature && clefType != ctPercussion) {
        const int letter = clef->GetLetterPitchForStaffPitch(staffpitch::WithoutRelation(pitch));
        const CStemChunk* stem = own->GetStem();
        const int ottava = stem ? stem->GetOctavaModifier() : 0;
        // The ottava shifts whole octaves and leaves the step alone. Letter 35 with an ottava of 1
        // gives octave 6 and step 0, and PitchOfLetter(42) spells it as C in octave 5.
        const int octave = FloorDiv(letter, 7) + ottava;
        const int step = letter - FloorDiv(letter, 7) * 7;
        written = PitchOfLetter(letter + 7 * ottava);
        // The MIDI number the step would have without an alteration. In octave 6, with
        // kStepSemitones[0] at 0, this is 72; a note sounding 73 then gets alter 1.
        const int natural = CNoteChunk::kStepSemitones[step] + 12 * octave;
        // A tied note sounds what its tie chain began with; a chain that changed its letter is read on its own.
        int alter = own->GetMidiPitch(false) - natural;
        if (alter < -2 || alter > 2)
            alter = own->GetMidiPitch(true) - natural;
        // Double flat to double sharp is what can be written here. If both readings fall outside
        // this, the nearer limit is taken.
        written.alter = std::clamp(alter, -2, 2);
    } else {
        written = PitchOfMidi(note->GetMidiPitch(false));
    }
    m_w.writeStartElement(QStringLiteral("pitch"));
    m_w.writeTextElement(QStringLiteral("step"), QString(QChar::fromLatin1(written.step)));
    if (written.alter != 0)
        m_w.writeTextElement(QStringLiteral("alter"), QString::number(written.alter));
    m_w.writeTextElement(QStringLiteral("octave"), QString::number(written.octave));
    m_w.writeEndElement();
}

// Writes the ratio of a note inside tuplets, such as 3 in the time of 2 for a triplet. A chunk for
// which GetTimeModification reports no ratio gets no element.
void CPartWriter::WriteTimeModification(const CDurationChunk* chunk) {
    int actual = 1;
    int normal = 1;
    ENF_DURATION type = ENF_DURATION_HALF;
    if (!chunk->GetTimeModification(actual, normal, type))
        return;
    m_w.writeStartElement(QStringLiteral("time-modification"));
    m_w.writeTextElement(QStringLiteral("actual-notes"), QString::number(actual));
    m_w.writeTextElement(QStringLiteral("normal-notes"), QString::number(normal));
    // The normal notes' value, from the innermost tuplet; none when it can't be told.
    ENF_DURATION normalType = ENF_DURATION_QUARTER;
    int dots = 0;
    if (const CTupletChunkData* tuplet = chunk->GetTuplet(0);
        tuplet && tuplet->InferTupletType(m_nDivisions, normalType, dots)) {
        m_w.writeTextElement(QStringLiteral("normal-type"), QString::fromLatin1(TypeName(normalType)));
        for (int d = 0; d < dots; ++d)
            m_w.writeEmptyElement(QStringLiteral("normal-dot"));
    }
    m_w.writeEndElement();
}

// Writes the notations of one note. Ties and arpeggio signs concern the single note; tuplets,
// articulations and the fermata belong to the whole chord and are written with its first note, as
// they would otherwise appear once per note.
void CPartWriter::WriteNotations(const CDurationChunk* chunk, const CVerticalEventChunk* ve, const CNoteBaseChunk* note,
                                 bool first) {
    bool open = false;
    // As in WriteAttributes, the element is opened on first use, so a plain note gets no empty
    // notations.
    auto begin = [&] {
        if (!open)
            m_w.writeStartElement(QStringLiteral("notations"));
        open = true;
    };
    // The sign of a stored value gives the side: negative is above, positive below. Callers pass
    // values that are not 0. The attribute goes to the element written just before.
    auto placement = [&](signed char value) {
        m_w.writeAttribute(QStringLiteral("placement"), value < 0 ? QStringLiteral("above") : QStringLiteral("below"));
    };
    if (note && note->GetPrevTiedNote()) {
        begin();
        m_w.writeEmptyElement(QStringLiteral("tied"));
        m_w.writeAttribute(QStringLiteral("type"), QStringLiteral("stop"));
    }
    if (note && note->GetNextTiedNote()) {
        begin();
        m_w.writeEmptyElement(QStringLiteral("tied"));
        m_w.writeAttribute(QStringLiteral("type"), QStringLiteral("start"));
    }
    if (first) {
        // Tuplets are numbered from the outermost; stops close the inner ones first.
        const std::vector<CTupletChunkData*>& tuplets = chunk->GetTuplets();
        const int levels = static_cast<int>(tuplets.size());
        for (int k = 0; k < levels; ++k) {
            // A tuplet that has this chunk as both its first and last gets neither start nor stop,
            // since both would fall on one note. With two levels the inner tuplet (k = 0) has
            // number 2 and the outer one number 1.
            if (tuplets[static_cast<size_t>(k)]->IsLast(chunk) && !tuplets[static_cast<size_t>(k)]->IsFirst(chunk)) {
                begin();
                m_w.writeEmptyElement(QStringLiteral("tuplet"));
                m_w.writeAttribute(QStringLiteral("type"), QStringLiteral("stop"));
                m_w.writeAttribute(QStringLiteral("number"), QString::number(levels - k));
            }
        }
        // Runs the other way from the loop above, so that where two tuplets begin on one note the
        // outer one opens first.
        for (int k = levels - 1; k >= 0; --k) {
            if (tuplets[static_cast<size_t>(k)]->IsFirst(chunk) && !tuplets[static_cast<size_t>(k)]->IsLast(chunk)) {
                begin();
                m_w.writeEmptyElement(QStringLiteral("tuplet"));
                m_w.writeAttribute(QStringLiteral("type"), QStringLiteral("start"));
                m_w.writeAttribute(QStringLiteral("number"), QString::number(levels - k));
            }
        }
    }
    // Null for a chunk that is not a CStemChunk; such a chunk gets neither articulations nor an
    // arpeggio sign.
    const auto* stem = dynamic_cast<const CStemChunk*>(chunk);
    if (first && stem) {
        using A = CStemArticulation;
        const A& a = stem->GetArticulation();
        // Ornaments: the mordent of this program is the format's inverted mordent, and the other way round.
        struct CMark {
            int byte;
            const char* name;
        };
        static const CMark kOrnaments[] = {
            {A::kTurn, "turn"}, {A::kMordent, "inverted-mordent"}, {A::kInvertedMordent, "mordent"}};
        static const CMark kArticulations[] = {{A::kAccent, "accent"},
                                               {A::kSoftAccent, "strong-accent"},
                                               {A::kStaccato, "staccato"},
                                               {A::kTenuto, "tenuto"}};
        const int strokes = a.Get(A::kTremoloStrokes);
        const bool ornaments = strokes > 0 || std::any_of(std::begin(kOrnaments), std::end(kOrnaments),
                                                          [&](const CMark& m) { return a.Get(m.byte) != 0; });
        // The container is opened only if at least one ornament or tremolo follows, because an
        // empty one would say nothing. The articulations below are handled in the same way.
        if (ornaments) {
            begin();
            m_w.writeStartElement(QStringLiteral("ornaments"));
            for (const CMark& m : kOrnaments) {
                if (a.Get(m.byte) == 0)
                    continue;
                m_w.writeEmptyElement(QString::fromLatin1(m.name));
                placement(a.Get(m.byte));
            }
            if (strokes > 0) {
                m_w.writeStartElement(QStringLiteral("tremolo"));
                m_w.writeAttribute(QStringLiteral("type"), QStringLiteral("single"));
                // The format allows at most 8 tremolo marks.
                m_w.writeCharacters(QString::number(std::min(strokes, 8)));
                m_w.writeEndElement();
            }
            m_w.writeEndElement();
        }
        const signed char bowing = a.Get(A::kBowing);
        // Other values write nothing, and the technical element is then left out altogether.
        if (bowing == -1 || bowing == -2) {
            begin();
            m_w.writeStartElement(QStringLiteral("technical"));
            m_w.writeEmptyElement(bowing == -1 ? QStringLiteral("down-bow") : QStringLiteral("up-bow"));
            m_w.writeEndElement();
        }
        if (std::any_of(std::begin(kArticulations), std::end(kArticulations),
                        [&](const CMark& m) { return a.Get(m.byte) != 0; })) {
            begin();
            m_w.writeStartElement(QStringLiteral("articulations"));
            for (const CMark& m : kArticulations) {
                if (a.Get(m.byte) == 0)
                    continue;
                m_w.writeEmptyElement(QString::fromLatin1(m.name));
                placement(a.Get(m.byte));
            }
            m_w.writeEndElement();
        }
        const signed char sforzando = a.Get(A::kSforzando);
        if (sforzando == 1 || sforzando == 2) {
            begin();
            m_w.writeStartElement(QStringLiteral("dynamics"));
            m_w.writeAttribute(QStringLiteral("placement"), QStringLiteral("below"));
            m_w.writeEmptyElement(sforzando == 1 ? QStringLiteral("sf") : QStringLiteral("sfz"));
            m_w.writeEndElement();
        }
    }
    if (first && chunk->GetFermata() != 0) {
        begin();
        m_w.writeEmptyElement(QStringLiteral("fermata"));
        m_w.writeAttribute(QStringLiteral("type"),
                           chunk->GetFermata() < 0 ? QStringLiteral("upright") : QStringLiteral("inverted"));
    }
    // The arpeggio spreads the notes between its ends, and every note toward a chained staff.
    const CArpeggioChunk* arpeggio = ve->GetArpeggio();
    const auto* own = dynamic_cast<const CNoteChunk*>(note);
    if (arpeggio && own && stem) {
        const int pitch = own->GetPitch();
        // With ends at 10 and 14, a note at 12 gets the sign and one at 16 does not, unless the
        // arpeggio goes on to an upper staff; then the top limit no longer counts. The lower side
        // works alike.
        if ((pitch >= arpeggio->GetBottomPitch() || arpeggio->GetLower()) &&
            (pitch <= arpeggio->GetTopPitch() || arpeggio->GetUpper())) {
            begin();
            m_w.writeEmptyElement(QStringLiteral("arpeggiate"));
            if (arpeggio->GetType() == atDownward)
                m_w.writeAttribute(QStringLiteral("direction"), QStringLiteral("down"));
        }
    }
    if (open)
        m_w.writeEndElement();
}

// Moves the position in the file but not m_nPos, which is left to the caller. A voice or staff of
// 0 stands for none and is not written.
void CPartWriter::WriteForward(long long duration, int voice, int staffNumber, bool multi) {
    if (duration <= 0)
        return;
    m_w.writeStartElement(QStringLiteral("forward"));
    m_w.writeTextElement(QStringLiteral("duration"), QString::number(duration));
    if (voice > 0)
        m_w.writeTextElement(QStringLiteral("voice"), QString::number(voice));
    if (multi && staffNumber > 0)
        m_w.writeTextElement(QStringLiteral("staff"), QString::number(staffNumber));
    m_w.writeEndElement();
}

// Writes the duration without a test, so callers make sure that it is above 0. They also reset
// m_nPos themselves.
void CPartWriter::WriteBackup(long long duration) {
    m_w.writeStartElement(QStringLiteral("backup"));
    m_w.writeTextElement(QStringLiteral("duration"), QString::number(duration));
    m_w.writeEndElement();
}

// Writes the left barline if a repeated section or an ending starts here. Bar-style, ending and
// repeat must stay in this order.
void CPartWriter::WriteLeftBarline(const CSystem* bar) {
    const CBarlineChunk* begin = bar->GetBeginBarline();
    if (!begin)
        return;
    const bool forward = OpensSection(begin->GetType());
    const unsigned mask = begin->GetAltRepeatMask();
    if (!forward && mask == 0)
        return;
    m_w.writeStartElement(QStringLiteral("barline"));
    m_w.writeAttribute(QStringLiteral("location"), QStringLiteral("left"));
    if (forward)
        m_w.writeTextElement(QStringLiteral("bar-style"), QStringLiteral("heavy-light"));
    if (mask != 0) {
        m_w.writeEmptyElement(QStringLiteral("ending"));
        m_w.writeAttribute(QStringLiteral("number"), EndingNumbers(mask));
        m_w.writeAttribute(QStringLiteral("type"), QStringLiteral("start"));
    }
    if (forward) {
        m_w.writeEmptyElement(QStringLiteral("repeat"));
        m_w.writeAttribute(QStringLiteral("direction"), QStringLiteral("forward"));
    }
    m_w.writeEndElement();
}

void CPartWriter::WriteRightBarline(const CSystem* bar) {
    const CBarlineChunk* end = bar->GetEndBarline();
    if (!end)
        return;
    const BarlineType type = end->GetType();
    const char* style = EndBarStyle(type);
    // Only these two types send the player back. The types that combine a double or final line
    // with an opening repeat close the bar with a style alone.
    const bool backward = type == btRepeatEnd || type == btRepeatEndStart;
    // Read as a bit mask, like the mask on the left side: a value of 3 closes endings 1 and 2.
    const unsigned ending = end->GetAltRepeatEndNum();
    if (!style && !backward && ending == 0)
        return;
    m_w.writeStartElement(QStringLiteral("barline"));
    m_w.writeAttribute(QStringLiteral("location"), QStringLiteral("right"));
    if (style)
        m_w.writeTextElement(QStringLiteral("bar-style"), QString::fromLatin1(style));
    if (ending != 0) {
        m_w.writeEmptyElement(QStringLiteral("ending"));
        m_w.writeAttribute(QStringLiteral("number"), EndingNumbers(ending));
        m_w.writeAttribute(QStringLiteral("type"), QStringLiteral("stop"));
    }
    if (backward) {
        // The section is played as often as the barline that opens it says; without one it runs from the part's
        // first barline.
        int times = 2;
        // The search starts at this bar itself, since a section may be one bar long. Each barline
        // passed overwrites the count, so the loop ends with the count of the opening barline, or
        // of the first barline when no opening one is found. A bar without a begin barline stops
        // it with the last count read.
        for (const CSystem* s = bar; s; s = s->GetPrevSystem()) {
            const CBarlineChunk* opening = s->GetBeginBarline();
            if (!opening)
                break;
            times = opening->GetRepeatCount();
            if (OpensSection(opening->GetType()))
                break;
        }
        m_w.writeEmptyElement(QStringLiteral("repeat"));
        m_w.writeAttribute(QStringLiteral("direction"), QStringLiteral("backward"));
        // A stored count of 0 or less is written as 1.
        m_w.writeAttribute(QStringLiteral("times"), QString::number(std::max(times, 1)));
    }
    m_w.writeEndElement();
}

} // namespace musicxml_out

CENFtoMusicXML::CENFtoMusicXML(CScore* score, const CString& path) : m_pScore(score), m_strPath(path) {}

// Returns true only when the complete file has taken the target's place. A missing score, part,
// system manager or path ends the export before a file is opened.
bool CENFtoMusicXML::Export(CProgressInterface* progress, int partIndex) {
    CPart* part = m_pScore ? m_pScore->GetPart(partIndex) : nullptr;
    if (!part || !part->GetSystemManager() || m_strPath.IsEmpty())
        return false;
    // QSaveFile writes to a temporary file, and the target is replaced by commit alone. A
    // cancelled or failed export therefore leaves an earlier file as it was.
    QSaveFile file{QString(m_strPath)};
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QXmlStreamWriter writer(&file);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(1);
    musicxml_out::CPartWriter partWriter(writer, *m_pScore, *part, progress);
    // The last buffered bytes are written before the file may take the target's place: a write that fails only
    // then (a full disk) must fail the export too.
    if (!partWriter.Write() || writer.hasError() || !file.flush() || file.error() != QFileDevice::NoError) {
        // Makes sure that the partial output is thrown away. This path serves both a cancel by the
        // user and a write error, which look the same to the caller.
        file.cancelWriting();
        return false;
    }
    // Replacing the target can itself fail, so the result of commit is the result of the export.
    return file.commit();
}

} // namespace nv
