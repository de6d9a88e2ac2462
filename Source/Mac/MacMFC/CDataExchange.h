// Dialog data exchange: a dialog's DoDataExchange is a list of DDX_ calls (exchange one variable with the form
// control of an id) and DDV_ calls (validate the value just exchanged). UpdateData(FALSE) loads the variables
// into the widgets with their signals blocked; UpdateData(TRUE) saves and validates. A failure tells the user,
// focuses the control and throws a CUserException, which UpdateData turns into FALSE.
#pragma once

#include "Source/Mac/MacMFC/CString.h"

#include <initializer_list>

class QDateTime;
class QWidget;

namespace nv {

class CWnd;

class CDataExchange {
public:
    // bSaveAndValidate: widgets to variables with validation; otherwise variables to widgets.
    CDataExchange(CWnd* pDlgWnd, bool bSaveAndValidate);

    // Widgets are found by id and kind where they are exchanged: nothing to prepare, no widget.
    QWidget* PrepareCtrl(int nIDC);
    // The same for an edit control, which is noted for the length limit.
    QWidget* PrepareEditCtrl(int nIDC);
    // Focuses the last control when saving, then throws a CUserException in both directions.
    [[noreturn]] void Fail();

    // The first control under the dialog with the id and one of the kinds, tried in order; null when none.
    QWidget* FindControl(int nIDC, std::initializer_list<unsigned> kinds) const;

    int m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    int m_idLastControl = 0;
    int m_bEditLastControl = 0;
};

using BYTE = unsigned char;

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// Integers: digits with an optional leading "-", within the type's range, else the type's prompt.
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, unsigned& value);
void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void DDX_Text(CDataExchange* pDX, int nIDC, short& value);
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value);
// Reals: digits, "." and "," with an optional leading "-"; shown with two decimals.
void DDX_Text(CDataExchange* pDX, int nIDC, float& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
void DDX_Text(CDataExchange* pDX, int nIDC, QDateTime& value);
void DDX_Text(CDataExchange* pDX, int nIDC, char* value, int nMaxLen);
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value);
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value);
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_Slider(CDataExchange* pDX, int nIDC, int& value);
void DDX_Scroll(CDataExchange* pDX, int nIDC, int& value);
// Binds the control object to the form widget of the id and the object's kind.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal);
void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal);
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal);
void DDV_MinMaxUInt(CDataExchange* pDX, unsigned value, unsigned minVal, unsigned maxVal);
void DDV_MinMaxDWord(CDataExchange* pDX, unsigned value, unsigned minVal, unsigned maxVal);
void DDV_MinMaxLongLong(CDataExchange* pDX, long long value, long long minVal, long long maxVal);
void DDV_MinMaxULongLong(CDataExchange* pDX, unsigned long long value, unsigned long long minVal,
                         unsigned long long maxVal);
void DDV_MinMaxFloat(CDataExchange* pDX, float const& value, float minVal, float maxVal);
void DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal);
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
void DDV_MinMaxSlider(CDataExchange* pDX, unsigned long value, unsigned long minVal, unsigned long maxVal);

// Failure reports: show the message, then Fail.
void _AfxFailMinMaxWithFormat(CDataExchange* pDX, long long minVal, long long maxVal, const char* lpszFormat,
                              unsigned nIDPrompt);
void _AfxFailMinMaxReal(CDataExchange* pDX, double minVal, double maxVal, int precision, unsigned nIDPrompt);
void AfxFailMaxChars(CDataExchange* pDX, int nChars);
void AfxFailRadio(CDataExchange* pDX);

} // namespace nv
