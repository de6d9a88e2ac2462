// The MIDI clipboard: what a copy keeps, where a paste puts it in each mode, what a delete removes and leaves,
// and that each paste and delete is one undo step that gives the destination back.
#include "Source/MIDI/MidiClipboard.h"
#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiMetaEvent.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSysExEvent.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTextEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Score2Midi.h"
#include "Source/Score/Part.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/MidiTestDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace midi_clipboard_test {

using namespace nv;

constexpr long kBar = 480;

// A model of 4/4 bars with tracks beside the tempo track, whose edits go through the document's recording
// operator, and an instrument on channel 0 for the notes.
struct CClipboardDocument {
    CClipboardDocument(int bars, int tracks) : doc(bars, tracks) {
        doc.m_Model.m_Doc.m_pOperator = &doc.m_operator;
        doc.m_Model.m_Doc.GetInstrumentList()->SetOtherMidi(&doc.m_Model.m_Midi);
        piano = doc.m_Model.Instrument(0);
    }
    ~CClipboardDocument() { doc.m_Model.m_Doc.GetInstrumentList()->SetOtherMidi(nullptr); }

    CMidiPart* Part() { return doc.m_Model.m_pPart; }
    CMidiTrack* Track(int index) { return doc.m_Model.Track(index); }

    // A note at an absolute tick of a track, to be copied when marked.
    CMidiNote* Note(int track, long tick, long length, int pitch = 60, bool mark = true) {
        CMidiMeasure* measure = Track(track)->GetMeasureForTime(tick, false);
        auto* note =
            new CMidiNote(doc.m_Model.m_Midi.GenID(), pitch, 100, tick - measure->GetSystem()->GetStartTime(), 120);
        note->SetInstrument(piano);
        measure->InsertEvent(note);
        Track(track)->SetNoteLength(note, length);
        note->SetToCopy(mark);
        return note;
    }

    int Steps() { return doc.m_undo.GetUndoStackLength(); }

    nvtest::CMidiAtomTestDocument doc;
    CMidiInstrument* piano = nullptr;
};

struct NoteAt {
    long tick;
    long length;
    int pitch;
    bool operator==(const NoteAt&) const = default;
};

std::ostream& operator<<(std::ostream& out, const NoteAt& n) {
    return out << "{" << n.tick << ", " << n.length << ", " << n.pitch << "}";
}

// The chains of a track: each first note's start, total length and pitch, in time order.
std::vector<NoteAt> Notes(const CMidiTrack* track) {
    std::vector<NoteAt> notes;
    for (const CMidiMeasure* m = track->GetFirstMeasure(); m; m = m->GetNextMeasure())
        for (const CMidiTrackEvent* e : m->GetEvents())
            if (const auto* note = dynamic_cast<const CMidiNote*>(e); note && !note->GetPrevTiedNote())
                notes.push_back({note->GetAbsTime(), note->GetTotalDuration(MidiTimeReal), note->GetPitch()});
    return notes;
}

TEST(MidiClipboardTest, FourQuartersPastedTwiceComeAgainOneLengthApartAsOneStep) {
    CClipboardDocument d(8, 1);
    for (long t : {0L, 120L, 240L, 360L})
        d.Note(1, 2 * kBar + t, 120);
    CMidiClipboard clipboard;
    EXPECT_TRUE(clipboard.IsEmpty());
    ASSERT_TRUE(clipboard.CopyPart(d.Part()));
    EXPECT_FALSE(clipboard.IsEmpty());
    EXPECT_EQ(clipboard.GetLength(), 480) << "from the first note to the last end event";
    EXPECT_EQ(clipboard.GetSourceTrackIndex(), 1);
    EXPECT_EQ(clipboard.GetMidi()->GetPart(0)->GetNumSystems(), 1) << "one bar per copied bar";

    const std::vector<NoteAt> before = Notes(d.Track(1));
    ASSERT_TRUE(clipboard.Paste(d.Part(), 2, 6 * kBar, clipboard.GetSourceTrackIndex(), MidiPasteAdd, false, false));
    std::vector<NoteAt> expected = before;
    for (long start : {6 * kBar, 7 * kBar})
        for (long t : {0L, 120L, 240L, 360L})
            expected.push_back({start + t, 120, 60});
    EXPECT_EQ(Notes(d.Track(1)), expected);
    EXPECT_EQ(d.Steps(), 1);
    EXPECT_EQ(clipboard.GetTouchedMeasures().size(), 4u) << "bars 7 and 8 of the track and of the tempo track";

    for (int cycle = 0; cycle < 2; ++cycle) {
        ASSERT_TRUE(d.doc.m_undo.Undo());
        EXPECT_EQ(Notes(d.Track(1)), before);
        ASSERT_TRUE(d.doc.m_undo.Redo());
        EXPECT_EQ(Notes(d.Track(1)), expected);
    }
    // The content stays for the next paste.
    EXPECT_FALSE(clipboard.IsEmpty());
}

TEST(MidiClipboardTest, ANoteTiedOverABarlineIsCopiedOnceAndSplitAgain) {
    CClipboardDocument d(6, 1);
    CMidiNote* tied = d.Note(1, 360, 240);
    ASSERT_NE(tied->GetNextTiedNote(), nullptr);
    tied->GetNextTiedNote()->SetToCopy(true);
    CMidiClipboard clipboard;
    ASSERT_TRUE(clipboard.CopyPart(d.Part()));
    EXPECT_EQ(Notes(clipboard.GetMidi()->GetPart(0)->GetTrack(1)), (std::vector<NoteAt>{{360, 240, 60}}));

    ASSERT_TRUE(clipboard.Paste(d.Part(), 1, 2 * kBar + 360, 1, MidiPasteAdd, false, false));
    EXPECT_EQ(Notes(d.Track(1)), (std::vector<NoteAt>{{360, 240, 60}, {2 * kBar + 360, 240, 60}}))
        << "the clipboard's first event lands at the paste time";
    const CMidiNote* pasted = nullptr;
    for (const CMidiTrackEvent* e : d.Track(1)->GetMeasureAtPos(2)->GetEvents())
        if (const auto* n = dynamic_cast<const CMidiNote*>(e))
            pasted = n;
    ASSERT_NE(pasted, nullptr);
    ASSERT_NE(pasted->GetNextTiedNote(), nullptr) << "split at the barline again";
    EXPECT_EQ(pasted->GetNextTiedNote()->GetMeasure(), d.Track(1)->GetMeasureAtPos(3));
}

TEST(MidiClipboardTest, ReplaceOverALongerNoteLeavesItsPartsBeforeAndAfterTheRange) {
    CClipboardDocument d(6, 1);
    d.Note(1, 0, 120, 72);
    CMidiClipboard clipboard;
    ASSERT_TRUE(clipboard.CopyPart(d.Part()));
    ASSERT_EQ(clipboard.GetLength(), 120);

    CMidiNote* longNote = d.Note(1, kBar, 4 * kBar, 48, false);
    (void)longNote;
    ASSERT_TRUE(clipboard.Paste(d.Part(), 1, 2 * kBar, 1, MidiPasteReplace, false, false));
    EXPECT_EQ(Notes(d.Track(1)),
              (std::vector<NoteAt>{
                  {0, 120, 72}, {kBar, kBar, 48}, {2 * kBar, 120, 72}, {2 * kBar + 120, 3 * kBar - 120, 48}}));
    EXPECT_EQ(d.Steps(), 1);
    ASSERT_TRUE(d.doc.m_undo.Undo());
    EXPECT_EQ(Notes(d.Track(1)), (std::vector<NoteAt>{{0, 120, 72}, {kBar, 4 * kBar, 48}}));
    EXPECT_FALSE(clipboard.GetTouchedMeasures().empty());
}

TEST(MidiClipboardTest, ReplaceRemovesWhatLiesInsideAndMovesWhatStartsInside) {
    CClipboardDocument d(6, 1);
    d.Note(1, 0, 240, 72);
    CMidiClipboard clipboard;
    ASSERT_TRUE(clipboard.CopyPart(d.Part()));
    d.Note(1, 2 * kBar + 60, 60, 50, false);   // inside: removed
    d.Note(1, 2 * kBar + 120, 360, 51, false); // starts inside, ends after: moved to the range's end
    d.Note(1, 2 * kBar - 60, 120, 52, false);  // starts before, ends inside: shortened
    ASSERT_TRUE(clipboard.Paste(d.Part(), 1, 2 * kBar, 1, MidiPasteReplace, false, false));
    EXPECT_EQ(
        Notes(d.Track(1)),
        (std::vector<NoteAt>{{0, 240, 72}, {2 * kBar - 60, 60, 52}, {2 * kBar, 240, 72}, {2 * kBar + 240, 240, 51}}));
}

TEST(MidiClipboardTest, MoveShiftsEverythingFromThePasteOnByTheLength) {
    CClipboardDocument d(4, 1);
    d.Note(1, 0, 120, 72);
    CMidiClipboard clipboard;
    ASSERT_TRUE(clipboard.CopyPart(d.Part()));
    d.Note(1, kBar - 60, 120, 50, false); // over the paste time: split, its rest after the pasted range
    d.Note(1, kBar + 60, 60, 51, false);
    d.Note(1, 3 * kBar, 240, 52, false); // in the last bar: moved beyond it, into a bar made for it
    ASSERT_TRUE(clipboard.Paste(d.Part(), 1, kBar, 1, MidiPasteMove, false, false));
    EXPECT_EQ(Notes(d.Track(1)), (std::vector<NoteAt>{{0, 120, 72},
                                                      {kBar - 60, 60, 50},
                                                      {kBar, 120, 72},
                                                      {kBar + 120, 60, 50},
                                                      {kBar + 180, 60, 51},
                                                      {3 * kBar + 120, 240, 52}}));
    EXPECT_EQ(d.Steps(), 1);
    // The touched list holds every measure from the paste's bar on, and nothing of earlier commands.
    for (const CMidiMeasure* m : clipboard.GetTouchedMeasures())
        EXPECT_GE(m->GetSystem()->GetEndTime(), kBar);
    ASSERT_TRUE(d.doc.m_undo.Undo());
    EXPECT_EQ(Notes(d.Track(1)),
              (std::vector<NoteAt>{{0, 120, 72}, {kBar - 60, 120, 50}, {kBar + 60, 60, 51}, {3 * kBar, 240, 52}}));
}

TEST(MidiClipboardTest, NewTracksAreAppendedOnePerClipboardTrack) {
    CClipboardDocument d(2, 2);
    d.Note(1, 0, 120, 60);
    d.Note(2, 120, 120, 62);
    CMidiClipboard clipboard;
    ASSERT_TRUE(clipboard.CopyPart(d.Part()));
    ASSERT_TRUE(clipboard.Paste(d.Part(), 1, kBar, 0, MidiPasteAdd, false, true));
    ASSERT_EQ(d.Part()->GetNumTracks(false), 5);
    EXPECT_TRUE(d.Track(3)->GetOrgName().IsEmpty());
    EXPECT_EQ(Notes(d.Track(3)), (std::vector<NoteAt>{{kBar, 120, 60}}));
    EXPECT_EQ(Notes(d.Track(4)), (std::vector<NoteAt>{{kBar + 120, 120, 62}}));
    EXPECT_EQ(d.Track(3)->GetNumMeasures(), d.Part()->GetNumSystems()) << "a new track has a measure in every bar";
    EXPECT_EQ(d.Steps(), 1);
    ASSERT_TRUE(d.doc.m_undo.Undo());
    EXPECT_EQ(d.Part()->GetNumTracks(false), 3) << "the new tracks go with the step";

    // All to one new track: each clipboard track gets a track at the old end, the later ones in front.
    ASSERT_TRUE(clipboard.Paste(d.Part(), 1, kBar, 0, MidiPasteAdd, true, true));
    ASSERT_EQ(d.Part()->GetNumTracks(false), 5);
    EXPECT_EQ(Notes(d.Track(3)), (std::vector<NoteAt>{{kBar + 120, 120, 62}}));
    EXPECT_EQ(Notes(d.Track(4)), (std::vector<NoteAt>{{kBar, 120, 60}}));
}

TEST(MidiClipboardTest, NothingToCopyOrPasteChangesNothing) {
    CClipboardDocument d(2, 1);
    CMidiClipboard clipboard;
    EXPECT_FALSE(clipboard.Paste(d.Part(), 1, 0, 1, MidiPasteAdd, false, false));
    EXPECT_EQ(d.Steps(), 0) << "an empty clipboard leaves no step";
    EXPECT_FALSE(clipboard.CopyPart(d.Part()));
    EXPECT_FALSE(clipboard.CopyTrack(d.Track(1)));

    d.Note(1, 0, 120);
    ASSERT_TRUE(clipboard.CopyTrack(d.Track(1)));
    // A selection of end events alone copies nothing; the earlier content stays.
    for (CMidiTrackEvent* e : d.Track(1)->GetFirstMeasure()->GetEvents())
        e->SetToCopy(dynamic_cast<CMidiDurationEndEvent*>(e) != nullptr);
    EXPECT_FALSE(clipboard.CopyTrack(d.Track(1)));
    EXPECT_EQ(Notes(clipboard.GetMidi()->GetPart(0)->GetTrack(1)), (std::vector<NoteAt>{{0, 120, 60}}));
}

TEST(MidiClipboardTest, DeleteRemovesTheMarkedEventsButNotADefaultProgramChangeOrTheEnd) {
    CClipboardDocument d(2, 1);
    CMidiNote* note = d.Note(1, 0, 120);
    d.Note(1, kBar, 120, 64, false);
    auto* program = new CMidiProgramChange(d.doc.m_Model.m_Midi.GenID());
    program->SetInstrument(d.piano);
    program->SetDefault(true);
    d.Track(1)->GetFirstMeasure()->InsertEvent(program);
    program->SetToCopy(true);
    auto* end = new CMidiMetaEOT(d.doc.m_Model.m_Midi.GenID());
    d.Track(1)->GetLastMeasure()->InsertEvent(end);
    end->SetToCopy(true);
    (void)note;

    CMidiClipboard clipboard;
    EXPECT_TRUE(clipboard.DeleteFromTrack(d.Track(1)));
    EXPECT_EQ(Notes(d.Track(1)), (std::vector<NoteAt>{{kBar, 120, 64}}));
    EXPECT_GE(d.Track(1)->GetFirstMeasure()->FindEvent(program), 0);
    EXPECT_GE(d.Track(1)->GetLastMeasure()->FindEvent(end), 0);
    EXPECT_EQ(clipboard.GetTouchedMeasures(), (std::vector<CMidiMeasure*>{d.Track(1)->GetFirstMeasure()}));
    EXPECT_EQ(d.Steps(), 1);
    ASSERT_TRUE(d.doc.m_undo.Undo());
    EXPECT_EQ(Notes(d.Track(1)), (std::vector<NoteAt>{{0, 120, 60}, {kBar, 120, 64}}));
}

TEST(MidiClipboardTest, CutCopiesThenDeletesAndAPasteOnANewChannelMakesItsInstrumentInTheStep) {
    CClipboardDocument d(2, 1);
    CMidiNote* note = d.Note(1, 0, 120);
    CMidiInstrument* organ = d.doc.m_Model.Instrument(5);
    note->SetInstrument(organ);
    CMidiClipboard clipboard;
    ASSERT_TRUE(clipboard.CutPart(d.Part()));
    EXPECT_TRUE(Notes(d.Track(1)).empty());

    // A second document without an instrument on channel 5.
    CClipboardDocument other(2, 1);
    CInstrumentList* list = other.doc.m_Model.m_Doc.GetInstrumentList();
    const size_t instruments = list->GetInstruments().size();
    ASSERT_TRUE(clipboard.Paste(other.Part(), 1, 0, 1, MidiPasteAdd, false, false));
    ASSERT_EQ(list->GetInstruments().size(), instruments + 1);
    CMidiInstrument* made = list->GetInstrumentForChannel(5);
    ASSERT_NE(made, nullptr);
    const auto* pasted = dynamic_cast<const CMidiNote*>(other.Track(1)->GetFirstMeasure()->GetEvents()[0]);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->GetInstrument(), made);
    EXPECT_EQ(other.Steps(), 1);
    ASSERT_TRUE(other.doc.m_undo.Undo());
    EXPECT_EQ(list->GetInstruments().size(), instruments) << "the instrument goes with the step";
}

// The events of a track that are no notes, as "tick kind value" lines in time order.
std::vector<std::string> OtherEvents(const CMidiTrack* track) {
    std::vector<std::string> lines;
    for (const CMidiMeasure* m = track->GetFirstMeasure(); m; m = m->GetNextMeasure())
        for (const CMidiTrackEvent* e : m->GetEvents()) {
            std::string value;
            if (const auto* text = dynamic_cast<const CMidiMetaText*>(e))
                value = text->GetText().GetString();
            else if (const auto* tempo = dynamic_cast<const CMidiTempo*>(e))
                value = std::to_string(tempo->GetBPM()) + " bpm";
            else if (const auto* sysex = dynamic_cast<const CMidiSysExEvent*>(e))
                value = std::to_string(sysex->GetData().size()) + " bytes";
            else if (const auto* key = dynamic_cast<const CMidiMetaKeySignature*>(e))
                value = "key " + std::to_string(key->GetKey());
            else
                continue;
            lines.push_back(std::to_string(e->GetAbsTime()) + " " + value);
        }
    return lines;
}

TEST(MidiClipboardTest, TextsTempoKeyAndSystemExclusiveEventsPasteWithTheNotes) {
    CClipboardDocument d(6, 1);
    d.Note(1, kBar + 60, 120);
    auto* tempo = new CMidiTempo(d.doc.m_Model.m_Midi.GenID());
    tempo->SetBPM(90);
    d.Track(0)->GetMeasureAtPos(1)->InsertEvent(tempo);
    auto* marker = new CMidiMetaText(d.doc.m_Model.m_Midi.GenID(), CMidiMetaEvent::MetaMarker);
    marker->SetText("Chorus");
    marker->SetTimes(120, 120);
    auto* sysex = new CMidiSysExEvent(d.doc.m_Model.m_Midi.GenID());
    sysex->SetData({0xF0, 0x7E, 0x7F, 0xF7});
    sysex->SetTimes(240, 240);
    auto* key = new CMidiMetaKeySignature(d.doc.m_Model.m_Midi.GenID());
    key->SetKey(-2);
    key->SetTimes(0, 0);
    auto* name = new CMidiInstrumentNameText(d.doc.m_Model.m_Midi.GenID());
    name->SetText("Lead");
    name->SetInstrument(d.piano);
    name->SetTimes(300, 300);
    for (CMidiTrackEvent* e : std::vector<CMidiTrackEvent*>{marker, sysex, key, name})
        d.Track(1)->GetMeasureAtPos(1)->InsertEvent(e);
    for (CMidiTrackEvent* e : std::vector<CMidiTrackEvent*>{tempo, marker, sysex, key, name})
        e->SetToCopy(true);
    const std::vector<std::string> tempoBefore = OtherEvents(d.Track(0));
    const std::vector<std::string> before = OtherEvents(d.Track(1));

    CMidiClipboard clipboard;
    ASSERT_TRUE(clipboard.CopyPart(d.Part()));
    ASSERT_TRUE(clipboard.Paste(d.Part(), 2, 3 * kBar, 1, MidiPasteAdd, false, false));
    std::vector<std::string> expected = before;
    for (long start : {3 * kBar, 3 * kBar + clipboard.GetLength()})
        for (const std::string& line : {std::to_string(start) + " key -2", std::to_string(start + 120) + " Chorus",
                                        std::to_string(start + 240) + " 4 bytes",
                                        std::to_string(start + 300) + " " + name->GetText().GetString()})
            expected.push_back(line);
    EXPECT_EQ(OtherEvents(d.Track(1)), expected);
    std::vector<std::string> tempoExpected = tempoBefore;
    for (long start : {3 * kBar, 3 * kBar + clipboard.GetLength()})
        tempoExpected.push_back(std::to_string(start) + " 90 bpm");
    EXPECT_EQ(OtherEvents(d.Track(0)), tempoExpected);
    // The pasted instrument name refers to the destination's instrument, the clipboard's keeps its copy.
    for (const CMidiTrackEvent* e : d.Track(1)->GetMeasureAtPos(3)->GetEvents())
        if (const auto* pasted = dynamic_cast<const CMidiInstrumentNameText*>(e)) {
            EXPECT_EQ(pasted->GetInstrument(), d.piano);
        }
    EXPECT_EQ(d.Steps(), 1);
    ASSERT_TRUE(d.doc.m_undo.Undo());
    EXPECT_EQ(OtherEvents(d.Track(1)), before);
    EXPECT_EQ(OtherEvents(d.Track(0)), tempoBefore);
}

// A score document that owns the score's MIDI model, so that the model's bars mirror score bars.
class CLinkedClipboardDocument : public nvtest::CAtomTestDocument, public IMidiDocument {
public:
    CScoreIdGenerator& GetIDGenerator() override { return m_IDGen; }
    CInstrumentList* GetInstrumentList() override { return m_pInstruments; }
    CScoreOperator* GetScoreOperator() override { return &m_operator; }
    bool IsRecordChecked() const override { return false; }
    void UpdateMidiViews(CView*, long long, CObject*) override {}
    CMidi* GetMidi() override { return &m_midi; }

    CMidi m_midi;
};

// The score bars' multi-rest counts (0 for a plain bar) and where the part ends.
std::string BarCounts(const CMidiPart* part) {
    std::string out;
    for (const CMidiSystem* s = part->GetFirstSystem(); s; s = s->GetNextSystem())
        out +=
            std::to_string(s->GetCorrespondingScoreSystem() ? s->GetCorrespondingScoreSystem()->GetMultiRest() : -1) +
            " ";
    return out + "end " + std::to_string(part->GetLastSystem()->GetEndTime());
}

// A multi-measure rest over the paste's range keeps its measures before and after the range; each measure inside
// becomes a bar of its own, so the part keeps its length and every later bar its time.
TEST(MidiClipboardTest, AMultiRestOverThePastedRangeIsSplitIntoItsMeasures) {
    struct Row {
        const char* what;
        long start;
        long length;
        const char* counts;
    };
    // Bars 0 and 1 plain, bar 2 a rest of four measures (ticks 960 to 2880), then two plain bars.
    const Row rows[] = {
        {"its second measure", 3 * kBar, kBar, "0 0 1 0 2 0 0 end 3840"},
        {"a moment inside it", 3 * kBar + 100, 10, "0 0 1 0 2 0 0 end 3840"},
        {"the whole rest", 2 * kBar, 4 * kBar, "0 0 0 0 0 0 0 0 end 3840"},
        {"from before it into it", kBar, 2 * kBar + 40, "0 0 0 0 2 0 0 end 3840"},
        {"its last measure on", 5 * kBar, 2 * kBar, "0 0 3 0 0 0 end 3840"},
        {"bars before it", 0, kBar, "0 0 4 0 0 end 3840"},
    };
    // Binding a score turns the score's live conversion on for the whole process; the next test gets it back.
    struct ConversionScope {
        bool on = CScore2Midi::IsOn();
        ~ConversionScope() { CScore2Midi::SetOn(on); }
    } conversion;
    for (const Row& row : rows) {
        CLinkedClipboardDocument doc;
        doc.AddPart(1, 5);
        doc.m_midi.SetNewCorrespondingScore(&doc.m_score);
        CMidiPart* part = doc.m_midi.GetPart(0);
        ASSERT_NE(part, nullptr);
        part->GetSystem(2)->GetCorrespondingScoreSystem()->SetMultiRest(4);
        ASSERT_EQ(BarCounts(part), "0 0 4 0 0 end 3840");
        if (row.counts == BarCounts(part)) {
            EXPECT_NE(part->OpRemoveMultiRestFromRange(&doc.m_operator, row.start, row.length), nullptr) << row.what;
            EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 0) << row.what << ": nothing to split, no step";
            continue;
        }
        EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) {
            CMidiSystem* first = part->OpRemoveMultiRestFromRange(&op, row.start, row.length);
            ASSERT_NE(first, nullptr);
            EXPECT_LE(first->GetStartTime(), row.start) << "the bar where the range begins";
            EXPECT_GT(first->GetEndTime(), row.start);
        })) << row.what;
        EXPECT_EQ(BarCounts(part), row.counts) << row.what;
    }
}

// Pasted into the second measure of a score's four-measure rest, a note lands in a bar of its own at that time,
// in one step that gives the rest back.
TEST(MidiClipboardTest, APasteIntoAScoreMultiRestLandsInTheBarItSplitsOff) {
    struct ConversionScope {
        bool on = CScore2Midi::IsOn();
        ~ConversionScope() { CScore2Midi::SetOn(on); }
    } conversion;
    CLinkedClipboardDocument doc;
    doc.AddPart(1, 5);
    doc.m_midi.SetNewCorrespondingScore(&doc.m_score);
    CMidiPart* part = doc.m_midi.GetPart(0);
    part->GetSystem(2)->GetCorrespondingScoreSystem()->SetMultiRest(4);
    const std::string before = BarCounts(part);

    CClipboardDocument source(2, 1);
    source.Note(1, 60, 120);
    CMidiClipboard clipboard;
    ASSERT_TRUE(clipboard.CopyPart(source.Part()));
    const int steps = doc.m_undo.GetUndoStackLength();
    ASSERT_TRUE(clipboard.Paste(part, 1, 3 * kBar, 1, MidiPasteAdd, false, false));
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), steps + 1);
    EXPECT_EQ(BarCounts(part), "0 0 1 0 2 0 0 end 3840");
    // The clipboard starts at its first event, so the note comes at the paste's time.
    EXPECT_EQ(Notes(part->GetTrack(1)), (std::vector<NoteAt>{{3 * kBar, 120, 60}}));
    CMidiSystem* bar = part->GetSystemForTime(3 * kBar, false);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetStartTime(), 3 * kBar);
    EXPECT_EQ(bar->GetMultiRest(), 1) << "a bar of one measure";
    // The views convert the touched measures back: the bar that got the note is among them.
    const std::vector<CMidiMeasure*>& touched = clipboard.GetTouchedMeasures();
    EXPECT_NE(std::find(touched.begin(), touched.end(), bar->GetMeasureByTrack(part->GetTrack(1))), touched.end());
    ASSERT_TRUE(doc.m_undo.Undo());
    EXPECT_EQ(BarCounts(part), before);
}

TEST(MidiClipboardTest, APasteOverAMultiRestOfAModelWithoutScoreFailsAndChangesNothing) {
    CClipboardDocument d(4, 1);
    d.Note(1, 0, 120);
    CMidiClipboard clipboard;
    ASSERT_TRUE(clipboard.CopyPart(d.Part()));
    d.Part()->GetSystem(2)->SetMultiRest(3);
    EXPECT_FALSE(clipboard.Paste(d.Part(), 1, 3 * kBar, 1, MidiPasteAdd, false, false));
    EXPECT_EQ(d.Steps(), 0);
    EXPECT_EQ(Notes(d.Track(1)), (std::vector<NoteAt>{{0, 120, 60}}));
}

// A part that mirrors a score part gets a new track as the track of a new staff, named after the track, in the
// place of the staff that gives the track at that index; a paste with new tracks does that too.
TEST(MidiClipboardTest, ANewTrackOfAScorePartIsANewStaffsTrack) {
    struct ConversionScope {
        bool on = CScore2Midi::IsOn();
        ~ConversionScope() { CScore2Midi::SetOn(on); }
    } conversion;
    CLinkedClipboardDocument doc;
    CPart* scorePart = doc.AddPart(2, 2);
    doc.m_midi.SetNewCorrespondingScore(&doc.m_score);
    CMidiPart* part = doc.m_midi.GetPart(0);
    CSystemManager* staves = scorePart->GetSystemManager();
    CStaff* top = staves->GetStaffRef(0);
    CStaff* bottom = staves->GetStaffRef(1);
    ASSERT_EQ(part->GetNumTracks(false), 3);

    struct Row {
        int index;
        int row; // where the new staff stands
    };
    for (const Row& r : {Row{3, 2}, Row{1, 0}, Row{2, 1}}) {
        CMidiTrack* track = nullptr;
        EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc,
                                               [&](CScoreOperator& op) {
                                                   track = CMidiTrack::OpInsert(&op, part, r.index, "Flute");
                                                   ASSERT_NE(track, nullptr);
                                                   EXPECT_EQ(part->GetNumTracks(false), 4);
                                                   EXPECT_EQ(part->GetTrack(static_cast<unsigned>(r.index)), track);
                                                   CStaff* made = track->GetCorrespondingStaff();
                                                   ASSERT_NE(made, nullptr);
                                                   EXPECT_EQ(made->GetIndex(), r.row);
                                                   EXPECT_EQ(std::string(made->GetName().GetString()), "Flute");
                                                   EXPECT_EQ(track->GetNumMeasures(), part->GetNumSystems());
                                               }))
            << "index " << r.index;
        ASSERT_TRUE(doc.m_undo.Undo());
        ASSERT_EQ(part->GetNumTracks(false), 3);
        EXPECT_EQ(staves->GetStaffRef(0), top);
        EXPECT_EQ(staves->GetStaffRef(1), bottom);
    }

    // Pasted with new tracks, a track of a model without score comes into the score part as a staff.
    CClipboardDocument source(2, 1);
    source.Note(1, 0, 120);
    CMidiClipboard clipboard;
    ASSERT_TRUE(clipboard.CopyPart(source.Part()));
    const int steps = doc.m_undo.GetUndoStackLength();
    ASSERT_TRUE(clipboard.Paste(part, 1, 0, 0, MidiPasteAdd, false, true));
    ASSERT_EQ(part->GetNumTracks(false), 4);
    EXPECT_EQ(staves->GetNumOfStaffs(), 3);
    EXPECT_EQ(Notes(part->GetTrack(3)), (std::vector<NoteAt>{{0, 120, 60}}));
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), steps + 1);
    ASSERT_TRUE(doc.m_undo.Undo());
    EXPECT_EQ(part->GetNumTracks(false), 3);
    EXPECT_EQ(staves->GetNumOfStaffs(), 2);
}

} // namespace midi_clipboard_test
