#include "Source/MIDI/Console/TrPlDlg.h"

#include "Source/MIDI/Console/MidiConsoleChannelsWidget.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiFileHelper.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTrack.h"

#include <algorithm>

namespace nv {

CTrPlDlg::CTrPlDlg(CMidi* pMidi, CWnd* pParent) : m_pMidi(pMidi) {
    m_pParentWnd = pParent;
}

CTrPlDlg::~CTrPlDlg() {
    m_rows.clear();
    Detach();
}

NVQtMidiConsoleChannelsWidget* CTrPlDlg::GetTable() const {
    return qobject_cast<NVQtMidiConsoleChannelsWidget*>(GetSafeHwnd());
}

CTrPlayCtrls* CTrPlDlg::GetRow(int index) const {
    return index >= 0 && index < GetRowCount() ? m_rows[static_cast<std::size_t>(index)].get() : nullptr;
}

bool CTrPlDlg::OnInitDialog() {
    for (int k = 0; k < CTrPlayCtrls::kControls; ++k)
        m_defs[static_cast<std::size_t>(k)] = {static_cast<TrPlayCtrlKind>(k), k};
    NVQtMidiConsoleChannelsWidget* pTable = GetTable();
    if (pTable)
        pTable->Clear();
    m_rows.clear();
    if (!m_pMidi)
        return true;
    int row = 0;
    for (int p = 0; p < m_pMidi->GetNumParts(); ++p) {
        CMidiPart* pPart = m_pMidi->GetPart(p);
        for (int t = 0; pPart && t < pPart->GetNumTracks(false); ++t) {
            CMidiTrack* pTrack = pPart->GetTrack(static_cast<unsigned>(t));
            if (!pTrack)
                continue;
            std::vector<CMidiInstrument*> instruments;
            for (const auto& [pInstrument, uses] : pTrack->GetInstrumentUsage())
                if (pInstrument && uses > 0)
                    instruments.push_back(pInstrument);
            std::stable_sort(instruments.begin(), instruments.end(), MidiInstrumentComparer);
            for (CMidiInstrument* pInstrument : instruments) {
                auto pRow = std::make_unique<CTrPlayCtrls>(row, pTable);
                CRect rect(0, 0, 0, NVQtMidiConsoleChannelsWidget::kRowHeight);
                pRow->Create(rect, kFirstRowId + kIdsPerRow * row, this, pTrack, pInstrument, m_defs.data(),
                             CTrPlayCtrls::kControls, 1);
                pRow->MakeQtConnections();
                m_rows.push_back(std::move(pRow));
                ++row;
            }
        }
    }
    return true;
}

void CTrPlDlg::OnDestroy() {
    m_rows.clear();
}

void CTrPlDlg::Recording(int state) {
    if (state == m_bRecordingState)
        return;
    m_bRecordingState = state;
    if (m_pMidi && state == 0)
        for (const auto& pRow : m_rows)
            pRow->Recording(0);
}

void CTrPlDlg::UpdateRows(int first, int last) {
    for (const auto& pRow : m_rows)
        pRow->UpdateControls(first, last);
}

} // namespace nv
