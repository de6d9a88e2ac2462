// libFuzzer harness: arbitrary bytes through the ENF reader and the record factory.
//
// Pass 1 reads with the format's own table. Pass 2 gives every tag that the format turns into an object a
// stand-in of the measure-symbol bases (and 'meas' a measure), so that the base record readers, the id
// resolution, the renumbering and the record writers run over whatever the bytes hold. Every pass ends by
// deleting what it made, as a failed load does.
#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFObjectFactory.h"
#include "Source/IO/ENFSaver.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MeasureChunk.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "base/logging.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

namespace {

using namespace nv;

class CStandInSymbol : public CSimpleMeasureChunk {
public:
    CStandInSymbol(unsigned id, unsigned tag) : CSimpleMeasureChunk(id, tag, 0) {}
    void Draw(CScoreDC*, CStaffRect*, unsigned, bool) override {}
    int GetMainCommand(CStaffRect*) override { return 0; }
    void CalculateChunkRectangles(CRectManager<CStaffRect>*, int, int, std::list<int>&, int) override {}
    void CheckLen() override { m_nWidthFactor = 2 + (GetSubType() & 3); }
};

CScoreObject* MakeStandIn(unsigned id, unsigned tag) {
    if (tag == CMeasure::kTag)
        return new CMeasure(id);
    return new CStandInSymbol(id, tag);
}

const CENFObjectFactory& StandInFactory() {
    static const CENFObjectFactory factory = [] {
        std::vector<ENFRecordKind> kinds = CENFObjectFactory::GetDefault().GetKinds();
        for (ENFRecordKind& kind : kinds)
            if (kind.made)
                kind.create = &MakeStandIn;
        return CENFObjectFactory(std::move(kinds));
    }();
    return factory;
}

// A reader over the bytes; a stream that starts with a file header is read as a file of that version.
void ReadAll(const uint8_t* data, size_t size, const CENFObjectFactory& factory, bool resolve) {
    CENFSaver pipe(CString(""));
    for (size_t i = 0; i < size; ++i)
        pipe.AddNumber(reinterpret_cast<const char*>(data + i), 1);
    CENFLoader loader(&pipe, nullptr);
    if (size >= 6 && std::memcmp(data, "ENF ", 4) == 0)
        loader.LoadHeader();

    CScoreObjectList list;
    const bool loaded = list.Load(loader, factory);
    list.HierarchySort();
    std::map<unsigned, CScoreObject*> map;
    list.CreateMap(map);
    if (resolve) {
        for (CScoreObject* object : list)
            object->ConnectSelf(map);
        CScoreIdGenerator generator;
        generator.SetCounter(static_cast<unsigned>(size));
        CIDRecalculator recalculate(&generator);
        recalculate(list);
        for (CScoreObject* object : list)
            object->OnFinishLoading();
        CENFSaver out(CString(""));
        for (CScoreObject* object : list)
            if (auto* chunk = dynamic_cast<CChunk*>(object))
                chunk->Save(out, false);
        // Connected measures own the symbols they took: they let go of them, so that each object is deleted once.
        for (CScoreObject* object : list)
            if (auto* measure = dynamic_cast<CMeasure*>(object))
                while (CMeasureChunk* chunk = measure->GetFirstChunk())
                    measure->RemoveChunk(chunk, false, nullptr);
    }
    (void)loaded;
    list.DeleteAll();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The "not yet readable" errors of the format's own table would flood the output.
    logging::SetMinLogLevel(logging::LOGGING_FATAL);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadAll(data, size, CENFObjectFactory::GetDefault(), false);
    ReadAll(data, size, StandInFactory(), true);
    return 0;
}
