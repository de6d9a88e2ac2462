/*
 * Keeps one pointer to the playback hook without owning it, null until one is set.
 */
#include "Source/MIDI/MidiPlaybackHook.h"

namespace nv {

namespace {
IMidiPlaybackHook* g_pMidiPlaybackHook = nullptr;
} // namespace

IMidiPlaybackHook* GetMidiPlaybackHook() {
    return g_pMidiPlaybackHook;
}

void SetMidiPlaybackHook(IMidiPlaybackHook* hook) {
    g_pMidiPlaybackHook = hook;
}

} // namespace nv
