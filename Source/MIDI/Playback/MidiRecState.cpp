#include "Source/MIDI/Playback/MidiRecState.h"

#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"

namespace nv {

namespace {

// Without the application's settings (nothing has stored itself there yet) a setting reads as its default and a
// write goes nowhere.
bool RecBool(unsigned id, bool byDefault) {
    IPropertiesOwner* owner = CGProperties::getInstance();
    return owner ? owner->GetHiddenPropertyValue_bool(id) : byDefault;
}

int RecInt(unsigned id, int byDefault) {
    IPropertiesOwner* owner = CGProperties::getInstance();
    return owner ? owner->GetHiddenPropertyValue_int(id) : byDefault;
}

void SetRecBool(unsigned id, bool value) {
    if (IPropertiesOwner* owner = CGProperties::getInstance())
        owner->SetHiddenPropertyValue_bool(id, value);
}

void SetRecInt(unsigned id, int value) {
    if (IPropertiesOwner* owner = CGProperties::getInstance())
        owner->SetHiddenPropertyValue_int(id, value);
}

} // namespace

bool CMidiRecState::IsMetronome() {
    return RecBool(kSettingMetronome, true);
}
void CMidiRecState::SetMetronome(bool on) {
    SetRecBool(kSettingMetronome, on);
}
bool CMidiRecState::IsMetronomePrimary() {
    return RecBool(kSettingMetronomePrimary, true);
}
void CMidiRecState::SetMetronomePrimary(bool on) {
    SetRecBool(kSettingMetronomePrimary, on);
}
bool CMidiRecState::IsMetronomeSecondary() {
    return RecBool(kSettingMetronomeSecondary, true);
}
void CMidiRecState::SetMetronomeSecondary(bool on) {
    SetRecBool(kSettingMetronomeSecondary, on);
}
int CMidiRecState::GetMetronomePrimaryPitch() {
    return RecInt(kSettingPrimaryPitch, 42);
}
void CMidiRecState::SetMetronomePrimaryPitch(int pitch) {
    SetRecInt(kSettingPrimaryPitch, pitch);
}
int CMidiRecState::GetMetronomeSecondaryPitch() {
    return RecInt(kSettingSecondaryPitch, 42);
}
void CMidiRecState::SetMetronomeSecondaryPitch(int pitch) {
    SetRecInt(kSettingSecondaryPitch, pitch);
}
int CMidiRecState::GetMetronomePrimaryVolume() {
    return RecInt(kSettingPrimaryVolume, 120);
}
void CMidiRecState::SetMetronomePrimaryVolume(int volume) {
    SetRecInt(kSettingPrimaryVolume, volume);
}
int CMidiRecState::GetMetronomeSecondaryVolume() {
    return RecInt(kSettingSecondaryVolume, 90);
}
void CMidiRecState::SetMetronomeSecondaryVolume(int volume) {
    SetRecInt(kSettingSecondaryVolume, volume);
}
int CMidiRecState::GetMetronomeDevice() {
    return RecInt(kSettingMetronomeDevice, 0);
}
void CMidiRecState::SetMetronomeDevice(int device) {
    SetRecInt(kSettingMetronomeDevice, device);
}
int CMidiRecState::GetMetronomeChannel() {
    return RecInt(kSettingMetronomeChannel, 9);
}
void CMidiRecState::SetMetronomeChannel(int channel) {
    SetRecInt(kSettingMetronomeChannel, channel);
}
bool CMidiRecState::IsSynchroStart() {
    return RecBool(kSettingSynchroStart, false);
}
void CMidiRecState::SetSynchroStart(bool on) {
    SetRecBool(kSettingSynchroStart, on);
}
int CMidiRecState::GetLeadInMeasures(int type) {
    if (type == kStepRecording || IsSynchroStart())
        return 0;
    return RecInt(kSettingLeadIn, 2);
}
void CMidiRecState::SetLeadInMeasures(int measures) {
    SetRecInt(kSettingLeadIn, measures);
}

} // namespace nv
