/*
 * Shows the events of one track as an owner-drawn list and keeps the selected rows, the model's
 * selection and the scroll position in step. ResetList walks the track's measures, filters the
 * events and fills the Qt list together with parallel vectors of events and times; painting,
 * selecting, scrolling and editing then find their event through GetRowEvent. Selection goes from
 * the list to the model in ListToDocSel and back in InitSel. When an in-line edit ends,
 * HandleUserOperation writes the values to the event and, for a note with a corresponding score,
 * converts the affected measures again. Init has to run before rows are drawn: it makes the font,
 * pens and brushes.
 */
#include "Source/MIDI/Views/MidiEventListBox.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/Midi2Score.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiMetaEvent.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiParam.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Views/MidiEventList.h"
#include "Source/MIDI/Views/MidiView.h"
#include "Source/Mac/MacMFC/Controls/ControlHelpers.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/QtTaskEvent.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/ScoreIdGenerator.h"

#include <QAbstractItemView>
#include <QImage>
#include <QItemSelection>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStringList>

#include <algorithm>
#include <memory>

namespace nv {

IMPLEMENT_DYNCREATE(CMidiEventListBox, CListBox)

// The drop-down editors post their taken value to the box that owns them; the box applies it or restarts the edit.
BEGIN_MESSAGE_MAP(CMidiEventListBox, CListBox)
ON_MESSAGE(CMidiEventListBox::kMsgParamUpdate, &CMidiEventListBox::OnParamUpdate)
END_MESSAGE_MAP()

namespace {

// The two owner-draw styles exclude each other: PreCreateWindow clears the variable one and sets
// the fixed one, so that all rows share one height.
constexpr unsigned kListOwnerDrawFixed = 0x10;
constexpr unsigned kListOwnerDrawVariable = 0x20;
// Single line, vertically centred, not clipped, with the font's external leading.
constexpr unsigned kCellFormat = DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | 0x200;
// DrawItem aligns the columns from index 5 on to the left for meta events of this type.
constexpr int kLyricMetaType = 5;

// The note an event stands for when its values are edited: the note itself, or the note a note-off ends.
CMidiNote* NoteOfEvent(CMidiTrackEvent* event) {
    if (auto* note = dynamic_cast<CMidiNote*>(event))
        return note;
    if (auto* end = dynamic_cast<CMidiDurationEndEvent*>(event))
        return dynamic_cast<CMidiNote*>(end->GetOwner());
    // Other events, such as a controller, have no note. HandleUserOperation then writes through
    // the model's own operator and converts no measures.
    return nullptr;
}

// The far end of a note's tie chain: the chain's note-off for a note, the chain's first note for a note-off.
CMidiTrackEvent* TiePartner(CMidiTrackEvent* event) {
    if (auto* note = dynamic_cast<CMidiNote*>(event))
        return note->GetTiedEnd();
    if (auto* end = dynamic_cast<CMidiDurationEndEvent*>(event))
        if (auto* note = dynamic_cast<CMidiNote*>(end->GetOwner()))
            return note->GetFirstTiedNote();
    // Null tells SelectTiePartners that the row stands alone.
    return nullptr;
}

// Every view of the model's document when it is a framework document; its MIDI views otherwise.
void UpdateEveryView(CMidi* midi) {
    IMidiDocument* document = midi ? midi->GetDocument() : nullptr;
    if (!document)
        return;
    // A cast across to another base: the object behind the MIDI document interface may be a
    // CDocument as well, and then its other views need the change too.
    if (auto* framework = dynamic_cast<CDocument*>(document))
        framework->UpdateAllViews(nullptr, kMidiHintRebuild, nullptr);
    else
        document->UpdateMidiViews(nullptr, kMidiHintRebuild, nullptr);
}

// The selected rows of a list, ascending.
std::vector<int> SelectedRows(const QListWidget* list) {
    std::vector<int> rows;
    if (!list || !list->selectionModel())
        return rows;
    for (const QItemSelectionRange& range : list->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    // The selection's ranges come in no fixed order and may overlap. Ranges 5-6, 2-3 and 3-3 are
    // collected as 5, 6, 2, 3, 3 and leave here as 2, 3, 5, 6.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

} // namespace

// The editor vectors have a slot for each column from the start, so a column number below kColumns
// indexes them without a size check. A null slot means that the column has no editor.
CMidiEventListBox::CMidiEventListBox()
    : m_aColumnRects(kColumns), m_aEditControls(kColumns, nullptr), m_aEditParams(kColumns, nullptr) {}

CMidiEventListBox::~CMidiEventListBox() {
    ReleaseEditors();
    // The bar belongs to the Qt list.
    m_wndVScroll.DisconnectScrollActions();
    m_wndVScroll.Detach();
}

// Each slot is set to null before its object is deleted, so code that runs while a control is
// being destroyed finds null there and not a dangling pointer. A second call finds empty slots and
// does nothing.
void CMidiEventListBox::ReleaseEditors() {
    for (int i = 0; i < kColumns; ++i) {
        delete std::exchange(m_aEditParams[static_cast<size_t>(i)], nullptr);
        if (CWnd* control = std::exchange(m_aEditControls[static_cast<size_t>(i)], nullptr)) {
            control->DestroyWindow();
            delete control;
        }
    }
}

// Null while the box has no window or its window is not a QListWidget.
QListWidget* CMidiEventListBox::List() const {
    return qobject_cast<QListWidget*>(GetSafeHwnd());
}

// Maps the event's type to one kind bit and masks it with the wanted kinds, so a nonzero result
// means the event passes the filter. A note-on tested against kKindNoteOff alone gives 0. Types
// without a case of their own count as kKindOther, and a null event passes no filter.
unsigned CMidiEventListBox::IsEventOfKind(const CMidiTrackEvent* event, unsigned kinds) {
    if (!event)
        return 0;
    unsigned bit = kKindOther;
    switch (event->GetEventType()) {
    case CMidiTrackEvent::MidiNote:
        bit = kKindNoteOn;
        break;
    case CMidiTrackEvent::MidiNoteOff:
        bit = kKindNoteOff;
        break;
    case CMidiTrackEvent::MidiControlChange:
        bit = kKindControl;
        break;
    case CMidiTrackEvent::MidiMeta:
        bit = kKindMeta;
        break;
    case CMidiTrackEvent::MidiSysEx:
    case CMidiTrackEvent::MidiSysCommon:
        bit = kKindSysEx;
        break;
    case CMidiTrackEvent::MidiProgramChange:
        bit = kKindProgram;
        break;
    case CMidiTrackEvent::MidiKeyPressure:
        bit = kKindKeyPressure;
        break;
    case CMidiTrackEvent::MidiChannelPressure:
        bit = kKindChannelPressure;
        break;
    case CMidiTrackEvent::MidiPitchBend:
        bit = kKindPitchBend;
        break;
    default:
        break;
    }
    return bit & kinds;
}

// Null when there is no track, or when the track belongs to no part.
CMidi* CMidiEventListBox::GetMidi() const {
    CMidiPart* part = m_pTrack ? m_pTrack->GetPart() : nullptr;
    return part ? part->GetMidi() : nullptr;
}

// ---- Window

bool CMidiEventListBox::PreCreateWindow(CREATESTRUCT& cs) {
    // Rows hold no strings: each item carries its event's pointer, and DrawItem asks the event for
    // the text when it paints.
    cs.style &= ~(kListOwnerDrawVariable | LBS_HASSTRINGS);
    cs.style |= kListOwnerDrawFixed;
    return CListBox::PreCreateWindow(cs);
}

bool CMidiEventListBox::OnCommand(WPARAM, LPARAM) {
    return false;
}

HBRUSH CMidiEventListBox::OnCtlColor(CDC* pDC, CWnd* pWnd, unsigned nCtlColor) {
    return CListBox::OnCtlColor(pDC, pWnd, nCtlColor);
}

// The handle is the address of a member, so it must not be kept longer than this box. Init renews
// the brush in place and leaves the address as it is.
HBRUSH CMidiEventListBox::CtlColor(CDC*, unsigned) {
    return reinterpret_cast<HBRUSH>(&m_brushNormal);
}

bool CMidiEventListBox::OnEraseBkgnd(CDC*) {
    return false;
}

void CMidiEventListBox::OnSize(unsigned, int, int) {
    // The editors' cells come from the headings and the row's rectangle, both of which a new size
    // can move.
    MacMoveEditInlineControls();
    SetHandlerResult(false);
}

void CMidiEventListBox::OnLButtonDblClk(unsigned, CPoint) {
    OnDblclk();
}

void CMidiEventListBox::MeasureItem(MEASUREITEMSTRUCT* lpMeasureItemStruct) {
    if (!lpMeasureItemStruct)
        return;
    // The same nominal width as the size hint in ResetList. It does not set the cell widths, which
    // DrawItem gets from ColumnRect.
    lpMeasureItemStruct->itemWidth = 100;
    lpMeasureItemStruct->itemHeight = static_cast<unsigned>(m_nItemHeight);
}

// Sets the framework's redraw state and Qt's together. Switching on asks for a repaint of the
// whole viewport, because changes made while updates were off have not been painted. It leaves
// m_bRedraw alone: callers that nest save and restore that flag themselves.
void CMidiEventListBox::SwitchRedraw(bool on) {
    SetRedraw(on);
    if (QListWidget* list = List()) {
        list->setUpdatesEnabled(on);
        if (on)
            list->viewport()->update();
    }
}

void CMidiEventListBox::Init() {
    QListWidget* list = List();
    // This and the later objects are deleted before they are created, so that Init can run again
    // on the same box.
    m_font.DeleteObject();
    m_font.CreateFont(12, 0, 0, 0, 300, 0, 0, 0, 1, 2, 1, 2, 0, "Arial");
    SetFont(&m_font, true);
    if (list) {
        // The metrics of the font on a picture of the list's resolution: the list itself paints only when Qt asks.
        QImage probe(1, 1, QImage::Format_RGB32);
        // Qt wants dots per metre, and an inch is 0.0254 m: 96 dpi gives 96 / 0.0254 = 3779 after
        // truncation. Without this the font would be measured at the image's default resolution
        // and the row height could miss the list's.
        probe.setDotsPerMeterX(static_cast<int>(list->logicalDpiX() / 0.0254));
        probe.setDotsPerMeterY(static_cast<int>(list->logicalDpiY() / 0.0254));
        CDC dc(this, new QPainter(&probe), nullptr);
        CFont* old = dc.SelectObject(&m_font);
        TEXTMETRIC metrics{};
        if (dc.GetTextMetrics(&metrics)) {
            // With a height of 15, an internal leading of 3 and an external leading of 1, a row is
            // 15 + 3 + 1 + 2 = 21 high. If the metrics can't be read, the height and margins keep
            // their earlier values.
            m_nItemHeight = metrics.tmHeight + metrics.tmInternalLeading + metrics.tmExternalLeading + 2;
            m_nLeftMargin = m_nRightMargin = metrics.tmAveCharWidth;
        }
        dc.SelectObject(old);
        dc.DeleteDC();
    }
    m_penColumn.DeleteObject();
    m_penColumn.CreatePen(PS_SOLID, 1, kColorColumnLine);
    m_penRow.DeleteObject();
    m_penRow.CreatePen(PS_SOLID, 1, kColorRowLine);
    m_brushNormal.DeleteObject();
    m_brushNormal.CreateSolidBrush(kColorNormal);
    m_brushSelected.DeleteObject();
    m_brushSelected.CreateSolidBrush(kColorSelected);
    m_bInitialized = 1;
    if (!list)
        return;
    // Every row is as high as the font makes it: the list lays its rows out from one size.
    list->setUniformItemSizes(true);
    RegisterForQtEvents({4, 14, 31}, list->viewport());
    // Attached once only. If a second Init connected the bar again, each scroll action would run
    // OnVScroll twice.
    if (!m_wndVScroll.GetSafeHwnd() && list->verticalScrollBar()) {
        m_wndVScroll.Attach(list->verticalScrollBar());
        m_wndVScroll.ReconnectScrollActions(list->verticalScrollBar());
        // The lambda keeps a plain pointer to this box. The sender is a member of the box, so the
        // connection ends with it at the latest.
        QObject::connect(&m_wndVScroll, &CScrollBar::scrollActionTriggered, list,
                         [this](unsigned code, unsigned position, CScrollBar* bar) { OnVScroll(code, position, bar); });
    }
}

// ---- Rows

CMidiTrackEvent* CMidiEventListBox::GetRowEvent(int row) const {
    // Rows outside the list give null, including the -1 that Qt reports when there is no current
    // row.
    const int count = GetCount();
    if (row < 0 || row >= count)
        return nullptr;
    // The rows' events as the last rebuild listed them, while the list still holds those rows.
    if (static_cast<int>(m_aRowEvents.size()) == count)
        return m_aRowEvents[static_cast<size_t>(row)];
    // The sizes differ while ResetList has filled the list but not yet handed over the new vector.
    // The pointer stored in the item answers in the meantime.
    return static_cast<CMidiTrackEvent*>(GetItemDataPtr(row));
}

void CMidiEventListBox::ResetList() {
    QListWidget* list = List();
    if (!list)
        return;
    // Clearing the list loses the scroll position, so the top row is noted first and restored at
    // the end.
    const int top = GetTopIndex();
    m_bRedraw = 0;
    SwitchRedraw(false);

    std::vector<CMidiTrackEvent*> rows;
    // Each row's time in both time bases, read while its event is at hand: scrolling to a time then reads
    // no event.
    std::vector<long> realTimes;
    std::vector<long> displayTimes;
    bool editedListed = false;
    if (m_pTrack) {
        for (CMidiMeasure* measure = m_pTrack->GetFirstMeasure(); measure;
             measure = m_pTrack->GetNextMeasure(measure)) {
            for (CMidiTrackEvent* event : measure->GetEvents()) {
                if (!event->IsEventVisible(m_timeType))
                    continue;
                // A tie chain is one row, its first note's.
                if (event->GetEventType() == CMidiTrackEvent::MidiNote) {
                    auto* note = dynamic_cast<CMidiNote*>(event);
                    if (note && note->GetPrevTiedNote())
                        continue;
                }
                if (!IsEventOfKind(event, m_nFilter))
                    continue;
                rows.push_back(event);
                realTimes.push_back(event->GetAbsTime());
                displayTimes.push_back(event->GetAbsDisplayTime());
                // Only pointers are compared here: the model may have changed since the edit
                // began, so the edited event is not touched before it has been found among the
                // track's events.
                editedListed = editedListed || event == m_pEditEvent;
            }
        }
    }

    {
        // The rows are made in one insertion; their data and sizes go in without a change notice each, and the
        // list lays them out once afterwards.
        const NVQtSignalBlock block({list, list->selectionModel()});
        list->clear();
        list->addItems(QStringList(static_cast<qsizetype>(rows.size()), QString()));
        const QSignalBlocker quiet(list->model());
        // Emptied before the items are filled. With 40 rows both before and after, the old vector
        // would pass the size test in GetRowEvent and hand out events of the previous rebuild.
        m_aRowEvents.clear();
        m_aRowTimes[MidiTimeReal].clear();
        m_aRowTimes[MidiTimeDisplay].clear();
        for (size_t i = 0; i < rows.size(); ++i) {
            QListWidgetItem* item = list->item(static_cast<int>(i));
            item->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(reinterpret_cast<DWORD_PTR>(rows[i])));
        }
        // With uniform sizes the list lays every row out at the first row's size.
        if (!rows.empty())
            list->item(0)->setSizeHint(QSize(100, m_nItemHeight));
    }
    // The size hint was set with the model's signals blocked, so the list has to be told to lay
    // itself out.
    list->doItemsLayout();
    m_aRowEvents = std::move(rows);
    m_aRowTimes[MidiTimeReal] = std::move(realTimes);
    m_aRowTimes[MidiTimeDisplay] = std::move(displayTimes);

    if (m_pEditEvent) {
        bool sameTimeType = true;
        for (CMidiParam* param : m_aEditParams)
            sameTimeType = sameTimeType && (!param || param->GetTimeType() == m_timeType);
        // An edited event without a row is dropped and its values are not written. EndEditInLine
        // would call into the event, and nothing here shows that it still exists.
        if (!editedListed) {
            ReleaseEditors();
            m_pEditEvent = nullptr;
            m_nEditRow = -1;
        } else if (!sameTimeType) {
            // EndEditInLine sets m_pEditEvent to null, and the search below still needs the
            // pointer.
            CMidiTrackEvent* edited = m_pEditEvent;
            EndEditInLine();
            StartEditInLine(FindEventIndex(edited, 0));
        }
    }

    // Runs while m_bRedraw is still 0. InitSel restores the value it finds, so the list stays
    // frozen until the top row is back in place and is then painted once.
    InitSel();
    // A top row of 50 is not restored in a list that has shrunk to 30 rows.
    if (top >= 0 && top < GetCount())
        SetTopIndex(top);
    m_bRedraw = 1;
    SwitchRedraw(true);
}

// Carries the events' selected state over to the rows. ClearAndSelect also drops rows whose events
// are no longer selected, so the model decides the result.
void CMidiEventListBox::InitSel() {
    QListWidget* list = List();
    if (!m_pTrack || !list)
        return;
    const int saved = m_bRedraw;
    m_bRedraw = 0;
    SwitchRedraw(false);
    QItemSelection selection;
    const int count = list->count();
    for (int row = 0; row < count;) {
        const CMidiTrackEvent* event = GetRowEvent(row);
        if (!event || !event->IsSelected()) {
            ++row;
            continue;
        }
        // Neighbouring selected rows become one range: rows 2, 3, 4 and 7 give the ranges 2-4 and
        // 7-7, which keeps the selection short when many rows are selected.
        int last = row;
        while (last + 1 < count && GetRowEvent(last + 1) && GetRowEvent(last + 1)->IsSelected())
            ++last;
        selection.select(list->model()->index(row, 0), list->model()->index(last, 0));
        row = last + 1;
    }
    ChangeSelectionSilently(list, [&selection](QListWidget& widget) {
        widget.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    });
    m_bRedraw = saved;
    SwitchRedraw(saved != 0);
}

// Searches outwards from start, which finds a neighbour quickly: from 10 the order is 10, 9, 11, 8
// and so on until both ends are passed. A start beyond the list is moved to its nearest end, so
// any row makes a usable hint, even an outdated one. The result is -1 for a null event, an empty
// list or an event without a row.
int CMidiEventListBox::FindEventIndex(const CMidiTrackEvent* event, int start) const {
    const int count = GetCount();
    if (!event || count == 0 || (start >= count && start <= 0))
        return -1;
    start = std::clamp(start, 0, count - 1);
    for (int forward = start, backward = start - 1; forward < count || backward >= 0; ++forward, --backward) {
        if (forward < count && GetRowEvent(forward) == event)
            return forward;
        if (backward >= 0 && GetRowEvent(backward) == event)
            return backward;
    }
    return -1;
}

// The event being edited comes before the list's current row, which may have moved on already.
CMidiTrackEvent* CMidiEventListBox::GetCurEvent() const {
    if (m_pEditEvent)
        return m_pEditEvent;
    QListWidget* list = List();
    return list ? GetRowEvent(list->currentRow()) : nullptr;
}

// A row without an item, such as -1 or any row of an empty list, leaves the list where it is. The
// result is 0 in either case.
int CMidiEventListBox::SetTopIndex(int nIndex) {
    QListWidget* list = List();
    if (QListWidgetItem* item = list ? list->item(nIndex) : nullptr)
        ChangeSilently(list,
                       [item](QListWidget& widget) { widget.scrollToItem(item, QAbstractItemView::PositionAtTop); });
    return 0;
}

// ---- Drawing

CRect CMidiEventListBox::ColumnRect(int column, const CRect& row) const {
    CRect cell(row);
    CWnd* heading = m_pView ? m_pView->GetHeading(column) : nullptr;
    QWidget* headingWidget = heading ? heading->GetSafeHwnd() : nullptr;
    QListWidget* list = List();
    if (headingWidget && list) {
        // The headings are widgets outside the list, so their position goes through screen
        // coordinates into those of the viewport, where rows are drawn and editors placed.
        const QPoint origin = list->viewport()->mapFromGlobal(headingWidget->mapToGlobal(QPoint(0, 0)));
        cell.left = origin.x();
        cell.right = origin.x() + headingWidget->width();
    } else {
        // Without a heading the columns share the row evenly. A column's right edge uses the same
        // formula as the next one's left edge, so rounding leaves no gap between them.
        const int width = row.Width();
        cell.left = row.left + width * column / kColumns;
        cell.right = row.left + width * (column + 1) / kColumns;
    }
    return cell;
}

void CMidiEventListBox::DrawItem(DRAWITEMSTRUCT* lpDrawItemStruct) {
    // While an edit is ending, the event is being written and its editors deleted, so no row is
    // painted until that is done.
    if (!m_bInitialized || m_bEndingEdit || !lpDrawItemStruct)
        return;
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (!dc)
        return;
    CPen nullPen;
    // With a null pen, Rectangle only fills the cell. The grid lines are drawn separately below,
    // each with its own pen.
    nullPen.CreatePen(PS_NULL, 0, 0);
    CPen* oldPen = dc->SelectObject(&nullPen);
    CFont* oldFont = dc->SelectObject(&m_font);
    const bool selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    CBrush* oldBrush = dc->SelectObject(selected ? &m_brushSelected : &m_brushNormal);
    const int oldMode = dc->SetBkMode(TRANSPARENT);

    auto* event = reinterpret_cast<CMidiTrackEvent*>(lpDrawItemStruct->itemData);
    const int count = event ? event->GetParamCount() : 0;
    const CRect row(lpDrawItemStruct->rcItem);
    const int columns = std::min(count, kColumns);
    const auto* meta = count > 0 ? dynamic_cast<const CMidiMetaEvent*>(event) : nullptr;
    const bool lyric = meta && meta->GetMetaType() == kLyricMetaType;
    for (int i = 0; i < columns; ++i) {
        CRect cell = ColumnRect(i, row);
        cell.top = row.top;
        cell.bottom = row.bottom;
        // An event with fewer parameters than there are columns lets its last cell run to the end
        // of the row, so no part of the row stays unpainted.
        if (i == columns - 1)
            cell.right = row.right;
        m_aColumnRects[static_cast<size_t>(i)] = cell;
        dc->Rectangle(cell.left, cell.top, cell.right + 1, cell.bottom + 2);

        CRect textRect(cell.left + m_nLeftMargin + 1, cell.top, cell.right - m_nRightMargin - 1, cell.bottom);
        const CString text = event->GetParamString(i, m_timeType);
        // The first column and the event's last parameter stand left, as do a lyric's later
        // columns; the rest stand right. A text that does not fit also goes left: one 55 wide in a
        // space of 40 keeps its beginning readable. What runs over the right edge is covered when
        // the next cell is filled, because the cells are painted from left to right.
        bool left = i == 0 || i == count - 1 || (lyric && i >= 5);
        if (!left)
            left = dc->GetTextExtent(text).cx >= textRect.Width();
        dc->DrawText(text, &textRect, kCellFormat | (left ? DT_LEFT : DT_RIGHT));

        CPen* before = dc->SelectObject(&m_penColumn);
        if (i > 0) {
            dc->MoveTo(cell.left, cell.top);
            dc->LineTo(cell.left, cell.bottom + 1);
        }
        dc->SelectObject(&m_penRow);
        dc->MoveTo(cell.left, cell.top);
        dc->LineTo(cell.right, cell.top);
        dc->MoveTo(cell.left, cell.bottom + 1);
        dc->LineTo(cell.right, cell.bottom + 1);
        dc->SelectObject(before);
    }

    // The device context gets its old objects back before nullPen goes out of scope, or it would
    // be left holding a destroyed pen.
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldFont);
    dc->SelectObject(oldPen);
}

// ---- Selection

void CMidiEventListBox::SelectTiePartners() {
    // Needs an existing list, which OnSelChange has checked. It is called only when the filter
    // shows both note-ons and note-offs, since a partner needs a row of its own to be selected.
    QListWidget* list = List();
    const int caret = list->currentRow();
    CMidiTrackEvent* caretEvent = GetRowEvent(caret);
    const bool caretSelected = caret >= 0 && GetSel(caret) > 0;
    // A copy taken before the loop changes the selection, so partners added on the way are not
    // visited in their turn.
    const std::vector<int> selected = SelectedRows(list);
    for (int row : selected) {
        CMidiTrackEvent* event = GetRowEvent(row);
        CMidiTrackEvent* partner = event ? TiePartner(event) : nullptr;
        const int partnerRow = partner ? FindEventIndex(partner, row) : -1;
        if (partnerRow < 0)
            continue;
        SetSel(partnerRow, true);
        // A pair that includes the caret row follows the caret's state. Take a note in row 3 and
        // its note-off in row 7, both selected, and the user deselects row 7: row 3 is still
        // selected and would bring row 7 back, so both are switched off here.
        if (event == caretEvent || partner == caretEvent) {
            SetSel(partnerRow, caretSelected);
            SetSel(row, caretSelected);
        }
    }
    // Moves the caret to the last of the rows that were selected on entry. NoUpdate leaves the
    // selection itself as the loop made it.
    if (!selected.empty()) {
        const QModelIndex last = list->model()->index(selected.back(), 0);
        ChangeSelectionSilently(list, [&last](QListWidget& widget) {
            widget.selectionModel()->setCurrentIndex(last, QItemSelectionModel::NoUpdate);
        });
    }
}

void CMidiEventListBox::OnSelChange() {
    QListWidget* list = List();
    if (!list)
        return;
    // Count, caret and caret event are read before SelectTiePartners, which can add rows and move
    // the caret. They describe what the user did, not what was added to it.
    const int count = GetSelCount();
    const int caret = list->currentRow();
    const bool caretSelected = caret >= 0 && GetSel(caret) > 0;
    CMidiTrackEvent* caretEvent = GetRowEvent(caret);
    if (count > 0 && (m_nFilter & (kKindNoteOn | kKindNoteOff)) == (kKindNoteOn | kKindNoteOff)) {
        SwitchRedraw(false);
        SelectTiePartners();
        SwitchRedraw(m_bRedraw != 0);
    }
    // The model gets the selection before an edit ends. Ending one can update every view, and a
    // rebuild takes the selected rows from the events, so a late transfer would bring the old
    // selection back.
    ListToDocSel();
    if (m_pEditEvent) {
        if (caretEvent == m_pEditEvent && caretSelected && count == 1) {
            CRect rect;
            GetItemRect(m_nEditRow, &rect);
            InvalidateRect(&rect);
        } else {
            EndEditInLine();
        }
    }
    // Counted afresh, because tie partners may have joined: a note selected together with its
    // note-off now counts 2, although the user picked one row.
    if (!m_pEditEvent && caretSelected && GetSelCount() == 1)
        StartEditInLine(caret);
}

void CMidiEventListBox::ListToDocSel() {
    CMidi* midi = GetMidi();
    QListWidget* list = List();
    if (!midi || !list)
        return;
    const std::vector<int> selected = SelectedRows(list);
    // With no row selected the model keeps its selection, which may include events that this list
    // does not show.
    if (selected.empty())
        return;
    midi->UnselectAll(true);
    for (int row : selected) {
        CMidiTrackEvent* event = GetRowEvent(row);
        if (!event)
            continue;
        event->Select();
        if (event->GetEventType() != CMidiTrackEvent::MidiNote)
            continue;
        // The whole chain of the note the row stands for: its tied notes and the notes added to it.
        auto* note = dynamic_cast<CMidiNote*>(event->GetMainEvent());
        // A tied successor comes first; an added note is followed only from a note that has no
        // tied successor.
        while (note) {
            note->Select();
            note = note->GetNextTiedNote() ? note->GetNextTiedNote() : note->GetNextAddedNote();
        }
    }
}

void CMidiEventListBox::OnSelectAll() {
    QListWidget* list = List();
    if (!m_pTrack || !GetMidi() || !list)
        return;
    // Comes first because ending an edit can rebuild the list, which would replace a selection
    // made before it.
    EndEditInLine();
    ChangeSelectionSilently(list, [](QListWidget& widget) { widget.selectAll(); });
    ListToDocSel();
}

// ---- Scrolling

void CMidiEventListBox::ScrollToTime(long time) {
    // OnVScroll shares this flag. Scrolling the list here moves its bar, and without the flag that
    // would be passed to the view as a scroll to synchronize and could come back to this method.
    if (m_bScrolling)
        return;
    m_bScrolling = true;
    const int count = GetCount();
    if (count > 0) {
        int target = -1;
        const std::vector<long>& times = m_aRowTimes[m_timeType == MidiTimeDisplay ? MidiTimeDisplay : MidiTimeReal];
        // Takes the first row at or after the time. With rows at 0, 480 and 960, a time of 500
        // gives row 2; 961 finds none and goes to the last row, as does a time below -1. The
        // search is linear, so it does not depend on ascending times. The cached times count only
        // while they match the list's rows; otherwise the events are asked.
        if (time >= -1 && static_cast<int>(times.size()) == count && static_cast<int>(m_aRowEvents.size()) == count) {
            const auto found = std::find_if(times.begin(), times.end(), [time](long t) { return t >= time; });
            target = found == times.end() ? -1 : static_cast<int>(found - times.begin());
        } else if (time >= -1) {
            for (int row = 0; row < count && target < 0; ++row) {
                const CMidiTrackEvent* event = GetRowEvent(row);
                if (event && event->GetAbsTime(m_timeType) >= time)
                    target = row;
            }
        }
        SetTopIndex(target < 0 ? count - 1 : target);
    }
    m_bScrolling = false;
}

void CMidiEventListBox::OnPlaybackHighlight(CMidiTrackEvent* event) {
    // These are tests ResetList applies too, so an event that cannot have a row costs no search. A
    // later note of a tie chain can pass them but has no row, and the list then stays where it is.
    if (!event || !IsEventOfKind(event, m_nFilter) || !event->IsEventVisible(m_timeType))
        return;
    const int row = FindEventIndex(event, 0);
    if (row >= 0)
        SetTopIndex(row);
}

void CMidiEventListBox::OnVScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) {
    // Posted, because the bar reports before the list has moved and the editors would be placed by
    // the old row positions. The weak pointer drops the call if the box is gone by then. It comes
    // before the guard, so the editors also follow scrolling that the program started.
    NVQtPostTask(m_weakFactory.GetWeakPtr(), &CMidiEventListBox::MacMoveEditInlineControls);
    if (m_bScrolling)
        return;
    m_bScrolling = true;
    SetHandlerResult(false);
    const int invalid = m_pEditEvent ? m_nEditRow : GetTopIndex();
    if (invalid >= 0) {
        CRect rect;
        GetItemRect(invalid, &rect);
        // A pixel more above and below, since DrawItem puts the lower row line at bottom + 1,
        // outside the cell.
        rect.InflateRect(0, 1);
        InvalidateRect(&rect);
    }
    CListBox::OnVScroll(nSBCode, nPos, pScrollBar);
    QListWidget* list = List();
    if (IsSynchronizeOn() && list && GetCount() > 0 && m_pView) {
        // The bar reports the position it moves to before the list follows; with one step per row it is the new
        // top row.
        const bool perItem = list->verticalScrollMode() == QAbstractItemView::ScrollPerItem;
        const int top = perItem ? std::min(static_cast<int>(nPos), GetCount() - 1) : GetTopIndex();
        if (const CMidiTrackEvent* event = GetRowEvent(top))
            m_pView->OnScrollSynchronize(event->GetAbsTime(m_timeType));
    }
    m_bScrolling = false;
}

bool CMidiEventListBox::OnMouseWheel(unsigned nFlags, short zDelta, CPoint pt) {
    SetHandlerResult(false);
    // The last known row is only a hint for the search, as the event may have moved since. A row
    // of -1 is raised to 0.
    const int row = m_pEditEvent ? FindEventIndex(m_pEditEvent, std::max(m_nEditRow, 0)) : -1;
    if (row >= 0) {
        CRect rect;
        GetItemRect(row, &rect);
        rect.InflateRect(0, 1);
        InvalidateRect(&rect);
    }
    return CListBox::OnMouseWheel(nFlags, zDelta, pt);
}

// ---- In-line edit

int CMidiEventListBox::StartEditInLine(int) {
    return 0;
}

// Writes the values, deletes the editors, forgets the event and only then updates the views. The
// order matters, since writing needs the editors and a rebuild must not come upon a half-finished
// edit. Without an edited event, or when that event has no model, nothing happens.
void CMidiEventListBox::EndEditInLine(int) {
    CMidi* midi = m_pEditEvent ? m_pEditEvent->GetMidi() : nullptr;
    if (!midi)
        return;
    // Keeps DrawItem from painting and ApplyCancel from entering while the edit is taken apart.
    m_bEndingEdit = 1;
    // Values are written only in the display time base. In the real one the editors close and the
    // event stays as it was.
    const bool changed =
        m_timeType == MidiTimeDisplay && HandleUserOperation(m_pEditEvent, m_aEditParams, m_aEditControls);
    ReleaseEditors();
    m_pEditEvent = nullptr;
    m_nEditRow = -1;
    m_bEndingEdit = 0;
    // By now m_pEditEvent is null and painting is allowed again, so the rebuild sees a plain list.
    // The model was fetched at the start because the event is no longer at hand.
    if (changed)
        UpdateEveryView(midi);
}

void CMidiEventListBox::ApplyCancel(int) {
    if (!m_pEditEvent || m_bEndingEdit)
        return;
    // Kept for the search below, because EndEditInLine clears the member.
    CMidiTrackEvent* edited = m_pEditEvent;
    const int saved = m_bRedraw;
    m_bRedraw = 0;
    SwitchRedraw(false);
    EndEditInLine();
    m_bRedraw = saved;
    SwitchRedraw(saved != 0);
    // Searched again, since the update may have rebuilt the list and moved the event. The pointer
    // is only compared, so an event that no longer has a row simply gives -1.
    const int row = FindEventIndex(edited, 0);
    if (row >= 0) {
        CRect rect;
        GetItemRect(row, &rect);
        InvalidateRect(&rect);
    }
    m_nEditRow = -1;
}

void CMidiEventListBox::OnApply() {
    ApplyCancel();
}

void CMidiEventListBox::OnCancel() {
    ApplyCancel();
}

LRESULT CMidiEventListBox::OnParamUpdate(WPARAM, LPARAM lParam) {
    auto* param = reinterpret_cast<CMidiParam*>(lParam);
    // The editors post their parameter: one whose edit ended before the message arrived is deleted already.
    if (!param || !m_pEditEvent || std::find(m_aEditParams.begin(), m_aEditParams.end(), param) == m_aEditParams.end())
        return 0;
    QListWidget* list = List();
    // A new time or duration can move the event to another row, so the whole edit ends and its
    // values go the way of EndEditInLine. Other parameters are written at once, without ending the
    // edit.
    if (param->GetIndex() == CMidiTrackEvent::ParamTime || param->GetIndex() == CMidiTrackEvent::ParamDuration) {
        const int caret = list ? list->currentRow() : -1;
        EndEditInLine();
        if (caret >= 0 && caret < GetCount())
            StartEditInLine(caret);
    } else {
        CMidi* midi = m_pEditEvent->GetMidi();
        param->UpdateInEvent(midi ? midi->GetOperator() : nullptr);
        UpdateEveryView(midi);
    }
    return 1;
}

bool CMidiEventListBox::MacMoveEditInlineControls() {
    QListWidget* list = List();
    // The row is looked up by event, since rebuilding or filtering may have changed its number.
    // Without an edit, or without a row for its event, there is nothing to place.
    const int row = m_pEditEvent && list ? FindEventIndex(m_pEditEvent, std::max(m_nEditRow, 0)) : -1;
    if (row < 0)
        return true;
    const QRect visual = list->visualItemRect(list->item(row));
    const CRect rowRect(visual.left(), visual.top(), visual.right(), visual.bottom());
    const int count = std::min(m_pEditEvent->GetParamCount(), kColumns);
    for (int i = 0; i < count; ++i) {
        CWnd* control = m_aEditControls[static_cast<size_t>(i)];
        if (!control)
            continue;
        CRect cell = ColumnRect(i, rowRect);
        // The last column is stretched just as in DrawItem, so the editor covers the cell that was
        // painted.
        if (i == count - 1)
            cell.right = rowRect.right;
        cell.top = rowRect.top - 2;
        cell.bottom = rowRect.bottom + 2;
        control->MoveWindow(&cell, true);
    }
    return true;
}

// ---- Applying edited parameters

bool CMidiEventListBox::HandleUserOperation(CMidiTrackEvent* event, std::vector<CMidiParam*>& params,
                                            std::vector<CWnd*>& controls) {
    // Takes the values from the editors and writes them to the event; the result tells the caller
    // whether the views must be updated. Without a model that has a document, nothing is read or
    // written.
    CMidi* midi = event ? event->GetMidi() : nullptr;
    IMidiDocument* document = midi ? midi->GetDocument() : nullptr;
    if (!document)
        return false;
    CScoreOperator* modelOperator = midi->GetOperator();
    auto* framework = dynamic_cast<IOperationDocument*>(document);
    // Changes to a note of the score are made without undo steps of their own: the re-conversion afterwards is
    // the one step the user undoes.
    CScoreOperator privateOperator(framework, nullptr, midi->GetIDGen());
    CMidiNote* note = NoteOfEvent(event);
    const bool linked = note && midi->GetCorrespondingScore();
    std::vector<CMidiMeasure*> measures;
    CScoreOperator* op = modelOperator;
    if (linked) {
        privateOperator.BeginOperation(0);
        // Collects the note's measures before the edit; the second call below adds those it has
        // afterwards. A note moved from measure 3 to measure 5 needs both converted, one to lose
        // it and one to gain it.
        CMidi2Score::AddNotesMeasures(note, measures);
        op = &privateOperator;
    }
    // True for the note itself but not for its note-off, so every parameter written through a
    // note-off counts as a change to the notation.
    const bool isNote = event->GetEventType() == CMidiTrackEvent::MidiNote;
    // Whether anything was written, and whether something was that moves the note in the notation.
    bool written = false;
    bool changed = false;
    // The smallest of the three bounds, so that neither the event's parameters nor the slots are
    // read past their end.
    const int count = std::min({event->GetParamCount(), kColumns, static_cast<int>(params.size())});
    for (int i = 0; i < count; ++i) {
        CMidiParam* param = params[static_cast<size_t>(i)];
        if (!param)
            continue;
        // The editor's content goes into the parameter before the parameter goes into the event. A
        // parameter without an editor passes on the value it already holds.
        if (CWnd* control = i < static_cast<int>(controls.size()) ? controls[static_cast<size_t>(i)] : nullptr)
            param->UpdateFromControl(control);
        // Voice, pitch and velocity of a note change nothing the notation has to be rebuilt for.
        const bool counts = !(isNote && (i == CMidiTrackEvent::ParamChannel || i == CMidiTrackEvent::ParamPitch ||
                                         i == CMidiTrackEvent::ParamP1));
        // A linked note takes those three straight into its score note, and no re-conversion records them: they
        // go through the document's operator, or the user could not undo them.
        const bool done = param->UpdateInEvent(linked && !counts ? modelOperator : op);
        // If only the velocity of a note was edited, written becomes true and changed stays false:
        // the method then returns true for the views to be updated, but converts nothing.
        written = written || done;
        changed = changed || (done && counts);
    }
    // Closed here whether or not anything changed, and before the conversion opens its own step on
    // the model's operator.
    if (linked)
        privateOperator.FinishOperation();
    // A new voice, pitch or velocity is still a change the views have to show.
    if (!changed)
        return written;
    CMidiPart* part = event->GetTrack() ? event->GetTrack()->GetPart() : nullptr;
    if (linked) {
        CMidi2Score::AddNotesMeasures(note, measures);
        if (modelOperator)
            modelOperator->BeginOperation(kStepMoveNote);
        // The pages are rearranged after the conversion, so that the layout works on the new
        // measures, and before the step is finished.
        if (!measures.empty() && modelOperator) {
            CMidi2Score::ReconvertMeasures(measures, modelOperator);
            if (part)
                part->RearrangeScorePages();
        }
        if (modelOperator)
            modelOperator->FinishOperation();
    } else if (part) {
        part->RearrangeScorePages();
    }
    midi->UpdateInstrumentAssignment();
    return true;
}

} // namespace nv
