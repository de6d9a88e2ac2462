// The properties of one time signature: a fraction, common time or cut time, picked from a list, and whether the
// courtesy signature at the end of the system before is left out.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/CString.h"

namespace nv {

class CTimeSignaturePropertiesDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 339;
    static constexpr int kIdSignature = 2036;
    static constexpr int kIdSuppressCourtesy = 1158;

    explicit CTimeSignaturePropertiesDlg(CWnd* pParent = nullptr);

    // The list shows the signature; one that is not among its rows is added as a row of its own, so that an OK
    // without a choice hands it back unchanged.
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Reads the chosen text; a text that names no signature keeps the values the dialog was given.
    void OnOK() override;

    // The list's text of a signature: "%i/%i", or "C|" (2 over 0) and "C" (any other numerator over 0).
    static CString SignatureText(int numerator, int denominator);
    // Reads "c", "C", "c|", "C|" or a fraction whose denominator is a power of two up to 128 (a leading minus is
    // dropped; a bare number n reads as n/n). False, with the values untouched, for anything else.
    static bool ParseSignature(const CString& text, int& numerator, int& denominator);

    int m_nNumerator = 4;
    // 0 marks the symbol forms.
    int m_nDenominator = 4;
    CString m_strSignature;
    int m_nSuppressCourtesy = 0;
};

} // namespace nv
