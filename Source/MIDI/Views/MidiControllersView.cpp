/*
 * Shows one lane over time for a single track: note velocities, the tempo or one controller,
 * picked in a combo box in the header. Layout turns the events of each measure into rectangles,
 * with the value lanes carrying their last value from system to system in a shared array; drawing
 * joins the rectangles into sticks or a stepped line. A mouse drag runs the other way: client
 * points become lane coordinates, events are changed through the score operator, and the lane is
 * laid out again. Drawing and dragging both read the laid-out cells, so the layout has to be
 * current for either.
 */
#include "Source/MIDI/Views/MidiControllersView.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiHints.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Views/MidiSplitter.h"
#include "Source/MIDI/Views/MidiViewHost.h"
#include "Source/Mac/MacMFC/CCmdTarget.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/GDI/GdiTypes.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Staff.h"

#include <QComboBox>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace nv {

IMPLEMENT_DYNCREATE(CMidiControllersView, CMidiViewBase)

namespace {

// The style asks for no sorting; the position of an entry is used as the lane number, so the order
// of insertion must survive.
constexpr unsigned kComboStyle = WS_CHILD | WS_VISIBLE | 0x00200000 /* vertical scroll bar */ |
                                 0x0003 /* drop-down list */ | 0x0010 /* fixed owner-draw */;
constexpr unsigned kScaleTextFormat = DT_RIGHT | DT_BOTTOM | DT_SINGLELINE | DT_END_ELLIPSIS;
constexpr unsigned kItemTextFormat = DT_VCENTER | DT_SINGLELINE | DT_NOCLIP;
constexpr int kScaleFontHeight = 14;
constexpr int kRopInvertedPen = 4;
constexpr int kRopCopyPen = 13;
constexpr int kStockNullPen = 8;
constexpr int kArrowCursor = 32512;
constexpr int kMetaTempo = 0x51;
// The two ends of the tempo lane. TempoHeight has the same range written into its numbers, so a
// change here has to be made there too.
constexpr int kTempoScaleMin = 20;
constexpr int kTempoScaleMax = 300;

void LaneLine(CDC* dc, int x1, int y1, int x2, int y2) {
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}

} // namespace

// ---- CGrCtControllerCmb

CGrCtControllerCmb::CGrCtControllerCmb() : m_nCursor(kArrowCursor) {}

CString CGrCtControllerCmb::ItemText(DWORD_PTR data) {
    if (data == kDataVelocity)
        return CString::LoadString_(kTextVelocity);
    if (data == kDataTempo)
        return CString::LoadString_(kTextTempo);
    return CString::LoadString_(kTextFirstController + static_cast<unsigned>(data));
}

bool CGrCtControllerCmb::CreateControllerCmb(CMidiControllersView* view, int width, int height) {
    // For a drop-down list the height given at creation covers the opened list as well, hence many
    // times the field height.
    if (!Create(kComboStyle, CRect(0, 0, width, height * 18), view, kControlId))
        return false;
    // Set only after Create has succeeded, so a MeasureItem call made during creation still finds
    // null and takes the smaller size.
    m_pView = view;
    return true;
}

int CGrCtControllerCmb::FieldHeightFor(int height) {
    // Picks one of three field heights by the room in the header: 16 gives 15, 19 gives 17, and 20
    // or more gives 20.
    return height < 17 ? 15 : height < 20 ? 17 : 20;
}

void CGrCtControllerCmb::AdjustControllerCmb(int width, int height) {
    QWidget* widget = GetSafeHwnd();
    if (!widget)
        return;
    const int field = FieldHeightFor(height);
    const int left = widget->geometry().left();
    // Keeps the left edge, stretches to the margin's width and sits on the margin's bottom: with a
    // height of 24 the field is 20 high and starts at 4.
    MoveWindow(left, height - field, width - left, field, true);
}

int CGrCtControllerCmb::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CComboBox::OnCreate(lpCreateStruct) == -1)
        return -1;
    ResetContent();
    // The position in the list becomes m_nController and the item data picks the text. Velocity
    // and tempo come first, then controller 1 at index 2, which is why the lane code takes
    // m_nController - 1 as the controller number.
    const auto add = [this](DWORD_PTR data) { SetItemData(AddString(ItemText(data).GetString()), data); };
    add(kDataVelocity);
    add(kDataTempo);
    for (DWORD_PTR controller = 1; controller <= 127; ++controller)
        add(controller);
    return 0;
}

void CGrCtControllerCmb::MeasureItem(MEASUREITEMSTRUCT* lpMeasureItemStruct) {
    if (!lpMeasureItemStruct)
        return;
    lpMeasureItemStruct->itemWidth = m_pView ? 167 : 64;
    lpMeasureItemStruct->itemHeight = m_pView ? 15 : 12;
}

void CGrCtControllerCmb::DrawItem(DRAWITEMSTRUCT* lpDrawItemStruct) {
    CDC* dc = lpDrawItemStruct ? CDC::FromHandle(lpDrawItemStruct->hDC) : nullptr;
    if (!dc)
        return;
    const CRect item(lpDrawItemStruct->rcItem);
    const DWORD_PTR data = lpDrawItemStruct->itemData;
    dc->SelectStockObject(WHITE_BRUSH);
    // An entry is highlighted only while the list is open; the closed field is drawn plain even
    // when it has the focus.
    const bool marked = (lpDrawItemStruct->itemState & (ODS_SELECTED | ODS_FOCUS)) && GetDroppedState();
    const int oldRop = dc->SetROP2(marked ? kRopInvertedPen : kRopCopyPen);
    const COLORREF oldText = dc->SetTextColor(marked ? 0x00FFFFFF : 0x00000000);
    // Read as a signed number, data of zero or below, such as an all-ones value, gets no text.
    if (static_cast<long long>(data) > 0) {
        const int oldMode = dc->SetBkMode(TRANSPARENT);
        CFont font;
        font.CreateFont(std::min(item.Width(), item.Height()), 0, 0, 0, 300, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
        CFont* oldFont = dc->SelectObject(&font);
        dc->SelectStockObject(kStockNullPen);
        CRect text(item);
        text.left += 5;
        dc->DrawText(ItemText(data), &text, kItemTextFormat);
        // The old font has to be selected back before the local one is deleted, as a font must not
        // be deleted while the device context holds it.
        dc->SelectObject(oldFont);
        dc->SetBkMode(oldMode);
        font.DeleteObject();
    }
    dc->SetTextColor(oldText);
    dc->SetROP2(oldRop);
}

bool CGrCtControllerCmb::OnSetCursor(CWnd*, unsigned, unsigned) {
    if (QWidget* widget = GetSafeHwnd())
        widget->setCursor(Qt::ArrowCursor);
    return true;
}

// ---- CMidiControllersView

CMidiControllersView::CMidiControllersView() {
    m_dXZoom = 0.25;
    m_dYZoom = 1.0;
    m_dMinYZoom = 0.01;
    // The horizontal zoom is only a starting value, while SetupScrollSizes recomputes the vertical
    // one from the pane height; the low minimum set above leaves room for very flat panes.
    m_crBackground = 0x00FFFFFF;
    SetMargins(100, GetTopMargin());
}

CMidiControllersView::~CMidiControllersView() {
    // The combo holds a pointer to this view, so it goes while the view still exists.
    m_pControllerCmb.reset();
    m_pnLastValues.clear();
}

void CMidiControllersView::RegisterActions() {
    NVQtActionManager* manager = NVQtActionManager::Get();
    using V = CMidiControllersView;
    manager->RegisterAction<V>(kCmdNextPage, NVQtActionManager::CreateCallback(kCmdNextPage, &V::OnNextPage),
                               &V::OnUpdateNextPage);
    manager->RegisterAction<V>(kCmdPrevPage, NVQtActionManager::CreateCallback(kCmdPrevPage, &V::OnPrevPage),
                               &V::OnUpdatePrevPage);
}

int CMidiControllersView::TempoHeight(long bpm) {
    // Maps 20 to 300 beats per minute onto heights 127 to 0, in whole numbers. For 120: (15240 -
    // 2540) / -280 is -45, which gives 82. Tempos outside the range fall outside the lane.
    return static_cast<int>(127 + (bpm * 127 - 2540) / -280);
}

int CMidiControllersView::ValueHeight(int value) const {
    // Heights grow downwards, so the largest controller value, 127, lies at 0.
    return m_nController == kLaneTempo ? TempoHeight(value) : 127 - value;
}

int CMidiControllersView::LastValue(int s) const {
    if (s >= 0 && s < static_cast<int>(m_pnLastValues.size()))
        return m_pnLastValues[static_cast<size_t>(s)];
    // An index outside the array, such as the -1 used when no part is shown, falls back to the
    // lane's initial value.
    return m_nController == kLaneTempo ? kInitialTempo : kInitialValue;
}

// ---- Track and part

CMidiMeasure* CMidiControllersView::GetMeasureForLine(CMidiSystem* system, int) {
    // There is a single lane, so the line number is ignored and the displayed track alone decides;
    // without a track the cells have no measure.
    return system && m_pTrack ? system->GetMeasureByTrack(m_pTrack) : nullptr;
}

void CMidiControllersView::SetDisplayedPart(CMidiPart* part) {
    // Cleared before the base switches parts, so that GetMeasureForLine cannot hand out measures
    // for the track of the previous part in the meantime.
    m_pTrack = nullptr;
    CMidiViewBase::SetDisplayedPart(part);
    CMidi* midi = GetMidi();
    CMidiTrack* pick = nullptr;
    if (part && part->GetNumTracks(false) > 0) {
        // Once the split is done the second track is shown, and a part with fewer than two tracks
        // shows none; otherwise the first track is taken.
        if (midi && midi->IsSplitDone())
            pick = part->GetNumTracks(false) >= 2 ? part->GetTrack(1) : nullptr;
        else
            pick = part->GetTrack(0);
    }
    SetDisplayedTrack(pick);
}

void CMidiControllersView::SetDisplayedTrack(CMidiTrack* track) {
    m_pTrack = nullptr;
    if (track)
        CMidiViewBase::SetDisplayedPart(track->GetPart());
    m_pTrack = track;
    UpdateTitle();
    if (CMidiFrameSync* frame = GetMidiFrame())
        frame->SyncMidiViewsOnPartTrackChange(this);
}

void CMidiControllersView::UpdateTitle() {
    if (IMidiViewHost* host = IMidiViewHost::Get())
        host->SetViewTitle(this, m_pTrack ? m_pTrack->GetDisplayName(false) : CString());
}

void CMidiControllersView::OnNextPage() {
    ShowNeighbourTrack(*this, m_pTrack, true);
}

void CMidiControllersView::OnPrevPage() {
    ShowNeighbourTrack(*this, m_pTrack, false);
}

void CMidiControllersView::OnUpdateNextPage(CCmdUI* pCmdUI) {
    // Asks for the same neighbour the command would go to, so the command is greyed at either end
    // of the tracks.
    pCmdUI->Enable(NeighbourTrackOf(GetMidi(), m_pTrack, true) != nullptr);
}

void CMidiControllersView::OnUpdatePrevPage(CCmdUI* pCmdUI) {
    pCmdUI->Enable(NeighbourTrackOf(GetMidi(), m_pTrack, false) != nullptr);
}

void CMidiControllersView::OnNoteSnap(unsigned id) {
    if (CMidiFrameSync* frame = GetMidiFrame()) {
        // The grid is the notes' business: the pane above sets it and snaps its notes.
        if (CMidiViewBase* other = frame->GetOtherView(this))
            other->OnNoteSnap(id);
        return;
    }
    CMidiScrView::OnNoteSnap(id);
}

// ---- Combo

int CMidiControllersView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CMidiViewBase::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_pControllerCmb.reset();
    m_pControllerCmb = std::make_unique<CGrCtControllerCmb>();
    m_pControllerCmb->CreateControllerCmb(this, GetLeftMargin(), GetTopMargin());
    // The selection is set before the signal is connected, so filling in the current lane does not
    // run OnControllerCmbChange.
    m_pControllerCmb->SetCurSel(m_nController);
    if (auto* combo = qobject_cast<QComboBox*>(m_pControllerCmb->GetSafeHwnd()))
        QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [this] { OnControllerCmbChange(); });
    return 0;
}

void CMidiControllersView::AdjustCombo() {
    if (m_pControllerCmb)
        m_pControllerCmb->AdjustControllerCmb(GetLeftMargin(), GetTopMargin());
}

void CMidiControllersView::OnControllerCmbChange() {
    if (!m_pControllerCmb || !m_pControllerCmb->GetSafeHwnd())
        return;
    // With nothing selected GetCurSel gives -1, which becomes lane 0.
    m_nController = std::max(0, m_pControllerCmb->GetCurSel());
    GenerateRects();
    // The scale changes with the lane; the header is painted with the rest of the view.
    Invalidate();
}

void CMidiControllersView::SetTopMargin(int margin) {
    const int old = GetTopMargin();
    CMidiViewBase::SetTopMargin(margin);
    // The margin is read back and compared because the base decides what it accepts; the combo
    // moves only on a real change.
    if (GetTopMargin() != old)
        AdjustCombo();
}

void CMidiControllersView::SetLeftMargin(int margin) {
    const int old = GetLeftMargin();
    CMidiViewBase::SetLeftMargin(margin);
    if (GetLeftMargin() != old)
        AdjustCombo();
}

// ---- Updates

void CMidiControllersView::OnUpdate(CView* sender, long long hint, CObject* hintObject) {
    // Without a track nothing is passed on, not even to the base.
    if (!m_pTrack)
        return;
    switch (hint) {
    case kMidiHintHighlight:
    case kMidiHintPlayTime:
        // These hints change no event, so they go straight to the base and the lane is not laid
        // out again.
        CMidiViewBase::OnUpdate(sender, hint, hintObject);
        return;
    case kMidiHintTrackRemoved:
    case kMidiHintTrackInserted:
        UpdateTitle();
        return;
    case kMidiHintTrackRemoving: {
        auto* removing = dynamic_cast<CMidiTrackRemoveHint*>(hintObject);
        // The removal of some other track leaves this view as it is.
        if (!removing || removing->m_pTrack != m_pTrack)
            return;
        CMidi* midi = GetMidi();
        CMidiTrack* next = midi ? midi->GetNextTrack(m_pTrack) : nullptr;
        // The following track is preferred, then the one before. If neither exists the frame
        // closes, and the method returns at once because this view may be gone with it.
        if (!next && midi)
            next = midi->GetPrevTrack(m_pTrack);
        if (!next) {
            if (CFrameWnd* frame = GetParentFrame())
                frame->DestroyWindow();
            return;
        }
        SetDisplayedTrack(next);
        break;
    }
    default:
        break;
    }
    AdjustCombo();
    // A rebuild lays the lane out in the base; every other change is laid out here first.
    if (hint != kMidiHintRebuild && GetLineCount() > 0) {
        GenerateRects();
        Invalidate();
    }
    CMidiViewBase::OnUpdate(sender, hint, hintObject);
}

// ---- Layout

void CMidiControllersView::MakeLastValues() {
    size_t cells = 0;
    size_t systems = 0;
    if (m_pPart) {
        systems = static_cast<size_t>(std::max(0, m_pPart->GetNumSystems()));
        for (CMidiSystem* system = m_pPart->GetFirstSystem(); system; system = system->GetNextSystem())
            cells += static_cast<size_t>(std::max(0, system->GetMultiRest()));
    }
    m_pnLastValues.assign(std::max(cells, systems), m_nController == kLaneTempo ? kInitialTempo : kInitialValue);
}

void CMidiControllersView::GenerateRects() {
    // Sized from the part being laid out: a part change reaches this view before or after its other pane, and
    // an array kept from the previous part would be indexed by this part's systems.
    MakeLastValues();
    CMidiViewBase::GenerateRects();
}

void CMidiControllersView::GenerateMeasureRect(CMidiMeasureRect& cell, CMidiMeasure* measure, int) {
    if (m_nController == kLaneVelocity)
        GenerateVelocityRects(cell, measure);
    else
        GenerateValueRects(cell, measure, m_nController == kLaneTempo);
}

void CMidiControllersView::GenerateVelocityRects(CMidiMeasureRect& cell, CMidiMeasure* measure) {
    cell.Clear();
    CMidiSystem* system = measure ? measure->GetSystem() : nullptr;
    if (!system)
        return;
    // Event times count from the start of the system, and a multi-measure system spans several
    // cells. For a start of 3840 and a second cell at 4800 the offset is 960, so an event at 1000
    // stands at x 40 in that cell.
    const long offset = cell.left - system->GetStartTime();
    const long limit = system->GetMeasureBaseDuration();
    for (CMidiTrackEvent* event : measure->GetEvents()) {
        // Skips everything but shown notes; the early exit further down relies on the events being
        // in time order.
        if (event->GetEventType() != CMidiTrackEvent::MidiNote || !ShowEvent(event))
            continue;
        auto* note = dynamic_cast<CMidiNote*>(event);
        // A tie chain is one sounding note: its stick stands at the first piece only.
        if (!note || note->GetPrevTiedNote())
            continue;
        const long x = note->GetTime(m_timeType) - offset;
        if (x < 0)
            continue;
        // A note of no length is struck as loud as any: its stick stands like the others.
        if (x >= limit)
            break;
        const int velocity = m_timeType == MidiTimeDisplay ? note->GetDisplayVelocity() : note->GetVelocity();
        auto* stick = new CMidiControllerRect(note);
        // The stick is two units wide around the note's time, and OnVelocityChange gets that time
        // back as left + 1. A velocity of 100 puts the top at 27.
        stick->SetRect(static_cast<int>(x) - 1, 127 - velocity, static_cast<int>(x) + 1, kLaneHeight);
        cell.Add(stick);
    }
}

// Each event adds a flat segment that ends at the event and has the height of the value before it.
// With 10 carried in, then 64 at x 100 and 80 at x 300, the segments are 0 to 100 for 10 and 100
// to 300 for 64; the 80 stays in the array for DrawValueLine and the next system.
void CMidiControllersView::GenerateValueRects(CMidiMeasureRect& cell, CMidiMeasure* measure, bool tempo) {
    cell.Clear();
    CMidiSystem* system = measure ? measure->GetSystem() : nullptr;
    if (!system || !m_pPart)
        return;
    const long offset = cell.left - system->GetStartTime();
    const long limit = system->GetMeasureBaseDuration();
    const int s = m_pPart->FindSystem(system);
    // A system that the array does not cover gets no segments.
    if (s < 0 || s >= static_cast<int>(m_pnLastValues.size()))
        return;
    auto& values = m_pnLastValues;
    const size_t at = static_cast<size_t>(s);
    // Tempo changes are kept in the system's own tempo measure, not in the measure of the
    // displayed track.
    CMidiMeasure* source = tempo ? system->GetTempoMeasure() : measure;
    bool taken = false;
    long previousX = 0;
    for (CMidiTrackEvent* event : source ? source->GetEvents() : std::vector<CMidiTrackEvent*>{}) {
        int value = 0;
        if (!IsLaneEvent(event, tempo, &value))
            continue;
        const long x = event->GetTime(MidiTimeReal) - offset;
        if (x < 0)
            continue;
        // A change at the measure's very end still belongs to it: it is where the next measure starts from.
        if (x > limit)
            break;
        // The level before an event comes from the previous event here, else from the previous
        // system. At the very beginning the tempo has a default, while a controller takes the
        // event's own value, so the line starts without a jump.
        const int previous = taken ? values[at] : s > 0 ? values[at - 1] : tempo ? kInitialTempo : value;
        auto* segment = new CMidiControllerRect(event);
        const int height = ValueHeight(previous);
        segment->SetRect(static_cast<int>(previousX), height, static_cast<int>(x), height);
        cell.Add(segment);
        values[at] = value;
        previousX = x;
        taken = true;
    }
    // A system without events repeats the level of the one before it, so the systems have to be
    // laid out from first to last. The first system keeps the initial value.
    if (!taken && s > 0)
        values[at] = values[at - 1];
}

// Decides whether an event belongs to the chosen lane. The value is written only when the answer
// is true, and a true answer also proves the type, on which the static casts in the insert methods
// rely.
bool CMidiControllersView::IsLaneEvent(CMidiTrackEvent* event, bool tempo, int* value) const {
    if (tempo) {
        auto* change = dynamic_cast<CMidiTempo*>(event);
        if (!change || change->GetMetaType() != kMetaTempo || !ShowEvent(event))
            return false;
        *value = static_cast<int>(change->GetBPM());
        return true;
    }
    auto* control = dynamic_cast<CMidiControlEvent*>(event);
    if (!control || event->GetEventType() != CMidiTrackEvent::MidiControlChange || !ShowEvent(event) ||
        control->GetControllerNumber() != m_nController - 1)
        return false;
    *value = control->GetDisplayValue();
    return true;
}

void CMidiControllersView::SetupScrollSizes() {
    CMidi* midi = GetMidi();
    if (!midi)
        return;
    m_nTotalTicks = m_pPart ? m_pPart->GetTotalTicks() : midi->GetTotalTicks();
    CRect client;
    GetClientRect(&client);
    // The vertical zoom is chosen so that the lane fills the pane below the top margin.
    SetYZoom(static_cast<double>(client.bottom - GetTopMargin()) / kLaneHeight);
    SetScrollSizes(CSize(ZoomX(m_nTotalTicks), static_cast<int>(m_dYZoom * kLaneHeight)),
                   CSize(static_cast<int>(std::ceil(m_dXZoom)), 1));
}

void CMidiControllersView::OnSize(unsigned nType, int cx, int cy) {
    CScrView::OnSize(nType, cx, cy);
    // The zoom depends on the pane height, so it is worked out afresh at every resize.
    SetupScrollSizes();
}

// ---- Mouse

void CMidiControllersView::OnLButtonDown(unsigned nFlags, CPoint point) {
    // Remembers whether the base was given this press, so that OnLButtonUp sends it a release only
    // when it has seen the press.
    m_bBaseHasPress = false;
    if (!m_pControllerCmb)
        return;
    if (m_pControllerCmb->GetSafeHwnd()) {
        CRect combo;
        m_pControllerCmb->GetWindowRect(&combo);
        // GetWindowRect gives screen coordinates, while the mouse point is in client coordinates.
        ScreenToClient(&combo);
        if (combo.PtInRect(point)) {
            SetHandlerResult(false);
            return;
        }
    }
    // In display time the lane is not an editing surface: only the handles, and in real time the edit mark and
    // shuttle, act.
    if (m_nLineHandle >= 0 || m_nColumnHandle >= 0 || m_timeType == MidiTimeReal) {
        m_bBaseHasPress = true;
        CMidiViewBase::OnLButtonDown(nFlags, point);
    }
}

void CMidiControllersView::OnMouseMove(unsigned nFlags, CPoint point) {
    CMidiViewBase::OnMouseMove(nFlags, point);
    if (!m_bDragging)
        return;
    // Each movement is handled as a line from the last point to the present one, so fast moves
    // leave no notes or events untouched in between.
    const CPoint from = DragPoint(m_ptLastDrag);
    const CPoint to = DragPoint(point);
    if (m_nController == kLaneVelocity)
        OnVelocityChange(from, to);
    else if (m_nController == kLaneTempo)
        OnTempoChange(from, to);
    else
        UpdateOtherController(from, to);
    // Stored only after the change, as the next movement starts from this point.
    m_ptLastDrag = point;
}

void CMidiControllersView::OnLButtonUp(unsigned nFlags, CPoint point) {
    if (!m_bDragging) {
        if (m_bBaseHasPress)
            CMidiViewBase::OnLButtonUp(nFlags, point);
        m_bBaseHasPress = false;
        return;
    }
    // The release of a value drag ends here and is not passed to the base. Every open level of the
    // operation is closed, the capture is given up, and then all views are rebuilt from the
    // finished change.
    m_bDragging = false;
    CMidi* midi = GetMidi();
    if (CScoreOperator* op = midi ? midi->GetOperator() : nullptr)
        while (op->GetDepth() > 0)
            op->FinishOperation();
    ReleaseCapture();
    if (CDocument* document = GetDocument())
        document->UpdateAllViews(nullptr, kMidiHintRebuild, nullptr);
}

// ---- The value drag

long CMidiControllersView::DragTempo(int y) {
    // The reverse of TempoHeight: y 0 gives 300 and y 127 gives 20. Whole-number division makes
    // the way back inexact: 120 is drawn at 82, and 82 reads back as 119.
    return (127 - y) * 280L / 127 + kTempoScaleMin;
}

int CMidiControllersView::DragControllerValue(int controller, int y) {
    // At y 27 the value is 100; controller 7 stores it as 12800, controller 64 as 100.
    const int value = 127 - std::clamp(y, 0, 127);
    // The coarse byte of a fourteen-bit controller: what the lane shows of it.
    return controller < 32 ? value << 7 : value;
}

CPoint CMidiControllersView::DragPoint(CPoint client) const {
    CPoint logic = ScreenToLogic(client);
    // Left of the lane is its start: the header column holds no time to change.
    logic.x = std::max(0, static_cast<int>(logic.x));
    logic.y = std::clamp(static_cast<int>(logic.y), 0, 127);
    return logic;
}

CScoreOperator* CMidiControllersView::DragOperator(unsigned step) {
    CMidi* midi = GetMidi();
    CScoreOperator* op = midi ? midi->GetOperator() : nullptr;
    // Every movement of one drag joins one step; the release closes it.
    if (op && op->GetDepth() == 0)
        op->BeginOperation(step);
    return op;
}

const CMidiMeasureRect* CMidiControllersView::CellAt(long x) const {
    if (m_lines.empty())
        return nullptr;
    for (const CMidiMeasureRect& cell : m_lines[0])
        if (cell.left <= x && x < cell.right)
            return &cell;
    return nullptr;
}

namespace {

// A multi-measure system is one cell per measure over one set of events: a time in one cell is a time in all.
bool IsPlainSystem(const CMidiSystem* system) {
    return system && system->GetMultiRest() == 1;
}

} // namespace

// Collects the events strictly between the two times. Those exactly on either end stay: the one at
// the start may have been placed by the previous movement, and the one at the insertion time is
// changed in place by the insert methods.
std::vector<CMidiTrackEvent*> CMidiControllersView::LaneEventsBetween(long lo, long hi, bool tempo) const {
    std::vector<CMidiTrackEvent*> events;
    if (m_lines.empty())
        return events;
    for (const CMidiMeasureRect& cell : m_lines[0]) {
        CMidiSystem* system = cell.m_pMeasure ? cell.m_pMeasure->GetSystem() : nullptr;
        // Cells that only touch the range are passed over, as are multi-measure systems, which
        // cannot be edited here.
        if (cell.right <= lo || cell.left >= hi || !IsPlainSystem(system))
            continue;
        CMidiMeasure* source = tempo ? system->GetTempoMeasure() : cell.m_pMeasure;
        const long offset = cell.left - system->GetStartTime();
        for (CMidiTrackEvent* event : source ? source->GetEvents() : std::vector<CMidiTrackEvent*>{}) {
            int value = 0;
            const long x = cell.left + event->GetTime(MidiTimeReal) - offset;
            // An event is removed once, however many cells show it.
            if (lo < x && x < hi && IsLaneEvent(event, tempo, &value) &&
                std::find(events.begin(), events.end(), event) == events.end())
                events.push_back(event);
        }
    }
    return events;
}

std::vector<CMidiTrackEvent*> CMidiControllersView::LaneEventsAt(CMidiMeasure* measure, long t, bool tempo) const {
    std::vector<CMidiTrackEvent*> events;
    for (CMidiTrackEvent* event : measure->GetEvents()) {
        int value = 0;
        // The time must match exactly and is counted within the measure, as InsertionCell returns
        // it.
        if (event->GetTime(MidiTimeReal) == t && IsLaneEvent(event, tempo, &value))
            events.push_back(event);
    }
    return events;
}

const CMidiMeasureRect* CMidiControllersView::ReplaceBetween(CScoreOperator* op, CPoint from, CPoint to, bool tempo,
                                                             long* t) {
    const long hi = std::max(from.x, to.x);
    // The events are gathered in full before the first is removed, so no list is walked while it
    // is being changed.
    for (CMidiTrackEvent* event : LaneEventsBetween(std::min(from.x, to.x), hi, tempo))
        event->OpRemove(op);
    return InsertionCell(hi, t);
}

const CMidiMeasureRect* CMidiControllersView::InsertionCell(long x, long* t) const {
    const CMidiMeasureRect* cell = CellAt(x);
    CMidiSystem* system = cell && cell->m_pMeasure ? cell->m_pMeasure->GetSystem() : nullptr;
    // The width is tested before it is used as a divisor. On a null result the caller's time is
    // left unwritten and nothing is inserted.
    if (!IsPlainSystem(system) || cell->Width() <= 0)
        return nullptr;
    *t = static_cast<long>(static_cast<long long>(x - cell->left) * system->GetMeasureDuration() / cell->Width());
    return cell;
}

void CMidiControllersView::OnVelocityChange(CPoint from, CPoint to) {
    if (m_lines.empty())
        return;
    const long lo = std::min(from.x, to.x);
    const long hi = std::max(from.x, to.x);
    // The new velocities are collected first, so a movement that touches no note opens no
    // operation, and the rectangles are not walked while notes change.
    std::vector<std::pair<CMidiNote*, int>> changes;
    for (const CMidiMeasureRect& cell : m_lines[0]) {
        for (const CMidiRect* stick : cell.m_lstRects) {
            const long x = stick->GetLogicRect().left + 1;
            auto* note = dynamic_cast<CMidiNote*>(stick->m_pEvent);
            // Both ends count here, so a stick right under the pointer changes even when the mouse
            // moves straight up or down.
            if (!note || x < lo || x > hi)
                continue;
            // Interpolates along the drag: from (100, 20) to (200, 70), a stick at 150 gets y 45
            // and so velocity 82. A vertical movement takes the new height directly, which avoids
            // dividing by zero.
            const long y = from.x == to.x ? to.y : from.y + (to.y - from.y) * (x - from.x) / (to.x - from.x);
            changes.emplace_back(note, static_cast<int>(std::clamp(127 - y, 0L, 127L)));
        }
    }
    if (changes.empty())
        return;
    CScoreOperator* op = DragOperator(kStepChangeVelocity);
    if (!op)
        return;
    for (const auto& [note, velocity] : changes)
        note->OpChangeVelocity(op, velocity);
    // The sticks are laid out from the changed notes, so this has to follow the loop over the
    // notes.
    GenerateRects();
    Invalidate();
}

void CMidiControllersView::OnTempoChange(CPoint from, CPoint to) {
    UpdateTempoController(from, to);
    // The tempo is announced by its own hint before the rebuild, since a tempo change concerns
    // more than the displayed track.
    UpdateMidiViews(nullptr, kMidiHintTempo, nullptr);
    UpdateMidiViews(nullptr, kMidiHintRebuild, nullptr);
}

void CMidiControllersView::UpdateTempoController(CPoint from, CPoint to) {
    CScoreOperator* op = DragOperator(CMidiTempo::kStepTempoProperties);
    if (!op)
        return;
    long t = 0;
    // Without a cell to insert into, the step may still have removed events, but no new tempo is
    // placed.
    if (const CMidiMeasureRect* cell = ReplaceBetween(op, from, to, true, &t))
        InsertTempoSymbol(cell->m_pMeasure->GetSystem(), t, DragTempo(to.y));
}

void CMidiControllersView::InsertTempoSymbol(CMidiSystem* system, long t, long bpm) {
    CMidiMeasure* measure = system ? system->GetTempoMeasure() : nullptr;
    CScoreOperator* op = DragOperator(CMidiTempo::kStepTempoProperties);
    if (!measure || !op)
        return;
    const long tempo = CMidiTempo::BPMToMidiTempo(bpm);
    const std::vector<CMidiTrackEvent*> standing = LaneEventsAt(measure, t, true);
    // A tempo already standing at this time is changed rather than joined by a second one.
    if (!standing.empty()) {
        static_cast<CMidiTempo*>(standing.front())->OpChangeTempo(op, tempo);
        return;
    }
    // The insertion takes the time from the start of the piece, hence the system's start is added;
    // the controller insertion in InsertOtherSymbol takes the time within the measure.
    CMidiTempo::OpInsert(op, measure, system->GetStartTime() + t, tempo);
}

void CMidiControllersView::UpdateOtherController(CPoint from, CPoint to) {
    CScoreOperator* op = DragOperator(kStepChangeController);
    // Lanes up to the tempo lane have no controller number to write.
    if (!op || !m_pTrack || m_nController <= kLaneTempo)
        return;
    long t = 0;
    if (const CMidiMeasureRect* cell = ReplaceBetween(op, from, to, false, &t))
        InsertOtherSymbol(cell->m_pMeasure, t, 127 - std::clamp(static_cast<int>(to.y), 0, 127));
    if (CMidi* midi = GetMidi())
        midi->UpdateInstrumentAssignment();
    UpdateMidiViews(nullptr, kMidiHintRebuild, nullptr);
}

void CMidiControllersView::InsertOtherSymbol(CMidiMeasure* measure, long t, int value) {
    CScoreOperator* op = DragOperator(kStepChangeController);
    if (!measure || !op || m_nController <= kLaneTempo)
        return;
    const int controller = m_nController - 1;
    // DragControllerValue expects a height, so the value is turned back into one: 100 becomes 27,
    // which yields 100 again, shifted for controllers below 32.
    const int stored = DragControllerValue(controller, 127 - value);
    const std::vector<CMidiTrackEvent*> standing = LaneEventsAt(measure, t, false);
    // Several events of one controller can stand at the same time, one per instrument, and all of
    // them take the new value. Only when there are none are new ones inserted.
    for (CMidiTrackEvent* event : standing)
        static_cast<CMidiControlEvent*>(event)->OpChangeControl(op, controller, stored);
    if (!standing.empty())
        return;
    for (CMidiInstrument* instrument : NewControlInstruments())
        CMidiControlEvent::OpInsert(op, measure, instrument, t, controller, stored);
}

// Chooses who receives a new controller event: the track's default instrument when it has no
// staff, else the instrument selected in the other pane, else every instrument slot of the staff.
std::vector<CMidiInstrument*> CMidiControllersView::NewControlInstruments() {
    if (!m_pTrack)
        return {};
    CStaff* staff = m_pTrack->GetCorrespondingStaff();
    if (!staff)
        return {m_pTrack->GetDefaultInstrumentForTrack()};
    if (CMidiFrameSync* frame = GetMidiFrame())
        if (auto* selection = dynamic_cast<IMidiInstrumentSelection*>(frame->GetOtherView(this)))
            if (CMidiInstrument* chosen = selection->GetSelectedInstrument())
                return {chosen};
    // No pane chose one: the staff's voices each play the change.
    std::vector<CMidiInstrument*> voices;
    for (int voice = 0; voice < CStaff::kInstrumentSlots; ++voice)
        voices.push_back(staff->GetInstrument(voice, GetDocument()));
    return voices;
}

bool CMidiControllersView::OnSetCursor(CWnd* pWnd, unsigned nHitTest, unsigned message) {
    // The base finds the handle under the mouse first; the ones this view does not offer are then
    // withdrawn, so a following press cannot start such a drag.
    const bool result = CMidiViewBase::OnSetCursor(pWnd, nHitTest, message);
    // One lane: no line boundaries to drag, and the header column keeps its width for the scale.
    if (m_nLineHandle > 0)
        m_nLineHandle = -1;
    if (m_nColumnHandle == 0)
        m_nColumnHandle = -1;
    if (m_nLineHandle < 0 && m_nColumnHandle < 0 && nHitTest == 1)
        SetStandardCursor(kArrowCursor);
    return result;
}

// ---- Drawing

int CMidiControllersView::ScaleStep(int density) {
    if (density < 2)
        return 1;
    int decade = 1;
    for (;;) {
        for (int factor : {2, 5, 10})
            if (density <= factor * decade)
                return factor * decade;
        if (decade > 100000000)
            return 10 * decade;
        decade *= 10;
    }
}

std::vector<std::pair<int, int>> CMidiControllersView::ScaleTicks(int top, int bottom, int min, int max) {
    std::vector<std::pair<int, int>> ticks;
    const int height = bottom - top;
    const int range = max - min;
    // An empty height or range has no ticks, and the test also guards the divisions below.
    if (height < 1 || range < 1)
        return ticks;
    // Asks for at least 15 units of height between ticks. A range of 20 to 300 over a height of
    // 140 needs 30 per tick, which becomes a step of 50.
    const int density = static_cast<int>(std::ceil(static_cast<double>(range) / height * 15));
    const int step = ScaleStep(density);
    const int start = min + step - 1;
    // Begins at the first multiple of the step not below the minimum and leaves out the maximum:
    // for 20 to 300 with step 50 the ticks are 50, 100, 150, 200 and 250. The wide counter cannot
    // overflow on its last addition.
    for (long long v = start - start % step; v < max; v += step)
        ticks.emplace_back(static_cast<int>(v),
                           bottom - static_cast<int>(static_cast<double>(v - min) / range * height));
    return ticks;
}

void CMidiControllersView::DrawScale(CDC* dc, int top, int bottom, int min, int max) {
    const int lm = GetLeftMargin();
    for (const auto& [value, y] : ScaleTicks(top, bottom, min, max)) {
        LaneLine(dc, 0, y, lm - 30, y);
        CString text;
        text.Format("%d", value);
        // The label is right-aligned in the 25 units next to the tick, centred on its height by 10
        // on each side.
        CRect label(lm - 30, y - 10, lm - 5, y + 10);
        dc->DrawText(text, &label, kScaleTextFormat);
    }
}

void CMidiControllersView::DrawTrackHeader(CDC* dc, int top, int bottom, int) {
    CPen* oldPen = dc->SelectObject(&m_penFrame);
    LaneLine(dc, 0, bottom, GetLeftMargin() - 1, bottom);
    dc->SelectObject(oldPen);
    // The font is rebuilt only when its height differs, and its description is copied before the
    // old one is deleted.
    if (m_fontLine.GetLogFontRef().lfHeight != kScaleFontHeight) {
        LOGFONTA description = m_fontLine.GetLogFontRef();
        description.lfHeight = kScaleFontHeight;
        description.lfWidth = 0;
        m_fontLine.DeleteObject();
        m_fontLine.CreateFontIndirect(&description);
    }
    CFont* oldFont = dc->SelectObject(&m_fontLine);
    if (m_nController == kLaneTempo)
        DrawScale(dc, top, bottom, kTempoScaleMin, kTempoScaleMax);
    else
        DrawScale(dc, top, bottom, 0, kLaneHeight);
    dc->SelectObject(oldFont);
}

void CMidiControllersView::DrawValueLine(CDC* dc, const CMidiMeasureRect& cell, const CRect& zoomed) {
    const int s = m_pPart ? m_pPart->FindSystem(cell.m_pMeasure->GetSystem()) : -1;
    // The level after the last event is in no segment; it comes from the array that
    // GenerateValueRects has filled.
    const int last = ZoomY(ValueHeight(LastValue(s)));
    const auto x = [&](int logic) { return ZoomX(logic) + zoomed.left; };
    if (cell.m_lstRects.empty()) {
        LaneLine(dc, zoomed.left, last, zoomed.right, last);
        return;
    }
    for (auto it = cell.m_lstRects.begin(); it != cell.m_lstRects.end(); ++it) {
        const CMidiRect* segment = *it;
        const int y = ZoomY(segment->top);
        LaneLine(dc, x(segment->left), y, x(segment->right), y);
        // LineTo goes on from where the last line ended, so this draws the vertical step to the
        // next value.
        if (auto next = std::next(it); next != cell.m_lstRects.end())
            dc->LineTo(x(segment->right), ZoomY((*next)->top));
    }
    const CMidiRect* end = cell.m_lstRects.back();
    // After the last event the line steps to the final value and runs on to the right edge, where
    // the next cell takes over.
    dc->LineTo(x(end->right), last);
    dc->LineTo(zoomed.right, last);
}

void CMidiControllersView::DrawInternal(CDC* dc) {
    if (GetLineCount() <= 0 || m_lines.empty())
        return;
    // The base draws first, so the values lie over its drawing.
    CMidiViewBase::DrawInternal(dc);
    CPen pen(0, 3, m_nController == kLaneVelocity ? kVelocityColor : kLineColor);
    CPen* oldPen = dc->SelectObject(&pen);
    const CRect visible = VisibleZoomedArea();
    for (const CMidiMeasureRect& cell : m_lines[0]) {
        if (!cell.m_pMeasure)
            continue;
        const CRect zoomed(ZoomX(cell.left), ZoomY(cell.top), ZoomX(cell.right), ZoomY(cell.bottom));
        // What lies outside the pane is clipped away anyway; past its right edge nothing more can show.
        if (zoomed.left > visible.right)
            break;
        if (zoomed.right < visible.left)
            continue;
        if (m_nController == kLaneVelocity) {
            for (const CMidiRect* stick : cell.m_lstRects) {
                const int sx = ZoomX(stick->left) + zoomed.left;
                LaneLine(dc, sx, ZoomY(stick->top) + zoomed.top, sx, ZoomY(stick->bottom) + zoomed.top);
            }
        } else {
            DrawValueLine(dc, cell, zoomed);
        }
    }
    // The local pen must be out of the device context before it is destroyed at the end of the
    // method.
    dc->SelectObject(oldPen);
}

} // namespace nv
