/*
 * Edits the staff distances, system spacing and top offset of the current line while the score is
 * laid out again behind the dialog. Texts go through UpdateData into the members, are clamped,
 * converted to layout units in Apply and written through the score operator; the spins only
 * rewrite the text and then take the same path. PostChangePrevNext opens an operation for a line,
 * PreChangePrevNext or OnOK finishes it, and OnCancel cancels it. Two members steer the handlers:
 * m_bInitialized mutes them while the dialog fills its own controls, and m_nEditedRow says which
 * row the three distance members belong to.
 */
#include "Source/UI/Dialogs/ENFSpacingDlg.h"

#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/QtEventFilters.h"
#include "Source/Mac/MacMFC/QtTaskEvent.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacMFC/WeakPtr.h"
#include "Source/Mac/MacMFC/WidgetUtils.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/UI/Dialogs/FormWidgets.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace nv {

namespace {

constexpr const char* kSpacingContext = "CENFSpacingDlg";
// The two unit systems agree: 25.4 mm times 360 is 9144 layout units to the inch. The inch display
// counts in tenths, so 2286 units show as 2.5.
constexpr double kLayoutPerMillimetre = 360.0;
constexpr double kLayoutPerTenthInch = 914.4;

// The bounds of the spin boxes in display units. A typed value may go past a spin's top (a system spacing of 25
// is meant), but never below its bottom, and never so far that the layout value leaves the integers.
constexpr double kMinDistance = 0.1;
constexpr double kMinLineDistance = 0.01;
constexpr double kMaxDistance = 100.0;
constexpr double kMaxLineDistance = 10.0;
// Even in tenths of an inch, 3200 comes to 2,926,080 layout units, which fits an int with room to
// spare.
constexpr double kMaxTopOffset = 3200.0;

QString SpacingText(const char* text) {
    return FormText(kSpacingContext, text);
}

// NaN has to be caught first: it fails both comparisons in std::clamp and would come out
// unchanged, and converting it to int is undefined.
double Clamped(double value, double low, double high) {
    return std::isnan(value) ? low : std::clamp(value, low, high);
}

// Half away from zero, as the spins take their positions.
int SpinPosition(double value) {
    // 2.5 gives 3 and -2.5 gives -3. The bound of 1e9 on the next line keeps the cast within the
    // range of int.
    const double rounded = value < 0 ? std::ceil(value - 0.5) : std::floor(value + 0.5);
    return static_cast<int>(Clamped(rounded, -1e9, 1e9));
}

CString Formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return CString(text);
}

} // namespace

// Starting values in pixels, used until the header row is first resized and AdjustTabStops
// measures the labels. The array is static, so the measured values are shared by all instances of
// the dialog.
int CENFSpacingDlg::m_anTabStops[kTabStops] = {15, 66, 94, 143, 200, 255};

// The form "CENFSpacingDlg": the header row over the list of staff rows (with the three in-place editors), the
// line's spacing and top offset, the copy group, the navigation and OK and Cancel.
struct CENFSpacingDlg::CForm {
    QVBoxLayout* verticalLayout = nullptr;
    QWidget* widgetTab = nullptr;
    QLabel* labelDummy = nullptr;
    QLabel* labelPartName = nullptr;
    QLabel* labelAnd = nullptr;
    QLabel* labelAbbr = nullptr;
    QLabel* labelTopDistance = nullptr;
    QLabel* labelBottomDistance = nullptr;
    QLabel* labelLineDistance = nullptr;
    QWidget* listWidgetLayout = nullptr;
    QListWidget* listWidget = nullptr;
    // Index 0 is the top distance, 1 the bottom distance and 2 the line distance. The same order
    // holds for the edits, the spins and list columns 3 to 5.
    QWidget* editorWidget[3] = {};
    QLineEdit* editorEdit[3] = {};
    QSpinBox* editorSpin[3] = {};
    QLabel* label_7 = nullptr;
    QWidget* widgetSpacing = nullptr;
    QLineEdit* lineEditSpacing = nullptr;
    QSpinBox* spinBoxSpacing = nullptr;
    QLabel* label_8 = nullptr;
    QWidget* widgetTopOffset = nullptr;
    QLineEdit* lineEditTopOffset = nullptr;
    QSpinBox* spinBoxTopOffset = nullptr;
    QGroupBox* groupBox = nullptr;
    QComboBox* comboBoxCopySettings = nullptr;
    QPushButton* btnCopySettings = nullptr;
    QHBoxLayout* prevNextLayout_2 = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    // An edit with its spin box on the right, in a widget of its own.
    static QWidget* EditWithSpin(QWidget* parent, const char* widget, const char* edit, const char* spin,
                                 QLineEdit*& editOut, QSpinBox*& spinOut) {
        auto* holder = NewNamedWidget<QWidget>(parent, widget);
        auto* layout = new QHBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        editOut = NewNamedWidget<QLineEdit>(holder, edit);
        spinOut = NewNamedWidget<QSpinBox>(holder, spin);
        // Only the arrows of the spin show: the edit beside it holds the text.
        spinOut->setFixedWidth(15);
        spinOut->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        layout->addWidget(editOut);
        layout->addWidget(spinOut);
        return holder;
    }

    void setupUi(QDialog* dialog) {
        dialog->setObjectName(kSpacingContext);
        dialog->resize(520, 420);
        verticalLayout = NamedWidget(new QVBoxLayout(dialog), "verticalLayout");

        widgetTab = NewNamedWidget<QWidget>(dialog, "widgetTab");
        auto* header = new QHBoxLayout(widgetTab);
        header->setContentsMargins(0, 0, 0, 0);
        header->setSpacing(0);
        // Adds one header label. Those with a stretch share the spare width, and AdjustTabStops
        // later reads their x positions, so the header dictates the list's columns.
        const auto title = [this, header](QLabel*& target, const char* name, const char* text, int stretch) {
            target = NamedLabel(widgetTab, name, SpacingText(text));
            target->setFrameShape(QFrame::Panel);
            header->addWidget(target, stretch);
        };
        title(labelDummy, "labelDummy", "", 0);
        // With no margins and no spacing, this width puts the part name label at x = 15, the same
        // as the first starting tab stop.
        labelDummy->setFixedWidth(15);
        title(labelPartName, "labelPartName", "Part Name", 2);
        title(labelAnd, "labelAnd", "&", 0);
        labelAnd->setFixedWidth(12);
        title(labelAbbr, "labelAbbr", "Abbr", 2);
        title(labelTopDistance, "labelTopDistance", "Top distance", 2);
        title(labelBottomDistance, "labelBottomDistance", "Bottom distance", 2);
        title(labelLineDistance, "labelLineDistance", "Line distance", 2);
        verticalLayout->addWidget(widgetTab);

        listWidgetLayout = NewNamedWidget<QWidget>(dialog, "listWidgetLayout");
        listWidgetLayout->setMinimumHeight(160);
        // The list and the editors are siblings without a layout between them. This lets an editor
        // lie on top of a cell, but it also means the list has to be sized by the filter set up in
        // the constructor.
        listWidget = NewNamedWidget<QListWidget>(listWidgetLayout, "listWidget");
        const char* widgets[3] = {"widgetTopDistance", "widgetBottomDistance", "widgetLineDistance"};
        const char* edits[3] = {"lineEditTopDistance", "lineEditBottomDistance", "lineEditLineDistance"};
        const char* spins[3] = {"spinBoxTopDistance", "spinBoxBottomDistance", "spinBoxLineDistance"};
        for (int i = 0; i < 3; ++i) {
            editorWidget[i] =
                EditWithSpin(listWidgetLayout, widgets[i], edits[i], spins[i], editorEdit[i], editorSpin[i]);
            editorWidget[i]->hide();
        }
        verticalLayout->addWidget(listWidgetLayout, 1);

        auto* line = new QGridLayout;
        label_7 = NamedLabel(dialog, "label_7", SpacingText("System spacing"));
        widgetSpacing =
            EditWithSpin(dialog, "widgetSpacing", "lineEditSpacing", "spinBoxSpacing", lineEditSpacing, spinBoxSpacing);
        label_8 = NamedLabel(dialog, "label_8", SpacingText("System Top offset"));
        widgetTopOffset = EditWithSpin(dialog, "widgetTopOffset", "lineEditTopOffset", "spinBoxTopOffset",
                                       lineEditTopOffset, spinBoxTopOffset);
        line->addWidget(label_7, 0, 0);
        line->addWidget(widgetSpacing, 0, 1);
        line->addWidget(label_8, 1, 0);
        line->addWidget(widgetTopOffset, 1, 1);
        verticalLayout->addLayout(line);

        groupBox = NewNamedWidget<QGroupBox>(dialog, "groupBox");
        groupBox->setTitle(SpacingText("Copy settings to:"));
        auto* copy = new QHBoxLayout(groupBox);
        comboBoxCopySettings = NewNamedWidget<QComboBox>(groupBox, "comboBoxCopySettings");
        // The order of the items matters: OnCopyTo takes index 0 as the next systems and any other
        // index as the whole part.
        comboBoxCopySettings->addItem(SpacingText("Next systems"));
        comboBoxCopySettings->addItem(SpacingText("All systems"));
        btnCopySettings = NewNamedWidget<QPushButton>(groupBox, "btnCopySettings");
        btnCopySettings->setText(SpacingText("Copy"));
        // An auto-default button can become the dialog's default and take the Enter key, which
        // would copy settings when the user only meant to confirm a value.
        btnCopySettings->setAutoDefault(false);
        copy->addWidget(comboBoxCopySettings, 1);
        copy->addWidget(btnCopySettings);
        verticalLayout->addWidget(groupBox);

        prevNextLayout_2 = NamedWidget(new QHBoxLayout, "prevNextLayout_2");
        verticalLayout->addLayout(prevNextLayout_2);
        buttonBox = CenteredOkCancelButtons(dialog);
        verticalLayout->addWidget(buttonBox);
        dialog->setWindowTitle(SpacingText("Spacing"));
    }
};

// Keeps the list over its whole container; a resize closes the editor.
class CENFSpacingDlg::NVQtSpacingDialog : public NVQtDialog {
public:
    NVQtSpacingDialog(NVQtDialogUI* pUI, QWidget* parent, CENFSpacingDlg* pDialog)
        : NVQtDialog(pUI, parent, pDialog), m_weak(pDialog->m_weakFactory.GetWeakPtr()) {}

protected:
    void resizeEvent(QResizeEvent* event) override {
        NVQtDialog::resizeEvent(event);
        // An editor is placed over its cell by hand, so a resize would leave it in the wrong spot.
        // Resizes that come before OnInitDialog has finished are ignored.
        if (auto dialog = m_weak.lock(); dialog && dialog->m_bInitialized && dialog->IsEditorVisible())
            dialog->FinishEditMode();
    }

private:
    std::weak_ptr<CENFSpacingDlg> m_weak;
};

// Only stores a callback; the widgets exist once it has run. Until then m_pForm is not set, which
// is why many methods test it first.
CENFSpacingDlg::CENFSpacingDlg(CWnd* pParent) : CEMFPrevNextDialog(kTemplateId, pParent) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CForm>;
        CWnd* pParentWnd = m_pParentWnd;
        auto* pDialog = new NVQtSpacingDialog(pUI, pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, this);
        m_pForm = pUI;
        CForm& f = *pUI;
        // DoDataExchange, BeginListEdit and OnRangeDeltaPos address the controls by these ids. Two
        // orders must be kept: the three editor widget ids are consecutive, and the ids of the
        // list's three spins lie below those of the spacing and top offset spins.
        SetFormControlIDs({
            {f.listWidget, kIdList, kKindListBox},
            {f.editorWidget[0], kIdTopDistanceWidget, kKindStatic},
            {f.editorWidget[1], kIdBottomDistanceWidget, kKindStatic},
            {f.editorWidget[2], kIdLineDistanceWidget, kKindStatic},
            {f.editorEdit[0], kIdTopDistance, kKindEdit},
            {f.editorEdit[1], kIdBottomDistance, kKindEdit},
            {f.editorEdit[2], kIdLineDistance, kKindEdit},
            {f.lineEditSpacing, kIdSystemSpacing, kKindEdit},
            {f.lineEditTopOffset, kIdTopOffset, kKindEdit},
            {f.editorSpin[0], kIdTopDistanceSpin, kKindSpin},
            {f.editorSpin[1], kIdBottomDistanceSpin, kKindSpin},
            {f.editorSpin[2], kIdLineDistanceSpin, kKindSpin},
            {f.spinBoxSpacing, kIdSystemSpacingSpin, kKindSpin},
            {f.spinBoxTopOffset, kIdTopOffsetSpin, kKindSpin},
            {f.comboBoxCopySettings, kIdCopyScope, kKindComboBox},
            {f.btnCopySettings, kIdCopy, kKindButton},
        });
        if (QWidget* navigation = GetPrevNextWidget())
            f.prevNextLayout_2->addWidget(navigation);
        // The list fills its container; the editors are laid over it by hand.
        auto* sizer = new LambdaEventFilter(f.listWidgetLayout);
        sizer->RegisterLambdaFilterImpl(QEvent::Resize, [list = f.listWidget](QObject* watched, QEvent*) {
            list->setGeometry(static_cast<QWidget*>(watched)->rect());
            // The list goes to the bottom of the stacking order so that it cannot cover an open
            // editor. Returning false lets the resize event carry on to the widget.
            list->lower();
            return false;
        });
        f.listWidgetLayout->installEventFilter(sizer);
        auto* tabs = new LambdaEventFilter(f.widgetTab);
        // The form's widgets may outlive the dialog object by a few events.
        tabs->RegisterLambdaFilterImpl(QEvent::Resize, [weak = m_weakFactory.GetWeakPtr()](QObject*, QEvent*) {
            if (auto dialog = weak.lock())
                dialog->AdjustTabStops();
            return false;
        });
        f.widgetTab->installEventFilter(tabs);
        QLineEdit* distances[3] = {f.editorEdit[0], f.editorEdit[1], f.editorEdit[2]};
        for (QLineEdit* edit : distances)
            QObject::connect(edit, &QLineEdit::textChanged, pDialog, [this] { OnChangeDist(); });
        // These two edits are always on view, so their handler does not ask for an open editor as
        // the one for the distances does.
        for (QLineEdit* edit : {f.lineEditSpacing, f.lineEditTopOffset})
            QObject::connect(edit, &QLineEdit::textChanged, pDialog, [this] { OnChangeSysSpacing(); });
        const std::pair<QSpinBox*, unsigned> spins[] = {{f.editorSpin[0], kIdTopDistanceSpin},
                                                        {f.editorSpin[1], kIdBottomDistanceSpin},
                                                        {f.editorSpin[2], kIdLineDistanceSpin},
                                                        {f.spinBoxSpacing, kIdSystemSpacingSpin},
                                                        {f.spinBoxTopOffset, kIdTopOffsetSpin}};
        const std::pair<QLineEdit*, QSpinBox*> steps[] = {{f.editorEdit[0], f.editorSpin[0]},
                                                          {f.editorEdit[1], f.editorSpin[1]},
                                                          {f.editorEdit[2], f.editorSpin[2]},
                                                          {f.lineEditSpacing, f.spinBoxSpacing},
                                                          {f.lineEditTopOffset, f.spinBoxTopOffset}};
        // The id is copied into the lambda because the signal comes long after the loop has ended.
        for (const auto& [spin, id] : spins)
            QObject::connect(spin, &QSpinBox::valueChanged, pDialog, [this, id = id] { OnRangeDeltaPos(id); });
        for (const auto& [edit, spin] : steps)
            edit->installEventFilter(new NVQtStepSpinFilter(spin, edit));
        QObject::connect(f.btnCopySettings, &QPushButton::clicked, pDialog, [this] { OnCopyTo(); });
        return pDialog;
    });
}

CENFSpacingDlg::~CENFSpacingDlg() = default;

double CENFSpacingDlg::ToDisplay(int layout) {
    IPropertiesOwner* settings = CGProperties::getInstance();
    const bool metric = settings && settings->GetPropertyValue_int(kSettingUnits) != 0;
    return metric ? layout / kLayoutPerMillimetre : layout * 10.0 / 9144.0;
}

// The inverse of ToDisplay under the same unit setting. The cast drops the fraction: 1.1 tenths of
// an inch is 1005.84 and becomes 1005, which still shows as 1.1.
int CENFSpacingDlg::ToLayout(double display) {
    IPropertiesOwner* settings = CGProperties::getInstance();
    const bool metric = settings && settings->GetPropertyValue_int(kSettingUnits) != 0;
    const double layout = metric ? display * kLayoutPerMillimetre : display * 9144.0 / 10.0;
    // Values reach here clamped; the bound only keeps the conversion defined.
    constexpr double kLimit = std::numeric_limits<int>::max();
    return static_cast<int>(Clamped(layout, -kLimit, kLimit));
}

// All five numbers travel together in both directions. Whoever writes the controls with
// UpdateData(false) therefore needs the members to be current, or it overwrites what the user
// typed in the other edits.
void CENFSpacingDlg::DoDataExchange(CDataExchange* pDX) {
    CEMFPrevNextDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdList, m_list);
    DDX_Text(pDX, kIdTopDistance, m_dTopDistance);
    DDX_Text(pDX, kIdBottomDistance, m_dBottomDistance);
    DDX_Text(pDX, kIdLineDistance, m_dLineDistance);
    DDX_Text(pDX, kIdSystemSpacing, m_dSystemSpacing);
    DDX_Text(pDX, kIdTopOffset, m_dTopOffset);
    DDX_CBIndex(pDX, kIdCopyScope, m_nCopyScope);
}

// The order counts: ranges before positions, the operator before PostChangePrevNext, and
// m_bInitialized last, so that filling the controls does not set off Apply.
bool CENFSpacingDlg::OnInitDialog() {
    CEMFPrevNextDialog::OnInitDialog();
    CForm& f = *m_pForm;
    // A press on the list selects the row as usual; the dialog then looks at the cell under it.
    ForwardListPresses(f.listWidget, [this](CPoint at) { OnLButtonDown(0, at); });

    m_list.SetupCustomDrawing();
    m_list.ResetContent();
    m_list.SetTabStops(kTabStops, m_anTabStops);
    m_list.SetFlags(0x10015);
    m_list.SetListSysBkColor(15);
    m_list.SetRightMargin(0);
    DisplaySystem();
    // Spin positions are whole steps of the last digit shown: 1 to 1000 means 0.1 to 100.0 for the
    // first two distances but 0.01 to 10.00 for the line distance. Spacing runs from 0.1 to 10.0,
    // and the top offset counts whole units.
    const std::pair<QSpinBox*, std::pair<int, int>> ranges[] = {
        {f.editorSpin[0], {1, 1000}}, {f.editorSpin[1], {1, 1000}},        {f.editorSpin[2], {1, 1000}},
        {f.spinBoxSpacing, {1, 100}}, {f.spinBoxTopOffset, {-3200, 3200}},
    };
    for (const auto& [spin, range] : ranges) {
        // Raising the minimum to 1 moves a spin that stands at 0. Unblocked, that would run
        // OnRangeDeltaPos and write the text of its edit.
        const QSignalBlocker blocker(spin);
        spin->setRange(range.first, range.second);
    }
    // PostChangePrevNext opens the first operation through this pointer, so it must be set before
    // that call.
    m_pOperator = m_pContext ? m_pContext->GetOperator() : nullptr;
    PostChangePrevNext();
    m_bInitialized = true;
    return true;
}

// Copies the header's geometry into the list's tab stops. A resize can arrive before
// DoDataExchange has attached m_list to its control, hence the second test.
void CENFSpacingDlg::AdjustTabStops() {
    if (!m_pForm || !m_list.GetSafeHwnd())
        return;
    CForm& f = *m_pForm;
    QLabel* labels[5] = {f.labelPartName, f.labelAbbr, f.labelTopDistance, f.labelBottomDistance, f.labelLineDistance};
    for (int i = 0; i < 5; ++i)
        m_anTabStops[i] = labels[i]->x();
    // The last stop is the right edge of the header, which closes the line distance column.
    m_anTabStops[5] = f.widgetTab->width();
    m_list.SetTabStops(kTabStops, m_anTabStops);
}

// Asks for isHidden rather than isVisible, so an editor that has been shown counts as open even
// while the dialog itself is not on the screen.
bool CENFSpacingDlg::IsEditorVisible() const {
    if (!m_pForm)
        return false;
    for (QWidget* editor : m_pForm->editorWidget)
        if (!editor->isHidden())
            return true;
    return false;
}

// Rebuilds the list from the score, not from the members. Clearing it also loses the selection,
// which FinishEditMode puts back.
void CENFSpacingDlg::DisplaySystem() {
    m_list.ResetContent();
    CENFSystem* line = m_pContext ? m_pContext->GetCurrentSystem() : nullptr;
    if (!line)
        return;
    for (int i = 0; i < line->GetNumOfStaffs(); ++i) {
        CENFStaff* row = line->GetStaff(i);
        CStaff* staff = row ? row->GetStaff() : nullptr;
        if (!staff)
            continue;
        char text[512];
        // The tabs define the cells: number 0, name 1, abbreviation 2, then the distances in 3 to
        // 5, the columns that TryToBeginListEdit accepts. In millimetres, distances of 1080, 720
        // and 90 units read 3.0, 2.0 and 0.25. A text longer than the buffer is cut off.
        std::snprintf(text, sizeof text, "%i.\t%s\t%s\t%.1lf\t%.1lf\t%.2lf", row->Number() + 1,
                      staff->GetName().GetString(), staff->GetNameAbbr().GetString(), ToDisplay(row->GetTopDistance()),
                      ToDisplay(row->GetBottomDistance()), ToDisplay(row->GetLineDistance()));
        const int index = m_list.AddString(text);
        m_list.EnableItem(index, true);
    }
}

// Moves the spins to the members' values without touching the texts. The factors match the
// divisors in OnRangeDeltaPos: a line distance of 0.25 is position 25, and a spacing of 2.5 is
// also 25.
void CENFSpacingDlg::SetupSpins() {
    if (!m_pForm)
        return;
    CForm& f = *m_pForm;
    const std::pair<QSpinBox*, double> positions[] = {
        {f.editorSpin[0], m_dTopDistance * 10},   {f.editorSpin[1], m_dBottomDistance * 10},
        {f.editorSpin[2], m_dLineDistance * 100}, {f.spinBoxSpacing, m_dSystemSpacing * 10},
        {f.spinBoxTopOffset, m_dTopOffset},
    };
    for (const auto& [spin, value] : positions) {
        // Blocked, because valueChanged would rewrite the text being typed. A value past the
        // spin's range only stops the spin at its end: a typed spacing of 25 asks for position 250
        // and gets 100, while the text stays 25.
        const QSignalBlocker blocker(spin);
        spin->setValue(SpinPosition(value));
    }
}

// Loads the line that is now current and opens its operation. Besides navigation, OnInitDialog
// uses it for the first line and OnCopyTo to start afresh after a copy.
void CENFSpacingDlg::PostChangePrevNext() {
    if (m_pOperator)
        m_pOperator->BeginOperation(kChangeSpacingName);
    CENFSystem* line = m_pContext ? m_pContext->GetCurrentSystem() : nullptr;
    CSystem* first = line ? line->GetFirstSystem() : nullptr;
    if (first) {
        const double spacing = ToDisplay(first->GetFavouriteSystemParam(CSystem::spSystemDistance));
        // Rounds to the one decimal that is shown: 12.34 becomes 123.4, then 123.9, is cut to 123
        // and ends as 12.3.
        m_dSystemSpacing = std::trunc(spacing * 10 + 0.5) / 10;
        m_dTopOffset = std::trunc(ToDisplay(first->GetFavouriteSystemParam(CSystem::spTopOffset)) + 0.5);
    }
    DisplaySystem();
    // The texts are written from the members set above, and the spins follow from the same
    // members.
    UpdateData(false);
    SetupSpins();
}

// Closes the work on the line being left; returning true lets the change go ahead.
bool CENFSpacingDlg::PreChangePrevNext() {
    FinishEditMode();
    // Cleared only after FinishEditMode, which still uses it to select the row again. If it stayed
    // set, the next Apply would write the old row's distances into the same row of the new line.
    m_nEditedRow = -1;
    if (m_pOperator)
        m_pOperator->FinishOperation();
    return true;
}

// There is nothing to ask, since edits have already been applied as they were made.
bool CENFSpacingDlg::PreChangePrevNextWithAsk() {
    return PreChangePrevNext();
}

void CENFSpacingDlg::OnLButtonDown(unsigned nFlags, CPoint point) {
    // With an editor open, OnOK only closes the editor and returns, so the press can go on to
    // choose another cell.
    if (IsEditorVisible())
        OnOK();
    QPoint at;
    if (m_pForm && SelectListRowAt(m_pForm->listWidget, m_list, point, at) >= 0)
        TryToBeginListEdit(CPoint(at.x(), at.y()));
    CDialog::OnLButtonDown(nFlags, point);
}

// Opens the editor over the cell at the given point if it is one of the three distances. The row
// is taken from the list's selection, so it must have been selected already, as OnLButtonDown
// does.
void CENFSpacingDlg::TryToBeginListEdit(CPoint listPoint) {
    // Fetches the spacing and top offset texts first, because the UpdateData(false) further down
    // writes every edit again.
    UpdateData(true);
    CRect cell;
    const int column = GetListCellAt(&m_list, listPoint, &m_ptCurrentCell, &cell, true);
    const int row = m_list.GetCurSel();
    if (row < 0 || !m_list.IsItemEnabled(row) || column < 3 || column > 5)
        return;
    CENFSystem* line = m_pContext ? m_pContext->GetCurrentSystem() : nullptr;
    CENFStaff* staffRow = line ? line->GetStaff(row) : nullptr;
    if (!staffRow)
        return;
    m_nEditedRow = row;
    // Rounded to the digits on show, one decimal for these two and two for the line distance:
    // 0.257 becomes 25.7, then 26.2, is cut to 26 and ends as 0.26.
    m_dTopDistance = std::trunc(ToDisplay(staffRow->GetTopDistance()) * 10 + 0.5) / 10;
    m_dBottomDistance = std::trunc(ToDisplay(staffRow->GetBottomDistance()) * 10 + 0.5) / 10;
    m_dLineDistance = std::trunc(ToDisplay(staffRow->GetLineDistance()) * 100 + 0.5) / 100;
    m_list.Invalidate();
    // The values are the row's own: writing them must not count as the user's change.
    const bool initialized = m_bInitialized;
    // Mutes both change handlers during the write. The former state is restored before the result
    // is checked, so a failed write cannot leave the dialog deaf to edits.
    m_bInitialized = false;
    const bool written = UpdateData(false);
    m_bInitialized = initialized;
    if (!written)
        return;
    // Columns 3, 4 and 5 become editors 0, 1 and 2, and the same number is added to the first
    // widget id.
    const int editor = column - 3;
    BeginListEdit(&m_list, kIdTopDistanceWidget + editor, &cell);
    m_pForm->editorEdit[editor]->show();
    m_pForm->editorEdit[editor]->setFocus();
    m_pForm->editorEdit[editor]->selectAll();
    m_pForm->editorSpin[editor]->show();
    SetupSpins();
}

// Hides the editors and shows the row as the score now has it. It does not call Apply: a typed
// value was applied when its text changed.
void CENFSpacingDlg::FinishEditMode() {
    if (!m_pForm)
        return;
    UpdateData(true);
    for (QWidget* editor : m_pForm->editorWidget)
        editor->hide();
    DisplaySystem();
    // m_nEditedRow is kept here, so a later change of the spacing still writes this row from the
    // members.
    if (m_nEditedRow >= 0)
        m_list.SetCurSel(m_nEditedRow);
    m_list.EnableWindow(true);
}

// With no editor open the three distance edits hold leftovers of the last row, so their changes
// are ignored.
void CENFSpacingDlg::OnChangeDist() {
    if (!m_bInitialized || !IsEditorVisible())
        return;
    Apply(false);
    SetupSpins();
}

// Applies first, because Apply reads the new text and clamps it; the spins are then set from the
// clamped members.
void CENFSpacingDlg::OnChangeSysSpacing() {
    if (!m_bInitialized)
        return;
    Apply(false);
    SetupSpins();
}

// Turns a spin position into text and hands over to the edit's handler. The text has to be set
// first, since Apply reads the edits and not the spins. Position 25 of the top distance becomes
// "2.5", and of the line distance "0.25".
void CENFSpacingDlg::OnRangeDeltaPos(unsigned id) {
    if (!m_pForm)
        return;
    CForm& f = *m_pForm;
    const struct {
        unsigned id;
        QSpinBox* spin;
        QLineEdit* edit;
        const char* format;
        double divisor;
    } spins[] = {
        {kIdTopDistanceSpin, f.editorSpin[0], f.editorEdit[0], "%.1lf", 10},
        {kIdBottomDistanceSpin, f.editorSpin[1], f.editorEdit[1], "%.1lf", 10},
        {kIdLineDistanceSpin, f.editorSpin[2], f.editorEdit[2], "%.02f", 100},
        {kIdSystemSpacingSpin, f.spinBoxSpacing, f.lineEditSpacing, "%.1lf", 10},
        {kIdTopOffsetSpin, f.spinBoxTopOffset, f.lineEditTopOffset, "%.0lf", 1},
    };
    for (const auto& spin : spins) {
        if (spin.id != id)
            continue;
        // The edit's own change notice would apply once more: the handlers below apply once.
        {
            const QSignalBlocker blocker(spin.edit);
            spin.edit->setText(QString(Formatted(spin.format, spin.spin->value() / spin.divisor)));
        }
        // Relies on the order of the ids: the list's three spins come first, and everything above
        // them belongs to the whole line.
        if (id <= kIdLineDistanceSpin)
            OnChangeDist();
        else
            OnChangeSysSpacing();
        return;
    }
}

// Writes the members to the current line and lays out the pages again. With fromHere set, the
// distances and the system spacing are passed on for the following lines too; the top offset is
// set without that flag.
void CENFSpacingDlg::Apply(bool fromHere) {
    CENFSystem* line = m_pContext ? m_pContext->GetCurrentSystem() : nullptr;
    // A text that reads as no number has been reported; the line keeps what it has.
    if (!line || !m_pOperator || !UpdateData(true))
        return;
    // Typed numbers are not bounded by the spins: a distance of zero or less, or one too large to convert, must
    // not reach the layout.
    m_dTopDistance = Clamped(m_dTopDistance, kMinDistance, kMaxDistance);
    m_dBottomDistance = Clamped(m_dBottomDistance, kMinDistance, kMaxDistance);
    m_dLineDistance = Clamped(m_dLineDistance, kMinLineDistance, kMaxLineDistance);
    m_dSystemSpacing = Clamped(m_dSystemSpacing, kMinDistance, kMaxDistance);
    m_dTopOffset = Clamped(m_dTopOffset, -kMaxTopOffset, kMaxTopOffset);
    struct Distances {
        int top, bottom, line;
    };
    // The rows are noted before the operation is cancelled, as cancelling takes back the earlier
    // changes made in it. Every row is then written again, including those edited before the
    // present one.
    std::vector<Distances> rows;
    for (int i = 0; i < line->GetNumOfStaffs(); ++i) {
        const CENFStaff* row = line->GetStaff(i);
        // The edited row takes all three distances from the members, so they go in as rounded for
        // display: 1234 units read 3.4 mm and return as 1224. Other rows keep their exact layout
        // values.
        if (i == m_nEditedRow)
            rows.push_back({ToLayout(m_dTopDistance), ToLayout(m_dBottomDistance), ToLayout(m_dLineDistance)});
        else
            rows.push_back({row->GetTopDistance(), row->GetBottomDistance(), row->GetLineDistance()});
    }
    const int spacing = ToLayout(m_dSystemSpacing);
    const int offset = ToLayout(m_dTopOffset);
    // The line is made again from what it was: repeated edits stay one open step.
    m_pOperator->CancelOperation();
    m_pOperator->BeginOperation(kChangeSpacingName);
    m_pContext->CheckLayout();
    // The line is fetched anew after the cancel and the layout check; the pointer from before is
    // not used again. The loop below is bounded by both row counts in case they differ.
    line = m_pContext->GetCurrentSystem();
    if (!line)
        return;
    for (int i = 0; i < static_cast<int>(rows.size()) && i < line->GetNumOfStaffs(); ++i)
        line->ChangeDistances(m_pOperator, i, rows[static_cast<size_t>(i)].top, rows[static_cast<size_t>(i)].bottom,
                              rows[static_cast<size_t>(i)].line, fromHere);
    line->ChangeSystemDistance(m_pOperator, spacing, fromHere);
    line->ChangeSystemTopModifier(m_pOperator, offset);
    // An edit of this line alone moves only the lines after it on its page and, where one no longer fits, the
    // pages after: the pages that start as before stay as they are. Copied to the following lines, it moves all.
    if (fromHere)
        m_pContext->RearrangePages();
    else
        m_pContext->RearrangePagesAfterEdit(line->GetFirstSystem());
    RefreshEMFView();
}

// Gives the current line's settings to the whole part. Apply runs first so that the rows read
// below already hold the typed values, and the line is looked up afterwards because Apply lays it
// out again.
void CENFSpacingDlg::ApplyToPart() {
    Apply(false);
    CENFSystem* line = m_pContext ? m_pContext->GetCurrentSystem() : nullptr;
    CSystem* first = line ? line->GetFirstSystem() : nullptr;
    if (!line || !first || !m_pOperator)
        return;
    // The system spacing goes through the manager and the distances to each row's staff, in the
    // operation that Apply left open.
    if (CSystemManager* manager = first->GetSystemManager())
        manager->SetSystemDistances(m_pOperator, ToLayout(m_dSystemSpacing));
    for (int i = 0; i < line->GetNumOfStaffs(); ++i) {
        const CENFStaff* row = line->GetStaff(i);
        if (CStaff* staff = row ? row->GetStaff() : nullptr)
            staff->SetDistances(m_pOperator, row->GetTopDistance(), row->GetBottomDistance(), row->GetLineDistance());
    }
}

void CENFSpacingDlg::OnCopyTo() {
    UpdateData(true);
    if (m_nCopyScope == 0)
        Apply(true);
    else
        ApplyToPart();
    // Finishes the copy as an operation of its own and opens a new one. A later OnCancel then
    // cancels only what was done after the copy.
    PreChangePrevNext();
    PostChangePrevNext();
    if (m_pContext)
        m_pContext->RearrangePages();
    RefreshEMFView();
}

// While an editor is open, confirming closes just the editor; confirming again finishes the
// operation and closes the dialog.
void CENFSpacingDlg::OnOK() {
    if (IsEditorVisible()) {
        FinishEditMode();
        return;
    }
    if (m_pOperator)
        m_pOperator->FinishOperation();
    // From here on the handlers and the resize event do nothing, so closing the dialog cannot
    // start another Apply after the operation is finished.
    m_bInitialized = false;
    CDialog::OnOK();
}

// Cancels the open operation, then arranges the pages and refreshes the view, because Apply had
// already shown the changes there. Operations finished earlier, on moving to another line or after
// a copy, are not part of it.
void CENFSpacingDlg::OnCancel() {
    if (m_pOperator)
        m_pOperator->CancelOperation();
    if (m_pContext)
        m_pContext->RearrangePages();
    RefreshEMFView();
    m_bInitialized = false;
    CDialog::OnCancel();
}

} // namespace nv
