#include "Source/MIDI/NativeSounds/FluidSynthDevice.h"

#include "Source/Mac/MacOthers/System/AppPaths.h"

namespace nv {

CString CFluidSynthDevice::GetDefaultSoundfontPath(const CString& name) {
    return CString(AppPaths::ResourceDir() + "/" + QString::fromUtf8(name.GetString()));
}

} // namespace nv
