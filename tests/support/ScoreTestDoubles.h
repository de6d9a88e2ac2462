// Small score objects and stream helpers for the tests of the score model's bases and the record factory.
#pragma once

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFObjectFactory.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Score/MeasureChunk.h"
#include "Source/Score/SystemManager.h"
#include "tests/support/QuietScoreView.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace nvtest {

using Bytes = std::vector<uint8_t>;

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline Bytes BigEndian(uint32_t value, int n) {
    Bytes out;
    for (int i = n - 1; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return out;
}

// Big-endian fields of four, two and one bytes.
inline Bytes U32(uint32_t value) {
    return BigEndian(value, 4);
}
inline Bytes U16(uint32_t value) {
    return BigEndian(value, 2);
}
inline Bytes U8(uint32_t value) {
    return BigEndian(value, 1);
}

// A record header: tag, 16-bit length (header included) and id.
inline Bytes RecordHeader(unsigned tag, unsigned length, unsigned id) {
    return Concat({BigEndian(tag, 4), BigEndian(length, 2), BigEndian(id, 4)});
}

// A whole record around the given contents.
inline Bytes Record(unsigned tag, unsigned id, const Bytes& contents = {}) {
    return Concat({RecordHeader(tag, static_cast<unsigned>(10 + contents.size()), id), contents});
}

inline Bytes FileHeader(unsigned short version) {
    return Concat({{0x45, 0x4E, 0x46, 0x20}, BigEndian(version, 2)});
}

// What the saver holds.
inline Bytes SavedBytes(const nv::CENFSaver& saver) {
    char* raw = nullptr;
    const int length = saver.CopyBuffer(raw);
    std::unique_ptr<char[]> owned(raw);
    return Bytes(raw, raw + length);
}

// What one object writes through Save.
template <class T> Bytes SavedRecords(T& object, bool selectedOnly = false) {
    nv::CENFSaver saver(nv::CString(""));
    object.Save(saver, selectedOnly);
    EXPECT_FALSE(saver.HasError());
    return SavedBytes(saver);
}

// The records of a part's rows and bars, as a score file holds them after the part record.
inline Bytes PartRecords(nv::CSystemManager& manager, bool selectedOnly = false) {
    nv::CENFSaver saver(nv::CString(""));
    manager.SaveStaffs(saver, selectedOnly);
    manager.SaveSystemsAndMeasures(saver, selectedOnly);
    EXPECT_FALSE(saver.HasError());
    return SavedBytes(saver);
}

// A reader over exactly these bytes, through the in-memory pipe. With a file header at their start, pass
// readHeader so that the reader takes its version from it (the pipe alone reads as the current version).
class CByteStream {
public:
    explicit CByteStream(const Bytes& bytes, bool readHeader = false) : m_saver(nv::CString("")) {
        for (uint8_t b : bytes)
            m_saver.AddNumber(reinterpret_cast<const char*>(&b), 1);
        m_pLoader = std::make_unique<nv::CENFLoader>(&m_saver, nullptr);
        if (readHeader)
            m_pLoader->LoadHeader();
    }
    nv::CENFLoader& Loader() { return *m_pLoader; }

private:
    nv::CENFSaver m_saver;
    std::unique_ptr<nv::CENFLoader> m_pLoader;
};

// A score object whose record holds one 32-bit reference (parked in load-time list 0) and which remembers what
// it is offered while references are resolved.
class CRefObject : public nv::CScoreObject {
public:
    CRefObject(unsigned id, unsigned tag) : CScoreObject(tag, id) {}
    void Load(nv::CENFLoader& loader) override {
        unsigned ref = 0;
        loader.GetNumber(reinterpret_cast<char*>(&ref), 4);
        GetLoadIDLists().assign(1, {ref});
    }
    void ConnectSelfTo(nv::CScoreObject* object) override { offered.push_back(object); }
    void OnFinishLoading() override { ++finished; }
    std::vector<nv::CScoreObject*> offered;
    int finished = 0;
};

// A score object that reads a fixed number of bytes, whatever its record holds.
template <int N> class CFixedReader : public nv::CScoreObject {
public:
    CFixedReader(unsigned id, unsigned tag) : CScoreObject(tag, id) {}
    void Load(nv::CENFLoader& loader) override {
        char bytes[N > 0 ? N : 1];
        if (N > 0)
            loader.LoadBuffer(bytes, N);
    }
};

// A symbol with nothing of its own: what the base writes and reads.
class CPlainChunk : public nv::CChunk {
public:
    CPlainChunk(unsigned tag, unsigned id) : CChunk(tag, id) {}
    void Draw(nv::CScoreDC*, nv::CStaffRect*, unsigned, bool) override {}
    int GetMainCommand(nv::CStaffRect*) override { return 0; }
};

class CTestMeasureSymbol : public nv::CMeasureChunk {
public:
    CTestMeasureSymbol(unsigned id, unsigned tag) : CMeasureChunk(id, tag) {}
    void Draw(nv::CScoreDC*, nv::CStaffRect*, unsigned, bool) override {}
    int GetMainCommand(nv::CStaffRect*) override { return 0; }
    void CalculateChunkRectangles(nv::CRectManager<nv::CStaffRect>*, int, int, std::list<int>&, int) override {}
};

class CTestSimplePosSymbol : public nv::CMeasureSimplePosChunk {
public:
    CTestSimplePosSymbol(unsigned id, unsigned tag, int pitchEx = 0) : CMeasureSimplePosChunk(id, tag, pitchEx) {}
    void Draw(nv::CScoreDC*, nv::CStaffRect*, unsigned, bool) override {}
    int GetMainCommand(nv::CStaffRect*) override { return 0; }
    void CalculateChunkRectangles(nv::CRectManager<nv::CStaffRect>*, int, int, std::list<int>&, int) override {}
};

class CTestSimpleSymbol : public nv::CSimpleMeasureChunk {
public:
    CTestSimpleSymbol(unsigned id, unsigned tag, int pitchEx = 0) : CSimpleMeasureChunk(id, tag, pitchEx) {}
    void Draw(nv::CScoreDC*, nv::CStaffRect*, unsigned, bool) override {}
    int GetMainCommand(nv::CStaffRect*) override { return 0; }
    void CalculateChunkRectangles(nv::CRectManager<nv::CStaffRect>*, int, int, std::list<int>&, int) override {}
    void CheckLen() override {
        ++checkLenCalls;
        m_nWidthFactor = 3;
    }
    void SetSubType(int subType) { m_nSubType = subType; }
    int checkLenCalls = 0;
};

// The format's table with some creators filled in by the test.
inline nv::CENFObjectFactory FactoryWith(std::initializer_list<std::pair<unsigned, nv::ScoreObjectCreator>> creators) {
    std::vector<nv::ENFRecordKind> kinds = nv::CENFObjectFactory::GetDefault().GetKinds();
    for (const auto& [tag, create] : creators)
        for (nv::ENFRecordKind& kind : kinds)
            if (kind.tag == tag)
                kind.create = create;
    return nv::CENFObjectFactory(std::move(kinds));
}

} // namespace nvtest
