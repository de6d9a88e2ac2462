/*
 * Holds the pair of function pointers through which the model reaches the instrument manager. The
 * getters call them afresh on each request and cache no manager, so replacing the pair takes
 * effect at once. Channel colours come from the application settings and do not depend on the
 * pair.
 */
#include "Source/MIDI/MidiInstrumentManagerHook.h"

#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"

namespace nv {

namespace {

MidiInstrumentManagerFactory g_makeManager = nullptr;
MidiInstrumentManagerFactory g_existingManager = nullptr;

} // namespace

unsigned IMidiInstrumentManager::GetChannelColor(int channel) {
    IPropertiesOwner* owner = CGProperties::getInstance();
    if (!owner)
        return 0;
    // The remainder of a negative channel is not: keep the index within the sixteen colours.
    const int index = ((channel % 16) + 16) % 16;
    // Channel -1 gives index 15 and so setting 1284 + 15 = 1299.
    return owner->GetPropertyValue_dword(kSettingChannelColors + static_cast<unsigned>(index));
}

IMidiInstrumentManager* GetMidiInstrumentManager() {
    return g_makeManager ? g_makeManager() : nullptr;
}

IMidiInstrumentManager* GetExistingMidiInstrumentManager() {
    return g_existingManager ? g_existingManager() : nullptr;
}

void SetMidiInstrumentManagerFactory(MidiInstrumentManagerFactory factory, MidiInstrumentManagerFactory existing) {
    g_makeManager = factory;
    g_existingManager = existing;
}

} // namespace nv
