/*
 * Edits a tempo mark: a beat, a number and a live preview. The fields m_nBaseNoteValue,
 * m_nBaseDots and m_nTempo hold the state, and the Update functions move it between them and the
 * controls, to the fields when save is nonzero. Typing, dragging the slider and changing the beat
 * all end in OnChangeEdit, which reads the number, places the slider and redraws the preview.
 * Handlers do nothing until OnInitDialog has set m_bReady, so signals raised while the form is
 * being built are ignored.
 */
#include "Source/UI/Dialogs/TempoDlg.h"

#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/Controls/NVQtPaintFrame.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/WinApi/SystemServices.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/Score/Pagging/BrevinFont.h"
#include "Source/Score/TempoChunks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <algorithm>

namespace nv {

namespace {

constexpr CFormText TempoText{"CTempoDlg"};

// Item data of the four beats: dots x 256 + note value.
constexpr int kTempoBaseData[4] = {5, 4, 260, 3};

// The form "CTempoDlg", built in code.
struct CTempoForm {
    QGridLayout* gridLayout = nullptr;
    NVQtPaintFrame* paintFrame = nullptr;
    QLabel* label_19 = nullptr;
    NVQtSpinBox* spinBox = nullptr;
    QLabel* label_20 = nullptr;
    QComboBox* comboBox = nullptr;
    QFrame* frame_2 = nullptr;
    QSlider* slider = nullptr;
    QCheckBox* checkBox = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CTempoDlg");
        gridLayout = NamedFormWidget(new QGridLayout(dialog), "gridLayout");
        paintFrame = NamedFormWidget(new NVQtPaintFrame(dialog), "paintFrame");
        paintFrame->setStyleSheet("background: rgb(238, 238, 236)");
        paintFrame->setFrameShape(QFrame::Panel);
        paintFrame->setFrameShadow(QFrame::Sunken);
        paintFrame->setMinimumSize(200, 60);
        gridLayout->addWidget(paintFrame, 0, 0, 1, 4);
        label_19 = NamedFormWidget(new QLabel(dialog), "label_19");
        gridLayout->addWidget(label_19, 1, 0);
        spinBox = NamedFormWidget(new NVQtSpinBox(dialog), "spinBox");
        spinBox->setRange(30, 200);
        spinBox->setValue(120);
        gridLayout->addWidget(spinBox, 1, 1);
        label_20 = NamedFormWidget(new QLabel(dialog), "label_20");
        gridLayout->addWidget(label_20, 1, 2);
        comboBox = NamedFormWidget(new QComboBox(dialog), "comboBox");
        for (const char* row : {"eighth", "quarter", "dotted quarter", "half"})
            comboBox->addItem(TempoText(row));
        gridLayout->addWidget(comboBox, 1, 3);
        frame_2 = NamedFormWidget(new QFrame(dialog), "frame_2");
        auto* sliderGrid = new QGridLayout(frame_2);
        slider = NamedFormWidget(new QSlider(Qt::Horizontal, frame_2), "slider");
        // The slider counts in tens: position 12 stands for a tempo of 120, and 3 to 20 cover 30
        // to 200.
        slider->setRange(3, 20);
        slider->setValue(12);
        slider->setSingleStep(1);
        slider->setPageStep(1);
        // With tracking off, a drag changes the slider's value on release, but sliderMoved is
        // still sent during the drag, and that is the signal the dialog connects to.
        slider->setTracking(false);
        slider->setTickPosition(QSlider::TicksBelow);
        slider->setMinimumWidth(320);
        // Positions 3 to 20 make 18 steps, one for each column of the scale below.
        sliderGrid->addWidget(slider, 0, 0, 1, 18);
        // Columns 0 to 17 stand for 30, 40 ... 200.
        for (int column = 0; column < 18; ++column) {
            auto* scale = new QLabel(frame_2);
            const int value = 30 + 10 * column;
            // Five columns get a number; the others hold an empty label.
            if (value == 30 || value == 50 || value == 100 || value == 150 || value == 200)
                scale->setText(QString::number(value));
            sliderGrid->addWidget(scale, 1, column);
        }
        gridLayout->addWidget(frame_2, 2, 0, 1, 4);
        checkBox = NamedFormWidget(new QCheckBox(dialog), "checkBox");
        gridLayout->addWidget(checkBox, 3, 0, 1, 3);
        buttonBox =
            NamedFormWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog), "buttonBox");
        buttonBox->setOrientation(Qt::Vertical);
        gridLayout->addWidget(buttonBox, 0, 4, 4, 1);
        dialog->setWindowTitle(TempoText("Tempo"));
        label_19->setText(TempoText("Tempo value"));
        label_20->setText(TempoText("Base note"));
        checkBox->setText(TempoText("Metronome Mark Visibility"));
    }
};

} // namespace

// Stores the mark and asks for a repaint only if the window exists, so it may be called before the
// preview is attached.
void CTempoCtrl::SetChunk(ENF_DURATION baseNote, int dots, int tempo) {
    m_nBaseNote = baseNote;
    m_nDots = dots;
    m_nTempo = tempo;
    if (GetSafeHwnd())
        Invalidate();
}

// Paints no background here; the frame's style sheet gives it its colour.
bool CTempoCtrl::OnEraseBkgnd(CDC*) {
    return false;
}

void CTempoCtrl::OnDraw(CDC* pDC) {
    if (!pDC)
        return;
    CRect rect;
    GetClientRect(&rect);
    rect.DeflateRect(1, 1);
    CBrevinFont font;
    font.Use(pDC, 12, 12, 100.0);
    // The mark starts 20 units from the left and 24 below the middle. A client height of 60
    // shrinks to 58, which puts it at 29 + 24 = 53.
    font.DrawTempoMark(20, rect.Height() / 2 + 24, m_nBaseNote, m_nDots, m_nTempo);
    // Matches the Use call above, passing null in place of the device context once the drawing is
    // done.
    font.Use(nullptr, 12, 12, 100.0);
}

CTempoDlg::CTempoDlg(CWnd* pParent) : CDialog(kTemplateId, MainWindowIfNull(pParent)) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CTempoForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        // These ids are what DoDataExchange and the GetDlgItem calls use. The spin box gets two:
        // one for itself and one for its inner line edit, which holds the tempo text.
        SetControlID(pUI->paintFrame, kIdPreview, kKindStatic);
        SetControlID(pUI->spinBox, kIdSpin, kKindSpin);
        SetControlID(pUI->spinBox->GetRelatedLineEdit(), kIdTempo, kKindEdit);
        SetControlID(pUI->comboBox, kIdBase, kKindComboBox);
        SetControlID(pUI->slider, kIdSlider, kKindSlider);
        SetControlID(pUI->checkBox, kIdVisibility, kKindCheckBox);
        QObject::connect(pUI->spinBox->GetRelatedLineEdit(), &QLineEdit::textChanged, this, [this] { OnChangeEdit(); });
        QObject::connect(pUI->comboBox, &QComboBox::currentIndexChanged, this, [this] { OnSelChangeBase(); });
        QObject::connect(pUI->checkBox, &QCheckBox::clicked, this, [this] { OnChangeVisibility(); });
        QObject::connect(pUI->slider, &QSlider::sliderMoved, this, [this](int pos) { OnSliderMoved(pos); });
        return pDialog;
    });
}

void CTempoDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdPreview, m_wndPreview);
    DDX_Control(pDX, kIdSpin, m_Spin);
    DDX_Control(pDX, kIdSlider, m_Slider);
}

// Makes the preview control the target of the paint frame before the base class installs its own
// handlers. A missing dialog or frame skips this step.
void CTempoDlg::InstallHandlers() {
    if (NVQtDialog* pDialog = GetQtDialog())
        if (auto* pFrame = pDialog->findChild<NVQtPaintFrame*>("paintFrame"))
            pFrame->SetTarget(&m_wndPreview);
    CDialog::InstallHandlers();
}

// The order matters: the combo rows need their item data and m_bReady must be set before
// UpdateAll, which would otherwise return without showing the stored values.
bool CTempoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(kIdBase));
    // The item data belongs to the four rows added in setupUi, in the same order, so it is set
    // only when exactly four are present.
    if (combo && combo->GetCount() == 4)
        for (int row = 0; row < 4; ++row)
            combo->SetItemData(row, static_cast<DWORD_PTR>(kTempoBaseData[row]));
    m_Spin.SetRange32(kMinTempo, kMaxTempo);
    m_Spin.SetBuddy(GetDlgItem(kIdTempo));
    m_Slider.SetRange(3, 20);
    m_bReady = GetSafeHwnd() && GetDlgItem(kIdVisibility) && GetDlgItem(kIdTempo) && combo;
    UpdateAll(0);
    // UpdateAll does not touch the slider. This call places it and brings the tempo into range by
    // reading the field back.
    OnChangeEdit();
    SetSizeConstraint(SizeConstraintFixed, SizeConstraintFixed);
    return true;
}

int CTempoDlg::ReadTempo() {
    // A text that is no number reads as 0, which the range turns into 30.
    const int value = static_cast<int>(GetDlgItemInt(kIdTempo, nullptr, true));
    return std::clamp(value, kMinTempo, kMaxTempo);
}

void CTempoDlg::UpdateAll(int save) {
    UpdateBase(save);
    UpdateTempo(save);
    UpdatePreview();
}

// Moves the beat between the combo box and the fields. Saving with no row selected leaves the
// fields as they were.
void CTempoDlg::UpdateBase(int save) {
    auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(kIdBase));
    if (!m_bReady || !combo)
        return;
    if (save) {
        const int row = combo->GetCurSel();
        if (row < 0)
            return;
        // Unpacks the item data: 260 gives 260 & 15 = 4 as the note value and 260 >> 8 = 1 dot,
        // the dotted quarter. Plain 4 gives the same note with no dots.
        const int data = static_cast<int>(combo->GetItemData(row));
        m_nBaseNoteValue = static_cast<ENF_DURATION>(data & 15);
        m_nBaseDots = data >> 8;
        return;
    }
    // Packs the fields the same way for the search, so one dot and note value 4 give 256 + 4 = 260
    // and match the third row.
    const int wanted = m_nBaseDots * 256 + static_cast<int>(m_nBaseNoteValue);
    int found = 1;
    for (int row = 0; row < combo->GetCount(); ++row)
        if (static_cast<int>(combo->GetItemData(row)) == wanted) {
            found = row;
            break;
        }
    // A beat that is none of the rows shows "quarter" and keeps the stored beat.
    combo->SetCurSel(found);
}

// Saving stores the clamped number. Showing writes the field only if it is empty or holds another
// number, which avoids needless textChanged signals.
void CTempoDlg::UpdateTempo(int save) {
    if (!m_bReady)
        return;
    if (save) {
        m_nTempo = ReadTempo();
        return;
    }
    CString text;
    GetDlgItemText(kIdTempo, text);
    // The empty text needs its own test because it reads as 0 and would look equal to a stored
    // tempo of 0.
    if (text.IsEmpty() || static_cast<int>(GetDlgItemInt(kIdTempo, nullptr, true)) != m_nTempo)
        SetDlgItemInt(kIdTempo, static_cast<unsigned>(m_nTempo), true);
}

void CTempoDlg::UpdatePreview() {
    m_wndPreview.SetChunk(m_nBaseNoteValue, m_nBaseDots, m_nTempo);
}

// Takes the typed text as the new tempo without writing it back, so a half-typed number such as
// "1" stays in the field while the preview uses the lower limit.
void CTempoDlg::OnChangeEdit() {
    if (!m_bReady)
        return;
    m_nTempo = ReadTempo();
    // Rounds to the nearest ten: 124 gives position 12 and 125 gives 13. The stored tempo keeps
    // its exact value.
    const int pos = (m_nTempo + 5) / 10;
    if (m_Slider.GetSafeHwnd() && m_Slider.GetPos() != pos)
        m_Slider.SetPos(pos);
    UpdatePreview();
}

void CTempoDlg::OnSliderMoved(int pos) {
    if (!m_bReady)
        return;
    // Position 13 writes 130. A changed text already triggers OnChangeEdit through textChanged;
    // the call below also covers a text that stayed the same.
    SetDlgItemInt(kIdTempo, static_cast<unsigned>(10 * pos), true);
    OnChangeEdit();
}

void CTempoDlg::OnHScroll(unsigned, unsigned, CScrollBar* pScrollBar) {
    if (!m_bReady || !m_Slider.GetSafeHwnd())
        return;
    // Scroll messages from another control are ignored; a null sender is accepted. The pointers
    // are compared by address alone.
    if (pScrollBar && static_cast<CWnd*>(static_cast<void*>(pScrollBar)) != static_cast<CWnd*>(&m_Slider))
        return;
    OnSliderMoved(m_Slider.GetPos());
}

// Changes the beat while keeping the actual speed, by scaling the tempo with the ratio of the old
// and new beat lengths.
void CTempoDlg::OnSelChangeBase() {
    if (!m_bReady)
        return;
    // The old beat must be saved first, because UpdateBase(1) overwrites both fields.
    const ENF_DURATION oldNote = m_nBaseNoteValue;
    const int oldDots = m_nBaseDots;
    UpdateBase(1);
    const int oldLength = CTempoMarkChunk::GetAbsBaseTime(oldNote, oldDots);
    const int newLength = CTempoMarkChunk::GetAbsBaseTime(m_nBaseNoteValue, m_nBaseDots);
    // From quarter to half the beat is twice as long, so 120 becomes 60; from quarter to dotted
    // quarter it becomes 80. If either length is not positive, the number stays unchanged.
    if (oldLength > 0 && newLength > 0)
        m_nTempo = MulDiv(m_nTempo, oldLength, newLength);
    // From quarter to eighth 120 would become 240, so the field shows the upper limit, 200, and
    // OnChangeEdit reads that back as the tempo.
    SetDlgItemInt(kIdTempo, static_cast<unsigned>(std::clamp(m_nTempo, kMinTempo, kMaxTempo)), true);
    OnChangeEdit();
}

// Reads the beat and the number from the controls once more before closing. A field still showing
// 250 is stored as 200, and if the controls never became ready the fields keep their values.
void CTempoDlg::OnOK() {
    UpdateBase(1);
    if (m_bReady)
        m_nTempo = ReadTempo();
    CDialog::OnOK();
}

} // namespace nv
