/*
 * Edits which drum sound stands at each staff position, with a separate table for staves of one to
 * five lines. CDrumStatic holds the table being edited and two lists of fields, sounds in the side
 * columns and positions across the staff, and a drag between one of each makes a link. Each change
 * is reported to the dialog, which copies the table into m_EditSet and looks up the template name.
 * One control serves all tab pages and is moved between them. Recalculate overwrites the edited
 * table from the set, so the table must be stored before the line count changes.
 */
#include "Source/UI/Dialogs/DrumSetDlg.h"

#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiInstruments.h"
#include "Source/MIDI/Playback/MidiNotePlayer.h"
#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/Controls/NVQtPaintFrame.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/GDI/CBrush.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/GDI/GdiTypes.h"
#include "Source/Mac/MacMFC/Qt2MfcEventFilter.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/UI/Dialogs/TemplateDlgs.h"
#include "Source/UI/Strings/StringIds.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <cstdlib>

namespace nv {

// ---- CDrumField

bool CDrumField::GetClosestAnchors(CDrumField& rOther, CPoint& rptThis, CPoint& rptOther) {
    // An anchor with a negative coordinate counts as absent.
    const auto exists = [](const CPoint& p) { return p.x >= 0 && p.y >= 0; };
    const CPoint* mine[] = {&m_ptAnchor1, &m_ptAnchor2};
    const CPoint* theirs[] = {&rOther.m_ptAnchor1, &rOther.m_ptAnchor2};
    bool found = false;
    int best = 0;
    for (const CPoint* a : mine)
        for (const CPoint* b : theirs) {
            if (!exists(*a) || !exists(*b))
                continue;
            // Only the horizontal distance counts, and on a tie the first pair stays. A position
            // with ends at x = 208 and 291 is 150 and 67 away from a sound at 358, so the link
            // leaves from the right end.
            const int distance = std::abs(a->x - b->x);
            if (!found || distance < best) {
                found = true;
                best = distance;
                rptThis = *a;
                rptOther = *b;
            }
        }
    // When false, neither output point has been written.
    return found;
}

// ---- CDrumStatic

CMidiInstrument* CDrumStatic::m_pDrumInstrument = nullptr;

namespace {

constexpr int kDrumNameSet = 8; // General MIDI drums
// Pitches up to this one stand in the right column, the higher ones in the left.
constexpr int kLastLowDrum = 59;
constexpr int kRowHeight = 15;
// The two name columns stand at fixed places beside the staff area.
constexpr int kRightColumnLeft = 358;
constexpr int kRightColumnRight = 458;
constexpr int kLeftColumnLeft = 2;
constexpr int kLeftColumnRight = 102;

} // namespace

CDrumStatic::CDrumStatic() {
    // The first control creates the preview instrument, and later ones share it by adding to its
    // use count.
    if (!m_pDrumInstrument) {
        m_pDrumInstrument = new CMidiInstrument();
        m_pDrumInstrument->SetPercussion(true);
        m_pDrumInstrument->SetBasicInstrument(0);
        m_pDrumInstrument->SetTransposition(0);
    }
    m_pDrumInstrument->IncUseCount();
}

CDrumStatic::~CDrumStatic() {
    // The held preview borrows the shared instrument: it ends before the instrument can go.
    StopPlaying();
    DestroyGDIObjects();
    if (m_pDrumInstrument) {
        m_pDrumInstrument->DecUseCount();
        // The last user deletes the instrument and clears the pointer, so that a control made
        // later creates a new one.
        if (m_pDrumInstrument->GetUseCount() <= 0) {
            delete m_pDrumInstrument;
            m_pDrumInstrument = nullptr;
        }
    }
}

void CDrumStatic::SetUpDefaults() {
    LoadDrumNames();
    m_rcStaff = CRect(162, 12, 297, 388);
    m_crBack = 0xFFFFFF;
    m_crLink = 0x000000;
    m_crText = 0x000000;
    m_crSelect = 0xFF0000;
    m_bPressed = false;
    m_bTarget = false;
    m_nPlayingNote = 0;
}

// The set is kept by pointer and must outlive its use here. Set and line count come first because
// Recalculate reads both.
bool CDrumStatic::Init(CDrumSet* pSet, int nLines) {
    m_nNumLines = nLines;
    m_pDrumSet = pSet;
    SetUpDefaults();
    Recalculate();
    return true;
}

// Name i belongs to pitch kFirstDrum + i, the same index the drum fields carry, so drawing can
// look a name up by m_nIndex.
void CDrumStatic::LoadDrumNames() {
    for (int i = 0; i < kDrums; ++i)
        m_astrDrumNames[i] = CMidiInstruments::GetDrumName(kFirstDrum + i, static_cast<DRUM_IDENT>(kDrumNameSet));
}

// Gives 1, 3, 3, 4 and 5 for one to five lines. The field layout and the drawing both use it, so
// the wide positions match the drawn lines.
int CDrumStatic::StaffWidth() const {
    // A 2-line staff is a 3-line staff whose middle line is hidden.
    const int lines = std::clamp(m_nNumLines, 1, CDrumSet::kTables);
    return lines == 2 ? 3 : lines;
}

// Reads the table of the current line count from the set, replacing the links in m_abNotes, and
// lays out all fields anew. Links not yet stored in the set are lost. Without a set every position
// is empty.
void CDrumStatic::Recalculate() {
    m_mapNoteToField.clear();
    m_aDrumFields.RemoveAll();
    m_aStaffFields.RemoveAll();
    if (m_pDrumSet)
        m_pDrumSet->GetTable(std::clamp(m_nNumLines, 1, CDrumSet::kTables), m_abNotes);
    else
        std::fill_n(m_abNotes, kPositions, 0);
    if (GetSafeHwnd())
        Invalidate(false);

    // Both columns and the staff are counted upwards from the bottom edge.
    const int bottom = m_rcStaff.bottom;
    for (int pitch = kFirstDrum; pitch < kFirstDrum + kDrums; ++pitch) {
        CDrumField field;
        field.m_nType = CDrumField::kDrum;
        field.m_nNote = pitch;
        field.m_nIndex = static_cast<int>(m_aDrumFields.GetSize());
        if (pitch <= kLastLowDrum) {
            const int k = pitch - kFirstDrum;
            // With bottom = 388 and k = 2 the name runs from y = 343 to 356 and its anchor is at
            // (776 - 17) / 2 - 30 = 349, about the middle.
            field.m_rect =
                CRect(kRightColumnLeft, bottom - 15 - kRowHeight * k, kRightColumnRight, bottom - 2 - kRowHeight * k);
            field.m_ptAnchor1 = CPoint(kRightColumnLeft, (2 * bottom - 17) / 2 - kRowHeight * k);
        } else {
            const int k = pitch - (kLastLowDrum + 1);
            // The left column starts 22 higher than the right: for k = 0 it runs from y = 351 to
            // 364.
            field.m_rect =
                CRect(kLeftColumnLeft, bottom - 37 - kRowHeight * k, kLeftColumnRight, bottom - 24 - kRowHeight * k);
            field.m_ptAnchor1 = CPoint(kLeftColumnRight, bottom - 31 - kRowHeight * k);
        }
        // The map keeps an index and not an address, because the array may move its elements as it
        // grows.
        m_mapNoteToField[pitch] = field.m_nIndex;
        m_aDrumFields.Add(field);
    }

    const int w = StaffWidth();
    // The positions on the staff itself lie around position 12. Width 5 gives 8 to 16, five lines
    // with four spaces; width 4 gives 9 to 15, with a space in the middle; width 1 gives 12 alone.
    const int firstOwn = 13 - w;
    const int lastOwn = firstOwn + 2 * w - 2;
    for (int j = 0; j < kPositions; ++j) {
        CDrumField field;
        field.m_nType = CDrumField::kPosition;
        field.m_nIndex = j;
        field.m_nNote = m_abNotes[j];
        const bool own = j >= firstOwn && j <= lastOwn;
        // Positions off the staff start 40 further right, as do the short lines that DrawDrum
        // draws for them.
        const int left = m_rcStaff.left + (own ? 6 : 46);
        field.m_rect = CRect(left, bottom - 15 - kRowHeight * j, m_rcStaff.right - 6, bottom - 1 - kRowHeight * j);
        // A position has an anchor at both ends, so a link can leave towards either column.
        field.m_ptAnchor1 = CPoint(left, bottom - 8 - kRowHeight * j);
        field.m_ptAnchor2 = CPoint(m_rcStaff.right - 6, bottom - 8 - kRowHeight * j);
        m_aStaffFields.Add(field);
    }
}

// The links on show are replaced by those of the new size, so the caller stores any it wants to
// keep first.
void CDrumStatic::SetNumLines(int n) {
    m_nNumLines = n;
    Recalculate();
    if (GetSafeHwnd())
        Invalidate(true);
}

// pOut needs room for kPositions bytes.
void CDrumStatic::GetNotes(unsigned char* pOut) const {
    std::copy_n(m_abNotes, kPositions, pOut);
}

void CDrumStatic::GetLinksFrom(CDrumSet* pSet, int nTable) {
    if (!pSet)
        return;
    // nTable counts from 0 and GetTable from 1, so nTable = 4 reads the five-line table. The line
    // count of the control stays as it is.
    pSet->GetTable(nTable + 1, m_abNotes);
    // Before the first Recalculate there are no fields, and the smaller bound skips them.
    for (int j = 0; j < std::min<int>(kPositions, static_cast<int>(m_aStaffFields.GetSize())); ++j)
        m_aStaffFields[j].m_nNote = m_abNotes[j];
    if (GetSafeHwnd())
        Invalidate();
}

// Note 0 marks a position without a sound. If there is one the user is asked, and any answer but
// No lets the dialog finish.
bool CDrumStatic::CanFinish() {
    if (std::all_of(m_abNotes, m_abNotes + kPositions, [](unsigned char note) { return note != 0; }))
        return true;
    return AfxMessageBox(IDS_DRUMSET_INCOMPLETE, MB_YESNO | MB_ICONQUESTION) != IDNO;
}

// Sounds are tried before positions. rOut receives a copy of the field and is left alone when
// nothing is hit.
bool CDrumStatic::GetDrumFieldFromPoint(CPoint pt, CDrumField& rOut) {
    for (int i = static_cast<int>(m_aDrumFields.GetSize()) - 1; i >= 0; --i)
        if (m_aDrumFields[i].m_rect.PtInRect(pt)) {
            rOut = m_aDrumFields[i];
            return true;
        }
    for (int j = static_cast<int>(m_aStaffFields.GetSize()) - 1; j >= 0; --j)
        if (m_aStaffFields[j].m_rect.PtInRect(pt)) {
            rOut = m_aStaffFields[j];
            return true;
        }
    return false;
}

void CDrumStatic::ClearPressed() {
    // Tested before the flags are cleared, so that an idle control is not painted again.
    if (m_bPressed && GetSafeHwnd())
        Invalidate();
    m_bPressed = false;
    m_bTarget = false;
}

// Writes the note in both places that hold it: the table is what gets stored, the field is what
// gets drawn and hit. Note 0 removes the link, and a position out of range is ignored.
void CDrumStatic::SetPositionNote(int j, int note) {
    if (j < 0 || j >= kPositions)
        return;
    m_abNotes[j] = static_cast<unsigned char>(note);
    if (j < m_aStaffFields.GetSize())
        m_aStaffFields[j].m_nNote = note;
}

void CDrumStatic::StartChanging(CPoint pt) {
    // A press beside every field leaves nothing pressed, so the moves and the release after it do
    // nothing.
    ClearPressed();
    CDrumField field;
    if (GetDrumFieldFromPoint(pt, field)) {
        m_fldPressed = field;
        m_bPressed = true;
        if (GetSafeHwnd())
            Invalidate();
    }
}

void CDrumStatic::ContinueChanging(CPoint pt) {
    if (!m_bPressed)
        return;
    CDrumField field;
    const bool over = GetDrumFieldFromPoint(pt, field);
    // A link joins a sound and a position, so a field of the pressed kind is no target.
    if (over && field.m_nType != m_fldPressed.m_nType) {
        // Moving about inside the same target causes no repaint.
        if (m_bTarget && m_fldTarget.IsSame(field))
            return;
        m_fldTarget = field;
        m_bTarget = true;
        if (GetSafeHwnd())
            Invalidate(true);
        return;
    }
    // Over empty space, or over a field of the pressed kind (which a release there must not link to).
    if (m_bTarget) {
        m_bTarget = false;
        if (GetSafeHwnd())
            Invalidate();
    }
}

// The target set by the last move decides, not the release point.
void CDrumStatic::StopChanging(CPoint) {
    if (!m_bPressed)
        return;
    if (m_bTarget) {
        // The drag may start at either end, so the two fields are sorted by kind first.
        const CDrumField& drum = m_fldPressed.m_nType == CDrumField::kDrum ? m_fldPressed : m_fldTarget;
        const CDrumField& position = m_fldPressed.m_nType == CDrumField::kDrum ? m_fldTarget : m_fldPressed;
        const int pitch = drum.m_nNote;
        // A drum sound stands at one position at most.
        for (int j = 0; j < kPositions; ++j)
            if (m_abNotes[j] == pitch)
                SetPositionNote(j, 0);
        // Dragging pitch 38 from its sound to position 14 while it stands at position 10 empties
        // position 10 and writes 38 to 14, over whatever was there.
        SetPositionNote(position.m_nIndex, pitch);
        // Reported once the table is complete, because the dialog copies it during the call.
        Changed();
    }
    m_bPressed = false;
    m_bTarget = false;
    if (GetSafeHwnd())
        Invalidate(false);
}

void CDrumStatic::BreakChanging() {
    ClearPressed();
}

// Calls the dialog's handler directly, with the header a control notification would carry. Under a
// parent of another class nothing is reported.
void CDrumStatic::Changed() {
    auto* dialog = dynamic_cast<CDrumSetDlg*>(GetParent());
    if (!dialog)
        return;
    NMHDR header{GetSafeHwnd(), static_cast<unsigned>(GetDlgCtrlID()), static_cast<unsigned>(kChangedCode)};
    LRESULT result = 0;
    dialog->OnDrumStaticChanged(&header, &result);
}

void CDrumStatic::StartPlaying(CPoint pt) {
    CDrumField field;
    // A position without a sound gives 0 and is treated like empty space: it ends the preview.
    const int note = GetDrumFieldFromPoint(pt, field) ? field.m_nNote : 0;
    if (note == 0) {
        StopPlaying();
        return;
    }
    // Moving about within one field must not strike the note again.
    if (note == m_nPlayingNote)
        return;
    m_nPlayingNote = note;
    CMidiNotePlayer::PlayNote(note, 0, m_pDrumInstrument, true);
}

void CDrumStatic::StopPlaying() {
    // StopNote names no note, so it is called only while this control has started one.
    if (m_nPlayingNote != 0)
        CMidiNotePlayer::StopNote();
    m_nPlayingNote = 0;
}

bool CDrumStatic::IsSelected(CDrumField& field) {
    // The pressed and target fields are copies, so they are compared by content and not by
    // address.
    return m_bPressed && (field.IsSame(m_fldPressed) || (m_bTarget && field.IsSame(m_fldTarget)));
}

// ---- Drawing

void CDrumStatic::CreateGDIObjects(CDC*) {
    // The objects are made at the first paint and kept. The pens take the colours of that moment,
    // so a later colour change shows only after DestroyGDIObjects.
    if (m_bGDIObjects)
        return;
    m_Font.CreateFont(12, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, "Arial");
    m_penLink.CreatePen(PS_SOLID, 1, m_crLink);
    m_penSelect.CreatePen(PS_SOLID, 1, m_crSelect);
    m_bGDIObjects = true;
}

void CDrumStatic::DestroyGDIObjects() {
    if (!m_bGDIObjects)
        return;
    m_Font.DeleteObject();
    m_penLink.DeleteObject();
    m_penSelect.DeleteObject();
    m_bGDIObjects = false;
}

void CDrumStatic::OnDraw(CDC* pDC) {
    if (!pDC)
        return;
    // The order matters: the background covers everything, and the pending link goes on top of the
    // existing ones.
    CreateGDIObjects(pDC);
    DrawTemplate(pDC);
    DrawLinks(pDC);
    DrawSelected(pDC);
}

void CDrumStatic::DrawTemplate(CDC* pDC) {
    DrawBack(pDC);
    DrawDrum(pDC);
    DrawDrumFields(pDC);
}

void CDrumStatic::DrawBack(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    // A control without a size yet is painted at its fixed measures.
    if (client.IsRectEmpty())
        client = CRect(0, 0, kWidth, kHeight);
    pDC->FillSolidRect(&client, m_crBack);
}

void CDrumStatic::DrawDrum(CDC* pDC) {
    const int L = m_rcStaff.left;
    const int e = (m_rcStaff.top + m_rcStaff.bottom) / 2;
    const int w = StaffWidth();
    // With an odd number of lines one lies on the centre e; with an even number the centre is a
    // space and g moves the lines half a step out. Width 5 gives g = 0, h = 60 and lines at e, e ±
    // 30 and e ± 60; width 4 gives g = 15, h = 45 and lines at e ± 15 and e ± 45.
    const int g = w % 2 ? 0 : 15;
    const int h = (w / 2) * 30 - g;
    CPen black;
    black.CreatePen(PS_SOLID, 0, 0x000000);
    CPen grey;
    grey.CreatePen(PS_SOLID, 0, 0xAAAAAA);
    CBrush white;
    white.CreateSolidBrush(0xFFFFFF);
    CBrush light;
    light.CreateSolidBrush(0xDDDDDD);
    CBrush blackBrush;
    blackBrush.CreateSolidBrush(0x000000);

    CPen* oldPen = pDC->SelectObject(&black);
    CBrush* oldBrush = pDC->SelectObject(&white);
    pDC->Rectangle(L + 31, e - 47, L + 43, e + 47);

    pDC->SelectObject(&grey);
    pDC->SelectObject(&light);
    pDC->Rectangle(L + 6, e - h, L + 19, e + h);
    // The right bar runs the full height. On the left the full-width lines have a bar at 6, and
    // the short ones above and below have theirs at 46.
    pDC->Rectangle(L + 117, e - g - 180, L + 130, e + g + 180);
    pDC->Rectangle(L + 46, e - g - 180, L + 59, e - h);
    pDC->Rectangle(L + 46, e + h, L + 59, e + g + 180);

    pDC->SelectObject(&black);
    pDC->SelectObject(&blackBrush);
    const auto line = [&](int left, int y) { pDC->Rectangle(left, y - 3, L + 130, y + 3); };
    // For two lines the middle one of three is left out, which leaves lines at e ± 30.
    const int first = m_nNumLines == 2 ? 1 : 0;
    const int own = (w + 1) / 2;
    for (int k = first; k < own; ++k) {
        line(L + 6, e - (g + 30 * k));
        line(L + 6, e + (g + 30 * k));
    }
    // The short lines go on outwards in the same steps of 30, and start where the position fields
    // outside the staff start.
    for (int k = own; k <= 6; ++k) {
        line(L + 46, e - (g + 30 * k));
        line(L + 46, e + (g + 30 * k));
    }
    // The pens and brushes above are local, so they must be out of the device context before they
    // are destroyed.
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldBrush);
}

void CDrumStatic::DrawDrumFields(CDC* pDC) {
    // Selected fields are left to DrawSelected, which paints them in the selection colour.
    for (int i = 0; i < m_aDrumFields.GetSize(); ++i)
        if (!IsSelected(m_aDrumFields[i]))
            DrawDrumField(pDC, m_aDrumFields[i]);
}

void CDrumStatic::DrawDrumField(CDC* pDC, CDrumField& field) {
    const bool selected = IsSelected(field);
    // A position has no text of its own: the staff drawing shows it, and a frame is added while it
    // is selected.
    if (field.m_nType == CDrumField::kPosition) {
        if (!selected)
            return;
        CBrush frame;
        frame.CreateSolidBrush(m_crSelect);
        pDC->FrameRect(&field.m_rect, &frame);
        return;
    }
    if (field.m_nIndex < 0 || field.m_nIndex >= kDrums)
        return;
    CFont* oldFont = pDC->SelectObject(&m_Font);
    pDC->SetBkColor(m_crBack);
    pDC->SetTextColor(selected ? m_crSelect : m_crText);
    // The name is aligned to the side its link starts from. The left column has its anchor at 102,
    // past its middle of 52, and is right-aligned; the right column has it at 358, before 408, and
    // is left-aligned.
    const bool right = field.m_ptAnchor1.x >= (field.m_rect.left + field.m_rect.right) / 2;
    CRect rect = field.m_rect;
    pDC->DrawText(m_astrDrumNames[field.m_nIndex], &rect, DT_SINGLELINE | DT_VCENTER | (right ? DT_RIGHT : DT_LEFT));
    pDC->SelectObject(oldFont);
}

void CDrumStatic::DrawLinks(CDC* pDC) {
    CPen* oldPen = pDC->SelectObject(&m_penLink);
    for (int j = static_cast<int>(m_aStaffFields.GetSize()) - 1; j >= 0; --j) {
        CDrumField& position = m_aStaffFields[j];
        // A position that is empty, or whose pitch has no field in the columns, gets no line.
        const auto found = m_mapNoteToField.find(position.m_nNote);
        if (position.m_nNote == 0 || found == m_mapNoteToField.end())
            continue;
        CDrumField& drum = m_aDrumFields[found->second];
        // The pending link is drawn in its place.
        if (IsSelected(position) && IsSelected(drum))
            continue;
        CPoint from;
        CPoint to;
        if (position.GetClosestAnchors(drum, from, to)) {
            pDC->MoveTo(from);
            pDC->LineTo(to);
        }
    }
    pDC->SelectObject(oldPen);
}

void CDrumStatic::DrawSelected(CDC* pDC) {
    if (!m_bPressed)
        return;
    DrawDrumField(pDC, m_fldPressed);
    if (!m_bTarget)
        return;
    DrawDrumField(pDC, m_fldTarget);
    CPoint from;
    CPoint to;
    // The pending link uses the same choice of ends as a finished one, so it does not jump when
    // the button is released.
    if (m_fldPressed.GetClosestAnchors(m_fldTarget, from, to)) {
        CPen* oldPen = pDC->SelectObject(&m_penSelect);
        pDC->MoveTo(from);
        pDC->LineTo(to);
        pDC->SelectObject(oldPen);
    }
}

// ---- Input

void CDrumStatic::InstallHandlers() {
    CStatic::InstallHandlers();
    if (QWidget* widget = GetSafeHwnd()) {
        // The control needs the focus on a click, since losing it is what ends an abandoned drag
        // or preview.
        widget->setFocusPolicy(Qt::ClickFocus);
        RegisterForQtEvents({QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                             QEvent::MouseMove, QEvent::FocusOut},
                            widget);
    }
}

void CDrumStatic::OnDestroy() {
    // The destructor calls this again; the flag makes the second call do nothing.
    DestroyGDIObjects();
    CStatic::OnDestroy();
}

bool CDrumStatic::OnEraseBkgnd(CDC*) {
    // The paint fills the whole control.
    return true;
}

void CDrumStatic::OnKillFocus(CWnd* pNewWnd) {
    CStatic::OnKillFocus(pNewWnd);
    // Losing the focus cancels the drag without making a link, and silences a held note whose
    // release might not arrive here.
    if (CWnd::GetCapture() == this)
        CWnd::ReleaseCapture();
    ClearPressed();
    StopPlaying();
}

void CDrumStatic::OnLButtonDblClk(unsigned nFlags, CPoint point) {
    // The second press of a double click neither presses a field nor sounds.
    CStatic::OnLButtonDown(nFlags, point);
}

void CDrumStatic::OnLButtonDown(unsigned nFlags, CPoint point) {
    // The capture brings moves and the release here even when the pointer has left the control.
    SetCapture();
    SetFocus();
    CStatic::OnLButtonDown(nFlags, point);
    // With Shift the field sounds, and the press still starts a drag, so a link can be made while
    // listening.
    if (nFlags & MK_SHIFT)
        StartPlaying(point);
    StartChanging(point);
}

void CDrumStatic::OnMouseMove(unsigned nFlags, CPoint point) {
    CStatic::OnMouseMove(nFlags, point);
    ContinueChanging(point);
    if ((nFlags & MK_LBUTTON) && (nFlags & MK_SHIFT))
        StartPlaying(point);
}

void CDrumStatic::OnLButtonUp(unsigned nFlags, CPoint point) {
    CStatic::OnLButtonUp(nFlags, point);
    // The link is finished before the capture is given up, and the capture is released only if
    // this control holds it.
    StopChanging(point);
    StopPlaying();
    if (CWnd::GetCapture() == this)
        CWnd::ReleaseCapture();
}

void CDrumStatic::OnRButtonDown(unsigned nFlags, CPoint point) {
    CStatic::OnRButtonDown(nFlags, point);
    // During a drag the right button cancels it and removes no link.
    if (m_bPressed) {
        BreakChanging();
        return;
    }
    CDrumField field;
    if (!GetDrumFieldFromPoint(point, field) || field.m_nType != CDrumField::kPosition)
        return;
    // Cleared before the report, so that the dialog stores the table without the link.
    SetPositionNote(field.m_nIndex, 0);
    Changed();
    if (GetSafeHwnd())
        Invalidate();
}

// ---- CDrumSetDlg

namespace {

constexpr CFormText DrumSetText{"CDrumSetDlg"};

} // namespace

// The form "CDrumSetDlg": a page per staff size over the map control, the help line, and the template row.
struct CDrumSetDlg::CForm {
    QVBoxLayout* verticalLayout = nullptr;
    QTabWidget* tab1 = nullptr;
    QWidget* pages[CDrumSet::kTables] = {};
    QBoxLayout* pageLayouts[CDrumSet::kTables] = {};
    // The one map control; OnTcnSelchangeNumLines moves it to the page being shown.
    NVQtPaintFrame* drumStatic = nullptr;
    QLabel* label3 = nullptr;
    QGroupBox* static0 = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* templateName = nullptr;
    QPushButton* pushButton2 = nullptr;
    QPushButton* pushButton3 = nullptr;
    QPushButton* pushButton1 = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog) {
        dialog->setObjectName("CDrumSetDlg");
        dialog->resize(701, 736);
        verticalLayout = NamedFormWidget(new QVBoxLayout(dialog), "verticalLayout");
        tab1 = NamedFormWidget(new QTabWidget(dialog), "tab1");
        static const char* const pageNames[] = {"tab1Line", "tab2Lines", "tab3Lines", "tab4Lines", "tab5Lines"};
        static const char* const pageTitles[] = {"1 Line", "2 Lines", "3 Lines", "4 Lines", "5 Lines"};
        static const char* const layoutNames[] = {"verticalLayout_2", "verticalLayout_3", "horizontalLayout_2",
                                                  "verticalLayout_4", "verticalLayout_5"};
        for (int i = 0; i < CDrumSet::kTables; ++i) {
            pages[i] = new QWidget();
            pages[i]->setObjectName(pageNames[i]);
            // The layout's name decides its direction, so the third page lays out sideways and the
            // others downwards.
            const bool horizontal = QByteArray(layoutNames[i]).startsWith("horizontal");
            pageLayouts[i] = new QBoxLayout(horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, pages[i]);
            pageLayouts[i]->setObjectName(layoutNames[i]);
            tab1->addTab(pages[i], DrumSetText(pageTitles[i]));
        }
        drumStatic = NamedFormWidget(new NVQtPaintFrame(pages[0]), "drumStatic");
        drumStatic->setFixedSize(CDrumStatic::kWidth, CDrumStatic::kHeight);
        pageLayouts[0]->addWidget(drumStatic, 0, Qt::AlignHCenter);
        tab1->setCurrentIndex(0);
        verticalLayout->addWidget(tab1);

        label3 = NamedFormWidget(new QLabel(dialog), "label3");
        verticalLayout->addWidget(label3);

        static0 = NamedFormWidget(new QGroupBox(dialog), "static0");
        horizontalLayout = NamedFormWidget(new QHBoxLayout(static0), "horizontalLayout");
        templateName = NamedFormWidget(new QLabel(static0), "templateName");
        horizontalLayout->addWidget(templateName);
        // The stretching space pushes the three buttons to the right, away from the template name.
        horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        pushButton2 = NamedFormWidget(new QPushButton(static0), "pushButton2");
        horizontalLayout->addWidget(pushButton2);
        pushButton3 = NamedFormWidget(new QPushButton(static0), "pushButton3");
        horizontalLayout->addWidget(pushButton3);
        pushButton1 = NamedFormWidget(new QPushButton(static0), "pushButton1");
        horizontalLayout->addWidget(pushButton1);
        verticalLayout->addWidget(static0);

        buttonBox =
            NamedFormWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog), "buttonBox");
        verticalLayout->addWidget(buttonBox);

        dialog->setWindowTitle(DrumSetText("Percussion map"));
        // A label without a buddy shows its "&" as it stands.
        label3->setText(DrumSetText(
            "Drag & drop to reconnect. Right click on the linestaff to delete link. Shift+click to sound."));
        static0->setTitle(DrumSetText("Template"));
        templateName->setText(DrumSetText("template name"));
        pushButton2->setText(DrumSetText("Load template"));
        pushButton3->setText(DrumSetText("Save as template"));
        pushButton1->setText(DrumSetText("Default"));
    }
};

IMPLEMENT_DYNAMIC(CDrumSetDlg, CDialog)

CDrumSetDlg::CDrumSetDlg(CWnd* pParent) : CDialog(kTemplateId, MainWindowIfNull(pParent)) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        // Null until the window is built, so the methods that use the form test it first.
        m_pForm = pUI;
        SetControlID(pUI->tab1, kIdTabs, kKindTabs);
        SetControlID(pUI->drumStatic, kIdDrumStatic, kKindStatic);
        SetControlID(pUI->label3, kIdLabel, kKindStatic);
        SetControlID(pUI->templateName, kIdTemplateName, kKindStatic);
        SetControlID(pUI->pushButton1, kIdDefault, kKindButton);
        SetControlID(pUI->pushButton2, kIdLoadTemplate, kKindButton);
        SetControlID(pUI->pushButton3, kIdSaveTemplate, kKindButton);
        // pDialog is the context of these connections, so they end with the Qt window.
        QObject::connect(pUI->pushButton1, &QPushButton::clicked, pDialog, [this] { OnDefault(); });
        QObject::connect(pUI->pushButton2, &QPushButton::clicked, pDialog, [this] { OnLoadTemplate(); });
        QObject::connect(pUI->pushButton3, &QPushButton::clicked, pDialog, [this] { OnSaveTemplate(); });
        // Connected after the form is complete, so adding the tabs does not run the page change
        // handler.
        QObject::connect(pUI->tab1, &QTabWidget::currentChanged, pDialog, [this] {
            LRESULT result = 0;
            OnTcnSelchangeNumLines(nullptr, &result);
        });
        return pDialog;
    });
}

CDrumSetDlg::~CDrumSetDlg() = default;

void CDrumSetDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kIdTemplateName, m_strTemplateName);
    DDX_Control(pDX, kIdDrumStatic, m_DrumStatic);
    DDX_Control(pDX, kIdTabs, m_tabNumLines);
}

void CDrumSetDlg::InstallHandlers() {
    // The frame paints through the map control and has to know it before events arrive.
    if (m_pForm)
        m_pForm->drumStatic->SetTarget(&m_DrumStatic);
    CDialog::InstallHandlers();
}

// Makes the control show rSet. The control keeps its address, so only a set that lives as long as
// the control may be passed. A drag in progress is dropped before Recalculate, because the pressed
// field is a copy from the old layout.
void CDrumSetDlg::SetUpControl(CDrumSet& rSet) {
    m_DrumStatic.m_pDrumSet = &rSet;
    m_DrumStatic.LoadDrumNames();
    m_DrumStatic.m_rcStaff = CRect(162, 12, 297, 388);
    m_DrumStatic.m_crBack = 0xFFFFFF;
    m_DrumStatic.m_crLink = 0x000000;
    m_DrumStatic.m_crText = 0x000000;
    m_DrumStatic.m_crSelect = 0xFF0000;
    m_DrumStatic.BreakChanging();
    m_DrumStatic.StopPlaying();
    m_DrumStatic.Recalculate();
}

void CDrumSetDlg::StoreWorkingTable(CDrumSet& rSet) const {
    // The table is filed under the control's current line count, so this must run before that
    // count changes.
    rSet.SetTable(m_DrumStatic.m_nNumLines, m_DrumStatic.m_abNotes);
}

void CDrumSetDlg::ShowName(const CDrumSet& rSet) {
    // The name follows from the contents of the set and not from the template chosen last.
    m_strTemplateName = m_Templates.FindByDrumSet(rSet).c_str();
    UpdateData(false);
}

bool CDrumSetDlg::OnInitDialog() {
    // Templates and name are ready before the base class runs the data exchange that puts the name
    // on show.
    m_Templates.Load();
    m_strTemplateName = m_Templates.FindByDrumSet(m_DrumSet).c_str();
    CDialog::OnInitDialog();
    m_nNumLines = std::clamp(m_nNumLines, 1, CDrumSet::kTables);
    // The line count goes in before SetUpControl, whose Recalculate picks the table by it.
    m_DrumStatic.m_nNumLines = m_nNumLines;
    SetUpControl(m_DrumSet);
    // Choosing another page than the first moves the control there at once (the page change handler).
    if (m_pForm)
        m_pForm->tab1->setCurrentIndex(m_nNumLines - 1);
    return true;
}

void CDrumSetDlg::OnTcnSelchangeNumLines(NMHDR*, LRESULT* pResult) {
    const int page = m_pForm ? m_pForm->tab1->currentIndex() : m_DrumStatic.m_nNumLines - 1;
    if (m_pForm && page >= 0 && page < CDrumSet::kTables) {
        QBoxLayout* layout = m_pForm->pageLayouts[page];
        // Qt hides a widget when it gets a new parent, hence the show() below.
        m_pForm->drumStatic->setParent(m_pForm->pages[page]);
        layout->addWidget(m_pForm->drumStatic, 0, Qt::AlignHCenter);
        m_pForm->drumStatic->show();
    }
    // Saves the links of the size being left; the next lines change the count and overwrite the
    // table. Page 4, for example, becomes a count of 5.
    StoreWorkingTable(m_DrumSet);
    m_DrumStatic.m_nNumLines = std::clamp(page + 1, 1, CDrumSet::kTables);
    m_DrumStatic.Recalculate();
    if (m_DrumStatic.GetSafeHwnd())
        m_DrumStatic.Invalidate(true);
    // The edited set also gets the table that has just come on show.
    StoreWorkingTable(m_EditSet);
    if (pResult)
        *pResult = 0;
}

void CDrumSetDlg::OnDrumStaticChanged(NMHDR*, LRESULT* pResult) {
    // Stored first, because the name is looked up from m_EditSet.
    StoreWorkingTable(m_EditSet);
    ShowName(m_EditSet);
    if (pResult)
        *pResult = 0;
}

void CDrumSetDlg::OnDefault() {
    m_EditSet.ResetToDefault();
    // The control still shows the old links until it reads the reset set again.
    SetUpControl(m_EditSet);
    ShowName(m_EditSet);
}

void CDrumSetDlg::OnLoadTemplate() {
    CDrumSetLoadTemplateDlg dialog(this);
    // Cancel or an empty name leaves the links as they are.
    if (dialog.DoModal() != IDOK || dialog.m_strTemplate.IsEmpty())
        return;
    m_EditSet = dialog.m_Templates.Lookup(dialog.m_strTemplate.GetString()).m_DrumSet;
    SetUpControl(m_EditSet);
    // The chosen name is shown as it is, without a lookup by contents.
    m_strTemplateName = dialog.m_strTemplate;
    UpdateData(false);
}

void CDrumSetDlg::OnSaveTemplate() {
    CDrumSetSaveTemplateDlg dialog(this);
    if (dialog.DoModal() != IDOK || dialog.m_strTemplate.IsEmpty())
        return;
    CDrumSet stored = m_EditSet;
    // The copy gets the links now on show, so the template holds what the user sees, and m_EditSet
    // stays unchanged.
    StoreWorkingTable(stored);
    CDrumSetTemplates fresh;
    // The stored list is read again before the new template is added, so that saving keeps what is
    // in the store by now.
    fresh.Load();
    fresh.SetTemplate(dialog.m_strTemplate.GetString(), stored);
    fresh.Save();
    // Reloaded so that the lookup in ShowName knows the template just saved.
    m_Templates.Load();
    ShowName(stored);
}

void CDrumSetDlg::OnOK() {
    // Stored before the base class closes the dialog, so the caller finds the links on show in
    // m_DrumSet.
    StoreWorkingTable(m_DrumSet);
    CDialog::OnOK();
}

} // namespace nv
