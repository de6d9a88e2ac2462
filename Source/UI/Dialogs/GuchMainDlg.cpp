/*
 * Runs the dialog that looks up, browses and edits the chords of a library and shows the chosen
 * one as a diagram. The state is a working chord, m_guch, and its zero-based library index,
 * m_nCurIdx, where a negative index means that no entry is chosen. The name fields lead from text
 * to index by a label search, while the slider and index box lead from index to chord; both paths
 * end by redrawing the diagram and the buttons. Widgets are moved by code with their signals
 * blocked, so that one change does not start a second lookup. Edits set kLibraryChanged in
 * m_nFlags, and closing the dialog by OK or Cancel writes the library if that flag is set.
 */
#include "Source/UI/Dialogs/GuchMainDlg.h"

#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/Controls/NVQtPaintFrame.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/UI/Dialogs/FormWidgets.h"
#include "Source/UI/Dialogs/GuchAdvancedDlg.h"
#include "Source/UI/Dialogs/GuchEditDlg.h"
#include "Source/UI/Strings/StringIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace nv {

// Shared by all dialogs of this class: RememberChord fills it on closing, and OnInitDialog tests
// it for the marker that MarkLastChordUndefined writes.
CGuitarChordChunk CGuchMainDlg::m_lastguch;

namespace {

constexpr CFormText GuchMainText{"CGuchMainDlg"};

// The edit signal that the dialog's own move of a spin box raised is passed over once: true, and the flag that
// marked the move is cleared.
bool TakeOwnMove(unsigned& flags, unsigned flag) {
    if (!(flags & flag))
        return false;
    flags &= ~flag;
    return true;
}

} // namespace

// The widgets of the dialog, with their layout. The pointers are null until setupUi has run, and
// the handlers reach the widgets through m_pForm, which they test first because it is set only
// when the Qt dialog is created.
struct CGuchMainDlg::CForm {
    CGuchLabelFields fields;
    QComboBox* comboBoxDisplay = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnChange = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnReorder = nullptr;
    QCheckBox* checkBoxPrimary = nullptr;
    QPushButton* btnFile = nullptr;
    QSlider* slider = nullptr;
    NVQtPaintFrame* matrix = nullptr;
    QLabel* labelMatrix = nullptr;
    QLabel* labelIndex = nullptr;
    NVQtSpinBox* spinBoxFretboardPos = nullptr;
    QLabel* labelFretboardPos = nullptr;
    QLabel* labelScale = nullptr;
    NVQtSpinBox* spinBoxScale = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    // Lays out two group boxes side by side, the name fields on the left and the library on the
    // right, with the OK and Cancel row spanning both columns below. Texts and ranges set here are
    // starting values that OnInitDialog and the Show methods replace.
    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CGuchMainDlg");
        dialog->resize(694, 289);
        auto* grid = NamedFormWidget(new QGridLayout(dialog), "gridLayout");

        auto* groupBox = NamedFormWidget(new QGroupBox(GuchMainText("Chord Label"), dialog), "groupBox");
        auto* labelGrid = new QGridLayout(groupBox);
        fields.Build(groupBox, labelGrid, "CGuchMainDlg", "lineEditPreview");
        auto* displayLabel = new QLabel(GuchMainText("Display"), groupBox);
        labelGrid->addWidget(displayLabel, 6, 0);
        comboBoxDisplay = NamedFormWidget(new QComboBox(groupBox), "comboBoxDisplay");
        labelGrid->addWidget(comboBoxDisplay, 6, 1);
        // The expanding spacer takes the spare height, so the field rows stay together at the top.
        labelGrid->addItem(new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 7, 0);
        grid->addWidget(groupBox, 0, 0);

        auto* groupBox_2 = NamedFormWidget(new QGroupBox(GuchMainText("Library"), dialog), "groupBox_2");
        auto* library = new QGridLayout(groupBox_2);
        auto* buttons = new QVBoxLayout;
        // Appends to the button column, so the order of the calls is the order on screen from top
        // to bottom. The stretch added before "File..." pushes that button to the lower end.
        auto push = [&](const char* name, const char* text) {
            auto* button = NamedFormWidget(new QPushButton(GuchMainText(text), groupBox_2), name);
            buttons->addWidget(button);
            return button;
        };
        btnAdd = push("btnAdd", "Add...");
        btnChange = push("btnChange", "Change...");
        btnDelete = push("btnDelete", "Delete");
        btnReorder = push("btnReorder", "Reorder");
        checkBoxPrimary = NamedFormWidget(new QCheckBox(GuchMainText("Primary"), groupBox_2), "checkBoxPrimary");
        buttons->addWidget(checkBoxPrimary);
        buttons->addStretch();
        btnFile = push("btnFile", "File...");
        library->addLayout(buttons, 0, 0, 7, 1);
        slider = NamedFormWidget(new QSlider(Qt::Vertical, groupBox_2), "slider");
        // A vertical QSlider has its minimum at the bottom. Inverting the appearance puts the
        // first chord at the top, and inverting the controls makes the keys and the wheel agree
        // with that direction.
        slider->setInvertedAppearance(true);
        slider->setInvertedControls(true);
        library->addWidget(slider, 0, 1, 7, 1);
        matrix = NamedFormWidget(new NVQtPaintFrame(groupBox_2), "matrix");
        matrix->setMinimumSize(245, 144);
        matrix->setStyleSheet("background: rgb(238, 238, 236)");
        matrix->setFrameShape(QFrame::Panel);
        matrix->setFrameShadow(QFrame::Sunken);
        auto* matrixLayout = new QVBoxLayout(matrix);
        labelMatrix = new QLabel(GuchMainText("There is no entry for this label in the current Guitar Chord Library. "
                                              "Press [Add] button to create one."),
                                 matrix);
        labelMatrix->setObjectName("labelMatrix");
        labelMatrix->setWordWrap(true);
        // Without the retained size the layout would give up the label's space whenever it is
        // hidden, and the frame's contents would be laid out anew.
        QSizePolicy keep = labelMatrix->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        labelMatrix->setSizePolicy(keep);
        matrixLayout->addWidget(labelMatrix);
        library->addWidget(matrix, 0, 2, 7, 5);
        // ShowSpin keeps the text before the bracket and writes the real count after it, so a
        // translation has to keep the "(" in front of the range.
        labelIndex = NamedFormWidget(new QLabel(GuchMainText("Index (1...757)"), groupBox_2), "labelIndex");
        library->addWidget(labelIndex, 7, 0, 1, 2);
        spinBoxFretboardPos = NamedFormWidget(new NVQtSpinBox(groupBox_2), "spinBoxFretboardPos");
        library->addWidget(spinBoxFretboardPos, 7, 2);
        labelFretboardPos = NamedFormWidget(new QLabel("2/2", groupBox_2), "labelFretboardPos");
        library->addWidget(labelFretboardPos, 7, 3);
        library->addItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum), 7, 4);
        labelScale = NamedFormWidget(new QLabel(GuchMainText("Scale (in %)"), groupBox_2), "labelScale");
        library->addWidget(labelScale, 7, 5);
        spinBoxScale = NamedFormWidget(new NVQtSpinBox(groupBox_2), "spinBoxScale");
        spinBoxScale->setRange(0, 100);
        spinBoxScale->setValue(100);
        library->addWidget(spinBoxScale, 7, 6);
        grid->addWidget(groupBox_2, 0, 1);

        auto* bottom = new QHBoxLayout;
        bottom->addStretch();
        buttonBox = CenteredOkCancelButtons(dialog);
        bottom->addWidget(buttonBox);
        bottom->addStretch();
        grid->addLayout(bottom, 1, 0, 1, 2);
        dialog->setWindowTitle(GuchMainText("Guitar Chord"));
    }
};

// The command is kept until the end of OnInitDialog, which posts it to the dialog; -1 stands for
// no command.
CGuchMainDlg::CGuchMainDlg(int command, CWnd* parent)
    : CDialog(kTemplateId, MainWindowIfNull(parent)), m_guch(0), m_nCommand(command) {
    // The callback builds the widgets, gives them their control ids and connects their signals.
    // Until it has run, m_pForm is null.
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        m_pForm = pUI;
        // A copy of the field pointers, taken after the dialog has been created over pUI; taken
        // earlier it would hold null pointers.
        m_fields = pUI->fields;
        // These ids join the Qt widgets to the MFC-style code: DoDataExchange binds controls by
        // them and OnVScroll tells its senders apart by them.
        SetControlID(pUI->comboBoxDisplay, kIdDisplay, kKindComboBox);
        SetControlID(pUI->btnAdd, 1029, kKindButton);
        SetControlID(pUI->btnChange, kIdChange, kKindButton);
        SetControlID(pUI->btnDelete, kIdDelete, kKindButton);
        SetControlID(pUI->btnReorder, kIdReorder, kKindButton);
        SetControlID(pUI->checkBoxPrimary, kIdPrimary, kKindCheckBox);
        SetControlID(pUI->btnFile, 1026, kKindButton);
        SetControlID(pUI->slider, kIdSlider, kKindSlider);
        SetControlID(pUI->matrix, kIdMatrix, kKindStatic);
        SetControlID(pUI->labelIndex, 1089, kKindStatic);
        SetControlID(pUI->spinBoxFretboardPos, kIdIndexSpin, kKindSpin);
        // The box and its inner line edit have separate ids, as a spin control and its buddy edit
        // do in Windows.
        SetControlID(pUI->spinBoxFretboardPos->GetRelatedLineEdit(), kIdIndexEdit, kKindEdit);
        SetControlID(pUI->labelFretboardPos, 1090, kKindStatic);
        SetControlID(pUI->spinBoxScale, kIdScaleSpin, kKindSpin);
        SetControlID(pUI->spinBoxScale->GetRelatedLineEdit(), kIdScaleEdit, kKindEdit);
        pUI->fields.Bind(
            this, [this](unsigned id) { OnRangeCombo(id); }, [this](unsigned id) { OnRangeComboEdit(id); },
            [this](unsigned id) { OnRangeAccidental(id); });
        QObject::connect(pUI->comboBoxDisplay, &QComboBox::currentIndexChanged, this,
                         [this] { OnRangeDisplayCombo(kIdDisplay); });
        QObject::connect(pUI->btnAdd, &QPushButton::clicked, this, [this] { OnAdd(); });
        QObject::connect(pUI->btnChange, &QPushButton::clicked, this, [this] { OnEdit(); });
        QObject::connect(pUI->btnDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
        QObject::connect(pUI->btnReorder, &QPushButton::clicked, this, [this] { OnReorder(); });
        // QCheckBox emits clicked for the user's action but not for setChecked, so showing the
        // flag of another chord does not run OnPrimary.
        QObject::connect(pUI->checkBoxPrimary, &QCheckBox::clicked, this, [this] { OnPrimary(); });
        QObject::connect(pUI->btnFile, &QPushButton::clicked, this, [this] { OnOther(); });
        // Unlike clicked, valueChanged is also emitted when code moves the slider, which is why
        // the methods below block its signals before setValue.
        QObject::connect(pUI->slider, &QSlider::valueChanged, this, [this](int position) { OnSliderMoved(position); });
        // textChanged is emitted for typing and for setText alike, so a change made by code has to
        // block the line edit as well as the spin box.
        QObject::connect(pUI->spinBoxFretboardPos->GetRelatedLineEdit(), &QLineEdit::textChanged, this,
                         [this] { OnSpinEditIdx(); });
        QObject::connect(pUI->spinBoxScale->GetRelatedLineEdit(), &QLineEdit::textChanged, this,
                         [this] { OnSpinEditScale(); });
        return pDialog;
    });
}

CGuchMainDlg::~CGuchMainDlg() {
    // The control was given the address of m_guch, so it is taken back before the members are
    // destroyed.
    m_ctrlGuch.SetGuch(nullptr);
}

// Writes the marker kUndefined into the additions text of the remembered chord, which OnInitDialog
// recognises. The array is cleared first because memcpy copies no terminator: the zeros end the
// text, and rests of a longer old text would spoil the comparison. The marker has to fit into the
// array.
void CGuchMainDlg::MarkLastChordUndefined() {
    CGuitarChunkData data = m_lastguch.GetData();
    std::memset(data.additions, 0, sizeof data.additions);
    std::memcpy(data.additions, kUndefined, std::strlen(kUndefined));
    m_lastguch.SetDataDirect(data, m_lastguch.GetDisplayMode());
}

void CGuchMainDlg::InstallHandlers() {
    if (m_pForm)
        m_pForm->matrix->SetTarget(&m_ctrlGuch);
    CDialog::InstallHandlers();
}

void CGuchMainDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdSlider, m_slider);
    DDX_Control(pDX, kIdIndexSpin, m_spinIdx);
    DDX_Control(pDX, kIdMatrix, m_ctrlGuch);
}

// ---- Copies of the working chord

int CGuchMainDlg::CopyChunkFrom(CGuitarChordChunk& chord) {
    m_guch = chord;
    return 1;
}

int CGuchMainDlg::CopyChunkTo(CGuitarChordChunk& chord) const {
    chord = m_guch;
    return 1;
}

// Takes over the chord's data but keeps the display mode of the working chord, where CopyChunkFrom
// assigns the whole object. CopyChunkDataTo does the same in the other direction and keeps the
// target's mode.
int CGuchMainDlg::CopyChunkDataFrom(CGuitarChordChunk& chord) {
    m_guch.SetDataDirect(chord.GetData(), m_guch.GetDisplayMode());
    return 1;
}

int CGuchMainDlg::CopyChunkDataTo(CGuitarChordChunk& chord) const {
    chord.SetDataDirect(m_guch.GetData(), chord.GetDisplayMode());
    return 1;
}

int CGuchMainDlg::CreateEmptyChunk(int viewMode, int viewScale) {
    m_guch.SetViewMode(~0, viewMode);
    m_guch.SetViewScale(viewScale);
    return 1;
}

IPropertiesOwner* CGuchMainDlg::GetDocProperties() const {
    return m_guch.GetDocProperties();
}

// The scale is set first, so that the control is handed the chord with its new scale.
void CGuchMainDlg::Rescale(CGuitarChordChunk& chord, CGuchCtrl& ctrl, int scale) {
    chord.SetViewScale(scale);
    ctrl.SetGuch(&chord);
}

// Returns 0 when nothing has changed or no file name could be made, and 1 once a save has been
// tried. Because the flag is cleared, a second call without new edits does nothing.
int CGuchMainDlg::SaveLib() {
    CString path;
    if (!(m_nFlags & kLibraryChanged) || CGuchLibrary::GenerateLibFileName(path) == 0)
        return 0;
    // On a first run the user's folder may not exist yet.
    QDir().mkpath(QFileInfo(QString(path)).path());
    if (const int error = m_library.Save(path))
        CGuchLibrary::ReportSaveFailure(path, error);
    m_nFlags &= ~kLibraryChanged;
    return 1;
}

void CGuchMainDlg::SaveChangedLibrary() {
    SaveLib();
}

// SetDataDirect carries the data and the display mode, so the view mode and the chord's own scale
// are copied by separate calls.
void CGuchMainDlg::RememberChord() {
    m_lastguch.SetDataDirect(m_guch.GetData(), m_guch.GetDisplayMode());
    m_lastguch.SetViewMode(~0, static_cast<int>(m_guch.GetViewMode()));
    m_lastguch.SetViewScale(m_guch.GetOwnViewScale());
}

// ---- Initialisation

bool CGuchMainDlg::OnInitDialog() {
    // The base class comes first, since the steps below work on the controls it sets up.
    CDialog::OnInitDialog();
    m_nFlags &= ~(kOwnIndexMove | kOwnScaleMove);
    if (m_library.IsEmpty())
        m_library.LoadLibraryA();
    // A root of 0 means the caller passed no named chord, and browsing starts at the first entry,
    // or at -1 in an empty library. A named chord without a diagram size has nothing to match and
    // also gets -1.
    if (m_guch.GetData().root != 0)
        m_nCurIdx = m_guch.GetData().diagramSize != 0 ? m_library.FindChord(&m_guch) : -1;
    else
        m_nCurIdx = m_library.IsEmpty() ? -1 : 0;
    // The first dialog since the start shows the library's second chord.
    const CGuitarChunkData& last = m_lastguch.GetData();
    if (std::strncmp(last.additions, kUndefined, sizeof last.additions) == 0) {
        m_library.GetAt(1, &m_lastguch);
        m_guch.SetDataDirect(m_lastguch.GetData(), m_guch.GetDisplayMode());
    }
    FillDisplayCombo();
    // The long or short form of the names is chosen before FillDataPanel puts the chord into the
    // fields.
    OnSwapLabelForm();
    FillDataPanel();
    PanelRefresh();
    if (m_pForm) {
        m_pForm->slider->setPageStep(10);
        NVQtSpinBox* scale = m_pForm->spinBoxScale;
        // Both signals are blocked so that setting up the box does not run OnSpinEditScale, which
        // would write the value back into the document's properties.
        const QSignalBlocker blockSpin(scale);
        const QSignalBlocker blockEdit(scale->GetRelatedLineEdit());
        scale->setRange(10, 500);
        const IPropertiesOwner* owner = m_guch.GetDocProperties();
        const int value = owner ? owner->GetPropertyValue_int(CGuitarChordChunk::kScaleSetting) : 100;
        scale->setValue(value);
        // The text is taken from the box after setValue, which limits the value to the range: a
        // stored 5 is shown as 10, and 900 as 500.
        scale->GetRelatedLineEdit()->setText(QString::number(scale->value()));
    }
    GrayOutOnCurrentIdxChanged();
    if (m_nCommand != -1)
        PostMessage(0x111, static_cast<WPARAM>(m_nCommand));
    EnableToolTips(true);
    if (m_fields.augmentation) {
        FillAugCombo(m_fields.augmentation);
        const CGuitarChunkData& data = m_guch.GetData();
        // The additions are a fixed array that may be filled to its last byte, so strnlen limits
        // the length instead of relying on a terminator.
        const QString augmentation =
            QString::fromLatin1(data.additions, static_cast<qsizetype>(strnlen(data.additions, sizeof data.additions)));
        const QSignalBlocker blocker(m_fields.augmentation);
        // Case matters in chord names, where "M7" and "m7" are different chords. A text missing
        // from the list is appended, so that the chord's own additions can be selected.
        int item = m_fields.augmentation->findText(augmentation, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (item < 0) {
            m_fields.augmentation->addItem(augmentation);
            item = m_fields.augmentation->count() - 1;
        }
        m_fields.augmentation->setCurrentIndex(item);
    }
    if (m_pForm)
        m_ctrlGuch.SetEmptyGuchText(m_pForm->labelMatrix);
    return true;
}

// ---- Panel

void CGuchMainDlg::SetIndexSpin(int position) {
    if (!m_pForm)
        return;
    NVQtSpinBox* spin = m_pForm->spinBoxFretboardPos;
    m_nFlags |= kOwnIndexMove;
    {
        const QSignalBlocker blockSpin(spin);
        const QSignalBlocker blockEdit(spin->GetRelatedLineEdit());
        spin->setValue(position);
        spin->GetRelatedLineEdit()->setText(QString::number(spin->value()));
    }
    m_nFlags &= ~kOwnIndexMove;
}

int CGuchMainDlg::ShowSlider() {
    const int count = m_library.GetSize();
    if (m_pForm) {
        QSlider* slider = m_pForm->slider;
        const QSignalBlocker blocker(slider);
        slider->setEnabled(count > 0);
        // The extra position -1 stands for no chosen chord. With 5 entries the range is -1 to 4
        // and an index of 7 becomes 4; with none the range is -1 to -1 and the index becomes -1.
        slider->setRange(-1, count - 1);
        m_nCurIdx = std::min(m_nCurIdx, count - 1);
        slider->setValue(m_nCurIdx);
    }
    return count;
}

int CGuchMainDlg::ShowSpin() {
    const int count = m_library.GetSize();
    if (!m_pForm)
        return count;
    NVQtSpinBox* spin = m_pForm->spinBoxFretboardPos;
    spin->setEnabled(count > 0);
    {
        const QSignalBlocker blockSpin(spin);
        // The box counts from 1, so 0 is its position for no chosen chord. Narrowing the range can
        // change the value, hence the blocked signal.
        spin->setRange(0, count);
    }
    m_nCurIdx = std::min(m_nCurIdx, count - 1);
    SetIndexSpin(m_nCurIdx + 1);
    QLabel* label = m_pForm->labelIndex;
    if (!label->text().isEmpty()) {
        const QString text = label->text();
        const qsizetype open = text.indexOf('(');
        // Replaces what follows the bracket: with 12 entries "Index (1...757)" becomes "Index
        // (1..12)".
        label->setText((open >= 0 ? text.left(open) : text) + QString("(1..%1)").arg(count));
    }
    return count;
}

// Limits the index to the library's end, which may have moved after a deletion, and hands the
// control null when no entry is left to show.
void CGuchMainDlg::ShowDiagram() {
    m_nCurIdx = std::min(m_nCurIdx, m_library.GetSize() - 1);
    m_ctrlGuch.SetGuch(m_nCurIdx >= 0 ? &m_guch : nullptr);
}

int CGuchMainDlg::ShowLibPanel() {
    ShowDiagram();
    return m_nCurIdx;
}

int CGuchMainDlg::ShowFretboardPosition() {
    // The count works on a copy, so m_nCurIdx stays as it is for the lookup of the primary flag
    // below.
    int position = m_nCurIdx;
    const int count = m_library.CountFretboards(position);
    if (m_pForm) {
        m_pForm->labelFretboardPos->setText(QString("%1/%2").arg(position + 1).arg(count));
        QCheckBox* primary = m_pForm->checkBoxPrimary;
        const QSignalBlocker blocker(primary);
        // The primary mark is a bit kept in the firstFret byte. The count is tested first, so that
        // GetAt is not asked for an entry when there is none. With a single fretboard there is
        // nothing to choose between, and the box is disabled.
        primary->setChecked(count > 0 && (m_library.GetAt(m_nCurIdx).firstFret & CGuchLibrary::kPrimary));
        primary->setEnabled(count > 1);
    }
    return count;
}

void CGuchMainDlg::PanelRefresh() {
    ShowSlider();
    ShowSpin();
    ShowDiagram();
    ShowFretboardPosition();
}

bool CGuchMainDlg::GrayOutOnCurrentIdxChanged() {
    const bool enabled = m_nCurIdx >= 0;
    // The state of the Change button serves as the record of the last call, so the buttons are
    // touched when the index turns from valid to invalid or back.
    if (m_pForm && enabled != m_pForm->btnChange->isEnabled()) {
        m_pForm->btnChange->setEnabled(enabled);
        m_pForm->btnDelete->setEnabled(enabled);
        m_pForm->btnReorder->setEnabled(m_library.GetSize() > 1);
    }
    return enabled;
}

// Loads the entry at m_nCurIdx into the working chord and shows it, or clears the chord when the
// index has no entry. The slider and the index box are left alone: callers bring them in line
// first.
void CGuchMainDlg::OnCurrentIdxChanged() {
    if (m_library.GetAt(m_nCurIdx, &m_guch) < 0)
        m_guch.Reset();
    ShowDiagram();
    ShowFretboardPosition();
    FillDataPanel();
    GrayOutOnCurrentIdxChanged();
}

// ---- Name fields

bool CGuchMainDlg::FillDataPanel() {
    if (!GetSafeHwnd())
        return false;
    return m_fields.Fill(m_guch, GuchLongForms(m_guch));
}

bool CGuchMainDlg::ReadFromDataPanel() {
    if (!GetSafeHwnd())
        return false;
    return m_fields.Read(m_guch);
}

bool CGuchMainDlg::ShowChordName() {
    return GetSafeHwnd() && m_fields.ShowName(m_guch);
}

void CGuchMainDlg::FillDisplayCombo() {
    if (!m_pForm)
        return;
    QComboBox* combo = m_pForm->comboBoxDisplay;
    // Clearing and filling a combo box changes its current index, which would otherwise run
    // OnRangeDisplayCombo and a label search.
    const QSignalBlocker blocker(combo);
    combo->clear();
    // The order is fixed: the position in the list is the display mode, 0 to 3, and
    // OnRangeDisplayCombo stores it directly.
    for (unsigned id : {IDS_GUCH_FROM_GLOBAL, IDS_GUCH_NAME_AND_FRETBOARD, IDS_GUCH_FRETBOARD_ONLY, IDS_GUCH_NAME_ONLY})
        combo->addItem(QString(CString::LoadString_(id)));
    combo->setCurrentIndex(m_guch.GetDisplayMode() >= 0 && m_guch.GetDisplayMode() <= 3 ? m_guch.GetDisplayMode() : -1);
}

void CGuchMainDlg::OnSwapLabelForm() {
    m_fields.SwapForms(GuchLongForms(m_guch));
    ShowChordName();
}

// ---- Index, slider and scale

void CGuchMainDlg::OnSliderMoved(int position) {
    m_nCurIdx = position;
    SetIndexSpin(m_nCurIdx + 1);
    OnCurrentIdxChanged();
}

void CGuchMainDlg::OnVScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) {
    const int id = pScrollBar ? pScrollBar->GetDlgCtrlID() : 0;
    if (id == kIdScaleSpin && m_pForm) {
        m_guch.SetViewScale(m_pForm->spinBoxScale->value());
        m_ctrlGuch.SetGuch(m_nCurIdx >= 0 ? &m_guch : nullptr);
    } else if (id == kIdIndexSpin && m_pForm) {
        const int position = m_pForm->spinBoxFretboardPos->value();
        // For an ordinary position just the index is set here; the changed text of the box brings
        // the chord in through OnSpinEditIdx. Position 0 is turned into the first chord when the
        // library has one.
        m_nCurIdx = position - 1;
        if (position == 0 && !m_library.IsEmpty()) {
            m_nCurIdx = 0;
            const QSignalBlocker blocker(m_pForm->slider);
            m_pForm->slider->setValue(0);
            SetIndexSpin(1);
            OnCurrentIdxChanged();
        }
    } else if (id == kIdSlider && m_pForm) {
        OnSliderMoved(m_pForm->slider->value());
    } else {
        CWnd::OnVScroll(nSBCode, nPos, pScrollBar);
    }
}

// Follows the typed number. With 12 entries, 20 gives index 11 and the text becomes 12, while an
// empty or unreadable text counts as 0 and becomes 1.
void CGuchMainDlg::OnSpinEditIdx() {
    if (TakeOwnMove(m_nFlags, kOwnIndexMove) || !m_pForm)
        return;
    QLineEdit* edit = m_pForm->spinBoxFretboardPos->GetRelatedLineEdit();
    const int typed = edit->text().trimmed().toInt();
    const int count = m_library.GetSize();
    // The count is tested first because std::clamp is undefined when its upper bound, here count -
    // 1, lies below the lower one.
    m_nCurIdx = count > 0 ? std::clamp(typed - 1, 0, count - 1) : -1;
    // The text is rewritten only if its number was not accepted, since setText would move the
    // cursor while the user is typing.
    if (typed != m_nCurIdx + 1) {
        const QSignalBlocker blockSpin(m_pForm->spinBoxFretboardPos);
        const QSignalBlocker blockEdit(edit);
        m_pForm->spinBoxFretboardPos->setValue(m_nCurIdx + 1);
        edit->setText(QString::number(m_nCurIdx + 1));
    }
    {
        // Blocked, or the slider would call OnSliderMoved and load the same chord twice.
        const QSignalBlocker blocker(m_pForm->slider);
        m_pForm->slider->setValue(m_nCurIdx);
    }
    OnCurrentIdxChanged();
}

void CGuchMainDlg::OnSpinEditScale() {
    if (TakeOwnMove(m_nFlags, kOwnScaleMove) || !m_pForm)
        return;
    NVQtSpinBox* spin = m_pForm->spinBoxScale;
    const int scale =
        std::clamp(spin->GetRelatedLineEdit()->text().trimmed().toInt(), spin->minimum(), spin->maximum());
    {
        const QSignalBlocker blocker(spin);
        spin->setValue(scale);
    }
    // The scale is stored in the document's properties, from which OnInitDialog reads it for the
    // next dialog, as well as in the working chord.
    if (IPropertiesOwner* owner = m_guch.GetDocProperties())
        owner->SetPropertyValue_int(CGuitarChordChunk::kScaleSetting, scale);
    m_guch.SetViewScale(scale);
    m_ctrlGuch.SetGuch(m_nCurIdx >= 0 ? &m_guch : nullptr);
}

// ---- Name handlers

void CGuchMainDlg::OnRangeCombo(unsigned id) {
    OnRangeComboEdit(id);
}

void CGuchMainDlg::OnRangeDisplayCombo(unsigned id) {
    // The mode is stored in the chord before the common handler runs, which then looks the label
    // up again.
    if (m_pForm)
        m_guch.SetDataDirect(m_guch.GetData(), m_pForm->comboBoxDisplay->currentIndex());
    OnRangeComboEdit(id);
}

void CGuchMainDlg::OnRangeAccidental(unsigned id) {
    if (id == kIdLongTonality) {
        // Stored before OnSwapLabelForm, which asks GuchLongForms again for the form to show.
        if (IPropertiesOwner* owner = m_guch.GetDocProperties())
            owner->SetPropertyValue_bool(CGuitarChordChunk::kLongNamesSetting, m_fields.longTonality->isChecked());
        OnSwapLabelForm();
    } else if (id >= 1040 && id <= 1043) {
        // The array follows the ids 1040 to 1043, so 1041 gives buttons[1], the root's flat.
        // Reordering one without the other would release the wrong partner.
        QPushButton* buttons[] = {m_fields.rootSharp, m_fields.rootFlat, m_fields.bassSharp, m_fields.bassFlat};
        m_fields.ReleasePartner(buttons[id - 1040]);
    }
    OnRangeComboEdit(id);
}

// The common end of the name handlers: reads the fields into the working chord, searches the
// library for that label from the start and loads the entry found. If there is none, the chord is
// reset and the negative index empties the diagram and disables Change and Delete.
void CGuchMainDlg::OnRangeComboEdit(unsigned) {
    if (!ReadFromDataPanel())
        return;
    m_nCurIdx = m_library.FindLabel(&m_guch, 0);
    if (m_library.GetAt(m_nCurIdx, &m_guch) < 0)
        m_guch.MxReset();
    ShowChordName();
    PanelRefresh();
    GrayOutOnCurrentIdxChanged();
}

// ---- Library commands

void CGuchMainDlg::OnAdd() {
    CGuchEditDlg editor(IDS_GUCH_ADD_TITLE, this, 0, &m_library);
    editor.m_guch = m_guch;
    // The chord is edited at 100 percent; its own scale is kept aside and restored by
    // TakeEditedChord.
    const int scale = m_guch.GetOwnViewScale();
    editor.m_guch.SetViewScale(100);
    // Two fallbacks in turn: a chord without a root gets the default chord, and one that still has
    // no diagram size then gets a default by MxSetDefault.
    if (editor.m_guch.GetData().root == 0)
        editor.m_guch.SetDefault();
    if (editor.m_guch.GetData().diagramSize == 0)
        editor.m_guch.MxSetDefault();
    const int countBefore = m_library.GetSize();
    editor.DoModal();
    // Chords added in the editor are changes to keep, whichever chord it ends on.
    if (m_library.GetSize() != countBefore)
        m_nFlags |= kLibraryChanged;
    // The editor's last chord is taken over only if the library holds it. Otherwise the working
    // chord and the index stay as they were.
    const int found = m_library.FindChord(&editor.m_guch);
    if (found >= 0) {
        TakeEditedChord(editor.m_guch, scale);
        m_nCurIdx = found;
    }
    ShowChordAfterEditor();
}

void CGuchMainDlg::OnEdit() {
    // 2 is IDCANCEL, the answer when there is no chord to change. The null library passed below
    // puts the editor into Change mode.
    int result = 2;
    if (m_nCurIdx >= 0 && !m_library.IsEmpty()) {
        CGuchEditDlg editor(IDS_GUCH_CHANGE_TITLE, this, 0, nullptr);
        editor.m_guch = m_guch;
        const int scale = m_guch.GetOwnViewScale();
        editor.m_guch.SetViewScale(100);
        result = editor.DoModal();
        if (result == 1) {
            m_library.SetAt(m_nCurIdx, &editor.m_guch);
            TakeEditedChord(editor.m_guch, scale);
            ShowChordAfterEditor();
        }
    }
    // When the dialog was opened just to change a chord, the editor's result is posted as its own
    // command: 1 is IDOK and 2 is IDCANCEL, so this dialog closes the same way.
    if (m_nCommand == kIdChange)
        PostMessage(0x111, static_cast<WPARAM>(result));
}

void CGuchMainDlg::TakeEditedChord(const CGuitarChordChunk& edited, int scale) {
    m_guch = edited;
    m_guch.SetViewScale(scale);
    m_nFlags |= kLibraryChanged;
}

// Also called when the editor's chord was not taken, since the library may have grown and the
// index range with it.
void CGuchMainDlg::ShowChordAfterEditor() {
    if (m_ctrlGuch.GetSafeHwnd())
        m_ctrlGuch.Invalidate();
    OnSwapLabelForm();
    FillDataPanel();
    PanelRefresh();
    GrayOutOnCurrentIdxChanged();
}

// Returns the library's size when the index points at no entry, otherwise the fretboard count of
// the chord shown afterwards.
int CGuchMainDlg::OnDelete() {
    if (m_library.IsEmpty() || m_nCurIdx < 0 || m_nCurIdx >= m_library.GetSize())
        return m_library.GetSize();
    m_library.RemoveAt(m_nCurIdx);
    m_nFlags |= kLibraryChanged;
    m_guch.MxReset();
    // After the removal the old index stands for another entry or for none, so the label search
    // supplies a new one and that entry is loaded.
    m_nCurIdx = m_library.FindLabel(&m_guch, 0);
    m_library.GetAt(m_nCurIdx, &m_guch);
    PanelRefresh();
    GrayOutOnCurrentIdxChanged();
    return ShowFretboardPosition();
}

void CGuchMainDlg::OnPrimary() {
    if (m_nCurIdx < 0 || m_library.IsEmpty() || !m_pForm)
        return;
    if (m_pForm->checkBoxPrimary->isChecked()) {
        m_library.SetPrimaryFretboard(m_nCurIdx);
        // Reordering sorts the library and finds the chord's new index, so m_nCurIdx must not be
        // reused from before this call.
        OnReorder();
    } else {
        CGuitarChunkData& entry = m_library.ElementAt(m_nCurIdx);
        // ElementAt gives a reference, so the library's entry changes in place. Masking out the
        // one bit keeps the fret number stored in the same byte.
        entry.firstFret = static_cast<uint8_t>(entry.firstFret & ~CGuchLibrary::kPrimary);
    }
    m_nFlags |= kLibraryChanged;
}

void CGuchMainDlg::OnReorder() {
    if (m_library.IsEmpty())
        return;
    m_library.Sort();
    // Sorting moves the entries, so the index is found again from the chord itself. The working
    // chord does not change, and the diagram needs no update.
    m_nCurIdx = m_library.FindChord(&m_guch);
    m_nFlags |= kLibraryChanged;
    GuchPopup(500);
    ShowSlider();
    ShowSpin();
    ShowFretboardPosition();
}

void CGuchMainDlg::OnOther() {
    CGuchAdvancedDlg advanced(&m_library, nullptr);
    const int result = advanced.DoModal();
    // Results that leave the library as it was end here, before the changed flag is set and the
    // current position is given up.
    if (result != CGuchAdvancedDlg::kImported && result != CGuchAdvancedDlg::kReset &&
        result != CGuchAdvancedDlg::kCleared && result != -1)
        return;
    m_nFlags |= kLibraryChanged;
    // The old index may mean nothing in the replaced library, so the dialog goes to the first
    // entry, or to a default chord without an index if the library is now empty.
    if (m_library.GetAt(0, &m_guch) >= 0) {
        m_nCurIdx = 0;
    } else {
        m_nCurIdx = -1;
        m_guch.SetDefault();
    }
    FillDataPanel();
    PanelRefresh();
    GrayOutOnCurrentIdxChanged();
}

// Saves and remembers the chord before the base class ends the dialog.
void CGuchMainDlg::OnOK() {
    SaveChangedLibrary();
    RememberChord();
    CDialog::OnOK();
}

void CGuchMainDlg::OnCancel() {
    // The library's changes are kept on Cancel as well: only the chord is not taken.
    SaveChangedLibrary();
    RememberChord();
    CDialog::OnCancel();
}

} // namespace nv
