// libFuzzer harness: arbitrary bytes as the user's instrument-names file. Reading never fails once the file opens,
// and every name it leaves is one an entry line could carry: trimmed, and no longer than such a line.
#include "Source/MIDI/MidiInstruments.h"

#include <QFile>
#include <QTemporaryDir>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

using namespace nv;

std::unique_ptr<QTemporaryDir> g_dir;

bool IsTrimmedEntry(const CString& name) {
    const int length = name.GetLength();
    if (length > CMidiInstruments::kMaxLineLength)
        return false;
    if (length == 0)
        return true;
    return !std::isspace(static_cast<unsigned char>(name[0])) &&
           !std::isspace(static_cast<unsigned char>(name[length - 1]));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_dir = std::make_unique<QTemporaryDir>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = g_dir->filePath(QStringLiteral("names.txt"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    for (int n = 0; n < CMidiInstruments::kNumbers; ++n) {
        CMidiInstruments::m_InstrCustom[n].Empty();
        CMidiInstruments::m_DrumCustom[n].Empty();
    }
    if (!CMidiInstruments::LoadInstrNames(CString(path)))
        std::abort();
    for (int n = 0; n < CMidiInstruments::kNumbers; ++n)
        if (!IsTrimmedEntry(CMidiInstruments::m_InstrCustom[n]) || !IsTrimmedEntry(CMidiInstruments::m_DrumCustom[n]))
            std::abort();
    return 0;
}
