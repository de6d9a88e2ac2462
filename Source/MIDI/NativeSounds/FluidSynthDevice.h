// The SoundFont synthesiser device. Only what the stored settings need is here so far: where the default
// SoundFont lives.
#pragma once

#include "Source/Mac/MacMFC/CString.h"

namespace nv {

class CFluidSynthDevice {
public:
    // The resource folder, "/", and the name.
    static CString GetDefaultSoundfontPath(const CString& name);
};

} // namespace nv
