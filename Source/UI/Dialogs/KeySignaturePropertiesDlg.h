// The properties of one key signature: the number and kind of its accidentals, as one row of a list running
// from seven flats to seven sharps, and whether its change is announced at the end of the staff before. The
// caller converts the key into the row and back.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"

namespace nv {

class CKeySignaturePropertiesDlg : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CKeySignaturePropertiesDlg)
public:
    static constexpr unsigned kTemplateId = 337;
    static constexpr int kIdDontShow = 1158;
    static constexpr int kIdKey = 2036;
    static constexpr int kRows = 15;

    explicit CKeySignaturePropertiesDlg(CWnd* pParent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    int m_nDontShow = 0;
    // Key + 7: 0 seven flats, 7 no accidentals, 14 seven sharps.
    int m_nKeyIndex = 7;

private:
    // The row the dialog opened with: a list without a chosen row hands it back unchanged.
    int m_nOpenedIndex = 7;
};

} // namespace nv
