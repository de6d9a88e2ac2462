/*
 * Builds and runs two dialogs: one turns the percussion notes of a measure range into a drum
 * pattern file, the other arranges pattern files into the score's list of uses. The form structs
 * create the Qt widgets, SetControlID gives most of them MFC-style ids, and the dialog classes
 * then work through those ids with UpdateData moving values between controls and members. Measure
 * fields on screen count from 1, while the pattern list counts from 0. Because writing to a
 * control raises the same signals as the user does, the m_bInitialized, m_bRecalculating and
 * m_bUpdating flags decide when a handler may act. Each edit of the use list goes through m_List
 * first, and the list box is then rebuilt from it.
 */
#include "Source/MIDI/DrumTrackDialogs.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiIterator.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <cstring>
#include <memory>

namespace nv {

namespace {

// The first argument is the translation context, so a text is looked up under this dialog's name;
// the same English word may be translated differently in the other dialog.
QString CreateDialogText(const char* text) {
    return QCoreApplication::translate("CDrumTrackCreateDialog", text);
}

QString SelectPatternText(const char* text) {
    return QCoreApplication::translate("CSelectAutoDrumPtrn", text);
}

// Returns the widget it was given, so that creation and naming fit in one expression. Callers
// static_cast the result back to the type they have just created. The names matter beyond styling:
// "tableWidgetDrum" and "btnDelete" are found again by findChild.
QWidget* NamedDrumWidget(QWidget* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

// The form "CDrumTrackCreateDialog", built in code.
struct CDrumTrackCreateForm {
    // Plain pointers that own nothing: the dialog, the group box or the button box is the Qt
    // parent and deletes the widgets. They are null until setupUi has run.
    QLineEdit* lineEditName = nullptr;
    QComboBox* comboBoxStyle = nullptr;
    QComboBox* comboBoxTrack = nullptr;
    NVQtSpinBox* spinBoxBegMeasure = nullptr;
    NVQtSpinBox* spinBoxLength = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QPushButton* btnGenerate = nullptr;

    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CDrumTrackCreateDialog");
        // Fitting a dialog to its contents would leave it smaller than the form's own size.
        dialog->resize(334, 250);
        dialog->setMinimumSize(334, 250);
        auto* grid = new QGridLayout(dialog);
        grid->addWidget(NamedDrumWidget(new QLabel(CreateDialogText("Name:"), dialog), "label"), 0, 0);
        lineEditName = static_cast<QLineEdit*>(NamedDrumWidget(new QLineEdit(dialog), "lineEditName"));
        grid->addWidget(lineEditName, 0, 1);
        grid->addWidget(NamedDrumWidget(new QLabel(CreateDialogText("Style:"), dialog), "label_2"), 1, 0);
        comboBoxStyle = static_cast<QComboBox*>(NamedDrumWidget(new QComboBox(dialog), "comboBoxStyle"));
        grid->addWidget(comboBoxStyle, 1, 1);

        // The track, beginning and length fields sit in a group of their own, because together
        // they say where the strokes are taken from; name and style above describe the result.
        auto* group = static_cast<QGroupBox*>(
            NamedDrumWidget(new QGroupBox(CreateDialogText("Definition source:"), dialog), "groupBox"));
        auto* form = new QFormLayout(group);
        form->setObjectName("formLayout");
        comboBoxTrack = static_cast<QComboBox*>(NamedDrumWidget(new QComboBox(group), "comboBoxTrack"));
        form->addRow(NamedDrumWidget(new QLabel(CreateDialogText("Track:"), group), "label_3"), comboBoxTrack);
        spinBoxBegMeasure = static_cast<NVQtSpinBox*>(NamedDrumWidget(new NVQtSpinBox(group), "spinBoxBegMeasure"));
        form->addRow(NamedDrumWidget(new QLabel(CreateDialogText("Begining measure:"), group), "label_4"),
                     spinBoxBegMeasure);
        spinBoxLength = static_cast<NVQtSpinBox*>(NamedDrumWidget(new NVQtSpinBox(group), "spinBoxLength"));
        form->addRow(NamedDrumWidget(new QLabel(CreateDialogText("Length (in measures):"), group), "label_5"),
                     spinBoxLength);
        grid->addWidget(group, 2, 0, 1, 2);

        buttonBox = new QDialogButtonBox(QDialogButtonBox::Cancel, dialog);
        buttonBox->setObjectName("buttonBox");
        buttonBox->setCenterButtons(true);
        btnGenerate = new QPushButton(CreateDialogText("Generate >>>"), buttonBox);
        btnGenerate->setObjectName("btnGenerate");
        // Added by hand because it is no standard button; the accept role places it and makes it
        // act as the box's accepting button, beside the standard Cancel.
        buttonBox->addButton(btnGenerate, QDialogButtonBox::AcceptRole);
        grid->addWidget(buttonBox, 4, 0, 1, 2);
        dialog->setWindowTitle(CreateDialogText("Generate Automatic Drumtrack Pattern"));
    }
};

// The form "CSelectAutoDrumPtrn", built in code.
struct CSelectAutoDrumPtrnForm {
    // Null until setupUi has run, and owned by the Qt parent afterwards. Delete and Clone get no
    // control id in the dialog's constructor, so they are reached through these pointers or by
    // object name.
    QTableWidget* tableWidgetDrum = nullptr;
    QPushButton* btnModify = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnNewPattern = nullptr;
    QPushButton* btnClone = nullptr;
    QLabel* labelPart = nullptr;
    QComboBox* comboBoxPart = nullptr;
    QPushButton* btnInsert = nullptr;
    QPushButton* btnInsertSilents = nullptr;
    NVQtSpinBox* spinBoxMeasureNo = nullptr;
    QPushButton* btnX = nullptr;
    QListWidget* listWidgetSelected = nullptr;
    QPushButton* btnSwapPrev = nullptr;
    QPushButton* btnSwapNext = nullptr;
    NVQtSpinBox* spinBoxBegin = nullptr;
    NVQtSpinBox* spinBoxEnd = nullptr;
    QPushButton* btnDeleteAll = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CSelectAutoDrumPtrn");
        dialog->resize(921, 420);
        dialog->setMinimumSize(921, 420);
        auto* outer = new QGridLayout(dialog);
        auto* left = new QGridLayout;
        left->setObjectName("gridLayout");
        auto* right = new QGridLayout;
        right->setObjectName("gridLayout_2");
        outer->addLayout(left, 0, 0);
        outer->addLayout(right, 0, 1);
        // Takes the object name first and the visible text second; only the text is translated.
        // The dialog becomes the parent, and the layouts merely place the button.
        const auto button = [dialog](const char* name, const char* text) {
            return static_cast<QPushButton*>(NamedDrumWidget(new QPushButton(SelectPatternText(text), dialog), name));
        };

        tableWidgetDrum =
            static_cast<QTableWidget*>(NamedDrumWidget(new QTableWidget(0, 4, dialog), "tableWidgetDrum"));
        tableWidgetDrum->setHorizontalHeaderLabels({SelectPatternText("Drum pattern"), SelectPatternText("Style"),
                                                    SelectPatternText("Beats"), SelectPatternText("Measures")});
        // One whole row at a time can be selected, which is what SelectedPatternName relies on
        // when it takes the row of the first selected cell.
        tableWidgetDrum->setSelectionMode(QAbstractItemView::SingleSelection);
        tableWidgetDrum->setSelectionBehavior(QAbstractItemView::SelectRows);
        tableWidgetDrum->setEditTriggers(QAbstractItemView::NoEditTriggers);
        tableWidgetDrum->setSortingEnabled(true);
        tableWidgetDrum->verticalHeader()->setVisible(false);
        QHeaderView* header = tableWidgetDrum->horizontalHeader();
        // The rows keep the order they are put in until a header is clicked.
        header->setSortIndicator(-1, Qt::AscendingOrder);
        // Name and style share the spare width, while the two number columns stay as wide as their
        // contents.
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        header->setSectionResizeMode(1, QHeaderView::Stretch);
        header->setSectionResizeMode(2, QHeaderView::ResizeToContents);
        header->setSectionResizeMode(3, QHeaderView::ResizeToContents);
        left->addWidget(tableWidgetDrum, 0, 0, 1, 4);
        btnModify = button("btnModify", "Modify");
        btnDelete = button("btnDelete", "Delete");
        btnNewPattern = button("btnNewPattern", "New Pattern");
        btnClone = button("btnClone", "Clone");
        left->addWidget(btnModify, 1, 0);
        left->addWidget(btnDelete, 1, 1);
        left->addWidget(btnNewPattern, 1, 2);
        left->addWidget(btnClone, 1, 3);

        labelPart = static_cast<QLabel*>(
            NamedDrumWidget(new QLabel(SelectPatternText("Add automatic drum track to part"), dialog), "labelPart"));
        comboBoxPart = static_cast<QComboBox*>(NamedDrumWidget(new QComboBox(dialog), "comboBoxPart"));
        right->addWidget(labelPart, 0, 0, 1, 2);
        right->addWidget(comboBoxPart, 0, 2, 1, 2);
        btnInsert = button("btnInsert", "Insert");
        btnInsertSilents = button("btnInsertSilents", "Insert Silents");
        right->addWidget(btnInsert, 1, 0);
        right->addWidget(btnInsertSilents, 1, 1);
        right->addWidget(NamedDrumWidget(new QLabel(SelectPatternText("from measure no."), dialog), "label"), 1, 2);
        spinBoxMeasureNo = static_cast<NVQtSpinBox*>(NamedDrumWidget(new NVQtSpinBox(dialog), "spinBoxMeasureNo"));
        spinBoxMeasureNo->setValue(1);
        right->addWidget(spinBoxMeasureNo, 1, 3);
        btnX = button("btnX", "X");
        right->addWidget(btnX, 2, 3);
        listWidgetSelected = static_cast<QListWidget*>(NamedDrumWidget(new QListWidget(dialog), "listWidgetSelected"));
        right->addWidget(listWidgetSelected, 3, 0, 1, 4);
        btnSwapPrev = button("btnSwapPrev", "Swap with prev.");
        btnSwapNext = button("btnSwapNext", "Swap with next");
        right->addWidget(btnSwapPrev, 4, 0, 1, 2);
        right->addWidget(btnSwapNext, 4, 2, 1, 2);
        right->addWidget(NamedDrumWidget(new QLabel(SelectPatternText("Begin:"), dialog), "label_2"), 5, 0);
        spinBoxBegin = static_cast<NVQtSpinBox*>(NamedDrumWidget(new NVQtSpinBox(dialog), "spinBoxBegin"));
        right->addWidget(spinBoxBegin, 5, 1);
        right->addWidget(NamedDrumWidget(new QLabel(SelectPatternText("End:"), dialog), "label_3"), 5, 2);
        spinBoxEnd = static_cast<NVQtSpinBox*>(NamedDrumWidget(new NVQtSpinBox(dialog), "spinBoxEnd"));
        right->addWidget(spinBoxEnd, 5, 3);
        right->addWidget(NamedDrumWidget(new QLabel(dialog), "labelBeginNumber"), 6, 1);
        right->addWidget(NamedDrumWidget(new QLabel(dialog), "labelEndNumber"), 6, 3);
        btnDeleteAll = button("btnDeleteAll", "Delete all");
        right->addWidget(btnDeleteAll, 7, 0, 1, 2);
        buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
        buttonBox->setObjectName("buttonBox");
        outer->addWidget(buttonBox, 1, 0, 1, 2);
        dialog->setWindowTitle(SelectPatternText("Automatic Drum Track"));
    }
};

// Gives null both when the dialog has no control with this id and when the control is of another
// class, so callers test the result once instead of checking the two cases.
template <class T> T* DrumDialogItem(CDialog* dialog, int id) {
    return dynamic_cast<T*>(dialog->GetDlgItem(id));
}

// A spin control whose range may come reversed; the framework's spin takes the pair as it is.
void SetDrumSpinRange(CDialog* dialog, int id, int lower, int upper) {
    if (auto* spin = DrumDialogItem<CSpinButtonCtrl>(dialog, id))
        spin->SetRange32(lower, upper);
}

} // namespace

// ---- CDrumTrackCreateDialog

IMPLEMENT_DYNAMIC(CDrumTrackCreateDialog, CDialog)

CDrumTrackCreateDialog::CDrumTrackCreateDialog(CMidi* midi, CWnd* pParent)
    : CDialog(kTemplateId, MainWindowIfNull(pParent)), m_pMidi(midi) {
    // The Qt dialog is made inside this stored callback, not in the constructor body. A spin box
    // takes two ids, one for the spin and one for its line edit: ranges are set through the first,
    // while DoDataExchange moves the number as text through the second.
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CDrumTrackCreateForm>;
        CWnd* pParentWnd = MainWindowIfNull(m_pParentWnd);
        auto* pDialog = new NVQtDialog(pUI, pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, this);
        // Generate is the dialog's OK.
        SetControlID(pUI->btnGenerate, IDOK, kKindButton);
        SetControlID(pUI->lineEditName, kIdName, kKindEdit);
        SetControlID(pUI->comboBoxStyle, kIdStyle, kKindComboBox);
        SetControlID(pUI->comboBoxTrack, kIdTrack, kKindComboBox);
        SetControlID(pUI->spinBoxBegMeasure, kIdBegSpin, kKindSpin);
        SetControlID(pUI->spinBoxBegMeasure->GetRelatedLineEdit(), kIdBegMeasure, kKindEdit);
        SetControlID(pUI->spinBoxLength, kIdLengthSpin, kKindSpin);
        SetControlID(pUI->spinBoxLength->GetRelatedLineEdit(), kIdLength, kKindEdit);
        // These signals also fire when code changes a value or a range. The handlers therefore
        // return until OnInitDialog has finished, and RecalculateMaximums returns when it is
        // already running.
        QObject::connect(pUI->spinBoxBegMeasure, &QSpinBox::valueChanged, this, [this] { OnChangeBegmeasure(); });
        QObject::connect(pUI->spinBoxLength, &QSpinBox::valueChanged, this, [this] { OnChangeLength(); });
        QObject::connect(pUI->comboBoxTrack, &QComboBox::currentIndexChanged, this, [this] { OnTrackSelChange(); });
        return pDialog;
    });
}

// UpdateData(true) brings the controls into the members through here and UpdateData(false) goes
// the other way. Track and style travel as row indexes, not as a pointer or a style number; those
// are kept in the item data of the rows.
void CDrumTrackCreateDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kIdBegMeasure, m_nBegMeasure);
    DDX_Text(pDX, kIdLength, m_nLength);
    DDX_Text(pDX, kIdName, m_strName);
    DDX_CBIndex(pDX, kIdTrack, m_nTrack);
    DDX_CBIndex(pDX, kIdStyle, m_nStyle);
}

// Order matters here: the combo boxes get their rows, the base class then puts the members into
// the controls, and the measure limits are worked out last. Without a CMidi the combo boxes are
// left as they are and no limits are computed.
bool CDrumTrackCreateDialog::OnInitDialog() {
    // The controls are filled before the members go into them.
    m_bRecalculating = true;
    auto* track = DrumDialogItem<CComboBox>(this, kIdTrack);
    auto* style = DrumDialogItem<CComboBox>(this, kIdStyle);
    if (m_pMidi && track && style) {
        track->ResetContent();
        style->ResetContent();
        if (auto* begSpin = DrumDialogItem<CSpinButtonCtrl>(this, kIdBegSpin))
            begSpin->SetBuddy(GetDlgItem(kIdBegMeasure));
        if (auto* lengthSpin = DrumDialogItem<CSpinButtonCtrl>(this, kIdLengthSpin))
            lengthSpin->SetBuddy(GetDlgItem(kIdLength));
        // The spins hold any value until the measures are counted.
        SetDrumSpinRange(this, kIdBegSpin, 1, 0x7FFF);
        SetDrumSpinRange(this, kIdLengthSpin, 1, 0x7FFF);
        const bool withParts = m_pMidi->GetNumParts() > 1;
        for (int p = 0; p < m_pMidi->GetNumParts(); ++p) {
            CMidiPart* part = m_pMidi->GetPart(p);
            for (int t = 0; t < part->GetNumTracks(false); ++t) {
                CMidiTrack* one = part->GetTrack(static_cast<unsigned>(t));
                // The track pointer is stored under the row that AddString reports instead of a
                // running counter, so name and pointer stay together wherever the box puts the
                // row.
                const int row = track->AddString(one->GetDisplayName(!withParts));
                track->SetItemDataPtr(row, one);
            }
        }
        // The row for all tracks carries a null pointer. ChosenTrack hands that null on, and the
        // other methods read it as "the whole piece". It is the row selected at the start.
        const int all = track->AddString(CString::LoadString_(kTextAll));
        track->SetItemDataPtr(all, nullptr);
        m_nTrack = all;
        // The style number goes into the item data, and OnOK reads it from there, so the rows need
        // not stand in the order of the numbers.
        for (int s = 0; s < kStyles; ++s) {
            const int row = style->AddString(GetDTStyleName(static_cast<uint8_t>(s)));
            style->SetItemData(row, static_cast<DWORD_PTR>(s));
        }
    }
    const bool result = CDialog::OnInitDialog();
    // Must be cleared before the call below, since RecalculateMaximums does nothing while the flag
    // is set.
    m_bRecalculating = false;

    if (m_pMidi)
        RecalculateMaximums();
    // Set last, so that the change handlers stay quiet for all the signals raised during the
    // set-up.
    m_bInitialized = true;
    return result;
}

// Works from m_nTrack as the last UpdateData(true) left it, not from the box's current row, so
// call UpdateData(true) first. Null stands for the row of all tracks and also for a missing box or
// an index outside its rows. The const_cast is needed because GetDlgItem is reached through a
// non-const dialog.
CMidiTrack* CDrumTrackCreateDialog::ChosenTrack() const {
    auto* combo = DrumDialogItem<CComboBox>(const_cast<CDrumTrackCreateDialog*>(this), kIdTrack);
    if (!combo || m_nTrack < 0 || m_nTrack >= combo->GetCount())
        return nullptr;
    return static_cast<CMidiTrack*>(combo->GetItemDataPtr(m_nTrack));
}

// The part whose measures number the strokes. With a single track it is that track's part; with
// all tracks, or a track without a part, it is part 0. Null is left for a piece without parts, and
// CollectStrokes then gathers nothing.
CMidiPart* CDrumTrackCreateDialog::ChosenPart() const {
    CMidiTrack* track = ChosenTrack();
    if (track && track->GetPart())
        return track->GetPart();
    return m_pMidi && m_pMidi->GetNumParts() > 0 ? m_pMidi->GetPart(0) : nullptr;
}

// Fits beginning and length into the measures there are; the beginning is settled first and the
// length gives way. With 8 measures, beginning 6 and length 5, the sum 11 exceeds 8, so the length
// becomes 8 - 6 + 1 = 3, that is measures 6, 7 and 8. Length 2 gives the sum 8 and stays.
void CDrumTrackCreateDialog::RecalculateMaximums() {
    // Setting ranges and values below fires the change signals, which lead back here; the flag
    // stops that second entry.
    if (m_bRecalculating || !m_pMidi)
        return;
    m_bRecalculating = true;
    // The members may be older than the controls, and ChosenTrack reads m_nTrack, so the controls
    // are read before anything is computed.
    UpdateData(true);
    CMidiTrack* track = ChosenTrack();
    // One track is measured by its own part, all tracks by the CMidi's maximum count.
    const int counted =
        track && track->GetPart() ? track->GetPart()->GetNumSystemsWithRests() : m_pMidi->GetMaxNumSystems();
    // At least 1 even for an empty piece. Together with the clipping of the beginning to 1..n,
    // this keeps n - m_nBegMeasure + 1 from dropping below 1 in unsigned arithmetic.
    const unsigned n = static_cast<unsigned>(std::max(counted, 1));
    if (m_nBegMeasure > n)
        m_nBegMeasure = n;
    if (m_nBegMeasure < 1)
        m_nBegMeasure = 1;
    // A length of 0 counts as 1. The beginning 8 of 8 measures gives the sum 9, which exceeds 8,
    // and the formula again yields 1.
    const unsigned length = m_nLength == 0 ? 1 : m_nLength;
    if (m_nLength == 0 || m_nBegMeasure + length > n)
        m_nLength = m_nBegMeasure + length > n ? n - m_nBegMeasure + 1 : length;
    // The ranges are set before the values are written back, so the corrected numbers already fit
    // when they reach the spins. The longest length depends on the beginning: with 8 measures and
    // beginning 6 it is 3.
    SetDrumSpinRange(this, kIdBegSpin, 1, static_cast<int>(n));
    SetDrumSpinRange(this, kIdLengthSpin, 1, static_cast<int>(n - m_nBegMeasure + 1));
    UpdateData(false);
    m_bRecalculating = false;
}

// A later beginning leaves fewer measures to its right, so the length and its upper limit may
// shrink with it.
void CDrumTrackCreateDialog::OnChangeBegmeasure() {
    if (m_bInitialized)
        RecalculateMaximums();
}

// A length that is too long is cut; the beginning stays where the user put it.
void CDrumTrackCreateDialog::OnChangeLength() {
    if (m_bInitialized)
        RecalculateMaximums();
}

// The new track may belong to a part with another number of measures, so both limits are counted
// again.
void CDrumTrackCreateDialog::OnTrackSelChange() {
    if (m_bInitialized)
        RecalculateMaximums();
}

// Adds one stroke to the pattern for each percussion note that starts in the chosen range. It
// reads m_nTrack, m_nBegMeasure and m_nLength, which must be up to date from UpdateData(true) and
// at least 1 for the measures. Without a part, without systems or without a first measure the
// pattern stays as it was, and OnOK then reports that there are no strokes.
void CDrumTrackCreateDialog::CollectStrokes(CDrumData& pattern) const {
    CMidiPart* part = ChosenPart();
    if (!part || part->GetNumSystems() == 0)
        return;
    // The field counts from 1 and the systems from 0, so measure 1 asks for system 0.
    CMidiSystem* first = part->GetSystemWithRests(m_nBegMeasure - 1);
    if (!first)
        return;
    // The number of the first system is subtracted from each stroke's own, so that the pattern
    // starts at measure 0 wherever it was taken from.
    const int firstNumber = part->GetSystemNumberWithRests(first);
    // The range is cut at the part's last system. A first index of 4 and a length of 4 end at
    // index 7; if the part has 6 systems, index 5 is used.
    const int lastIndex =
        std::min(part->FindSystem(first) + static_cast<int>(m_nLength) - 1, part->GetNumSystems() - 1);
    CMidiSystem* last = part->GetSystem(static_cast<unsigned>(lastIndex));
    // The range is half-open: a note exactly at start belongs to it, one exactly at end does not
    // and so falls to the next measure.
    const long start = first->GetStartTime();
    const long end = last->GetEndTime();

    CMidiTrack* track = ChosenTrack();
    std::unique_ptr<IMidiIterator> walk;
    // The two iterators share the MoveNext interface, but GetLocation is called on the concrete
    // class. The casts in the loop choose by the same track pointer as here, and the two choices
    // must stay in step.
    if (track)
        walk = std::make_unique<CMidiTrackIterator>(true, track, nullptr, false);
    else
        walk = std::make_unique<CMidiFlatIterator>(true, m_pMidi, false);
    // The walk starts at the beginning; what lies before the range is passed over.
    while (walk->MoveNext()) {
        const CMidiLocation& location = track ? static_cast<CMidiTrackIterator*>(walk.get())->GetLocation()
                                              : static_cast<CMidiFlatIterator*>(walk.get())->GetLocation();
        CMidiTrackEvent* event = location.m_pEvent;
        if (!event)
            continue;
        const long t = event->GetAbsTime();
        // Ends the walk at the first event at or past the end, whatever its kind. This counts on
        // the events arriving in order of time; an iterator without that order would lose strokes
        // here.
        if (t >= end)
            break;
        auto* note = dynamic_cast<CMidiNote*>(event);
        // A note tied to an earlier one adds no stroke, so a tied chain sounds once, at its first
        // note. A chain that begins before the range therefore gives no stroke at all.
        if (!note || note->GetPrevTiedNote() || t < start)
            continue;
        // Melodic notes and notes without an instrument are passed over, which lets the choice of
        // all tracks pick the drums out of a mixed piece.
        const CMidiInstrument* instrument = note->GetInstrument();
        if (!instrument || !instrument->GetPercussion())
            continue;
        // With all tracks chosen, a note may lie in another part, whose systems have their own
        // numbers. The system at the same time in the chosen part is taken instead, because the
        // measure number below is relative to that part.
        CMidiSystem* system = note->GetMeasure() ? note->GetMeasure()->GetSystem() : nullptr;
        if (!system || system->GetPart() != part)
            system = part->GetSystemForTime(t, false);
        if (!system)
            continue;
        CDrumEvent stroke;
        // If the range starts at system number 12, a note in system number 14 goes into pattern
        // measure 2.
        stroke.measure = static_cast<uint16_t>(part->GetSystemNumberWithRests(system) - firstNumber);
        // Stores the position relative to the beat instead of in ticks, so the pattern can be
        // played in measures of another length. In a measure of 1920 ticks with 4 beats a beat has
        // 480 ticks: a note 600 ticks in becomes beat 1 with offset 250, and a length of 240 ticks
        // becomes 500.
        stroke.CalculateTimeData(static_cast<int>(t - system->GetStartTime()),
                                 static_cast<int>(note->GetTotalDuration(MidiTimeReal)),
                                 static_cast<int>(system->GetMeasureBaseDuration()), system->GetNumerator());
        stroke.key = static_cast<uint8_t>(note->GetPitch());
        stroke.velocity = static_cast<uint8_t>(note->GetVelocity());
        pattern.AddEvent(stroke);
    }
}

// Checks the name, gathers the strokes and writes the file. Each early return skips CDialog::OnOK,
// so the dialog stays open with the user's entries and another try is possible.
void CDrumTrackCreateDialog::OnOK() {
    UpdateData(true);
    // The name becomes a file of the user's pattern folder: only a plain file name is taken.
    if (m_strName.IsEmpty() || !CDrumData::IsPlainName(m_strName)) {
        AfxMessageBox(kTextEnterName, MB_ICONSTOP);
        return;
    }
    CDrumData pattern;
    pattern.SetName(m_strName);
    // Asked before the strokes are gathered, so a No costs nothing and leaves the existing file as
    // it is.
    if (pattern.CheckIfFileExist() && AfxMessageBox(kTextOverwrite, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    CollectStrokes(pattern);
    // Adding strokes raises the length just far enough to hold them. This call keeps empty
    // measures at the end: with a length of 4 and strokes in the first two measures, the pattern
    // still has 4. The limit stops the 16-bit cast from wrapping, which would turn 65536 into 0.
    pattern.SetMeasuresNumber(static_cast<uint16_t>(std::min<unsigned>(m_nLength, 0xFFFF)));
    auto* style = DrumDialogItem<CComboBox>(this, kIdStyle);
    // With no row selected the pattern keeps style 0, its initial value.
    if (style && m_nStyle >= 0 && m_nStyle < style->GetCount())
        pattern.SetStyle(static_cast<uint8_t>(style->GetItemData(m_nStyle)));
    pattern.SetName(m_strName);
    // A pattern without strokes is refused before Save, so a range without percussion leaves no
    // file behind and does not replace an older one.
    if (!pattern.IsUsefull()) {
        AfxMessageBox(kTextNoDrumEvents, MB_ICONSTOP);
        return;
    }
    // A pattern that could not be written is not there to be used: say so and stay.
    if (!pattern.Save()) {
        const QString text = CreateDialogText("The pattern could not be written:") + "\n" +
                             static_cast<QString>(pattern.CreateFullFileName(CDrumData::sUser));
        AfxMessageBox(CString(text), MB_ICONSTOP);
        return;
    }
    CDialog::OnOK();
}

// ---- CSelectAutoDrumPtrn

IMPLEMENT_DYNAMIC(CSelectAutoDrumPtrn, CDialog)

bool CSelectAutoDrumPtrn::DrumName::CompareDrumNames(const DrumName& a, const DrumName& b) {
    // Puts patterns with more beats first and, among equal beats, names in descending byte order:
    // "Swing" with 4 beats, "Rock" with 4, then "Waltz" with 3. Two equal rows answer false both
    // ways, as std::list::sort requires, and because that sort is stable they keep the order in
    // which they were added.
    if (a.beats != b.beats)
        return a.beats > b.beats;
    return std::strcmp(a.name.GetString(), b.name.GetString()) > 0;
}

CSelectAutoDrumPtrn::CSelectAutoDrumPtrn(CScore* score, CWnd* pParent)
    : CDialog(kTemplateId, MainWindowIfNull(pParent)), m_pScore(score) {
    // Starts with the part that already has the drum track, otherwise with part 0.
    if (score)
        m_pPart = score->GetDrumTrackPart() ? score->GetDrumTrackPart() : score->GetPart(0);
    // The widgets are made in this stored callback. Table, buttons and boxes are connected
    // straight to the handlers here; the ids serve GetDlgItem, DoDataExchange and the result codes
    // of EndDialog.
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CSelectAutoDrumPtrnForm>;
        CWnd* pParentWnd = MainWindowIfNull(m_pParentWnd);
        auto* pDialog = new NVQtDialog(pUI, pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, this);
        SetControlID(pUI->tableWidgetDrum, kIdTable, kKindListCtrl);
        SetControlID(pUI->btnModify, kIdModify, kKindButton);
        SetControlID(pUI->btnNewPattern, kIdNewPattern, kKindButton);
        SetControlID(pUI->labelPart, kIdPartLabel, kKindStatic);
        SetControlID(pUI->comboBoxPart, kIdPart, kKindComboBox);
        SetControlID(pUI->btnInsert, kIdInsert, kKindButton);
        SetControlID(pUI->btnInsertSilents, kIdInsertSilents, kKindButton);
        SetControlID(pUI->spinBoxMeasureNo, kIdInsertSpin, kKindSpin);
        SetControlID(pUI->spinBoxMeasureNo->GetRelatedLineEdit(), kIdInsertMeasure, kKindEdit);
        SetControlID(pUI->btnX, kIdRemove, kKindButton);
        SetControlID(pUI->listWidgetSelected, kIdUses, kKindListBox);
        SetControlID(pUI->btnSwapPrev, kIdSwapPrev, kKindButton);
        SetControlID(pUI->btnSwapNext, kIdSwapNext, kKindButton);
        SetControlID(pUI->spinBoxBegin, kIdBeginSpin, kKindSpin);
        SetControlID(pUI->spinBoxBegin->GetRelatedLineEdit(), kIdBegin, kKindEdit);
        SetControlID(pUI->spinBoxEnd, kIdEndSpin, kKindSpin);
        SetControlID(pUI->spinBoxEnd->GetRelatedLineEdit(), kIdEnd, kKindEdit);
        SetControlID(pUI->btnDeleteAll, kIdDeleteAll, kKindButton);
        QObject::connect(pUI->tableWidgetDrum, &QTableWidget::itemSelectionChanged, this,
                         [this] { OnPatternSelectionChanged(); });
        QObject::connect(pUI->btnModify, &QPushButton::clicked, this, [this] { OnModifyDrumTrack(); });
        QObject::connect(pUI->btnDelete, &QPushButton::clicked, this, [this] { OnDeletePattern(); });
        QObject::connect(pUI->btnNewPattern, &QPushButton::clicked, this, [this] { OnNewPattern(); });
        QObject::connect(pUI->btnClone, &QPushButton::clicked, this, [this] { OnClonePattern(); });
        // Listens to the text, not the row. This works because OnInitDialog starts each row with
        // the part's number, so two parts of the same name still differ in text.
        QObject::connect(pUI->comboBoxPart, &QComboBox::currentTextChanged, this,
                         [this] { OnCbnSelchangePartcombo(); });
        QObject::connect(pUI->btnInsert, &QPushButton::clicked, this, [this] { OnBnClickedAdd(); });
        QObject::connect(pUI->btnInsertSilents, &QPushButton::clicked, this, [this] { OnBnClickedAddsilent(); });
        QObject::connect(pUI->btnX, &QPushButton::clicked, this, [this] { OnRemove(); });
        QObject::connect(pUI->listWidgetSelected, &QListWidget::itemSelectionChanged, this,
                         [this] { OnLbnSelchangeSelectedlist(); });
        QObject::connect(pUI->btnSwapPrev, &QPushButton::clicked, this, [this] { OnBnClickedSwapPrev(); });
        QObject::connect(pUI->btnSwapNext, &QPushButton::clicked, this, [this] { OnBnClickedSwapNext(); });
        // The text of the edit is watched, so the list follows while the user types and also when
        // the spin changes the number. Texts written by UpdateData(false) arrive here too and are
        // turned away by m_bUpdating.
        QObject::connect(pUI->spinBoxBegin->GetRelatedLineEdit(), &QLineEdit::textChanged, this,
                         [this] { OnEnChangeCurrBegin(); });
        QObject::connect(pUI->spinBoxEnd->GetRelatedLineEdit(), &QLineEdit::textChanged, this,
                         [this] { OnEnChangeCurrEnd(); });
        QObject::connect(pUI->btnDeleteAll, &QPushButton::clicked, this, [this] { OnNodrumtrack(); });
        return pDialog;
    });
}

// The three numbers are as shown on screen, counted from 1; the handlers subtract 1 before they
// reach m_List. The pattern table, the part box and the list of uses are not exchanged here but
// read directly.
void CSelectAutoDrumPtrn::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kIdInsertMeasure, m_nInsertMeasure);
    DDX_Text(pDX, kIdBegin, m_nBegin);
    DDX_Text(pDX, kIdEnd, m_nEnd);
}

// Reads a pattern's style, beats and measures without its strokes. The result of Load is not
// looked at, so a file that it rejects still gets a row, with whatever values the pattern holds
// then. Load searches by name, so the builtIn mark has to come from the caller.
CSelectAutoDrumPtrn::DrumName CSelectAutoDrumPtrn::ReadHeader(const CString& name, bool builtIn) {
    CDrumData pattern;
    pattern.SetName(name);
    pattern.Load(false);
    DrumName row;
    row.name = name;
    row.beats = pattern.GetBeats();
    row.measures = pattern.GetMeasures();
    row.style = pattern.GetStyle();
    row.builtIn = builtIn;
    return row;
}

// Visits the folders in the order in which Load searches them. A name found in two folders is
// entered twice; both entries get the same header, since it is loaded by name, and the built-in
// one stands first.
void CSelectAutoDrumPtrn::FillPatternNames() {
    for (CDrumData::Source source : {CDrumData::sBuiltIn, CDrumData::sUser, CDrumData::sDefault}) {
        const QDir folder(static_cast<QString>(CDrumData::GetDir(source)));
        for (const QString& file : folder.entryList({"*.nvd"}, QDir::Files, QDir::Name)) {
            CDrumData pattern;
            pattern.SetNameFromFile(CString(file));
            m_Names.push_back(ReadHeader(pattern.GetName(), source == CDrumData::sBuiltIn));
        }
    }
}

// Sorts m_Names and appends a table row for each name not yet shown. It can be called again after
// an addition: existing rows and the selection by rows are not rebuilt, and of several entries
// with one name a single row appears.
void CSelectAutoDrumPtrn::PutListIntoControl() {
    m_Names.sort(DrumName::CompareDrumNames);
    auto* table = GetQtDialog() ? GetQtDialog()->findChild<QTableWidget*>("tableWidgetDrum") : nullptr;
    if (!table)
        return;
    // Rows go in unsorted; the header's sorting comes back after them.
    const bool sorting = table->isSortingEnabled();
    // With sorting on, setting the first cell could move the row at once, and the cells set
    // afterwards at index r would land in another pattern's row.
    table->setSortingEnabled(false);
    for (const DrumName& row : m_Names) {
        // Only an equal name counts as shown: a name inside another one ("Swing" in "Swing 2") is a pattern of its
        // own.
        bool shown = false;
        for (int r = 0; r < table->rowCount() && !shown; ++r)
            if (const QTableWidgetItem* item = table->item(r, 0))
                shown = item->text() == static_cast<QString>(row.name);
        if (shown)
            continue;
        const int r = table->rowCount();
        table->insertRow(r);
        table->setItem(r, 0, new QTableWidgetItem(static_cast<QString>(row.name)));
        table->setItem(r, 1,
                       new QTableWidgetItem(QString::fromLatin1(GetDTStyleName(static_cast<uint8_t>(row.style)))));
        table->setItem(r, 2, new QTableWidgetItem(QString::asprintf("%i", row.beats)));
        table->setItem(r, 3, new QTableWidgetItem(QString::asprintf("%i", row.measures)));
    }
    table->setSortingEnabled(sorting);
}

// Fills the pattern table, the list of uses and the part box. The flags hold back the handlers
// that the filling would set off; m_bInitialized comes last and opens the begin and end fields for
// editing.
bool CSelectAutoDrumPtrn::OnInitDialog() {
    m_bUpdating = true;
    const bool result = CDialog::OnInitDialog();
    if (auto* spin = DrumDialogItem<CSpinButtonCtrl>(this, kIdInsertSpin))
        spin->SetBuddy(GetDlgItem(kIdInsertMeasure));
    if (auto* spin = DrumDialogItem<CSpinButtonCtrl>(this, kIdBeginSpin))
        spin->SetBuddy(GetDlgItem(kIdBegin));
    if (auto* spin = DrumDialogItem<CSpinButtonCtrl>(this, kIdEndSpin))
        spin->SetBuddy(GetDlgItem(kIdEnd));
    if (CWnd* modify = GetDlgItem(kIdModify))
        modify->ShowWindow(SW_HIDE);
    if (CWnd* newPattern = GetDlgItem(kIdNewPattern))
        newPattern->ShowWindow(SW_HIDE);

    FillPatternNames();
    PutListIntoControl();
    SetDrumSpinRange(this, kIdInsertSpin, 1, 999);
    if (auto* spin = DrumDialogItem<CSpinButtonCtrl>(this, kIdInsertSpin))
        spin->SetPos(1);
    m_nInsertMeasure = 1;
    // Drops the silent uses and restores the gap-free cover, so the list box starts with rows that
    // account for every measure, even if the list came in empty or with gaps.
    m_List.CorrectEnds(true);
    m_bUpdating = false;
    RebuildSelectionListCtrl(0);

    auto* parts = DrumDialogItem<CComboBox>(this, kIdPart);
    if (parts && m_pScore) {
        // Emptying and filling the box may change its current text and so call
        // OnCbnSelchangePartcombo, which would replace m_pPart before the loop has compared it.
        m_bUpdating = true;
        parts->ResetContent();
        int chosen = -1;
        for (int i = 0; i < m_pScore->GetNumOfParts(); ++i) {
            CPart* part = m_pScore->GetPart(i);
            CString text;
            // A part without a name shows its number alone, "3"; a named one shows "3: Drums".
            if (part->GetName().IsEmpty())
                text.Format("%u", static_cast<unsigned>(i + 1));
            else
                text.Format("%u: %s", static_cast<unsigned>(i + 1), part->GetName().GetString());
            parts->AddString(text);
            if (part == m_pPart)
                chosen = i;
        }
        parts->SetCurSel(chosen);
        m_bUpdating = false;
        // With fewer than two parts there is nothing to choose; m_pPart keeps the part from the
        // constructor.
        if (parts->GetCount() < 2) {
            parts->ShowWindow(SW_HIDE);
            if (CWnd* label = GetDlgItem(kIdPartLabel))
                label->ShowWindow(SW_HIDE);
        }
    }
    // Called by hand to give the buttons their first state, as no selection signal need have come
    // by now.
    OnPatternSelectionChanged();
    m_bInitialized = true;
    return result;
}

// Refills the list box from m_List and selects the old row again, moved by shift, so a swapped use
// stays selected. The row is cut to what is left: if row 4 was selected and 3 rows remain, row 2
// is taken. An empty list leads to -1, no selection.
void CSelectAutoDrumPtrn::RebuildSelectionListCtrl(int shift) {
    auto* uses = DrumDialogItem<CListBox>(this, kIdUses);
    if (!uses)
        return;
    m_bUpdating = true;
    // The row has to be read before ResetContent, which discards the selection.
    int row = uses->GetCurSel();
    if (row < 0)
        row = 0;
    uses->ResetContent();
    for (const CDrumData& use : m_List.GetUses())
        uses->AddString(use.ToString());
    row = std::min(row, uses->GetCount() - 1) + shift;
    uses->SetCurSel(std::clamp(row, -1, uses->GetCount() - 1));
    m_bUpdating = false;
    // The selection signals were held back during the refill, so the list's selection and the
    // fields are brought into line here.
    OnLbnSelchangeSelectedlist();
}

// Passes the row on as the index of the use. That is right because RebuildSelectionListCtrl adds
// one row per use, in list order; a sorted list box would break it.
void CSelectAutoDrumPtrn::OnLbnSelchangeSelectedlist() {
    if (m_bUpdating)
        return;
    auto* uses = DrumDialogItem<CListBox>(this, kIdUses);
    m_List.SetSelected(uses ? uses->GetCurSel() : -1);
    UpdateControllsFromSel();
}

// Shows the selected use in the begin and end fields and sets their limits. The flag covers the
// whole update, since changing ranges and texts would otherwise call the two edit handlers, which
// would write the numbers back into the list.
void CSelectAutoDrumPtrn::UpdateControllsFromSel() {
    CDrumData* use = m_List.GetSelectedUse();
    CWnd* beginSpin = GetDlgItem(kIdBeginSpin);
    CWnd* endSpin = GetDlgItem(kIdEndSpin);
    CWnd* beginEdit = GetDlgItem(kIdBegin);
    CWnd* endEdit = GetDlgItem(kIdEnd);
    m_bUpdating = true;
    // A silent use fills the room between patterns and has no range to edit, so its fields are put
    // away. The flag must be cleared on this way out too, or the handlers would stay shut.
    if (!use || use->IsSilent()) {
        for (CWnd* w : {beginSpin, endSpin})
            if (w)
                w->EnableWindow(false);
        for (CWnd* w : {beginEdit, endEdit})
            if (w)
                w->ShowWindow(SW_HIDE);
        m_bUpdating = false;
        return;
    }
    if (beginSpin)
        beginSpin->EnableWindow(true);
    if (beginEdit)
        beginEdit->ShowWindow(SW_SHOW);
    const uint32_t b = m_List.GetMinBeginMeasureForSelected();
    const uint32_t e = m_List.GetMaxEndMeasureForSelected();
    // The limits count from 0 and the fields from 1, so 7 becomes 8. A limit of kToTheEnd is
    // replaced by 1000, because adding 1 to 0x7FFFFFFF would overflow an int.
    const int d = e >= CDrumData::kToTheEnd ? 1000 : static_cast<int>(e) + 1;
    // The larger bound is passed first: limits of 4 and 7 give the pair 8, 5.
    SetDrumSpinRange(this, kIdBeginSpin, d, static_cast<int>(b) + 1);
    // A use that runs to the end has no last measure to show, so the end edit is hidden and its
    // spin disabled. m_nEnd then keeps its earlier value.
    const bool openEnded = use->GetLastMeasure() >= CDrumData::kToTheEnd;
    if (endSpin)
        endSpin->EnableWindow(!openEnded);
    if (endEdit)
        endEdit->ShowWindow(openEnded ? SW_HIDE : SW_SHOW);
    if (!openEnded) {
        SetDrumSpinRange(this, kIdEndSpin, d, static_cast<int>(use->GetFirstMeasure()) + 1);
        m_nEnd = static_cast<int>(use->GetLastMeasure()) + 1;
    }
    m_nBegin = static_cast<int>(use->GetFirstMeasure()) + 1;
    if (CWnd* prev = GetDlgItem(kIdSwapPrev))
        prev->EnableWindow(!m_List.IsSelectedFirst());
    if (CWnd* next = GetDlgItem(kIdSwapNext))
        next->EnableWindow(!m_List.IsSelectedLast());
    UpdateData(false);
    m_bUpdating = false;
}

// Reads the name from column 0 of the selected row instead of indexing m_Names, because a click on
// a header can put the rows in another order. On false the argument is left unchanged.
bool CSelectAutoDrumPtrn::SelectedPatternName(CString& name) const {
    auto* table = GetQtDialog() ? GetQtDialog()->findChild<QTableWidget*>("tableWidgetDrum") : nullptr;
    if (!table)
        return false;
    const QList<QTableWidgetItem*> selected = table->selectedItems();
    if (selected.isEmpty())
        return false;
    const QTableWidgetItem* item = table->item(selected.front()->row(), 0);
    if (!item)
        return false;
    name = CString(item->text());
    return true;
}

// Compares the full name byte by byte and gives the first match. Where a built-in pattern and a
// file in another folder share a name, that is the built-in entry. The pointer goes into m_Names
// and holds until that entry is removed.
CSelectAutoDrumPtrn::DrumName* CSelectAutoDrumPtrn::FindPatternName(const CString& name) {
    for (DrumName& row : m_Names)
        if (std::strcmp(row.name.GetString(), name.GetString()) == 0)
            return &row;
    return nullptr;
}

// Puts the selected pattern into the list from the given measure to the end: measure 5 on screen
// is passed as 4. Without a selected pattern the list stays as it is.
void CSelectAutoDrumPtrn::OnBnClickedAdd() {
    UpdateData(true);
    // A 0 has to be raised first, since 0 - 1 would reach Add as 4294967295.
    if (m_nInsertMeasure == 0)
        m_nInsertMeasure = 1;
    CString name;
    if (SelectedPatternName(name))
        m_List.Add(name, m_nInsertMeasure - 1);
    RebuildSelectionListCtrl(0);
}

void CSelectAutoDrumPtrn::OnBnClickedAddsilent() {
    UpdateData(true);
    if (m_nInsertMeasure == 0)
        m_nInsertMeasure = 1;
    // A use with an empty name is silent, so the same Add can end a pattern at this measure.
    m_List.Add(CString(), m_nInsertMeasure - 1);
    RebuildSelectionListCtrl(0);
}

// The row number is kept, or cut to the last row, so after a removal the selection stays near the
// same place.
void CSelectAutoDrumPtrn::OnRemove() {
    m_List.RemoveSelected();
    RebuildSelectionListCtrl(0);
}

// One silent use over the whole piece remains; with it selected, the begin and end fields are put
// away.
void CSelectAutoDrumPtrn::OnNodrumtrack() {
    m_List.RemoveAll();
    RebuildSelectionListCtrl(0);
}

// The shift of -1 lets the selection follow the use to its new row. When there was nothing to
// swap, the list box is left alone.
void CSelectAutoDrumPtrn::OnBnClickedSwapPrev() {
    if (m_List.SwapSelectedWithPrev())
        RebuildSelectionListCtrl(-1);
}

// The same with a shift of 1, as the use has moved one row down.
void CSelectAutoDrumPtrn::OnBnClickedSwapNext() {
    if (m_List.SwapSelectedWithNext())
        RebuildSelectionListCtrl(1);
}

// Moves the start of the selected use. Take B from 4 to 7 and C from 8 to the end: entering 9 for
// B gives first = 8, B becomes 8 to 8, and C, which also started at 8, moves to 9. CorrectEnds
// then puts the remaining ranges in order.
void CSelectAutoDrumPtrn::OnEnChangeCurrBegin() {
    if (!m_bInitialized || m_bUpdating)
        return;
    UpdateData(true);
    CDrumData* use = m_List.GetSelectedUse();
    // A number below 1 has no measure behind it; the list waits until the field holds a usable
    // one.
    if (!use || m_nBegin < 1)
        return;
    const uint32_t first = static_cast<uint32_t>(m_nBegin - 1);
    // The larger of the two keeps the range from being reversed when the start passes the old end.
    use->SetRange(first, std::max(use->GetLastMeasure(), first));
    // Two uses starting at the same measure would leave their order undecided, so the following
    // one gives way by a measure.
    if (!m_List.IsSelectedLast())
        if (CDrumData* next = m_List.GetNextToSelected(); next && next->GetFirstMeasure() == first)
            next->SetRange(first + 1, std::max(next->GetLastMeasure(), first + 1));
    m_List.CorrectEnds(true);
    RebuildSelectionListCtrl(0);
    // CorrectEnds may have sorted, dropped or merged uses, so neither the old row nor the pointer
    // in use can be relied on any more. The moved use is found again by its first measure.
    int row = 0;
    for (const CDrumData& u : m_List.GetUses()) {
        if (u.GetFirstMeasure() == first)
            break;
        ++row;
    }
    // If no use starts at that measure, row equals the count and the selection made by the rebuild
    // stays. Otherwise the row is set silently, and the call below brings the fields up to date.
    if (auto* uses = DrumDialogItem<CListBox>(this, kIdUses); uses && row < uses->GetCount()) {
        m_bUpdating = true;
        uses->SetCurSel(row);
        m_bUpdating = false;
    }
    OnLbnSelchangeSelectedlist();
}

// Moves the end of the selected use. With B from 4 to 7 and C from 8 to the end, entering 10 gives
// last = 9: B becomes 4 to 9 and C starts at 10. Entering 6 gives B 4 to 5 and leaves C alone; the
// opening at 6 and 7 is left to CorrectEnds.
void CSelectAutoDrumPtrn::OnEnChangeCurrEnd() {
    if (!m_bInitialized || m_bUpdating)
        return;
    UpdateData(true);
    CDrumData* use = m_List.GetSelectedUse();
    if (!use || m_nEnd < 1)
        return;
    const uint32_t last = static_cast<uint32_t>(m_nEnd - 1);
    // Compared before SetRange, which overwrites the old end. The neighbour is pushed on only when
    // the use grows.
    const bool longer = last > use->GetLastMeasure();
    // An end before the start is raised to the start, so the use keeps at least one measure.
    use->SetRange(use->GetFirstMeasure(), std::max(last, use->GetFirstMeasure()));
    if (longer && !m_List.IsSelectedLast())
        if (CDrumData* next = m_List.GetNextToSelected())
            next->SetRange(last + 1, std::max(next->GetLastMeasure(), last + 1));
    m_List.CorrectEnds(true);
    RebuildSelectionListCtrl(0);
    UpdateControllsFromSel();
}

// Remembers the chosen part, and takes part 0 when the score gives none for the current row. The
// flag keeps the filling in OnInitDialog from counting as a choice.
void CSelectAutoDrumPtrn::OnCbnSelchangePartcombo() {
    if (m_bUpdating || !m_pScore)
        return;
    auto* parts = DrumDialogItem<CComboBox>(this, kIdPart);
    CPart* part = parts ? m_pScore->GetPart(parts->GetCurSel()) : nullptr;
    m_pPart = part ? part : m_pScore->GetPart(0);
}

// Modify and Delete are open for patterns that are not built in. With no row selected, or a name
// not found in m_Names, both are disabled. Delete is looked up by object name because it has no
// control id.
void CSelectAutoDrumPtrn::OnPatternSelectionChanged() {
    CString name;
    const DrumName* row = SelectedPatternName(name) ? FindPatternName(name) : nullptr;
    const bool own = row && !row->builtIn;
    if (CWnd* modify = GetDlgItem(kIdModify))
        modify->EnableWindow(own);
    if (auto* remove = GetQtDialog() ? GetQtDialog()->findChild<QPushButton*>("btnDelete") : nullptr)
        remove->setEnabled(own);
}

// Copies a built-in pattern under a new name into the user's folder. The source is looked up in
// the built-in folder alone, so a pattern that is found nowhere but in the other folders ends in
// the warning.
void CSelectAutoDrumPtrn::OnClonePattern() {
    CString source;
    if (!SelectedPatternName(source))
        return;
    bool accepted = false;
    const QString entered =
        QInputDialog::getText(GetQtDialog(), SelectPatternText("New pattern name"),
                              SelectPatternText("New pattern name:"), QLineEdit::Normal, QString(), &accepted);
    if (!accepted)
        return;
    CDrumData target;
    target.SetName(CString(entered));
    // The entered name becomes a file of the user's folder: only a plain file name, and only a copy that was made,
    // adds a row.
    const QString from =
        static_cast<QString>(CDrumData::GetDir(CDrumData::sBuiltIn)) + "/" + static_cast<QString>(source) + ".nvd";
    // The order of the tests matters: the name is checked before it becomes part of a path and
    // before the folder is created. An existing file of that name is not overwritten. The folder
    // has to exist by the time the copy is made, hence the true in CreateFullFileName.
    const bool copied = CDrumData::IsPlainName(target.GetName()) && QFile::exists(from) &&
                        !QFile::exists(static_cast<QString>(target.CreateFullFileName(true, CDrumData::sUser))) &&
                        QFile::copy(from, static_cast<QString>(target.CreateFullFileName(true, CDrumData::sUser)));
    if (!copied) {
        QMessageBox::warning(GetQtDialog(), SelectPatternText("New pattern name"),
                             SelectPatternText("The pattern could not be copied to this name."));
        return;
    }
    // The copy of a resource is read-only; the user's own file must be writable.
    QFile::setPermissions(static_cast<QString>(target.CreateFullFileName(CDrumData::sUser)),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // Entered as not built in, so the new row can be deleted again.
    m_Names.push_back(ReadHeader(target.GetName(), false));
    PutListIntoControl();
}

// Deletes the pattern's file from the user's folder after a question, then its table row and its
// entries in m_Names. Uses of the pattern that already stand in m_List are not touched.
void CSelectAutoDrumPtrn::OnDeletePattern() {
    CString name;
    // The name becomes part of a path that is about to be removed, so it has to be a plain file
    // name.
    if (!SelectedPatternName(name) || !FindPatternName(name) || !CDrumData::IsPlainName(name))
        return;
    CDrumData pattern;
    pattern.SetName(name);
    const QString file = static_cast<QString>(pattern.CreateFullFileName(CDrumData::sUser));
    if (QMessageBox::question(GetQtDialog(), SelectPatternText("Delete"), static_cast<QString>(name) + "?") !=
        QMessageBox::Yes)
        return;
    // If the file exists but cannot be removed, the row stays, as the pattern is still there.
    if (QFile::exists(file) && !QFile::remove(file))
        return;
    if (auto* table = GetQtDialog() ? GetQtDialog()->findChild<QTableWidget*>("tableWidgetDrum") : nullptr)
        for (int r = 0; r < table->rowCount(); ++r)
            if (const QTableWidgetItem* item = table->item(r, 0); item && item->text() == static_cast<QString>(name)) {
                // The loop ends here because the rows below have moved up by one and
                // PutListIntoControl shows a name once.
                table->removeRow(r);
                break;
            }
    // Takes out every entry of this name, including those from other folders, so a later
    // PutListIntoControl does not bring the row back.
    m_Names.remove_if([&](const DrumName& row) { return std::strcmp(row.name.GetString(), name.GetString()) == 0; });
}

// Adds the selected pattern to the list, loads it with its strokes into m_PatternToModify and
// closes the dialog. The button's own id as result tells the caller that this pattern is to be
// edited, as opposed to OK or Cancel.
void CSelectAutoDrumPtrn::OnModifyDrumTrack() {
    CString name;
    if (!SelectedPatternName(name))
        return;
    UpdateData(true);
    m_List.Add(name, m_nInsertMeasure > 0 ? m_nInsertMeasure - 1 : 0);
    // Starts from a fresh object so that no strokes or header values of an earlier pattern remain
    // if Load finds nothing.
    m_PatternToModify = CDrumData();
    m_PatternToModify.SetName(name);
    m_PatternToModify.Load(true);
    EndDialog(kIdModify);
}

// Changes neither the list nor m_PatternToModify; the result code alone asks the caller for a new
// pattern.
void CSelectAutoDrumPtrn::OnNewPattern() {
    EndDialog(kIdNewPattern);
}

} // namespace nv
