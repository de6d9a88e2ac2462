// The round trip that every atom must pass: run the change through the document's recording operator, then undo
// and redo it through the undo list, comparing the score's saved bytes at each stage. Undo must give back the
// bytes from before the change and redo the bytes right after it, cycle after cycle (every cycle finds the
// targets anew by their ids).
//
//   CAtomTestDocument doc;
//   nv::CPart* part = doc.AddPart(2, 3);
//   EXPECT_TRUE(CheckAtomRoundTrip(doc, new COpSomething(...)));
//   EXPECT_TRUE(CheckEditRoundTrip(doc, [&](nv::CScoreOperator& op) { measure->Show(&op, false); }));
//
// Everything here that calls into the score library is inline: test executables link the support library after
// the score library, so only the tests' own objects can pull that code in.
#pragma once

#include "Source/IO/ENFSaver.h"
#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiMetaEvent.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSysExEvent.h"
#include "Source/MIDI/MidiTextEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Operations/Operation.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/UI/Strings/StringIds.h"
#include "tests/support/MidiModelDump.h"
#include "tests/support/MidiTestDoubles.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreDocumentDouble.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace nvtest {

// A score document as the application has one: settings, id generator, an empty score attached to it, the undo
// list and the recording operator over them, and no MIDI model.
class CAtomTestDocument : public CTestScoreDocument, public nv::IOperationDocument {
public:
    CAtomTestDocument() { m_score.CreateScoreEmpty(this); }

    nv::CScore* GetScore() override { return &m_score; }
    nv::CMidi* GetMidi() override { return nullptr; }
    // The framework document's flag, as the application's document answers both.
    void SetModifiedState(bool modified) override { CDocument::SetModifiedState(modified); }

    // Appends a part of `rows` staff rows and `bars` bars laid out as the bar manager does (a measure per row
    // and bar, shared single barlines, one 4/4 time signature over every bar), with ids from the document's
    // generator. Returns it.
    nv::CPart* AddPart(int rows, int bars) { return AddLaidOutPart(m_score, {.rows = rows, .bars = bars}); }

    nv::CScore m_score;
    nv::CUndoManager m_undo;
    nv::CScoreOperator m_operator{this, &m_undo, &m_IDGen};
};

// The score's file bytes (header, score record, parts). Fails the running test when the saver refuses.
inline Bytes SaveScoreBytes(nv::CScore& score) {
    nv::CENFSaver saver(nv::CString(""));
    const bool saved = score.Save(saver, false);
    EXPECT_TRUE(saved);
    EXPECT_FALSE(saver.HasError());
    return SavedBytes(saver);
}

// Where two byte strings first differ, for messages.
std::string DescribeDifference(const Bytes& expected, const Bytes& actual);

struct RoundTripOptions {
    // The name of the bracket around the change.
    unsigned stringId = nv::IDS_PASTE;
    // Undo/redo cycles after the change.
    int cycles = 2;
    // Whether the change must alter the saved bytes; an atom that records a present value (old equals new,
    // as deletions do for the settings they restore) leaves them alone.
    bool expectChange = true;
};

// What the round trip saw: the bytes before the change, after it, and after each undo and each redo.
struct RoundTripBytes {
    Bytes before;
    Bytes after;
    std::vector<Bytes> undone;
    std::vector<Bytes> redone;
    int stepsAdded = 0;
    int depthAfter = 0;
    bool undoRefused = false;
    bool redoRefused = false;
};

// Judges what the round trip saw.
::testing::AssertionResult JudgeRoundTrip(const RoundTripBytes& seen, const RoundTripOptions& options);

// Notes an atom class (its type name) that a round trip ran. With the environment variable NV_ATOM_KINDS_FILE
// set, the process appends the names it noted to that file when it ends: the list of atom kinds that the round
// trips of a test run reached.
void NoteAtomKind(const char* typeName);

// Notes the class of every atom of the step and of its inverse (the atoms that undo runs).
inline void NoteStepAtomKinds(nv::COperation* step) {
    auto* multi = dynamic_cast<nv::CMultiOperation*>(step);
    if (!multi) {
        if (step)
            NoteAtomKind(typeid(*step).name());
        return;
    }
    for (int i = 0; i < multi->GetCount(); ++i)
        NoteStepAtomKinds(multi->GetOperation(i));
}

// Runs edit inside one bracket of the document's operator; it must record exactly one step. Then checks the
// saved bytes through the undo and redo cycles. afterStep, when given, is the layout pass the program runs after
// every edit, undo and redo (spanning symbols rebuild their pieces there).
inline ::testing::AssertionResult CheckEditRoundTrip(CAtomTestDocument& doc,
                                                     const std::function<void(nv::CScoreOperator&)>& edit,
                                                     const RoundTripOptions& options = {},
                                                     const std::function<void()>& afterStep = {}) {
    RoundTripBytes seen;
    nv::CUndoManager& undo = doc.m_undo;
    const int stepsBefore = undo.GetUndoStackLength();
    seen.before = SaveScoreBytes(doc.m_score);

    doc.m_operator.BeginOperation(options.stringId);
    edit(doc.m_operator);
    doc.m_operator.FinishOperation();
    if (afterStep)
        afterStep();
    seen.depthAfter = doc.m_operator.GetDepth();
    seen.stepsAdded = undo.CanRedo() ? 0 : undo.GetUndoStackLength() - stepsBefore;
    seen.after = SaveScoreBytes(doc.m_score);
    if (seen.depthAfter != 0 || seen.stepsAdded != 1)
        return JudgeRoundTrip(seen, options);
    NoteStepAtomKinds(undo.GetLastOperation());
    if (nv::COperation* step = undo.GetLastOperation()) {
        const std::unique_ptr<nv::COperation> inverse(step->CreateInverted());
        NoteStepAtomKinds(inverse.get());
    }

    for (int cycle = 0; cycle < options.cycles; ++cycle) {
        if (!undo.Undo()) {
            seen.undoRefused = true;
            break;
        }
        if (afterStep)
            afterStep();
        seen.undone.push_back(SaveScoreBytes(doc.m_score));
        if (!undo.Redo()) {
            seen.redoRefused = true;
            break;
        }
        if (afterStep)
            afterStep();
        seen.redone.push_back(SaveScoreBytes(doc.m_score));
    }
    return JudgeRoundTrip(seen, options);
}

// The same for one atom built from the live objects; ExecuteAtom takes it and must accept it.
inline ::testing::AssertionResult CheckAtomRoundTrip(CAtomTestDocument& doc, nv::CAtomOperation* atom,
                                                     const RoundTripOptions& options = {}) {
    bool accepted = false;
    ::testing::AssertionResult result = CheckEditRoundTrip(
        doc, [&](nv::CScoreOperator& op) { accepted = op.ExecuteAtom(atom); }, options);
    if (!accepted)
        return ::testing::AssertionFailure() << "the operator refused the atom: its first execution failed";
    return result;
}

// --- MIDI atoms ---

// The atom document with a MIDI model of `bars` 4/4 bars and `tracks` tracks (beside the tempo track), which the
// operator gives the MIDI atoms it executes.
class CMidiAtomTestDocument : public CAtomTestDocument {
public:
    // The model draws its ids from the document's generator, as the operator does.
    CMidiAtomTestDocument(int bars, int tracks) : m_Model(bars, tracks, &m_IDGen) {}
    nv::CMidi* GetMidi() override { return &m_Model.m_Midi; }

    CMidiTestModel m_Model;
};

// What the model's dump leaves out and undo must give back as well: every channel event's instrument, every
// note's lengths, velocities and tie neighbours, and the instrument list.
inline std::string DumpMidiEventDetails(nv::CMidi& midi) {
    std::string out;
    auto line = [&out](const std::string& text) { out += text + "\n"; };
    for (int p = 0; p < midi.GetNumParts(); ++p) {
        const nv::CMidiPart* part = midi.GetPart(p);
        for (int t = 0; t < part->GetNumTracks(false); ++t) {
            const nv::CMidiTrack* track = part->GetTrack(static_cast<unsigned>(t));
            for (const nv::CMidiMeasure* m = track ? track->GetFirstMeasure() : nullptr; m; m = m->GetNextMeasure())
                for (const nv::CMidiTrackEvent* e : m->GetEvents()) {
                    // Meta and system events carry their values in their bodies, not in a short message.
                    auto bodyText = [](const std::vector<unsigned char>& body) {
                        std::string text;
                        for (unsigned char b : body)
                            text += " " + std::to_string(b);
                        return text;
                    };
                    if (auto* meta = dynamic_cast<nv::CMidiMetaEvent*>(const_cast<nv::CMidiTrackEvent*>(e))) {
                        std::string text =
                            "event " + std::to_string(e->GetID()) + " body" + bodyText(meta->GetMetaData());
                        if (const auto* name = dynamic_cast<const nv::CMidiInstrumentNameText*>(e))
                            text += " instrument " +
                                    std::to_string(name->GetInstrument() ? name->GetInstrument()->GetID() : 0);
                        line(text);
                        continue;
                    }
                    if (const auto* system = dynamic_cast<const nv::CMidiSysExEvent*>(e)) {
                        line("event " + std::to_string(e->GetID()) + " data" + bodyText(system->GetSysExData()));
                        continue;
                    }
                    const auto* channelEvent = dynamic_cast<const nv::CMidiEvent*>(e);
                    if (!channelEvent)
                        continue;
                    std::string text =
                        "event " + std::to_string(e->GetID()) + " instrument " +
                        std::to_string(channelEvent->GetInstrument() ? channelEvent->GetInstrument()->GetID() : 0);
                    if (const auto* note = dynamic_cast<const nv::CMidiNote*>(e)) {
                        text += " length " + std::to_string(note->GetDuration()) + "/" +
                                std::to_string(note->GetDisplayDuration()) + " velocity " +
                                std::to_string(note->GetVelocity()) + " off " + std::to_string(note->GetOffVelocity()) +
                                " tied " +
                                std::to_string(note->GetPrevTiedNote() ? note->GetPrevTiedNote()->GetID() : 0) + "<>" +
                                std::to_string(note->GetNextTiedNote() ? note->GetNextTiedNote()->GetID() : 0) +
                                (note->GetEnd() ? " end" : "");
                    }
                    line(text);
                }
        }
    }
    if (const nv::CInstrumentList* list = midi.GetInstrumentList())
        for (const nv::CMidiInstrument* i : list->GetInstruments())
            line("instrument " + std::to_string(i->GetID()) + " program " +
                 std::to_string(i->HasSpecialInstrument() ? i->GetBasicInstrument() : 255) + " device " +
                 std::to_string(i->GetDevice()) + " channel " + std::to_string(i->GetChannel()) +
                 (i->GetOwnPercussion() ? " percussion" : "") + (i->GetLock() ? " locked" : "") + " uses " +
                 std::to_string(i->GetUseCount()) + "/" + std::to_string(i->GetNoteCount()));
    return out;
}

// The model's dump and its details, without the ids of end events: a note makes a new end event (with a new id)
// whenever it gets one again, and nothing names an end event by its id.
inline std::string StableMidiDump(nv::CMidi& midi) {
    std::string dump = DumpMidiModel(midi);
    std::string out;
    std::size_t start = 0;
    while (start < dump.size()) {
        std::size_t end = dump.find('\n', start);
        end = end == std::string::npos ? dump.size() : end + 1;
        std::string line = dump.substr(start, end - start);
        const std::size_t id = line.find("event id ");
        if (id != std::string::npos && line.find(" kind 80 ") != std::string::npos) {
            const std::size_t digits = id + 9;
            line.replace(digits, line.find(' ', digits) - digits, "-");
        }
        out += line;
        start = end;
    }
    return out + DumpMidiEventDetails(midi);
}

// The state the MIDI round trip compares: the model's stable dump and the score's file bytes (for the atoms on
// the score's MIDI event symbols, and so that a MIDI edit is seen to leave the score alone).
inline std::string MidiRoundTripState(CMidiAtomTestDocument& doc) {
    const Bytes score = SaveScoreBytes(doc.m_score);
    return StableMidiDump(doc.m_Model.m_Midi) + "score bytes " + std::to_string(score.size()) + ": " +
           std::string(score.begin(), score.end()) + "\n";
}

// The round trip of the MIDI model: edit inside one bracket must record one step that changes the model's dump;
// undo must give back the dump from before, redo the dump from right after, cycle after cycle.
inline ::testing::AssertionResult CheckMidiEditRoundTrip(CMidiAtomTestDocument& doc,
                                                         const std::function<void(nv::CScoreOperator&)>& edit,
                                                         int cycles = 2) {
    nv::CUndoManager& undo = doc.m_undo;
    const int stepsBefore = undo.GetUndoStackLength();
    const std::string before = MidiRoundTripState(doc);
    doc.m_operator.BeginOperation(nv::IDS_CHANGE_NOTE);
    edit(doc.m_operator);
    doc.m_operator.FinishOperation();
    const std::string after = MidiRoundTripState(doc);
    const int steps = undo.GetUndoStackLength() - stepsBefore;
    if (steps != 1)
        return ::testing::AssertionFailure() << "the edit recorded " << steps << " steps, not one";
    if (after == before)
        return ::testing::AssertionFailure() << "the edit changed nothing:\n" << before;
    NoteStepAtomKinds(undo.GetLastOperation());
    if (nv::COperation* step = undo.GetLastOperation()) {
        const std::unique_ptr<nv::COperation> inverse(step->CreateInverted());
        NoteStepAtomKinds(inverse.get());
    }
    for (int cycle = 0; cycle < cycles; ++cycle) {
        if (!undo.Undo())
            return ::testing::AssertionFailure() << "undo refused in cycle " << cycle;
        if (const std::string undone = MidiRoundTripState(doc); undone != before)
            return ::testing::AssertionFailure() << "undo in cycle " << cycle << " gave\n"
                                                 << undone << "instead of\n"
                                                 << before;
        if (!undo.Redo())
            return ::testing::AssertionFailure() << "redo refused in cycle " << cycle;
        if (const std::string redone = MidiRoundTripState(doc); redone != after)
            return ::testing::AssertionFailure() << "redo in cycle " << cycle << " gave\n"
                                                 << redone << "instead of\n"
                                                 << after;
    }
    return ::testing::AssertionSuccess();
}

// The same for one MIDI atom built from the live objects; its first execution must succeed.
inline ::testing::AssertionResult CheckMidiAtomRoundTrip(CMidiAtomTestDocument& doc, nv::CAtomOperation* atom) {
    bool accepted = false;
    ::testing::AssertionResult result =
        CheckMidiEditRoundTrip(doc, [&](nv::CScoreOperator& op) { accepted = op.ExecuteAtom(atom); });
    if (!accepted)
        return ::testing::AssertionFailure() << "the operator refused the atom: its first execution failed";
    return result;
}

} // namespace nvtest
