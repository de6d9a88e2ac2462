// The console's rows container: attached to the channel table, it builds one track row per track and instrument of
// the console's MIDI model, part by part and track by track, and passes the recording state on to them.
#pragma once

#include "Source/MIDI/Console/TrPlayCtrls.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace nv {

class CMidi;
class CMidiInstrument;
class CMidiTrack;
class NVQtMidiConsoleChannelsWidget;

class CTrPlDlg : public CWnd {
public:
    static constexpr int kFirstRowId = 21200;
    static constexpr int kIdsPerRow = 16;

    explicit CTrPlDlg(CMidi* pMidi = nullptr, CWnd* pParent = nullptr);
    ~CTrPlDlg() override;
    CTrPlDlg(const CTrPlDlg&) = delete;
    CTrPlDlg& operator=(const CTrPlDlg&) = delete;

    void SetMidi(CMidi* pMidi) { m_pMidi = pMidi; }
    CMidi* GetMidi() const { return m_pMidi; }
    // Builds every row into the attached channel table, which is emptied first.
    virtual bool OnInitDialog();
    // Deletes every row object.
    void OnDestroy() override;
    // A change to 0 tells every row; a change to recording is only kept.
    void Recording(int state);
    void UpdateControlsMidiSettings() {}

    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    CTrPlayCtrls* GetRow(int index) const;
    // The same refresh on every row.
    void UpdateRows(int first, int last);

    // One row for the pair, placed by its track's display name: before the first row whose name is not smaller.
    // False, adding nothing, when that row has the same name and a smaller one comes before it.
    bool InsertTrackChannel(CMidiTrack* track, CMidiInstrument* instrument);
    // The first row whose track has the track's display name goes; false when none has.
    bool DeleteTrackChannel(CMidiTrack* track, CMidiInstrument* instrument);
    // Every row of the track, or only those on the instrument's device and channel; false when none went.
    bool DeleteTrack(CMidiTrack* track, CMidiInstrument* instrument);

private:
    using RowPair = std::pair<CMidiTrack*, CMidiInstrument*>;

    NVQtMidiConsoleChannelsWidget* GetTable() const;
    std::vector<RowPair> GetRowPairs() const;
    // The rows anew, one per pair in order, in an emptied table.
    void BuildRows(const std::vector<RowPair>& pairs);

    CMidi* m_pMidi = nullptr;
    std::vector<std::unique_ptr<CTrPlayCtrls>> m_rows;
    std::array<TrCtrlDef, CTrPlayCtrls::kControls> m_defs{};
    int m_bRecordingState = 0;
};

} // namespace nv
