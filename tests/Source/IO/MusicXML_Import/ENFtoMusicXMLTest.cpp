// The MusicXML export of a part, read back: a small score built in code (a violin row and a piano grand staff, four
// bars of 3/4 in D major, with a chord, a triplet, two voices, a tie over a barline, marks, a chord symbol, a
// repeated section with a first ending and jump marks), the score fixtures of tests/fixtures/enf checked by
// another reader (xmllint, python3's XML parser), and failed writes.
#include "Source/IO/MusicXML_Import/ENFtoMusicXML.h"

#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/SignatureAtoms.h"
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
#include "Source/Score/TupletChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/IO/Score/ScoreTestUtil.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/TestResources.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace enf_to_musicxml_test {

using namespace nv;

// An element of the file read back, with its attributes, its text and its children in order.
struct CNode {
    QString name;
    std::map<QString, QString> attributes;
    QString text;
    std::vector<std::unique_ptr<CNode>> children;

    QString Attr(const char* key) const {
        auto it = attributes.find(QString::fromLatin1(key));
        return it == attributes.end() ? QString() : it->second;
    }
    const CNode* Child(const char* childName) const {
        for (const auto& c : children)
            if (c->name == QLatin1String(childName))
                return c.get();
        return nullptr;
    }
    std::vector<const CNode*> All(const char* childName) const {
        std::vector<const CNode*> found;
        for (const auto& c : children)
            if (c->name == QLatin1String(childName))
                found.push_back(c.get());
        return found;
    }
    // The text of the child at a path of names separated by "/"; empty when there is none.
    QString Text(const char* path) const {
        const CNode* node = this;
        for (const QString& step : QString::fromLatin1(path).split('/')) {
            node = node ? node->Child(step.toLatin1().constData()) : nullptr;
        }
        return node ? node->text : QString();
    }
    bool Has(const char* childName) const { return Child(childName) != nullptr; }
};

std::unique_ptr<CNode> Parse(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    QXmlStreamReader reader(&file);
    std::unique_ptr<CNode> root;
    std::vector<CNode*> open;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            auto node = std::make_unique<CNode>();
            node->name = reader.name().toString();
            for (const QXmlStreamAttribute& a : reader.attributes())
                node->attributes[a.name().toString()] = a.value().toString();
            CNode* raw = node.get();
            if (open.empty())
                root = std::move(node);
            else
                open.back()->children.push_back(std::move(node));
            open.push_back(raw);
        } else if (reader.isEndElement()) {
            open.pop_back();
        } else if (reader.isCharacters() && !reader.isWhitespace() && !open.empty()) {
            open.back()->text += reader.text();
        }
    }
    return reader.hasError() ? nullptr : std::move(root);
}

// Staff pitches on the note's own row: the bottom line plus steps (E4 under the treble clef, G2 under the bass).
constexpr int Step(int steps) {
    return staffpitch::kThisStaff + 32768 + steps;
}

// The violin and piano part; see the file's comment.
struct CViolinAndPiano {
    CViolinAndPiano() {
        score.CreateScoreEmpty(&doc);
        score.SetTitle(CString("Sonate & <Fantasie> \"No. 1\""));
        part = nvtest::AddLaidOutPart(score,
                                      {.rows = 3, .bars = 4, .lastBarline = btFinal, .numerator = 3, .denominator = 4});
        bars = part->GetSystemManager();
        for (int r = 0; r < 3; ++r) {
            CMeasure* first = Measure(r, 0);
            CClefChunk* clef = COpClefIns::DoIt(first, 0, Id());
            if (clef && r == 2)
                COpClefChg::DoIt(clef, ctBass);
            if (CKeySignatureChunk* key = COpKeySignatureIns::DoIt(first, Id()))
                COpKeySignatureChg::DoIt(key, 2, CKeySignatureChunk::kSharps, false);
        }
        bars->GetStaffRef(0)->SetNameDirect(CString("Violin & \"Solo\" <1> Größe"));
        bars->GetStaffRef(1)->SetNameDirect(CString("Klavier 'ü'"));
        using namespace bracketing;
        bars->GetStaffRef(1)->SetBracketingDirect(kDefault | kGrandStaffGroup | kGrandStaffFirst);
        bars->GetStaffRef(2)->SetBracketingDirect(kDefault | kGrandStaffGroup | kGrandStaffLast);

        // Violin. Bar 1: a chord of F#4 A4 D5, a quarter F#5 with a soft accent and a mordent, a quarter rest.
        CMeasure* m = Measure(0, 0);
        chord = Stem(Event(m, 1000), 0, ENF_DURATION_QUARTER, 0, {1, 3, 6});
        marked = Stem(Event(m, 2000), 0, ENF_DURATION_QUARTER, 0, {8});
        CStemArticulation marks = marked->GetArticulation();
        marks.Set(CStemArticulation::kSoftAccent, -1);
        marks.Set(CStemArticulation::kMordent, -1);
        marked->SetArticulationDirect(marks);
        Rest(Event(m, 3000), 0, ENF_DURATION_QUARTER);
        // Bar 2: triplet eighths G4 A4 B4, then a half C5 with its natural sign.
        m = Measure(0, 1);
        for (int i = 0; i < 3; ++i)
            Stem(Event(m, 1000 + 1000 * i), 0, ENF_DURATION_EIGHTH, 0, {2 + i});
        CScoreOperator op(nullptr, nullptr, &doc.m_IDGen);
        CTupletChunkData* triplet = CTupletChunkData::Create(&op, m, 500, m, 3500);
        if (triplet) {
            triplet->SetData(3, 2, "3");
            triplet->CheckMeasures();
        }
        CStemChunk* natural = Stem(Event(m, 5000), 0, ENF_DURATION_HALF, 0, {5});
        natural->GetNotes().front()->SetAccidentalDirect(ACC_NATURAL);
        // Bar 3: an f of volume 90 and two chord symbols (one without a root letter), a dotted half A4 tied into
        // bar 4.
        m = Measure(0, 2);
        if (CDynaSymbolChunk* forte = CDynaSymbolChunk::Create(&op, m, dtF, 0))
            forte->SetVolume(90);
        ChordSymbol(m, 0, 0x00);
        ChordSymbol(m, 0x01, 0x00);
        tiedFrom = Stem(Event(m, 1000), 0, ENF_DURATION_HALF, 1, {3});
        // Bar 4: the dotted half A4 the tie ends on.
        m = Measure(0, 3);
        tiedTo = Stem(Event(m, 1000), 0, ENF_DURATION_HALF, 1, {3});
        tiedFrom->GetNotes().front()->TieWith(&op, tiedTo->GetNotes().front(), false);

        // Piano, upper staff, bar 1: two voices, the first a half and a quarter with a downward arpeggio on its
        // first chord, the second three quarters; then whole rests.
        m = Measure(1, 0);
        CVerticalEventChunk* first = Event(m, 1000);
        Stem(first, 0, ENF_DURATION_HALF, 0, {4, 6});
        Stem(first, 1, ENF_DURATION_QUARTER, 0, {0});
        (new CArpeggioChunk(Id(), atDownward))->InsertSelfToVe(first);
        CVerticalEventChunk* second = Event(m, 2000);
        Stem(second, 1, ENF_DURATION_QUARTER, 0, {1});
        CVerticalEventChunk* third = Event(m, 3000);
        Stem(third, 0, ENF_DURATION_QUARTER, 0, {2});
        Stem(third, 1, ENF_DURATION_QUARTER, 0, {0});
        for (int b = 1; b < 4; ++b)
            Rest(Event(Measure(1, b), 1000), 0, ENF_DURATION_WHOLE);
        // Lower staff: a dotted half chord in every bar.
        for (int b = 0; b < 4; ++b)
            Stem(Event(Measure(2, b), 1000), 0, ENF_DURATION_HALF, 1, {2, 4});

        // A repeated section of bars 2 and 3, played three times, with a first ending over bar 3; a Segno at
        // bar 2 and Fine at the end. The violin's last bar hides its staff details.
        std::vector<CBarlineChunk*> lines = nvtest::BarlinesOf(*bars);
        lines[1]->SetPropertyDirect(bpType, btRepeatStart);
        lines[1]->SetPropertyDirect(bpRepeatCount, 3);
        (new CJumpChunk(Id(), rtSegno))->InsertSelfToBarline(lines[1]);
        lines[2]->SetAltRepeatNumDirect(1);
        lines[3]->SetAltRepeatEndDirect(true);
        lines[3]->SetPropertyDirect(bpType, btRepeatEnd);
        (new CJumpChunk(Id(), rtFine))->InsertSelfToBarline(lines[4]);
        Measure(0, 3)->SetStaffDetailsShown(false);

        for (int r = 0; r < 3; ++r)
            for (int b = 0; b < 4; ++b) {
                Measure(r, b)->SetupTimePositions(false);
                Measure(r, b)->SetupClefAndSignaturesinVEs();
            }
    }

    unsigned Id() { return doc.m_IDGen.GetNewID(); }
    CMeasure* Measure(int row, int bar) {
        return bars->GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(static_cast<unsigned>(row));
    }
    CVerticalEventChunk* Event(CMeasure* m, int pos) {
        auto* ve = new CVerticalEventChunk(Id());
        ve->SetLogicalPos(pos);
        m->InsertChunk(ve);
        return ve;
    }
    CStemChunk* Stem(CVerticalEventChunk* ve, int slot, ENF_DURATION value, int dots, std::vector<int> steps) {
        auto* stem = new CStemChunk(Id(), value, dots);
        stem->SetVoice(slot);
        ve->InsertStem(stem, slot);
        for (int s : steps)
            (new CNoteChunk(Id(), Step(s), ACC_NONE))->InsertSelf(stem);
        return stem;
    }
    void Rest(CVerticalEventChunk* ve, int slot, ENF_DURATION value) {
        auto* rest = new CRestChunk(Id(), value, 0);
        rest->SetVoice(slot);
        ve->InsertStem(rest, slot);
    }
    void ChordSymbol(CMeasure* m, unsigned char root, int pos) {
        auto* symbol = new CGuitarChordChunk(Id());
        CGuitarChunkData data;
        data.root = root;
        data.suffix[0] = '7';
        symbol->SetDataDirect(data, 0);
        symbol->SetLogicalPos(pos);
        m->InsertChunk(symbol);
    }

    nvtest::CTestScoreDocument doc;
    CScore score;
    CPart* part = nullptr;
    CSystemManager* bars = nullptr;
    CStemChunk* chord = nullptr;
    CStemChunk* marked = nullptr;
    CStemChunk* tiedFrom = nullptr;
    CStemChunk* tiedTo = nullptr;
};

class ENFtoMusicXMLTest : public nvtest::ScoreFileFixture {
protected:
    QString Export(CScore& score, int partIndex, const char* name = "part.musicxml") {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        CENFtoMusicXML exporter(&score, CString(path));
        EXPECT_TRUE(exporter.Export(nullptr, partIndex));
        return path;
    }
    QTemporaryDir m_dir;
};

// The notes of a measure, in file order.
std::vector<const CNode*> Notes(const CNode* measure) {
    return measure ? measure->All("note") : std::vector<const CNode*>{};
}

TEST_F(ENFtoMusicXMLTest, TheFileHoldsOneScorePartPerRowAndTheGrandStaffAsOneWithTheOpeningAttributes) {
    CViolinAndPiano f;
    const std::unique_ptr<CNode> root = Parse(Export(f.score, 0));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name, "score-partwise");
    EXPECT_EQ(root->Attr("version"), "2.0");
    const std::vector<const CNode*> scoreParts = root->Child("part-list")->All("score-part");
    ASSERT_EQ(scoreParts.size(), 2u);
    const std::vector<const CNode*> parts = root->All("part");
    ASSERT_EQ(parts.size(), 2u);
    const int divisions = f.part->CalculateOptimalDurationDivision();
    EXPECT_EQ(divisions, 6) << "triplet eighths and dotted halves";
    for (size_t p = 0; p < parts.size(); ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(parts[p]->Attr("id"), scoreParts[p]->Attr("id"));
        const std::vector<const CNode*> measures = parts[p]->All("measure");
        ASSERT_EQ(measures.size(), 4u);
        for (int m = 0; m < 4; ++m)
            EXPECT_EQ(measures[static_cast<size_t>(m)]->Attr("number"), QString::number(m + 1));
        const CNode* attributes = measures[0]->Child("attributes");
        ASSERT_NE(attributes, nullptr);
        EXPECT_EQ(attributes->Text("divisions"), QString::number(divisions));
        EXPECT_EQ(attributes->Text("key/fifths"), "2");
        EXPECT_EQ(attributes->Text("time/beats"), "3");
        EXPECT_EQ(attributes->Text("time/beat-type"), "4");
        // The elements of the attributes stand in the format's order.
        QStringList order;
        for (const auto& c : attributes->children)
            order << c->name;
        order.removeDuplicates();
        EXPECT_EQ(order, p == 0 ? QStringList({"divisions", "key", "time", "clef", "staff-details"})
                                : QStringList({"divisions", "key", "time", "staves", "clef", "staff-details"}));
    }
    const CNode* violin = parts[0]->All("measure")[0]->Child("attributes");
    EXPECT_EQ(violin->Text("clef/sign"), "G");
    EXPECT_EQ(violin->Text("clef/line"), "2");
    const CNode* piano = parts[1]->All("measure")[0]->Child("attributes");
    EXPECT_EQ(piano->Text("staves"), "2");
    const std::vector<const CNode*> clefs = piano->All("clef");
    ASSERT_EQ(clefs.size(), 2u);
    EXPECT_EQ(clefs[0]->Attr("number"), "1");
    EXPECT_EQ(clefs[0]->Text("sign") + clefs[0]->Text("line"), "G2");
    EXPECT_EQ(clefs[1]->Attr("number"), "2");
    EXPECT_EQ(clefs[1]->Text("sign") + clefs[1]->Text("line"), "F4");
    // Later bars repeat none of it, except the violin's hidden staff details in bar 4.
    EXPECT_FALSE(parts[1]->All("measure")[1]->Has("attributes"));
    const CNode* hidden = parts[0]->All("measure")[3]->Child("attributes");
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->Child("staff-details")->Attr("print-object"), "no");
    EXPECT_EQ(violin->Child("staff-details")->Attr("print-object"), "yes");
    EXPECT_EQ(violin->Text("staff-details/staff-lines"), "5");
    EXPECT_EQ(violin->Text("staff-details/staff-size"), "100");
}

// Walks every measure as a reader does: notes (but chord notes and grace notes) and forwards move on, backups go
// back. Every voice must fill the bar, no note but a grace note may last nothing, and no backup may go further back
// than the bar's start.
void ExpectVoicesFillTheirBars(const CNode& root, long long bar) {
    for (const CNode* part : root.All("part")) {
        for (const CNode* measure : part->All("measure")) {
            SCOPED_TRACE((part->Attr("id") + " bar " + measure->Attr("number")).toStdString());
            std::map<QString, long long> voices;
            long long pos = 0;
            long long furthest = 0;
            for (const auto& item : measure->children) {
                const long long duration = item->Text("duration").toLongLong();
                if (item->name == "note") {
                    if (item->Has("grace")) {
                        EXPECT_FALSE(item->Has("duration"));
                        continue;
                    }
                    EXPECT_GT(duration, 0);
                    if (item->Has("chord"))
                        continue;
                    voices[item->Text("voice")] += duration;
                    pos += duration;
                } else if (item->name == "forward") {
                    voices[item->Text("voice")] += duration;
                    pos += duration;
                } else if (item->name == "backup") {
                    EXPECT_LE(duration, pos) << "a backup goes back to the bar's start at most";
                    pos -= duration;
                }
                furthest = std::max(furthest, pos);
            }
            EXPECT_EQ(furthest, bar);
            for (const auto& [voice, length] : voices)
                EXPECT_EQ(length, bar) << "voice " << voice.toStdString();
        }
    }
}

TEST_F(ENFtoMusicXMLTest, EveryVoiceOfAFullBarAddsUpToTheBarAndNoNoteLastsNothing) {
    CViolinAndPiano f;
    const std::unique_ptr<CNode> root = Parse(Export(f.score, 0));
    ASSERT_TRUE(root);
    ExpectVoicesFillTheirBars(*root, 3LL * f.part->CalculateOptimalDurationDivision());
    // The piano's first bar: voice 1 of two notes, a backup, voice 2 of three, another backup and the lower staff.
    const CNode* first = root->All("part")[1]->All("measure")[0];
    QStringList flow;
    for (const auto& item : first->children)
        if (item->name == "note" || item->name == "backup")
            flow << (item->name == "backup" ? QString("backup") : item->Text("voice") + "/" + item->Text("staff"));
    EXPECT_EQ(flow, QStringList({"1/1", "1/1", "1/1", "backup", "2/1", "2/1", "2/1", "backup", "5/2", "5/2"}))
        << flow.join(' ').toStdString();
}

TEST_F(ENFtoMusicXMLTest, NotesCarryTheirPitchesChordsTupletsAndTies) {
    CViolinAndPiano f;
    const std::unique_ptr<CNode> root = Parse(Export(f.score, 0));
    ASSERT_TRUE(root);
    const std::vector<const CNode*> violin = root->All("part")[0]->All("measure");
    auto pitch = [](const CNode* note) {
        return note->Text("pitch/step") + note->Text("pitch/alter") + note->Text("pitch/octave");
    };
    const std::vector<const CNode*> bar1 = Notes(violin[0]);
    ASSERT_EQ(bar1.size(), 5u);
    // F#4 A4 D5 as one chord in D major, then F#5, then the rest.
    EXPECT_EQ(pitch(bar1[0]), "F14");
    EXPECT_EQ(pitch(bar1[1]), "A4");
    EXPECT_EQ(pitch(bar1[2]), "D5");
    EXPECT_FALSE(bar1[0]->Has("chord"));
    EXPECT_TRUE(bar1[1]->Has("chord"));
    EXPECT_TRUE(bar1[2]->Has("chord"));
    EXPECT_EQ(pitch(bar1[3]), "F15");
    EXPECT_TRUE(bar1[4]->Has("rest"));
    EXPECT_EQ(bar1[4]->Text("type"), "quarter");
    // The element order inside a note.
    QStringList order;
    for (const auto& c : bar1[1]->children)
        order << c->name;
    EXPECT_EQ(order, QStringList({"chord", "pitch", "duration", "voice", "type"}));

    const std::vector<const CNode*> bar2 = Notes(violin[1]);
    ASSERT_EQ(bar2.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bar2[static_cast<size_t>(i)]->Text("duration"), "2");
        EXPECT_EQ(bar2[static_cast<size_t>(i)]->Text("type"), "eighth");
        EXPECT_EQ(bar2[static_cast<size_t>(i)]->Text("time-modification/actual-notes"), "3");
        EXPECT_EQ(bar2[static_cast<size_t>(i)]->Text("time-modification/normal-notes"), "2");
        EXPECT_EQ(bar2[static_cast<size_t>(i)]->Text("time-modification/normal-type"), "eighth");
    }
    EXPECT_EQ(bar2[0]->Child("notations")->Child("tuplet")->Attr("type"), "start");
    EXPECT_FALSE(bar2[1]->Has("notations"));
    EXPECT_EQ(bar2[2]->Child("notations")->Child("tuplet")->Attr("type"), "stop");
    // C natural in D major: no alteration, and the sign that says so.
    EXPECT_EQ(pitch(bar2[3]), "C5");
    EXPECT_EQ(bar2[3]->Text("accidental"), "natural");
    EXPECT_EQ(bar2[3]->Text("duration"), "12");

    // The tie over the barline: start on the last note of bar 3, stop on the first of bar 4.
    const CNode* from = Notes(violin[2]).back();
    const CNode* to = Notes(violin[3]).front();
    EXPECT_EQ(from->Child("tie")->Attr("type"), "start");
    EXPECT_EQ(from->Child("notations")->Child("tied")->Attr("type"), "start");
    EXPECT_EQ(to->Child("tie")->Attr("type"), "stop");
    EXPECT_EQ(to->Child("notations")->Child("tied")->Attr("type"), "stop");
    EXPECT_EQ(from->Text("duration"), "18");
    EXPECT_EQ(from->All("dot").size(), 1u);
    EXPECT_EQ(pitch(to), "A4");

    // The lower staff of the piano sounds under the bass clef: B2 and D3.
    const std::vector<const CNode*> lower = Notes(root->All("part")[1]->All("measure")[0]);
    EXPECT_EQ(pitch(lower[lower.size() - 2]), "B2");
    EXPECT_EQ(pitch(lower.back()), "D3");
    // A whole rest in 3/4 lasts the bar.
    const CNode* whole = Notes(root->All("part")[1]->All("measure")[1])[0];
    EXPECT_TRUE(whole->Has("rest"));
    EXPECT_EQ(whole->Text("type"), "whole");
    EXPECT_EQ(whole->Text("duration"), "18");
}

// The music the benchmarks use, with changes of key, metre and clef along the rows: each change is written where it
// happens, and only there.
TEST_F(ENFtoMusicXMLTest, ChangesOfKeyMetreAndClefStandWhereTheyHappen) {
    nvtest::CTestScoreDocument doc;
    CScore score;
    score.CreateScoreEmpty(&doc);
    nvtest::BuildMusicScore(score,
                            {.rows = 2, .bars = 8, .keyChangeEvery = 4, .meterChangeEvery = 4, .clefChangeEvery = 4});
    const std::unique_ptr<CNode> root = Parse(Export(score, 0));
    ASSERT_TRUE(root);
    ExpectVoicesFillTheirBars(*root, 4LL * score.GetPart(0)->CalculateOptimalDurationDivision());
    const std::vector<const CNode*> parts = root->All("part");
    ASSERT_EQ(parts.size(), 2u) << "two rows that form no grand staff";
    const std::vector<const CNode*> bars = parts[0]->All("measure");
    ASSERT_EQ(bars.size(), 8u);
    // Bar 5: three flats and alla breve; bar 6 repeats neither.
    const CNode* fifth = bars[4]->Child("attributes");
    ASSERT_NE(fifth, nullptr);
    EXPECT_EQ(fifth->Text("key/fifths"), "-3");
    EXPECT_EQ(fifth->Text("time/beats") + "/" + fifth->Text("time/beat-type"), "2/2");
    EXPECT_FALSE(bars[5]->Has("attributes"));
    // The clef changes in the middle of bar 3, after the notes before it and before those after it; bar 4 begins
    // under it and writes no clef of its own.
    const CNode* third = bars[2];
    int notesBefore = 0;
    const CNode* change = nullptr;
    for (const auto& item : third->children) {
        if (item->name == "attributes") {
            change = item.get();
            break;
        }
        notesBefore += item->name == "note" ? 1 : 0;
    }
    ASSERT_NE(change, nullptr);
    EXPECT_GT(notesBefore, 0);
    EXPECT_LT(notesBefore, static_cast<int>(Notes(third).size()));
    EXPECT_EQ(change->Text("clef/sign") + change->Text("clef/line"), "F4");
    EXPECT_FALSE(bars[3]->Has("attributes"));
    // Back to the treble clef in the middle of bar 7.
    bool back = false;
    for (const auto& item : bars[6]->children)
        back = back || (item->name == "attributes" && item->Text("clef/sign") == "G");
    EXPECT_TRUE(back);
}

// A percussion row's notes name no pitch: they stand at their staff positions, read as under the treble clef.
TEST_F(ENFtoMusicXMLTest, APercussionRowsNotesAreUnpitchedAtTheirStaffPositions) {
    nvtest::CTestScoreDocument doc;
    CScore score;
    score.CreateScoreEmpty(&doc);
    CPart* part = nvtest::AddLaidOutPart(score, {.rows = 1, .bars = 1});
    CMeasure* m = part->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);
    if (CClefChunk* clef = COpClefIns::DoIt(m, 0, doc.m_IDGen.GetNewID()))
        COpClefChg::DoIt(clef, ctPercussion);
    ASSERT_TRUE(part->GetSystemManager()->GetStaffRef(0)->IsPercussionStaff());
    for (int i = 0; i < 4; ++i) {
        auto* ve = new CVerticalEventChunk(doc.m_IDGen.GetNewID());
        ve->SetLogicalPos(1000 + 1000 * i);
        m->InsertChunk(ve);
        auto* stem = new CStemChunk(doc.m_IDGen.GetNewID(), ENF_DURATION_QUARTER, 0);
        int slot = 0;
        ve->InsertStem(stem, slot);
        (new CNoteChunk(doc.m_IDGen.GetNewID(), Step(i == 0 ? 4 : 1), ACC_NONE))->InsertSelf(stem);
    }
    m->SetupTimePositions(false);
    m->SetupClefAndSignaturesinVEs();
    const std::unique_ptr<CNode> root = Parse(Export(score, 0));
    ASSERT_TRUE(root);
    const CNode* measure = root->Child("part")->Child("measure");
    EXPECT_EQ(measure->Text("attributes/clef/sign"), "percussion");
    const std::vector<const CNode*> notes = Notes(measure);
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_FALSE(notes[0]->Has("pitch"));
    EXPECT_EQ(notes[0]->Text("unpitched/display-step") + notes[0]->Text("unpitched/display-octave"), "B4");
    EXPECT_EQ(notes[1]->Text("unpitched/display-step") + notes[1]->Text("unpitched/display-octave"), "F4");
}

TEST_F(ENFtoMusicXMLTest, MarksDynamicsArpeggiosAndChordSymbols) {
    CViolinAndPiano f;
    const std::unique_ptr<CNode> root = Parse(Export(f.score, 0));
    ASSERT_TRUE(root);
    const std::vector<const CNode*> violin = root->All("part")[0]->All("measure");
    const CNode* marked = Notes(violin[0])[3]->Child("notations");
    ASSERT_NE(marked, nullptr);
    EXPECT_TRUE(marked->Child("articulations")->Has("strong-accent"));
    EXPECT_EQ(marked->Child("articulations")->Child("strong-accent")->Attr("placement"), "above");
    EXPECT_TRUE(marked->Child("ornaments")->Has("inverted-mordent"));
    EXPECT_FALSE(marked->Child("ornaments")->Has("mordent"));

    const CNode* arpeggiated = Notes(root->All("part")[1]->All("measure")[0])[0];
    ASSERT_NE(arpeggiated->Child("notations"), nullptr);
    EXPECT_EQ(arpeggiated->Child("notations")->Child("arpeggiate")->Attr("direction"), "down");
    EXPECT_TRUE(Notes(root->All("part")[1]->All("measure")[0])[1]->Child("notations")->Has("arpeggiate"));

    const CNode* bar3 = violin[2];
    const CNode* direction = bar3->Child("direction");
    ASSERT_NE(direction, nullptr);
    EXPECT_TRUE(direction->Child("direction-type")->Child("dynamics")->Has("f"));
    EXPECT_EQ(direction->Child("sound")->Attr("dynamics"), "100");
    // Only the chord symbol with a root letter is written: C7.
    const std::vector<const CNode*> harmonies = bar3->All("harmony");
    ASSERT_EQ(harmonies.size(), 1u);
    EXPECT_EQ(harmonies[0]->Text("root/root-step"), "C");
    EXPECT_EQ(harmonies[0]->Text("kind"), "dominant");
    // Marks come before the note they stand at, after the bar's opening barline.
    ASSERT_GE(bar3->children.size(), 2u);
    EXPECT_EQ(bar3->children[0]->name, "barline");
    EXPECT_EQ(bar3->children[1]->name, "direction");
}

TEST_F(ENFtoMusicXMLTest, RepeatsEndingsAndJumpsStandAtTheirBarlines) {
    CViolinAndPiano f;
    const std::unique_ptr<CNode> root = Parse(Export(f.score, 0));
    ASSERT_TRUE(root);
    for (const CNode* part : root->All("part")) {
        SCOPED_TRACE(part->Attr("id").toStdString());
        const std::vector<const CNode*> bars = part->All("measure");
        const CNode* opening = bars[1]->children.front().get();
        EXPECT_EQ(opening->name, "barline");
        EXPECT_EQ(opening->Attr("location"), "left");
        EXPECT_EQ(opening->Child("repeat")->Attr("direction"), "forward");
        const CNode* ending = bars[2]->children.front().get();
        EXPECT_EQ(ending->Attr("location"), "left");
        EXPECT_EQ(ending->Child("ending")->Attr("number"), "1");
        EXPECT_EQ(ending->Child("ending")->Attr("type"), "start");
        const CNode* closing = bars[2]->children.back().get();
        EXPECT_EQ(closing->name, "barline");
        EXPECT_EQ(closing->Attr("location"), "right");
        EXPECT_EQ(closing->Text("bar-style"), "light-heavy");
        EXPECT_EQ(closing->Child("ending")->Attr("type"), "stop");
        EXPECT_EQ(closing->Child("ending")->Attr("number"), "1");
        EXPECT_EQ(closing->Child("repeat")->Attr("direction"), "backward");
        EXPECT_EQ(closing->Child("repeat")->Attr("times"), "3");
        // The last bar ends with the final barline of the laid-out part.
        EXPECT_EQ(bars[3]->children.back()->Text("bar-style"), "light-heavy");
        EXPECT_FALSE(bars[0]->Has("barline"));
    }
    // The jump marks go with the first score-part only: Segno opening bar 2, Fine at the end of bar 4.
    const std::vector<const CNode*> violin = root->All("part")[0]->All("measure");
    const CNode* segno = violin[1]->Child("direction");
    ASSERT_NE(segno, nullptr);
    EXPECT_TRUE(segno->Child("direction-type")->Has("segno"));
    EXPECT_EQ(segno->Child("sound")->Attr("segno"), "segno");
    const std::vector<const CNode*> last = violin[3]->All("direction");
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0]->Text("direction-type/words"), "Fine");
    EXPECT_EQ(last[0]->Child("sound")->Attr("fine"), "yes");
    EXPECT_FALSE(root->All("part")[1]->All("measure")[1]->Has("direction"));
}

TEST_F(ENFtoMusicXMLTest, AFailedWriteLeavesNoFileOrTheEarlierOneAndAnswersFalse) {
    CViolinAndPiano f;
    {
        CENFtoMusicXML exporter(&f.score, CString(m_dir.filePath("missing/folder/part.musicxml")));
        EXPECT_FALSE(exporter.Export(nullptr, 0));
        EXPECT_FALSE(QFile::exists(m_dir.filePath("missing")));
    }
    const QString path = m_dir.filePath("kept.musicxml");
    {
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    {
        CENFtoMusicXML exporter(&f.score, CString(path));
        EXPECT_FALSE(exporter.Export(nullptr, 1)) << "a part the score doesn't have";
        EXPECT_FALSE(CENFtoMusicXML(nullptr, CString(path)).Export(nullptr, 0));
        // The user cancelled the export.
        CProgressInterface progress([](CProgressInterface*) { return true; }, false);
        progress.Cancel();
        EXPECT_FALSE(exporter.Export(&progress, 0));
    }
    {
        // The disk fills up while the file is written.
        nvtest::CFileSizeLimit limit(2000);
        CENFtoMusicXML exporter(&f.score, CString(path));
        EXPECT_FALSE(exporter.Export(nullptr, 0));
    }
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("earlier"));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"kept.musicxml"}));
}

// What another reader finds in a file: xmllint's verdict and counts, and the names python3's parser reads.
QString RunTool(const QString& program, const QStringList& arguments, bool* ok) {
    QProcess process;
    process.start(program, arguments);
    *ok = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The counts of the expressions, asked of xmllint in one run.
std::vector<long long> XPathCounts(const QString& path, const QStringList& expressions) {
    QStringList counts;
    for (const QString& e : expressions)
        counts << "count(" + e + ")";
    bool ok = false;
    const QString out =
        RunTool("xmllint", {"--nonet", "--xpath", "concat(" + counts.join(", ' ', ") + ", '')", path}, &ok);
    EXPECT_TRUE(ok) << expressions.join(' ').toStdString();
    std::vector<long long> values;
    for (const QString& v : out.split(' ', Qt::SkipEmptyParts))
        values.push_back(v.toLongLong());
    return values;
}

// The notes and rests of the rows that are exported (ossia rows are not).
long long NotesAndRests(CPart& part) {
    long long count = 0;
    CSystemManager* manager = part.GetSystemManager();
    for (int r = 0; r < manager->GetNumOfStaffs(); ++r) {
        CStaff* staff = manager->GetStaffRef(r);
        if (!staff || staff->IsOssiaStaff())
            continue;
        for (int b = 0; b < staff->GetNumOfMeasures(); ++b) {
            const CMeasure* m = staff->GetMeasureRef(b);
            if (!m)
                continue;
            for (const CMeasureChunk* chunk : m->GetChunks()) {
                if (chunk->GetTag() != CVerticalEventChunk::kTag)
                    continue;
                const auto* ve = static_cast<const CVerticalEventChunk*>(chunk);
                for (int s = 0; s < CVerticalEventChunk::kNumSlots; ++s) {
                    const CDurationChunk* c = ve->GetStem(s);
                    if (!c)
                        continue;
                    if (c->GetTag() == CRestChunk::kTag)
                        ++count;
                    for (CNoteBaseChunk* n = c->GetFirstNote(); n; n = c->GetNextNote(n))
                        ++count;
                }
            }
        }
    }
    return count;
}

void ExpectAnotherReaderAgrees(const QString& path, CPart& part) {
    bool ok = false;
    RunTool("xmllint", {"--noout", "--nonet", path}, &ok);
    EXPECT_TRUE(ok) << "xmllint refuses " << path.toStdString();
    const long long bars = part.GetSystemManager()->GetNumOfSystems();
    const std::vector<long long> parts = XPathCounts(path, {"/score-partwise/part"});
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_GE(parts[0], 1);
    QStringList expressions{"//note"};
    for (long long p = 1; p <= parts[0]; ++p)
        expressions << QString("/score-partwise/part[%1]/measure").arg(p);
    const std::vector<long long> counts = XPathCounts(path, expressions);
    ASSERT_EQ(counts.size(), static_cast<size_t>(expressions.size()));
    EXPECT_EQ(counts[0], NotesAndRests(part));
    for (size_t i = 1; i < counts.size(); ++i)
        EXPECT_EQ(counts[i], bars) << expressions[static_cast<qsizetype>(i)].toStdString();
}

TEST_F(ENFtoMusicXMLTest, AnotherReaderAcceptsTheFilesAndReadsTheNamesUnchanged) {
    if (QStandardPaths::findExecutable("xmllint").isEmpty() || QStandardPaths::findExecutable("python3").isEmpty())
        GTEST_SKIP() << "xmllint (libxml2-utils) or python3 missing";
    CViolinAndPiano f;
    const QString path = Export(f.score, 0);
    ExpectAnotherReaderAgrees(path, *f.part);
    bool ok = false;
    const QString script = "import sys, xml.etree.ElementTree as ET\n"
                           "root = ET.parse(sys.argv[1]).getroot()\n"
                           "names = [root.findtext('work/work-title')]\n"
                           "names += [p.findtext('part-name') for p in root.iter('score-part')]\n"
                           "sys.stdout.buffer.write('\\n'.join(names).encode('utf-8'))\n";
    const QString names = RunTool("python3", {"-c", script, path}, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(names, QString::fromUtf8("Sonate & <Fantasie> \"No. 1\"\nViolin & \"Solo\" <1> Größe\nKlavier 'ü'"));

    // Every score of the fixtures that loads, part by part.
    const QDir folder(QString::fromUtf8(nvtest::FixturePath("enf")));
    int exported = 0;
    for (const QString& name : folder.entryList({"seed-*.enf", "score-fuzz-*.enf"}, QDir::Files, QDir::Name)) {
        SCOPED_TRACE(name.toStdString());
        nvtest::ModalAnswerer answerer;
        answerer.Answer(QMessageBox::Ok);
        nvtest::CDocScore loaded;
        if (!loaded.LoadFile(CString(folder.filePath(name))))
            continue;
        for (int p = 0; p < loaded.score.GetNumOfParts(); ++p) {
            const QString file = m_dir.filePath(QString("%1-%2.musicxml").arg(name).arg(p));
            CENFtoMusicXML exporter(&loaded.score, CString(file));
            ASSERT_TRUE(exporter.Export(nullptr, p));
            ExpectAnotherReaderAgrees(file, *loaded.score.GetPart(p));
            ++exported;
        }
    }
    EXPECT_GE(exported, 5);

    // The benchmark's score, whole.
    nvtest::CTestScoreDocument doc;
    CScore bench;
    bench.CreateScoreEmpty(&doc);
    nvtest::BuildMusicScore(bench, nvtest::BenchmarkMusic(8, 1000));
    ExpectAnotherReaderAgrees(Export(bench, 0, "bench.musicxml"), *bench.GetPart(0));
}

} // namespace enf_to_musicxml_test
