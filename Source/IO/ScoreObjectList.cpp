#include "Source/IO/ScoreObjectList.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFObjectFactory.h"
#include "Source/Score/ScoreObject.h"
#include "base/logging.h"

#include <cstdint>

namespace nv {

namespace {

constexpr int kRecordHeaderSize = 10; // tag 4, length 2, id 4

} // namespace

bool CScoreObjectList::Load(CENFLoader& loader) {
    return Load(loader, CENFObjectFactory::GetDefault());
}

bool CScoreObjectList::Load(CENFLoader& loader, const CENFObjectFactory& factory) {
    const int64_t end = loader.GetLength();
    if (loader.HasError())
        return false;
    while (loader.GetPosition() < end) {
        const int64_t start = loader.GetPosition();
        if (end - start < kRecordHeaderSize) {
            VLOG(1) << "ENF record header cut off at offset " << start;
            return false;
        }
        const unsigned tag = ReadNumber(loader, 4);
        const unsigned length = ReadNumber(loader, 2);
        const unsigned id = ReadNumber(loader, 4);
        // The length counts the whole record, header included: anything shorter can't be a record, and one that
        // runs past the data belongs to a file that was cut off.
        if (length < kRecordHeaderSize || start + length > end) {
            VLOG(1) << "ENF record '" << TagText(tag) << "' at offset " << start << " has the bad length " << length;
            return false;
        }
        const int64_t recordEnd = start + length;

        const ENFRecordKind* kind = factory.Find(tag);
        if (!kind || !kind->made) {
            loader.SetPosition(recordEnd);
            continue;
        }
        if (!kind->create) {
            // Skipping it would lose the symbols it holds when the score is saved again.
            LOG(ERROR) << "ENF record '" << TagText(tag) << "' (id " << id << ") is not yet readable";
            return false;
        }

        CScoreObject* object = kind->create(id, tag);
        loader.SetRecordEnd(recordEnd);
        object->Load(loader);
        loader.SetRecordEnd(-1);
        if (loader.HasError()) {
            VLOG(1) << "ENF record '" << TagText(tag) << "' at offset " << start << " reads past the end of the data";
            delete object;
            return false;
        }
        push_back(object);
        // The record's length, not what the reader took, decides where the next record starts: older readers
        // read less, and newer data is passed over.
        if (loader.GetPosition() != recordEnd)
            loader.SetPosition(recordEnd);
    }
    return !loader.HasError();
}

void CScoreObjectList::HierarchySort() {
    const CHierarchy& hierarchy = CHierarchy::GetInstance();
    // std::list::sort is stable: objects of one level keep their order.
    sort([&hierarchy](const CScoreObject* a, const CScoreObject* b) {
        return hierarchy.GetHierarchy(static_cast<int>(a->GetTag())) <
               hierarchy.GetHierarchy(static_cast<int>(b->GetTag()));
    });
}

void CScoreObjectList::CreateMap(std::map<unsigned, CScoreObject*>& map) const {
    map.clear();
    for (CScoreObject* object : *this)
        map[object->GetID()] = object;
}

void CScoreObjectList::DeleteAll() {
    for (CScoreObject* object : *this)
        delete object;
    clear();
}

CHierarchy::CHierarchy() {
    for (const ENFRecordKind& kind : CENFObjectFactory::GetDefault().GetKinds())
        if (kind.level != kUnranked)
            m_Levels.emplace(static_cast<int>(kind.tag), kind.level);
}

const CHierarchy& CHierarchy::GetInstance() {
    static const CHierarchy hierarchy;
    return hierarchy;
}

int CHierarchy::GetHierarchy(int tag) const {
    const auto it = m_Levels.find(tag);
    return it == m_Levels.end() ? GetRankedCount() : it->second;
}

} // namespace nv
