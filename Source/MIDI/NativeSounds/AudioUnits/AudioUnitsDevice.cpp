/*
 * Presents the host's chain as a native sound device: opening builds the chain and starts its
 * output, closing stops it and takes it apart. Editors are cleared before the units they show are
 * destroyed. The device creates and deletes the AIFF writer, while the host only keeps a pointer
 * to it. A hidden editor window is reported on to the setup dialog.
 */
#include "Source/MIDI/NativeSounds/AudioUnits/AudioUnitsDevice.h"

#include "Source/MIDI/AudioFileWriter.h"
#include "Source/MIDI/NativeSounds/AudioUnits/AudioUnitsPlaybackSetupDialog.h"
#include "Source/Mac/MacMFC/AfxGlobals.h"

namespace nv {

CAudioUnitsDevice::CAudioUnitsDevice() : CNativeSoundsDevice(AudioUnits) {}

CAudioUnitsDevice::~CAudioUnitsDevice() {
    // m_host is destroyed after this body, so the editors and the writer go while the units still
    // exist.
    ClearEditors();
    DeletePlaybackWriter();
}

bool CAudioUnitsDevice::Initialize() {
    return m_host.Initialize() && m_host.StartEngine();
}

bool CAudioUnitsDevice::Finalize() {
    ClearEditors();
    return m_host.StopEngine() && m_host.Finalize();
}

bool CAudioUnitsDevice::Reset() {
    // Restarts only the output; the units and their connections stay.
    return m_host.StopEngine() && m_host.StartEngine();
}

std::pair<bool, unsigned> CAudioUnitsDevice::GetVolume() const {
    return {false, 0xFFFFFFFFu};
}

bool CAudioUnitsDevice::SetVolume(unsigned) {
    return false;
}

void CAudioUnitsDevice::CreatePlaybackWriter(const CString& path) {
    // The old writer is detached first, because the host does not detach it when it is given
    // another one.
    DeletePlaybackWriter();
    auto* writer = new CAiffFileWriter(path);
    m_host.SetPlaybackWriter(writer);
    // With no chain the host keeps no writer: nothing would record into it.
    if (m_host.GetPlaybackWriter() != writer)
        delete writer;
}

void CAudioUnitsDevice::DeletePlaybackWriter() {
    CAiffFileWriter* writer = m_host.GetPlaybackWriter();
    if (!writer)
        return;
    // The render notification goes before the writer closes its file.
    m_host.SetPlaybackWriter(nullptr);
    delete writer;
}

CAudioFileWriter* CAudioUnitsDevice::GetPlaybackWriter() {
    return m_host.GetPlaybackWriter();
}

bool CAudioUnitsDevice::OnMidiMessage(unsigned message) {
    return m_host.OnMidiMessage(message);
}

std::unique_ptr<CWnd> CAudioUnitsDevice::CreateEditor(unsigned index) {
    // The index is compared as unsigned before the cast, so a huge value cannot turn into a
    // negative position.
    CAudioUnit* unit =
        index < static_cast<unsigned>(m_host.UnitCount()) ? m_host.GetUnit(static_cast<int>(index)) : nullptr;
    if (!unit)
        return nullptr;
    auto window = std::make_unique<CAudioUnitWnd>(AfxGetMainWnd(), false);
    if (!OpenAUEditor(*unit, *window, AfxGetMainWnd()))
        return nullptr;
    return window;
}

bool CAudioUnitsDevice::OpenAUEditor(const CAudioUnit& unit, CAudioUnitWnd& window, CWnd* parent) {
    if (!window.Create(unit, parent) || !window.GetSafeHwnd())
        return false;
    window.SetListener(this);
    window.ShowWindow(SW_HIDE);
    return true;
}

void CAudioUnitsDevice::OnWindowHidden() {
    // Null while no setup dialog exists.
    if (CAudioUnitsPlaybackSetupDialog::sm_instance)
        CAudioUnitsPlaybackSetupDialog::sm_instance->OnPluginWindowHidden();
}

} // namespace nv
