#include "Source/Score/PalSavedState.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"

namespace nv {

namespace {

// Moves past count items of itemSize bytes; false (and a damaged stream) when they are not all there.
bool Skip(CENFLoader& loader, int64_t count, int64_t itemSize) {
    if (count <= 0)
        return true;
    const int64_t remaining = loader.GetLength() - loader.GetPosition();
    if (count > remaining / itemSize) {
        loader.SetError();
        return false;
    }
    loader.SetPosition(loader.GetPosition() + count * itemSize);
    return true;
}

// A 32-bit count and that many entries of a flag byte followed, when the flag is set, by 8 bytes.
bool SkipOptionalEntries(CENFLoader& loader) {
    const int count = static_cast<int>(ReadNumber(loader, 4));
    for (int i = 0; i < count && !loader.HasError(); ++i)
        if (ReadNumber(loader, 1) != 0 && !Skip(loader, 1, 8))
            return false;
    return !loader.HasError();
}

} // namespace

bool CPalSavedState::Load(CENFLoader& loader) {
    if (ReadNumber(loader, 1) == 0)
        return !loader.HasError();
    ReadNumber(loader, 4);
    if (!Skip(loader, static_cast<int>(ReadNumber(loader, 4)), 1))
        return false;
    if (!Skip(loader, static_cast<int>(ReadNumber(loader, 4)), 2))
        return false;
    return SkipOptionalEntries(loader) && SkipOptionalEntries(loader) && !loader.HasError();
}

} // namespace nv
