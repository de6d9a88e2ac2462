/*
 * Moves values between a dialog's Qt widgets and plain variables, in the direction set by
 * m_bSaveAndValidate, and checks values on the way back. A typical exchange notes its id in
 * m_idLastControl, looks the widget up by id and kind, and leaves the variable alone when there is
 * none. Numbers are saved through a character filter and loaded through the CString form of
 * DDX_Text. Validators come after the exchange they belong to, because a failure focuses whichever
 * control was noted last. A failed check shows its message and then calls Fail, which throws, so
 * later exchanges in the same pass do not run.
 */
#include "Source/Mac/MacMFC/CDataExchange.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CException.h"
#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/Controls/ControlHelpers.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/Controls/NVQtRadioButtonG.h"
#include "Source/Mac/MacMFC/WidgetUtils.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/UI/Strings/StringIds.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace nv {

namespace {

// Null when there is no exchange object, no dialog or no window yet; FindControl and DDX_Control
// both stop on it.
QWidget* TopWidget(const CDataExchange* pDX) {
    return pDX && pDX->m_pDlgWnd ? pDX->m_pDlgWnd->GetSafeHwnd() : nullptr;
}

void Prompt(unsigned nIDPrompt, unsigned nType = 0) {
    AfxMessageBox(nIDPrompt, nType, nIDPrompt);
}

// The line edit, else the label, of the id; null when neither.
QWidget* TextControl(CDataExchange* pDX, int nIDC) {
    // The order matters: if an edit and a label share the id, the edit is the one read and
    // written.
    return pDX->FindControl(nIDC, {kKindEdit, kKindStatic});
}

// A widget that is neither gives an empty string, which the integer and real paths both read as 0.
QString ControlText(QWidget* pControl) {
    if (auto* pEdit = qobject_cast<QLineEdit*>(pControl))
        return pEdit->text();
    if (auto* pLabel = qobject_cast<QLabel*>(pControl))
        return pLabel->text();
    return QString();
}

// Digits only, with one optional leading "-"; empty is accepted.
bool IsIntegerText(const QByteArray& text) {
    // The minus counts only at index 0, so "-5" passes while "5-", "+5" and " 5" are refused. A
    // lone "-" passes as well and is turned into 0 by SaveInteger.
    for (int i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (!(c >= '0' && c <= '9') && !(i == 0 && c == '-'))
            return false;
    }
    return true;
}

// Saves the control's integer text into value if it lies in [lo, hi]; otherwise the prompt and Fail.
long long SaveInteger(CDataExchange* pDX, int nIDC, long long lo, long long hi, unsigned nIDPrompt, bool& bFound) {
    // Noted before any check, so that Fail knows which control to focus.
    pDX->m_idLastControl = nIDC;
    QWidget* pControl = TextControl(pDX, nIDC);
    // Tells a missing control apart from a text that reads as 0; callers write their variable only
    // when this is true.
    bFound = pControl != nullptr;
    if (!pControl)
        return 0;
    const QByteArray text = ControlText(pControl).toUtf8();
    if (!IsIntegerText(text)) {
        Prompt(nIDPrompt);
        // Fail throws, so the parsing below sees only text that passed the filter.
        pDX->Fail();
    }
    // Parsed wide and checked against the variable's range: a long row of digits must not overflow.
    errno = 0;
    // Empty text and a lone "-" count as 0 and still go through the range test. strtoll does not
    // clear errno on success, which is why it is reset just before.
    const long long value = text.isEmpty() || text == "-" ? 0 : std::strtoll(text.constData(), nullptr, 10);
    // An overflowing text makes strtoll return the nearest long long limit. Where hi is that same
    // limit, as for a 64-bit long, the comparison alone would accept it; only ERANGE reveals the
    // overflow.
    if (errno == ERANGE || value < lo || value > hi) {
        Prompt(nIDPrompt);
        pDX->Fail();
    }
    return value;
}

// Wraps the text in a CString because the overload takes a reference; when loading it is only
// read. That overload also finds group boxes and push buttons, so an integer can be loaded into a
// caption although SaveInteger reads only edits and labels.
void LoadText(CDataExchange* pDX, int nIDC, const char* lpszText) {
    CString text(lpszText);
    DDX_Text(pDX, nIDC, text);
}

// Shared by the integer types wider than a byte. lpszFormat goes straight to snprintf with value,
// so it has to match T: "%ld" for long, "%u" for unsigned. When saving, a refused text throws
// inside SaveInteger before value is assigned, so the variable keeps its old content.
template <class T>
void ExchangeInteger(CDataExchange* pDX, int nIDC, T& value, long long lo, long long hi, unsigned nIDPrompt,
                     const char* lpszFormat) {
    if (pDX->m_bSaveAndValidate) {
        bool bFound = false;
        const long long parsed = SaveInteger(pDX, nIDC, lo, hi, nIDPrompt, bFound);
        if (bFound)
            value = static_cast<T>(parsed);
        return;
    }
    // The longest 64-bit decimal takes 20 characters including the sign, so 32 leave room for the
    // terminator.
    char text[32];
    std::snprintf(text, sizeof(text), lpszFormat, value);
    LoadText(pDX, nIDC, text);
}

// Looks for the edit or label before choosing the direction, so unlike integers a real is never
// loaded into a button or group box.
template <class T> void ExchangeReal(CDataExchange* pDX, int nIDC, T& value) {
    pDX->m_idLastControl = nIDC;
    QWidget* pControl = TextControl(pDX, nIDC);
    if (!pControl)
        return;
    if (!pDX->m_bSaveAndValidate) {
        char text[64];
        // Two decimals are all the widget keeps: 3.14159 is shown as "3.14", and saving afterwards
        // stores 3.14 in the variable.
        std::snprintf(text, sizeof(text), "%0.2f", static_cast<double>(value));
        LoadText(pDX, nIDC, text);
        return;
    }
    const QByteArray text = ControlText(pControl).toUtf8();
    // Exponents are refused, since "e" is not in the accepted set: "1e5" brings up the prompt.
    // Empty text skips the loop and is stored as 0.
    for (int i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (!((c >= '0' && c <= '9') || c == '.' || c == ',' || (i == 0 && c == '-'))) {
            Prompt(AFX_IDP_PARSE_REAL);
            pDX->Fail();
        }
    }
    value = static_cast<T>(std::atof(text.constData()));
}

} // namespace

// The dialog pointer is borrowed: the exchange object does not delete it, so the dialog has to
// outlive it.
CDataExchange::CDataExchange(CWnd* pDlgWnd, bool bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate ? 1 : 0), m_pDlgWnd(pDlgWnd) {}

QWidget* CDataExchange::PrepareCtrl(int) {
    return nullptr;
}

// Once set, the flag stays set for the life of the exchange object; DDV_MaxChars puts a length
// limit on the widget only when it is set.
QWidget* CDataExchange::PrepareEditCtrl(int) {
    m_bEditLastControl = 1;
    return nullptr;
}

// The outer loop runs over the kinds, so an earlier kind wins wherever its widget sits in the
// dialog. GetControlByID reports success with 0.
QWidget* CDataExchange::FindControl(int nIDC, std::initializer_list<unsigned> kinds) const {
    QWidget* pTop = TopWidget(this);
    if (!pTop)
        return nullptr;
    for (const unsigned kind : kinds) {
        const ControlID id{nIDC, kind};
        QWidget* pFound = nullptr;
        if (GetControlByID(pTop, &id, &pFound) == 0)
            return pFound;
    }
    return nullptr;
}

void CDataExchange::Fail() {
    if (m_bSaveAndValidate && m_idLastControl != 0 && m_pDlgWnd) {
        // If the dialog has no item for the id, the focus stays where it is, but the exception is
        // still thrown.
        if (CWnd* pControl = m_pDlgWnd->GetDlgItem(m_idLastControl))
            ::nv::SetFocus(pControl->GetSafeHwnd());
    }
    // Thrown as a pointer to a heap object, in the MFC manner: a handler must catch the pointer
    // type, as one that catches by reference would not match.
    throw new CUserException;
}

// ---- Texts

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    pDX->m_idLastControl = nIDC;
    // All four kinds can be loaded, but only edits and labels are read back below. For a button or
    // group box, saving leaves the variable as it was.
    QWidget* pControl = pDX->FindControl(nIDC, {kKindEdit, kKindStatic, kKindGroupBox, kKindButton});
    if (!pControl)
        return;
    if (pDX->m_bSaveAndValidate) {
        if (qobject_cast<QLineEdit*>(pControl) || qobject_cast<QLabel*>(pControl))
            value = CString(ControlText(pControl));
        return;
    }
    // The CString bytes are taken as UTF-8, so variables must hold UTF-8 for accented text to show
    // correctly.
    const QString text = QString::fromUtf8(static_cast<const char*>(value));
    // The casts name unrelated Qt classes, so at most one branch applies. A button that is not a
    // QPushButton matches none and keeps its caption.
    ChangeSilently(pControl, [&text](QWidget& control) {
        if (auto* pEdit = qobject_cast<QLineEdit*>(&control))
            pEdit->setText(text);
        else if (auto* pLabel = qobject_cast<QLabel*>(&control))
            pLabel->setText(text);
        else if (auto* pButton = qobject_cast<QPushButton*>(&control))
            pButton->setText(text);
        else if (auto* pGroup = qobject_cast<QGroupBox*>(&control))
            pGroup->setTitle(text);
    });
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
    ExchangeInteger(pDX, nIDC, value, INT_MIN, INT_MAX, AFX_IDP_PARSE_INT, "%d");
}

// The accepted range runs from INT_MIN to UINT_MAX: "4294967295" is stored as it stands,
// "-2147483649" is refused.
void DDX_Text(CDataExchange* pDX, int nIDC, unsigned& value) {
    // A negative entry wraps, as it always has ("-1" is the largest value).
    ExchangeInteger(pDX, nIDC, value, INT_MIN, UINT_MAX, AFX_IDP_PARSE_UINT, "%u");
}

void DDX_Text(CDataExchange* pDX, int nIDC, long& value) {
    ExchangeInteger(pDX, nIDC, value, LONG_MIN, LONG_MAX, AFX_IDP_PARSE_INT, "%ld");
}

void DDX_Text(CDataExchange* pDX, int nIDC, short& value) {
    ExchangeInteger(pDX, nIDC, value, SHRT_MIN, SHRT_MAX, AFX_IDP_PARSE_INT, "%hd");
}

// Saving accepts INT_MIN to 255 and keeps the low byte: "-300" is stored as 212, while "256"
// brings up the byte prompt and leaves the variable alone.
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value) {
    if (pDX->m_bSaveAndValidate) {
        bool bFound = false;
        // Negative entries keep their low eight bits ("-1" is 255); 256 and more are refused.
        const long long parsed = SaveInteger(pDX, nIDC, INT_MIN, 255, AFX_IDP_PARSE_BYTE, bFound);
        if (bFound)
            value = static_cast<BYTE>(parsed & 0xFF);
        return;
    }
    // At most three digits and the terminator are written.
    char text[8];
    std::snprintf(text, sizeof(text), "%u", static_cast<unsigned>(value));
    LoadText(pDX, nIDC, text);
}

void DDX_Text(CDataExchange* pDX, int nIDC, float& value) {
    ExchangeReal(pDX, nIDC, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
    ExchangeReal(pDX, nIDC, value);
}

void DDX_Text(CDataExchange*, int, QDateTime&) {}

// Notes the control and marks it as an edit, which lets a DDV_MaxChars that follows set its length
// limit on the widget.
void DDX_Text(CDataExchange* pDX, int nIDC, char*, int) {
    pDX->m_idLastControl = nIDC;
    pDX->PrepareEditCtrl(nIDC);
}

// ---- Buttons

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    pDX->m_idLastControl = nIDC;
    QWidget* pControl = pDX->FindControl(nIDC, {kKindCheckBox, kKindRadioButton});
    if (!pControl)
        return;
    // A QCheckBox is a QAbstractButton too, so both pointers are set for it. The check box must be
    // tested first below, or its third state would be lost.
    auto* pCheck = qobject_cast<QCheckBox*>(pControl);
    auto* pButton = qobject_cast<QAbstractButton*>(pControl);
    if (pDX->m_bSaveAndValidate) {
        // 1 is checked, 2 is partially checked and 0 is unchecked; loading uses the same numbers.
        if (pCheck)
            value = pCheck->checkState() == Qt::Checked ? 1 : pCheck->checkState() == Qt::PartiallyChecked ? 2 : 0;
        else if (pButton)
            value = pButton->isChecked() ? 1 : 0;
        return;
    }
    // The unsigned cast catches negatives with the same comparison: -1 becomes 4294967295, which
    // is above 2. The caller's variable is reset to 0 as well, not just the widget.
    if (static_cast<unsigned>(value) > 2)
        value = 0;
    const int state = value;
    ChangeSilently(pControl, [pCheck, pButton, state](QWidget&) {
        if (pCheck) {
            // Loading 0 or 1 later does not switch the third state off again, so the user can
            // still reach it by clicking.
            if (state == 2)
                pCheck->setTristate(true);
            pCheck->setCheckState(state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
        } else if (pButton) {
            pButton->setChecked(state != 0);
        }
    });
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
    pDX->m_idLastControl = nIDC;
    QWidget* pControl = pDX->FindControl(nIDC, {kKindRadioButton, kKindGroupRadioButton});
    if (!pControl)
        return;
    // A group widget exchanges the index of its checked button; a single radio button, handled
    // further down, exchanges 0 or 1.
    if (auto* pGroup = qobject_cast<NVQtRadioButtonG*>(pControl)) {
        if (pDX->m_bSaveAndValidate) {
            value = pGroup->checkedIndex();
        } else if (value >= 0) {
            const int index = value;
            ChangeSilently(pGroup, [index](NVQtRadioButtonG& group) { group.setCheckedIndex(index); });
        }
        return;
    }
    auto* pButton = qobject_cast<QAbstractButton*>(pControl);
    if (!pButton)
        return;
    if (pDX->m_bSaveAndValidate) {
        value = pButton->isChecked() ? 1 : 0;
        return;
    }
    // As in DDX_Check, a value outside 0 to 2 is reset in the variable itself; 1 and 2 both check
    // the button.
    if (static_cast<unsigned>(value) > 2)
        value = 0;
    const bool bChecked = value != 0;
    ChangeSilently(pButton, [bChecked](QAbstractButton& button) { button.setChecked(bChecked); });
}

// ---- Combo and list boxes

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
    pDX->m_idLastControl = nIDC;
    // qobject_cast passes null through, so the one test below covers a missing control and a
    // widget that is not a combo box.
    auto* pCombo = qobject_cast<QComboBox*>(pDX->FindControl(nIDC, {kKindComboBox, kKindEditComboBox}));
    if (!pCombo)
        return;
    if (pDX->m_bSaveAndValidate) {
        value = CString(pCombo->currentText());
        return;
    }
    const QString text = QString::fromUtf8(static_cast<const char*>(value));
    // In an editable combo this replaces the text; in any other Qt selects the matching item and
    // changes nothing when there is no match.
    ChangeSilently(pCombo, [&text](QComboBox& combo) { combo.setCurrentText(text); });
}

// Saves exactly as DDX_CBString does; loading leaves the selection untouched.
void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value) {
    if (pDX->m_bSaveAndValidate)
        DDX_CBString(pDX, nIDC, value);
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
    pDX->m_idLastControl = nIDC;
    auto* pCombo = qobject_cast<QComboBox*>(pDX->FindControl(nIDC, {kKindComboBox}));
    if (!pCombo)
        return;
    if (pDX->m_bSaveAndValidate) {
        // Qt gives -1 when nothing is selected, and that is what the variable receives.
        index = pCombo->currentIndex();
        return;
    }
    // Loading goes through the dialog's control object, so the widget changes only if that object
    // is a CComboBox. m_pDlgWnd cannot be null here, as FindControl finds nothing without a
    // dialog.
    if (auto* pComboBox = dynamic_cast<CComboBox*>(pDX->m_pDlgWnd->GetDlgItem(nIDC)))
        pComboBox->SetCurSel(index);
}

// List-box messages are not delivered: saving empties the text or stores 0, loading does nothing.
void DDX_LBString(CDataExchange* pDX, int, CString& value) {
    if (pDX->m_bSaveAndValidate)
        value.Empty();
}

void DDX_LBStringExact(CDataExchange* pDX, int, CString& value) {
    if (pDX->m_bSaveAndValidate)
        value.Empty();
}

void DDX_LBIndex(CDataExchange* pDX, int, int& index) {
    if (pDX->m_bSaveAndValidate)
        index = 0;
}

// ---- Sliders and scroll bars

namespace {
// Sliders and scroll bars exchange their value alike; only the way to the widget differs.
void ExchangeSliderValue(const CDataExchange* pDX, QAbstractSlider* pSlider, int& value) {
    // Null stands for a missing control as well as for a widget of another type, so both callers
    // can pass their cast result on untested.
    if (!pSlider)
        return;
    if (pDX->m_bSaveAndValidate)
        value = pSlider->value();
    else
        SetValueSilently(pSlider, value);
}
} // namespace

void DDX_Slider(CDataExchange* pDX, int nIDC, int& value) {
    pDX->m_idLastControl = nIDC;
    ExchangeSliderValue(pDX, qobject_cast<QSlider*>(pDX->FindControl(nIDC, {kKindSlider})), value);
}

void DDX_Scroll(CDataExchange* pDX, int nIDC, int& value) {
    // Found through the dialog's item of that id, not by kind, so any QAbstractSlider behind the
    // item will do.
    CWnd* pItem = pDX->m_pDlgWnd ? pDX->m_pDlgWnd->GetDlgItem(nIDC) : nullptr;
    ExchangeSliderValue(pDX, pItem ? qobject_cast<QAbstractSlider*>(pItem->GetSafeHwnd()) : nullptr, value);
}

// Works the same in both directions: m_bSaveAndValidate is not consulted.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    QWidget* pTop = TopWidget(pDX);
    if (!pTop || !IsWindow(pTop))
        return;
    pDX->m_idLastControl = nIDC;
    const ControlID id{nIDC, rControl.GetControlKind()};
    QWidget* pFound = nullptr;
    if (GetControlByID(pTop, &id, &pFound) != 0 || !pFound) {
        // Controls whose class carries no kind take the one of their form widget.
        if (rControl.GetControlKind() != 0 || !(pFound = ::nv::GetDlgItem(pTop, nIDC)))
            return;
    }
    // The exchange runs again with each UpdateData. An object already bound to this widget stops
    // here, so its handlers are not installed a second time.
    if (rControl.GetSafeHwnd() == pFound)
        return;
    rControl.Attach(pFound);
    pDX->m_pDlgWnd->MacSetChild(nIDC, &rControl);
    rControl.InstallHandlers();
    rControl.SetControlAction();
}

// ---- Validation

void _AfxFailMinMaxWithFormat(CDataExchange* pDX, long long minVal, long long maxVal, const char* lpszFormat,
                              unsigned nIDPrompt) {
    // Returns without failing when loading, so a variable that is out of range can still be shown.
    if (!pDX->m_bSaveAndValidate)
        return;
    char lower[32];
    char upper[32];
    // The formats passed in read an int-sized argument, so the bound is cut to 32 bits first. An
    // unsigned bound of 4294967295 becomes the int -1, which "%u" prints as 4294967295 again.
    std::snprintf(lower, sizeof(lower), lpszFormat, static_cast<int>(minVal & 0xFFFFFFFF));
    std::snprintf(upper, sizeof(upper), lpszFormat, static_cast<int>(maxVal & 0xFFFFFFFF));
    CString prompt;
    prompt.LoadString(nIDPrompt);
    // The integer prompt carries printf placeholders, the others %1 and %2.
    CString message;
    if (prompt.Find("%1") >= 0) {
        AfxFormatString2(message, nIDPrompt, lower, upper);
    } else {
        // Both placeholder types become "%s", so one search finds either and the bounds, already
        // text, are spliced in without printf.
        const QByteArray bytes = QString::fromUtf8(static_cast<const char*>(prompt))
                                     .replace(QStringLiteral("%d"), QStringLiteral("%s"))
                                     .replace(QStringLiteral("%u"), QStringLiteral("%s"))
                                     .toUtf8();
        const int first = bytes.indexOf("%s");
        const int second = first >= 0 ? bytes.indexOf("%s", first + 2) : -1;
        QByteArray built = bytes;
        // For "From %d to %d." with bounds 1 and 10, first is 5 and second is 11; the middle piece
        // is the four characters " to ", giving "From 1 to 10." With fewer than two placeholders
        // no bounds are inserted.
        if (second >= 0)
            built =
                bytes.left(first) + lower + bytes.mid(first + 2, second - first - 2) + upper + bytes.mid(second + 2);
        message = built.constData();
    }
    AfxMessageBox(message, MB_ICONEXCLAMATION, nIDPrompt);
    pDX->Fail();
}

void _AfxFailMinMaxReal(CDataExchange* pDX, double minVal, double maxVal, int precision, unsigned nIDPrompt) {
    if (!pDX->m_bSaveAndValidate)
        return;
    char lower[64];
    char upper[64];
    // "%.*g" takes the number of significant digits from precision: with 6, the bound 0.5 prints
    // as "0.5" and 1234567 as "1.23457e+06".
    std::snprintf(lower, sizeof(lower), "%.*g", precision, minVal);
    std::snprintf(upper, sizeof(upper), "%.*g", precision, maxVal);
    CString message;
    AfxFormatString2(message, nIDPrompt, lower, upper);
    AfxMessageBox(message, MB_ICONEXCLAMATION, nIDPrompt);
    pDX->Fail();
}

// Does not look at the direction, unlike the range reports: called while loading it would still
// show the message and throw. DDV_MaxChars therefore tests for saving first.
void AfxFailMaxChars(CDataExchange* pDX, int nChars) {
    char limit[16];
    std::snprintf(limit, sizeof(limit), "%d", nChars);
    CString message;
    AfxFormatString1(message, AFX_IDP_PARSE_STRING_SIZE, limit);
    AfxMessageBox(message, MB_ICONEXCLAMATION, AFX_IDP_PARSE_STRING_SIZE);
    pDX->Fail();
}

void AfxFailRadio(CDataExchange* pDX) {
    Prompt(AFX_IDP_PARSE_RADIO_BUTTON);
    pDX->Fail();
}

namespace {
// Both bounds are allowed values. The comparison is made in T, before the bounds are widened for
// the message, so unsigned types compare as unsigned.
template <class T> void CheckIntRange(CDataExchange* pDX, T value, T minVal, T maxVal, const char* lpszFormat) {
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
        _AfxFailMinMaxWithFormat(pDX, static_cast<long long>(minVal), static_cast<long long>(maxVal), lpszFormat,
                                 AFX_IDP_PARSE_INT_RANGE);
}
} // namespace

void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal) {
    CheckIntRange(pDX, value, minVal, maxVal, "%u");
}
void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal) {
    CheckIntRange(pDX, value, minVal, maxVal, "%d");
}
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
    CheckIntRange(pDX, value, minVal, maxVal, "%d");
}
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal) {
    CheckIntRange(pDX, value, minVal, maxVal, "%d");
}
void DDV_MinMaxUInt(CDataExchange* pDX, unsigned value, unsigned minVal, unsigned maxVal) {
    CheckIntRange(pDX, value, minVal, maxVal, "%u");
}
void DDV_MinMaxDWord(CDataExchange* pDX, unsigned value, unsigned minVal, unsigned maxVal) {
    CheckIntRange(pDX, value, minVal, maxVal, "%u");
}
void DDV_MinMaxLongLong(CDataExchange* pDX, long long value, long long minVal, long long maxVal) {
    CheckIntRange(pDX, value, minVal, maxVal, "%d");
}
void DDV_MinMaxULongLong(CDataExchange* pDX, unsigned long long value, unsigned long long minVal,
                         unsigned long long maxVal) {
    // Compared as unsigned long long; the casts to long long affect only the bounds handed to the
    // message.
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
        _AfxFailMinMaxWithFormat(pDX, static_cast<long long>(minVal), static_cast<long long>(maxVal), "%u",
                                 AFX_IDP_PARSE_INT_RANGE);
}

void DDV_MinMaxFloat(CDataExchange* pDX, float const& value, float minVal, float maxVal) {
    // Six significant digits are what a float reliably holds; the double version below asks for 15
    // for the same reason.
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
        _AfxFailMinMaxReal(pDX, minVal, maxVal, 6, AFX_IDP_PARSE_REAL_RANGE);
}

void DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal) {
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
        _AfxFailMinMaxReal(pDX, minVal, maxVal, 15, AFX_IDP_PARSE_REAL_RANGE);
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
    // The control comes from m_idLastControl, so this call must directly follow the exchange of
    // its text. Without an edit or label there, the length is not checked either.
    QWidget* pControl = TextControl(pDX, pDX->m_idLastControl);
    if (!pControl)
        return;
    if (pDX->m_bSaveAndValidate && value.GetLength() > nChars)
        AfxFailMaxChars(pDX, nChars);
    // Reached when loading, or when saving a text that is short enough; the widget itself then
    // stops the user from typing past the limit.
    if (pDX->m_idLastControl != 0 && pDX->m_bEditLastControl) {
        ChangeSilently(qobject_cast<QLineEdit*>(pControl), [nChars](QLineEdit& edit) { edit.setMaxLength(nChars); });
    }
}

void DDV_MinMaxSlider(CDataExchange*, unsigned long, unsigned long, unsigned long) {}

} // namespace nv
