// libFuzzer harness: arbitrary bytes as a drum pattern file (".nvd") in the user's pattern folder, read with and
// without its strokes and scanned measure by measure. A pattern that reads holds no more strokes than its bytes
// carry and at least one measure; saving it and reading it back gives the same strokes.
#include "Source/MIDI/DrumPatternList.h"

#include "Source/Mac/MacOthers/System/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

using namespace nv;

std::unique_ptr<QTemporaryDir> g_home;

bool SameStrokes(const CDrumData& a, const CDrumData& b) {
    if (a.GetEvents().size() != b.GetEvents().size())
        return false;
    auto x = a.GetEvents().begin();
    for (auto y = b.GetEvents().begin(); y != b.GetEvents().end(); ++x, ++y)
        if (x->measure != y->measure || x->beat != y->beat || x->offset != y->offset || x->key != y->key ||
            x->duration != y->duration || x->velocity != y->velocity)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_home = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", g_home->path().toUtf8());
    QDir().mkpath(AppPaths::Join(AppPaths::UserDataDir(), QStringLiteral("Style")));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = AppPaths::Join(AppPaths::UserDataDir(), QStringLiteral("Style/Fuzz.nvd"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    CDrumData header;
    header.SetName(CString("Fuzz"));
    header.Load(false);
    if (!header.GetEvents().empty())
        std::abort(); // the header alone reads no strokes
    CDrumData pattern;
    pattern.SetName(CString("Fuzz"));
    if (!pattern.Load(true))
        return 0;
    if (pattern.GetMeasures() < 1 || pattern.GetEvents().size() > size / 9)
        std::abort();
    for (int m = 0; m < 40; ++m) {
        pattern.InitScan(m);
        int strokes = 0;
        while (const CDrumEvent* e = pattern.GetNext()) {
            if (e->measure != static_cast<unsigned>(m) % pattern.GetMeasures())
                std::abort();
            if (e->CalculateDuration(1920, 4) < 1)
                std::abort();
            ++strokes;
        }
        if (strokes > static_cast<int>(pattern.GetEvents().size()))
            std::abort();
    }
    if (!pattern.Save())
        std::abort();
    CDrumData back;
    back.SetName(CString("Fuzz"));
    if (!back.Load(true) || !SameStrokes(pattern, back) || back.GetMeasures() != pattern.GetMeasures())
        std::abort();
    return 0;
}
