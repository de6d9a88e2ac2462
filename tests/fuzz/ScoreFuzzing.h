// What the whole-score fuzz targets share: the quiet start, a reader over bytes held in memory, the load the way
// CScore::CreateScore runs it (without its message boxes) and a save into memory.
#pragma once

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Score/Score.h"
#include "base/logging.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace nvtest {

// No log output, and the load runs on the calling thread: an input's fault then shows in its own stack.
inline void StartScoreFuzzing() {
    logging::SetMinLogLevel(logging::LOGGING_FATAL);
    nv::CProgressInterface::sWorkSyncAndDontShowProgress = true;
}

// A reader over the bytes, as if they had been read from a file.
inline std::unique_ptr<nv::CENFLoader> ReaderOver(const uint8_t* data, size_t size, nv::CDocument* doc) {
    nv::CENFSaver pipe(nv::CString(""));
    for (size_t i = 0; i < size; ++i)
        pipe.AddNumber(reinterpret_cast<const char*>(data + i), 1);
    return std::make_unique<nv::CENFLoader>(&pipe, doc);
}

// Whether the header read (magic and version) is one that the caller accepts.
using ScoreHeaderFilter = bool (*)(const nv::CENFLoader& loader);

// The load of CScore::CreateScore: an empty score over the document, the header, then the score itself under a
// progress run. True when the header passed the filter and the score loaded.
inline bool LoadScoreBytes(nv::CScore& score, CTestScoreDocument& doc, const uint8_t* data, size_t size,
                           ScoreHeaderFilter accepts) {
    std::unique_ptr<nv::CENFLoader> loader = ReaderOver(data, size, &doc);
    score.CreateScoreEmpty(&doc);
    loader->LoadHeader();
    if (!accepts(*loader))
        return false;
    nv::CProgressInterface progress(&nv::___CreateScore, &score, false);
    progress.m_pUserData = loader.get();
    return progress.Run() != 0;
}

// The score saved into memory; empty when the saver refuses it.
inline std::vector<uint8_t> SaveScoreBytes(nv::CScore& score) {
    nv::CENFSaver saver(nv::CString(""));
    if (!score.Save(saver, false))
        return {};
    char* raw = nullptr;
    const int length = saver.CopyBuffer(raw);
    std::vector<uint8_t> bytes(raw, raw + length);
    delete[] raw;
    return bytes;
}

// The tag and length of every record of a saved file, in order. Two saves of one model hold the same records when
// only their objects' ids differ.
inline std::vector<std::pair<uint32_t, uint32_t>> RecordShapes(const std::vector<uint8_t>& file) {
    constexpr size_t kFileHeader = 6, kRecordHeader = 10;
    std::vector<std::pair<uint32_t, uint32_t>> shapes;
    for (size_t at = kFileHeader; at + kRecordHeader <= file.size();) {
        const uint32_t tag =
            uint32_t(file[at]) << 24 | uint32_t(file[at + 1]) << 16 | uint32_t(file[at + 2]) << 8 | file[at + 3];
        const uint32_t length = uint32_t(file[at + 4]) << 8 | file[at + 5];
        if (length < kRecordHeader)
            break;
        shapes.emplace_back(tag, length);
        at += length;
    }
    return shapes;
}

} // namespace nvtest
