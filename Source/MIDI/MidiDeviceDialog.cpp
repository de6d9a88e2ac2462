#include "Source/MIDI/MidiDeviceDialog.h"

#include "Source/MIDI/MidiDev.h"
#include "Source/MIDI/NativeSounds/NativeSoundsPlayer.h"
#include "Source/Mac/MacOthers/System/ProfileStore.h"

#include <QString>
#include <QStringList>

namespace nv {

unsigned CMidiDeviceDialog::GetInternalOutputDeviceMaskFromSettings() {
    const std::vector<CMidiOutDev> devices = CMidiOutDev::EnumerateDevices();
    const auto nameOf = [](const CMidiOutDev& device) { return QString::fromLatin1(device.m_caps.szPname); };
    QString text = QString::fromUtf8(
        CProfileStore::GetApplicationProfile().GetProfileString("Midi Devs", "OutDevNames", "").GetString());
    if (text.isEmpty()) {
        const QStringList defaults = CNativeSoundsPlayer::GetInstance().GetDefaultDevicesNames();
        for (const CMidiOutDev& device : devices)
            if (defaults.contains(nameOf(device)))
                text += nameOf(device) + "\n";
    }
    unsigned mask = 0;
    for (const QString& name : text.split('\n', Qt::SkipEmptyParts)) {
        for (const CMidiOutDev& device : devices) {
            if (nameOf(device) == name) {
                mask |= device.GetInternalDeviceMask();
                break;
            }
        }
    }
    if (mask == 0 && !devices.empty())
        mask = devices.back().GetInternalDeviceMask();
    return mask;
}

} // namespace nv
