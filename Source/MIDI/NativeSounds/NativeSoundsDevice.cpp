/*
 * Passes packed MIDI messages to a sound source through the derived class's OnMidiMessage,
 * splitting a sounding note-on into an expression message and a reshaped note, and looks after
 * plug-in editor windows. OpenEditor has CreateEditor make a window on first use and stores it in
 * m_editors, where CloseEditor merely hides it and ClearEditors destroys it.
 */
#include "Source/MIDI/NativeSounds/NativeSoundsDevice.h"

#include "Source/MIDI/AudioFileWriter.h"
#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace nv {

namespace {

constexpr unsigned kNoteOn = 0x9;
constexpr unsigned kExpression = 11;
// The sizing frame's width, by which an editor stays clear of the desktop's right edge.
constexpr int kSizingFrameMetric = 32;

} // namespace

// Integer division drops the fraction: 64 becomes 49 and 90 becomes 70, while 91 stays 91.
unsigned ShapeNoteOnVelocity(unsigned velocity) {
    return velocity <= 90 ? static_cast<unsigned>((static_cast<unsigned long long>(velocity) * 815570) / 1048576)
                          : velocity;
}

CNativeSoundsDevice::CNativeSoundsDevice(Device type) : m_type(type) {}

// Defaulted here because deleting the windows in m_editors needs the complete CWnd, which the
// header only declares.
CNativeSoundsDevice::~CNativeSoundsDevice() = default;

bool CNativeSoundsDevice::SendShortMessage(unsigned message) {
    const unsigned status = message & 0xFF;
    const unsigned velocity = (message >> 16) & 0xFF;
    if ((status >> 4) != kNoteOn || velocity == 0)
        return OnMidiMessage(message);
    const unsigned channel = status & 0x0F;
    // For 0x00403C90 (velocity 64 on channel 0) this gives 0x00400BB0, which carries the unshaped
    // velocity and goes out ahead of the note.
    const unsigned expression = (0xB0 | channel) | (kExpression << 8) | (velocity << 16) | (message & 0xFF000000);
    if (!OnMidiMessage(expression))
        return false;
    // The same example goes on as 0x00313C90, since 64 is shaped to 49; the mask clears the
    // velocity byte alone.
    const unsigned shaped = (message & 0xFF00FFFF) | (ShapeNoteOnVelocity(velocity) << 16);
    return OnMidiMessage(shaped);
}

void CNativeSoundsDevice::CreatePlaybackWriter(const CString&) {}

void CNativeSoundsDevice::DeletePlaybackWriter() {}

CAudioFileWriter* CNativeSoundsDevice::GetPlaybackWriter() {
    return nullptr;
}

std::unique_ptr<CWnd> CNativeSoundsDevice::CreateEditor(unsigned) {
    return nullptr;
}

bool CNativeSoundsDevice::OpenEditor(unsigned index, int* top) {
    auto found = m_editors.find(index);
    if (found == m_editors.end()) {
        std::unique_ptr<CWnd> editor = CreateEditor(index);
        // An editor without a window is not stored, so the next call tries to create it again.
        if (!editor || !editor->GetSafeHwnd())
            return false;
        found = m_editors.emplace(index, std::move(editor)).first;
    }
    CWnd& editor = *found->second;
    if (top) {
        QScreen* screen = QGuiApplication::primaryScreen();
        // QRect::right() is the last column inside the rectangle, hence the 1: a desktop spanning
        // 0 to 1919 gives 1920.
        const int right = screen ? screen->availableGeometry().right() + 1 : 0;
        const int x = right - GetSystemMetrics(kSizingFrameMetric) - editor.GetSafeHwnd()->frameGeometry().width();
        editor.SetWindowPos(nullptr, x, *top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    editor.ShowWindow(SW_SHOW);
    return true;
}

bool CNativeSoundsDevice::CloseEditor(unsigned index) {
    const auto found = m_editors.find(index);
    if (found == m_editors.end())
        return false;
    found->second->ShowWindow(SW_HIDE);
    return true;
}

bool CNativeSoundsDevice::IsEditorOpen(unsigned index) {
    const auto found = m_editors.find(index);
    return found != m_editors.end() && found->second->IsWindowVisible();
}

void CNativeSoundsDevice::ClearEditors() {
    // OnClose runs for each editor while the map still holds them all; clear() then deletes them.
    for (auto& [index, editor] : m_editors)
        editor->OnClose();
    m_editors.clear();
}

int CNativeSoundsDevice::FindEditor(QObject* widget) {
    for (const auto& [index, editor] : m_editors)
        if (editor->GetSafeHwnd() == widget)
            return static_cast<int>(index);
    return -1;
}

const char* CNativeSoundsDevice::LogName(unsigned type) {
    static constexpr const char* kNames[kDeviceCount] = {
        "FluidSynth Device", "FluidSynth Device 2", "FluidSynth Device 3", "FluidSynth Device 4", "Audio Units Device"};
    return type < kDeviceCount ? kNames[type] : "";
}

} // namespace nv
