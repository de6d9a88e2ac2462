/*
 * Implements one row of the console's channel table: it creates the Qt widgets, ties them to
 * framework control wrappers, shows a track's instrument in them and carries the user's changes
 * back. The constructor builds and binds the widgets, Create places and fills them, and
 * MakeQtConnections follows last. User input mostly passes through OnCtrlMessage, which picks the
 * handler that changes the instrument, the score or both. Live rows share one linked list, and
 * handlers refresh through it, because several rows can show the same device and channel. The
 * score is optional: without one the row offers a plain name field and no lock.
 */
#include "Source/MIDI/Console/TrPlayCtrls.h"
#include "Source/Mac/MacMFC/WidgetUtils.h"

#include "Source/MIDI/Console/ConsoleTheme.h"
#include "Source/MIDI/Console/MidiConsole.h"
#include "Source/MIDI/Console/MidiConsoleChannelsWidget.h"
#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/MIDI/MidiHints.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiInstrumentManager.h"
#include "Source/MIDI/MidiInstruments.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/Voices.h"
#include "Source/UI/Strings/StringIds.h"
#include "Source/UI/Strings/StringTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>

#include <algorithm>

namespace nv {

namespace {

constexpr int kRowCheckIcon = 647968;
constexpr int kRowSliderIcon = 647969;
// Controller numbers of the MIDI standard for channel volume and pan, used when a level is
// recorded through the score operator.
constexpr int kVolumeController = 7;
constexpr int kPanController = 10;
constexpr unsigned kAllDevicesText = 24658;
constexpr unsigned kVoiceColorModeText = 126;
constexpr unsigned kStepChangeStaffName = 44133;
constexpr int kEditChangeCode = 512;
// Notification codes as a Windows combo box numbers them. OnTrackNameComboMessage applies the name
// on 4 and 9, and on 5 only looks the typed text up in the list.
constexpr int kComboKillFocus = 4;
constexpr int kComboEditChange = 5;
constexpr int kComboSelEndOk = 9;
// The highest internal device number a 32-bit device mask can hold.
constexpr int kLastMaskedDevice = 31;

// Counts an item as enabled unless the model says otherwise: a box without a standard item model,
// or an index with no item behind it, gives true.
bool IsComboItemEnabled(const CComboBox& combo, int index) {
    auto* pCombo = qobject_cast<QComboBox*>(combo.GetSafeHwnd());
    auto* pModel = pCombo ? qobject_cast<QStandardItemModel*>(pCombo->model()) : nullptr;
    const QStandardItem* pItem = pModel ? pModel->item(index) : nullptr;
    return !pItem || pItem->isEnabled();
}

// Each pass clears the lowest set bit, so the loop runs once per set bit: 1011 becomes 1010, 1000
// and 0, which counts 3.
int BitCount(unsigned mask) {
    int n = 0;
    for (; mask; mask &= mask - 1)
        ++n;
    return n;
}

} // namespace

// Plain pointers to the row's widgets. With a table they are children of its content widget, so Qt
// owns them and destroying this struct deletes none of them.
struct CTrPlayCtrls::Form {
    QLabel* labelTrack = nullptr;
    QPushButton* btnVoice = nullptr;
    QLabel* labelPartName = nullptr;
    QLineEdit* lineEditPartName = nullptr;
    NVQtStyledComboBox* cbPartName = nullptr;
    NVQtStyledComboBox* cbChan = nullptr;
    NVQtStyledComboBox* cbPort = nullptr;
    QCheckBox* checkBoxLock = nullptr;
    NVQtStyledComboBox* cbInstrument = nullptr;
    QCheckBox* checkBoxMute = nullptr;
    QCheckBox* checkBoxSolo = nullptr;
    QWidget* widgetVolume = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    NVQtScrollBar* sliderVolume = nullptr;
    QLabel* labelVolume = nullptr;
    QWidget* widgetPanorama = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    NVQtScrollBar* sliderPan = nullptr;
    QLabel* labelPan = nullptr;
    NVQtStyledComboBox* cbTransp = nullptr;
};

// Head of a doubly linked list through m_pNext and m_pPrev that holds the live rows. New rows go
// to the front, so a walk meets the newest row first.
CTrPlayCtrls* CTrPlayCtrls::m_pListOfInstaces = nullptr;

// Refills a box with output devices and stores the device number as each entry's data, so callers
// read the device from the data and not from the index. Label style 0 shows the number, 1 a
// letter, and other values the device's name. With bListAll, devices outside the mask are listed
// but disabled; otherwise they are left out. A null manager adds no devices.
void FillDeviceCombo(CMidiInstrumentManager* pManager, unsigned mask, CComboBox* pCombo, int labelStyle,
                     bool bAllDevices, bool bListAll) {
    if (!pCombo)
        return;
    pCombo->ResetContent();
    // The entry for all devices needs at least two bits in the mask, since with one device it
    // would offer the same choice twice. Its data is -1, which no listed device uses.
    if (mask != 0 && bAllDevices && BitCount(mask) >= 2) {
        const int index = pCombo->AddString(CString::LoadString_(kAllDevicesText).GetString());
        pCombo->SetItemData(index, static_cast<DWORD_PTR>(-1));
    }
    if (pManager) {
        for (const CMidiOutDev& device : pManager->GetDevices()) {
            const int number = device.GetInternalDeviceNumber();
            // The reserved entry, and devices whose bit would wrap onto another device's in the mask.
            if (device.GetID() == -1 || number > kLastMaskedDevice)
                continue;
            const bool inMask = device.IsInInternalDeviceMask(mask);
            if (!inMask && !bListAll)
                continue;
            QString label;
            // Style 1 turns device 1 into "A" and device 26 into "Z"; 27 to 31 are held at "Z"
            // too, so there the letter no longer tells devices apart, but the item data does.
            if (labelStyle == 0)
                label = QString::number(number);
            else if (labelStyle == 1)
                label = QChar(static_cast<char16_t>(std::min(64 + number, static_cast<int>('Z'))));
            else
                label = QString::fromLatin1(device.m_caps.szPname);
            const int index = pCombo->AddString(label.toUtf8().constData());
            pCombo->SetItemData(index, static_cast<DWORD_PTR>(number));
            pCombo->SetItemEnabled(index, inMask);
        }
    }
    // A starting choice that ignores whether the entry is enabled; for a row, UpdateControls then
    // selects the instrument's own device.
    pCombo->SetCurSel(0);
}

// The row joins the list before Create has given it a track and an instrument. Code that walks the
// list must therefore expect a row without an instrument, as UpdateControls does by returning at
// once.
CTrPlayCtrls::CTrPlayCtrls(int row, NVQtMidiConsoleChannelsWidget* pTable)
    : m_pForm(std::make_unique<Form>()), m_pTable(pTable), m_nRow(row) {
    BuildForm(pTable);
    m_pNext = m_pListOfInstaces;
    if (m_pNext)
        m_pNext->m_pPrev = this;
    m_pListOfInstaces = this;
}

CTrPlayCtrls::~CTrPlayCtrls() {
    // A row with a predecessor is bypassed; the first row moves the head on instead. Without this,
    // later walks through the list would run into a destroyed row.
    if (m_pPrev)
        m_pPrev->m_pNext = m_pNext;
    else if (m_pListOfInstaces == this)
        m_pListOfInstaces = m_pNext;
    if (m_pNext)
        m_pNext->m_pPrev = m_pPrev;
    // The wrappers let go of widgets that belong to their Qt parent and not to the row.
    for (CWnd* pControl : m_controls)
        if (pControl)
            pControl->Detach();
    // The slider widgets were attached to these two members, which are not in m_controls, so the
    // loop above does not reach them.
    m_barVolume.Detach();
    m_barPan.Detach();
}

// Creates the widgets and binds them to their wrappers, but places nothing in the grid and reads
// no track. Both name widgets and the lock box are created whether or not there is a score,
// because the track that leads to it is only known in Create.
void CTrPlayCtrls::BuildForm(NVQtMidiConsoleChannelsWidget* pTable) {
    Form& f = *m_pForm;
    QWidget* pParent = pTable ? static_cast<QWidget*>(pTable->GetContent()) : nullptr;
    const auto combo = [pParent](const char* name, bool arrow, bool editable) {
        auto* pCombo = new NVQtStyledComboBox(pParent);
        pCombo->setObjectName(QString::fromLatin1(name));
        pCombo->setEditable(editable);
        pCombo->setFrame(false);
        pCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        if (!arrow)
            pCombo->SetArrow(false);
        // The rows scroll under the wheel: a box changes an instrument only once the user has clicked into it.
        InstallWheelOnlyWithFocus(pCombo);
        return pCombo;
    };
    f.labelTrack = new QLabel(QStringLiteral("1"), pParent);
    f.labelTrack->setObjectName(QStringLiteral("labelTrack"));
    f.labelTrack->setStyleSheet(QStringLiteral("background: transparent;"));
    f.btnVoice = new QPushButton(QStringLiteral("..."), pParent);
    f.btnVoice->setObjectName(QStringLiteral("btnVoice"));
    f.labelPartName = new QLabel(pParent);
    f.labelPartName->setObjectName(QStringLiteral("labelPartName"));
    // Stays hidden and is put in no grid cell. Its text serves as the record of the name last
    // applied: the name handlers compare the user's text with it to see whether anything changed.
    f.labelPartName->hide();
    f.lineEditPartName = new QLineEdit(pParent);
    f.lineEditPartName->setObjectName(QStringLiteral("lineEditPartName"));
    f.cbPartName = combo("cbPartName", true, true);
    f.cbPartName->addItem(QString());
    if (f.cbPartName->lineEdit())
        f.cbPartName->lineEdit()->setStyleSheet(QStringLiteral("background: transparent;"));
    f.cbChan = combo("cbChan", false, false);
    f.cbChan->setMinimumWidth(35);
    f.cbPort = combo("cbPort", false, false);
    f.cbPort->setMinimumWidth(35);
    f.checkBoxLock = new QCheckBox(pParent);
    f.checkBoxLock->setObjectName(QStringLiteral("checkBoxLock"));
    f.cbInstrument = combo("cbInstrument", false, false);
    f.checkBoxMute = new QCheckBox(pParent);
    f.checkBoxMute->setObjectName(QStringLiteral("checkBoxMute"));
    f.checkBoxSolo = new QCheckBox(pParent);
    f.checkBoxSolo->setObjectName(QStringLiteral("checkBoxSolo"));
    // Builds a slider with its number label inside one container widget, so that the pair fills a
    // single grid column. The text given here stands only until UpdateControls writes the real
    // value.
    const auto fader = [pParent](const char* widgetName, const char* layoutName, const char* sliderName,
                                 const char* labelName, const char* text, int labelWidth, QWidget** ppWidget,
                                 QHBoxLayout** ppLayout, NVQtScrollBar** ppSlider, QLabel** ppLabel) {
        *ppWidget = new QWidget(pParent);
        (*ppWidget)->setObjectName(QString::fromLatin1(widgetName));
        *ppLayout = new QHBoxLayout(*ppWidget);
        (*ppLayout)->setObjectName(QString::fromLatin1(layoutName));
        (*ppLayout)->setContentsMargins(0, 0, 0, 0);
        *ppSlider = new NVQtScrollBar(Qt::Horizontal, *ppWidget);
        (*ppSlider)->setObjectName(QString::fromLatin1(sliderName));
        (*ppSlider)->setMinimumWidth(80);
        (*ppSlider)->setMaximumSize(130, 16);
        *ppLabel = new QLabel(QString::fromLatin1(text), *ppWidget);
        (*ppLabel)->setObjectName(QString::fromLatin1(labelName));
        (*ppLabel)->setMinimumWidth(labelWidth);
        (*ppLayout)->addWidget(*ppSlider);
        (*ppLayout)->addWidget(*ppLabel);
    };
    fader("widgetVolume", "horizontalLayout_2", "sliderVolume", "labelVolume", "100", 26, &f.widgetVolume,
          &f.horizontalLayout_2, &f.sliderVolume, &f.labelVolume);
    fader("widgetPanorama", "horizontalLayout_3", "sliderPan", "labelPan", "-63", 22, &f.widgetPanorama,
          &f.horizontalLayout_3, &f.sliderPan, &f.labelPan);
    f.cbTransp = combo("cbTransp", false, false);
    f.cbTransp->setMinimumWidth(35);

    // The position in this list is the control's kind, so the order must match TrPlayCtrlKind. The
    // loop below, GetControl and the ranges given to UpdateControls depend on it; a swapped pair
    // would send one control's messages to another's handler.
    const std::array<std::pair<CWnd*, QWidget*>, kControls> bindings = {{
        {&m_labelTrack, f.labelTrack},
        {&m_btnVoice, f.btnVoice},
        {&m_labelPartName, f.labelPartName},
        {&m_editPartName, f.lineEditPartName},
        {&m_cbPartName, f.cbPartName},
        {&m_cbChan, f.cbChan},
        {&m_cbPort, f.cbPort},
        {&m_checkLock, f.checkBoxLock},
        {&m_cbInstrument, f.cbInstrument},
        {&m_checkMute, f.checkBoxMute},
        {&m_checkSolo, f.checkBoxSolo},
        {&m_scrollVolume, f.sliderVolume},
        {&m_labelVolume, f.labelVolume},
        {&m_scrollPan, f.sliderPan},
        {&m_labelPan, f.labelPan},
        {&m_cbTransp, f.cbTransp},
    }};
    for (int kind = 0; kind < kControls; ++kind) {
        const auto& [pControl, pWidget] = bindings[static_cast<std::size_t>(kind)];
        // A provisional id that is the same in each row; Create replaces it with one counted from
        // the row's own base.
        CWnd::SetControlID(pWidget, kFirstControlId + kind, 0);
        m_controls[static_cast<std::size_t>(kind)] = pControl;
        // The sliders are held by framework scroll bars that the console scroll bars attach to.
        if (kind == kVolumeSlider)
            m_barVolume.Attach(pWidget);
        else if (kind == kPanSlider)
            m_barPan.Attach(pWidget);
        else
            pControl->Attach(pWidget);
    }
}

CWnd* CTrPlayCtrls::GetControl(int kind) const {
    return kind >= 0 && kind < kControls ? m_controls[static_cast<std::size_t>(kind)] : nullptr;
}

// The sliders are taken from the form, since their widgets were attached to m_barVolume and
// m_barPan and not to the wrappers in m_controls. An unknown kind gives null.
QWidget* CTrPlayCtrls::GetWidget(int kind) const {
    if (kind == kVolumeSlider)
        return m_pForm->sliderVolume;
    if (kind == kPanSlider)
        return m_pForm->sliderPan;
    CWnd* pControl = GetControl(kind);
    return pControl ? pControl->GetSafeHwnd() : nullptr;
}

// The row stores no model of its own but goes from track to part to model each time. It gives null
// as soon as one link is missing, and GetScore, GetScoreOperator and UpdateAllDocumentViews all
// build on that.
CMidi* CTrPlayCtrls::GetMidi() const {
    CMidiPart* pPart = m_pTrack ? m_pTrack->GetPart() : nullptr;
    return pPart ? pPart->GetMidi() : nullptr;
}

CScore* CTrPlayCtrls::GetScore() const {
    CMidi* pMidi = GetMidi();
    return pMidi ? pMidi->GetCorrespondingScore() : nullptr;
}

// Null when the model has no document. Callers take that as having nowhere to record an edit: some
// then stop, while ChangeInstrument still lets the program sound.
CScoreOperator* CTrPlayCtrls::GetScoreOperator() const {
    CMidi* pMidi = GetMidi();
    IMidiDocument* pDocument = pMidi ? pMidi->GetDocument() : nullptr;
    return pDocument ? pDocument->GetScoreOperator() : nullptr;
}

void CTrPlayCtrls::UpdateAllDocumentViews() const {
    CMidi* pMidi = GetMidi();
    if (IMidiDocument* pDocument = pMidi ? pMidi->GetDocument() : nullptr)
        pDocument->UpdateMidiViews(nullptr, 0, nullptr);
}

// Ties the row to its track and instrument, places its widgets and fills them. It returns 0 and
// changes nothing when there are no definitions, otherwise 1. Both the track and the instrument
// may be null; the controls then get neutral values. Call it before MakeQtConnections.
int CTrPlayCtrls::Create(CRect& rect, int idBase, CWnd* pParent, CMidiTrack* pTrack, CMidiInstrument* pInstrument,
                         TrCtrlDef* pDefs, int nDefs, int) {
    if (nDefs <= 0 || !pDefs)
        return 0;
    // Sets a definition for every kind first, so that kinds the caller's list leaves out still
    // have one; the loop at the end overwrites those it names.
    for (int i = 0; i < kControls; ++i)
        m_defs[static_cast<std::size_t>(i)] = {static_cast<TrPlayCtrlKind>(i), i};
    m_pTrack = pTrack;
    m_pInstrument = pInstrument;
    m_rect = rect;
    m_pParent = pParent;
    m_nIdBase = idBase;
    // Must follow the assignment of m_pTrack, because GetScore starts from the track and would
    // otherwise find no score.
    const bool withScore = GetScore() != nullptr;
    Form& f = *m_pForm;

    if (m_pTable) {
        // The grid row has to be there before widgets go into it.
        m_pTable->InsertRow(m_nRow);
        const std::pair<QWidget*, int> cells[] = {
            {f.labelTrack, 0},
            {f.btnVoice, 1},
            {withScore ? static_cast<QWidget*>(f.cbPartName) : f.lineEditPartName, 2},
            {f.cbChan, 3},
            {f.cbPort, 4},
            {withScore ? f.checkBoxLock : nullptr, 5},
            {f.cbInstrument, 6},
            {f.checkBoxMute, 7},
            {f.checkBoxSolo, 8},
            {f.widgetVolume, 9},
            {f.widgetPanorama, 10},
            {f.cbTransp, 11},
        };
        // The lock entry is null without a score, which leaves column 5 of this row empty; the
        // unplaced check box is hidden further down. Of the two name widgets only the one that
        // fits goes into column 2, and the other is hidden after the loop.
        for (const auto& [pWidget, column] : cells)
            if (pWidget)
                m_pTable->SetWidget(pWidget, m_nRow, column,
                                    column == 9 || column == 10 ? Qt::AlignLeft : Qt::AlignHCenter);
    }
    (withScore ? static_cast<QWidget*>(f.lineEditPartName) : f.cbPartName)->hide();

    const auto dressCheck = [](CMCCheckBox& box) {
        box.SetBitmaps(CConsoleTheme::ButtonIconId(kRowCheckIcon, 0), CConsoleTheme::ButtonIconId(kRowCheckIcon, 2), 0,
                       0, 0, 0);
        box.SetOverBitmaps(CConsoleTheme::ButtonIconId(kRowCheckIcon, 1), 0, 0);
        box.SetDisableBitmaps(CConsoleTheme::ButtonIconId(kRowCheckIcon, 3), 0, 0);
    };
    // Joins a console scroll bar to the framework bar that holds the slider widget, then gives it
    // its images, range and position.
    const auto dressFader = [](CMCScrollBar& bar, CScrollBar& framework, int value) {
        bar.AttachToScroll(&framework);
        // Slider parts in the order the bar's images go: groove, knob, pressed knob, hover knob, disabled knob.
        bar.SetBitmaps(CConsoleTheme::SliderIconId(kRowSliderIcon, 0), CConsoleTheme::SliderIconId(kRowSliderIcon, 2),
                       CConsoleTheme::SliderIconId(kRowSliderIcon, 4), CConsoleTheme::SliderIconId(kRowSliderIcon, 3),
                       CConsoleTheme::SliderIconId(kRowSliderIcon, 5));
        // The range comes before the position: a Qt slider cuts a value to its current range,
        // which ends at 99 by default, so a volume of 110 would not survive the other order.
        bar.SetScrollRange(0, 127);
        bar.SetScrollPos(value);
    };

    for (int i = 0; i < nDefs && i < kControls; ++i) {
        const TrCtrlDef def = pDefs[i];
        // Row by row the controls take the ids from the row's base on (the sliders' are doubled when attached).
        if (QWidget* pWidget = GetWidget(def.nKind))
            CWnd::SetControlID(pWidget, idBase + def.nIdOffset, 0);
        switch (def.nKind) {
        case kVoiceBox:
            // Without an instrument the button gets -1, which is no channel, as channels count
            // from 0.
            m_btnVoice.Create(pInstrument ? pInstrument->GetChannel() : -1, 1, CRect(), pParent,
                              static_cast<unsigned>(idBase + def.nIdOffset));
            break;
        case kPartNameLabel:
            if (pTrack)
                m_labelPartName.SetWindowText(pTrack->GetName().GetString());
            break;
        case kPartNameEdit:
            if (!withScore && pTrack)
                m_editPartName.SetWindowText(pTrack->GetName().GetString());
            break;
        case kPartNameCombo:
            if (withScore)
                CreateTrackNameCombo(0, rect);
            break;
        case kChannelCombo:
            // The entries read 1 to 16 while the instrument counts its channels from 0, so the
            // index is the channel: "10" stands at index 9. OnCtrlMessage relies on this when it
            // reads the index back.
            m_cbChan.ResetContent();
            for (int channel = 1; channel <= 16; ++channel)
                m_cbChan.AddString(QString::asprintf("%2d", channel).toUtf8().constData());
            if (pInstrument)
                m_cbChan.SetCurSel(pInstrument->GetChannel());
            break;
        case kPortCombo: {
            CMidiInstrumentManager* pManager = CMidiInstrumentManager::GetInstance();
            // Letters as labels, no entry for all devices, and devices outside the mask shown but
            // disabled.
            FillDeviceCombo(pManager, pManager->GetDeviceMask(), &m_cbPort, 1, false, true);
            break;
        }
        case kLockCheck:
            if (withScore) {
                dressCheck(m_checkLock);
                m_checkLock.SetCheck(pInstrument && pInstrument->GetLock() ? 1 : 0);
            } else {
                f.checkBoxLock->hide();
            }
            break;
        case kInstrumentCombo:
            FillMidiInstCtrl();
            if (pInstrument)
                m_cbInstrument.SetCurSel(pInstrument->GetCurrentInstrument());
            break;
        case kMuteCheck:
            dressCheck(m_checkMute);
            m_checkMute.SetCheck(pInstrument && pInstrument->GetMute() ? 1 : 0);
            break;
        case kSoloCheck: {
            dressCheck(m_checkSolo);
            CInstrumentList* pList = pInstrument ? pInstrument->GetList() : nullptr;
            m_checkSolo.SetCheck(pList && pList->GetSoloInstrument() == pInstrument ? 1 : 0);
            break;
        }
        case kVolumeSlider:
            // Without an instrument the volume shows 0 and the pan 64, which is the middle of the
            // range and reads as 0 on the label.
            dressFader(m_scrollVolume, m_barVolume, pInstrument ? pInstrument->GetVolume() : 0);
            break;
        case kPanSlider:
            dressFader(m_scrollPan, m_barPan, pInstrument ? pInstrument->GetPan() : 64);
            break;
        case kTranspositionCombo:
            // Entries run from 24 down to -24, so the index is 24 - t and index 24 is no
            // transposition. The data keeps the value as one byte: -3 is stored as 253, and the
            // readers cast it to signed char to get -3 back.
            m_cbTransp.ResetContent();
            for (int t = 24; t >= -24; --t) {
                const int index = m_cbTransp.AddString(QString::number(t).toUtf8().constData());
                m_cbTransp.SetItemData(index, static_cast<DWORD_PTR>(static_cast<unsigned char>(t)));
            }
            m_cbTransp.SetCurSel(24);
            break;
        default:
            break;
        }
        if (QWidget* pWidget = GetWidget(def.nKind); pWidget && pParent && pParent->GetSafeHwnd())
            pWidget->setFont(pParent->GetSafeHwnd()->font());
        m_defs[static_cast<std::size_t>(def.nKind)] = def;
    }
    // Brings the track number, the voice button and the value labels up to date, which the loop
    // leaves alone or sets only in part. Without an instrument this does nothing and the values
    // set above remain.
    UpdateControls(0, kControls - 1);
    return 1;
}

// Rebuilds the 128 names so that the index is the program number. It is needed again whenever the
// channel turns to or from percussion, as the two kinds use different names. In a percussion row
// program 8 is shown as kit 9.
void CTrPlayCtrls::FillMidiInstCtrl() {
    // Emptying the box loses the selection, so it is read first and put back at the end; -1 means
    // nothing was selected and nothing is restored.
    const int kept = m_cbInstrument.GetCurSel();
    m_cbInstrument.ResetContent();
    const bool percussion = m_pInstrument && m_pInstrument->GetPercussion();
    for (int program = 0; program < 128; ++program) {
        // A percussion channel's program chooses a drum kit, not a melodic instrument: the row is named as its
        // staff is, with the kit's number when it is not the standard one.
        CString name;
        if (!percussion)
            name = CMidiInstruments::GetInstrName(program, INSTR_IDENT{});
        else if (program == 0)
            name = GetMFCString(IDS_PERCUSSION_INSTRUMENT);
        else
            name.Format(IDS_PERCUSSION_KIT, program + 1);
        m_cbInstrument.AddString(name.GetString());
    }
    if (kept >= 0)
        m_cbInstrument.SetCurSel(kept);
}

// Copies the model's state into the controls of kinds first to last, both included; the range is
// cut to the kinds there are, so wider limits do no harm. It changes nothing in the model. A row
// without an instrument is left as it is.
void CTrPlayCtrls::UpdateControls(int first, int last) {
    CMidiInstrument* pInstrument = m_pInstrument;
    if (!pInstrument)
        return;
    for (int kind = std::max(first, 0); kind <= std::min(last, kControls - 1); ++kind) {
        switch (kind) {
        case kTrackLabel: {
            CMidiPart* pPart = m_pTrack ? m_pTrack->GetPart() : nullptr;
            CMidi* pMidi = pPart ? pPart->GetMidi() : nullptr;
            if (!pPart || !pMidi)
                break;
            const int n = pPart->FindTrack(m_pTrack);
            // With one or two parts the number alone is shown. From three parts on, the part goes
            // in front, counted from 1: the second part with n = 5 gives "2:5".
            const QString text = pMidi->GetNumParts() < 3
                                     ? QString::number(n)
                                     : QStringLiteral("%1:%2").arg(pMidi->FindPart(pPart) + 1).arg(n);
            m_labelTrack.SetWindowText(text.toUtf8().constData());
            break;
        }
        case kVoiceBox:
            m_btnVoice.ChangeColor(pInstrument->GetColor());
            m_btnVoice.ChangeChannel(pInstrument->GetVoiceOrChannel());
            break;
        case kPartNameLabel:
            if (m_pTrack)
                m_labelPartName.SetWindowText(m_pTrack->GetName().GetString());
            break;
        case kPartNameEdit:
            if (m_pTrack && !GetScore())
                m_editPartName.SetWindowText(m_pTrack->GetName().GetString());
            break;
        case kPartNameCombo:
            // The name box is used only with a score and the plain field only without one, so one
            // of these two cases does nothing for a given row. The list is refilled each time
            // because staff names may have changed since.
            if (m_pTrack && GetScore()) {
                FillTrackNameCombo();
                SetTrackNameComboSelection();
            }
            break;
        case kChannelCombo:
            m_cbChan.SetCurSel(pInstrument->GetChannel());
            break;
        case kPortCombo: {
            CMidiInstrumentManager* pManager = CMidiInstrumentManager::GetInstance();
            const unsigned mask = pManager->GetDeviceMask();
            // Stays -1 when the instrument's device is not in the list; the box then keeps the
            // selection it has.
            int selected = -1;
            for (int i = 0; i < m_cbPort.GetCount(); ++i) {
                const int device = static_cast<int>(m_cbPort.GetItemData(i));
                // Item data counts devices from 1 while the mask test takes a number from 0, so
                // device 3 is tested as 2. The lower bound keeps 0 and negative data out of that
                // test.
                m_cbPort.SetItemEnabled(i, device >= 1 && CMidiDev::IsInInternalDeviceMask(device - 1, mask));
                if (device == pInstrument->GetDevice())
                    selected = i;
            }
            // An instrument on a device outside the mask shows the nearest enabled one before it.
            while (selected > 0 && !IsComboItemEnabled(m_cbPort, selected))
                --selected;
            // The search backwards stops at index 0 even if that entry is disabled; in that case
            // the selection is not touched.
            if (selected >= 0 && IsComboItemEnabled(m_cbPort, selected))
                m_cbPort.SetCurSel(selected);
            break;
        }
        case kLockCheck:
            m_checkLock.SetCheck(pInstrument->GetLock() ? 1 : 0);
            break;
        case kInstrumentCombo:
            if (pInstrument->GetCurrentInstrument() < m_cbInstrument.GetCount())
                m_cbInstrument.SetCurSel(pInstrument->GetCurrentInstrument());
            break;
        case kMuteCheck:
            m_checkMute.SetCheck(pInstrument->GetMute() ? 1 : 0);
            break;
        case kSoloCheck:
            m_checkSolo.SetCheck(pInstrument->GetSolo() ? 1 : 0);
            break;
        case kVolumeSlider:
            m_scrollVolume.SetScrollPos(pInstrument->GetVolume());
            break;
        case kVolumeLabel:
            m_labelVolume.SetWindowText(QString::number(pInstrument->GetVolume()).toUtf8().constData());
            break;
        case kPanSlider:
            m_scrollPan.SetScrollPos(pInstrument->GetPan());
            break;
        case kPanLabel:
            // The stored pan runs from 0 to 127 with 64 as the middle, so the label shows -64 to
            // 63.
            m_labelPan.SetWindowText(QString::number(pInstrument->GetPan() - 64).toUtf8().constData());
            break;
        case kTranspositionCombo:
            // Looks for the stored value instead of working out an index. A transposition outside
            // -24 to 24 matches no entry and leaves the box as it was.
            for (int i = 0; i < m_cbTransp.GetCount(); ++i) {
                if (static_cast<signed char>(m_cbTransp.GetItemData(i) & 0xFF) == pInstrument->GetTransposition()) {
                    m_cbTransp.SetCurSel(i);
                    break;
                }
            }
            break;
        default:
            break;
        }
    }
}

// Refreshes the rows that share the instrument's device and channel, whatever their track, because
// those rows show the same settings. A null instrument means every row.
void CTrPlayCtrls::UpdateAllInstances(const CMidiInstrument* pInstrument, int first, int last) {
    for (CTrPlayCtrls* pRow = m_pListOfInstaces; pRow; pRow = pRow->m_pNext)
        if (!pInstrument || (pRow->m_pInstrument && pRow->m_pInstrument->IsSameDevChan(pInstrument)))
            pRow->UpdateControls(first, last);
}

// The narrower form of UpdateAllInstances: rows of one track, and of those only the ones on the
// instrument's device and channel if one is given.
void CTrPlayCtrls::UpdateTrackInstances(const CMidiTrack* pTrack, const CMidiInstrument* pInstrument, int first,
                                        int last) {
    for (CTrPlayCtrls* pRow = m_pListOfInstaces; pRow; pRow = pRow->m_pNext)
        if (pRow->m_pTrack == pTrack &&
            (!pInstrument || (pRow->m_pInstrument && pRow->m_pInstrument->IsSameDevChan(pInstrument))))
            pRow->UpdateControls(first, last);
}

// Entry point for the row's control signals. The selected value is read from the control itself,
// so code matters just to the name, slider and transposition handlers, and pos and apply just to
// the sliders. Messages to a row without an instrument are dropped.
void CTrPlayCtrls::OnCtrlMessage(int kind, int code, int pos, int apply) {
    CMidiInstrument* pInstrument = m_pInstrument;
    if (!pInstrument)
        return;
    switch (kind) {
    case kVoiceBox:
        OnColorMessage();
        break;
    case kPartNameEdit:
        OnPartNameEditMessage(code);
        break;
    case kPartNameCombo:
        OnTrackNameComboMessage(code);
        break;
    case kChannelCombo: {
        const int channel = m_cbChan.GetCurSel();
        // An unchanged channel ends here, so a selection that UpdateControls makes from the
        // instrument's own channel does not come back as a change. The port case has the same
        // test.
        if (channel < 0 || channel == pInstrument->GetChannel())
            break;
        // Has to be read before the move, because OnDevChanChanged compares it with the state
        // afterwards.
        const bool wasPercussion = pInstrument->GetPercussion();
        CMidiInstrumentManager::GetInstance()->ChangeInstrumentDevChan(pInstrument, pInstrument->GetDevice(), channel);
        OnDevChanChanged(wasPercussion);
        break;
    }
    case kPortCombo: {
        const int index = m_cbPort.GetCurSel();
        if (index < 0)
            break;
        const int device = static_cast<int>(m_cbPort.GetItemData(index) & 0xFF);
        if (device == pInstrument->GetDevice())
            break;
        const bool wasPercussion = pInstrument->GetPercussion();
        CMidiInstrumentManager::GetInstance()->ChangeInstrumentDevChan(pInstrument, device, pInstrument->GetChannel());
        OnDevChanChanged(wasPercussion);
        break;
    }
    case kLockCheck: {
        const bool locked = m_checkLock.GetCheck() == 1;
        pInstrument->SetLock(locked);
        // Unlocking one channel also ends the model's global lock and tells the console. Locking
        // one channel does not set the global lock.
        if (!locked) {
            if (CMidi* pMidi = GetMidi()) {
                pMidi->SetGlobalLock(false);
                CMidiConsole::OnChannelUnlocked();
            }
        }
        break;
    }
    case kInstrumentCombo:
        OnInstrumentComboMessage();
        break;
    case kMuteCheck:
        OnMuteMessage();
        break;
    case kSoloCheck:
        OnSoloMessage();
        break;
    case kVolumeSlider:
    case kPanSlider:
        OnLevelMessage(kind, code, pos, apply);
        break;
    case kTranspositionCombo: {
        // MakeQtConnections sends code 1 for this box; messages with another code are ignored.
        if (code != 1)
            break;
        const int index = m_cbTransp.GetCurSel();
        if (index < 0)
            break;
        pInstrument->SetTransposition(static_cast<signed char>(m_cbTransp.GetItemData(index) & 0xFF));
        CMidi* pMidi = GetMidi();
        // Notes already sounding were started with the old transposition, so during playback they
        // are ended before the instrument's state is set up again.
        if (pMidi && pMidi->IsPlaying()) {
            pInstrument->AllNotesOff();
            pInstrument->InitInstrumentState();
        }
        UpdateAllInstances(pInstrument, kTranspositionCombo, kTranspositionCombo);
        break;
    }
    default:
        break;
    }
}

// Common end of a channel or port change. Only rows of this track that are on the new device and
// channel are refreshed. The program names are rebuilt after that, and only if percussion was
// gained or lost. For a soloed instrument the mute and solo boxes of all rows are renewed as well.
void CTrPlayCtrls::OnDevChanChanged(bool wasPercussion) {
    UpdateAllDocumentViews();
    for (CTrPlayCtrls* pRow = m_pListOfInstaces; pRow; pRow = pRow->m_pNext)
        if (pRow->m_pTrack == m_pTrack && pRow->m_pInstrument && pRow->m_pInstrument->IsSameDevChan(m_pInstrument))
            pRow->UpdateControls(kPartNameLabel, kTranspositionCombo);
    if (wasPercussion != m_pInstrument->GetPercussion())
        FillMidiInstCtrl();
    if (m_pInstrument->GetSolo())
        UpdateAllInstances(nullptr, kMuteCheck, kSoloCheck);
}

// Turns a scroll code into a new volume or pan. The codes follow Windows scroll bars: 0 and 1 step
// by one, 2 and 3 by ten, 4 and 5 carry a position, 6 and 7 jump to the ends. Steps start from the
// instrument's value and stop at the limits, so 125 with code 3 gives 127.
void CTrPlayCtrls::OnLevelMessage(int kind, int code, int pos, int apply) {
    CMidiInstrument* pInstrument = m_pInstrument;
    const bool volume = kind == kVolumeSlider;
    int v = volume ? pInstrument->GetVolume() : pInstrument->GetPan();
    switch (code) {
    case 0:
        v = std::max(0, v - 1);
        break;
    case 1:
        v = std::min(127, v + 1);
        break;
    case 2:
        v = std::max(0, v - 10);
        break;
    case 3:
        v = std::min(127, v + 10);
        break;
    case 4:
    case 5:
        v = pos;
        break;
    case 6:
        v = 0;
        break;
    case 7:
        v = 127;
        break;
    default:
        break;
    }
    // A position from outside the slider's range would reach the controller unchecked.
    v = std::clamp(v, 0, 127);
    CMCScrollBar& bar = volume ? m_scrollVolume : m_scrollPan;
    CStatic& label = volume ? m_labelVolume : m_labelPan;
    // Slider and number follow at once, even when apply is 0 and the instrument is to stay as it
    // is. A Qt slider reports only a changed value, so giving it the position it already has
    // starts no new message.
    bar.SetScrollPos(v);
    label.SetWindowText(QString::number(volume ? v : v - 64).toUtf8().constData());
    if (!apply)
        return;
    // The range kind to kind + 1 covers a slider and its number label, and so needs each label's
    // kind to come directly after its slider's.
    const auto setLevel = [&] {
        if (volume)
            pInstrument->SetVolume(v);
        else
            pInstrument->SetPan(v);
        pInstrument->InitInstrumentState();
        UpdateAllInstances(pInstrument, kind, kind + 1);
    };
    CMidi* pMidi = GetMidi();
    // During playback the level goes straight to the instrument and nothing is recorded through
    // the operator.
    if (pMidi && pMidi->IsPlaying()) {
        setLevel();
        return;
    }
    // When nothing plays, only these codes go on to be recorded. Code 5, sent while a thumb is
    // dragged, moves the slider and label without writing a step for each position; the slider's
    // signal arrives as 4 and passes.
    if (code != 0 && code != 1 && code != 4 && code != 8)
        return;
    CScoreOperator* pOperator = GetScoreOperator();
    if (!pOperator)
        return;
    // The 7-bit level goes into the upper half of a 14-bit controller value: 100 becomes 100 * 128
    // = 12800. The mute and solo handlers pack the volume the same way.
    pInstrument->OpSetControlAtTime(pOperator, 0, volume ? kVolumeController : kPanController, (v & 127) << 7);
    setLevel();
    UpdateAllDocumentViews();
}

// Applies the mute box and ends any solo in the instrument's list. Without a score operator it
// returns before anything is changed.
void CTrPlayCtrls::OnMuteMessage() {
    CScoreOperator* pOperator = GetScoreOperator();
    if (!pOperator)
        return;
    CMidiInstrument* pInstrument = m_pInstrument;
    pInstrument->OpSetControlAtTime(pOperator, 0, kVolumeController, (pInstrument->GetVolume() & 127) << 7);
    const bool muted = m_checkMute.GetCheck() != 0;
    pInstrument->SetMute(muted);
    CInstrumentList* pList = pInstrument->GetList();
    if (pList) {
        CMidiInstrument* pSoloed = pList->GetSoloInstrument();
        // The solo is cleared first and then spelled out as mute flags: instruments in use are
        // muted unless they share the soloed one's device and channel. With A soloed beside B and
        // C, unmuting B leaves A and B audible and C muted.
        pList->SetSoloInstrument(nullptr);
        if (pSoloed) {
            for (CMidiInstrument* pOther : pList->GetInstruments())
                if (pOther->GetUseCount() != 0)
                    pOther->SetMute(!pOther->IsSameDevChan(pSoloed));
            // The loop may have overwritten this instrument's flag, so the user's choice is set
            // once more.
            pInstrument->SetMute(muted);
        }
    }
    CMidi* pMidi = GetMidi();
    if (pMidi && pMidi->IsPlaying() && pList) {
        for (CMidiInstrument* pOther : pList->GetInstruments()) {
            // Notes that began before the mute would sound on, so muted instruments in use are
            // silenced during playback.
            if (pOther->GetUseCount() != 0 && pOther->GetMute()) {
                pOther->AllNotesOff();
                pOther->SetTimerFlags();
            }
        }
        if (!pInstrument->GetMute())
            pInstrument->InitInstrumentState();
    }
    // Passes null because ending a solo can change the mute state of instruments in other rows as
    // well.
    UpdateAllInstances(nullptr, kMuteCheck, kSoloCheck);
}

// Sets or clears the solo, records the volumes of the other channels at time 0 and adjusts what is
// sounding. Without a score operator the recording is skipped, but the solo still takes effect.
void CTrPlayCtrls::OnSoloMessage() {
    CMidiInstrument* pInstrument = m_pInstrument;
    const bool solo = m_checkSolo.GetCheck() != 0;
    pInstrument->SetSolo(solo);
    CScoreOperator* pOperator = GetScoreOperator();
    for (CTrPlayCtrls* pRow = m_pListOfInstaces; pRow && pOperator; pRow = pRow->m_pNext) {
        CMidiInstrument* pOther = pRow->m_pInstrument;
        // Rows on the soloed device and channel are passed over. The walk goes by rows, so a
        // channel shown in two rows is recorded twice with the same value.
        if (pOther && !pOther->IsSameDevChan(pInstrument))
            pOther->OpSetControlAtTime(pOperator, 0, kVolumeController, (pOther->GetVolume() & 127) << 7);
    }
    CMidi* pMidi = GetMidi();
    CInstrumentList* pList = pInstrument->GetList();
    if (pMidi && pMidi->IsPlaying()) {
        if (pList) {
            for (CMidiInstrument* pOther : pList->GetInstruments()) {
                if (pOther->GetUseCount() == 0)
                    continue;
                // With the solo on, the muted instruments are silenced and the remaining ones play
                // on. With it off, instruments that are not muted get their state again, since
                // they may have been silent until now.
                if (pOther->GetMute()) {
                    pOther->AllNotesOff();
                    pOther->SetTimerFlags();
                } else if (!solo) {
                    pOther->InitInstrumentState();
                }
            }
        }
        if (!pInstrument->GetMute())
            pInstrument->InitInstrumentState();
    }
    UpdateAllInstances(nullptr, kMuteCheck, kSoloCheck);
}

// ---- part name and colour

void CTrPlayCtrls::OnColorMessage() {
    // Changes the colour of the voice entry that the staff refers to, not of this row alone, so
    // the voice buttons of all rows are refreshed at the end.
    CMidi* pMidi = GetMidi();
    CScore* pScore = GetScore();
    CStaff* pStaff = m_pInstrument ? m_pInstrument->GetCorrespondingScoreStaff(nullptr) : nullptr;
    const IPropertiesOwner* pSettings = CGProperties::getInstance();
    const unsigned mode = pSettings ? pSettings->GetHiddenPropertyValue_dword(CMidiInstrument::kSettingColorMode) : 0;
    // Choosing a colour needs a score, a staff and a setting whose low two bits are 2; settings of
    // 2 and 6 pass, 3 does not. Otherwise a message is shown and the dialog never opens.
    if (!pMidi || !pScore || !pStaff || (mode & 3u) != 2u) {
        AfxMessageBox(kVoiceColorModeText, MB_ICONHAND);
        return;
    }
    const unsigned current = m_btnVoice.GetColor();
    unsigned chosen = current;
    if (!CConsoleTheme::ChooseColor(current, &chosen) || chosen == current)
        return;
    const int index = pStaff->GetTemplateIndex();
    CVoices& voices = pScore->GetVoices();
    // A staff whose index points at no voice entry has nowhere to keep the colour, so the choice
    // is dropped.
    if (index < 0 || index >= voices.GetCount())
        return;
    voices.GetVoice(index).colour = static_cast<int32_t>(chosen);
    UpdateAllDocumentViews();
    UpdateAllInstances(nullptr, kVoiceBox, kVoiceBox);
}

// Renames the track from the plain name field. The hidden label holds the applied name, and the
// refresh at the end updates it, so a repeated message with the same text stops at the comparison.
void CTrPlayCtrls::OnPartNameEditMessage(int code) {
    if (code != kEditChangeCode || !m_pTrack || !m_labelPartName.GetSafeHwnd() || !m_editPartName.GetSafeHwnd())
        return;
    CString text;
    CString applied;
    m_editPartName.GetWindowTextA(text);
    m_labelPartName.GetWindowTextA(applied);
    CScoreOperator* pOperator = GetScoreOperator();
    if (text == applied || !pOperator)
        return;
    // Begin and finish enclose the renaming, and the tests above come first so that no operation
    // is left open by an early return.
    pOperator->BeginOperation(kStepChangeStaffName);
    m_pTrack->OpSetName(pOperator, text);
    pOperator->FinishOperation();
    UpdateAllInstances(nullptr, kPartNameLabel, kPartNameCombo);
    UpdateAllDocumentViews();
}

void CTrPlayCtrls::OnTrackNameComboMessage(int code) {
    CString text;
    m_cbPartName.GetWindowTextA(text);
    if (code == kComboSelEndOk || code == kComboKillFocus) {
        CString applied;
        m_labelPartName.GetWindowTextA(applied);
        // Losing the focus after a choice sends a second message with the same text, which must
        // not rename the part again.
        if (text == applied)
            return;
        RenamePart(text);
        // Runs on to the instrument box because RenamePart can also give the staff another
        // program.
        UpdateAllInstances(nullptr, kPartNameLabel, kInstrumentCombo);
        UpdateAllDocumentViews();
    } else if (code == kComboEditChange) {
        m_cbPartName.SelectString(-1, text);
    }
}

// Applies a name together with the instrument it implies. A voice entry of that name is tried
// first, then another staff of that name; if neither is found, only the name changes. The argument
// may be rewritten: "flute" becomes "Flute" if the entry is spelled so, and that spelling goes to
// the track.
void CTrPlayCtrls::RenamePart(CString& name) {
    CStaff* pStaff = m_pTrack ? m_pTrack->GetCorrespondingStaff() : nullptr;
    CScoreOperator* pOperator = GetScoreOperator();
    CScore* pScore = GetScore();
    if (!pStaff || !GetMidi() || !pOperator || !pScore)
        return;
    pOperator->BeginOperation(kStepChangeStaffName);
    const CVoices& voices = pScore->GetVoices();
    int entry = -1;
    // The first match wins, as the loop ends once entry is set; letter case does not count.
    for (int i = 0; i < voices.GetCount() && entry < 0; ++i)
        if (name.CompareNoCase(voices.GetVoice(i).name) == 0)
            entry = i;
    if (entry >= 0) {
        const tagVoice& voice = voices.GetVoice(entry);
        name = voice.name;
        pStaff->SetTemplateIndex(pOperator, entry);
        // The entry's one program goes to all four instrument slots of the staff. A slot without
        // an instrument still gets its number, but has no transposition or current program to
        // reset.
        for (int slot = 0; slot < 4; ++slot) {
            pStaff->SetInstrumentNumber(pOperator, slot, static_cast<unsigned char>(voice.instrument));
            if (CMidiInstrument* pInstrument = pStaff->GetInstrumentSlot(slot)) {
                pInstrument->SetTransposition(CMidiInstrument::kTemplateTransposition);
                pInstrument->ResetCurrentInstrument(nullptr, 0);
            }
        }
    } else if (CStaff* pOther = FindStaffForName(name); pOther && pOther != pStaff) {
        // Copies slot by slot, so a staff with different programs in its slots passes them on
        // unchanged. Transposition is copied only where both staffs have an instrument. The staff
        // itself is ruled out as a source, since that would copy it onto itself.
        for (int slot = 0; slot < 4; ++slot) {
            pStaff->SetInstrumentNumber(pOperator, slot, static_cast<unsigned char>(pOther->GetInstrumentNumber(slot)));
            CMidiInstrument* pMine = pStaff->GetInstrumentSlot(slot);
            CMidiInstrument* pTheirs = pOther->GetInstrumentSlot(slot);
            if (pMine && pTheirs)
                pMine->SetTransposition(pTheirs->GetTransposition());
        }
    }
    m_pTrack->OpSetName(pOperator, name);
    pOperator->FinishOperation();
}

// Gives the first staff, by part and then by row, whose name matches without regard to case, or
// null. Staffs with no name of their own are passed over, although GetName is what gets compared.
CStaff* CTrPlayCtrls::FindStaffForName(const CString& name) const {
    CScore* pScore = m_pTrack && GetMidi() ? GetScore() : nullptr;
    if (!pScore)
        return nullptr;
    for (int p = 0; p < pScore->GetNumOfParts(); ++p) {
        CPart* pPart = pScore->GetPart(p);
        CSystemManager* pManager = pPart ? pPart->GetSystemManager() : nullptr;
        for (int row = 0; pManager && row < pManager->GetNumOfStaffs(); ++row) {
            CStaff* pStaff = pManager->GetStaffRef(row);
            if (pStaff && !pStaff->GetOwnName().IsEmpty() && pStaff->GetName().CompareNoCase(name) == 0)
                return pStaff;
        }
    }
    return nullptr;
}

// Lists the score's staff names first and the voice entries after them. A staff name is added only
// if the list does not find it yet; voice names are added without that test, so a name can occur
// in both groups. Without a score the list ends up empty.
void CTrPlayCtrls::FillTrackNameCombo() {
    m_cbPartName.ResetContent();
    CScore* pScore = GetScore();
    if (!pScore)
        return;
    for (int p = 0; p < pScore->GetNumOfParts(); ++p) {
        CPart* pPart = pScore->GetPart(p);
        CSystemManager* pManager = pPart ? pPart->GetSystemManager() : nullptr;
        for (int row = 0; pManager && row < pManager->GetNumOfStaffs(); ++row) {
            const CStaff* pStaff = pManager->GetStaffRef(row);
            if (!pStaff || pStaff->GetOwnName().IsEmpty())
                continue;
            const CString name = pStaff->GetName();
            if (m_cbPartName.FindString(-1, name) < 0)
                m_cbPartName.AddString(name);
        }
    }
    const CVoices& voices = pScore->GetVoices();
    for (int i = 0; i < voices.GetCount(); ++i)
        m_cbPartName.AddString(voices.GetVoice(i).name);
}

void CTrPlayCtrls::CreateTrackNameCombo(int, const CRect&) {
    if (m_pParent && m_pParent->GetSafeHwnd() && m_cbPartName.GetSafeHwnd())
        m_cbPartName.GetSafeHwnd()->setFont(m_pParent->GetSafeHwnd()->font());
    FillTrackNameCombo();
    SetTrackNameComboSelection();
}

void CTrPlayCtrls::SetTrackNameComboSelection() {
    if (!m_pTrack)
        return;
    const CString name = m_pTrack->GetName();
    const int index = m_cbPartName.FindString(-1, name);
    // An unlisted name gives -1, which clears the selection. The text is written only after that,
    // so that clearing cannot wipe it; the box is editable and can show a name that is not in its
    // list.
    m_cbPartName.SetCurSel(index);
    if (index < 0)
        m_cbPartName.SetWindowText(name);
}

void CTrPlayCtrls::OnInstrumentComboMessage() {
    ChangeInstrument(m_cbInstrument.GetCurSel(), nullptr);
}

// Gives the instrument a new program from 0 to 127; anything else, such as the -1 of a box without
// a selection, is ignored. A null operator is replaced by the document's own, if there is one.
void CTrPlayCtrls::ChangeInstrument(int program, CScoreOperator* pOperator) {
    CMidiInstrument* pInstrument = m_pInstrument;
    if (!pInstrument || program < 0 || program > 127)
        return;
    if (!pOperator)
        pOperator = GetScoreOperator();
    CMidi* pMidi = GetMidi();
    const bool playing = pMidi && pMidi->IsPlaying();
    if (pOperator) {
        // The comparison is with the basic program, so choosing that one again records nothing,
        // yet the current program is still brought into line below.
        if (program != pInstrument->GetBasicInstrument())
            pInstrument->OpChangeInstrument(pOperator, program);
        if (playing) {
            // During playback the new program is set directly and sounding notes are ended before
            // the state is renewed. When stopped, ResetCurrentInstrument sets the current program
            // for this track instead.
            pInstrument->SetCurrentInstrument(static_cast<unsigned char>(program));
            pInstrument->AllNotesOff();
            pInstrument->InitInstrumentState();
        } else {
            pInstrument->ResetCurrentInstrument(m_pTrack, 0);
        }
    } else {
        // Without a document there is nothing to record: the program only sounds.
        pInstrument->SetCurrentInstrument(static_cast<unsigned char>(program));
        if (playing) {
            pInstrument->AllNotesOff();
            pInstrument->InitInstrumentState();
        }
    }
    UpdateAllInstances(pInstrument, kChannelCombo, kInstrumentCombo);
    UpdateAllDocumentViews();
}

// Shifts the row's controls and their ids, and keeps m_rect and m_nIdBase in step with them.
// Move(37, 16) takes a row with base 21232 one row down and makes its base 21248.
void CTrPlayCtrls::Move(int dy, int idShift) {
    for (int kind = 0; kind < kControls; ++kind) {
        QWidget* pWidget = GetWidget(kind);
        if (!pWidget)
            continue;
        pWidget->move(pWidget->x(), pWidget->y() + dy);
        CWnd::SetControlID(pWidget, GetDlgCtrlID(pWidget) + idShift, 0);
    }
    m_rect.OffsetRect(0, dy);
    m_nIdBase += idShift;
}

// Any value but 0 blocks the transposition box; the row's other controls stay usable.
void CTrPlayCtrls::Recording(int recording) {
    m_cbTransp.EnableWindow(recording == 0);
}

// The brush is held by pointer here and in both slider bars, so it must outlive them or be
// replaced first.
void CTrPlayCtrls::SetBackBrush(CBrush* pBrush) {
    m_pBackBrush = pBrush;
    m_scrollVolume.m_pBackBrush = pBrush;
    m_scrollPan.m_pBackBrush = pBrush;
}

// Call once, after Create, as a second call would double every reaction. The lambdas hold a plain
// pointer to this row, so no widget may signal after the row is gone.
void CTrPlayCtrls::MakeQtConnections() {
    Form& f = *m_pForm;
    QObject::connect(f.btnVoice, &QPushButton::clicked, [this] { OnCtrlMessage(kVoiceBox, 0, 0, 1); });
    QObject::connect(f.lineEditPartName, &QLineEdit::textChanged,
                     [this] { OnCtrlMessage(kPartNameEdit, kEditChangeCode, 0, 1); });
    QObject::connect(f.cbPartName, &QComboBox::editTextChanged,
                     [this](const QString& text) { m_cbPartName.SelectString(-1, text.toUtf8().constData()); });
    QObject::connect(f.cbPartName, &QComboBox::currentTextChanged, [this](const QString& text) {
        // An empty text, which can come from the list being emptied for a refill, is not taken as
        // a new name.
        if (text.isEmpty())
            return;
        m_editPartName.SetWindowText(text.toUtf8().constData());
        OnTrackNameComboMessage(kComboSelEndOk);
    });
    // This signal also follows changes made by code, not just by the user, which is why the
    // channel and port cases compare with the instrument before acting.
    QObject::connect(f.cbChan, &QComboBox::currentTextChanged, [this] { OnCtrlMessage(kChannelCombo, 9, 0, 1); });
    QObject::connect(f.cbPort, &QComboBox::currentTextChanged, [this] { OnCtrlMessage(kPortCombo, 9, 0, 1); });
    // Unlike the boxes' signals, clicked is sent for the user's click and not when code sets the
    // check mark, so a refresh by UpdateControls does not run the lock, mute or solo handler.
    QObject::connect(f.checkBoxLock, &QCheckBox::clicked, [this] { OnCtrlMessage(kLockCheck, 0, 0, 1); });
    QObject::connect(f.cbInstrument, &QComboBox::currentTextChanged, [this] { OnInstrumentComboMessage(); });
    QObject::connect(f.checkBoxMute, &QCheckBox::clicked, [this] { OnCtrlMessage(kMuteCheck, 0, 0, 1); });
    QObject::connect(f.checkBoxSolo, &QCheckBox::clicked, [this] { OnCtrlMessage(kSoloCheck, 0, 0, 1); });
    // Code 4 stands for a position to take over, and the final 1 asks for it to be applied and not
    // just shown.
    QObject::connect(f.sliderVolume, &QSlider::valueChanged, [this](int v) { OnCtrlMessage(kVolumeSlider, 4, v, 1); });
    QObject::connect(f.sliderPan, &QSlider::valueChanged, [this](int v) { OnCtrlMessage(kPanSlider, 4, v, 1); });
    QObject::connect(f.cbTransp, &QComboBox::currentTextChanged,
                     [this] { OnCtrlMessage(kTranspositionCombo, 1, 0, 1); });
}

} // namespace nv
