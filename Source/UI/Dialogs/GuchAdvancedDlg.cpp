/*
 * Shows four framed panels, one for each operation on a chord library, and runs the chosen one on
 * the library passed in by the caller. Each button's click goes to its handler, which does the
 * work, records a code in m_nResult and ends the dialog through OnOK. OnOK and OnCancel both hand
 * m_nResult to EndDialog, so the code has to be set before either is called. Cancelling a file
 * choice or failing to save leaves the dialog open.
 */
#include "Source/UI/Dialogs/GuchAdvancedDlg.h"

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/Controls/NVQtFileDialog.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/UI/GuchLibrary.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace nv {

namespace {

constexpr CFormText GuchAdvancedText{"CGuchAdvancedDlg"};

struct CGuchAdvancedForm {
    // Has to exist before Panel is called, since Panel puts its finished frame straight into this
    // grid.
    QGridLayout* gridLayout_5 = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnDefault = nullptr;
    QPushButton* btnClear = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    // One framed panel: a picture, a text beside it, and the button under both.
    QPushButton* Panel(QDialog* dialog, int row, int column, const char* frameName, const char* picture,
                       const char* text, const char* buttonName, const char* buttonText) {
        // The frame belongs to the dialog, and the picture, text and button belong to the frame,
        // so Qt deletes them all along with the dialog.
        auto* frame = NamedFormWidget(new QFrame(dialog), frameName);
        frame->setFrameShape(QFrame::StyledPanel);
        frame->setFrameShadow(QFrame::Raised);
        auto* grid = new QGridLayout(frame);
        // The pictures are not among our resources, so the labels stay empty.
        auto* image = new QLabel(frame);
        image->setPixmap(QPixmap(picture));
        grid->addWidget(image, 0, 0);
        auto* words = new QLabel(GuchAdvancedText(text), frame);
        // Wrapping together with the expanding width lets the long texts flow over several lines
        // and take the room beside the picture, instead of forcing the panel wide.
        words->setWordWrap(true);
        words->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        grid->addWidget(words, 0, 1);
        auto* button = NamedFormWidget(new QPushButton(GuchAdvancedText(buttonText), frame), buttonName);
        grid->addWidget(button, 1, 0, 1, 2);
        gridLayout_5->addWidget(frame, row, column);
        // The button is handed back so that setupUi can keep it in its field, from where the
        // constructor gives it an id and connects it.
        return button;
    }

    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CGuchAdvancedDlg");
        dialog->resize(701, 417);
        gridLayout_5 = NamedFormWidget(new QGridLayout(dialog), "gridLayout_5");
        btnExport = Panel(dialog, 0, 0, "frame", ":/icons/GuchAExp.png", "This operation will save library on disk.",
                          "btnExport", "Export Library...");
        btnImport = Panel(dialog, 0, 1, "frame_2", ":/icons/GuchAImp.png",
                          "This operation will load library from disk. All data from active library will be "
                          "overwritten.",
                          "btnImport", "Import Library...");
        btnDefault = Panel(dialog, 1, 0, "frame_3", ":/icons/GuchARes.png",
                           "This operation will reset all library data tot default. Your changes will be lost.",
                           "btnDefault", "Reset to Default");
        btnClear = Panel(dialog, 1, 1, "frame_4", ":/icons/GuchAClr.png",
                         "This operation will clear all library data . Your changes will be lost.", "btnClear",
                         "Clear All Chords");
        // In Qt the Close button has the reject role, so the form offers no accepting button of
        // its own; the four operations do the accepting.
        buttonBox = NamedFormWidget(new QDialogButtonBox(QDialogButtonBox::Close, dialog), "buttonBox");
        buttonBox->setCenterButtons(true);
        gridLayout_5->addWidget(buttonBox, 2, 0, 1, 2);
        dialog->setWindowTitle(GuchAdvancedText("Advanced Library Management"));
    }
};

} // namespace

CGuchAdvancedDlg::CGuchAdvancedDlg(CGuchLibrary* library, CWnd* parent)
    : CDialog(kTemplateId, MainWindowIfNull(parent)), m_pLibrary(library) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CGuchAdvancedForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        // The ids run from 1024 to 1027 in the order export, import, reset, clear. The clicks are
        // connected directly below and do not depend on these numbers.
        SetControlID(pUI->btnExport, 1024, kKindButton);
        SetControlID(pUI->btnImport, 1025, kKindButton);
        SetControlID(pUI->btnDefault, 1026, kKindButton);
        SetControlID(pUI->btnClear, 1027, kKindButton);
        QObject::connect(pUI->btnExport, &QPushButton::clicked, this, [this] { OnExport(); });
        QObject::connect(pUI->btnImport, &QPushButton::clicked, this, [this] { OnImport(); });
        QObject::connect(pUI->btnDefault, &QPushButton::clicked, this, [this] { OnReset(); });
        QObject::connect(pUI->btnClear, &QPushButton::clicked, this, [this] { OnClear(); });
        return pDialog;
    });
}

void CGuchAdvancedDlg::OnOK() {
    // Ends with the recorded code in place of the usual OK value, so the caller can read from the
    // modal result which operation took place.
    EndDialog(m_nResult);
}

void CGuchAdvancedDlg::OnCancel() {
    // Closing without an operation ends with 0, like OK.
    EndDialog(m_nResult);
}

void CGuchAdvancedDlg::OnExport() {
    const QString path = NVQtFileDialog::SaveAs(NVQtFileDialog::kGuitarChordLibrary,
                                                NVQtFileDialog::kGuitarChordLibrary, QString(), nullptr);
    // An empty path means that the user cancelled the file choice. The dialog then stays open and
    // m_nResult keeps its value.
    if (path.isEmpty() || !m_pLibrary)
        return;
    // Kept in a named variable because both the save and the failure report use its bytes, and
    // constData points into it.
    const QByteArray utf8 = path.toUtf8();
    // Any value other than 0 from Save counts as a failure and is passed on to the report.
    if (const int error = m_pLibrary->Save(utf8.constData())) {
        // Nothing was written; the dialog stays for another try.
        CGuchLibrary::ReportSaveFailure(CString(utf8.constData()), error);
        return;
    }
    // An export does not change the library, so it must not cover up a code that tells of a
    // change.
    if (m_nResult == kNothing)
        m_nResult = kExported;
    OnOK();
}

void CGuchAdvancedDlg::OnImport() {
    const QString path =
        NVQtFileDialog::Open(NVQtFileDialog::kGuitarChordLibrary, NVQtFileDialog::kGuitarChordLibrary, QString());
    if (path.isEmpty() || !m_pLibrary)
        return;
    // A refused file leaves the library as it was, and no built-in library comes in its place: nothing changed.
    if (m_pLibrary->Load(path.toUtf8().constData(), false) >= 0)
        m_nResult = kImported;
    // Reached after a refused file as well, so the dialog closes either way; the code tells the
    // caller whether the library was replaced.
    OnOK();
}

void CGuchAdvancedDlg::OnReset() {
    if (m_pLibrary)
        m_pLibrary->LoadDefaultLibrary();
    // Set before OnOK, which passes m_nResult on at once; a later assignment would not reach the
    // caller. OnClear follows the same order.
    m_nResult = kReset;
    OnOK();
}

void CGuchAdvancedDlg::OnClear() {
    if (m_pLibrary)
        m_pLibrary->RemoveAll();
    m_nResult = kCleared;
    OnOK();
}

} // namespace nv
