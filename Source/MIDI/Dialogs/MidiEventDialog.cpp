/*
 * Builds an editor for one MIDI event around parameter objects that make their own controls. The
 * form starts with its rows hidden; OnInitDialog asks the event for its parameters, lets each make
 * a control and shows the rows that got one. OK passes parameters and controls to the installed
 * applier inside an undo operation, while Cancel and Delete drop them. All these ways out, and the
 * destructor, free both lists through Release.
 */
#include "Source/MIDI/Dialogs/MidiEventDialog.h"

#include "Source/MIDI/Dialogs/MidiDialogField.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/MIDI/MidiParam.h"
#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/Geometry.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/Operations/ScoreOperator.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace nv {

namespace {

constexpr CFormText EventText{"CMidiEventDialog"};

// One applier serves every dialog of this class; while it is null, OK leaves the event unchanged.
CMidiEventDialog::ParamsApplier g_applier = nullptr;

// The label stands at the given grid row and its frame one row below, so stacked entries must be
// two rows apart: Velocity at 6 has its frame at 7, and P3 follows at 8.
struct CRowPlace {
    const char* label;
    const char* text;
    const char* frame;
    int row;
    int column;
    int columns;
};

// Rows 1 to 4 side by side in pairs, the values of the event's kind below across the whole width.
constexpr CRowPlace kPlaces[CMidiEventDialog::kRows] = {
    {"labelChannel", "Voice", "frameChannel", 0, 0, 1},
    {"labelTime", "Time", "frameTime", 0, 1, 1},
    {"labelDuration", "Duration", "frameDuration", 2, 0, 1},
    {"labelPitch", "Pitch", "framePitch", 2, 1, 1},
    {"labelP2", "Velocity", "frameP2", 6, 0, 3},
    {"labelP3", "P3", "frameP3", 8, 0, 3},
    {"labelP4", "P4", "frameP4", 10, 0, 3},
    {"labelP5", "P5", "frameP5", 12, 0, 3},
    {"labelP6", "P6", "frameP6", 14, 0, 3},
};

} // namespace

// Entry i of both arrays belongs to parameter i + 1, because the status takes no row.
struct CMidiEventForm {
    QLabel* labels[CMidiEventDialog::kRows] = {};
    QFrame* frames[CMidiEventDialog::kRows] = {};
    QDialogButtonBox* buttonBox = nullptr;
    QPushButton* deleteBtn = nullptr;

    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CMidiEventDialog");
        dialog->resize(413, 390);
        dialog->setMinimumWidth(250);
        auto* grid = new QGridLayout(dialog);
        for (int i = 0; i < CMidiEventDialog::kRows; ++i) {
            const CRowPlace& place = kPlaces[i];
            labels[i] = NamedDialogWidget(new QLabel(EventText(place.text), dialog), place.label);
            frames[i] = NamedDialogWidget(new QFrame(dialog), place.frame);
            frames[i]->setFrameShape(QFrame::NoFrame);
            // OnInitDialog puts the parameter's control into this layout, so each frame needs one
            // even while it is empty.
            auto* inside = new QVBoxLayout(frames[i]);
            inside->setContentsMargins(0, 0, 0, 0);
            grid->addWidget(labels[i], place.row, place.column, 1, place.columns);
            grid->addWidget(frames[i], place.row + 1, place.column, 1, place.columns);
            labels[i]->hide();
            frames[i]->hide();
        }
        auto* buttons = new QVBoxLayout;
        buttonBox = DialogOkCancel(dialog, Qt::Vertical);
        buttons->addWidget(buttonBox);
        deleteBtn = NamedDialogWidget(new QPushButton(EventText("Delete"), dialog), "deleteBtn");
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // press Delete.
        deleteBtn->setAutoDefault(false);
        deleteBtn->hide();
        buttons->addWidget(deleteBtn);
        buttons->addStretch();
        // The buttons take column 2 of grid rows 0 to 2, beside the paired rows; the rows that
        // span all three columns begin only at 6.
        grid->addLayout(buttons, 0, 2, 3, 1);
        dialog->setWindowTitle(EventText("Note On"));
    }
};

IMPLEMENT_DYNAMIC(CMidiEventDialog, CDialog)

CMidiEventDialog::ParamsApplier CMidiEventDialog::SetParamsApplier(ParamsApplier applier) {
    // The former applier is handed back, so a caller can reinstall it later.
    ParamsApplier old = g_applier;
    g_applier = applier;
    return old;
}

CMidiEventDialog::CMidiEventDialog(CMidiTrackEvent* event, CWnd* parent, bool showDelete)
    : CDialog(kTemplateId, MainWindowIfNull(parent)), m_pEvent(event), m_bShowDelete(showDelete) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CMidiEventForm>;
        m_pForm = pUI;
        CWnd* pParentWnd = MainWindowIfNull(m_pParentWnd);
        auto* pDialog = new NVQtDialog(pUI, pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, this);
        // DoDataExchange binds the members to the widgets by these ids, so they have to be set as
        // the form is made.
        for (int i = 0; i < kRows; ++i) {
            SetControlID(pUI->labels[i], kLabelIds[i], kKindStatic);
            SetControlID(pUI->frames[i], kFrameIds[i], kKindStatic);
        }
        SetControlID(pUI->deleteBtn, kIdDelete, kKindButton);
        QObject::connect(pUI->deleteBtn, &QPushButton::clicked, this, [this] { OnDeleteButtonClicked(); });
        // The form ends with its window; clearing the pointer then keeps it from dangling.
        QObject::connect(pDialog, &QObject::destroyed, this, [this] { m_pForm = nullptr; });
        return pDialog;
    });
}

CMidiEventDialog::~CMidiEventDialog() {
    Release();
}

void CMidiEventDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdDelete, m_btnDelete);
    for (int i = 0; i < kRows; ++i) {
        DDX_Control(pDX, kLabelIds[i], m_stLabel[i]);
        DDX_Control(pDX, kFrameIds[i], m_stFrame[i]);
    }
}

bool CMidiEventDialog::OnInitDialog() {
    if (!CDialog::OnInitDialog())
        return false;
    // Frees what an earlier opening of the same object may have left, since the assignments below
    // would overwrite the pointers without deleting anything.
    Release();
    m_controls.assign(kParamSlots, nullptr);
    m_params.assign(kParamSlots, nullptr);
    if (!m_pEvent || !m_pForm)
        return true;
    if (QWidget* window = GetQtDialog())
        window->setWindowTitle(QString::fromUtf8(m_pEvent->GetParamString(0, m_timeType).GetString()));
    // Parameters beyond the last slot are ignored, which keeps i - 1 within the nine labels and
    // frames.
    const int count = std::min(m_pEvent->GetParamCount(), kParamSlots);
    for (int i = 0; i < count; ++i) {
        CMidiParam* param = m_pEvent->GetParam(i);
        // Stored before the status is skipped, so that object also reaches the applier and is
        // deleted by Release.
        m_params[static_cast<size_t>(i)] = param;
        // The status (index 0) is the title: it has no row.
        if (!param || i == 0)
            continue;
        param->SetTimeType(m_timeType);
        param->UpdateFromEvent();
        QFrame* frame = m_pForm->frames[i - 1];
        const QRect geometry = frame->geometry();
        // QRect's right and bottom are the last pixels inside, CRect's the first ones outside: a
        // frame at 10 that is 100 wide has right() 109 and needs 110 here.
        const CRect rect(geometry.left(), geometry.top(), geometry.right() + 1, geometry.bottom() + 1);
        CWnd* control = param->CreateControl(rect, this, static_cast<unsigned>(i + kControlIdBase));
        // Kept even when it has no widget, so that Release still deletes it.
        m_controls[static_cast<size_t>(i)] = control;
        QWidget* widget = control ? control->GetSafeHwnd() : nullptr;
        if (!widget)
            continue;
        frame->layout()->addWidget(widget);
        m_pForm->labels[i - 1]->setText(QString::fromUtf8(m_pEvent->GetParamName(i).GetString()));
        m_pForm->labels[i - 1]->show();
        frame->show();
        widget->show();
    }
    m_pForm->deleteBtn->setVisible(m_bShowDelete);
    // Follows the loop because the height needed depends on which rows are showing.
    SetHeightConstraint(SizeConstraintFixed);
    return true;
}

// Controls go before the parameter objects that made them. Freed slots are set to null through the
// references, so a repeated call, such as the destructor's after OnOK, finds nothing left to free.
void CMidiEventDialog::Release() {
    for (CWnd*& control : m_controls) {
        if (control) {
            control->DestroyWindow();
            delete control;
        }
        control = nullptr;
    }
    for (CMidiParam*& param : m_params) {
        delete param;
        param = nullptr;
    }
}

void CMidiEventDialog::OnOK() {
    CMidi* midi = m_pEvent ? m_pEvent->GetMidi() : nullptr;
    if (!midi)
        return;
    // Inside an operation the opener has open, this step becomes part of it.
    CScoreOperator* op = midi->GetOperator();
    if (op)
        op->BeginOperation(kUndoChange);
    // The applier gets the live controls and parameter objects, so it has to run before Release
    // destroys them.
    const bool changed = g_applier && g_applier(m_pEvent, m_params, m_controls);
    Release();
    if (op)
        op->FinishOperation();
    // Views are refreshed only for a real change, and only once the operation is finished.
    if (IMidiDocument* doc = changed ? midi->GetDocument() : nullptr)
        doc->UpdateMidiViews(nullptr, 0, nullptr);
    CDialog::OnOK();
}

void CMidiEventDialog::OnCancel() {
    // There is nothing to roll back: this dialog changes the event only through the applier in
    // OnOK.
    Release();
    CDialog::OnCancel();
}

void CMidiEventDialog::OnDeleteButtonClicked() {
    // Releasing first means that no parameter object of this dialog is left when the opener
    // deletes the event.
    Release();
    EndDialog(kIdDelete);
}

} // namespace nv
