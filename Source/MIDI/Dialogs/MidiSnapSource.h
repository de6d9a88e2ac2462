// What the paste and selection dialogs ask of the MIDI view that opened them: the view's snap grid and the snapping
// of a time to it. A parent window without it steps by the model's quarter note and snaps nothing.
#pragma once

namespace nv {

class IMidiSnapSource {
public:
    IMidiSnapSource() = default;
    virtual ~IMidiSnapSource() = default;
    IMidiSnapSource(const IMidiSnapSource&) = delete;
    IMidiSnapSource& operator=(const IMidiSnapSource&) = delete;

    // Ticks of one grid step.
    virtual long GetSnapGrid() const = 0;
    // The nearest point of the grid, or preferred when that is nearer.
    virtual long SnapNote(long time, long preferred) const = 0;
};

} // namespace nv
