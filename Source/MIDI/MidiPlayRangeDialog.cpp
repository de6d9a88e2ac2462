/*
 * Builds a small Qt dialog in code and drives it through MFC-style data exchange. Values flow from
 * the model through UpdateMidi into the fields and controls, and come back through UpdateFields,
 * which checks them, stores them in the model and rewinds its document. The fields count measures
 * from 1 while the model counts from 0, so both directions shift by one. Play and Close apply the
 * fields, Cancel does not, and the closing paths meet in OnClose, which schedules the deletion of
 * the object.
 */
#include "Source/MIDI/MidiPlayRangeDialog.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/MIDI/MidiTransportDocument.h"
#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>

#include <algorithm>

namespace nv {

namespace {

constexpr CFormText RangeText{"CMidiPlayRangeDialog"};

// The form "CMidiPlayRangeDialog", built in code.
struct CMidiPlayRangeForm {
    // Null until setupUi runs. The widgets belong to their Qt parents, so the form deletes none of
    // them.
    QGroupBox* static0 = nullptr;
    NVQtSpinBox* scrollBar1 = nullptr;
    NVQtSpinBox* scrollBar2 = nullptr;
    QToolButton* toolButton1 = nullptr;
    QToolButton* toolButton2 = nullptr;
    QCheckBox* checkBox1 = nullptr;
    QPushButton* pushButtonPlay = nullptr;
    QPushButton* pushButton3 = nullptr;
    QPushButton* pushButton4 = nullptr;

    template <class W> static W* Named(W* widget, const char* name) {
        widget->setObjectName(name);
        return widget;
    }

    void setupUi(QDialog* dialog) {
        // A name the dialog already carries is kept.
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CMidiPlayRangeDialog");
        auto* grid = new QGridLayout(dialog);
        static0 = Named(new QGroupBox(dialog), "static0");
        auto* line = new QHBoxLayout(static0);
        line->addWidget(Named(new QLabel(RangeText("From"), static0), "static1"));
        scrollBar1 = Named(new NVQtSpinBox(static0), "scrollBar1");
        line->addWidget(scrollBar1);
        toolButton1 = Named(new QToolButton(static0), "toolButton1");
        toolButton1->setText("|<");
        line->addWidget(toolButton1);
        line->addWidget(Named(new QLabel(RangeText("to"), static0), "static2"));
        scrollBar2 = Named(new NVQtSpinBox(static0), "scrollBar2");
        line->addWidget(scrollBar2);
        toolButton2 = Named(new QToolButton(static0), "toolButton2");
        toolButton2->setText(">|");
        line->addWidget(toolButton2);
        line->addWidget(Named(new QLabel(RangeText("measure"), static0), "static3"));
        grid->addWidget(static0, 0, 0, 1, 6);
        checkBox1 = Named(new QCheckBox(RangeText("Loop"), dialog), "checkBox1");
        grid->addWidget(checkBox1, 1, 5, Qt::AlignRight);
        // This expanding spacer and its twin in column 5 share the spare width, which keeps the
        // row of buttons centred under the group box.
        grid->addItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 0);
        pushButtonPlay = Named(new QPushButton(RangeText("Play"), dialog), "pushButtonPlay");
        grid->addWidget(pushButtonPlay, 2, 1);
        pushButton3 = Named(new QPushButton(RangeText("Close"), dialog), "pushButton3");
        grid->addWidget(pushButton3, 2, 3);
        pushButton4 = Named(new QPushButton(RangeText("Cancel"), dialog), "pushButton4");
        grid->addWidget(pushButton4, 2, 4);
        grid->addItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 5);
        dialog->setWindowTitle(RangeText("Set Playback Range"));
    }
};

} // namespace

CMidiPlayRangeDialog* CMidiPlayRangeDialog::m_pInstance = nullptr;

IMPLEMENT_DYNAMIC(CMidiPlayRangeDialog, CDialog)

CMidiPlayRangeDialog::CMidiPlayRangeDialog(CMidi* midi, CWnd* pParent)
    : CDialog(kTemplateId, MainWindowIfNull(pParent)), m_pMidi(midi) {
    // The newest window becomes the instance as soon as it is constructed, before its Qt dialog
    // exists.
    m_pInstance = this;
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CMidiPlayRangeForm>;
        NVQtDialog* pDialog = NewQtDialogOver(pUI);
        // The ids tie the Qt widgets to the exchange and to GetDlgItem. A spin box gets two, one
        // for itself and one for its line edit, because the number is read from the edit and the
        // limits are set on the spin.
        SetControlID(pUI->scrollBar1, kIdFirstSpin, kKindSpin);
        SetControlID(pUI->scrollBar1->GetRelatedLineEdit(), kIdFirstEdit, kKindEdit);
        SetControlID(pUI->scrollBar2, kIdLastSpin, kKindSpin);
        SetControlID(pUI->scrollBar2->GetRelatedLineEdit(), kIdLastEdit, kKindEdit);
        SetControlID(pUI->toolButton1, kIdFromBeginning, kKindButton);
        SetControlID(pUI->toolButton2, kIdToEnd, kKindButton);
        SetControlID(pUI->checkBox1, kIdLoop, kKindCheckBox);
        SetControlID(pUI->pushButton3, kIdClose, kKindButton);
        SetControlID(pUI->pushButton4, kIdCancel, kKindButton);
        QObject::connect(pUI->pushButtonPlay, &QPushButton::clicked, this, [this] { OnPlay(); });
        QObject::connect(pUI->pushButton3, &QPushButton::clicked, this, [this] { OnCloseButton(); });
        QObject::connect(pUI->pushButton4, &QPushButton::clicked, this, [this] { OnCancelButton(); });
        QObject::connect(pUI->toolButton1, &QToolButton::clicked, this, [this] { OnFromBegining(); });
        QObject::connect(pUI->toolButton2, &QToolButton::clicked, this, [this] { OnToEnd(); });
        return pDialog;
    });
}

CMidiPlayRangeDialog::~CMidiPlayRangeDialog() {
    // A newer window may have taken the instance over after OnClose released it, so the pointer is
    // cleared only if it still names this object.
    if (m_pInstance == this)
        m_pInstance = nullptr;
    DestroyWindow();
}

void CMidiPlayRangeDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdLastSpin, m_spinLast);
    DDX_Control(pDX, kIdFirstSpin, m_spinFirst);
    // The first measure must be transferred before the last, whose lower limit it is. With 12
    // measures, 5 to 3 fails because 3 is below the 5 just read.
    DDX_Text(pDX, kIdFirstEdit, m_nFirst);
    DDV_MinMaxInt(pDX, m_nFirst, m_nLowest, m_nHighest);
    DDX_Text(pDX, kIdLastEdit, m_nLast);
    DDV_MinMaxInt(pDX, m_nLast, m_nFirst, m_nHighest);
    DDX_Check(pDX, kIdLoop, m_bLoop);
}

bool CMidiPlayRangeDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    if (QDialog* pDialog = GetQtDialog())
        pDialog->setWindowFlag(Qt::Tool);
    UpdateMidi(m_pMidi);
    return true;
}

void CMidiPlayRangeDialog::UpdateMidi(CMidi* midi) {
    if (!midi) {
        OnClose();
        return;
    }
    m_pMidi = midi;
    m_nLowest = 1;
    // With no measures this is 0, and both ends of the range then become 0 as well.
    m_nHighest = midi->GetMaxNumSystems();
    if (midi->GetPlayAll()) {
        m_nFirst = std::min(1, m_nHighest);
        m_nLast = m_nHighest;
    } else {
        // Stored ends beyond the model are pulled back to its last measure: a stored range of 4 to
        // 7 in a model of 6 measures shows as 5 to 6.
        m_nFirst = std::min(midi->GetPlayRangeFirst() + 1, m_nHighest);
        m_nLast = std::min(midi->GetPlayRangeLast() + 1, m_nHighest);
    }
    m_bLoop = midi->GetLoop() ? 1 : 0;
    // Without a window the fields are set and the controls left alone; OnInitDialog calls again
    // once there are controls to fill.
    if (!GetSafeHwnd())
        return;
    m_spinFirst.SetBuddy(GetDlgItem(kIdFirstEdit));
    m_spinLast.SetBuddy(GetDlgItem(kIdLastEdit));
    // The spins take 16-bit limits: a model of more measures than that would wrap to a negative limit.
    const auto limit = [](int measures) { return static_cast<short>(std::clamp(measures, 0, 0x7FFF)); };
    // For 40000 measures the spin limit is 32767, while the exchange still checks against the full
    // m_nHighest.
    m_spinFirst.SetRange(limit(m_nLowest), limit(m_nHighest));
    m_spinLast.SetRange(limit(m_nLowest), limit(m_nHighest));
    UpdateData(false);
}

// The cast gives null for a missing document or one without transport, and nothing happens then.
void CMidiPlayRangeDialog::Rewind() const {
    if (auto* document = dynamic_cast<IMidiTransportDocument*>(m_pMidi ? m_pMidi->GetDocument() : nullptr))
        document->OnRewind();
}

bool CMidiPlayRangeDialog::UpdateFields() {
    if (!m_pMidi || !UpdateData(true))
        return false;
    // Of 12 measures, 3 to 5 is stored as 2 to 4 with play-all off; 1 to 12 is stored as 0 to 11
    // with play-all on, which makes UpdateMidi show the full span even after the number of
    // measures changes.
    m_pMidi->SetPlayRange(m_nFirst - 1, m_nLast - 1);
    m_pMidi->SetPlayAll(m_nFirst == m_nLowest && m_nLast == m_nHighest);
    m_pMidi->SetLoop(m_bLoop != 0);
    Rewind();
    return true;
}

void CMidiPlayRangeDialog::OnPlay() {
    // Read before UpdateFields, because that rewinds the document. If playback was running, the
    // new range is applied and no start is sent.
    const bool wasPlaying = m_pMidi && m_pMidi->IsPlaying();
    if (!UpdateFields() || wasPlaying)
        return;
    if (auto* document = dynamic_cast<IMidiTransportDocument*>(m_pMidi->GetDocument()))
        document->OnPlayOnOff();
}

void CMidiPlayRangeDialog::OnCloseButton() {
    // Fields that fail the checks keep the window open, so the entry can be corrected.
    if (UpdateFields())
        OnClose();
}

void CMidiPlayRangeDialog::OnCancelButton() {
    // Cancel leaves the range the model had: it set the whole piece before, which threw away a range set earlier.
    OnClose();
}

// Changes the field and its edit; the model learns of it when Play or Close applies the fields.
void CMidiPlayRangeDialog::OnFromBegining() {
    m_nFirst = m_nLowest;
    SetDlgItemInt(kIdFirstEdit, static_cast<unsigned>(m_nFirst), true);
}

void CMidiPlayRangeDialog::OnToEnd() {
    m_nLast = m_nHighest;
    SetDlgItemInt(kIdLastEdit, static_cast<unsigned>(m_nLast), true);
}

// The flag makes a repeated call return at once, so the deletion is scheduled a single time. The
// base OnCancel is called by its qualified name because this class's own override leads back here.
void CMidiPlayRangeDialog::OnClose() {
    if (m_bClosing)
        return;
    m_bClosing = true;
    // Released now rather than in the destructor, so that a new window can be made while this one
    // still awaits deletion.
    if (m_pInstance == this)
        m_pInstance = nullptr;
    // The close may come from inside the window's own event handling: the window goes once that is over.
    CDialog::OnCancel();
    deleteLater();
}

} // namespace nv
