// libFuzzer harness: arbitrary bytes opened as a score file from the disk, the way the document opens one: the
// reader over the file, then the load on a worker thread while the calling thread waits. A file that loads must
// save to the disk and open again; a failed load keeps no parts.
#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Score/Score.h"
#include "base/logging.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace nv;

QTemporaryDir* g_folder = nullptr;

bool OpenFromDisk(CScore& score, nvtest::CTestScoreDocument& doc, const QString& path) {
    score.CreateScoreEmpty(&doc);
    CENFLoader loader(CString(path), &doc);
    return loader.LoadFromDisk() && score.CreateScore(&doc, loader);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    logging::SetMinLogLevel(logging::LOGGING_FATAL);
    // The load runs on its worker thread, as it does under the progress window.
    CProgressInterface::sWorkSyncAndDontShowProgress = false;
    g_folder = new QTemporaryDir;
    return g_folder->isValid() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = g_folder->filePath(QStringLiteral("input.enf"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    nvtest::CTestScoreDocument doc;
    CScore score;
    if (!OpenFromDisk(score, doc, path)) {
        if (score.GetNumOfParts() != 0)
            std::abort(); // a failed load keeps no parts
        return 0;
    }
    const QString saved = g_folder->filePath(QStringLiteral("saved.enf"));
    CENFSaver saver{CString(saved)};
    if (!score.Save(saver, false))
        return 0; // a loaded score the format can't hold again is refused, not written
    if (!saver.SaveToDisk())
        std::abort();
    nvtest::CTestScoreDocument doc2;
    CScore again;
    if (!OpenFromDisk(again, doc2, saved))
        std::abort(); // what was saved must open again
    return 0;
}
