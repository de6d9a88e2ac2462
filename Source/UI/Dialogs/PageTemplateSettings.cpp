/*
 * Runs the dialog that edits one page record, m_Page: its size, margins, paper kind, orientation
 * and name. Spin boxes, edits, combo boxes and dragged margin lines write into m_Page, and the
 * preview and the related controls are then refreshed from it. Lengths stay in layout units and
 * are converted to inches or centimetres just for the controls. Flags in m_nFlags mark texts and
 * selections set by the code, so that their change signals are not taken for user input. The Qt
 * form is built in a callback stored by the constructor, and OnInitDialog fills it.
 */
#include "Source/UI/Dialogs/PageTemplateSettings.h"

#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/Controls/NVQtPaintFrame.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/Qt2MfcEventFilter.h"
#include "Source/Mac/MacMFC/QtTaskEvent.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacMFC/WinApi/Input.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/Mac/MacOthers/System/MacCursor.h"
#include "Source/UI/Dialogs/FormWidgets.h"
#include "Source/UI/Strings/StringIds.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

namespace nv {

namespace {

constexpr unsigned kSettingPageUnits = 48; // 0 inches, 1 centimetres
// Both factors count the same layout unit, as 2.54 * 3600 = 9144, so a stored length does not
// depend on the unit chosen for display.
constexpr int kUnitsPerInch = 9144;
constexpr int kUnitsPerCm = 3600;

// Portrait sizes of the standard papers.
constexpr int kLetterWidth = 77724, kLetterHeight = 100584;
// A4 is exact in centimetres, 21.0 * 3600 = 75600 and 29.7 * 3600 = 106920; Letter and Legal are
// exact in inches, such as 8.5 * 9144 = 77724.
constexpr int kA4Width = 75600, kA4Height = 106920;
constexpr int kLegalWidth = 77724, kLegalHeight = 128016;

// System cursors of the drag modes.
constexpr unsigned kCursorArrow = 32512;
constexpr unsigned kCursorNWSE = 32642;
constexpr unsigned kCursorNESW = 32643;
constexpr unsigned kCursorWE = 32644;
constexpr unsigned kCursorNS = 32645;

// Spin ranges in tenths of the unit.
constexpr int kMinSizeInches = 40, kMaxSizeInches = 160;
// That is 10.0 to 40.0 cm. The lower bound holds for the page's width and height; margins start at
// 0 and share the upper bound.
constexpr int kMinSizeCm = 100, kMaxSizeCm = 400;

constexpr CFormText TemplateEditorText{"CPageTemplateSettings"};

// One length field of the form: its label, edit, arrows-only spin box and unit label.
struct CLengthField {
    // These pointers own nothing: each widget is a child of the parent given to Make, and Qt
    // deletes it with that parent.
    QLabel* label = nullptr;
    QLineEdit* edit = nullptr;
    QSpinBox* spin = nullptr;
    QLabel* unit = nullptr;

    void Make(QWidget* parent, const char* labelName, const char* labelText, const char* editName, const char* spinName,
              const char* unitName) {
        label = NamedFormWidget(new QLabel(TemplateEditorText(labelText), parent), labelName);
        edit = NamedFormWidget(new QLineEdit(parent), editName);
        spin = NamedFormWidget(new QSpinBox(parent), spinName);
        spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        // The label starts as inches; OnInitDialog replaces it with the unit in use.
        unit = NamedFormWidget(new QLabel(TemplateEditorText("inches"), parent), unitName);
    }
    // The edit and its spin box side by side.
    QHBoxLayout* Row(bool narrow) const {
        // The row has no parent yet, so the caller must add it to a layout, which then takes it
        // over.
        auto* row = new QHBoxLayout();
        row->setSpacing(0);
        if (narrow) {
            edit->setMaximumWidth(50);
            spin->setMaximumWidth(15);
        }
        row->addWidget(edit);
        row->addWidget(spin);
        return row;
    }
};

// The form "CPageTemplateSettings", built in code.
struct CPageTemplateSettingsForm {
    QHBoxLayout* horizontalLayout = nullptr;
    QGroupBox* groupBox = nullptr;
    QGridLayout* marginsGrid = nullptr;
    NVQtPaintFrame* framePagePreview = nullptr;
    CLengthField top, bottom, left, right, width, height;
    QLineEdit* lineEditName = nullptr;
    QGroupBox* groupBox_2 = nullptr;
    QLabel* label_13 = nullptr;
    QComboBox* comboBoxType = nullptr;
    QLabel* label_14 = nullptr;
    QComboBox* comboBoxOrientation = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CPageTemplateSettings");
        dialog->resize(588, 346);
        horizontalLayout = NamedFormWidget(new QHBoxLayout(dialog), "horizontalLayout");

        groupBox = NamedFormWidget(new QGroupBox(TemplateEditorText("Margins"), dialog), "groupBox");
        marginsGrid = new QGridLayout(groupBox);
        top.Make(groupBox, "label", "Top:", "lineEditTopMargin", "spinBoxTopMargin", "labelUnitTopMargin");
        bottom.Make(groupBox, "label_4", "Bottom:", "lineEditBottomMargin", "spinBoxBottomMargin",
                    "labelUnitBottomMargin");
        left.Make(groupBox, "label_8", "Left:", "lineEditLeftMargin", "spinBoxLeftMargin", "labelUnitLeftMargin");
        right.Make(groupBox, "label_5", "Right:", "lineEditRightMargin", "spinBoxRightMargin", "labelUnitRightMargin");
        // The grid mirrors the page: the preview sits in the centre cell (1, 1), the top and
        // bottom fields in rows 0 and 2 of the middle column, the left and right fields in columns
        // 0 and 2 of the middle row.
        for (CLengthField* field : {&top, &bottom}) {
            auto* row = new QHBoxLayout();
            row->addStretch();
            row->addWidget(field->label);
            row->addLayout(field->Row(true));
            row->addWidget(field->unit);
            row->addStretch();
            marginsGrid->addLayout(row, field == &top ? 0 : 2, 1);
        }
        for (CLengthField* field : {&left, &right}) {
            auto* column = new QVBoxLayout();
            column->addStretch();
            column->addWidget(field->label);
            column->addLayout(field->Row(true));
            column->addWidget(field->unit);
            column->addStretch();
            marginsGrid->addLayout(column, 1, field == &left ? 0 : 2);
        }
        framePagePreview = NamedFormWidget(new NVQtPaintFrame(groupBox), "framePagePreview");
        framePagePreview->setFrameShape(QFrame::Panel);
        framePagePreview->setFrameShadow(QFrame::Raised);
        framePagePreview->setMinimumSize(180, 230);
        framePagePreview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        marginsGrid->addWidget(framePagePreview, 1, 1);
        horizontalLayout->addWidget(groupBox, 3);

        auto* rightColumn = new QVBoxLayout();
        lineEditName = NamedFormWidget(new QLineEdit(TemplateEditorText("New Layout"), dialog), "lineEditName");
        rightColumn->addWidget(lineEditName);
        groupBox_2 = NamedFormWidget(new QGroupBox(TemplateEditorText("Page Layout"), dialog), "groupBox_2");
        auto* pageLayout = new QVBoxLayout(groupBox_2);
        width.Make(groupBox_2, "label_9", "Page Width:", "lineEditPageWidth", "spinBoxPageWidth", "labelUnitPageWidth");
        height.Make(groupBox_2, "label_11", "Page Height:", "lineEditPageHeight", "spinBoxPageHeight",
                    "labelUnitPageHeight");
        for (CLengthField* field : {&width, &height}) {
            pageLayout->addWidget(field->label);
            auto* row = field->Row(false);
            row->addWidget(field->unit);
            pageLayout->addLayout(row);
        }
        label_13 = NamedFormWidget(new QLabel(TemplateEditorText("Type of Page:"), groupBox_2), "label_13");
        pageLayout->addWidget(label_13);
        comboBoxType = NamedFormWidget(new QComboBox(groupBox_2), "comboBoxType");
        // The position in this list is stored directly as m_nPaperKind and used again to select
        // the entry, so the order has to match the values of CPageInfo's paper kinds. The
        // orientation list below works the same way.
        for (const char* paper : {"Letter (8.5 x 11 in.)", "A4 (210 x 297 mm)", "Legal (8.5 x 14 in.)", "Custom"})
            comboBoxType->addItem(TemplateEditorText(paper));
        pageLayout->addWidget(comboBoxType);
        label_14 = NamedFormWidget(new QLabel(TemplateEditorText("Orientation:"), groupBox_2), "label_14");
        pageLayout->addWidget(label_14);
        comboBoxOrientation = NamedFormWidget(new QComboBox(groupBox_2), "comboBoxOrientation");
        comboBoxOrientation->addItem(TemplateEditorText("Portrait"));
        comboBoxOrientation->addItem(TemplateEditorText("Landscape"));
        pageLayout->addWidget(comboBoxOrientation);
        rightColumn->addWidget(groupBox_2);
        rightColumn->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
        buttonBox = CenteredOkCancelButtons(dialog);
        rightColumn->addWidget(buttonBox);
        horizontalLayout->addLayout(rightColumn, 2);
        dialog->setWindowTitle(TemplateEditorText("Page Margins"));
    }

    // The fields by edit id, 1152 to 1157.
    CLengthField* FieldOf(int editId) {
        // The order must follow the edit ids from kIdWidth to kIdBottom, since the id's distance
        // from kIdWidth is the index. An id outside the six gives null.
        CLengthField* fields[] = {&width, &height, &left, &right, &top, &bottom};
        const int index = editId - CPageTemplateSettings::kIdWidth;
        return index >= 0 && index < 6 ? fields[index] : nullptr;
    }
};

} // namespace

CPageTemplateSettings::CPageTemplateSettings(CWnd* pParent) : CDialog(kIDD, pParent) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CPageTemplateSettingsForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        SetControlID(pUI->lineEditName, kIdName, kKindEdit);
        SetControlID(pUI->comboBoxType, kIdType, kKindComboBox);
        SetControlID(pUI->comboBoxOrientation, kIdOrientation, kKindComboBox);
        SetControlID(pUI->framePagePreview, kIdPreview, kKindStatic);
        // Listed in the order of the edit ids: width, height, left, right, top, bottom.
        const int unitIds[] = {1094, 1090, 1093, 1089, 1088, 1092};
        for (int id = kIdWidth; id <= kIdBottom; ++id) {
            CLengthField* field = pUI->FieldOf(id);
            SetControlID(field->edit, id, kKindEdit);
            SetControlID(field->spin, id + kSpinOffset, kKindSpin);
            SetControlID(field->unit, unitIds[id - kIdWidth], kKindStatic);
            // The handlers are connected after the lists have been filled, because adding the
            // first entry to an empty combo box already changes its current index. The lambdas
            // copy id, as the loop variable moves on, and derive the spin box's id from it by
            // kSpinOffset.
            QObject::connect(field->spin, &QSpinBox::valueChanged, this,
                             [this, id](int) { OnRangeDeltaPos(id + kSpinOffset); });
            QObject::connect(field->edit, &QLineEdit::textChanged, this,
                             [this, id](const QString&) { OnRangeChangeEdit(id); });
        }
        QObject::connect(pUI->comboBoxType, &QComboBox::currentIndexChanged, this, [this](int) { OnSelChangeType(); });
        QObject::connect(pUI->comboBoxOrientation, &QComboBox::currentIndexChanged, this,
                         [this](int) { OnSelChangeOrientation(); });
        return pDialog;
    });
}

void CPageTemplateSettings::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // DlgToCtrl needs the window that m_Preview gets here; without one it reports each point as
    // outside.
    DDX_Control(pDX, kIdPreview, m_Preview);
    DDX_Text(pDX, kIdName, m_strName);
}

void CPageTemplateSettings::InstallHandlers() {
    if (NVQtDialog* pDialog = GetQtDialog())
        if (auto* pFrame = pDialog->findChild<NVQtPaintFrame*>("framePagePreview"))
            pFrame->SetTarget(&m_Preview);
    CDialog::InstallHandlers();
}

bool CPageTemplateSettings::OnInitDialog() {
    CDialog::OnInitDialog();
    RegisterForQtEvents({QEvent::MouseButtonPress, QEvent::MouseMove, QEvent::MouseButtonRelease,
                         static_cast<int>(NVQtEvent::SetCursorEvent)});
    // Moves over the margins group and the preview must reach the dialog without a button held; both pass
    // mouse events on to their parent.
    if (NVQtDialog* pDialog = GetQtDialog()) {
        pDialog->setMouseTracking(true);
        for (const char* name : {"groupBox", "framePagePreview"})
            if (auto* pWidget = pDialog->findChild<QWidget*>(name))
                pWidget->setMouseTracking(true);
    }
    const CString unit = CString::LoadString_(LengthUnit() == kUnitsPerCm ? IDS_UNIT_CM : IDS_UNIT_INCHES);
    for (int id : {1094, 1090, 1093, 1089, 1088, 1092})
        SetDlgItemText(id, unit);
    // m_Page must be filled before the dialog opens, since its values are copied into the preview
    // and the controls here.
    SetPreview(1);
    FillControls();
    return true;
}

// Connects an edit's id with the length it shows in m_Page, so the handlers can serve all six
// fields with the same code. Other ids give null, which callers passing an arbitrary id have to
// check.
int* CPageTemplateSettings::FieldOfEdit(int id) {
    switch (id) {
    case kIdWidth:
        return &m_Page.m_nWidth;
    case kIdHeight:
        return &m_Page.m_nHeight;
    case kIdLeft:
        return &m_Page.m_nLeftMargin;
    case kIdRight:
        return &m_Page.m_nRightMargin;
    case kIdTop:
        return &m_Page.m_nTopMargin;
    case kIdBottom:
        return &m_Page.m_nBottomMargin;
    default:
        return nullptr;
    }
}

void CPageTemplateSettings::RefreshPreview() {
    SetPreview(1);
}

void CPageTemplateSettings::SetPreview(int bShadow) {
    SIZE size{m_Page.m_nWidth, m_Page.m_nHeight};
    // The right and bottom values are distances from those edges, not coordinates; DrawPreview
    // subtracts them from the page's far sides.
    RECT margins{m_Page.m_nLeftMargin, m_Page.m_nTopMargin, m_Page.m_nRightMargin, m_Page.m_nBottomMargin};
    m_Preview.SetMeasure(&size, &margins, bShadow);
}

void CPageTemplateSettings::ShowPageDetails() {
    SetPreview(1);
    FillControls();
}

void CPageTemplateSettings::FillControls() {
    const bool cm = LengthUnit() == kUnitsPerCm;
    const int minSize = cm ? kMinSizeCm : kMinSizeInches;
    const int maxSize = cm ? kMaxSizeCm : kMaxSizeInches;
    for (int id = kIdWidth; id <= kIdBottom; ++id) {
        // The range is set before the position, because a spin box limits its position to the
        // range in force. The ids of width and height come first, so the comparison with kIdHeight
        // picks out the two fields that have a minimum.
        if (auto* pSpin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(id + kSpinOffset)))
            pSpin->SetRange32(id <= kIdHeight ? minSize : 0, maxSize);
        SetEditAndSpin(id, *FieldOfEdit(id));
    }
    SetCombo(kIdType, m_Page.m_nPaperKind);
    SetCombo(kIdOrientation, m_Page.m_nOrientation);
    m_strName = QString(m_Page.m_strName.GetString()).trimmed().toUtf8().constData();
    UpdateData(false);
    GrayOut();
}

void CPageTemplateSettings::GrayOut() {
    const bool custom = m_Page.m_nPaperKind == CPageInfo::pkCustom;
    // A standard paper has a fixed size, so its width and height can be read but not changed;
    // margins stay editable for every kind.
    for (const int id : {int(kIdWidth), int(kIdHeight), kIdWidth + kSpinOffset, kIdHeight + kSpinOffset})
        if (CWnd* pWnd = GetDlgItem(id))
            pWnd->EnableWindow(custom);
}

void CPageTemplateSettings::SetEdit(int id, int length) {
    // Setting the text fires textChanged, and the flag makes OnRangeChangeEdit ignore it.
    // Otherwise the rounded text would be read back as the length: an A4 width of 75600 shows as
    // 8.3 inches, which reads as 75895.
    m_nFlags |= kFlagWritingEdit;
    SetDlgItemText(id, FormatLength(length));
    m_nFlags &= ~kFlagWritingEdit;
}

// Returns layout units. Text without a number reads as 0, while a number too large for an int
// leaves the stored length as it was.
int CPageTemplateSettings::GetEdit(int id) {
    CString text;
    GetDlgItemText(id, text);
    int length = 0;
    if (!LengthFromText(text, length)) {
        // A length the field cannot hold keeps the field's value.
        const int* field = FieldOfEdit(id);
        return field ? *field : 0;
    }
    return length;
}

// Takes a value already in the unit shown, whereas SetEdit takes layout units.
void CPageTemplateSettings::SetEditF(int id, double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", value);
    m_nFlags |= kFlagWritingEdit;
    SetDlgItemText(id, text);
    m_nFlags &= ~kFlagWritingEdit;
}

double CPageTemplateSettings::GetEditF(int id) {
    CString text;
    GetDlgItemText(id, text);
    const char* begin = text.GetString();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    return end == begin || !std::isfinite(value) ? 0.0 : value;
}

void CPageTemplateSettings::SetSpin(int id, int length) {
    if (auto* pSpin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(id)))
        pSpin->SetPos(SpinPosition(length));
}

void CPageTemplateSettings::SetSpinF(int id, double value) {
    if (auto* pSpin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(id)))
        pSpin->SetPos(static_cast<int>(std::clamp(value * 10 + 0.5, -2147483648.0, 2147483647.0)));
}

void CPageTemplateSettings::SetEditAndSpin(int id, int length) {
    SetEdit(id, length);
    SetSpin(id + kSpinOffset, length);
}

void CPageTemplateSettings::SetCombo(int id, int index) {
    // Selecting an entry fires the same signal as a user's choice. Without the flag, FillControls
    // would re-enter OnSelChangeType or OnSelChangeOrientation, which call FillControls
    // themselves.
    m_nFlags |= kFlagSettingCombo;
    if (auto* pCombo = dynamic_cast<CComboBox*>(GetDlgItem(id)))
        pCombo->SetCurSel(index);
    m_nFlags &= ~kFlagSettingCombo;
}

int CPageTemplateSettings::GetCombo(int id) {
    auto* pCombo = dynamic_cast<CComboBox*>(GetDlgItem(id));
    return pCombo ? pCombo->GetCurSel() : -1;
}

void CPageTemplateSettings::SetPageDataFromEdit(int id, int length) {
    if (int* field = FieldOfEdit(id))
        *field = length;
}

void CPageTemplateSettings::OnRangeDeltaPos(int spinId) {
    auto* pSpin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(spinId));
    if (pSpin) {
        int lower = 0, upper = 0;
        pSpin->GetRange(lower, upper);
        const int position = pSpin->GetPos();
        if (position >= lower && position <= upper) {
            const int editId = spinId - kSpinOffset;
            // The spin box counts tenths of the unit: position 85 is written as 8.5 and read back
            // as 77724 in inches, so the stored length agrees with the text shown. SetEditF keeps
            // OnRangeChangeEdit from running, which is why the length is stored explicitly here.
            SetEditF(editId, position / 10.0);
            SetPageDataFromEdit(editId, GetEdit(editId));
        }
    }
    RefreshPreview();
}

void CPageTemplateSettings::OnRangeChangeEdit(int editId) {
    if (m_nFlags & kFlagWritingEdit)
        return;
    // Runs on each change of the text, so half-typed numbers are stored too. The value is not held
    // to the spin box's range; the preview copes with margins that leave the page or cross.
    const int length = GetEdit(editId);
    SetPageDataFromEdit(editId, length);
    SetSpin(editId + kSpinOffset, length);
    RefreshPreview();
}

void CPageTemplateSettings::OnSelChangeType() {
    if (m_nFlags & kFlagSettingCombo)
        return;
    m_Page.m_nPaperKind = GetCombo(kIdType);
    // The size follows from the new kind and the current orientation, so the kind has to be stored
    // first. FillControls comes last to show the result and to enable or disable the size fields
    // through GrayOut.
    SetAutoHeightWidth();
    VerifyOrientation(true);
    RefreshPreview();
    FillControls();
}

void CPageTemplateSettings::OnSelChangeOrientation() {
    if (m_nFlags & kFlagSettingCombo)
        return;
    m_Page.m_nOrientation = GetCombo(kIdOrientation);
    // Turning the page swaps its width and height but leaves the margins alone: the left margin
    // stays the left one.
    VerifyOrientation(true);
    RefreshPreview();
    FillControls();
}

// Converts a point of the dialog to one of the preview frame and tells whether it lies inside. The
// point is replaced even when the answer is false, so callers pass a copy; it is left unchanged
// when either window is missing.
bool CPageTemplateSettings::DlgToCtrl(CPoint& point) const {
    NVQtDialog* pDialog = GetQtDialog();
    QWidget* pFrame = m_Preview.GetSafeHwnd();
    if (!pDialog || !pFrame)
        return false;
    const QPoint mapped = pFrame->mapFrom(pDialog, QPoint(point.x, point.y));
    point = CPoint(mapped.x(), mapped.y());
    return pFrame->rect().contains(mapped);
}

void CPageTemplateSettings::OnMouseMove(unsigned nFlags, CPoint point) {
    CPoint inPreview = point;
    const bool inside = DlgToCtrl(inPreview);
    if (!(nFlags & MK_LBUTTON)) {
        // With no button held, the line under the pointer is picked anew on each move. During a
        // drag the mode stays fixed, so the line once gripped is kept even when it passes over
        // another.
        m_nDragMode = inside ? SetDragMode(m_Preview.WndToImg(inPreview)) : 0;
    } else if (inside && m_nDragMode != 0) {
        const CPoint page = m_Preview.WndToImg(inPreview);
        // One vertical and one horizontal line may move together when a corner was gripped. The
        // edits are written with the flag set, so m_Page has to be updated here first.
        if (m_nDragMode & kDragTop) {
            m_Page.m_nTopMargin = page.y;
            SetEditAndSpin(kIdTop, m_Page.m_nTopMargin);
        } else if (m_nDragMode & kDragBottom) {
            // This margin is measured from the far edge: on a page 100584 high, dragging the line
            // to y = 91440 leaves a bottom margin of 9144, one inch.
            m_Page.m_nBottomMargin = m_Page.m_nHeight - page.y;
            SetEditAndSpin(kIdBottom, m_Page.m_nBottomMargin);
        }
        if (m_nDragMode & kDragLeft) {
            m_Page.m_nLeftMargin = page.x;
            SetEditAndSpin(kIdLeft, m_Page.m_nLeftMargin);
        } else if (m_nDragMode & kDragRight) {
            m_Page.m_nRightMargin = m_Page.m_nWidth - page.x;
            SetEditAndSpin(kIdRight, m_Page.m_nRightMargin);
        }
        RefreshPreview();
    }
    // Moves inside the preview are used up here; the others go to the base class.
    if (!inside)
        CDialog::OnMouseMove(nFlags, point);
}

// The mode comes from the last move without a button, so a press grips the line that the cursor
// already announced. The capture keeps the moves coming to this dialog; a drag that leaves the
// frame pauses and resumes on return, because the mode is kept.
void CPageTemplateSettings::OnLButtonDown(unsigned nFlags, CPoint point) {
    CPoint inPreview = point;
    if (m_nDragMode != 0 && DlgToCtrl(inPreview))
        SetCapture();
    CDialog::OnLButtonDown(nFlags, point);
}

void CPageTemplateSettings::OnLButtonUp(unsigned nFlags, CPoint point) {
    // The capture is released while m_nDragMode still tells that a drag was on, thus before it is
    // cleared below.
    if (m_nDragMode != 0 && GetCapture() == this)
        ReleaseCapture();
    CPoint inPreview = point;
    // After a release inside the frame the mode may stay, as the next move without a button sets
    // it again. Outside, the mode and the cursor are reset at once.
    if (!DlgToCtrl(inPreview)) {
        m_nDragMode = 0;
        SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(kCursorArrow)));
    }
    CDialog::OnLButtonUp(nFlags, point);
}

bool CPageTemplateSettings::OnSetCursor(CWnd* pWnd, unsigned nHitTest, unsigned message) {
    const unsigned cursor = CursorForDragMode(m_nDragMode);
    // A resize cursor ends the handling, so the base class cannot replace it. Otherwise the base
    // class runs first and the arrow is set after it.
    if (cursor != kCursorArrow) {
        SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(cursor)));
        return true;
    }
    const bool handled = CDialog::OnSetCursor(pWnd, nHitTest, message);
    SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(kCursorArrow)));
    return handled;
}

void CPageTemplateSettings::ApplyToManager() {
    m_Page.m_strName = m_strName;
}

void CPageTemplateSettings::OnOK() {
    ApplyToManager();
    CDialog::OnOK();
}

void CPageTemplateSettings::OnMainTemplateComboSelChange() {
    UpdateData(true);
    RefreshPreview();
    FillControls();
}

void CPageTemplateSettings::OnPrevTemplate() {
    ApplyToManager();
    RefreshPreview();
    FillControls();
}

void CPageTemplateSettings::OnNextTemplate() {
    OnPrevTemplate();
}

void CPageTemplateSettings::OnNextPageTemplate() {
    OnPrevTemplate();
}

void CPageTemplateSettings::OnSetNewName() {
    UpdateData(true);
    // The name must reach m_Page before FillControls runs, because that reloads m_strName from
    // m_Page and writes it to the edit.
    m_Page.m_strName = m_strName;
    ApplyToManager();
    UpdateData(false);
    RefreshPreview();
    FillControls();
}

// Gives a standard paper its size and then lays it the way the orientation asks: Letter in
// landscape becomes 100584 x 77724. Any other kind keeps its two lengths, but they are put in the
// same order.
void CPageTemplateSettings::SetAutoHeightWidth() {
    int width = m_Page.m_nWidth;
    int height = m_Page.m_nHeight;
    switch (m_Page.m_nPaperKind) {
    case CPageInfo::pkLetter:
        width = kLetterWidth;
        height = kLetterHeight;
        break;
    case CPageInfo::pkA4:
        width = kA4Width;
        height = kA4Height;
        break;
    case CPageInfo::pkLegal:
        width = kLegalWidth;
        height = kLegalHeight;
        break;
    default:
        break;
    }
    const bool landscape = m_Page.m_nOrientation == CPageInfo::orLandscape;
    m_Page.m_nWidth = landscape ? std::max(width, height) : std::min(width, height);
    m_Page.m_nHeight = landscape ? std::min(width, height) : std::max(width, height);
}

void CPageTemplateSettings::VerifyOrientation(bool bUpdateControls) {
    const bool landscape = m_Page.m_nOrientation == CPageInfo::orLandscape;
    // Swaps only when the sides contradict the orientation, so a second call changes nothing and a
    // square page is left alone. A page of 77724 x 100584 set to landscape becomes 100584 x 77724.
    if (landscape ? m_Page.m_nWidth < m_Page.m_nHeight : m_Page.m_nWidth > m_Page.m_nHeight)
        std::swap(m_Page.m_nWidth, m_Page.m_nHeight);
    // Without a window only m_Page is corrected.
    if (bUpdateControls && GetSafeHwnd()) {
        SetEditAndSpin(kIdWidth, m_Page.m_nWidth);
        SetEditAndSpin(kIdHeight, m_Page.m_nHeight);
    }
}

int CPageTemplateSettings::VerifyTypeOfPage() const {
    if (m_Page.m_nWidth == kA4Width && m_Page.m_nHeight == kA4Height)
        return CPageInfo::pkA4;
    if (m_Page.m_nWidth == kLetterWidth && m_Page.m_nHeight == kLetterHeight)
        return CPageInfo::pkLetter;
    if (m_Page.m_nWidth == kLegalWidth && m_Page.m_nHeight == kLegalHeight)
        return CPageInfo::pkLegal;
    return CPageInfo::pkCustom;
}

int CPageTemplateSettings::SetDragMode(CPoint point) {
    // 64-bit sums: margins are typed without bounds, and the bands must not wrap around.
    const long long t = m_Page.m_nWidth >> 3;
    const long long left = m_Page.m_nLeftMargin;
    const long long top = m_Page.m_nTopMargin;
    // Right and bottom margins become coordinates here, so that all four lines can be compared
    // with the point.
    const long long right = (long long)m_Page.m_nWidth - m_Page.m_nRightMargin;
    const long long bottom = (long long)m_Page.m_nHeight - m_Page.m_nBottomMargin;
    const auto in = [](long long v, long long low, long long high) { return v >= low && v < high; };
    int mode = 0;
    // A line can be gripped within an eighth of the page's width on either side, for horizontal
    // lines too. On a Letter page with margins of 9144, t is 9715: the left band runs from -571 up
    // to 18859 and the top band likewise. The point (9144, 9144) lies in both and grips the
    // corner; (9144, 50000) grips the left line alone.
    const bool acrossHeight = in(point.y, top - t, bottom + t);
    // Where the bands overlap, left wins over right and, below, top over bottom, so two opposite
    // lines are never gripped at once.
    if (acrossHeight && in(point.x, left - t, left + t))
        mode |= kDragLeft;
    else if (acrossHeight && in(point.x, right - t, right + t))
        mode |= kDragRight;
    const bool acrossWidth = in(point.x, left - t, right + t);
    if (acrossWidth && in(point.y, top - t, top + t))
        mode |= kDragTop;
    else if (acrossWidth && in(point.y, bottom - t, bottom + t))
        mode |= kDragBottom;
    m_nDragMode = mode;
    return mode;
}

// SetDragMode yields four single sides, four corners or 0, and 0 falls to the arrow. Opposite
// corners share a cursor, as they are dragged along the same diagonal.
unsigned CPageTemplateSettings::CursorForDragMode(int mode) {
    switch (mode) {
    case kDragBottom:
    case kDragTop:
        return kCursorNS;
    case kDragRight:
    case kDragLeft:
        return kCursorWE;
    case kDragBottom | kDragRight:
    case kDragTop | kDragLeft:
        return kCursorNWSE;
    case kDragTop | kDragRight:
    case kDragLeft | kDragBottom:
        return kCursorNESW;
    default:
        return kCursorArrow;
    }
}

// Gives the layout units in one displayed unit. The setting is read on each call, and without a
// settings owner the unit is inches.
int CPageTemplateSettings::LengthUnit() {
    IPropertiesOwner* owner = CGProperties::getInstance();
    return owner && owner->GetPropertyValue_int(kSettingPageUnits) != 0 ? kUnitsPerCm : kUnitsPerInch;
}

// One decimal is for display; the stored length keeps its full precision. An A4 width of 75600
// gives 21.0 in centimetres and 8.3 in inches.
CString CPageTemplateSettings::FormatLength(int length) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", double(length) / LengthUnit());
    return CString(text);
}

int CPageTemplateSettings::SpinPosition(int length) {
    // Adding 0.5 before the cut rounds to the nearest tenth: 77724 in inches is 85.0 tenths and
    // gives 85, 75600 is about 82.7 and gives 83.
    return static_cast<int>(double(length) / LengthUnit() * 10 + 0.5);
}

bool CPageTemplateSettings::LengthFromText(const CString& text, int& length) {
    const char* begin = text.GetString();
    char* end = nullptr;
    const double number = std::strtod(begin, &end);
    // No number at the start, as in an emptied edit, counts as a length of 0 and as success. Text
    // after a number is ignored.
    if (end == begin) {
        length = 0;
        return true;
    }
    const double value = number * LengthUnit();
    // Cutting a value outside the field's range to an integer is undefined: such a text changes nothing.
    if (!std::isfinite(value) || value >= 2147483648.0 || value <= -2147483649.0)
        return false;
    // The fraction of a layout unit is cut off, not rounded: 8.3 inches is 75895.2 and becomes
    // 75895.
    length = static_cast<int>(value);
    return true;
}

} // namespace nv
