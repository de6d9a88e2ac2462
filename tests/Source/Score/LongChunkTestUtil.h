// A spanning symbol of the tests' own: no kind of the program exists yet that the framework tests could use, so
// these tests bring a minimal concrete one. It takes the slur's tags (the staff keeps only the thirteen data tags
// of the format in its list, and the reader ranks records by tag) but not the slur's record: after the common
// part its body holds a voice byte and a counted list of member ids, so that both guarded readers of the base are
// exercised. Its span runs between its two anchors; each piece's x comes from the anchors' logical positions
// over the measure's current width (the begin zones of the real layout don't exist in these tests).
//
// Also: the load sequence of a score file run over the records of one part, with the test kind's reader.
#pragma once

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFObjectFactory.h"
#include "Source/IO/ENFRecordTags.h"
#include "Source/IO/ENFSaver.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/Score/LongChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "tests/support/ScoreDocumentDouble.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace nvtest {

class CTestSpanPiece : public nv::CLongChunk {
public:
    CTestSpanPiece(unsigned id, nv::CLongChunkData* data) : CLongChunk(id, nv::kSlurPieceTag, data) {}
    void Draw(nv::CScoreDC*, nv::CStaffRect*, unsigned, bool) override {}
    int GetMainCommand(nv::CStaffRect*) override { return 0; }
    void CalculateChunkRectangles(nv::CRectManager<nv::CStaffRect>*, int, int, std::list<int>&, int) override {}
};

class CTestSpan : public nv::CLongChunkData {
public:
    using CLongChunkData::Remove;

    explicit CTestSpan(unsigned id, unsigned tag = nv::kSlurDataTag) : CLongChunkData(id, tag) {}

    void Load(nv::CENFLoader& loader) override {
        CLongChunkData::Load(loader);
        m_nVoice = ReadVoice(loader);
        LoadCountedIDs(loader, GetLoadIDLists()[llMembers]);
    }
    void SaveContents(nv::CENFSaver& saver, bool selectedOnly) override {
        CLongChunkData::SaveContents(saver, selectedOnly);
        const auto voice = static_cast<uint32_t>(static_cast<uint8_t>(static_cast<int8_t>(m_nVoice)));
        saver.AddNumber(reinterpret_cast<const char*>(&voice), 1);
        const auto count = static_cast<uint32_t>(members.size());
        saver.AddNumber(reinterpret_cast<const char*>(&count), 2);
        for (unsigned id : members)
            saver.AddNumber(reinterpret_cast<const char*>(&id), 4);
    }
    void OnFinishLoading() override {
        const IDLists& lists = GetLoadIDLists();
        if (lists.size() == llCount)
            members.assign(lists[llMembers].begin(), lists[llMembers].end());
    }

    void CheckMeasures() override {
        ++checkCalls;
        RebuildPieces(GetLeftEnd() ? GetLeftEnd()->GetParentMeasure() : nullptr,
                      GetRightEnd() ? GetRightEnd()->GetParentMeasure() : nullptr);
        RecalculateSelf();
    }
    void RecalculateSelf() override { RecalculatePieces(XOf(GetLeftEnd()), XOf(GetRightEnd())); }
    bool IsUsefull() override { return GetLeftEnd() && GetRightEnd(); }
    void SetEnd(nv::CLongChunkEnd* end) override { AttachEnd(end); }
    // What the kinds' undoable removal ends with: the anchors leave their measures, then the symbol goes.
    bool Remove(nv::CScoreOperator*, nv::CStaffRect*) override {
        ++removeCalls;
        for (nv::CLongChunkEnd* end : {GetLeftEnd(), GetRightEnd()})
            if (end && end->GetParentMeasure())
                end->RemoveSelfFromMeasure(end->GetParentMeasure(), true, nullptr);
        Remove(static_cast<nv::CScoreObjectList*>(nullptr));
        return true;
    }
    int GetVoice() const override { return m_nVoice; }
    void SetVoiceDirect(int voice) override { m_nVoice = voice; }
    bool IsComplete() const override { return complete; }

    static int XOf(const nv::CLongChunkEnd* end) {
        const nv::CMeasure* measure = end ? end->GetParentMeasure() : nullptr;
        return measure
                   ? static_cast<int>(static_cast<int64_t>(end->GetLogicalPos()) * measure->GetCurrentWidth() / 32768)
                   : 0;
    }

    std::vector<unsigned> members;
    int checkCalls = 0;
    int removeCalls = 0;
    bool complete = true;

protected:
    nv::CLongChunk* CreatePiece(unsigned id) override { return new CTestSpanPiece(id, this); }

private:
    int m_nVoice = -1;
};

inline nv::CScoreObject* CreateTestSpan(unsigned id, unsigned tag) {
    return new CTestSpan(id, tag);
}

// The format's table in which the test kind reads the slur's data records.
inline const nv::CENFObjectFactory& SpanFactory() {
    static const nv::CENFObjectFactory factory = FactoryWith({{nv::kSlurDataTag, &CreateTestSpan}});
    return factory;
}

// A span of the test kind on the staff from (first, firstPos) to (last, lastPos), with ids from the generator:
// the data, then the left and the right anchor. Its pieces are not made yet.
inline CTestSpan* AddTestSpan(nv::CScoreIdGenerator& ids, nv::CStaff* staff, nv::CMeasure* first, int firstPos,
                              nv::CMeasure* last, int lastPos) {
    auto* span = new CTestSpan(ids.GetNewID());
    staff->InsertLongChunkDirect(span);
    auto* left = new nv::CLongChunkEnd(ids.GetNewID(), nv::kSlurStartTag);
    left->SetLogicalPos(firstPos);
    first->InsertChunk(left);
    span->SetEnd(left);
    auto* right = new nv::CLongChunkEnd(ids.GetNewID(), nv::kSlurEndTag);
    right->SetLogicalPos(lastPos);
    last->InsertChunk(right);
    span->SetEnd(right);
    return span;
}

// The records of a part's rows and bars, as a score file holds them after the part record.
inline Bytes PartRecords(nv::CPart* part, bool selectedOnly = false) {
    return PartRecords(*part->GetSystemManager(), selectedOnly);
}

// A part read back from its records the way a score file is read: the record factory (with the test kind),
// a part with the given ids as its own record would name them, attached to a score, then every object connected
// and finished. Ids are kept as read; the document's generator starts at firstFreeId - 1, so the objects the
// load makes (the spans' pieces) take ids from there on.
class CSpanLoad {
public:
    CSpanLoad(const Bytes& records, unsigned partId, const std::vector<unsigned>& staffIds,
              const std::vector<unsigned>& barIds, unsigned firstFreeId)
        : m_stream(Concat({FileHeader(586), records}), true) {
        score.CreateScoreEmpty(&doc);
        doc.m_IDGen.SetCounter(firstFreeId - 1);
        loaded = objects.Load(m_stream.Loader(), SpanFactory());
        if (!loaded) {
            objects.DeleteAll();
            return;
        }
        part = new nv::CPart(partId);
        for (unsigned id : staffIds)
            part->AddStaffID(id);
        for (unsigned id : barIds)
            part->AddSystemID(id);
        part->AssignScoreCreateManager(&score);
        score.AddPart(part);
        std::map<unsigned, nv::CScoreObject*> map;
        objects.CreateMap(map);
        map[part->GetID()] = part;
        part->ConnectSelf(map);
        for (nv::CScoreObject* object : objects)
            object->ConnectSelf(map);
        part->OnFinishLoading();
        for (nv::CScoreObject* object : objects)
            object->OnFinishLoading();
    }

    nv::CSystemManager* Manager() { return part->GetSystemManager(); }

    CTestScoreDocument doc;
    nv::CScore score;
    nv::CScoreObjectList objects; // not owned: the part holds what was connected
    nv::CPart* part = nullptr;
    bool loaded = false;

private:
    CByteStream m_stream;
};

} // namespace nvtest
