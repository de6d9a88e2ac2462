// A built-in sound source: one of the four SoundFont synthesisers or the chain of Audio Unit plug-ins. The engine
// drives it like a MIDI output port, through the eight procedures of CNativeSoundsPlayer; the handle the engine
// keeps for it is the device object itself.
//
// The base also keeps the editor windows of a device's plug-ins and shapes note-ons for sources that have no
// velocity curve of their own (see SendShortMessage).
#pragma once

#include <map>
#include <memory>
#include <utility>

class QObject;

namespace nv {

class CAudioFileWriter;
class CString;
class CWnd;

class CNativeSoundsDevice {
public:
    // The kind of a built-in device, which is also its index among them.
    enum Device : unsigned { SoundfontA = 0, SoundfontB = 1, SoundfontC = 2, SoundfontD = 3, AudioUnits = 4 };
    static constexpr unsigned kDeviceCount = 5;

    explicit CNativeSoundsDevice(Device type);
    virtual ~CNativeSoundsDevice();
    CNativeSoundsDevice(const CNativeSoundsDevice&) = delete;
    CNativeSoundsDevice& operator=(const CNativeSoundsDevice&) = delete;

    virtual bool Initialize() = 0;
    virtual bool Finalize() = 0;
    virtual bool Reset() = 0;
    // (success, volume).
    virtual std::pair<bool, unsigned> GetVolume() const = 0;
    virtual bool SetVolume(unsigned volume) = 0;
    // A note-on with a velocity first sends its velocity as expression (controller 11) on its channel, and a
    // velocity up to 90 is then scaled by about 7/9; everything else passes unchanged. False when either
    // delivery fails (a failed expression drops the note).
    virtual bool SendShortMessage(unsigned message);
    virtual void CreatePlaybackWriter(const CString& path);
    virtual void DeletePlaybackWriter();
    virtual CAudioFileWriter* GetPlaybackWriter();
    // Delivers one packed short message (status in bits 0-7, data in 8-15 and 16-23) to the sound source.
    virtual bool OnMidiMessage(unsigned message) = 0;
    // The editor window of plug-in index, or none.
    virtual std::unique_ptr<CWnd> CreateEditor(unsigned index);

    Device GetType() const { return m_type; }

    // Shows the editor of plug-in index, creating it once; with top, places it at the right edge of the
    // desktop at that height. False when no editor window can be had.
    bool OpenEditor(unsigned index, int* top);
    // Hides it; false when there is none.
    bool CloseEditor(unsigned index);
    bool IsEditorOpen(unsigned index);
    // Closes and deletes every editor window.
    void ClearEditors();
    // The index of the editor whose widget is widget, or -1.
    int FindEditor(QObject* widget);

    // The name in log lines ("FluidSynth Device", ...); empty above the last kind.
    static const char* LogName(unsigned type);

protected:
    const Device m_type;
    std::map<unsigned, std::unique_ptr<CWnd>> m_editors;
};

// A note-on's velocity as a source without a velocity curve should hear it: up to 90 scaled by 815570/1048576.
unsigned ShapeNoteOnVelocity(unsigned velocity);

} // namespace nv
