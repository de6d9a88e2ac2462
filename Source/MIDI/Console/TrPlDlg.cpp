/*
 * Keeps the list of track rows in step with the channel table. Any change to the list takes one
 * path: the rows are reduced to pairs of track and instrument, the pair list is edited, and
 * BuildRows throws the old rows away and makes new ones. Grid row, control ids and position in
 * m_rows therefore stay equal without any renumbering. Pointers got from GetRow do not survive
 * such a change.
 */
#include "Source/MIDI/Console/TrPlDlg.h"

#include "Source/MIDI/Console/MidiConsoleChannelsWidget.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiFileHelper.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTrack.h"

#include <algorithm>
#include <cstring>

namespace nv {

CTrPlDlg::CTrPlDlg(CMidi* pMidi, CWnd* pParent) : m_pMidi(pMidi) {
    m_pParentWnd = pParent;
}

CTrPlDlg::~CTrPlDlg() {
    // The rows go while the table is still attached; their destructors release the widgets they
    // are bound to.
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
    // Definition k is control kind k at id offset k, so a control's id is its row's base plus its
    // kind. BuildRows hands this table to the rows, so it must be filled before the first row is
    // built.
    for (int k = 0; k < CTrPlayCtrls::kControls; ++k)
        m_defs[static_cast<std::size_t>(k)] = {static_cast<TrPlayCtrlKind>(k), k};
    std::vector<RowPair> pairs;
    for (int p = 0; m_pMidi && p < m_pMidi->GetNumParts(); ++p) {
        CMidiPart* pPart = m_pMidi->GetPart(p);
        for (int t = 0; pPart && t < pPart->GetNumTracks(false); ++t) {
            CMidiTrack* pTrack = pPart->GetTrack(static_cast<unsigned>(t));
            if (!pTrack)
                continue;
            // A row stands for an instrument the track plays: one it only sets up (a program change or a
            // controller on a channel where it plays no note, as files set up every channel in every track) is no
            // row of it. These are the uses whose start and end rebuild the rows.
            std::vector<CMidiInstrument*> instruments;
            for (const auto& [pInstrument, uses] : pTrack->GetInstrumentUsage())
                if (pInstrument && uses > 0 && pTrack->GetInstrumentNoteUsage(pInstrument) > 0)
                    instruments.push_back(pInstrument);
            // A stable sort keeps instruments that the comparer ranks as equal in the order of the
            // usage list.
            std::stable_sort(instruments.begin(), instruments.end(), MidiInstrumentComparer);
            for (CMidiInstrument* pInstrument : instruments)
                pairs.emplace_back(pTrack, pInstrument);
        }
    }
    BuildRows(pairs);
    return true;
}

std::vector<CTrPlDlg::RowPair> CTrPlDlg::GetRowPairs() const {
    std::vector<RowPair> pairs;
    for (const auto& pRow : m_rows)
        pairs.emplace_back(pRow->GetTrack(), pRow->GetInstrument());
    return pairs;
}

void CTrPlDlg::BuildRows(const std::vector<RowPair>& pairs) {
    NVQtMidiConsoleChannelsWidget* pTable = GetTable();
    // The row objects must go before the table is emptied, so that they let go of their widgets
    // first. The pairs hold plain track and instrument pointers, not rows, and stay usable after
    // this.
    m_rows.clear();
    if (pTable)
        pTable->Clear();
    // Row r stands in grid row r with the control ids from 21200 + 16 r, however it came into the list.
    int row = 0;
    for (const auto& [pTrack, pInstrument] : pairs) {
        auto pRow = std::make_unique<CTrPlayCtrls>(row, pTable);
        CRect rect(0, 0, 0, NVQtMidiConsoleChannelsWidget::kRowHeight);
        // Row 2 starts at 21200 + 32 = 21232 and its sixteen controls end at 21247, just below row
        // 3.
        pRow->Create(rect, kFirstRowId + kIdsPerRow * row, this, pTrack, pInstrument, m_defs.data(),
                     CTrPlayCtrls::kControls, 1);
        // Comes after Create, which fills boxes and sets sliders; connected earlier, those steps
        // could arrive as edits by the user.
        pRow->MakeQtConnections();
        m_rows.push_back(std::move(pRow));
        ++row;
    }
}

bool CTrPlDlg::InsertTrackChannel(CMidiTrack* track, CMidiInstrument* instrument) {
    if (!track)
        return false;
    std::vector<RowPair> pairs = GetRowPairs();
    const CString name = track->GetDisplayName(false);
    // Names are compared byte by byte, so capitals come before small letters. With rows "Alto" and
    // "Tenor", "Bass" goes to index 1; a name greater than the listed ones goes to the end.
    const auto at = std::find_if(pairs.begin(), pairs.end(), [&](const RowPair& pair) {
        return std::strcmp(pair.first->GetDisplayName(false).GetString(), name.GetString()) >= 0;
    });
    // A name already listed after smaller ones is not listed twice.
    if (at != pairs.begin() && at != pairs.end() && at->first->GetDisplayName(false) == name)
        return false;
    pairs.insert(at, RowPair(track, instrument));
    BuildRows(pairs);
    return true;
}

bool CTrPlDlg::DeleteTrackChannel(CMidiTrack* track, CMidiInstrument*) {
    if (!track)
        return false;
    std::vector<RowPair> pairs = GetRowPairs();
    const CString name = track->GetDisplayName(false);
    const auto at = std::find_if(pairs.begin(), pairs.end(),
                                 [&](const RowPair& pair) { return pair.first->GetDisplayName(false) == name; });
    if (at == pairs.end())
        return false;
    pairs.erase(at);
    BuildRows(pairs);
    return true;
}

bool CTrPlDlg::DeleteTrack(CMidiTrack* track, CMidiInstrument* instrument) {
    std::vector<RowPair> pairs = GetRowPairs();
    // With an instrument given, a row that has none is kept.
    const auto gone = std::remove_if(pairs.begin(), pairs.end(), [&](const RowPair& pair) {
        return pair.first == track && (!instrument || (pair.second && pair.second->IsSameDevChan(instrument)));
    });
    if (gone == pairs.end())
        return false;
    pairs.erase(gone, pairs.end());
    BuildRows(pairs);
    return true;
}

void CTrPlDlg::OnDestroy() {
    m_rows.clear();
}

void CTrPlDlg::Recording(int state) {
    if (state == m_bRecordingState)
        return;
    // Stored even without a model. The state starts at 0, so a first call with 0 ends at the test
    // above.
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
