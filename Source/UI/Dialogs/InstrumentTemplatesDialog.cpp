/*
 * Edits a list of voices in place: name, abbreviation, instrument or drum sound, transposition and
 * colour. Each row is painted by the dialog, and a click lays a hidden editor widget over the
 * cell; m_ptEditCell remembers column and row until the edit ends. Text and numbers go into
 * m_voices when an edit is committed, while colours stay in the list's item data until the final
 * OK copies them over. OnOK and OnCancel serve both a running edit and the whole dialog, so
 * callers that mean to commit check IsListEditMode first.
 */
#include "Source/UI/Dialogs/InstrumentTemplatesDialog.h"

#include "Source/MIDI/MidiInstruments.h"
#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/Controls/NVQtPaintFrame.h"
#include "Source/Mac/MacMFC/Controls/ScrollListBox.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/PathUtils.h"
#include "Source/Mac/MacMFC/QtTaskEvent.h"
#include "Source/Mac/MacMFC/WinApi/Input.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/UI/Dialogs/FormWidgets.h"
#include "Source/UI/Dialogs/NVColorDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace nv {

namespace {

constexpr CFormText TemplatesText{"CInstrumentTemplatesDlg"};

// Text cut to whole characters whose UTF-8 form fits the record's field, terminator included.
void CopyTemplateField(char* field, size_t size, const QString& text) {
    QString cut = text;
    QByteArray bytes = cut.toUtf8();
    while (static_cast<size_t>(bytes.size()) >= size && !cut.isEmpty()) {
        // A character outside the basic plane takes two UTF-16 units; both go together, or half a
        // pair would be left behind.
        cut.chop(cut.size() >= 2 && cut.at(cut.size() - 1).isLowSurrogate() ? 2 : 1);
        bytes = cut.toUtf8();
    }
    // Zeroing the whole field supplies the terminator and leaves no remains of a longer earlier
    // text.
    std::fill(field, field + size, '\0');
    std::copy(bytes.constData(), bytes.constData() + bytes.size(), field);
}

// A COLORREF holds red in the low byte, then green, then blue: 0x00FF8000 gives red 0, green 128,
// blue 255.
QColor TemplatesColor(COLORREF color) {
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

} // namespace

// The form "CInstrumentTemplatesDlg", built in code.
struct CInstrumentTemplatesForm {
    QGridLayout* gridLayout = nullptr;
    QGridLayout* innerGrid = nullptr;
    QLabel* labelName = nullptr;
    QLabel* labelAbbr = nullptr;
    QLabel* labelInstrument = nullptr;
    QLabel* labelTranspose = nullptr;
    NVQtPaintFrame* colorsFrame = nullptr;
    QWidget* listWidgetLayout = nullptr;
    QListWidget* listWidget = nullptr;
    // The cell editors: hiddenEdt2 serves both name and abbreviation, hiddenCmb2 the instrument,
    // hiddenCmb9 the drum sound and hiddenCmb7 the transposition.
    QLineEdit* hiddenEdt2 = nullptr;
    QComboBox* hiddenCmb2 = nullptr;
    QComboBox* hiddenCmb9 = nullptr;
    QComboBox* hiddenCmb7 = nullptr;
    QComboBox* hiddenCmb4 = nullptr;
    QComboBox* hiddenCmb5 = nullptr;
    QComboBox* hiddenCmb8 = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnDefault = nullptr;
    QPushButton* btnResetDefault = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QComboBox* comboBoxInstrument = nullptr;
    QCheckBox* checkBoxApplySettings = nullptr;
    QLabel* hiddenStc2 = nullptr;

    void setupUi(QDialog* dialog) {
        dialog->setObjectName("CInstrumentTemplatesDlg");
        dialog->setMinimumWidth(700);
        dialog->resize(700, 420);
        gridLayout = NamedFormWidget(new QGridLayout(dialog), "gridLayout");
        innerGrid = new QGridLayout;
        innerGrid->setHorizontalSpacing(0);
        // The headings do more than label the columns: DrawVoiceItem takes the column edges from
        // their positions. Moving or restretching a heading therefore moves the painted cells and
        // the click areas too.
        const auto heading = [&](QLabel*& target, const char* name, const char* text, int column, int stretch) {
            target = NamedFormWidget(new QLabel(TemplatesText(text), dialog), name);
            innerGrid->addWidget(target, 0, column);
            innerGrid->setColumnStretch(column, stretch);
        };
        heading(labelName, "labelName", "Name", 1, 4);
        heading(labelAbbr, "labelAbbr", "Abbr", 2, 2);
        heading(labelInstrument, "labelInstrument", "Instrument", 3, 3);
        heading(labelTranspose, "labelTranspose", "Transpose", 4, 2);
        colorsFrame = NamedFormWidget(new NVQtPaintFrame(dialog), "colorsFrame");
        colorsFrame->setMaximumWidth(30);
        colorsFrame->setMinimumWidth(30);
        colorsFrame->setFrameShape(QFrame::StyledPanel);
        colorsFrame->setFrameShadow(QFrame::Raised);
        innerGrid->addWidget(colorsFrame, 1, 0);
        listWidgetLayout = NamedFormWidget(new QWidget(dialog), "listWidgetLayout");
        auto* listLayout = new QGridLayout(listWidgetLayout);
        listLayout->setContentsMargins(0, 0, 0, 0);
        listWidget = NamedFormWidget(new QListWidget(listWidgetLayout), "listWidget");
        listLayout->addWidget(listWidget, 0, 0);
        // The editors are children of the list's container but are not in its layout, so
        // BeginListEdit can place them freely over a cell.
        const auto editor = [&](auto*& target, const char* name) {
            using Widget = std::remove_reference_t<decltype(*target)>;
            target = NamedFormWidget(new Widget(listWidgetLayout), name);
            target->hide();
        };
        editor(hiddenEdt2, "hiddenEdt2");
        editor(hiddenCmb2, "hiddenCmb2");
        editor(hiddenCmb9, "hiddenCmb9");
        editor(hiddenCmb7, "hiddenCmb7");
        // The entries run downward, so the index is the top value minus the transposition: 24 is
        // entry 0, 0 is entry 24 and -2 is entry 26. TryToBeginListEdit and OnOK convert with
        // kMaxTransposition and depend on this order.
        for (int t = 24; t >= -24; --t)
            hiddenCmb7->addItem(QString::number(t));
        editor(hiddenCmb4, "hiddenCmb4");
        editor(hiddenCmb5, "hiddenCmb5");
        for (int channel = 1; channel <= 16; ++channel)
            hiddenCmb5->addItem(QString::number(channel));
        editor(hiddenCmb8, "hiddenCmb8");
        // The order matters: the drum set number is the index plus 7, so "None" stands for 7 and
        // "Custom" for 12.
        hiddenCmb8->addItems({"None", "GM", "RolandGS", "YamahaXG", "Numeric", "Custom"});
        innerGrid->addWidget(listWidgetLayout, 1, 1, 1, 4);
        gridLayout->addLayout(innerGrid, 0, 0);

        auto* side = new QVBoxLayout;
        side->addStretch();
        const auto push = [&](QPushButton*& target, const char* name, const char* text) {
            target = NamedFormWidget(new QPushButton(TemplatesText(text), dialog), name);
            // Without this, Qt could make a focused push button the target of the Enter key, which
            // is meant to confirm an edit or the dialog.
            target->setAutoDefault(false);
            side->addWidget(target);
        };
        push(btnAdd, "btnAdd", "Add");
        push(btnDefault, "btnDefault", "Default");
        push(btnResetDefault, "btnResetDefault", "Reset Default");
        buttonBox = NamedFormWidget(
            new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, dialog), "buttonBox");
        side->addWidget(buttonBox);
        gridLayout->addLayout(side, 0, 1);

        comboBoxInstrument = NamedFormWidget(new QComboBox(dialog), "comboBoxInstrument");
        comboBoxInstrument->hide();
        gridLayout->addWidget(comboBoxInstrument, 1, 0);
        checkBoxApplySettings = NamedFormWidget(
            new QCheckBox(TemplatesText("Apply these settings for all future files"), dialog), "checkBoxApplySettings");
        gridLayout->addWidget(checkBoxApplySettings, 2, 0);
        hiddenStc2 = NamedFormWidget(new QLabel(dialog), "hiddenStc2");
        hiddenStc2->resize(0, 0);
        hiddenStc2->hide();
        dialog->setWindowTitle(TemplatesText("Instrument Templates"));
    }
};

// A resize commits a running cell edit: the editor would no longer lie over its cell.
class NVQtInstrumentTemplatesDialog : public NVQtDialog {
public:
    NVQtInstrumentTemplatesDialog(NVQtDialogUI* pUI, QWidget* parent, CInstrumentTemplatesDialog* pDialog)
        : NVQtDialog(pUI, parent, pDialog), m_pTemplates(pDialog) {}

protected:
    // The edit mode test is needed because OnOK without a running edit would close the dialog.
    void resizeEvent(QResizeEvent* event) override {
        NVQtDialog::resizeEvent(event);
        if (m_pTemplates->IsListEditMode())
            m_pTemplates->OnOK();
    }

private:
    CInstrumentTemplatesDialog* m_pTemplates;
};

// Left edges of columns 1 to 3, measured from the list's left side; the closing 0 marks the end.
// Painting a row overwrites the first three with the real heading positions, and GetListCellAt
// reads them to find the clicked column. Being static, they are shared by all instances.
int CInstrumentTemplatesDialog::m_anTabStops[4] = {160, 240, 350, 0};
const int CInstrumentTemplatesDialog::m_anAbandonEditors[4] = {kIdTextEditor, kIdTextEditor, kIdInstrumentEditor,
                                                               kIdTransposeEditor};
// Indexed by column. The instrument entry holds for ordinary voices; EditorOf swaps in the drum
// editor for drum rows.
const int CInstrumentTemplatesDialog::m_anCommitEditors[4] = {kIdTextEditor, kIdTextEditor, kIdInstrumentEditor,
                                                              kIdTransposeEditor};

// ---- The list and the swatches

void CVoiceColorsListBox::OnVScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) {
    // The swatches are a separate widget beside the list and do not scroll with it, so they are
    // invalidated to be drawn again next to the rows' new places.
    if (nSBCode != 8)
        if (CWnd* parent = GetParent())
            if (CWnd* swatches = parent->GetDlgItem(CInstrumentTemplatesDialog::kIdSwatches))
                swatches->Invalidate();
    CListBox::OnVScroll(nSBCode, nPos, pScrollBar);
}

// Draws one colour bar per visible list row, taking the colour from the row's item data. Rows are
// followed from the scroll position down to the first one that would reach below the frame.
void CVoiceColorsStatic::OnDraw(CDC* pDC) {
    QWidget* self = GetSafeHwnd();
    auto* list = m_pList ? qobject_cast<QListWidget*>(m_pList->GetSafeHwnd()) : nullptr;
    if (!pDC || !self || !list)
        return;
    const QRect client = self->rect();
    // The scroll bar's value serves as the index of the first visible row, which holds while the
    // list scrolls by whole items.
    for (int row = std::max(list->verticalScrollBar()->value(), 0); row < list->count(); ++row) {
        QRect rect = list->visualItemRect(list->item(row));
        if (!rect.isValid())
            break;
        // From the list's rows to the swatch column.
        const QPoint top = list->viewport()->mapTo(self->window(), rect.topLeft());
        const int y = self->mapFrom(self->window(), top).y();
        const int bottom = y + rect.height();
        if (bottom > client.bottom())
            break;
        const auto color = static_cast<COLORREF>(m_pList->GetItemData(row));
        // The bar keeps a margin of 4 at the left and starts 2 pixels below the row's top. In a
        // frame 30 wide, right() is 29, so the bar is 21 wide; a row 20 high gets a bar 18 high.
        pDC->FillSolidRect(4, y + 2, client.right() - 4 - 4, bottom - (y + 2), color);
    }
}

// ---- The dialog

CInstrumentTemplatesDialog::CInstrumentTemplatesDialog(CWnd* pParent) : CDialog(kTemplateId, pParent) {
    // The widgets are made when this callback runs, not in the constructor. Until then m_pForm is
    // null, which is why so many methods test it.
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CInstrumentTemplatesForm>;
        CWnd* pParentWnd = m_pParentWnd;
        auto* pDialog = new NVQtInstrumentTemplatesDialog(pUI, pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, this);
        m_pForm = pUI;
        CInstrumentTemplatesForm& f = *pUI;
        // These IDs are what DoDataExchange and GetDlgItem use to reach the widgets, so a control
        // that is left out here cannot be found by ID.
        SetFormControlIDs({
            {f.labelName, kIdNameHeading, kKindStatic},
            {f.labelAbbr, kIdAbbrHeading, kKindStatic},
            {f.labelInstrument, kIdInstrumentHeading, kKindStatic},
            {f.labelTranspose, kIdTransposeHeading, kKindStatic},
            {f.colorsFrame, kIdSwatches, kKindStatic},
            {f.listWidget, kIdList, kKindListBox},
            {f.hiddenEdt2, kIdTextEditor, kKindEdit},
            {f.hiddenCmb2, kIdInstrumentEditor, kKindComboBox},
            {f.hiddenCmb9, kIdDrumEditor, kKindComboBox},
            {f.hiddenCmb7, kIdTransposeEditor, kKindComboBox},
            {f.hiddenCmb4, kIdHiddenCombo4, kKindComboBox},
            {f.hiddenCmb5, kIdHiddenCombo5, kKindComboBox},
            {f.hiddenCmb8, kIdDrumSet, kKindComboBox},
            {f.btnAdd, kIdAdd, kKindButton},
            {f.btnDefault, kIdDefault, kKindButton},
            {f.btnResetDefault, kIdResetDefault, kKindButton},
            {f.comboBoxInstrument, kIdInstrumentSet, kKindComboBox},
            {f.checkBoxApplySettings, kIdApplySettings, kKindCheckBox},
            {f.hiddenStc2, kIdHiddenLabel, kKindStatic},
        });
        // The dialog does all clicking on the list itself.
        f.listWidget->viewport()->setAttribute(Qt::WA_TransparentForMouseEvents);
        // With this object as the context, Qt drops the connections when it is destroyed, even if
        // the widgets live on for a while.
        QObject::connect(f.btnAdd, &QPushButton::clicked, this, [this] { OnAdd(); });
        QObject::connect(f.btnDefault, &QPushButton::clicked, this, [this] { OnDefault(); });
        QObject::connect(f.btnResetDefault, &QPushButton::clicked, this, [this] { OnResetDefault(); });
        QObject::connect(f.hiddenCmb8, &QComboBox::currentIndexChanged, this, [this] { OnDrumSet(); });
        QObject::connect(f.hiddenCmb4, &QComboBox::currentIndexChanged, this, [this] { OnVoiceNameSelChange(); });
        QObject::connect(f.listWidget, &QListWidget::currentRowChanged, this, [this] { OnSelChangeList(); });
        // Scrolling goes to the same handler as a change of row, since both call for the swatches
        // to be repainted.
        QObject::connect(f.listWidget->verticalScrollBar(), &QScrollBar::valueChanged, this,
                         [this] { OnSelChangeList(); });
        return pDialog;
    });
}

CInstrumentTemplatesDialog::~CInstrumentTemplatesDialog() {
    // The Qt dialog may outlive this object until its deletion comes round: its frame must not paint through the
    // swatches any more.
    if (m_pSwatchFrame)
        m_pSwatchFrame->SetTarget(nullptr);
}

// Links the three parts of the swatch column: the Qt frame paints through m_swatches, and
// m_swatches reads rows and colours from m_list.
void CInstrumentTemplatesDialog::InstallHandlers() {
    if (m_pForm) {
        m_pSwatchFrame = m_pForm->colorsFrame;
        m_pForm->colorsFrame->SetTarget(&m_swatches);
    }
    m_swatches.SetList(&m_list);
    CDialog::InstallHandlers();
}

void CInstrumentTemplatesDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdSwatches, m_swatches);
    DDX_Control(pDX, kIdList, m_list);
    DDX_Control(pDX, kIdNameHeading, m_nameHeading);
    DDX_Control(pDX, kIdAbbrHeading, m_abbrHeading);
    DDX_Control(pDX, kIdInstrumentHeading, m_instrumentHeading);
    DDX_Control(pDX, kIdTransposeHeading, m_transposeHeading);
}

// The order counts: the set combos take their values from m_voices first, then OnInstrumentSet and
// OnDrumSet read them back and fill the list and name editors. Run earlier, those two would find
// an empty or unset combo and write its first set into m_voices. The initial row is selected last,
// when there are rows to select.
bool CInstrumentTemplatesDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    RegisterForQtEvents({QEvent::MouseButtonPress, QEvent::MouseButtonDblClick});
    CInstrumentTemplatesForm& f = *m_pForm;
    {
        const QSignalBlocker blocker(f.comboBoxInstrument);
        for (int set = 0; set <= 6; ++set)
            f.comboBoxInstrument->addItem(QString(CMidiInstruments::GetInstrSetName(static_cast<INSTR_IDENT>(set))));
        f.comboBoxInstrument->setCurrentIndex(std::clamp(m_voices.GetInstrumentSet(), 0, 6));
    }
    m_list.SetupCustomDrawing();
    f.hiddenEdt2->setMaxLength(kMaxAbbrChars);
    {
        const QSignalBlocker blocker(f.hiddenCmb8);
        // The inverse of the conversion in OnDrumSet: set 9 becomes index 2, "RolandGS". A number
        // outside the list is moved to the nearest entry. Signals are blocked so that OnDrumSet
        // does not run before its turn below.
        f.hiddenCmb8->setCurrentIndex(std::clamp(m_voices.GetDrumSet() - 7, 0, f.hiddenCmb8->count() - 1));
    }
    EnableAdd();
    OnInstrumentSet();
    OnDrumSet();
    if (m_nInitialSel >= 0 && m_nInitialSel < m_list.GetCount())
        m_list.SetCurSel(m_nInitialSel);
    // The click is posted so that it comes after this initialisation. The weak pointer covers a
    // dialog that is gone by then, and a button disabled by EnableAdd ignores the click.
    if (m_bAddOnOpen)
        NVQtPostTask([weak = m_weakFactory.GetWeakPtr()] {
            if (auto dialog = weak.lock())
                if (dialog->m_pForm)
                    dialog->m_pForm->btnAdd->click();
        });
    return true;
}

// Called again whenever the number of voices may have changed or an edit has ended, because a
// running edit disables the button.
void CInstrumentTemplatesDialog::EnableAdd() {
    if (m_pForm)
        m_pForm->btnAdd->setEnabled(m_voices.GetCount() < CVoices::kMaxVoices);
}

// Rebuilds all rows from m_voices while keeping the selected index and the scroll position. An old
// selection beyond the new end is not restored.
void CInstrumentTemplatesDialog::FillList() {
    auto* list = m_pForm ? m_pForm->listWidget : nullptr;
    if (!list)
        return;
    const int selected = m_list.GetCurSel();
    const int top = m_list.GetTopIndex();
    list->setUpdatesEnabled(false);
    {
        // Emptying and refilling would report several row changes; blocked here, the list signals
        // again when the selection is restored below.
        const QSignalBlocker blocker(list);
        m_list.ResetContent();
        for (int i = 0; i < m_voices.GetCount(); ++i) {
            const int row = m_list.AddString(QString::fromUtf8(m_voices.GetVoice(i).name).toUtf8().constData());
            // Going through the unsigned 32-bit type prevents sign extension: a colour of -1 is
            // kept as 0xFFFFFFFF even where DWORD_PTR has 64 bits.
            m_list.SetItemData(row, static_cast<DWORD_PTR>(static_cast<std::uint32_t>(m_voices.GetVoice(i).colour)));
        }
    }
    if (selected >= 0 && selected < m_list.GetCount())
        m_list.SetCurSel(selected);
    m_list.SetTopIndex(std::max(top, 0));
    list->setUpdatesEnabled(true);
}

namespace {
// A name editor filled anew with the 128 names of the chosen set, without telling anyone.
template <class NameOf> void RefillNames(QComboBox* combo, NameOf nameOf) {
    const QSignalBlocker blocker(combo);
    combo->clear();
    // The index in the combo is the program or key number itself, 0 to 127, and this is what OnOK
    // stores in the voice.
    for (int n = 0; n < 128; ++n)
        combo->addItem(QString(nameOf(n)));
}
} // namespace

// A running edit is committed first, because the rows and the instrument editor's entries are
// about to be replaced. The set is stored before the refill, so the list and the editor show names
// from the same set.
void CInstrumentTemplatesDialog::OnInstrumentSet() {
    if (IsListEditMode())
        OnOK();
    if (!m_pForm)
        return;
    m_voices.SetInstrumentSet(std::max(m_pForm->comboBoxInstrument->currentIndex(), 0));
    FillList();
    const auto set = static_cast<INSTR_IDENT>(m_voices.GetInstrumentSet());
    RefillNames(m_pForm->hiddenCmb2, [set](int program) { return CMidiInstruments::GetInstrName(program, set); });
}

void CInstrumentTemplatesDialog::OnDrumSet() {
    if (IsListEditMode())
        OnOK();
    if (!m_pForm)
        return;
    // Index 2 gives set 9; an unset combo, with index -1, counts as index 0 and gives 7.
    m_voices.SetDrumSet(std::max(m_pForm->hiddenCmb8->currentIndex(), 0) + 7);
    FillList();
    const auto set = static_cast<DRUM_IDENT>(m_voices.GetDrumSet());
    RefillNames(m_pForm->hiddenCmb9, [set](int key) { return CMidiInstruments::GetDrumName(key, set); });
}

void CInstrumentTemplatesDialog::OnSelChangeList() {
    RepaintSwatches();
}

void CInstrumentTemplatesDialog::RepaintSwatches() {
    if (m_pForm)
        m_pForm->colorsFrame->update();
}

// The top left corner of the list's visible area in dialog coordinates. GetListCellAt adds it to
// turn a list position into a dialog position.
QPoint CInstrumentTemplatesDialog::ListOrigin() const {
    if (!m_pForm || !GetSafeHwnd())
        return QPoint();
    return m_pForm->listWidget->viewport()->mapTo(GetSafeHwnd(), QPoint(0, 0));
}

void CInstrumentTemplatesDialog::OnDrawItem(int, DRAWITEMSTRUCT* lpDrawItemStruct) {
    DrawVoiceItem(lpDrawItemStruct);
}

// Paints one row straight from m_voices, not from the row's text in the list. That is why a
// changed abbreviation, instrument or transposition needs no list text of its own, merely a
// repaint.
void CInstrumentTemplatesDialog::DrawVoiceItem(DRAWITEMSTRUCT* dis) {
    auto* painter = dis ? static_cast<QPainter*>(dis->hDC) : nullptr;
    const int row = dis ? static_cast<int>(dis->itemID) : -1;
    if (!painter || !m_pForm || row < 0 || row >= m_voices.GetCount())
        return;
    // Paired with the restore at the end, so the clip region and pen set here do not carry over to
    // the next row.
    painter->save();
    QListWidget* list = m_pForm->listWidget;
    if (m_pForm->hiddenEdt2->isVisible()) {
        // The editor lies over the row: drawing stays outside it.
        const QRect editor = m_pForm->hiddenEdt2->geometry().adjusted(-5, -5, 5, 5);
        // The editor's geometry is relative to the container, while the painter works in the
        // viewport's coordinates, hence the mapping.
        const QPoint offset = list->viewport()->mapFrom(m_pForm->listWidgetLayout, editor.topLeft());
        QRegion clip(list->viewport()->rect());
        clip -= QRegion(QRect(offset, editor.size()));
        painter->setClipRegion(clip);
    }
    const bool selected = (dis->itemState & ODS_SELECTED) != 0;
    // The item's right and bottom are taken as inclusive: 0 to 199 makes a width of 200.
    const QRect rect(dis->rcItem.left, dis->rcItem.top, dis->rcItem.right - dis->rcItem.left + 1,
                     dis->rcItem.bottom - dis->rcItem.top + 1);
    const COLORREF fill = CScrollListBox::GetThemeColor(selected ? CScrollListBox::kHighlight : CScrollListBox::kBase);
    const COLORREF text =
        CScrollListBox::GetThemeColor(selected ? CScrollListBox::kHighlightedText : CScrollListBox::kText);
    painter->fillRect(rect, TemplatesColor(fill));
    // Column edges from the headings.
    const int listLeft = list->viewport()->mapTo(GetSafeHwnd(), QPoint(0, 0)).x();
    const auto edge = [&](QWidget* heading) {
        return static_cast<int>(static_cast<short>(heading->mapTo(GetSafeHwnd(), QPoint(0, 0)).x() - listLeft));
    };
    const int nameLeft = edge(m_pForm->labelName);
    // Storing the edges while painting makes clicks use the same columns the user sees, also after
    // the headings have moved with a resize.
    m_anTabStops[0] = edge(m_pForm->labelAbbr);
    m_anTabStops[1] = edge(m_pForm->labelInstrument);
    m_anTabStops[2] = edge(m_pForm->labelTranspose);
    const tagVoice& voice = m_voices.GetVoice(row);
    const bool drum = voice.flag;
    const auto set = static_cast<INSTR_IDENT>(m_voices.GetInstrumentSet());
    const auto drums = static_cast<DRUM_IDENT>(m_voices.GetDrumSet());
    // The flag decides how the instrument number is read: as a key in the drum set or as a program
    // in the instrument set. Drum voices show no transposition.
    const QString cells[4] = {QString::fromUtf8(voice.name), QString::fromUtf8(voice.abbr),
                              drum ? QString(CMidiInstruments::GetDrumName(voice.instrument, drums))
                                   : QString(CMidiInstruments::GetInstrName(voice.instrument, set)),
                              drum ? QString() : QString::asprintf("%d", voice.transposition)};
    const int lefts[4] = {nameLeft, m_anTabStops[0], m_anTabStops[1], m_anTabStops[2]};
    const int rights[4] = {m_anTabStops[0], m_anTabStops[1], m_anTabStops[2], list->viewport()->width()};
    for (int column = 0; column < 4; ++column) {
        // Each cell is inset by 2 at both sides: a column from 160 to 240 gives text from 162 with
        // a width of 76. A column too narrow for the insets gets width 0 instead of a negative
        // one.
        const QRect cell(lefts[column] + 2, rect.top() + 2, std::max(rights[column] - 2 - (lefts[column] + 2), 0),
                         std::max(rect.height() - 2, 0));
        painter->setPen(TemplatesColor(drum && column < 3 ? kDrumColor : text));
        painter->drawText(cell, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, cells[column]);
    }
    painter->restore();
}

// There is no separate edit flag: an edit is running as long as one of these editors is visible.
// Showing or hiding one elsewhere would change what OnOK and OnCancel do.
bool CInstrumentTemplatesDialog::IsListEditMode() const {
    if (!m_pForm)
        return false;
    const QWidget* editors[] = {m_pForm->hiddenEdt2, m_pForm->hiddenCmb2, m_pForm->hiddenCmb4, m_pForm->hiddenCmb7,
                                m_pForm->hiddenCmb9};
    return std::any_of(std::begin(editors), std::end(editors), [](const QWidget* w) { return w->isVisible(); });
}

// Commits a running edit so that its text is not lost, and then allows the change in every case.
bool CInstrumentTemplatesDialog::PreChangePrevNext() {
    if (IsListEditMode())
        OnOK();
    return true;
}

// Looks up the cell for the pointer's present position, converted from screen to list coordinates.
bool CInstrumentTemplatesDialog::GetListCell(CRect& cell, bool bByCursor) {
    if (!m_pForm)
        return false;
    POINT screen{0, 0};
    GetCursorPos(&screen);
    const QPoint local = m_pForm->listWidget->viewport()->mapFromGlobal(QPoint(screen.x, screen.y));
    return GetListCellAt(CPoint(local.x(), local.y()), cell, bByCursor);
}

// Gives the cell's rectangle in dialog coordinates. The row is the list's current row, whatever
// the height of the point, so callers select the row first. With bByCursor the column comes from
// the point and both are stored in m_ptEditCell; without it the column is read from m_ptEditCell,
// which the caller must have set.
bool CInstrumentTemplatesDialog::GetListCellAt(CPoint listPoint, CRect& cell, bool bByCursor) {
    // Without a current row there is no cell to edit.
    const int row = m_list.GetCurSel();
    if (!m_pForm || row < 0)
        return false;
    RECT item{0, 0, 0, 0};
    m_list.GetItemRect(row, &item);
    int column = 0;
    int left = 0;
    int right = item.right;
    for (int i = 0;; ++i) {
        const bool last = i >= 3 || m_anTabStops[i] == 0;
        const int end = last ? item.right : m_anTabStops[i];
        // With edges 160, 240 and 350, x = 200 fails against 160, moves left to 160 and then
        // passes against 240: column 1, from 160 to 240. A point beyond the last edge falls into
        // the last column.
        if (bByCursor ? (last || listPoint.x < end) : i == m_ptEditCell.x || last) {
            column = i;
            right = end;
            break;
        }
        left = end;
    }
    if (bByCursor)
        m_ptEditCell = CPoint(column, row);
    const QPoint origin = ListOrigin();
    cell = CRect(left + origin.x(), item.top + origin.y(), right + origin.x(), item.bottom + origin.y());
    return true;
}

// Finds the editor ID for a column of the row in m_ptEditCell, so that must be current. A column
// outside 0 to 3 gives 0.
int CInstrumentTemplatesDialog::EditorOf(int column, const int* table) const {
    if (column < 0 || column > 3)
        return 0;
    if (column == 2 && m_ptEditCell.y >= 0 && m_ptEditCell.y < m_voices.GetCount() &&
        m_voices.GetVoice(m_ptEditCell.y).flag)
        return kIdDrumEditor;
    return table[column];
}

// Loads the cell's present value into the fitting editor and then shows it. Nothing is opened
// without a current row, for a row beyond the voices, or for the transposition of a drum voice.
void CInstrumentTemplatesDialog::TryToBeginListEdit(bool bByCursor) {
    CRect cell;
    // During a mouse press the point of the click itself is used; otherwise the pointer's position
    // is asked for. The lookup may write m_ptEditCell, so the row is read after it.
    const bool found = m_bHasCursor ? GetListCellAt(m_ptCursor, cell, bByCursor) : GetListCell(cell, bByCursor);
    const int row = m_ptEditCell.y;
    if (!found || row < 0 || row >= m_voices.GetCount() || !m_pForm)
        return;
    const tagVoice& voice = m_voices.GetVoice(row);
    int editor = 0;
    switch (m_ptEditCell.x) {
    case 0:
    case 1: {
        QLineEdit* edit = m_pForm->hiddenEdt2;
        // The limit goes first because QLineEdit cuts text to its current maximum: a name set
        // under the shorter limit of an earlier abbreviation edit could lose its end.
        edit->setMaxLength(m_ptEditCell.x == 0 ? kMaxNameChars : kMaxAbbrChars);
        edit->setText(QString::fromUtf8(m_ptEditCell.x == 0 ? voice.name : voice.abbr));
        editor = kIdTextEditor;
        break;
    }
    case 2: {
        editor = voice.flag ? kIdDrumEditor : kIdInstrumentEditor;
        QComboBox* combo = voice.flag ? m_pForm->hiddenCmb9 : m_pForm->hiddenCmb2;
        const QSignalBlocker blocker(combo);
        // A value from a file outside the list opens on the nearest entry rather than on none.
        combo->setCurrentIndex(std::clamp(static_cast<int>(voice.instrument), 0, combo->count() - 1));
        break;
    }
    case 3:
        if (voice.flag)
            return;
        {
            QComboBox* combo = m_pForm->hiddenCmb7;
            const QSignalBlocker blocker(combo);
            // In the list from 24 down to -24, a transposition of 2 selects entry 22. Values
            // outside the range open on the first or last entry.
            combo->setCurrentIndex(kMaxTransposition - std::clamp(static_cast<int>(voice.transposition),
                                                                  -kMaxTransposition, kMaxTransposition));
        }
        editor = kIdTransposeEditor;
        break;
    default:
        return;
    }
    // No voice can be added while a cell is being edited; EndListEdit calls EnableAdd to undo
    // this.
    m_pForm->btnAdd->setEnabled(false);
    BeginListEdit(editor, cell);
}

// Places the editor over a cell given in dialog coordinates and shows it, which is what starts
// edit mode. The value should already be in the editor, unless the caller sets it afterwards as
// OnAdd does.
void CInstrumentTemplatesDialog::BeginListEdit(int editorId, const CRect& cell) {
    QWidget* editor = GetDlgItem(editorId, nullptr);
    if (!editor || !m_pForm)
        return;
    QWidget* container = editor->parentWidget();
    const QPoint topLeft = container->mapFrom(GetSafeHwnd(), QPoint(cell.left, cell.top));
    editor->setGeometry(QRect(topLeft, QSize(cell.Width(), cell.Height() + 3)));
    editor->show();
    editor->raise();
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->selectAll();
    editor->setFocus();
    // The editor is the list's sibling, not its child, so it stays usable while the list is
    // disabled. The edited row is remembered in m_ptEditCell and selected again by EndListEdit.
    m_pForm->listWidget->setEnabled(false);
    m_pForm->listWidget->clearSelection();
}

// Closes the edit after both commit and cancel. It takes the row's text from m_voices, so the new
// name appears after a commit and the old one after a cancel.
void CInstrumentTemplatesDialog::EndListEdit() {
    if (!m_pForm)
        return;
    const int row = m_ptEditCell.y;
    const int top = m_list.GetTopIndex();
    if (row >= 0 && row < m_list.GetCount() && row < m_voices.GetCount()) {
        // Deleting the row also discards its item data, where the colour is kept, so the colour is
        // carried over to the new row.
        const DWORD_PTR color = m_list.GetItemData(row);
        m_list.DeleteString(static_cast<unsigned>(row));
        m_list.InsertString(row, m_voices.GetVoice(row).name);
        m_list.SetItemData(row, color);
    }
    // Once these are hidden, IsListEditMode reports false and the next OnOK closes the dialog.
    for (int id : {kIdTextEditor, kIdInstrumentEditor, kIdDrumEditor, kIdTransposeEditor, kIdHiddenCombo4})
        if (QWidget* editor = GetDlgItem(id, nullptr))
            editor->hide();
    // Replacing the row can move the list, so the earlier scroll position is set again before the
    // row is selected.
    m_list.SetTopIndex(top);
    m_list.SetCurSel(row);
    m_pForm->listWidget->setEnabled(true);
    EnableAdd();
    RepaintSwatches();
}

// With a running edit it stores the editor's value in the voice, ends the edit and leaves the
// dialog open. Otherwise it gathers the colours and the chosen name, saves the default if asked,
// and closes. Other methods rely on the first half to commit an edit before they touch the list.
void CInstrumentTemplatesDialog::OnOK() {
    if (!m_pForm)
        return;
    if (IsListEditMode()) {
        const int row = m_ptEditCell.y;
        if (row >= 0 && row < m_voices.GetCount()) {
            tagVoice& voice = m_voices.GetVoice(row);
            const int editor = EditorOf(m_ptEditCell.x, m_anCommitEditors);
            QWidget* widget = GetDlgItem(editor, nullptr);
            // The value is taken when the editor belonging to the column is the one on screen;
            // otherwise the voice is left as it was.
            if (widget && widget->isVisible()) {
                switch (m_ptEditCell.x) {
                case 0:
                    CopyTemplateField(voice.name, sizeof voice.name, m_pForm->hiddenEdt2->text());
                    break;
                case 1:
                    CopyTemplateField(voice.abbr, sizeof voice.abbr, m_pForm->hiddenEdt2->text());
                    break;
                case 2:
                    if (const auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->currentIndex() >= 0)
                        voice.instrument = static_cast<int16_t>(combo->currentIndex());
                    break;
                case 3:
                    // The reverse of the conversion made when the editor opened: with a top value
                    // of 24, entry 26 stores -2.
                    if (m_pForm->hiddenCmb7->currentIndex() >= 0)
                        voice.transposition =
                            static_cast<int16_t>(kMaxTransposition - m_pForm->hiddenCmb7->currentIndex());
                    break;
                default:
                    break;
                }
            }
        }
        EndListEdit();
        return;
    }
    // Colours picked during the dialog are held in the rows until now. They have to reach m_voices
    // before SaveDefault, or the saved file would have the old ones.
    for (int row = 0; row < m_list.GetCount() && row < m_voices.GetCount(); ++row)
        m_voices.GetVoice(row).colour = static_cast<int32_t>(static_cast<std::uint32_t>(m_list.GetItemData(row)));
    const int selected = m_list.GetCurSel();
    // Without a valid selection the chosen name is empty and GetChosenPartName reports false.
    m_bChosen = selected >= 0 && selected < m_voices.GetCount() ? 1 : 0;
    m_strChosenName = m_bChosen ? CString(m_voices.GetVoice(selected).name) : CString();
    if (m_pForm->checkBoxApplySettings->isChecked())
        SaveDefault(&m_voices);
    CDialog::OnOK();
}

// The first cancel during an edit drops just that edit; a further one closes the dialog. A voice
// just added by OnAdd stays in the list, since it was added before its name edit began.
void CInstrumentTemplatesDialog::OnCancel() {
    if (IsListEditMode()) {
        EndListEdit();
        return;
    }
    CDialog::OnCancel();
}

// When nothing was chosen, the caller's name is left unchanged.
bool CInstrumentTemplatesDialog::GetChosenPartName(CString& name) const {
    if (!m_bChosen)
        return false;
    name = m_strChosenName;
    return true;
}

bool CInstrumentTemplatesDialog::LoadDefault(CVoices* voices) {
    return voices && voices->LoadFromFile(GetDefaultUserDir(kDefaultFileName));
}

// Returns false for a null pointer, else the result of writing the file. It overwrites the same
// file that LoadDefault reads.
bool CInstrumentTemplatesDialog::SaveDefault(CVoices* voices) {
    if (!voices)
        return false;
    const CString path = GetDefaultUserDir(kDefaultFileName);
    // On a first run the user's folder may not exist yet.
    QDir().mkpath(QFileInfo(QString(path)).path());
    return voices->SaveToFile(path);
}

// Appends a voice and opens its name for editing at once. Nothing happens when the maximum is
// reached or no voice could be added.
void CInstrumentTemplatesDialog::OnAdd() {
    if (m_voices.GetCount() >= CVoices::kMaxVoices || !m_pForm)
        return;
    const int index = m_voices.AddVoice();
    if (index < 0)
        return;
    tagVoice& voice = m_voices.GetVoice(index);
    // The abbreviation starts as the first three characters of the name: "Trumpet" would give
    // "Tru".
    CopyTemplateField(voice.abbr, sizeof voice.abbr, QString::fromUtf8(voice.name).left(3));
    voice.flag = false;
    const int row = m_list.AddString(voice.name);
    m_list.SetItemData(row, 0);
    m_list.SetCurSel(row);
    RepaintSwatches();
    // GetListCellAt is called below without a cursor, so it takes the column from here, and OnOK
    // later finds the row here.
    m_ptEditCell = CPoint(0, row);
    m_pForm->btnAdd->setEnabled(false);
    CRect cell;
    if (GetListCellAt(CPoint(0, 0), cell, false))
        BeginListEdit(kIdTextEditor, cell);
    // BeginListEdit has already selected the old content, but setting new text clears that
    // selection, so it is made again. Typing then replaces the suggested name.
    m_pForm->hiddenEdt2->setMaxLength(kMaxNameChars);
    m_pForm->hiddenEdt2->setText(QString::fromUtf8(voice.name));
    m_pForm->hiddenEdt2->selectAll();
}

// Loads the user's saved voices. If that fails, the template is used and saved, so that a later
// load has a file to read.
void CInstrumentTemplatesDialog::OnDefault() {
    if (!LoadDefault(&m_voices)) {
        m_voices.LoadTemplate();
        SaveDefault(&m_voices);
    }
    ShowReloadedVoices();
}

// The saved default is overwritten right away, so cancelling the dialog afterwards does not bring
// it back.
void CInstrumentTemplatesDialog::OnResetDefault() {
    m_voices.LoadTemplate();
    SaveDefault(&m_voices);
    ShowReloadedVoices();
}

// Keeps the selected index if it still exists, else goes to the first row: with row 9 selected and
// 4 voices loaded, row 0 is selected.
void CInstrumentTemplatesDialog::ShowReloadedVoices() {
    const int selected = m_list.GetCurSel();
    FillList();
    m_list.SetCurSel(selected >= 0 && selected < m_list.GetCount() ? selected : 0);
    EnableAdd();
    RepaintSwatches();
}

// Takes a point in dialog coordinates and returns the list row beside it, or -1 outside the
// swatches or below the last row. All rows are assumed to be as high as the first.
int CInstrumentTemplatesDialog::GetColorClickIdx(CPoint point) const {
    if (!m_pForm || !GetSafeHwnd())
        return -1;
    QWidget* swatches = m_pForm->colorsFrame;
    const QPoint local = swatches->mapFrom(GetSafeHwnd(), QPoint(point.x, point.y));
    if (!swatches->rect().contains(local))
        return -1;
    QListWidget* list = m_pForm->listWidget;
    const int count = list->count();
    if (count == 0)
        return -1;
    const float h = static_cast<float>(list->visualItemRect(list->item(0)).height());
    float g = 0.0f;
    // A QRect's bottom is its last pixel, so rows at 0 to 19 and from 20 give 20 - 19 - 1 = 0, no
    // gap.
    if (count >= 2)
        g = std::max(0.0f, static_cast<float>(list->visualItemRect(list->item(1)).top() -
                                              list->visualItemRect(list->item(0)).bottom() - 1));
    if (h + g <= 0.0f)
        return -1;
    // The rows start where the list's rows start. The list is no ancestor of the swatches: both are mapped through
    // the dialog.
    const int rowsTop = swatches->mapFrom(GetSafeHwnd(), list->viewport()->mapTo(GetSafeHwnd(), QPoint(0, 0))).y();
    // The small shift gives the pixel on a border to the row above. With rows 20 high and row 3 on
    // top, y = 45 gives 44.9 / 20, cut to 2, and so row 5.
    const float y = static_cast<float>(local.y() - rowsTop) - 0.1f;
    const int row = std::max(0, m_list.GetTopIndex() + static_cast<int>(y / (h + g)));
    return row < count ? row : -1;
}

// A press first commits a running edit, then either edits the cell under it or, in the swatch
// column, just selects the row.
void CInstrumentTemplatesDialog::OnLButtonDown(unsigned nFlags, CPoint point) {
    if (IsListEditMode())
        OnOK();
    if (m_pForm && GetSafeHwnd()) {
        QListWidget* list = m_pForm->listWidget;
        const QPoint at = list->viewport()->mapFrom(GetSafeHwnd(), QPoint(point.x, point.y));
        if (list->viewport()->rect().contains(at)) {
            if (QListWidgetItem* item = list->itemAt(at)) {
                const int row = list->row(item);
                list->setUpdatesEnabled(false);
                // The row must be current before TryToBeginListEdit, which looks for the cell in
                // the current row.
                m_list.SetCurSel(row);
                list->setUpdatesEnabled(true);
                // The flag makes the lookup use this press's position and is cleared at once, so
                // later calls do not work with an old point.
                m_bHasCursor = true;
                m_ptCursor = CPoint(at.x(), at.y());
                TryToBeginListEdit(true);
                m_bHasCursor = false;
            }
        } else if (const int row = GetColorClickIdx(point); row >= 0) {
            list->setFocus();
            m_list.SetCurSel(row);
        }
    }
    CDialog::OnLButtonDown(nFlags, point);
}

// Opens the colour dialog for a double click on a swatch. The new colour goes into the row's item
// data and reaches the voice when OnOK closes the dialog.
void CInstrumentTemplatesDialog::OnLButtonDblClk(unsigned nFlags, CPoint point) {
    const int row = GetColorClickIdx(point);
    if (row >= 0) {
        CNVColorDlg dialog(static_cast<unsigned>(m_list.GetItemData(row)), 0, this);
        if (dialog.DoModal() == IDOK) {
            m_list.SetItemData(row, static_cast<DWORD_PTR>(dialog.GetColor()));
            RepaintSwatches();
        }
    }
    CDialog::OnLButtonDblClk(nFlags, point);
}

} // namespace nv
