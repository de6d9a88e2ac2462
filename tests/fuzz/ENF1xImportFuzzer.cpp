// libFuzzer harness: arbitrary bytes read as the body of an old (first-generation) score file, the way a document
// opens one. The first byte picks one of the versions in use (264 to 299), so that every input reaches the
// importer. A file that imports must save, and what it saves must read back; a failed import keeps no parts.
#include "tests/fuzz/ScoreFuzzing.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using namespace nv;
using namespace nvtest;

constexpr unsigned kFirstOldVersion = 264;
constexpr unsigned kOldVersions = 36;

// Any file with the magic that the document opens: old versions go to the importer, saved ones to the reader.
bool IsOpenedFile(const CENFLoader& loader) {
    return loader.GetMagic() == CENFLoader::kMagicENF && loader.GetVersion() < CScore::kFirstUnknownVersion;
}

bool Load(CScore& score, CTestScoreDocument& doc, const std::vector<uint8_t>& bytes) {
    return LoadScoreBytes(score, doc, bytes.data(), bytes.size(), &IsOpenedFile);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartScoreFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const unsigned version = kFirstOldVersion + data[0] % kOldVersions;
    std::vector<uint8_t> file = {
        'E', 'N', 'F', ' ', static_cast<uint8_t>(version >> 8), static_cast<uint8_t>(version & 0xFF)};
    file.insert(file.end(), data + 1, data + size);

    CTestScoreDocument doc;
    CScore score;
    if (!Load(score, doc, file)) {
        if (score.GetNumOfParts() != 0)
            std::abort(); // a failed load keeps no parts
        return 0;
    }
    const std::vector<uint8_t> saved = SaveScoreBytes(score);
    if (saved.empty())
        return 0; // a score the format can't hold again is refused, not written
    CTestScoreDocument doc2;
    CScore again;
    if (!Load(again, doc2, saved))
        std::abort(); // what was saved must read back
    return 0;
}
