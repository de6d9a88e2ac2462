// Helpers of the bar, staff-row and manager tests: a part built in code with rows, bars, barlines and one time
// signature, and the load sequence of a score file run over the records of one part.
#pragma once

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace nvtest {

// A part of `rows` staff rows and `bars` bars, as the bar manager lays one out: every bar with a measure per row,
// the barlines shared between neighbouring bars, one 4/4 time signature over every bar, numbered from 0 (the
// part has no score). Ids come from the fixture's own generator, in the order of construction.
class CPartFixture {
public:
    CPartFixture(int rows, int bars) {
        part = std::make_unique<nv::CPart>(generator.GetNewID());
        part->AssignScoreCreateManager(generator);
        manager = part->GetSystemManager();
        LayOutPart(*part, generator, {.rows = rows, .bars = bars});
        if (bars > 0)
            timeSignature = Bar(0)->GetTimeSignature();
    }

    nv::CSystem* Bar(int b) { return manager->GetSystemRef(static_cast<size_t>(b)); }
    nv::CStaff* Row(int r) { return manager->GetStaffRef(r); }

    // The records that follow the part record: rows, then bars with their content.
    Bytes Records(bool selectedOnly = false) { return PartRecords(*manager, selectedOnly); }

    nv::CScoreIdGenerator generator;
    std::unique_ptr<nv::CPart> part;
    nv::CSystemManager* manager = nullptr;
    nv::CTimeSignatureChunk* timeSignature = nullptr; // the bars own it
};

// The records of one part read back the way a score load does: the record factory, then a part (made here with
// the given id and row and bar id lists, as its own record would give it) that sizes its manager; then reference
// resolution and finishing. Objects that end up outside the part are deleted first, then the part with all it
// owns.
class CLoadedPart {
public:
    CLoadedPart(const Bytes& records, unsigned partId, const std::vector<unsigned>& staffIds,
                const std::vector<unsigned>& barIds, unsigned short version = 586)
        : m_stream(Concat({FileHeader(version), records}), true) {
        loaded = objects.Load(m_stream.Loader());
        part = new nv::CPart(partId);
        for (unsigned id : staffIds)
            part->AddStaffID(id);
        for (unsigned id : barIds)
            part->AddSystemID(id);
        objects.push_front(part);
    }

    // Reference resolution and finishing; `damage` may change the objects' parked ids first.
    template <class F> void Connect(F damage) {
        damage(objects);
        part->AssignScoreCreateManager(generator);
        std::map<unsigned, nv::CScoreObject*> map;
        objects.CreateMap(map);
        for (nv::CScoreObject* object : objects)
            object->ConnectSelf(map);
        for (nv::CScoreObject* object : objects)
            object->OnFinishLoading();
        m_bConnected = true;
    }
    void Connect() {
        Connect([](nv::CScoreObjectList&) {});
    }

    nv::CSystemManager* Manager() { return part->GetSystemManager(); }

    // The first loaded object with that tag and id.
    template <class T> T* Find(unsigned tag, unsigned id) {
        for (nv::CScoreObject* object : objects)
            if (object->GetTag() == tag && object->GetID() == id)
                return static_cast<T*>(object);
        return nullptr;
    }

    ~CLoadedPart() {
        if (!m_bConnected) {
            objects.DeleteAll();
            return;
        }
        nv::CScoreObjectList inPart;
        part->AddToList(inPart);
        const std::set<nv::CScoreObject*> reachable(inPart.begin(), inPart.end());
        std::vector<nv::CScoreObject*> left;
        for (nv::CScoreObject* object : objects)
            if (object != part && !reachable.count(object))
                left.push_back(object);
        // Barlines and time signatures outside the part first: they let go of the bars that still name them, so
        // that no bar deletes them a second time.
        std::vector<nv::CScoreObject*> rest;
        std::set<nv::CScoreObject*> gone; // what a deleted barline took with it (its jump signs)
        for (nv::CScoreObject* object : left) {
            if (object->GetTag() == nv::CBarlineChunk::kTag || object->GetTag() == nv::CTimeSignatureChunk::kTag) {
                nv::CScoreObjectList content;
                object->AddToList(content);
                gone.insert(content.begin(), content.end());
                delete object;
            } else {
                rest.push_back(object);
            }
        }
        rest.erase(std::remove_if(rest.begin(), rest.end(), [&](nv::CScoreObject* o) { return gone.count(o) > 0; }),
                   rest.end());
        // Of the rest, what another left-over object holds (a bar's measures, a measure's symbols) goes with it.
        std::set<nv::CScoreObject*> held;
        for (nv::CScoreObject* object : rest) {
            nv::CScoreObjectList content;
            object->AddToList(content);
            for (nv::CScoreObject* inner : content)
                if (inner != object)
                    held.insert(inner);
        }
        for (nv::CScoreObject* object : rest)
            if (!held.count(object))
                delete object;
        delete part;
    }

    nv::CScoreIdGenerator generator;
    nv::CScoreObjectList objects;
    nv::CPart* part = nullptr;
    bool loaded = false;

private:
    CByteStream m_stream;
    bool m_bConnected = false;
};

} // namespace nvtest
