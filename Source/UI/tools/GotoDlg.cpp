/*
 * Asks for a part, page or measure number and hands the answer back to the score. AskGoTo fills
 * three ranges and positions from the request, runs the dialog modally and copies the result back
 * only on OK. The kind in the static m_enGoTo indexes those arrays and decides what the single
 * number box stands for. A click on a radio button therefore stores the box's number under the old
 * kind before switching to the new one. The form is built by a callback stored in the constructor;
 * later methods find its widgets by object name and cope with finding none.
 */
#include "Source/UI/tools/GotoDlg.h"

#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/Controls/NVQtPaintFrame.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/UI/Notavia4App.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpacerItem>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace nv {

namespace {

constexpr CFormText GotoText{"CGotoDlg"};

// The form "CGotoDlg", built in code.
struct CGotoForm {
    QGridLayout* gridLayout_2 = nullptr;
    QGroupBox* static0 = nullptr;
    QGridLayout* gridLayout = nullptr;
    QRadioButton* radioButton1 = nullptr;
    QRadioButton* radioButton2 = nullptr;
    QRadioButton* radioButton3 = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    NVQtPaintFrame* frame = nullptr;
    QLabel* label1 = nullptr;
    QLabel* label2 = nullptr;
    NVQtSpinBox* scrollBar1 = nullptr;
    QCheckBox* checkBox1 = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QButtonGroup* buttonGroup = nullptr;

    // Some object names are used beyond the form: the dialog finds "frame", "scrollBar1" and
    // "checkBox1" by name, and after a rename those searches would give null and their steps would
    // be skipped silently.
    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CGotoDlg");
        dialog->resize(362, 208);
        gridLayout_2 = NamedFormWidget(new QGridLayout(dialog), "gridLayout_2");
        static0 = NamedFormWidget(new QGroupBox(dialog), "static0");
        gridLayout = NamedFormWidget(new QGridLayout(static0), "gridLayout");
        buttonGroup = NamedFormWidget(new QButtonGroup(dialog), "buttonGroup");
        buttonGroup->setExclusive(true);
        QRadioButton** radios[] = {&radioButton1, &radioButton2, &radioButton3};
        for (int row = 0; row < 3; ++row) {
            *radios[row] = new QRadioButton(static0);
            (*radios[row])->setObjectName(QString("radioButton%1").arg(row + 1));
            gridLayout->addWidget(*radios[row], row, 0);
        }
        verticalLayout = NamedFormWidget(new QVBoxLayout(), "verticalLayout");
        verticalLayout->addItem(new QSpacerItem(20, 15, QSizePolicy::Minimum, QSizePolicy::Fixed));
        frame = NamedFormWidget(new NVQtPaintFrame(static0), "frame");
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setVerticalStretch(4);
        frame->setSizePolicy(policy);
        frame->setMinimumWidth(100);
        frame->setFrameShape(QFrame::NoFrame);
        frame->setFrameShadow(QFrame::Plain);
        verticalLayout->addWidget(frame);
        verticalLayout->addItem(new QSpacerItem(20, 15, QSizePolicy::Minimum, QSizePolicy::Fixed));
        // The frame spans all three radio rows, between the buttons and the number box, so that
        // the connector can start at the height of any of them. The fixed spacers above and below
        // it draw its ends in from the edges of the group.
        gridLayout->addLayout(verticalLayout, 0, 1, 3, 1);
        label2 = NamedFormWidget(new QLabel(static0), "label2");
        gridLayout->addWidget(label2, 0, 3);
        label1 = NamedFormWidget(new QLabel(static0), "label1");
        gridLayout->addWidget(label1, 1, 2);
        scrollBar1 = NamedFormWidget(new NVQtSpinBox(static0), "scrollBar1");
        gridLayout->addWidget(scrollBar1, 1, 3);
        gridLayout_2->addWidget(static0, 0, 0, 1, 2);
        checkBox1 = NamedFormWidget(new QCheckBox(dialog), "checkBox1");
        gridLayout_2->addWidget(checkBox1, 1, 0);
        buttonBox =
            NamedFormWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog), "buttonBox");
        buttonBox->setOrientation(Qt::Vertical);
        gridLayout_2->addWidget(buttonBox, 1, 1, Qt::AlignBottom);

        dialog->setWindowTitle(GotoText("Go To ..."));
        static0->setTitle(GotoText("Location"));
        radioButton1->setText(GotoText("Score Part"));
        radioButton2->setText(GotoText("Page"));
        radioButton3->setText(GotoText("Measure"));
        label1->setText(GotoText("number:"));
        label2->setText(GotoText("1 ... 1"));
        checkBox1->setText(GotoText("Open target in new view"));
        QMetaObject::connectSlotsByName(dialog);
    }
};

// Saturates instead of wrapping: 40000 becomes 32767, where a bare cast would give -25536.
short AsShort(int value) {
    return static_cast<short>(std::clamp(value, static_cast<int>(SHRT_MIN), static_cast<int>(SHRT_MAX)));
}

} // namespace

// Static, so the kind outlasts the dialog. It starts as 2, measure, and a radio click changes it
// at once, so a cancelled dialog also leaves its last kind to the next one.
EnumGoTo CGotoDlg::m_enGoTo = 2;

void CGoToCtrl::OnDraw(CDC* pDC) {
    if (!pDC)
        return;
    CRect rect;
    GetClientRect(&rect);
    // The right end stays at mid-height, towards the number box, and the left end moves with the
    // kind. With top 0 and bottom 80, kinds 0, 1 and 2 give the heights 0, 40 and 80.
    pDC->MoveTo(rect.right, (rect.top + rect.bottom) / 2);
    pDC->LineTo(rect.left, ((rect.top + rect.bottom) * m_nKind) >> 1);
}

CGotoDlg::CGotoDlg(CWnd* pParent) : CDialog(kTemplateId, MainWindowIfNull(pParent)) {
    if (CNotavia4App* pApp = CNotavia4App::GetInstance()) {
        // The field holds the kind plus one, so that 0 can mean no request: flag bits 0x200 give 2
        // and so kind 1, a page. The bits are cleared below, otherwise the next dialog would obey
        // the same request again.
        const unsigned request = (pApp->m_nFlags & kRequestMask) >> kRequestShift;
        if (request != 0) {
            m_enGoTo = static_cast<EnumGoTo>(request) - 1;
            pApp->m_nFlags &= ~kRequestMask;
        }
    }
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CGotoForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        SetControlID(pUI->radioButton1, kIdPart, kKindRadioButton);
        SetControlID(pUI->radioButton2, kIdPage, kKindRadioButton);
        SetControlID(pUI->radioButton3, kIdMeasure, kKindRadioButton);
        SetControlID(pUI->label1, kIdNumberLabel, kKindStatic);
        SetControlID(pUI->label2, kIdRangeLabel, kKindStatic);
        SetControlID(pUI->frame, kIdConnector, kKindStatic);
        SetControlID(pUI->scrollBar1->GetRelatedLineEdit(), kIdNumber, kKindEdit);
        SetControlID(pUI->scrollBar1, kIdSpin, kKindSpin);
        SetControlID(pUI->checkBox1, kIdNewView, kKindCheckBox);
        // The group's ids are the control ids, so the clicked button's id goes to OnRangeGoTo
        // without translation. buttonClicked reports clicks, not a checked state set by code.
        pUI->buttonGroup->addButton(pUI->radioButton1, kIdPart);
        pUI->buttonGroup->addButton(pUI->radioButton2, kIdPage);
        pUI->buttonGroup->addButton(pUI->radioButton3, kIdMeasure);
        QButtonGroup* pGroup = pUI->buttonGroup;
        QObject::connect(pGroup, &QButtonGroup::buttonClicked, this, [this, pGroup](QAbstractButton* pButton) {
            OnRangeGoTo(static_cast<unsigned>(pGroup->id(pButton)));
        });
        return pDialog;
    });
}

void CGotoDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, kIdConnector, m_wndGoTo);
}

void CGotoDlg::InstallHandlers() {
    if (NVQtDialog* pDialog = GetQtDialog())
        if (auto* pFrame = pDialog->findChild<NVQtPaintFrame*>("frame"))
            pFrame->SetTarget(&m_wndGoTo);
    CDialog::InstallHandlers();
}

QLineEdit* CGotoDlg::NumberBox() const {
    NVQtDialog* pDialog = GetQtDialog();
    auto* pSpin = pDialog ? pDialog->findChild<NVQtSpinBox*>("scrollBar1") : nullptr;
    return pSpin ? pSpin->GetRelatedLineEdit() : nullptr;
}

QSpinBox* CGotoDlg::SpinBox() const {
    NVQtDialog* pDialog = GetQtDialog();
    return pDialog ? pDialog->findChild<NVQtSpinBox*>("scrollBar1") : nullptr;
}

// The three control ids are consecutive, so the distance from kIdPart is the kind: 1058 gives 2.
// With no radio button checked, the remembered kind stands.
int CGotoDlg::CheckedKind() {
    const int checked = GetCheckedRadioButton(kIdPart, kIdMeasure);
    return checked >= kIdPart && checked <= kIdMeasure ? checked - kIdPart : m_enGoTo;
}

int CGotoDlg::ParseLeadingNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < trimmed.size() && (trimmed[i] == '-' || trimmed[i] == '+'))
        negative = trimmed[i++] == '-';
    long long value = 0;
    // Only ASCII digits count, since isDigit also accepts digits of other scripts, for which
    // subtracting '0' gives no digit value. The cap at INT_MAX after each digit keeps the next
    // multiplication inside long long, however long the text: " -12a" gives -12 and twenty nines
    // give 2147483647.
    for (; i < trimmed.size() && trimmed[i].isDigit() && trimmed[i].unicode() < 128; ++i)
        value = std::min<long long>(value * 10 + (trimmed[i].unicode() - '0'), INT_MAX);
    return static_cast<int>(negative ? -value : value);
}

bool CGotoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The check box is hidden, not removed: SaveAndValidate still reads its state.
    if (NVQtDialog* pDialog = GetQtDialog())
        if (auto* pCheck = pDialog->findChild<QCheckBox*>("checkBox1"))
            pCheck->hide();
    m_wndGoTo.m_nKind = m_enGoTo;
    CheckRadioButton(kIdPart, kIdMeasure, kIdPart + m_enGoTo);
    // The range must come before the position, because a spin box forces a new value into its
    // current limits: 250 set under limits of 0 to 99 would become 99.
    DisplayRange();
    DisplayPos();
    FitNumberBox();
    return true;
}

void CGotoDlg::FitNumberBox() {
    QSpinBox* pSpin = SpinBox();
    if (!pSpin)
        return;
    // Wide enough for every digit of the largest number of any kind, measured in the box's font, so that the box
    // keeps its width whichever kind is chosen: the line edit keeps two pixels each side, the cursor one, and the
    // box two more for the cursor's blink.
    const QFontMetrics metrics(pSpin->font());
    // Minimum and maximum are both measured, because the minimum can be the wider text, as -100 is
    // beside 5. The style then adds the room for the frame and arrows named in the option.
    int widest = 0;
    for (int kind = 0; kind < 3; ++kind)
        for (int value : {m_anMin[kind], m_anMax[kind]})
            widest = std::max(widest, metrics.horizontalAdvance(QString::number(value)));
    QStyleOptionSpinBox option;
    option.initFrom(pSpin);
    option.frame = pSpin->hasFrame();
    option.buttonSymbols = pSpin->buttonSymbols();
    option.subControls =
        QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField | QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    const QSize text(widest + 2 * 2 + 1 + 2, pSpin->sizeHint().height());
    const QSize box = pSpin->style()->sizeFromContents(QStyle::CT_SpinBox, &option, text, pSpin);
    pSpin->setMinimumWidth(std::max(box.width(), pSpin->minimumSizeHint().width()));
}

void CGotoDlg::DisplayRange() {
    const int kind = std::clamp(m_enGoTo, 0, 2);
    // The label gives the full range, the spin box the 16-bit one: for 1 to 40000 the label reads
    // "1 ... 40000" while the spin box's limit is 32767.
    SetDlgItemText(kIdRangeLabel, CString(QString("%1 ... %2").arg(m_anMin[kind]).arg(m_anMax[kind])).GetString());
    // The spin control keeps 16-bit limits; a range beyond them must not turn its minimum above its maximum.
    if (QSpinBox* pSpin = SpinBox()) {
        const short lower = AsShort(m_anMin[kind]);
        const short upper = AsShort(m_anMax[kind]);
        pSpin->setRange(lower, std::max(lower, upper));
    }
}

void CGotoDlg::DisplayPos() {
    const int kind = std::clamp(m_enGoTo, 0, 2);
    if (QLineEdit* pEdit = NumberBox())
        pEdit->setText(QString::number(m_anPos[kind]));
    if (QSpinBox* pSpin = SpinBox())
        pSpin->setValue(m_anPos[kind]);
}

void CGotoDlg::SaveDirection() {
    m_enGoTo = CheckedKind();
}

void CGotoDlg::SaveAndValidate() {
    const int kind = std::clamp(m_enGoTo, 0, 2);
    if (QLineEdit* pEdit = NumberBox()) {
        const int value = ParseLeadingNumber(pEdit->text());
        // The number goes to the kind in m_enGoTo, whichever radio button is checked, so callers
        // must order this call against SaveDirection. With a range of 1 to 12, 40 is stored as 12,
        // and an empty box, read as 0, as 1. If the minimum exceeds the maximum, the maximum wins;
        // std::clamp would be undefined there.
        m_anPos[kind] = std::min(m_anMax[kind], std::max(value, m_anMin[kind]));
    }
    m_bNewView = IsDlgButtonChecked(kIdNewView) ? 1 : 0;
}

void CGotoDlg::OnRangeGoTo(unsigned id) {
    // This also drops the -1 that QButtonGroup gives for a button without an id, which arrives
    // here as a huge unsigned number.
    if (id < static_cast<unsigned>(kIdPart) || id > static_cast<unsigned>(kIdMeasure))
        return;
    CheckRadioButton(kIdPart, kIdMeasure, static_cast<int>(id));
    m_wndGoTo.m_nKind = static_cast<int>(id) - kIdPart;
    if (m_wndGoTo.GetSafeHwnd())
        m_wndGoTo.Invalidate(true);
    // The box still holds the old kind's number, so it is saved before SaveDirection changes
    // m_enGoTo. Going from page to measure with 7 in the box, 7 goes to m_anPos[1], m_enGoTo
    // becomes 2, and then the measure's range and m_anPos[2] appear. In the other order 7 would be
    // stored as the measure.
    SaveAndValidate();
    SaveDirection();
    DisplayRange();
    DisplayPos();
    if (QSpinBox* pSpin = SpinBox())
        pSpin->update();
}

void CGotoDlg::OnOK() {
    // The order is the reverse of OnRangeGoTo: here the box already belongs to the checked kind,
    // so m_enGoTo is brought in line first and the number is stored under it.
    SaveDirection();
    SaveAndValidate();
    CDialog::OnOK();
}

bool CGotoDlg::AskGoTo(CScoreContext::GoToRequest& request) {
    CGotoDlg dialog(nullptr);
    for (int kind = 0; kind < 3; ++kind) {
        dialog.m_anMin[kind] = request.anMin[kind];
        dialog.m_anMax[kind] = request.anMax[kind];
        dialog.m_anPos[kind] = request.anPos[kind];
    }
    if (dialog.DoModal() != 1)
        return false;
    // All three positions go back, not just the chosen kind's, since OnRangeGoTo also kept the
    // numbers typed before a switch.
    for (int kind = 0; kind < 3; ++kind)
        request.anPos[kind] = dialog.m_anPos[kind];
    request.nKind = m_enGoTo;
    request.bNewView = dialog.m_bNewView != 0;
    return true;
}

// Painting reaches the dialog through its connector frame only; the dialog itself draws nothing.
void CGotoDlg::OnPaint() {}

} // namespace nv
