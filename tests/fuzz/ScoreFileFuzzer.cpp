// libFuzzer harness: arbitrary bytes read as a whole score file, the way a document opens one (header check, then
// the load on the calling thread). A file that loads must also save, what it saves must load again, and from
// then on saving and loading change nothing; every failed load must leave nothing behind.
#include "tests/fuzz/ScoreFuzzing.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using namespace nv;
using namespace nvtest;

// A file of the current format, as CScore::CreateScore accepts one.
bool IsCurrentFile(const CENFLoader& loader) {
    return (loader.GetMagic() == CENFLoader::kMagicENF || loader.GetMagic() == CScore::kMagicEMNF) &&
           loader.GetVersion() >= CScore::kFirstVersion && loader.GetVersion() < CScore::kFirstUnknownVersion;
}

bool Load(CScore& score, CTestScoreDocument& doc, const std::vector<uint8_t>& bytes) {
    return LoadScoreBytes(score, doc, bytes.data(), bytes.size(), &IsCurrentFile);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartScoreFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CTestScoreDocument doc;
    CScore score;
    if (!LoadScoreBytes(score, doc, data, size, &IsCurrentFile)) {
        if (score.GetNumOfParts() != 0)
            std::abort(); // a failed load keeps no parts
        return 0;
    }
    const std::vector<uint8_t> first = SaveScoreBytes(score);
    if (first.empty())
        return 0; // a loaded score the format can't hold again (a field over its length) is refused, not written

    // The objects of the reloaded file are numbered in the order the saver writes them: from then on a save and
    // a load change nothing.
    CTestScoreDocument doc2;
    CScore again;
    if (!Load(again, doc2, first))
        std::abort(); // what was saved must read back
    const std::vector<uint8_t> second = SaveScoreBytes(again);
    CTestScoreDocument doc3;
    CScore third;
    // The first load settled the model: the second save holds the first one's records, only numbered afresh.
    if (RecordShapes(second) != RecordShapes(first) || !Load(third, doc3, second) || SaveScoreBytes(third) != second)
        std::abort();
    return 0;
}
