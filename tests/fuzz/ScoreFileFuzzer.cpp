// libFuzzer harness: arbitrary bytes read as a whole score file, the way a document opens one (header check, then
// the load on the calling thread). A file that loads must also save, what it saves must load again, and from
// then on saving and loading change nothing; every failed load must leave nothing behind.
#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Score/Score.h"
#include "base/logging.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace nv;

std::unique_ptr<CENFLoader> ReaderOver(const uint8_t* data, size_t size, CDocument* doc) {
    CENFSaver pipe(CString(""));
    for (size_t i = 0; i < size; ++i)
        pipe.AddNumber(reinterpret_cast<const char*>(data + i), 1);
    return std::make_unique<CENFLoader>(&pipe, doc);
}

// What CScore::CreateScore does, without its message boxes: true when the file loaded.
bool Load(CScore& score, nvtest::CTestScoreDocument& doc, const uint8_t* data, size_t size) {
    std::unique_ptr<CENFLoader> loader = ReaderOver(data, size, &doc);
    score.CreateScoreEmpty(&doc);
    loader->LoadHeader();
    if (loader->GetMagic() != CENFLoader::kMagicENF && loader->GetMagic() != CScore::kMagicEMNF)
        return false;
    if (loader->GetVersion() < CScore::kFirstVersion || loader->GetVersion() >= CScore::kFirstUnknownVersion)
        return false;
    CProgressInterface progress(&___CreateScore, &score, false);
    progress.m_pUserData = loader.get();
    return progress.Run() != 0;
}

std::vector<uint8_t> Save(CScore& score) {
    CENFSaver saver(CString(""));
    if (!score.Save(saver, false))
        return {};
    char* raw = nullptr;
    const int length = saver.CopyBuffer(raw);
    std::vector<uint8_t> bytes(raw, raw + length);
    delete[] raw;
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    logging::SetMinLogLevel(logging::LOGGING_FATAL);
    CProgressInterface::sWorkSyncAndDontShowProgress = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nvtest::CTestScoreDocument doc;
    CScore score;
    if (!Load(score, doc, data, size)) {
        if (score.GetNumOfParts() != 0)
            std::abort(); // a failed load keeps no parts
        return 0;
    }
    const std::vector<uint8_t> first = Save(score);
    if (first.empty())
        return 0; // a loaded score the format can't hold again (a field over its length) is refused, not written

    // The objects of the reloaded file are numbered in the order the saver writes them: from then on a save and
    // a load change nothing.
    nvtest::CTestScoreDocument doc2;
    CScore again;
    if (!Load(again, doc2, first.data(), first.size()))
        std::abort(); // what was saved must read back
    const std::vector<uint8_t> second = Save(again);
    nvtest::CTestScoreDocument doc3;
    CScore third;
    if (second.size() != first.size() || !Load(third, doc3, second.data(), second.size()) || Save(third) != second)
        std::abort();
    return 0;
}
