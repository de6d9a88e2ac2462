// The System Manager's form: the list of every staff of every part, the editors laid over its cells, the rules
// that enable the controls, the staff commands and the calls that wait until the dialog is on screen.
#include "Source/MIDI/MidiInstruments.h"
#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/QtEventFilters.h"
#include "Source/Mac/MacMFC/QtTaskEvent.h"
#include "Source/Mac/MacMFC/ScrView.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/Operations/ScoreAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/ScoreContextView.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/Voices.h"
#include "Source/UI/Dialogs/CheckedMessageBox.h"
#include "Source/UI/Dialogs/EMFSystemDlg.h"
#include "Source/UI/Dialogs/FormWidgets.h"
#include "Source/UI/Dialogs/InstrumentTemplatesDialog.h"
#include "Source/UI/Strings/StringIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace nv {

namespace {

// Translation context shared by the captions that setupUi creates. It has the same text as the
// form's object name.
constexpr CFormText SystemDlgText{"CEMFSystemDlg"};

// Strips white space at both ends before a typed name or abbreviation is stored or compared, so
// "Flute " and "Flute" count as the same name in ApplyPartName.
QString SystemDlgTrimmed(const CString& text) {
    return QString(text).trimmed();
}

} // namespace

// The form "CEMFSystemDlg", built in code.
struct CEMFSystemDlg::CForm {
    QGridLayout* gridLayout = nullptr;
    QPushButton* btnAddPart = nullptr;
    QPushButton* btnInstrumentTemplates = nullptr;
    QPushButton* btnFormatScore = nullptr;
    QPushButton* btnInsertAbove = nullptr;
    QPushButton* btnInsertBelow = nullptr;
    QPushButton* btnRemove = nullptr;
    QLabel* label_10 = nullptr;
    QComboBox* comboBoxControllingSystem = nullptr;
    QPushButton* btnApply = nullptr;
    QPushButton* btnApplyToNew = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QWidget* widgetList = nullptr;
    QListWidget* listWidget = nullptr;
    QLabel* labelNo = nullptr;
    QLabel* labelDot = nullptr;
    // The left edges of this label, labelAbbr and the four voice labels become the tab stops of
    // the list rows (see AdjustTabStops). A column added, removed or moved here also changes the
    // column numbers that TryToBeginListEdit and CommitEditor test.
    QLabel* labelPartName = nullptr;
    QLabel* labelAbbr = nullptr;
    QLabel* labelVoice[4] = {};
    QLabel* label = nullptr;
    QLabel* label_2 = nullptr;
    QLabel* labelLine = nullptr;
    QCheckBox* checkBoxVoice[4] = {};
    QGroupBox* groupBox = nullptr;
    QCheckBox* checkBoxVisibility = nullptr;
    QCheckBox* checkBoxPartNames = nullptr;
    QCheckBox* checkBoxVoices = nullptr;
    QLabel* label_9 = nullptr;
    QComboBox* comboBoxApplyTo = nullptr;
    QComboBox* popupComboBoxPartName = nullptr;
    QLineEdit* popupLineEditAbbr = nullptr;
    QComboBox* popupComboBoxVoices = nullptr;
    QLineEdit* popupLineEditDummy = nullptr;
    QComboBox* popupComboBoxDummy = nullptr;
    QHBoxLayout* prevNextBtnLayout = nullptr;

    void setupUi(QDialog* dialog) {
        dialog->setObjectName("CEMFSystemDlg");
        dialog->resize(760, 480);
        gridLayout = NamedFormWidget(new QGridLayout(dialog), "gridLayout");
        // Creates a command button with auto-default off. In a QDialog a push button is
        // auto-default unless told otherwise, and Enter in a cell editor could then press one of
        // these commands instead of ending the edit through OK.
        const auto push = [dialog](QPushButton*& target, const char* name, const char* text) {
            target = NamedFormWidget(new QPushButton(SystemDlgText(text), dialog), name);
            target->setAutoDefault(false);
            return target;
        };

        auto* commands = new QHBoxLayout;
        commands->addWidget(push(btnAddPart, "btnAddPart", "Add Part"));
        commands->addWidget(push(btnInstrumentTemplates, "btnInstrumentTemplates", "Open Instrument Templates"));
        commands->addWidget(push(btnFormatScore, "btnFormatScore", "Format Score"));
        commands->addStretch();
        commands->addWidget(push(btnInsertAbove, "btnInsertAbove", "Insert Above"));
        commands->addWidget(push(btnInsertBelow, "btnInsertBelow", "Insert Below"));
        commands->addWidget(push(btnRemove, "btnRemove", "Remove"));
        gridLayout->addLayout(commands, 0, 0, 1, 2);

        auto* headers = new QHBoxLayout;
        headers->setSpacing(0);
        // Adds one header cell. The cells have no spacing and share the width by stretch
        // 3:1:2:2:2:2, twelve parts in all: 600 pixels left after the two fixed cells give 150 to
        // the name, 50 to the abbreviation and 100 to each voice, unless a minimum width forces
        // another split.
        const auto header = [dialog, headers](QLabel*& target, const char* name, const char* text, int stretch) {
            target = NamedFormWidget(new QLabel(SystemDlgText(text), dialog), name);
            target->setFrameShape(QFrame::Panel);
            target->setAlignment(Qt::AlignCenter);
            headers->addWidget(target, stretch);
        };
        header(labelNo, "labelNo", "", 0);
        labelNo->setFixedWidth(16);
        header(labelDot, "labelDot", "", 0);
        labelDot->setFixedWidth(20);
        header(labelPartName, "labelPartName", "Part Name", 3);
        header(labelAbbr, "labelAbbr", "Abbr", 1);
        const char* const voiceNames[4] = {"labelVoice1", "labelVoice2", "labelVoice3", "labelVoice4"};
        const char* const voiceTexts[4] = {"Voice 1", "Voice 2", "Voice 3", "Voice 4"};
        for (int v = 0; v < 4; ++v)
            header(labelVoice[v], voiceNames[v], voiceTexts[v], 2);
        gridLayout->addLayout(headers, 1, 0);

        // This container has no layout. The list is sized to it by the resize filter installed in
        // the constructor, and the editors are its siblings inside the container, so both share
        // one coordinate system.
        widgetList = NamedFormWidget(new QWidget(dialog), "widgetList");
        widgetList->setMinimumHeight(200);
        listWidget = NamedFormWidget(new QListWidget(widgetList), "listWidget");
        popupComboBoxPartName = NamedFormWidget(new QComboBox(widgetList), "popupComboBoxPartName");
        popupComboBoxPartName->setEditable(true);
        // Typed text must not become an item of the list. ApplyPartName takes a name found among
        // the items as one whose data can be copied from a staff or an instrument template; a
        // typed name added on Enter would wrongly pass that test.
        popupComboBoxPartName->setInsertPolicy(QComboBox::NoInsert);
        popupLineEditAbbr = NamedFormWidget(new QLineEdit(widgetList), "popupLineEditAbbr");
        popupComboBoxVoices = NamedFormWidget(new QComboBox(widgetList), "popupComboBoxVoices");
        // The size hint that results from this length also sets the least width of the four voice
        // headers in OnInitDialog, so a voice column is not narrower than the editor's hint.
        popupComboBoxVoices->setMinimumContentsLength(6);
        popupLineEditDummy = NamedFormWidget(new QLineEdit(widgetList), "popupLineEditDummy");
        popupComboBoxDummy = NamedFormWidget(new QComboBox(widgetList), "popupComboBoxDummy");
        gridLayout->addWidget(widgetList, 2, 0);

        // The visibility column: the two line pictures and the voice keep boxes.
        auto* side = new QVBoxLayout;
        label = NamedFormWidget(new QLabel(SystemDlgText("Visibility"), dialog), "label");
        side->addWidget(label);
        auto* pictures = new QHBoxLayout;
        label_2 = NamedFormWidget(new QLabel(dialog), "label_2");
        label_2->setPixmap(QIcon(":/icons/other/relinkVisibilityLine.svg").pixmap(16, 16));
        pictures->addWidget(label_2);
        labelLine = NamedFormWidget(new QLabel(dialog), "labelLine");
        labelLine->setPixmap(QIcon(":/icons/other/systemVisibilityLine.svg").pixmap(16, 16));
        pictures->addWidget(labelLine);
        side->addLayout(pictures);
        const char* const boxNames[4] = {"checkBoxVoice1", "checkBoxVoice2", "checkBoxVoice3", "checkBoxVoice4"};
        for (int v = 0; v < 4; ++v) {
            checkBoxVoice[v] = new QCheckBox(dialog);
            checkBoxVoice[v]->setObjectName(boxNames[v]);
            side->addWidget(checkBoxVoice[v]);
        }
        side->addStretch();
        gridLayout->addLayout(side, 2, 1);

        auto* bottom = new QHBoxLayout;
        auto* scope = new QVBoxLayout;
        label_10 = NamedFormWidget(new QLabel(SystemDlgText("Controlling System"), dialog), "label_10");
        label_10->setWordWrap(true);
        scope->addWidget(label_10);
        comboBoxControllingSystem = NamedFormWidget(new QComboBox(dialog), "comboBoxControllingSystem");
        // The order matters: the index of an item is stored in m_nScope and MapContextLevel turns
        // it into a level. Items can't be moved or added without changing that mapping.
        comboBoxControllingSystem->addItems({SystemDlgText("Active"), SystemDlgText("Super")});
        scope->addWidget(comboBoxControllingSystem);
        bottom->addLayout(scope);
        groupBox = NamedFormWidget(new QGroupBox(SystemDlgText("Apply"), dialog), "groupBox");
        auto* applyLayout = new QGridLayout(groupBox);
        checkBoxVisibility =
            NamedFormWidget(new QCheckBox(SystemDlgText("Visibility"), groupBox), "checkBoxVisibility");
        applyLayout->addWidget(checkBoxVisibility, 0, 0);
        checkBoxPartNames = NamedFormWidget(new QCheckBox(SystemDlgText("Part names"), groupBox), "checkBoxPartNames");
        applyLayout->addWidget(checkBoxPartNames, 0, 1);
        checkBoxVoices = NamedFormWidget(new QCheckBox(SystemDlgText("Voices"), groupBox), "checkBoxVoices");
        applyLayout->addWidget(checkBoxVoices, 0, 2);
        label_9 = NamedFormWidget(new QLabel(SystemDlgText("Apply To"), groupBox), "label_9");
        applyLayout->addWidget(label_9, 1, 0);
        comboBoxApplyTo = NamedFormWidget(new QComboBox(groupBox), "comboBoxApplyTo");
        // As with the scope box, the index of an item is what MapApplyContextLevel turns into a
        // level. It decides which columns may be edited and whether "Apply to New" is offered.
        comboBoxApplyTo->addItems({SystemDlgText("System"), SystemDlgText("System +"), SystemDlgText("Score \\ Part"),
                                   SystemDlgText("Super System"), SystemDlgText("All")});
        applyLayout->addWidget(comboBoxApplyTo, 1, 1, 1, 2);
        bottom->addWidget(groupBox);
        prevNextBtnLayout = new QHBoxLayout;
        prevNextBtnLayout->setObjectName("prevNextBtnLayout");
        bottom->addLayout(prevNextBtnLayout);
        auto* buttons = new QVBoxLayout;
        buttons->addWidget(push(btnApply, "btnApply", "Apply"));
        buttons->addWidget(push(btnApplyToNew, "btnApplyToNew", "Apply to New"));
        buttonBox = NamedFormWidget(
            new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, dialog), "buttonBox");
        buttons->addWidget(buttonBox);
        bottom->addLayout(buttons);
        gridLayout->addLayout(bottom, 3, 0, 1, 2);
        dialog->setWindowTitle(SystemDlgText("System Manager"));
    }
};

// Keeps the list above the editors that share its container.
class CEMFSystemDlg::NVQtEMFSystemDlg : public NVQtDialog {
public:
    NVQtEMFSystemDlg(NVQtDialogUI* pUI, QWidget* parent, CEMFSystemDlg* pDialog, CForm* pForm)
        : NVQtDialog(pUI, parent, pDialog), m_pForm(pForm) {}

protected:
    // The base class handles the resize first; raising the list afterwards puts it back on top in
    // the stacking order of widgetList, whatever that handling did.
    void resizeEvent(QResizeEvent* event) override {
        NVQtDialog::resizeEvent(event);
        m_pForm->listWidget->raise();
    }

private:
    CForm* m_pForm;
};

// Takes the one-time request to open in the Super scope and clears it at once, so that it affects
// this dialog and not the next one. The widgets don't exist yet: the callback stored here builds
// them later, and until it has run m_pForm is null, which is why many methods test it.
CEMFSystemDlg::CEMFSystemDlg(CWnd* pParent) : CEMFPrevNextDialog(kTemplateId, pParent) {
    m_nMaster = stc_ForceVisMaster ? 1 : 0;
    stc_ForceVisMaster = 0;
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CForm>;
        CWnd* pParentWnd = m_pParentWnd;
        // The form object is passed twice, once as the user interface the base dialog sets up and
        // once as the CForm that the resize handler needs. The lines below use its widgets
        // straight away, so they must exist when this constructor returns.
        auto* pDialog = new NVQtEMFSystemDlg(pUI, pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, this, pUI);
        m_pForm = pUI;
        CForm& f = *pUI;
        for (QWidget* editor :
             std::initializer_list<QWidget*>{f.popupComboBoxPartName, f.popupLineEditAbbr, f.popupComboBoxVoices,
                                             f.popupLineEditDummy, f.popupComboBoxDummy})
            editor->hide();
        // The list follows the size of its container; the editors are placed over it by hand.
        auto* sizer = new LambdaEventFilter(f.widgetList);
        // Returning false lets the container handle the resize as well. Resizes can arrive before
        // DDX_Control has attached m_list to its widget, so the tab stops are worked out only once
        // the list has a window; OnInitDialog posts a first AdjustTabStops of its own.
        sizer->RegisterLambdaFilterImpl(QEvent::Resize, [this, list = f.listWidget](QObject* watched, QEvent*) {
            list->setGeometry(static_cast<QWidget*>(watched)->rect());
            if (m_list.GetSafeHwnd())
                AdjustTabStops();
            return false;
        });
        f.widgetList->installEventFilter(sizer);
        // Control(), the data exchange and the enabling rules all find widgets by these numbers,
        // so a widget missing here would be skipped silently by EnableControl. The four voice
        // boxes need consecutive numbers, because they are addressed as kIdVoice1 + v.
        SetFormControlIDs({
            {f.btnAddPart, kIdAddPart, kKindButton},
            {f.btnInstrumentTemplates, kIdInstrumentTemplates, kKindButton},
            {f.btnFormatScore, kIdFormatScore, kKindButton},
            {f.btnInsertAbove, kIdInsertAbove, kKindButton},
            {f.btnInsertBelow, kIdInsertBelow, kKindButton},
            {f.btnRemove, kIdRemove, kKindButton},
            {f.comboBoxControllingSystem, kIdScope, kKindComboBox},
            {f.btnApply, kIdApply, kKindButton},
            {f.btnApplyToNew, kIdApplyToNew, kKindButton},
            {f.listWidget, kIdList, kKindListBox},
            {f.listWidget->verticalScrollBar(), kIdScrollBar, kKindScrollBar},
            {f.checkBoxVoice[0], kIdVoice1, kKindCheckBox},
            {f.checkBoxVoice[1], kIdVoice1 + 1, kKindCheckBox},
            {f.checkBoxVoice[2], kIdVoice1 + 2, kKindCheckBox},
            {f.checkBoxVoice[3], kIdVoice1 + 3, kKindCheckBox},
            {f.checkBoxVisibility, kIdApplyVisibility, kKindCheckBox},
            {f.checkBoxPartNames, kIdApplyPartNames, kKindCheckBox},
            {f.checkBoxVoices, kIdApplyVoices, kKindCheckBox},
            {f.comboBoxApplyTo, kIdApplyTo, kKindComboBox},
            {f.popupComboBoxPartName, kIdNameEditor, kKindEditComboBox},
            {f.popupLineEditAbbr, kIdAbbrEditor, kKindEdit},
            {f.popupComboBoxVoices, kIdVoiceEditor, kKindComboBox},
            {f.popupLineEditDummy, kIdDummyEdit, kKindEdit},
            {f.popupComboBoxDummy, kIdDummyCombo, kKindComboBox},
        });
        if (QWidget* navigation = GetPrevNextWidget())
            f.prevNextBtnLayout->addWidget(navigation);
        QObject::connect(f.btnAddPart, &QPushButton::clicked, this, [this] { OnAddPart(); });
        QObject::connect(f.btnInstrumentTemplates, &QPushButton::clicked, this, [this] { OnInstrumentTemplates(); });
        QObject::connect(f.btnFormatScore, &QPushButton::clicked, this, [this] { OnFormatScore(); });
        QObject::connect(f.btnInsertAbove, &QPushButton::clicked, this, [this] { OnInsertAbove(); });
        QObject::connect(f.btnInsertBelow, &QPushButton::clicked, this, [this] { OnInsertBelow(); });
        QObject::connect(f.btnRemove, &QPushButton::clicked, this, [this] { OnRemove(); });
        QObject::connect(f.btnApply, &QPushButton::clicked, this, [this] { OnApply(); });
        QObject::connect(f.btnApplyToNew, &QPushButton::clicked, this, [this] { OnOKNew(); });
        // currentIndexChanged also fires when code sets the index. Code that sets it therefore
        // blocks the signal and calls the handler itself where it is wanted, which also makes the
        // handler run when the index stays the same.
        QObject::connect(f.comboBoxControllingSystem, &QComboBox::currentIndexChanged, this,
                         [this] { OnSelChangeScope(); });
        QObject::connect(f.comboBoxApplyTo, &QComboBox::currentIndexChanged, this, [this] { OnSelChangeApplyScope(); });
        QObject::connect(f.popupComboBoxVoices, &QComboBox::currentIndexChanged, this, [this] { OnSelChangeVoice(); });
        // clicked is emitted for the user's clicks but not for setChecked, so DisplayVoiceChecks
        // and ShowApplyBoxes can refresh the boxes without running the handlers again.
        for (int v = 0; v < 4; ++v)
            QObject::connect(f.checkBoxVoice[v], &QCheckBox::clicked, this,
                             [this, v] { OnRangeVoiceCheck(static_cast<unsigned>(kIdVoice1 + v)); });
        const std::pair<QCheckBox*, int> applyBoxes[] = {{f.checkBoxVisibility, kIdApplyVisibility},
                                                         {f.checkBoxPartNames, kIdApplyPartNames},
                                                         {f.checkBoxVoices, kIdApplyVoices}};
        for (const auto& [box, id] : applyBoxes)
            QObject::connect(box, &QCheckBox::clicked, this,
                             [this, id = id] { OnRangeApplyCheck(static_cast<unsigned>(id)); });
        // Only the user's ticks: the list blocks the model's signals while it changes rows itself.
        QObject::connect(f.listWidget->model(), &QAbstractItemModel::dataChanged, this,
                         [this](const QModelIndex& topLeft, const QModelIndex&, const QList<int>& roles) {
                             // An empty role list means in Qt that any role may have changed, so
                             // it counts as a possible tick. The row travels as kIdFirstRow + row
                             // and is taken apart again in the handler. For row 8 that gives 1048,
                             // which is also kIdVoice1; this does no harm since the handler is
                             // called directly and not looked up by number.
                             if (roles.isEmpty() || roles.contains(Qt::CheckStateRole))
                                 OnRangePartCheck(static_cast<unsigned>(kIdFirstRow + topLeft.row()));
                         });
        const std::pair<QComboBox*, void (CEMFSystemDlg::*)()> focusCombos[] = {
            {f.comboBoxControllingSystem, &CEMFSystemDlg::OnSetFocusScope},
            {f.comboBoxApplyTo, &CEMFSystemDlg::OnSetFocusApplyScope}};
        // When either scope box gets the focus while a cell editor is open, its handler calls
        // OnOK, so the edit is dealt with before the user picks another scope.
        for (const auto& [combo, handler] : focusCombos) {
            auto* focus = new LambdaEventFilter(combo);
            focus->RegisterLambdaFilter(QEvent::FocusIn, [this, handler = handler] { (this->*handler)(); });
            combo->installEventFilter(focus);
        }
        return pDialog;
    });
}

CEMFSystemDlg::~CEMFSystemDlg() = default;

QWidget* CEMFSystemDlg::Control(int id) const {
    return const_cast<CEMFSystemDlg*>(this)->GetDlgItem(id, nullptr);
}

// Does nothing when the control has no widget, so the rules can run before the form is built.
void CEMFSystemDlg::EnableControl(int id, bool bEnable) {
    if (QWidget* widget = Control(id))
        widget->setEnabled(bEnable);
}

// Gives write access to the flag byte of a list row. A row outside the table gets a shared spare
// byte, cleared on each such call, so that a caller can read 0 or write to it without effect.
// Don't keep the reference: resizing m_rowFlags makes it invalid.
unsigned char& CEMFSystemDlg::RowFlag(int row) {
    static unsigned char none = 0;
    if (row < 0 || row >= static_cast<int>(m_rowFlags.size())) {
        none = 0;
        return none;
    }
    return m_rowFlags[static_cast<size_t>(row)];
}

// UpdateData moves all these fields at once, not just the one being edited. A method that sets one
// member and calls UpdateData(false) therefore writes the others back too, which is why
// TryToBeginListEdit reads everything first.
void CEMFSystemDlg::DoDataExchange(CDataExchange* pDX) {
    CEMFPrevNextDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdList, m_list);
    DDX_CBIndex(pDX, kIdScope, m_nScope);
    DDX_CBIndex(pDX, kIdApplyTo, m_nApplyTo);
    for (int v = 0; v < 4; ++v)
        DDX_Check(pDX, kIdVoice1 + v, m_anVoiceBoxes[v]);
    DDX_CBString(pDX, kIdNameEditor, m_strName);
    DDX_Text(pDX, kIdAbbrEditor, m_strAbbr);
    DDX_CBIndex(pDX, kIdVoiceEditor, m_nVoiceSel);
    DDX_Text(pDX, kIdDummyEdit, m_nDummyValue);
    // A range check applies to the field exchanged just before it, so it must stay right behind
    // its DDX_Text. A value outside 1 to 5000 makes UpdateData(true) fail, and CommitEditor then
    // leaves the open editor as it is.
    DDV_MinMaxInt(pDX, m_nDummyValue, 1, 5000);
    DDX_CBIndex(pDX, kIdDummyCombo, m_nDummyIndex);
}

// ---- Opening

bool CEMFSystemDlg::OnInitDialog() {
    CEMFPrevNextDialog::OnInitDialog();
    RegisterForQtEvents({QEvent::MouseButtonPress, QEvent::Show});
    CForm& f = *m_pForm;
    // A press on the list selects the row as usual; the dialog then looks at the cell under it.
    ForwardListPresses(f.listWidget, [this](CPoint at) {
        // The press is handled in a later task, after the list has finished its own selection. The
        // dialog may be gone by then, hence the weak pointer that is locked before use.
        NVQtPostTask([weak = m_weakFactory.GetWeakPtr(), at] {
            if (auto dialog = weak.lock())
                dialog->OnLButtonDown(0, at);
        });
    });
    // Posted, because the header labels get their final positions only when the layout has run.
    NVQtPostTask(m_weakFactory.GetWeakPtr(), &CEMFSystemDlg::AdjustTabStops);

    m_list.SetupCustomDrawing();
    m_instrNames.clear();
    CScore* score = m_pContext ? m_pContext->GetScore() : nullptr;
    // The score's instrument set chooses the names for programs 0 to 127; with no score, set 0 is
    // used. The index in m_instrNames is the program number, and the voice editor relies on this
    // when it takes its selected index as the program.
    const auto set = static_cast<INSTR_IDENT>(score ? score->GetVoices().GetInstrumentSet() : 0);
    for (int program = 0; program < 128; ++program)
        m_instrNames.push_back(CMidiInstruments::GetInstrName(program, set));
    f.popupComboBoxVoices->hide();
    for (QLabel* voice : f.labelVoice)
        voice->setMinimumWidth(f.popupComboBoxVoices->sizeHint().width());

    m_list.SetTabStops(7, m_anTabStops);
    m_list.SetFlags(65557);
    m_list.SetListSysBkColor(15);
    m_list.SetRightMargin(0);

    m_pCurrentPart = m_pContext ? m_pContext->GetCurrentPart() : nullptr;
    // The order from here on counts. InitData fills the part snapshot and the number of staves,
    // InitPartChecks needs them to mark the rows, DisplayAllParts writes the rows, and ChangeScope
    // can then work on a filled list.
    InitData(true);
    m_nApplyTo = MapApplyContextIndex(kLevelAll);
    m_nScope = m_nMaster ? MapContextIndex(kLevelSuper) : MapContextIndex(kLevelSystem);
    m_pDisplayInfo = &m_visLineInfo;
    m_pVisibility = &m_lineVisibility;
    {
        // Without the blockers, setting the indexes would run the change handlers, and through
        // them ChangeScope, before the list has any rows.
        const QSignalBlocker scopeBlocker(f.comboBoxControllingSystem);
        const QSignalBlocker applyBlocker(f.comboBoxApplyTo);
        f.comboBoxControllingSystem->setCurrentIndex(m_nScope);
        f.comboBoxApplyTo->setCurrentIndex(m_nApplyTo);
    }
    f.popupComboBoxPartName->lineEdit()->setMaxLength(127);
    f.popupLineEditAbbr->setMaxLength(kMaxAbbrChars);

    InitPartChecks();
    DisplayAllParts();
    m_list.SetTopIndex(std::max(m_nFirstRow, 0));
    ChangeScope();

    // Every voice starts as kept, so a voice is dropped only after the user has unticked its box.
    // The apply options start cleared, after ChangeScope, so nothing is chosen for applying when
    // the dialog opens.
    for (auto& keep : m_keep)
        keep = {1, 1, 1, 1};
    m_nApplyVisibility = m_nApplyPartNames = m_nApplyVoices = 0;
    EnableEditControls();
    EnableApplyControls();
    return true;
}

// Measures how far each header label lies to the right of the list's viewport, both taken in
// dialog coordinates. With a label at x = 48 and the viewport at x = 12 the stop is 36. The array
// is static and thus shared by all dialogs of this class. Stops 0 to 5 belong to the name, the
// abbreviation and voices 1 to 4; stop 6 is the right end.
void CEMFSystemDlg::AdjustTabStops() {
    if (!m_pForm || !GetSafeHwnd())
        return;
    CForm& f = *m_pForm;
    QWidget* viewport = f.listWidget->viewport();
    QWidget* labels[6] = {f.labelPartName, f.labelAbbr,     f.labelVoice[0],
                          f.labelVoice[1], f.labelVoice[2], f.labelVoice[3]};
    for (int i = 0; i < 6; ++i)
        m_anTabStops[i] =
            labels[i]->mapTo(GetSafeHwnd(), QPoint(0, 0)).x() - viewport->mapTo(GetSafeHwnd(), QPoint(0, 0)).x();
    // The list's own width: its viewport is laid out only after the list's resize has been handled.
    m_anTabStops[6] = f.listWidget->width();
    m_list.SetTabStops(7, m_anTabStops);
    viewport->update();
}

// Finds where the current part's rows start and how many rows the score has. With parts of 2, 3
// and 4 non-ossia staves and the second one current, m_nFirstRow is 2 and m_nRows is 9. The count
// must follow the order and number of the rows that DisplayAllParts adds, because the rest of the
// code takes row - m_nFirstRow as the staff index.
void CEMFSystemDlg::CountRows() {
    m_nFirstRow = 0;
    m_nRows = 0;
    CScore* score = m_pContext ? m_pContext->GetScore() : nullptr;
    if (!score)
        return;
    bool found = false;
    for (int p = 0; p < score->GetNumOfParts(); ++p) {
        CPart* part = score->GetPart(p);
        CSystemManager* manager = part ? part->GetSystemManager() : nullptr;
        if (!manager)
            continue;
        if (part == m_pCurrentPart) {
            found = true;
            m_nFirstRow = m_nRows;
        }
        m_nRows += manager->GetNumOfNoOssiaStaffs();
    }
    if (!found)
        m_nFirstRow = 0;
}

// Needs m_nPartStaves from InitData. With the first row at 2, three staves and nine rows, rows 0,
// 1 and 5 to 8 are marked as belonging to other parts. All other flags are cleared, ticks
// included.
void CEMFSystemDlg::InitPartChecks() {
    CountRows();
    // One byte per row of the whole score, however many staves a file brings.
    m_rowFlags.assign(static_cast<size_t>(m_nRows), 0);
    for (int row = 0; row < m_nRows; ++row)
        if (row < m_nFirstRow || row >= m_nFirstRow + m_nPartStaves)
            m_rowFlags[static_cast<size_t>(row)] |= kRowOtherPart;
}

// Appends to whatever the list holds, so a refill must call ResetContent first, as
// PostChangePrevNext does. The current part's rows come from the editable snapshot m_partInfo.
// Rows of other parts come from a temporary snapshot, show no instruments and are disabled.
void CEMFSystemDlg::DisplayAllParts() {
    CScore* score = m_pContext ? m_pContext->GetScore() : nullptr;
    if (!score || !m_list.GetSafeHwnd())
        return;
    for (int p = 0; p < score->GetNumOfParts(); ++p) {
        CPart* part = score->GetPart(p);
        if (!part)
            continue;
        if (part == m_pCurrentPart) {
            for (int i = 0; i < m_partInfo.GetSize(); ++i)
                m_list.AddString(FormatItemString(i, nullptr, nullptr, true));
            continue;
        }
        CMasterSystemInfo other;
        other.GetFromPart(part);
        for (int i = 0; i < other.GetSize(); ++i) {
            const int row = m_list.AddString(FormatItemString(i, &other, &other, false));
            m_list.EnableItem(row, false);
            m_list.SetEnabled(row, false);
        }
    }
}

// Takes a list row, while the overload takes a staff index. Rows of other parts fall below 0 or
// beyond the snapshot after the subtraction and give an empty string.
CString CEMFSystemDlg::FormatItemString(int nRow) {
    return FormatItemString(nRow - m_nFirstRow, nullptr, nullptr, true);
}

// Builds the row text with a tab before each of the six fields. The text before the first tab is
// column 0, so the name is column 1, the abbreviation 2 and the voices 3 to 6. An instrument is
// shown just for the current part and for voices that occur in the staff; other voice cells stay
// empty, and so do programs outside the name table.
CString CEMFSystemDlg::FormatItemString(int staff, CMasterSystemInfo* pNames, CMasterSystemInfo* pMaster,
                                        bool bVoices) {
    CMasterSystemInfo* names = pNames ? pNames : &m_partInfo;
    CMasterSystemInfo* master = pMaster ? pMaster : m_pDisplayInfo;
    if (staff < 0 || staff >= names->GetSize())
        return CString();
    const CMasterSystemInfoStaff& record = names->GetRecord(staff);
    QString voices[4];
    const bool current = names == &m_partInfo;
    if (bVoices && current && master) {
        for (int v = 0; v < 4; ++v) {
            const int program = record.m_anPrograms[v];
            if (IsVoiceUsed(staff, v) && program >= 0 && program < static_cast<int>(m_instrNames.size()))
                voices[v] = QString(m_instrNames[static_cast<size_t>(program)]);
        }
    }
    const QString text =
        QStringLiteral("\t%1\t%2\t%3\t%4\t%5\t%6")
            .arg(QString(record.m_strName), QString(record.m_strNameAbbr), voices[0], voices[1], voices[2], voices[3]);
    return CString(text);
}

// ---- Enabling rules

void CEMFSystemDlg::SetPartCheck() {
    if (!m_list.GetSafeHwnd())
        return;
    for (int row = 0; row < m_list.GetCount(); ++row) {
        const int staff = row - m_nFirstRow;
        const bool inside = staff >= 0 && staff < m_nPartStaves;
        m_list.SetChecked(row, inside && m_pVisibility && At(*m_pVisibility, staff) != 0);
        m_list.SetCheckEnabled(row, (RowFlag(row) & (kRowOtherPart | kRowCheckLocked)) == 0);
    }
    EnableApplyButtons();
    EnableMSButtons();
    DisplayVoiceChecks();
}

// Works out m_abAllow for the current scope and apply level and passes it on to the list and
// boxes. The table row of the scope is copied first and then adjusted: outside the Super scope,
// names become editable for the levels part, super and all, and visibility is closed for the super
// level. Call this again after a change of either box, since the other enabling methods read the
// result.
void CEMFSystemDlg::EnableEditControls() {
    const int scope = IsSuperScope() ? 1 : 0;
    std::copy(m_abAllowTable[scope], m_abAllowTable[scope] + 13, m_abAllow);
    const int level = ApplyLevel();
    if (!scope && (level == kLevelPart || level == kLevelSuper || level == kLevelAll))
        m_abAllow[kAllowNames] = 1;
    if (!scope && level == kLevelSuper)
        m_abAllow[kAllowVisibility] = 0;
    // The lock flags must be set before SetPartCheck, which reads them to decide which ticks can
    // be changed.
    for (int i = 0; i < m_nPartStaves; ++i) {
        unsigned char& flag = RowFlag(m_nFirstRow + i);
        if (m_abAllow[kAllowVisibility])
            flag &= static_cast<unsigned char>(~kRowCheckLocked);
        else
            flag |= kRowCheckLocked;
    }
    SetPartCheck();
    EnableMSButtons();
    if (m_list.GetSafeHwnd()) {
        // EnableTab counts from the name, so its index is one less than the text column: tabs 0
        // and 1 are the name and abbreviation, and tabs 2 to 5 are voices 1 to 4, which
        // TryToBeginListEdit knows as columns 3 to 6.
        m_list.EnableTab(0, m_abAllow[kAllowNames] != 0);
        m_list.EnableTab(1, m_abAllow[kAllowNames] != 0);
        for (int column = 2; column <= 5; ++column)
            m_list.EnableTab(column, m_abAllow[kAllowInstruments] != 0);
        for (int column = 6; column <= 7; ++column)
            m_list.EnableTab(column, m_abAllow[kAllowLastColumns] != 0);
    }
    // Comes after SetPartCheck because that calls DisplayVoiceChecks, which would fill the boxes
    // again.
    if (scope) {
        for (int v = 0; v < 4; ++v) {
            m_anVoiceBoxes[v] = 0;
            if (m_pForm) {
                m_pForm->checkBoxVoice[v]->setChecked(false);
                m_pForm->checkBoxVoice[v]->setEnabled(false);
            }
        }
    } else {
        DisplayVoiceChecks();
    }
}

// Without a form the options keep their values.
void CEMFSystemDlg::ReadApplyBoxes() {
    if (!m_pForm)
        return;
    m_nApplyVisibility = m_pForm->checkBoxVisibility->isChecked() ? 1 : 0;
    m_nApplyPartNames = m_pForm->checkBoxPartNames->isChecked() ? 1 : 0;
    m_nApplyVoices = m_pForm->checkBoxVoices->isChecked() ? 1 : 0;
}

void CEMFSystemDlg::ShowApplyBoxes() {
    if (!m_pForm)
        return;
    m_pForm->checkBoxVisibility->setChecked(m_nApplyVisibility != 0);
    m_pForm->checkBoxPartNames->setChecked(m_nApplyPartNames != 0);
    m_pForm->checkBoxVoices->setChecked(m_nApplyVoices != 0);
}

// Switches off the options that the present scope forbids and clears them, so that a tick set
// under another scope isn't applied unseen behind a disabled box. It reads m_abAllow, so after a
// change of scope or level EnableEditControls has to run first.
void CEMFSystemDlg::EnableApplyControls() {
    const int scope = IsSuperScope() ? 1 : 0;
    const bool voicesBox = m_abAllowTable[scope][kAllowVoicesBox] != 0;
    EnableControl(kIdApplyVisibility, m_abAllow[kAllowVisibility] != 0);
    EnableControl(kIdApplyPartNames, m_abAllow[kAllowNames] != 0);
    EnableControl(kIdApplyVoices, voicesBox);
    if (!(m_abAllowTable[scope][kAllowVisibilityBox] && m_abAllow[kAllowVisibility]))
        m_nApplyVisibility = 0;
    if (!m_abAllow[kAllowNames])
        m_nApplyPartNames = 0;
    if (!voicesBox)
        m_nApplyVoices = 0;
    ShowApplyBoxes();
    EnableApplyButtons();
}

// While a cell is edited, OK stays enabled and both apply buttons are off. Otherwise the buttons
// need a chosen option or a pending change. "Apply to New" also needs the level part or all and a
// scope other than Super: with names ticked and the level System, Apply is enabled but "Apply to
// New" is not.
void CEMFSystemDlg::EnableApplyButtons() {
    if (IsListEditMode()) {
        EnableControl(kIdApply, false);
        EnableControl(kIdApplyToNew, false);
        EnableControl(IDOK, true);
        return;
    }
    const bool any = m_nApplyVisibility || m_nApplyPartNames || m_nApplyVoices || m_nChangesPending;
    const int level = ApplyLevel();
    EnableControl(kIdApply, any);
    EnableControl(IDOK, any);
    EnableControl(kIdApplyToNew, any && (level == kLevelPart || level == kLevelAll) && !IsSuperScope());
}

// Insert and Remove work on the selected row, so they are off with no selection, on a disabled row
// or during an edit.
void CEMFSystemDlg::EnableMSButtons() {
    const int row = m_list.GetSafeHwnd() ? m_list.GetCurSel() : -1;
    if (IsListEditMode() || row < 0 || !m_list.IsItemEnabled(row)) {
        EnableControl(kIdInsertAbove, false);
        EnableControl(kIdInsertBelow, false);
        EnableControl(kIdRemove, false);
        return;
    }
    const bool canAdd = m_partInfo.CanAdd();
    EnableControl(kIdInsertAbove, canAdd && m_abAllow[kAllowInsertAbove]);
    EnableControl(kIdInsertBelow, canAdd && m_abAllow[kAllowInsertBelow]);
    const int staff = row - m_nFirstRow;
    // A staff can be removed only if some other staff of the part is marked 1 in
    // m_masterVisibility. If staff 0 has 1 and staff 1 has 0, staff 1 may go but staff 0 may not.
    bool another = false;
    for (int i = 0; i < m_nPartStaves; ++i)
        another = another || (i != staff && At(m_masterVisibility, i) == 1);
    EnableControl(kIdRemove, m_partInfo.CanRemove() && m_abAllow[kAllowRemove] && another);
}

// Loads the four boxes with the keep flags of the selected staff. They are usable only for a
// ticked staff of the current part, where the scope and apply level permit it; in other cases they
// show unticked and disabled, while the flags in m_keep stay as they are.
void CEMFSystemDlg::DisplayVoiceChecks() {
    if (!m_pForm)
        return;
    const int row = m_list.GetSafeHwnd() ? m_list.GetCurSel() : -1;
    const int staff = row - m_nFirstRow;
    const int scope = IsSuperScope() ? 1 : 0;
    const bool usable = row >= 0 && staff >= 0 && staff < m_nPartStaves && ApplyLevel() != kLevelSuper &&
                        (RowFlag(row) & kRowTicked) && m_abAllow[kAllowVisibility] &&
                        m_abAllowTable[scope][kAllowVoiceKeep] && staff < static_cast<int>(m_keep.size());
    for (int v = 0; v < 4; ++v) {
        m_anVoiceBoxes[v] = usable ? m_keep[static_cast<size_t>(staff)][v] : 0;
        m_pForm->checkBoxVoice[v]->setChecked(m_anVoiceBoxes[v] != 0);
        m_pForm->checkBoxVoice[v]->setEnabled(usable);
    }
}

// ---- Cell editing

bool CEMFSystemDlg::IsListEditMode() const {
    for (int id : {kIdDummyEdit, kIdAbbrEditor, kIdDummyCombo, kIdVoiceEditor, kIdNameEditor})
        if (QWidget* editor = Control(id); editor && editor->isVisible())
            return true;
    return false;
}

// Finds the cell under the press, or from the list's own state if there was none, checks that it
// may be edited, loads its value into the matching member and opens the editor. The first
// UpdateData(true) brings all members up to date, so that the later UpdateData(false) doesn't
// overwrite controls with old values.
void CEMFSystemDlg::TryToBeginListEdit() {
    UpdateData(true);
    CRect cell;
    int column = -1;
    if (m_bHasClick) {
        // The press is kept in dialog coordinates, while the cell lookup expects those of the
        // list's viewport.
        const QPoint at = m_pForm->listWidget->viewport()->mapFrom(GetSafeHwnd(), QPoint(m_ptClick.x, m_ptClick.y));
        column = GetListCellAt(&m_list, CPoint(at.x(), at.y()), &m_ptEditCell, &cell, true);
    } else {
        column = GetListCell(&m_list, m_anTabStops, &m_ptEditCell, &cell, true);
    }
    const int row = m_list.GetCurSel();
    if (column < 0 || row < 0 || !m_list.IsItemEnabled(row))
        return;
    // Outside the Super scope, a staff whose row isn't ticked can't be edited.
    if (!IsSuperScope() && !(RowFlag(row) & kRowTicked))
        return;
    EnableMSButtons();
    const int staff = row - m_nFirstRow;
    if (staff < 0 || staff >= m_partInfo.GetSize())
        return;
    // From here on y holds the staff index within the part instead of the list row. CommitEditor
    // and CancelEditor add m_nFirstRow again to get the row.
    m_ptEditCell.y = staff;
    int editor = 0;
    bool permitted = true;
    if (column >= 3 && column <= 6) {
        const int voice = column - 3;
        permitted = m_abAllow[kAllowInstruments] && IsVoiceUsed(staff, voice);
        if (permitted) {
            // The names must be in the box before UpdateData(false), which selects the entry at
            // m_nVoiceSel.
            QComboBox* combo = m_pForm->popupComboBoxVoices;
            const QSignalBlocker blocker(combo);
            combo->clear();
            for (const CString& name : m_instrNames)
                combo->addItem(QString(name));
            // A program without a name would open the list on no entry; the nearest named one stands in.
            m_nVoiceSel = std::clamp(m_partInfo.GetVoiceInstrIdxMaster(staff, voice), 0, 127);
            editor = kIdVoiceEditor;
        }
    } else if (column == 1) {
        permitted = m_abAllow[kAllowNames] != 0;
        if (permitted) {
            CComboBox combo;
            combo.Attach(m_pForm->popupComboBoxPartName);
            FillPartCombo(&combo, m_pContext ? m_pContext->GetScore() : nullptr, staff, &m_partInfo);
            combo.Detach();
            m_strName = m_partInfo.GetRecord(staff).m_strName;
            editor = kIdNameEditor;
        }
    } else if (column == 2) {
        permitted = m_abAllow[kAllowNames] != 0;
        if (permitted) {
            m_strAbbr = m_partInfo.GetRecord(staff).m_strNameAbbr;
            editor = kIdAbbrEditor;
        }
    }
    if (editor == 0) {
        if (!permitted)
            UpdateData(false);
        return;
    }
    if (UpdateData(false))
        BeginListEdit(&m_list, editor, &cell);
}

void CEMFSystemDlg::BeginListEdit(CListBox* pList, int nEditorId, const RECT* pCell) {
    // Remembered for CancelEditor, which has to know which editor to hide.
    m_nEditorId = nEditorId;
    CEMFDialog::BeginListEdit(pList, nEditorId, pCell);
    EnableControl(kIdApply, false);
    EnableControl(kIdApplyToNew, false);
    EnableControl(IDOK, true);
    EnableControl(IDCANCEL, true);
    SetPartCheck();
}

// Closes an editor and redraws its row. The y of the cell is a list row here, not a staff index:
// with the part starting at row 4, row 5 is staff 1. The text is built from m_partInfo, so a
// caller that accepts the value must store it there first; CancelEditor doesn't, and the old text
// comes back.
void CEMFSystemDlg::EndListEdit(CListBox*, int nEditorId, POINT cell) {
    m_list.SetExclusionRect(CRect(0, 0, 0, 0));
    m_nEditorId = 0;
    // Selecting the row can scroll the list, so the first visible row is saved here and restored
    // after the selection.
    const int top = m_list.GetTopIndex();
    const int staff = cell.y - m_nFirstRow;
    m_list.SetText(cell.y, FormatItemString(staff, nullptr, nullptr, true));
    if (QWidget* editor = Control(nEditorId))
        editor->hide();
    m_list.SetCurSel(cell.y);
    m_list.SetTopIndex(top);
    m_list.EnableWindow(true);
    EnableApplyButtons();
    EnableMSButtons();
    SetPartCheck();
}

// Stores the value of the visible editor in the part snapshot, closes the editor and ticks the
// apply options that the change needs. The score itself is not touched here. If UpdateData(true)
// fails, nothing is stored and the editor stays open.
bool CEMFSystemDlg::CommitEditor() {
    const int staff = m_ptEditCell.y;
    const POINT absolute{m_ptEditCell.x, staff + m_nFirstRow};
    const bool valid = staff >= 0 && staff < m_partInfo.GetSize();
    const auto visible = [this](int id) {
        QWidget* editor = Control(id);
        return editor && editor->isVisible();
    };
    if (visible(kIdVoiceEditor)) {
        if (!UpdateData(true))
            return false;
        // Columns 3 to 6 hold voices 0 to 3, so a cell with x = 5 sets voice 2.
        const int voice = m_ptEditCell.x - 3;
        if (valid && voice >= 0 && voice < 4 && m_nVoiceSel >= 0 &&
            m_nVoiceSel != m_partInfo.GetVoiceInstrIdxMaster(staff, voice))
            m_partInfo.SetVoiceInstrIdxMaster(staff, voice, m_nVoiceSel);
        m_nChangesPending = 1;
        EndListEdit(&m_list, kIdVoiceEditor, absolute);
        // The option is set before EnableApplyControls, which shows it in the box and clears it
        // again if the scope doesn't allow it.
        m_nApplyVoices = 1;
        EnableApplyControls();
    } else if (visible(kIdAbbrEditor)) {
        if (!UpdateData(true))
            return false;
        const CString text(SystemDlgTrimmed(m_strAbbr));
        if (valid && m_ptEditCell.x == 2)
            m_partInfo.SetPartAbbr(staff, text);
        m_nChangesPending = 1;
        EndListEdit(&m_list, kIdAbbrEditor, absolute);
        m_nApplyPartNames = 1;
        EnableApplyControls();
    } else if (visible(kIdNameEditor)) {
        if (!UpdateData(true))
            return false;
        m_strName = CString(SystemDlgTrimmed(m_strName));
        if (valid && m_ptEditCell.x == 1)
            ApplyPartName();
        m_nChangesPending = 1;
        EndListEdit(&m_list, kIdNameEditor, absolute);
        // A new name ticks the voices option as well, in the same way as the user's tick on "Part
        // names" does in OnRangeApplyCheck.
        m_nApplyPartNames = 1;
        m_nApplyVoices = 1;
        EnableApplyControls();
    }
    EnableMSButtons();
    EnableApplyButtons();
    return false;
}

void CEMFSystemDlg::CancelEditor() {
    const POINT absolute{m_ptEditCell.x, m_ptEditCell.y + m_nFirstRow};
    EndListEdit(&m_list, m_nEditorId, absolute);
    SetPartCheck();
}

// Offers the names of the part's staves, each one once, followed by the score's instrument
// templates. The template names are added without a check against the staves, so a name can appear
// twice.
void CEMFSystemDlg::FillPartCombo(CComboBox* pCombo, CScore* score, int row, CMasterSystemInfo* pInfo) {
    auto* combo = pCombo ? qobject_cast<QComboBox*>(pCombo->GetSafeHwnd()) : nullptr;
    if (!combo || !pInfo)
        return;
    const QSignalBlocker blocker(combo);
    combo->clear();
    if (row >= 0 && row < pInfo->GetSize())
        combo->setEditText(QString(pInfo->GetRecord(row).m_strName));
    for (int i = 0; i < pInfo->GetSize(); ++i)
        if (IsPartNew(pInfo, 0, i - 1, i))
            combo->addItem(QString(pInfo->GetRecord(i).m_strName));
    if (score) {
        const CVoices& voices = score->GetVoices();
        for (int j = 0; j < voices.GetCount(); ++j)
            combo->addItem(QString::fromUtf8(voices.GetVoice(j).name));
    }
    // Adding the first item to an empty combo box makes it current and puts its text in the edit
    // field. The staff's own name is therefore written again once the list is complete.
    if (row >= 0 && row < pInfo->GetSize())
        combo->setEditText(QString(pInfo->GetRecord(row).m_strName));
}

// Tells whether the name at row is missing from the rows first to last, ignoring case.
// FillPartCombo passes 0 to i - 1, so each name is listed at its first occurrence; for row 0 the
// range is empty and the answer is true.
bool CEMFSystemDlg::IsPartNew(CMasterSystemInfo* pInfo, int first, int last, int row) const {
    const QString name(pInfo->GetRecord(row).m_strName);
    for (int i = std::max(first, 0); i <= last && i < pInfo->GetSize(); ++i)
        if (QString(pInfo->GetRecord(i).m_strName).compare(name, Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

// A name found in the combo box takes over the data of the matching staff or template. Any other
// name is stored as typed, with an abbreviation made from it.
void CEMFSystemDlg::ApplyPartName() {
    const QString text = SystemDlgTrimmed(m_strName);
    // Up to 15 characters the name is its own abbreviation. A longer one is cut to 14 characters
    // plus a full stop: "Contrabass Clarinet" becomes "Contrabass Cla.", again 15 long, which fits
    // the limit of the abbreviation editor.
    const QString abbr = text.size() > kMaxAbbrChars ? text.left(kMaxAbbrChars - 1) + QLatin1Char('.') : text;
    const int staff = m_ptEditCell.y;
    bool listed = false;
    if (QComboBox* combo = m_pForm->popupComboBoxPartName)
        for (int i = 0; i < combo->count() && !listed; ++i)
            listed = combo->itemText(i).compare(text, Qt::CaseInsensitive) == 0;
    CScore* score = m_pContext ? m_pContext->GetScore() : nullptr;
    if (listed)
        SetClosestComboItem(staff, CString(text), &m_partInfo, score ? &score->GetVoices() : nullptr);
    else
        m_partInfo.SetPartAbbrName(staff, CString(abbr), CString(text));
    m_strName = CString(text);
}

// Looks for the name first among the part's staves and then among the templates, ignoring case, so
// a staff wins over a template of the same name. If the first match is the row itself, nothing is
// copied and the result is still true; false means that no match was found or the row is out of
// range.
bool CEMFSystemDlg::SetClosestComboItem(int row, CString name, CMasterSystemInfo* pInfo, const CVoices* pVoices) {
    if (!pInfo || row < 0 || row >= pInfo->GetSize())
        return false;
    const QString wanted(name);
    for (int k = 0; k < pInfo->GetSize(); ++k) {
        if (QString(pInfo->GetRecord(k).m_strName).compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        if (k != row)
            pInfo->CopyData(row, k);
        return true;
    }
    if (pVoices) {
        for (int j = 0; j < pVoices->GetCount(); ++j) {
            if (QString::fromUtf8(pVoices->GetVoice(j).name).compare(wanted, Qt::CaseInsensitive) == 0) {
                pInfo->SetDataFromVoices(row, j, pVoices);
                return true;
            }
        }
    }
    return false;
}

// ---- Handlers

void CEMFSystemDlg::OnCancel() {
    if (IsListEditMode()) {
        CancelEditor();
        return;
    }
    CDialog::OnCancel();
}

void CEMFSystemDlg::OnLButtonDown(unsigned nFlags, CPoint point) {
    QWidget* nameEditor = m_pForm ? m_pForm->popupComboBoxPartName : nullptr;
    QWidget* dialog = GetSafeHwnd();
    // A press inside the open name editor belongs to that editor and must not end the edit. A
    // press elsewhere first calls OnOK if an edit is open, and then may start a new one in the
    // cell it hits.
    if (nameEditor && dialog && nameEditor->isVisible() &&
        QRect(nameEditor->mapTo(dialog, QPoint(0, 0)), nameEditor->size()).contains(QPoint(point.x, point.y)))
        return;
    if (IsListEditMode())
        OnOK();
    QPoint at;
    if (m_pForm && SelectListRowAt(m_pForm->listWidget, m_list, point, at) >= 0) {
        // The position counts only during this one call. The flag is reset right after it, so that
        // an edit begun in some other way doesn't use an old press.
        m_bHasClick = true;
        m_ptClick = point;
        TryToBeginListEdit();
        m_bHasClick = false;
    }
    CDialog::OnLButtonDown(nFlags, point);
}

void CEMFSystemDlg::OnSetFocusScope() {
    if (IsListEditMode())
        OnOK();
}

void CEMFSystemDlg::OnSetFocusApplyScope() {
    if (IsListEditMode())
        OnOK();
}

void CEMFSystemDlg::OnSelChangeScope() {
    if (m_pForm)
        m_nScope = m_pForm->comboBoxControllingSystem->currentIndex();
    ChangeScope();
}

void CEMFSystemDlg::OnSelChangeApplyScope() {
    if (m_pForm)
        m_nApplyTo = m_pForm->comboBoxApplyTo->currentIndex();
    EnableApplyButtons();
    ChangeScope();
}

// Handles a tick on a staff row and updates the row flag, the line's snapshot and both visibility
// tables together. The direction comes from m_lineVisibility, not from the tick: a staff that is
// visible gets hidden, any other gets shown. InsertStave also calls this by hand, since setting a
// tick through m_list doesn't signal it.
void CEMFSystemDlg::OnRangePartCheck(unsigned id) {
    const int row = static_cast<int>(id) - kIdFirstRow;
    const int staff = row - m_nFirstRow;
    if (IsListEditMode())
        OnOK();
    // Only the current part's rows have staves to show or hide.
    if (staff < 0 || staff >= m_nPartStaves)
        return;
    const bool ticked = m_list.GetChecked(row);
    unsigned char& flag = RowFlag(row);
    flag = static_cast<unsigned char>(ticked ? (flag | kRowTicked) : (flag & ~kRowTicked));
    const auto at = static_cast<size_t>(staff);
    if (m_lineVisibility[at] == 1) {
        for (int i = 0; i < m_lineInfo.GetSize(); ++i)
            if (m_lineInfo.GetRecord(i).GetMasterIndex() == staff)
                m_lineInfo.HideStaff(i);
        m_lineVisibility[at] = 0;
        // Hiding a staff may lose notes, so this is recorded for the question before applying.
        // Showing the staff again doesn't clear the mark.
        m_bDataLoss = true;
        m_masterVisibility[at] = At(m_staffMap, staff) >= 0 ? 1 : 0;
    } else {
        // The staff may not be in the line's snapshot yet, so it is inserted there first and shown
        // only if a position was returned.
        const int position = m_lineInfo.InsertStaveFromMaster(staff);
        if (position >= 0)
            m_lineInfo.ShowStaff(position);
        m_lineVisibility[at] = 1;
        m_masterVisibility[at] = 1;
    }
    m_list.SetCurSel(row);
    m_list.SetText(row, FormatItemString(staff, nullptr, nullptr, true));
    EnableEditControls();
    EnableApplyButtons();
}

void CEMFSystemDlg::OnRangeVoiceCheck(unsigned id) {
    const int voice = static_cast<int>(id) - kIdVoice1;
    if (voice < 0 || voice > 3 || !m_pForm)
        return;
    const int state = m_pForm->checkBoxVoice[voice]->isChecked() ? 1 : 0;
    m_anVoiceBoxes[voice] = state;
    // Dropping a voice counts as possible loss of notes; ticking the box again doesn't take this
    // back.
    if (!state)
        m_bDataLoss = true;
    const int row = m_list.GetCurSel();
    const int staff = row - m_nFirstRow;
    // Stored before OnOK is called, because ending an edit runs DisplayVoiceChecks, which loads
    // the boxes from m_keep and would otherwise undo this click.
    if (row >= 0 && staff >= 0 && staff < static_cast<int>(m_keep.size()))
        m_keep[static_cast<size_t>(staff)][voice] = state;
    if (IsListEditMode())
        OnOK();
}

void CEMFSystemDlg::OnRangeApplyCheck(unsigned id) {
    if (!m_pForm)
        return;
    if (id == kIdApplyVoices) {
        m_nApplyVoices = m_pForm->checkBoxVoices->isChecked() ? 1 : 0;
    } else if (id == kIdApplyPartNames) {
        const bool names = m_pForm->checkBoxPartNames->isChecked();
        // "Part names" takes "Voices" along in both directions, whereas "Voices" can be changed
        // alone. The user can thus tick names and then untick voices to apply just the names.
        m_pForm->checkBoxVoices->setChecked(names);
        m_nApplyPartNames = m_nApplyVoices = names ? 1 : 0;
    } else if (id == kIdApplyVisibility) {
        m_nApplyVisibility = m_pForm->checkBoxVisibility->isChecked() ? 1 : 0;
    }
    EnableApplyButtons();
    if (IsListEditMode())
        OnOK();
}

void CEMFSystemDlg::OnVScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) {
    if (!pScrollBar || pScrollBar->GetDlgCtrlID() != kIdScrollBar || !m_list.GetSafeHwnd()) {
        CDialog::OnVScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    int top = m_list.GetTopIndex();
    // Codes 0 and 1 are a line up and down, 2 and 3 a page up and down; a page also moves a single
    // row here. Other codes leave the top row where it is.
    if (nSBCode == 0 || nSBCode == 2)
        --top;
    else if (nSBCode == 1 || nSBCode == 3)
        ++top;
    // The inner max keeps the upper bound at 0 for an empty list, since std::clamp requires that
    // the lower bound is not above the upper one.
    top = std::clamp(top, 0, std::max(m_list.GetCount() - 1, 0));
    m_list.SetTopIndex(top);
}

// The wheel scrolls the score behind the dialog, not the list. Without a view the event is
// reported as not handled.
bool CEMFSystemDlg::OnMouseWheel(unsigned nFlags, short zDelta, CPoint pt) {
    IScoreContextView* view = m_pContext ? m_pContext->GetView() : nullptr;
    CScrView* scroll = view ? view->GetScrollWnd() : nullptr;
    return scroll ? scroll->OnMouseWheel(nFlags, zDelta, pt) : false;
}

void CEMFSystemDlg::OnShowWindow(bool bShow, unsigned nStatus) {
    CDialog::OnShowWindow(bShow, nStatus);
    // Posted, so that the notice opened by OnDialogShown doesn't run its own message box inside
    // the show event. The weak pointer covers a dialog that is closed before the task runs.
    NVQtPostTask([weak = m_weakFactory.GetWeakPtr()] {
        if (auto dialog = weak.lock())
            dialog->OnDialogShown(0, 0);
    });
}

LRESULT CEMFSystemDlg::OnDialogShown(WPARAM, LPARAM) {
    IPropertiesOwner* settings = CGProperties::getInstance();
    if (settings && settings->GetPropertyValue_bool(kSettingAddPartNotice)) {
        int check = 0;
        ChxMessageBox(IDS_ADDING_PART_CAPTION, IDS_ADDING_PART_TEXT, IDS_DONT_DISPLAY_INFORMATION, MB_ICONINFORMATION,
                      &check, this);
        // The setting stays on unless the user ticked the box: check is 0 when it is unticked,
        // which stores true.
        settings->SetPropertyValue_bool(kSettingAddPartNotice, check == 0);
    }
    return 0;
}

bool CEMFSystemDlg::PreChangePrevNext() {
    if (IsListEditMode())
        OnOK();
    return PreChangePrevNextWithAsk();
}

// Reloads everything for the current part. InsertStave and OnRemove use it as well after they have
// changed the staves, since the snapshots, row flags and row numbers are then out of date. The
// sequence is the one OnInitDialog uses, with the list emptied before it is filled.
void CEMFSystemDlg::PostChangePrevNext() {
    if (!m_pContext)
        return;
    m_pContext->CheckLayout();
    m_pCurrentPart = m_pContext->GetCurrentPart();
    InitData(true);
    InitPartChecks();
    m_list.ResetContent();
    DisplayAllParts();
    m_list.SetTopIndex(std::max(m_nFirstRow, 0));
    ChangeScope();
}

// ---- Staff commands

void CEMFSystemDlg::OnInsertAbove() {
    InsertAtSelection(0);
}

void CEMFSystemDlg::OnInsertBelow() {
    InsertAtSelection(1);
}

void CEMFSystemDlg::InsertAtSelection(int offset) {
    const int row = m_list.GetCurSel();
    if (row < 0)
        return;
    // Applying can change the selection, so the row is noted before and selected again after. For
    // a part starting at row 2 with row 3 selected, the staff index is 1: Insert Above gives
    // position 1 and Insert Below position 2.
    Apply(false, nullptr);
    m_list.SetCurSel(row);
    if (!m_partInfo.CanAdd() || (RowFlag(row) & kRowOtherPart))
        return;
    InsertStave(row - m_nFirstRow + offset);
    EnableControl(IDOK, true);
}

// Creates the staff in the score, reloads the dialog and then ticks the new staff for the current
// line. A position equal to the number of staves appends at the end; anything outside 0 to that
// number is refused.
void CEMFSystemDlg::InsertStave(int position) {
    if (!m_pContext)
        return;
    m_pContext->CheckLayout();
    CPart* part = m_partInfo.GetPart();
    CSystemManager* manager = part ? part->GetSystemManager() : nullptr;
    CScoreOperator* op = m_pContext->GetOperator();
    if (!manager || !op || position < 0 || position > m_partInfo.GetSize())
        return;
    // The model counts ossia staves in its positions.
    const int number = position < m_partInfo.GetSize() ? StaffNumber(position) : manager->GetNumOfStaffs();
    // The staff above the new one is passed as reference; at position 0 there is none and null is
    // passed.
    CStaff* reference = position > 0 ? m_partInfo.GetStaff(position - 1) : nullptr;
    part->CreateNewStaff(op, number, stNormal, reference);
    m_pContext->RearrangePages();
    RefreshEMFView();
    PostChangePrevNext();
    if (m_pForm) {
        // The signal is blocked and OnSelChangeScope is called once below, so the scope is applied
        // exactly once whether or not the index changes.
        const QSignalBlocker blocker(m_pForm->comboBoxControllingSystem);
        m_pForm->comboBoxControllingSystem->setCurrentIndex(MapContextIndex(kLevelSystem));
    }
    OnSelChangeScope();
    // Worked out after the reload, which has counted m_nFirstRow anew.
    const int row = position + m_nFirstRow;
    m_list.SetChecked(row, true);
    OnRangePartCheck(static_cast<unsigned>(kIdFirstRow + row));
    if (m_pForm)
        m_pForm->checkBoxVisibility->setChecked(true);
    OnRangeApplyCheck(kIdApplyVisibility);
}

void CEMFSystemDlg::OnRemove() {
    const int row = m_list.GetCurSel();
    if (row < 0 || !m_pContext)
        return;
    Apply(false, nullptr);
    m_list.SetCurSel(row);
    const int staffIndex = row - m_nFirstRow;
    CPart* part = m_partInfo.GetPart();
    CSystemManager* manager = part ? part->GetSystemManager() : nullptr;
    CScoreOperator* op = m_pContext->GetOperator();
    if (!manager || !op || staffIndex < 0 || staffIndex >= m_partInfo.GetSize() || !manager->CanRemoveStaff())
        return;
    CStaff* staff = m_partInfo.GetStaff(staffIndex);
    // The staff and its ossia staves are removed between one BeginOperation and FinishOperation,
    // so they form a single undo step.
    op->BeginOperation(IDS_DELETE_STAFF);
    // Its ossia staves go with it: those right below, then those right above (never the part's first staff).
    int number = manager->FindStaffPosition(staff);
    while (number >= 0 && number + 1 < manager->GetNumOfStaffs() &&
           manager->GetStaffRef(number + 1)->GetStaffType() == stOssiaBottom)
        manager->GetStaffRef(number + 1)->Remove(op);
    // Removing a staff above shifts this one up, so its position is looked up again each time;
    // removals below leave it unchanged. With the staff at 2, an upper ossia at 1 and a lower one
    // at 3, number 3 goes first, then number 1, and the staff ends at 1, where the loop stops. The
    // staff itself is removed last, because the search needs it in the part.
    number = manager->FindStaffPosition(staff);
    while (number > 1 && manager->GetStaffRef(number - 1)->GetStaffType() == stOssiaTop) {
        manager->GetStaffRef(number - 1)->Remove(op);
        number = manager->FindStaffPosition(staff);
    }
    staff->Remove(op);
    op->FinishOperation();
    m_pContext->RearrangePages();
    RefreshEMFView();
    PostChangePrevNext();
    EnableControl(IDOK, true);
}

// Adds nothing itself: it switches to the Super scope, or does nothing if that is already chosen.
void CEMFSystemDlg::OnAddPart() {
    if (!IsSuperScope()) {
        if (m_pForm) {
            const QSignalBlocker blocker(m_pForm->comboBoxControllingSystem);
            m_pForm->comboBoxControllingSystem->setCurrentIndex(MapContextIndex(kLevelSuper));
        }
        OnSelChangeScope();
    }
}

void CEMFSystemDlg::OnInstrumentTemplates() {
    CScore* score = m_pContext ? m_pContext->GetScore() : nullptr;
    CScoreOperator* op = m_pContext ? m_pContext->GetOperator() : nullptr;
    if (!score || !op)
        return;
    CInstrumentTemplatesDialog dialog(nullptr);
    dialog.m_voices = score->GetVoices();
    // The dialog edits its own m_voices, and the score is changed by the atom below only after OK,
    // as an undo step of its own. Cancelling leaves the score as it was.
    if (dialog.DoModal() != IDOK)
        return;
    op->BeginOperation(IDS_CHANGE_SCORE_VOICES);
    op->ExecuteAtom(new COpScoreVoicesChange(score, dialog.m_voices));
    op->FinishOperation();
}

void CEMFSystemDlg::OnFormatScore() {
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(WM_COMMAND, kCommandFormatScore);
    OnCancel();
}

} // namespace nv
