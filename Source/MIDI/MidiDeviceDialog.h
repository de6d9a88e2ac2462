// The Playback Setup dialog chooses the sound sources playback goes to and stores the choice as device names in
// the settings store. So far only the reading of that stored choice is here: the instrument manager opens the
// devices it names when it is first made.
#pragma once

namespace nv {

class CMidiDeviceDialog {
public:
    // The internal output device mask of the devices named in the stored choice (section "Midi Devs", key
    // "OutDevNames", names each followed by a line feed). With nothing stored, "Soundfont A" and "Soundfont B"
    // (mask 6); when no stored name matches a device, the last device of the list.
    static unsigned GetInternalOutputDeviceMaskFromSettings();
};

} // namespace nv
