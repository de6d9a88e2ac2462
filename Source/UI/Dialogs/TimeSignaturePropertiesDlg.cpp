/*
 * Edits one time signature through a combo box of common signatures and a check box for the
 * courtesy signature. On opening, the numerator and denominator are turned into the list's text,
 * and on OK the chosen text is parsed back into them. The text in m_strSignature is the link
 * between both directions: data exchange moves it to and from the combo box, so it must be set
 * before the controls are loaded and read after they are saved.
 */
#include "Source/UI/Dialogs/TimeSignaturePropertiesDlg.h"

#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/UI/Dialogs/SignatureTypeForm.h"

#include <QCoreApplication>

#include <cstdlib>
#include <string>

namespace nv {

namespace {

constexpr CFormText TimeSignatureText{"CTimeSignaturePropertiesDlg"};

// The form "CTimeSignaturePropertiesDlg", built in code.
struct CTimeSignaturePropertiesForm : CSignatureTypeForm {
    void setupUi(QDialog* dialog) {
        Build(dialog, "CTimeSignaturePropertiesDlg",
              {"12/8", "2/2", "2/4", "3/4", "3/8", "4/4", "4/8", "6/4", "6/8", "8/8", "9/8", "C", "C|"}, true);
        SetTexts(dialog, TimeSignatureText("Time Signature properties"), TimeSignatureText("Signature type:"),
                 TimeSignatureText("Don't show signature change at the end of system."));
    }
};

// The leading integer of text as the C library reads it (0 when there is none).
int TimeSignatureLeadingInt(const std::string& text, size_t from) {
    // The bounds test covers text that ends at the slash: for "3/" the start is 2, equal to the
    // size, and the result is 0.
    return from < text.size() ? std::atoi(text.c_str() + from) : 0;
}

} // namespace

CTimeSignaturePropertiesDlg::CTimeSignaturePropertiesDlg(CWnd* pParent)
    : CDialog(kTemplateId, MainWindowIfNull(pParent)) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CTimeSignaturePropertiesForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        SetControlID(pUI->combo1, kIdSignature, kKindComboBox);
        SetControlID(pUI->check1, kIdSuppressCourtesy, kKindCheckBox);
        return pDialog;
    });
}

CString CTimeSignaturePropertiesDlg::SignatureText(int numerator, int denominator) {
    if (denominator != 0) {
        CString text;
        text.Format("%i/%i", numerator, denominator);
        return text;
    }
    // A zero denominator carries no fraction, so the numerator alone picks the symbol: 2 over 0
    // gives "C|", 4 over 0 gives "C".
    return CString(numerator == 2 ? "C|" : "C");
}

bool CTimeSignaturePropertiesDlg::ParseSignature(const CString& value, int& numerator, int& denominator) {
    CString trimmed = value;
    trimmed.TrimLeft();
    trimmed.TrimRight();
    const std::string text(static_cast<const char*>(trimmed));
    if (text == "c" || text == "C") {
        numerator = 4;
        denominator = 0;
        return true;
    }
    if (text == "c|" || text == "C|") {
        numerator = 2;
        denominator = 0;
        return true;
    }
    const int n = TimeSignatureLeadingInt(text, 0);
    const size_t slash = text.find('/');
    // Without a slash p is -1, so the denominator is read from index 0, the same digits as the
    // numerator: "8" gives 8/8, while "6" fails because 6 is not a power of two.
    const int p = slash == std::string::npos ? -1 : static_cast<int>(slash);
    const int d = TimeSignatureLeadingInt(text, static_cast<size_t>(p + 1));
    const bool powerOfTwo = d == 1 || d == 2 || d == 4 || d == 8 || d == 16 || d == 32 || d == 64 || d == 128;
    // The outputs are written after this test, so a rejected text leaves both untouched.
    if (n == 0 || p == 0 || !powerOfTwo)
        return false;
    numerator = n < 0 ? -n : n;
    denominator = d;
    return true;
}

bool CTimeSignaturePropertiesDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_strSignature = SignatureText(m_nNumerator, m_nDenominator);
    if (auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(kIdSignature))) {
        bool listed = false;
        for (int row = 0; row < combo->GetCount() && !listed; ++row) {
            CString text;
            combo->GetLBText(row, text);
            listed = text == m_strSignature;
        }
        // A signature such as 5/4 is not among the built-in rows; its row has to exist before
        // UpdateData selects by text.
        if (!listed)
            combo->AddString(m_strSignature);
    }
    UpdateData(false);
    return true;
}

void CTimeSignaturePropertiesDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_CBString(pDX, kIdSignature, m_strSignature);
    DDX_Check(pDX, kIdSuppressCourtesy, m_nSuppressCourtesy);
}

void CTimeSignaturePropertiesDlg::OnOK() {
    UpdateData(true);
    // The result can be ignored: on failure the old numerator and denominator remain and the
    // dialog still closes with OK.
    ParseSignature(m_strSignature, m_nNumerator, m_nDenominator);
    CDialog::OnOK();
}

} // namespace nv
