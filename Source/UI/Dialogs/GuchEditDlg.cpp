/*
 * Edits one guitar chord, m_guch, through a name page, a fretboard page and a diagram worked with
 * the mouse. The constructor builds the form and connects it; OnInitDialog then points m_pGuch at
 * the chord before it fills the diagram, lists and name fields from it. User changes go straight
 * into the chord, followed by a repaint or a fresh name line and, in add mode, by a posted check
 * that enables or disables the Add button. Program-made changes to the lists run with signals
 * blocked, so they do not come back as edits.
 */
#include "Source/UI/Dialogs/GuchEditDlg.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/Controls/NVQtPaintFrame.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/QtEventFilters.h"
#include "Source/Mac/MacMFC/QtTaskEvent.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/Mac/MacOthers/System/MacCursor.h"
#include "Source/UI/GuchLibrary.h"
#include "Source/UI/Strings/StringIds.h"
#include "Source/UI/tools/NVToolBtn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace nv {

// The chord that the handlers work on. It is null until Edit_InitDialog runs and again after the
// destructor, which is why the handlers test it first.
CGuitarChordChunk* CGuchEditDlg::m_pGuch = nullptr;
// Static, so the tool picked last is still the current one when the dialog is next opened;
// Tab_InitDialog presses its button again.
int CGuchEditDlg::m_idMode = CGuchEditDlg::kIdFingerTool;
// Cursor for the diagram, replaced on a tool change and around a barre drag. The mouse-move filter
// and OnSetCursor both read it at the time of use.
void* CGuchEditDlg::m_hCursor = nullptr;

namespace {

constexpr CFormText GuchEditText{"CGuchEditDlg"};

// Entry i is the text for kSizeCodes[i]; SetSize and GetSize pass from one to the other by index
// alone, so both tables need the same order.
constexpr const char* kGuchSizeTexts[16] = {"6 x 3", "6 x 4", "6 x 5", "6 x 6", "4 x 4", "4 x 5", "4 x 6", "5 x 4",
                                            "5 x 5", "5 x 6", "7 x 4", "7 x 5", "7 x 6", "8 x 4", "8 x 5", "8 x 6"};

// The tool buttons of the "Frets" page: control id, object name, icon id, checkable.
struct CGuchToolButton {
    int id;
    const char* name;
    int icon;
    bool checkable;
};
// The order fixes the place in a grid three wide: tools in the first row, commands in the second.
// CForm::tools uses the same index. The click handler takes ids up to kIdBarreTool for tools, so a
// new command needs a higher id.
constexpr CGuchToolButton kGuchToolButtons[] = {
    {CGuchEditDlg::kIdFingerTool, "toolBtnStringMarker", 647959, true},
    {CGuchEditDlg::kIdMuteTool, "toolBtnMuteMarker", 647960, true},
    {CGuchEditDlg::kIdBarreTool, "toolBtnBarreMarker", 647961, true},
    {CGuchEditDlg::kIdClear, "toolBtnClear", 647962, false},
    {CGuchEditDlg::kIdCopy, "toolBtnCopy", 647963, false},
    {CGuchEditDlg::kIdPaste, "toolBtnPaste", 647964, false},
};

// Tool ids serve as cursor ids too: OnRangeButton passes m_idMode here unchanged.
void* GuchCursor(int id) {
    return LoadCursorA(nullptr, MAKEINTRESOURCEA(id));
}

} // namespace

struct CGuchEditDlg::CForm {
    QGridLayout* gridLayout_4 = nullptr;
    QTabWidget* tabWidget = nullptr;
    QWidget* tabLabel = nullptr;
    QWidget* tabFrets = nullptr;
    NVQtPaintFrame* matrix = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QComboBox* comboBoxStringFrets = nullptr;
    QComboBox* comboBoxPosSelector = nullptr;
    QLabel* pixmapClearString = nullptr;
    QLineEdit* lineEditPreviewFrets = nullptr;
    // Parallel to kGuchToolButtons, which ToolButton searches by id to find the index.
    CNVToolBtn* tools[6] = {};
    CGuchLabelFields fields;

    // Makes and fills the widgets but connects no handler, so filling the lists here cannot change
    // a chord.
    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CGuchEditDlg");
        dialog->resize(618, 305);
        gridLayout_4 = NamedFormWidget(new QGridLayout(dialog), "gridLayout_4");
        tabWidget = NamedFormWidget(new QTabWidget(dialog), "tabWidget");

        // Made without a parent; addTab below hands the page over to the tab widget, which then
        // owns it. The same goes for tabFrets.
        tabLabel = new QWidget;
        tabLabel->setObjectName("tabLabel");
        auto* labelGrid = NamedFormWidget(new QGridLayout(tabLabel), "gridLayout");
        fields.Build(tabLabel, labelGrid, "CGuchEditDlg", "lineEditPreviewLabel");
        tabWidget->addTab(tabLabel, GuchEditText("Label"));

        tabFrets = new QWidget;
        tabFrets->setObjectName("tabFrets");
        auto* fretsGrid = NamedFormWidget(new QGridLayout(tabFrets), "gridLayout_5");
        fretsGrid->setColumnStretch(0, 1);
        auto* label = NamedFormWidget(new QLabel(GuchEditText("String x Frets:"), tabFrets), "label");
        fretsGrid->addWidget(label, 0, 0, 1, 2);
        comboBoxStringFrets = NamedFormWidget(new QComboBox(tabFrets), "comboBoxStringFrets");
        for (const char* text : kGuchSizeTexts)
            comboBoxStringFrets->addItem(text);
        fretsGrid->addWidget(comboBoxStringFrets, 0, 3, 1, 2);
        auto* label_2 = NamedFormWidget(new QLabel(GuchEditText("Position Selector:"), tabFrets), "label_2");
        fretsGrid->addWidget(label_2, 1, 0, 1, 2);
        comboBoxPosSelector = NamedFormWidget(new QComboBox(tabFrets), "comboBoxPosSelector");
        comboBoxPosSelector->addItem(GuchEditText("Open"));
        // "Open" above took index 0, so item i stands for kPositionFrets[i], the pairing SetFret
        // and GetFret depend on.
        for (int i = 1; i < 11; ++i)
            comboBoxPosSelector->addItem(GuchEditText("%1 Fr").arg(CGuchEditDlg::kPositionFrets[i]));
        fretsGrid->addWidget(comboBoxPosSelector, 1, 3, 1, 2);
        auto* label_3 = NamedFormWidget(new QLabel(GuchEditText("Fret Symbols:"), tabFrets), "label_3");
        fretsGrid->addWidget(label_3, 2, 0);
        // The mouse picture beside the tools is not among our resources; the label stays empty.
        pixmapClearString = NamedFormWidget(new QLabel(tabFrets), "pixmapClearString");
        fretsGrid->addWidget(pixmapClearString, 2, 1);
        auto* toolGrid = new QGridLayout;
        toolGrid->setObjectName("gridLayout_3");
        toolGrid->setSizeConstraint(QLayout::SetFixedSize);
        for (int i = 0; i < 6; ++i) {
            auto* button = new CNVToolBtn(tabFrets);
            button->setObjectName(kGuchToolButtons[i].name);
            button->setMinimumSize(50, 50);
            button->setText(QString());
            button->setCheckable(kGuchToolButtons[i].checkable);
            button->ChangeBitmaps(kGuchToolButtons[i].icon, false);
            tools[i] = button;
            toolGrid->addWidget(button, i / 3, i % 3);
        }
        fretsGrid->addLayout(toolGrid, 2, 2, 1, 3);
        auto* label_4 = NamedFormWidget(new QLabel(GuchEditText("Label Preview:"), tabFrets), "label_4");
        fretsGrid->addWidget(label_4, 3, 0, 1, 2);
        lineEditPreviewFrets = NamedFormWidget(new QLineEdit(tabFrets), "lineEditPreviewFrets");
        lineEditPreviewFrets->setReadOnly(true);
        fretsGrid->addWidget(lineEditPreviewFrets, 3, 2);
        tabWidget->addTab(tabFrets, GuchEditText("Frets"));
        tabWidget->setCurrentWidget(tabFrets);
        gridLayout_4->addWidget(tabWidget, 0, 0);

        matrix = NamedFormWidget(new NVQtPaintFrame(dialog), "matrix");
        matrix->setMinimumSize(245, 144);
        matrix->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        matrix->setFrameShape(QFrame::Panel);
        matrix->setFrameShadow(QFrame::Sunken);
        new QVBoxLayout(matrix);
        gridLayout_4->addWidget(matrix, 0, 1);
        buttonBox =
            NamedFormWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog), "buttonBox");
        gridLayout_4->addWidget(buttonBox, 1, 1);
        // Holds only until OnInitDialog sets the title from m_nTitleID.
        dialog->setWindowTitle(GuchEditText("Dialog"));
    }
};

CGuchEditDlg::CGuchEditDlg(unsigned titleId, CWnd* pParent, unsigned, CGuchLibrary* pLibrary)
    : CDialog(kTemplateId, MainWindowIfNull(pParent)), m_nTitleID(titleId), m_pLibrary(pLibrary) {
    // The widgets are made when the stored callback runs, not here, so m_pForm and m_fields can be
    // used only after that.
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        m_pForm = pUI;
        // Copies the widget pointers, so it has to follow the building of the form; copied earlier
        // they would all be null.
        m_fields = pUI->fields;
        SetControlID(pUI->matrix, kIdMatrix, kKindStatic);
        SetControlID(pUI->tabWidget, kIdTab, kKindTabs);
        SetControlID(pUI->comboBoxStringFrets, kIdSize, kKindComboBox);
        SetControlID(pUI->comboBoxPosSelector, kIdPosition, kKindComboBox);
        SetControlID(pUI->lineEditPreviewFrets, 1153, kKindEdit);
        SetControlID(pUI->tabLabel, 100, kKindWidget);
        SetControlID(pUI->tabFrets, 101, kKindWidget);
        pUI->fields.Bind(
            this, [this](unsigned id) { OnRangeCombo(id); }, [this](unsigned id) { OnRangeComboEdit(id); },
            [this](unsigned id) { OnRangeAccidental(id); });
        for (int i = 0; i < 6; ++i) {
            SetControlID(pUI->tools[i], kGuchToolButtons[i].id, kKindButton);
            // A copy for the lambda to capture by value, since the loop index is gone by the time
            // of a click.
            const int id = kGuchToolButtons[i].id;
            QObject::connect(pUI->tools[i], &QToolButton::clicked, this, [this, id] {
                if (id <= kIdBarreTool)
                    OnRangeButton(static_cast<unsigned>(id));
                else if (id == kIdClear)
                    OnClear();
                else if (id == kIdCopy)
                    OnCopy();
                else
                    OnPaste();
            });
        }
        // Connected only now that the lists are filled: adding the first item to an empty combo
        // box already changes its current index and would run the handler.
        QObject::connect(pUI->comboBoxStringFrets, &QComboBox::currentIndexChanged, this, [this] { OnChangeSize(); });
        QObject::connect(pUI->comboBoxPosSelector, &QComboBox::currentIndexChanged, this, [this] { OnChangeFret(); });
        return pDialog;
    });
}

CGuchEditDlg::~CGuchEditDlg() {
    // Clears the shared pointer only if it still names this dialog's chord, so one set by another
    // dialog is left alone.
    if (m_pGuch == &m_guch)
        m_pGuch = nullptr;
    // The control does not own its chord, so it has to let go of m_guch before that is destroyed.
    m_guchCtrl.SetGuch(nullptr);
}

void CGuchEditDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdMatrix, m_guchCtrl);
}

void CGuchEditDlg::InstallHandlers() {
    if (m_pForm)
        m_pForm->matrix->SetTarget(&m_guchCtrl);
    CDialog::InstallHandlers();
}

QTabWidget* CGuchEditDlg::Tabs() const {
    return m_pForm ? m_pForm->tabWidget : nullptr;
}

CNVToolBtn* CGuchEditDlg::ToolButton(int id) const {
    if (!m_pForm)
        return nullptr;
    for (int i = 0; i < 6; ++i)
        if (kGuchToolButtons[i].id == id)
            return m_pForm->tools[i];
    return nullptr;
}

bool CGuchEditDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    RegisterForQtEvents({QEvent::MouseButtonPress, QEvent::MouseMove, QEvent::MouseButtonRelease});
    if (m_pForm) {
        NVQtPaintFrame* frame = m_pForm->matrix;
        // Without tracking, Qt sends move events only while a button is held, and the tool cursor
        // would not appear on mere hovering.
        frame->setMouseTracking(true);
        auto* filter = new LambdaEventFilter(frame);
        // Reads m_hCursor at each move, so a tool change takes effect without installing the
        // filter again.
        filter->RegisterLambdaFilter(QEvent::MouseMove, [frame] {
            if (m_hCursor)
                ::nv::SetCursor(m_hCursor, frame);
        });
        frame->installEventFilter(filter);
    }
    if (NVQtDialog* pDialog = GetQtDialog())
        pDialog->setWindowTitle(QString(CString::LoadString_(m_nTitleID)));
    // This call comes first because it sets m_pGuch, which the three after it read.
    Edit_InitDialog();
    Tab_InitDialog();
    Frets_InitDialog();
    Label_InitDialog();
    if (QTabWidget* tabs = Tabs()) {
        const QSignalBlocker blocker(tabs);
        // Add mode opens on the name page, as a chord needs a name to be added. Otherwise that
        // page is disabled and only the fretboard can be edited.
        if (IsAddMode()) {
            tabs->setCurrentIndex(0);
        } else {
            tabs->setTabEnabled(0, false);
            tabs->setCurrentIndex(1);
        }
    }
    return true;
}

void CGuchEditDlg::Edit_InitDialog() {
    m_pGuch = &m_guch;
    if (!IsAddMode() || !m_pForm)
        return;
    // In add mode the OK button adds the chord and leaves the dialog open, and Cancel becomes the
    // button that ends the session.
    m_pForm->buttonBox->button(QDialogButtonBox::Ok)->setText(QString(CString::LoadString_(IDS_GUCH_ADD)));
    m_pForm->buttonBox->button(QDialogButtonBox::Cancel)->setText(QString(CString::LoadString_(IDS_GUCH_DONE)));
    PostAddCheck();
}

void CGuchEditDlg::Tab_InitDialog() {
    m_guchCtrl.SetGuch(m_pGuch);
    // Run as if the tool had been clicked, which presses its button and loads its cursor together.
    OnRangeButton(static_cast<unsigned>(m_idMode));
}

void CGuchEditDlg::Frets_InitDialog() {
    if (!m_pGuch)
        return;
    // The low four bits are the fret; the high four are flags that the position list does not
    // show.
    SetFret(m_pGuch->GetData().firstFret & 0x0F);
    SetSize(m_pGuch->GetData().diagramSize);
    // A diagram size of 0 means that the clipboard holds no fretboard yet, so there is nothing to
    // paste.
    if (CNVToolBtn* paste = ToolButton(kIdPaste))
        paste->setEnabled(theGuchClipboard.GetData().diagramSize != 0);
    ShowChordName();
}

void CGuchEditDlg::Label_InitDialog() {
    // The augmentation items have to exist before FillDataPanel sets the fields from the chord.
    FillAugCombo(m_fields.augmentation);
    // False without a window or chord, and also for an empty chord name; the tonality items then
    // keep the form they have.
    if (FillDataPanel())
        OnSwapLabelForm();
}

void CGuchEditDlg::OnTcnSelchangeTab() {
    // The tab widget switches its pages itself, so no tab change is bound here; called, this shows the page of
    // the current tab and hides the other.
    QTabWidget* tabs = Tabs();
    if (!tabs)
        return;
    const bool labelPage = tabs->currentIndex() == 0;
    if (CWnd* label = GetDlgItem(100))
        label->ShowWindow(labelPage ? SW_SHOW : SW_HIDE);
    if (CWnd* frets = GetDlgItem(101))
        frets->ShowWindow(labelPage ? SW_HIDE : SW_SHOW);
}

// ---- Size and position lists

void CGuchEditDlg::SetSize(int code) {
    if (!m_pForm)
        return;
    // A code that is not in the table leaves the selection as it is.
    for (int i = 0; i < 16; ++i)
        if (kSizeCodes[i] == code) {
            // Blocked because currentIndexChanged would run OnChangeSize and write the chord while
            // it is only being shown.
            const QSignalBlocker blocker(m_pForm->comboBoxStringFrets);
            m_pForm->comboBoxStringFrets->setCurrentIndex(i);
        }
}

int CGuchEditDlg::GetSize() const {
    const int index = m_pForm ? m_pForm->comboBoxStringFrets->currentIndex() : -1;
    // Answers 100 when nothing is selected or there is no form.
    return index >= 0 && index < 16 ? kSizeCodes[index] : 100;
}

void CGuchEditDlg::SetFret(int fret) {
    if (!m_pForm)
        return;
    for (int i = 0; i < 11; ++i)
        if (kPositionFrets[i] == fret) {
            const QSignalBlocker blocker(m_pForm->comboBoxPosSelector);
            m_pForm->comboBoxPosSelector->setCurrentIndex(i);
        }
}

int CGuchEditDlg::GetFret() const {
    const int index = m_pForm ? m_pForm->comboBoxPosSelector->currentIndex() : -1;
    // With no selection the index is -1, which the clamp turns into 0, the "Open" entry.
    return kPositionFrets[std::clamp(index, 0, 10)];
}

void CGuchEditDlg::ShowPositionOfChord() {
    if (!m_pGuch)
        return;
    SetSize(m_pGuch->GetData().diagramSize);
    SetFret(m_pGuch->GetData().firstFret & 0x0F);
}

IPropertiesOwner* CGuchEditDlg::GetDocProperties() const {
    return m_pGuch ? m_pGuch->GetDocProperties() : nullptr;
}

// ---- Hit test and mouse

bool CGuchEditDlg::GetCellPosition(CPoint& cell, CPoint pt, const int* xs, int nStrings, const int* ys, int nLines) {
    if (!xs || !ys)
        return false;
    // At most 16 because the position arrays of the control have 16 entries, and at least 1 so
    // that the clamps at the end get a valid range.
    const int strings = std::clamp(nStrings, 1, 16);
    const int lines = std::clamp(nLines, 1, 16);
    // The last string is the default, for a point right of every midpoint.
    int s = strings - 1;
    for (int k = 0; k <= strings - 2; ++k)
        if ((xs[k] + xs[k + 1]) / 2 > pt.x) {
            s = k;
            break;
        }
    int f = 0;
    // The last line is not compared, so a point below the grid still counts as the last row: y 90
    // in the example gives 3.
    for (int j = 0; j <= lines - 2 && ys[j] <= pt.y; ++j)
        ++f;
    cell = CPoint(std::clamp(s, 0, strings - 1), std::clamp(f, 0, lines - 1));
    return true;
}

bool CGuchEditDlg::CellAt(CPoint point, CPoint& cell) const {
    NVQtDialog* pDialog = GetQtDialog();
    QWidget* frame = m_guchCtrl.GetSafeHwnd();
    // The string and line positions come from a paint; until one has run there is nothing to hit.
    if (!m_pGuch || !pDialog || !frame || !m_guchCtrl.HasPositions())
        return false;
    // The point comes in dialog coordinates, but the paint recorded its positions in those of the
    // frame.
    const QPoint inFrame = frame->mapFrom(pDialog, QPoint(point.x, point.y));
    if (!frame->rect().contains(inFrame))
        return false;
    const CGuitarChunkData& data = m_pGuch->GetData();
    return GetCellPosition(cell, CPoint(inFrame.x(), inFrame.y()), m_guchCtrl.m_anStringX, data.GetStrings(),
                           m_guchCtrl.m_anLineY, data.GetLines());
}

void CGuchEditDlg::Repaint() {
    if (m_guchCtrl.GetSafeHwnd())
        m_guchCtrl.Invalidate();
}

void CGuchEditDlg::OnLButtonDown(unsigned nFlags, CPoint point) {
    CPoint cell;
    if (CellAt(point, cell)) {
        // Mute marks stand on the open-string row only.
        if (cell.y > 0 && m_idMode == kIdMuteTool)
            OnRangeButton(kIdFingerTool);
        if (m_idMode == kIdBarreTool) {
            // Capture keeps moves and the release coming when the pointer leaves the dialog during
            // the drag.
            SetCapture();
            // Remembers where the barre starts. From 0 up it means that a drag is running; -1
            // means none.
            m_nTieString = cell.x;
            m_pGuch->MxSetTieBeg(cell.x, cell.y);
            m_hCursor = GuchCursor(kCursorBarreDrag);
        } else {
            m_pGuch->MxSetShape(cell.x, cell.y, m_idMode == kIdMuteTool ? 0x20 : 0x10);
            m_nTieString = -1;
        }
        Repaint();
        PostAddCheck();
    }
    CDialog::OnLButtonDown(nFlags, point);
}

void CGuchEditDlg::OnMouseMove(unsigned nFlags, CPoint point) {
    CPoint cell;
    // Only strings at or right of the start count, so a barre grows to the right. Outside the
    // diagram CellAt fails and the last end stays.
    if (m_nTieString >= 0 && CellAt(point, cell) && cell.x >= m_nTieString) {
        const uint16_t before = m_pGuch->GetData().shapes[m_nTieString];
        m_pGuch->MxSetTieEnd(m_nTieString, cell.x);
        // Repaints only if the top four bits of the start string's word changed: 0x3010 to 0x5010
        // does, while moves within one string do not redraw each time.
        if ((before & 0xF000) != (m_pGuch->GetData().shapes[m_nTieString] & 0xF000))
            Repaint();
    }
    CDialog::OnMouseMove(nFlags, point);
}

void CGuchEditDlg::OnLButtonUp(unsigned nFlags, CPoint point) {
    if (m_nTieString >= 0) {
        ReleaseCapture();
        m_nTieString = -1;
        // A drag starts only with the barre tool, so its cursor is the one to return to.
        m_hCursor = GuchCursor(kIdBarreTool);
        if (m_pGuch)
            m_pGuch->MxClearNotEndedTies();
        Repaint();
        PostAddCheck();
    }
    CDialog::OnLButtonUp(nFlags, point);
}

void CGuchEditDlg::OnRButtonDown(unsigned nFlags, CPoint point) {
    CPoint cell;
    if (CellAt(point, cell)) {
        // The row does not matter: a right click anywhere on a string clears that string.
        m_pGuch->MxClearString(cell.x);
        Repaint();
        PostAddCheck();
    }
    CDialog::OnRButtonDown(nFlags, point);
}

bool CGuchEditDlg::OnSetCursor(CWnd*, unsigned nHitTest, unsigned) {
    QWidget* frame = m_guchCtrl.GetSafeHwnd();
    const bool overDiagram = frame && frame->rect().contains(frame->mapFromGlobal(QCursor::pos()));
    // The tool cursor needs both a client-area hit and the pointer over the diagram; elsewhere the
    // standard arrow is set.
    if (nHitTest == 1 && overDiagram && m_hCursor)
        SetCursor(m_hCursor);
    else
        SetCursor(GuchCursor(0x7F00));
    return true;
}

// Makes id the current tool and its button the only one pressed. An id that is no tool releases
// all three buttons and leaves m_idMode alone.
void CGuchEditDlg::OnRangeButton(unsigned id) {
    const bool tool = id == kIdFingerTool || id == kIdMuteTool || id == kIdBarreTool;
    if (tool)
        m_idMode = static_cast<int>(id);
    for (int toolId : {kIdFingerTool, kIdMuteTool, kIdBarreTool})
        if (CNVToolBtn* button = ToolButton(toolId)) {
            const QSignalBlocker blocker(button);
            // Also presses a tool again that was clicked while already on, since Qt has switched
            // it off before clicked arrives.
            button->setChecked(tool && toolId == static_cast<int>(id));
        }
    m_hCursor = GuchCursor(m_idMode);
}

// ---- Diagram commands

void CGuchEditDlg::OnChangeSize() {
    if (!m_pGuch)
        return;
    CGuitarChunkData data = m_pGuch->GetData();
    // The words of strings the new size no longer shows stay, for a size chosen back.
    data.diagramSize = static_cast<uint8_t>(GetSize());
    // The whole record is written back with the display mode it had, so only the size differs.
    m_pGuch->SetDataDirect(data, m_pGuch->GetDisplayMode());
    Repaint();
    PostAddCheck();
}

void CGuchEditDlg::OnChangeFret() {
    if (!m_pGuch)
        return;
    CGuitarChunkData data = m_pGuch->GetData();
    // Replaces the low four bits and keeps the flags: 0x83 with fret 5 becomes 0x80 | 0x05, that
    // is 0x85.
    data.firstFret = static_cast<uint8_t>((data.firstFret & 0xF0) | (GetFret() & 0x0F));
    m_pGuch->SetDataDirect(data, m_pGuch->GetDisplayMode());
    Repaint();
    PostAddCheck();
}

void CGuchEditDlg::OnClear() {
    // Answers 0 without a chord, and then nothing is repainted or checked.
    if (CGuchClipboard::ClearMatrix(m_pGuch)) {
        Repaint();
        PostAddCheck();
        ShowPositionOfChord();
    }
}

void CGuchEditDlg::OnCopy() {
    theGuchClipboard.CopyMatrix(m_pGuch);
    if (CNVToolBtn* paste = ToolButton(kIdPaste))
        paste->setEnabled(theGuchClipboard.GetData().diagramSize != 0);
}

void CGuchEditDlg::OnPaste() {
    if (theGuchClipboard.PasteMatrix(m_pGuch)) {
        // The pasted record brings its own size and fret, so both lists have to follow the chord.
        ShowPositionOfChord();
        Repaint();
        PostAddCheck();
    }
}

void CGuchEditDlg::PostAddCheck() {
    // Passes a weak pointer, so a waiting check does not own the dialog.
    NVQtPostTask(m_weakFactory.GetWeakPtr(), &CGuchEditDlg::OnGuchMsg, WPARAM(0), LPARAM(0));
}

LRESULT CGuchEditDlg::OnGuchMsg(WPARAM, LPARAM) {
    // Add is enabled only while the library does not find this chord. m_pLibrary is used only once
    // IsAddMode has answered true, here and in OnOK.
    if (IsAddMode() && m_pForm && m_pGuch)
        m_pForm->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(m_pLibrary->FindChord(m_pGuch) == -1);
    return 0;
}

// ---- Name fields

bool CGuchEditDlg::FillDataPanel() {
    if (!GetSafeHwnd() || !m_pGuch)
        return false;
    return m_fields.Fill(*m_pGuch, GuchLongForms(*m_pGuch));
}

bool CGuchEditDlg::ReadFromDataPanel() {
    if (!GetSafeHwnd() || !m_pGuch)
        return false;
    return m_fields.Read(*m_pGuch);
}

bool CGuchEditDlg::ShowChordName() {
    if (!GetSafeHwnd() || !m_pGuch)
        return false;
    return m_fields.ShowName(*m_pGuch);
}

void CGuchEditDlg::OnSwapLabelForm() {
    if (!m_pGuch)
        return;
    m_fields.SwapForms(GuchLongForms(*m_pGuch));
    ShowChordName();
}

void CGuchEditDlg::OnRangeCombo(unsigned id) {
    OnRangeComboEdit(id);
}

void CGuchEditDlg::OnRangeComboEdit(unsigned) {
    // One read takes in all the fields, so the id is not needed. If nothing changed, the name line
    // and the Add button are still right.
    if (ReadFromDataPanel()) {
        ShowChordName();
        PostAddCheck();
    }
}

void CGuchEditDlg::OnRangeAccidental(unsigned id) {
    if (id == kIdLongTonality) {
        // Checked passes 0x10 first and 0 second, unchecked the reverse. It is the bit from which
        // Fill sets the check box.
        if (m_pGuch && m_fields.longTonality)
            m_pGuch->SetViewMode(m_fields.longTonality->isChecked() ? 0x10 : 0,
                                 m_fields.longTonality->isChecked() ? 0 : 0x10);
        // The items change form before the read at the end, so that read meets the tonality text
        // in its current form.
        OnSwapLabelForm();
    } else {
        QPushButton* buttons[] = {m_fields.rootSharp, m_fields.rootFlat, m_fields.bassSharp, m_fields.bassFlat};
        // The ids run in the order of the array: 1041 gives index 1, the root's flat button. The
        // partner is released before the fields are read, so a pair is not read with both pressed.
        if (id >= 1040 && id <= 1043)
            m_fields.ReleasePartner(buttons[id - 1040]);
    }
    OnRangeComboEdit(0);
}

// ---- OK

void CGuchEditDlg::OnOK() {
    if (!IsAddMode()) {
        // Nothing is left to store, as each edit went into the chord when it was made.
        EndDialog(1);
        return;
    }
    if (!m_pGuch)
        return;
    CString name;
    m_pGuch->ConstructChordName(name);
    // A chord without a name is not added; the dialog just stays open.
    if (name.IsEmpty())
        return;
    // A name already in the library does not rule the chord out: the user is asked, and only Yes
    // adds it beside the other.
    bool add = m_pLibrary->FindLabel(m_pGuch, 0) == -1;
    if (!add) {
        CString text = CString::LoadString_(IDS_GUCH_LABEL_EXISTS);
        text.Replace("%1", name);
        add = AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) == IDYES;
    }
    if (!add)
        return;
    m_pLibrary->Add(m_pGuch);
    // The library has just changed, so whether this chord can be added has to be looked up again.
    PostAddCheck();
    // 500 lies within the 100 to 5000 limits, so the pop-up shows for half a second, and the
    // dialog then goes on with the same chord.
    GuchPopup(500);
}

} // namespace nv
