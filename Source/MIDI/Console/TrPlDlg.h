// The console's rows container: attached to the channel table, it builds one track row per track and instrument of
// the console's MIDI model, part by part and track by track, and passes the recording state on to them.
#pragma once

#include "Source/MIDI/Console/TrPlayCtrls.h"

#include <array>
#include <memory>
#include <vector>

namespace nv {

class CMidi;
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

private:
    NVQtMidiConsoleChannelsWidget* GetTable() const;

    CMidi* m_pMidi = nullptr;
    std::vector<std::unique_ptr<CTrPlayCtrls>> m_rows;
    std::array<TrCtrlDef, CTrPlayCtrls::kControls> m_defs{};
    int m_bRecordingState = 0;
};

} // namespace nv
