/*
 * Runs a dialog in which the user picks a kind of MIDI view and the track or part it opens on,
 * then applies that choice to a view. A change of type resets the current track and refills the
 * list. Each fill calls ClearList, AddEntry per row and SelectEntry, in that order, and these
 * share m_nTrackIndex and m_pTrack. OnOK reads the controls back into the members, and SetupView
 * passes the chosen track on. Rows carry bare track pointers, so the model's tracks must outlive
 * the list's use.
 */
#include "Source/MIDI/Views/MidiNewView.h"

#include "Source/MIDI/Dialogs/MidiDialogField.h"
#include "Source/MIDI/Dialogs/MidiNewTrackDialog.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Views/MidiPerPartView.h"
#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/Operations/OperationDocument.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>

namespace nv {

namespace {

QString NewViewText(const char* text) {
    return QCoreApplication::translate("CMidiNewView", text);
}

} // namespace

// The widgets get the dialog as their Qt parent, which deletes them, so these pointers are valid
// only while the dialog exists.
struct CMidiNewViewForm {
    QGridLayout* gridLayout = nullptr;
    QLabel* label = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QComboBox* comboBox = nullptr;
    QLabel* label_2 = nullptr;
    QListWidget* listWidget = nullptr;

    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CMidiNewView");
        dialog->resize(345, 425);
        gridLayout = NamedDialogWidget(new QGridLayout(dialog), "gridLayout");
        label = NamedDialogWidget(new QLabel(NewViewText("Type:"), dialog), "label");
        gridLayout->addWidget(label, 0, 0);
        buttonBox = NamedDialogWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog),
                                      "buttonBox");
        buttonBox->setOrientation(Qt::Vertical);
        gridLayout->addWidget(buttonBox, 0, 1, 2, 1);
        comboBox = NamedDialogWidget(new QComboBox(dialog), "comboBox");
        // The entry's index is used directly as the view type, so this order must match the values
        // of MidiPianoRollView, MidiOverviewView and MidiKaraokeView.
        for (const char* type : {"Piano roll", "Event list", "Over view", "Karaoke view"})
            comboBox->addItem(NewViewText(type));
        gridLayout->addWidget(comboBox, 1, 0);
        label_2 = NamedDialogWidget(new QLabel(NewViewText("Track:"), dialog), "label_2");
        gridLayout->addWidget(label_2, 2, 0);
        listWidget = NamedDialogWidget(new QListWidget(dialog), "listWidget");
        gridLayout->addWidget(listWidget, 3, 0, 1, 2);
        dialog->setWindowTitle(NewViewText("MIDI Views"));
    }
};

IMPLEMENT_DYNAMIC(CMidiNewView, CDialog)

CMidiNewView::CMidiNewView(IOperationDocument* document, CWnd* pParent)
    : CDialog(kTemplateId, MainWindowIfNull(pParent)), m_pDoc(document) {
    // The lambda is only stored here and reads m_pParentWnd when it runs. The control IDs and the
    // signal connection need the widgets, so they come after the NVQtDialog that is given the
    // form.
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CMidiNewViewForm>;
        m_pUi = pUI;
        CWnd* pParentWnd = MainWindowIfNull(m_pParentWnd);
        auto* pDialog = new NVQtDialog(pUI, pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, this);
        SetControlID(pUI->comboBox, kIdViewType, kKindComboBox);
        SetControlID(pUI->listWidget, kIdTracks, kKindListBox);
        QObject::connect(pUI->comboBox, &QComboBox::currentIndexChanged, this, [this] { OnSelchangeComboViewType(); });
        // The dialog may be destroyed before this object, and m_pUi must not be left dangling.
        QObject::connect(pDialog, &QObject::destroyed, this, [this] { m_pUi = nullptr; });
        return pDialog;
    });
}

CMidiNewView::~CMidiNewView() = default;

CMidi* CMidiNewView::Midi() const {
    return m_pDoc ? m_pDoc->GetMidi() : nullptr;
}

void CMidiNewView::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // The lookup goes by the IDs that the creation callback gave the widgets.
    DDX_Control(pDX, kIdTracks, m_lstTracks);
    DDX_Control(pDX, kIdViewType, m_cmbViewType);
}

bool CMidiNewView::OnInitDialog() {
    if (!CDialog::OnInitDialog())
        return false;
    m_cmbViewType.SetCurSel(m_nViewType);
    // Called explicitly because Qt signals no change when the index set is already the current
    // one, and the list would then stay empty.
    OnSelchangeComboViewType();
    return true;
}

int CMidiNewView::SelectedType() const {
    const int selection = m_cmbViewType.GetCurSel();
    return selection < 0 ? MidiPianoRollView : selection;
}

CMidiTrack* CMidiNewView::GetFirstTrack(CMidi* midi, bool skipTempo) {
    return CMidiNewTrackDialog::GetFirstTrack(midi, skipTempo);
}

void CMidiNewView::OnSelchangeComboViewType() {
    m_nViewType = SelectedType();
    // A new type starts from the first track again, whatever was chosen for the type before.
    m_pTrack = GetFirstTrack(Midi(), m_nViewType == MidiPianoRollView || m_nViewType > MidiKaraokeView);
    SetTracks();
}

void CMidiNewView::ClearList() {
    // -1 means that no row has matched m_pTrack yet. Redrawing stays off until SelectEntry turns
    // it on again, so each call here needs one there.
    m_nTrackIndex = -1;
    m_lstTracks.SetRedraw(false);
    m_lstTracks.ResetContent();
}

void CMidiNewView::AddEntry(const CString& text, CMidiTrack* track) {
    const int entry = m_lstTracks.AddString(text.GetString());
    m_lstTracks.SetItemDataPtr(entry, track);
    // The first match wins; later rows with the same track leave the index alone.
    if (track == m_pTrack && m_nTrackIndex < 0)
        m_nTrackIndex = entry;
}

void CMidiNewView::SelectEntry() {
    m_lstTracks.SetRedraw(true);
    // If m_pTrack was not listed, the first row is taken and m_pTrack follows it below. With an
    // empty list the index stays -1, which clears the selection, and m_pTrack keeps its value.
    if (m_nTrackIndex < 0 && m_lstTracks.GetCount() > 0)
        m_nTrackIndex = 0;
    m_lstTracks.SetCurSel(m_nTrackIndex);
    m_cmbViewType.SetCurSel(m_nViewType);
    if (m_nTrackIndex >= 0)
        m_pTrack = static_cast<CMidiTrack*>(m_lstTracks.GetItemDataPtr(m_nTrackIndex));
}

int CMidiNewView::SetTracks() {
    if (m_nViewType == MidiOverviewView)
        return SetParts();
    ClearList();
    if (CMidi* midi = Midi()) {
        // A piano roll has nothing to show of a tempo track kept apart from the notes; a format-0 file keeps
        // its notes in it.
        const bool separateTempo = midi->IsSplitDone();
        for (int p = 0; p < midi->GetNumParts(); ++p) {
            CMidiPart* part = midi->GetPart(p);
            for (int t = 0; t < part->GetNumTracks(false); ++t) {
                CMidiTrack* track = part->GetTrack(static_cast<unsigned>(t));
                // Tempo tracks of later parts are left out for every type. With two parts that
                // each have one, an event list shows only the first part's, and a piano roll of a
                // split file shows neither.
                if (track->IsTempoTrack() && (p > 0 || (m_nViewType == MidiPianoRollView && separateTempo)))
                    continue;
                AddEntry(track->GetDisplayName(false), track);
            }
        }
    }
    SelectEntry();
    m_lstTracks.EnableWindow(m_nViewType != MidiKaraokeView);
    return 1;
}

int CMidiNewView::SetParts() {
    ClearList();
    if (CMidi* midi = Midi()) {
        for (int p = 0; p < midi->GetNumParts(); ++p) {
            CMidiPart* part = midi->GetPart(p);
            // A part is represented by its first track, so m_pTrack serves both kinds of list and
            // SetupView gets back to the part through GetPart. A part without tracks has nothing
            // to stand for it and gets no row.
            if (part->GetNumTracks(false) >= 1)
                AddEntry(part->GetDisplayName(false), part->GetTrack(0));
        }
    }
    SelectEntry();
    return 1;
}

void CMidiNewView::UpdateSelected() {
    m_nViewType = SelectedType();
    m_nTrackIndex = m_lstTracks.GetCurSel();
    // Without a selected row, m_pTrack keeps its earlier value.
    if (m_nTrackIndex >= 0 && m_nTrackIndex < m_lstTracks.GetCount())
        m_pTrack = static_cast<CMidiTrack*>(m_lstTracks.GetItemDataPtr(m_nTrackIndex));
}

void CMidiNewView::OnOK() {
    // The controls are read before the base class ends the dialog.
    UpdateSelected();
    CDialog::OnOK();
}

void CMidiNewView::SetupView(CMidiView* view) const {
    SetupView(view, nullptr, m_pTrack);
}

// The part shown is the one given, else the track's own, else the first of the view's model, so
// that last fallback needs a view already tied to its model. With no part at all, null is passed
// on. A per-track view given no track keeps the one it has.
void CMidiNewView::SetupView(CMidiView* view, CMidiPart* part, CMidiTrack* track) {
    if (!view)
        return;
    if (auto* perPart = dynamic_cast<CMidiPerPartView*>(view)) {
        CMidiPart* shown = part ? part : track ? track->GetPart() : nullptr;
        if (!shown) {
            CMidi* midi = view->GetMidi();
            shown = midi && midi->GetNumParts() > 0 ? midi->GetPart(0) : nullptr;
        }
        perPart->SetDisplayedPart(shown);
    }
    if (auto* perTrack = dynamic_cast<CMidiPerTrackView*>(view); perTrack && track)
        perTrack->SetDisplayedTrack(track);
    // Comes last, so that the rebuild works from the part and track just set.
    view->Update(nullptr, kMidiHintRebuild, nullptr);
}

} // namespace nv
