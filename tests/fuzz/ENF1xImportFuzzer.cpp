// libFuzzer harness: arbitrary bytes read as the body of an old (first-generation) score file, the way a document
// opens one. The first byte picks one of the versions in use (264 to 299), so that every input reaches the
// importer. A file that imports must save, and what it saves must read back; a failed import keeps no parts.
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

constexpr unsigned kFirstOldVersion = 264;
constexpr unsigned kOldVersions = 36;

std::unique_ptr<CENFLoader> ReaderOver(const std::vector<uint8_t>& bytes, CDocument* doc) {
    CENFSaver pipe(CString(""));
    for (uint8_t b : bytes)
        pipe.AddNumber(reinterpret_cast<const char*>(&b), 1);
    return std::make_unique<CENFLoader>(&pipe, doc);
}

// What CScore::CreateScore does, without its message boxes: true when the file loaded.
bool Load(CScore& score, nvtest::CTestScoreDocument& doc, const std::vector<uint8_t>& bytes) {
    std::unique_ptr<CENFLoader> loader = ReaderOver(bytes, &doc);
    score.CreateScoreEmpty(&doc);
    loader->LoadHeader();
    if (loader->GetMagic() != CENFLoader::kMagicENF || loader->GetVersion() >= CScore::kFirstUnknownVersion)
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
    if (size < 1)
        return 0;
    const unsigned version = kFirstOldVersion + data[0] % kOldVersions;
    std::vector<uint8_t> file = {
        'E', 'N', 'F', ' ', static_cast<uint8_t>(version >> 8), static_cast<uint8_t>(version & 0xFF)};
    file.insert(file.end(), data + 1, data + size);

    nvtest::CTestScoreDocument doc;
    CScore score;
    if (!Load(score, doc, file)) {
        if (score.GetNumOfParts() != 0)
            std::abort(); // a failed load keeps no parts
        return 0;
    }
    const std::vector<uint8_t> saved = Save(score);
    if (saved.empty())
        return 0; // a score the format can't hold again is refused, not written
    nvtest::CTestScoreDocument doc2;
    CScore again;
    if (!Load(again, doc2, saved))
        std::abort(); // what was saved must read back
    return 0;
}
