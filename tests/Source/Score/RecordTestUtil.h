// Reading and writing one symbol record alone, for the record tests of the symbol classes.
#pragma once

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Score/Chunk.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

namespace nvtest {

// The chunk's record as it saves alone; saving must not fail.
inline Bytes SavedChunk(nv::CChunk& chunk) {
    nv::CENFSaver saver(nv::CString(""));
    chunk.Save(saver, false);
    EXPECT_FALSE(saver.HasError());
    return SavedBytes(saver);
}

// Reads one record (header and contents) that follows a file header of the given version, the reader held to the
// record; answers whether the reader ended in its error state. When it did not, the reader must have taken
// exactly the record.
inline bool LoadChunkRecord(nv::CScoreObject& object, unsigned short version, const Bytes& record) {
    CByteStream stream(Concat({FileHeader(version), record}), true);
    nv::CENFLoader& loader = stream.Loader();
    loader.SetPosition(loader.GetPosition() + 10);
    loader.SetRecordEnd(static_cast<int64_t>(6 + record.size()));
    object.Load(loader);
    const bool damaged = loader.HasError();
    if (!damaged) {
        EXPECT_EQ(loader.GetPosition(), loader.GetLength()) << "the reader must take exactly the record";
    }
    return damaged;
}

// The same, expecting the record to read as damaged or not.
inline void ExpectChunkRecordLoads(nv::CScoreObject& object, unsigned short version, const Bytes& record,
                                   bool damaged = false) {
    EXPECT_EQ(LoadChunkRecord(object, version, record), damaged);
}

} // namespace nvtest
