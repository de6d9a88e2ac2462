/*
 * Builds the forms of three dialogs and ties their controls to the members of the dialog classes:
 * a notice that shows two paths during a conversion, a choice between converting again and using
 * an existing file, and a warning with texts set by the caller. All three work alike: the
 * constructor stores a callback that creates the form and assigns control ids, and DoDataExchange
 * moves values between controls and members by those ids. No file is converted or deleted here;
 * the choice is only recorded.
 */
#include "Source/UI/Dialogs/PdfToTiffDialogs.h"

#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/Controls/NVQtRadioButtonG.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/UI/Dialogs/FormWidgets.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nv {

namespace {

// A read-only line edit suits a path better than a label would: a long one can be scrolled, and
// the text can still be selected and copied.
QLineEdit* ReadOnlyEdit(QWidget* parent, const char* name) {
    auto* edit = NewNamedWidget<QLineEdit>(parent, name);
    edit->setReadOnly(true);
    return edit;
}

// The form "CPDFtoTIFFDlg", built in code.
struct CPDFtoTIFFForm {
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* static0 = nullptr;
    QLineEdit* edit1 = nullptr;
    QLabel* static1 = nullptr;
    QLineEdit* edit4 = nullptr;
    QLabel* static2 = nullptr;

    void setupUi(QDialog* dialog) {
        dialog->setObjectName("CPDFtoTIFFDlg");
        dialog->resize(394, 143);
        verticalLayout = NamedFormWidget(new QVBoxLayout(dialog), "verticalLayout");
        static0 =
            NamedLabel(dialog, "static0", FormText("CPDFtoTIFFDlg", "Notavia is converting the PDF file to TIF:"));
        edit1 = ReadOnlyEdit(dialog, "edit1");
        static1 = NamedLabel(dialog, "static1", FormText("CPDFtoTIFFDlg", "Converted file will be saved as "));
        edit4 = ReadOnlyEdit(dialog, "edit4");
        static2 = NamedLabel(dialog, "static2", FormText("CPDFtoTIFFDlg", "Please wait..."));
        // The order of the list is the order on screen, from top to bottom. The casts are needed
        // because the loop's braced list must have a single element type, and labels and edits are
        // different pointer types.
        for (QWidget* widget :
             {static_cast<QWidget*>(static0), static_cast<QWidget*>(edit1), static_cast<QWidget*>(static1),
              static_cast<QWidget*>(edit4), static_cast<QWidget*>(static2)})
            verticalLayout->addWidget(widget);
        dialog->setWindowTitle(FormText("CPDFtoTIFFDlg", "PDF to Tiff conversion"));
    }
};

// The form "CPdfToTiffFileExistDlg", built in code: one widget a row.
struct CPdfToTiffFileExistForm {
    QGridLayout* gridLayout = nullptr;
    QLabel* static0 = nullptr;
    QLineEdit* edit1 = nullptr;
    QLabel* static1 = nullptr;
    QButtonGroup* buttonGroup = nullptr;
    NVQtRadioButtonG* radio1 = nullptr;
    QRadioButton* radio2 = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog) {
        const char* context = "CPdfToTiffFileExistDlg";
        dialog->setObjectName(context);
        dialog->resize(388, 178);
        gridLayout = NamedFormWidget(new QGridLayout(dialog), "gridLayout");
        static0 = NamedLabel(dialog, "static0", FormText(context, "File already exists:"));
        edit1 = ReadOnlyEdit(dialog, "edit1");
        static1 = NamedLabel(dialog, "static1",
                             FormText(context, "It seems to be previously converted version of this pdf."));
        // A button group is exclusive by default, so checking one radio button clears the other.
        // It is no widget and therefore does not appear in the list of rows below.
        buttonGroup = NamedFormWidget(new QButtonGroup(dialog), "buttonGroup");
        radio1 = NamedFormWidget(new NVQtRadioButtonG(dialog), "radio1");
        radio1->setText(FormText(context, "Delete this file and convert PDF again."));
        radio2 = NamedFormWidget(new QRadioButton(dialog), "radio2");
        radio2->setText(FormText(context, "Don't convert PDF, just use this file."));
        buttonGroup->addButton(radio1);
        buttonGroup->addButton(radio2);
        // Converting again is checked when the form is built; a later load of m_nChoice through
        // the data exchange can change that.
        radio1->setChecked(true);
        buttonBox =
            NamedFormWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog), "buttonBox");
        // The row counts up with the list: the first label lands in row 0, the path in row 1, the
        // radio buttons in rows 3 and 4 and the button box in row 5.
        int row = 0;
        for (QWidget* widget :
             {static_cast<QWidget*>(static0), static_cast<QWidget*>(edit1), static_cast<QWidget*>(static1),
              static_cast<QWidget*>(radio1), static_cast<QWidget*>(radio2), static_cast<QWidget*>(buttonBox)})
            gridLayout->addWidget(widget, row++, 0);
        dialog->setWindowTitle(FormText(context, "PDF to Tiff conversion"));
    }
};

// The recognition warning's form: the message over OK and Cancel, whose captions the data exchange sets.
struct CRecognitionWarningForm {
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* labelMessage = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog) {
        dialog->setObjectName("CRecognitionWarningDlg");
        verticalLayout = NamedFormWidget(new QVBoxLayout(dialog), "verticalLayout");
        // The label starts empty; the caller's message reaches it through the data exchange.
        labelMessage = NamedLabel(dialog, "labelMessage", QString());
        labelMessage->setWordWrap(true);
        // A wrapping label can shrink to a narrow, tall column, so the minimum width keeps the
        // lines of the message readable.
        labelMessage->setMinimumWidth(320);
        verticalLayout->addWidget(labelMessage);
        buttonBox = CenteredOkCancelButtons(dialog);
        verticalLayout->addWidget(buttonBox);
        dialog->setWindowTitle(FormText("CRecognitionWarningDlg", "Recognition"));
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CPDFtoTIFFDlg, CDialog)

CPDFtoTIFFDlg::CPDFtoTIFFDlg(CWnd* pParent) : CDialog(kTemplateId, MainWindowIfNull(pParent)) {
    // The lambda is stored and run later, when the dialog is created, so this object must still
    // exist then.
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CPDFtoTIFFForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        SetControlID(pUI->edit1, kIdPdfPath, kKindEdit);
        SetControlID(pUI->edit4, kIdTiffPath, kKindEdit);
        return pDialog;
    });
}

CPDFtoTIFFDlg::~CPDFtoTIFFDlg() = default;

// Both edits are read-only, so saving returns the paths that were loaded. A path assigned while
// the window is already open shows only after another UpdateData(false).
void CPDFtoTIFFDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kIdPdfPath, m_strPdfPath);
    DDX_Text(pDX, kIdTiffPath, m_strTiffPath);
}

IMPLEMENT_DYNAMIC(CPdfToTiffFileExistDlg, CDialog)

CPdfToTiffFileExistDlg::CPdfToTiffFileExistDlg(CWnd* pParent) : CDialog(kTemplateId, MainWindowIfNull(pParent)) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CPdfToTiffFileExistForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        SetControlID(pUI->edit1, kIdTiffPath, kKindEdit);
        // DDX_Radio addresses a group by its first button. That is why radio1 carries the id used
        // for the choice and the group kind, while radio2 is a plain member of the group.
        SetControlID(pUI->radio1, kIdChoice, kKindGroupRadioButton);
        SetControlID(pUI->radio2, kIdKeepFile, kKindRadioButton);
        return pDialog;
    });
}

CPdfToTiffFileExistDlg::~CPdfToTiffFileExistDlg() = default;

void CPdfToTiffFileExistDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kIdTiffPath, m_strTiffPath);
    // The number is the position of the checked button in the group: 0 for deleting the file and
    // converting again, 1 for using the file as it is. Swapping the two radio buttons would
    // therefore reverse the meaning of m_nChoice for the caller.
    DDX_Radio(pDX, kIdChoice, m_nChoice);
}

CRecognitionWarningDlg::CRecognitionWarningDlg(CWnd* pParent) : CDialog(kTemplateId, MainWindowIfNull(pParent)) {
    // The form is ours; the caller's texts arrive through the data exchange.
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CRecognitionWarningForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        // Only the message label gets its id here; the data exchange addresses the two buttons by
        // the standard IDOK and IDCANCEL.
        SetControlID(pUI->labelMessage, kIdMessage, kKindStatic);
        return pDialog;
    });
}

CRecognitionWarningDlg::~CRecognitionWarningDlg() = default;

// All three texts pass through the same exchange, so they must be set before the window is created
// to appear when it opens. The strings for OK and Cancel replace the buttons' standard captions,
// and an empty string would leave a button without one.
void CRecognitionWarningDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kIdMessage, m_strMessage);
    DDX_Text(pDX, IDOK, m_strOK);
    DDX_Text(pDX, IDCANCEL, m_strCancel);
}

} // namespace nv
