/*
 * Builds an options form from Qt widgets and drives it through an MFC-style dialog class. The
 * constructor only stores a callback; when that runs, it creates the form, gives the widgets the
 * numeric ids the dialog class works with and connects the clicks. After that, values travel
 * between widgets and members by id in DoDataExchange, and EnableItems greys out dependent choices
 * from the members, so these must be fresh when it is called. The launch preference goes another
 * way: it is written to its box at the start and read back when that box is clicked.
 */
#include "Source/UI/Dialogs/UnifyScoreDlg.h"

#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/Controls/NVQtRadioButtonG.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace nv {

namespace {

constexpr CFormText UnifyScoreText{"CUnifyScoreDlg"};

// The form "CUnifyScoreDlg", built in code: one column, the choices that depend on a box indented under it.
struct CUnifyScoreForm {
    QVBoxLayout* verticalLayout = nullptr;
    QCheckBox* unifyKeySignaturesCheckBox = nullptr;
    QButtonGroup* keysGroup = nullptr;
    NVQtRadioButtonG* topMostStaffLineRadioButton = nullptr;
    QRadioButton* firstMeasureRadioButton = nullptr;
    QCheckBox* unifyTimeSignaturesCheckBox = nullptr;
    QCheckBox* unifyClefSignsCheckBox = nullptr;
    QCheckBox* parseForChangesCheckBox = nullptr;
    QCheckBox* unifySystemCheckBox = nullptr;
    QButtonGroup* spacingGroup = nullptr;
    NVQtRadioButtonG* activeSystemRadioButton = nullptr;
    QRadioButton* firstSystemRadioButton = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QCheckBox* doNotLaunchCheckBox = nullptr;
    QLabel* label = nullptr;

    // Creates a widget and appends it to the column in a row of its own, so the order of the calls
    // in setupUi is the order on screen. The indent becomes the row's left margin. verticalLayout
    // must exist already, because it takes over the row.
    template <class T> T* Add(QDialog* dialog, const char* name, int indent) {
        auto* widget = NamedFormWidget(new T(dialog), name);
        auto* row = new QHBoxLayout();
        row->setContentsMargins(indent, 0, 0, 0);
        row->addWidget(widget);
        verticalLayout->addLayout(row);
        return widget;
    }

    // A radio pair side by side under its box; the first button stands for the group.
    void RadioPair(QDialog* dialog, QButtonGroup*& group, const char* groupName, NVQtRadioButtonG*& first,
                   const char* firstName, QRadioButton*& second, const char* secondName) {
        // Both pairs are children of the same dialog, and Qt makes sibling radio buttons exclude
        // one another. A group for each pair limits that to the pair; without it, choosing a key
        // basis would clear the spacing basis.
        group = NamedFormWidget(new QButtonGroup(dialog), groupName);
        first = NamedFormWidget(new NVQtRadioButtonG(dialog), firstName);
        second = NamedFormWidget(new QRadioButton(dialog), secondName);
        group->addButton(first);
        group->addButton(second);
        auto* row = new QHBoxLayout();
        row->setContentsMargins(30, 0, 0, 0);
        row->addWidget(first);
        row->addWidget(second);
        verticalLayout->addLayout(row);
    }

    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CUnifyScoreDlg");
        verticalLayout = NamedFormWidget(new QVBoxLayout(dialog), "verticalLayout");
        verticalLayout->setSpacing(15);
        verticalLayout->setContentsMargins(15, 15, 15, 15);
        unifyKeySignaturesCheckBox = Add<QCheckBox>(dialog, "unifyKeySignaturesCheckBox", 0);
        // The states set in this form agree with the member defaults in the header: m_bUnifyKeys
        // is 1, m_nKeysBase is 1, the second radio, and m_nSpacingBase is 0, the first.
        unifyKeySignaturesCheckBox->setChecked(true);
        RadioPair(dialog, keysGroup, "keysGroup", topMostStaffLineRadioButton, "topMostStaffLineRadioButton",
                  firstMeasureRadioButton, "firstMeasureRadioButton");
        firstMeasureRadioButton->setChecked(true);
        unifyTimeSignaturesCheckBox = Add<QCheckBox>(dialog, "unifyTimeSignaturesCheckBox", 0);
        unifyClefSignsCheckBox = Add<QCheckBox>(dialog, "unifyClefSignsCheckBox", 0);
        parseForChangesCheckBox = Add<QCheckBox>(dialog, "parseForChangesCheckBox", 30);
        unifySystemCheckBox = Add<QCheckBox>(dialog, "unifySystemCheckBox", 0);
        RadioPair(dialog, spacingGroup, "spacingGroup", activeSystemRadioButton, "activeSystemRadioButton",
                  firstSystemRadioButton, "firstSystemRadioButton");
        activeSystemRadioButton->setChecked(true);
        buttonBox =
            NamedFormWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog), "buttonBox");
        buttonBox->setCenterButtons(true);
        buttonBox->setContentsMargins(0, 10, 0, 10);
        verticalLayout->addWidget(buttonBox);
        doNotLaunchCheckBox = Add<QCheckBox>(dialog, "doNotLaunchCheckBox", 0);
        label = Add<QLabel>(dialog, "label", 0);
        label->setWordWrap(true);

        dialog->setWindowTitle(UnifyScoreText("Zivad Erido"));
        unifyKeySignaturesCheckBox->setText(UnifyScoreText("Unify Key Signatures"));
        topMostStaffLineRadioButton->setText(UnifyScoreText("Based on Topmost Staffline"));
        firstMeasureRadioButton->setText(UnifyScoreText("Based on First Measure"));
        unifyTimeSignaturesCheckBox->setText(UnifyScoreText("Unify Time Signatures"));
        unifyClefSignsCheckBox->setText(UnifyScoreText("Unify Clef Signs"));
        parseForChangesCheckBox->setText(UnifyScoreText("Parse for changes"));
        unifySystemCheckBox->setText(UnifyScoreText("Unify System, Staff and Line Spacing"));
        activeSystemRadioButton->setText(UnifyScoreText("Based on active System"));
        firstSystemRadioButton->setText(UnifyScoreText("Based on 1st System"));
        doNotLaunchCheckBox->setText(UnifyScoreText("Do not launch Zivad Erido after Recognition"));
        label->setText(UnifyScoreText(
            "Note: Uncheck Unify Key Signatures if this is an orchestral score with transposed instruments"));
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CUnifyScoreDlg, CDialog)

CUnifyScoreDlg::CUnifyScoreDlg(CWnd* pParent) : CDialog(kTemplateId, MainWindowIfNull(pParent)) {
    // The lambda runs when the Qt dialog is made, not here, and it captures this, so the object
    // has to live until then. As context object of the connections, it also ends them when it is
    // destroyed.
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CUnifyScoreForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        SetControlID(pUI->unifyKeySignaturesCheckBox, kIdUnifyKeys, kKindCheckBox);
        SetControlID(pUI->topMostStaffLineRadioButton, kIdKeysBase, kKindGroupRadioButton);
        SetControlID(pUI->unifyTimeSignaturesCheckBox, kIdUnifyTimes, kKindCheckBox);
        SetControlID(pUI->unifyClefSignsCheckBox, kIdUnifyClefs, kKindCheckBox);
        SetControlID(pUI->parseForChangesCheckBox, kIdParseForChanges, kKindCheckBox);
        SetControlID(pUI->unifySystemCheckBox, kIdUnifySpacing, kKindCheckBox);
        SetControlID(pUI->activeSystemRadioButton, kIdSpacingBase, kKindGroupRadioButton);
        SetControlID(pUI->doNotLaunchCheckBox, kIdDontLaunch, kKindCheckBox);
        // Other choices depend on these three boxes; nothing depends on the time signature box, so
        // it is left out. The clicked signal, unlike toggled, is not emitted by setChecked, so
        // setting a box that way does not run the handler.
        for (QCheckBox* box : {pUI->unifyKeySignaturesCheckBox, pUI->unifyClefSignsCheckBox, pUI->unifySystemCheckBox})
            QObject::connect(box, &QCheckBox::clicked, this, [this] { OnBnClickedUnifyKeySignatures(); });
        QObject::connect(pUI->doNotLaunchCheckBox, &QCheckBox::clicked, this,
                         [this] { OnBnClickedDontShowAfterRecog(); });
        return pDialog;
    });
}

// Moves values in either direction, as pDX says. A radio pair maps to the zero-based place of the
// chosen button, so m_nKeysBase 1 means the first measure and m_nSpacingBase 1 the first system.
// m_bDontLaunch has no entry here, so this exchange does not touch it.
void CUnifyScoreDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, kIdUnifyKeys, m_bUnifyKeys);
    DDX_Check(pDX, kIdUnifyTimes, m_bUnifyTimes);
    DDX_Check(pDX, kIdUnifyClefs, m_bUnifyClefs);
    DDX_Check(pDX, kIdUnifySpacing, m_bUnifySpacing);
    DDX_Radio(pDX, kIdSpacingBase, m_nSpacingBase);
    DDX_Radio(pDX, kIdKeysBase, m_nKeysBase);
    DDX_Check(pDX, kIdParseForChanges, m_bParseForChanges);
}

// Works from the members, not from the boxes. Disabling changes no value: with clef signs off,
// m_bParseForChanges can still be 1, so it means something only together with m_bUnifyClefs.
void CUnifyScoreDlg::EnableItems() {
    if (CWnd* keys = GetDlgItem(kIdKeysBase))
        keys->EnableWindow(m_bUnifyKeys != 0);
    if (CWnd* parse = GetDlgItem(kIdParseForChanges))
        parse->EnableWindow(m_bUnifyClefs != 0);
    if (CWnd* spacing = GetDlgItem(kIdSpacingBase))
        spacing->EnableWindow(m_bUnifySpacing != 0);
}

bool CUnifyScoreDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The box shows the preference the caller passed in, so that a plain OK keeps it.
    CheckDlgButton(kIdDontLaunch, m_bDontLaunch ? 1 : 0);
    EnableItems();
    SetSizeConstraint(SizeConstraintFixed, SizeConstraintFixed);
    return true;
}

// Shared by the key, clef and spacing boxes, despite its name. UpdateData(true) copies the form
// into the members first; without it EnableItems would work from the state before the click.
void CUnifyScoreDlg::OnBnClickedUnifyKeySignatures() {
    UpdateData(true);
    EnableItems();
}

void CUnifyScoreDlg::OnBnClickedDontShowAfterRecog() {
    // The member changes at the click itself and does not wait for OK.
    m_bDontLaunch = IsDlgButtonChecked(kIdDontLaunch) ? 1 : 0;
}

} // namespace nv
