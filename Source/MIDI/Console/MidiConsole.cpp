/*
 * Runs the MIDI console dialog: it builds the form, binds it to one MIDI and turns clicks, scrolls
 * and list choices into calls on that MIDI, its state, the engine or document commands. The static
 * entry points reach the open console through a single instance pointer and do nothing when there
 * is none. OnInitDialog binds the controls and attaches the scroll bars before ReInit loads
 * ranges, positions and rows. Later changes arrive through OnUpdateData and OnPeriod, which
 * refresh parts of the display or call ReInit again. OnClose deletes the object, so a console must
 * be created with new.
 */
#include "Source/MIDI/Console/MidiConsole.h"
#include "Source/Mac/MacMFC/WidgetUtils.h"

#include "Source/MIDI/Console/ConsoleTheme.h"
#include "Source/MIDI/Console/MidiConsoleChannelsWidget.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiDev.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/MIDI/MidiInstrumentManager.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/Playback/MidiState.h"
#include "Source/MIDI/Timer/MidiTimerDll.h"
#include "Source/MIDI/Views/MidiConsoleViewProxy.h"
#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/QtTaskEvent.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace nv {

namespace {

constexpr int kIdVolumeLabel = 1118;
constexpr int kIdMeasureBeat = 1128;
constexpr int kIdTempoLabel = 1125;
constexpr int kIdTempoButton = 2109;
constexpr int kIdRestoreButton = 20994;
constexpr int kIdRewind = 20983;
constexpr int kIdStop = 20984;
constexpr int kIdPlay = 20985;
constexpr int kIdVolumeSlider = 20888;
constexpr int kIdPositionSlider = 21103;
constexpr int kIdTransposition = 21129;
constexpr unsigned kPlaybackSetupCommand = 22433;
constexpr int kSliderIcons = 647969;
constexpr int kRewindIcon = 647971;
constexpr int kStopIcon = 647972;
constexpr int kPlayIcon = 647973;
constexpr int kSeparatorRole = 5;
constexpr unsigned kEngineMasterVolume = 0x85;
constexpr unsigned kEngineTransposition = 0x82;
constexpr unsigned kAllDevicesAndChannels = 0xFFF;
// Cleared from the window style in PreCreateWindow; in Win32 terms these are the caption and
// system menu bits.
constexpr unsigned kCaptionBits = 0x00C00000u | 0x00080000u;
// The highest internal device number a 32-bit device mask can hold.
constexpr int kLastConsoleDevice = 31;

constexpr CFormText Tr{"CMidiConsole"};

long RoundHalfUp(double value) {
    return static_cast<long>(std::floor(value + 0.5));
}

// The console's form, built in code.
struct CMidiConsoleForm {
    // The widgets are created with the dialog as parent, so Qt deletes them with it and these
    // plain pointers own nothing.
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* labelVol = nullptr;
    QLabel* labelVolValue = nullptr;
    NVQtScrollBar* sliderVol = nullptr;
    QFrame* frame = nullptr;
    QToolButton* btnRewind = nullptr;
    QToolButton* btnPlay = nullptr;
    QToolButton* btnStop = nullptr;
    QToolButton* btnTempo = nullptr;
    QLabel* labelTempo = nullptr;
    QLabel* labelTempoValue = nullptr;
    QToolButton* btnRestoreDefault = nullptr;
    QLabel* labelGeneralTransposition = nullptr;
    NVQtStyledComboBox* comboBoxTransposition = nullptr;
    QLabel* labelTones = nullptr;
    QLabel* labelMeasureBeat = nullptr;
    QLabel* labelMeasureBeatValue = nullptr;
    NVQtScrollBar* sliderFastFrwd = nullptr;
    QWidget* widgetClose = nullptr;
    NVQtMidiConsoleChannelsWidget* channelsWidget = nullptr;

    // The object names and control ids given here are a contract with the rest of the class.
    // OnInitDialog, MakeConsoleConnections and GetChannelsWidget find widgets by name, and
    // DoDataExchange binds them by id, so a change here must be made there as well.
    void setupUi(QDialog* dialog) {
        dialog->setObjectName(QStringLiteral("CMidiConsole"));
        dialog->resize(990, 154);
        dialog->setMinimumWidth(950);
        dialog->setWindowTitle(Tr("Midi Console"));
        verticalLayout = new QVBoxLayout(dialog);
        auto* grid = new QGridLayout();
        // The volume and position sliders stand side by side: a gap keeps them from reading as one groove.
        grid->setHorizontalSpacing(18);
        verticalLayout->addLayout(grid);

        // Returns the widget with its own type, so creation, naming and assignment fit in one
        // expression. An id of 0 marks a widget that DoDataExchange does not bind, and no control
        // id is set for it.
        const auto named = [](auto* widget, const char* name, int id) {
            widget->setObjectName(QString::fromLatin1(name));
            if (id)
                CWnd::SetControlID(widget, id, 0);
            return widget;
        };
        const auto bigValue = [](QLabel* label, int minimumWidth) {
            QFont font = label->font();
            font.setPointSize(13);
            label->setFont(font);
            label->setMinimumWidth(minimumWidth);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        };
        // A button with empty text, as the three transport buttons have, is switched to icon only;
        // its images are set later in OnInitDialog.
        const auto toolButton = [&named, dialog](const char* name, int id, const QString& text, QSize minimum) {
            auto* button = named(new QToolButton(dialog), name, id);
            button->setText(text);
            button->setMinimumSize(minimum);
            if (text.isEmpty())
                button->setToolButtonStyle(Qt::ToolButtonIconOnly);
            return button;
        };

        // The tempo block.
        auto* tempo = new QGridLayout();
        btnTempo = toolButton("btnTempo", kIdTempoButton, Tr("Set Default Tempo..."), QSize(130, 24));
        labelTempo = named(new QLabel(Tr("Current Tempo = "), dialog), "labelTempo", 0);
        // The number is a placeholder until ReInit calls UpdateTempo; the volume label below is
        // likewise overwritten, by UpdateGeneralVol.
        labelTempoValue = named(new QLabel(QStringLiteral("120"), dialog), "labelTempoValue", kIdTempoLabel);
        btnRestoreDefault = toolButton("btnRestoreDefault", kIdRestoreButton, Tr("Restore Defaults"), QSize(130, 24));
        labelGeneralTransposition = named(new QLabel(Tr("Transpose all:"), dialog), "labelGeneralTransposition", 0);
        comboBoxTransposition = named(new NVQtStyledComboBox(dialog), "comboBoxTransposition", kIdTransposition);
        comboBoxTransposition->setEditable(false);
        comboBoxTransposition->setMinimumWidth(50);
        InstallWheelOnlyWithFocus(comboBoxTransposition);
        labelTones = named(new QLabel(Tr("steps"), dialog), "labelTones", 0);
        auto* tempoValue = new QHBoxLayout();
        tempoValue->addWidget(labelTempo);
        tempoValue->addWidget(labelTempoValue);
        auto* transposition = new QHBoxLayout();
        transposition->addWidget(labelGeneralTransposition);
        transposition->addWidget(comboBoxTransposition);
        transposition->addWidget(labelTones);
        tempo->addWidget(btnTempo, 0, 0);
        tempo->addLayout(tempoValue, 0, 1);
        tempo->addWidget(btnRestoreDefault, 1, 0);
        tempo->addLayout(transposition, 1, 1);
        grid->addLayout(tempo, 0, 0);

        frame = named(new QFrame(dialog), "frame", 0);
        frame->setFrameShape(QFrame::VLine);
        frame->setFrameShadow(QFrame::Plain);
        frame->setLineWidth(2);
        grid->addWidget(frame, 0, 1);

        // Master volume.
        auto* volume = new QGridLayout();
        labelVol = named(new QLabel(Tr("Master Volume"), dialog), "labelVol", 0);
        labelVolValue = named(new QLabel(QStringLiteral("100%"), dialog), "labelVolValue", kIdVolumeLabel);
        bigValue(labelVolValue, 31);
        sliderVol = named(new NVQtScrollBar(Qt::Horizontal, dialog), "sliderVol", kIdVolumeSlider);
        sliderVol->setMinimumSize(150, 20);
        volume->addWidget(labelVol, 0, 0);
        volume->addWidget(labelVolValue, 0, 1);
        // Takes one row and both columns, so the slider runs under the caption and its value
        // together.
        volume->addWidget(sliderVol, 1, 0, 1, 2);
        grid->addLayout(volume, 0, 2);

        // Measure:Beat and the position.
        auto* position = new QGridLayout();
        labelMeasureBeat = named(new QLabel(Tr("Measure:Beat"), dialog), "labelMeasureBeat", 0);
        // Placeholder text, replaced by ShowMeasureBeat as soon as a MIDI is loaded into the form.
        labelMeasureBeatValue =
            named(new QLabel(QStringLiteral("71:1"), dialog), "labelMeasureBeatValue", kIdMeasureBeat);
        bigValue(labelMeasureBeatValue, 17);
        sliderFastFrwd = named(new NVQtScrollBar(Qt::Horizontal, dialog), "sliderFastFrwd", kIdPositionSlider);
        sliderFastFrwd->setMinimumSize(150, 20);
        position->addWidget(labelMeasureBeat, 0, 0);
        position->addWidget(labelMeasureBeatValue, 0, 1);
        position->addWidget(sliderFastFrwd, 1, 0, 1, 2);
        grid->addLayout(position, 0, 3);

        // Transport.
        auto* transport = new QHBoxLayout();
        transport->setSpacing(12);
        btnRewind = toolButton("btnRewind", kIdRewind, QString(), QSize(25, 25));
        btnPlay = toolButton("btnPlay", kIdPlay, QString(), QSize(25, 25));
        btnStop = toolButton("btnStop", kIdStop, QString(), QSize(25, 25));
        transport->addWidget(btnRewind);
        transport->addWidget(btnPlay);
        transport->addWidget(btnStop);
        grid->addLayout(transport, 0, 4);

        widgetClose = named(new QWidget(dialog), "widgetClose", 0);
        grid->addWidget(widgetClose, 0, 5, Qt::AlignTop);

        channelsWidget = named(new NVQtMidiConsoleChannelsWidget(dialog), "channelsWidget", 0);
        verticalLayout->addWidget(channelsWidget);
    }
};

} // namespace

// Set by the constructor and cleared by the destructor. It does not own the console; OnClose does
// the deleting.
CMidiConsole* CMidiConsole::m_pInstance = nullptr;

namespace {
// A function-local static is built on first use, so hooks can be installed at any point of
// start-up without depending on the order in which globals are initialised.
CMidiConsole::DocumentHooks& Hooks() {
    static CMidiConsole::DocumentHooks hooks;
    return hooks;
}
} // namespace

// Replaces the whole set, so a hook left empty in the new set is gone. The callers test each hook
// before using it.
void CMidiConsole::InstallDocumentHooks(const DocumentHooks& hooks) {
    Hooks() = hooks;
}

// Registers the console and joins the MIDI's document, but creates no window. A null MIDI is
// accepted: the console then belongs to no document until SetMidi gives it one.
CMidiConsole::CMidiConsole(CMidi* midi, CWnd* pParent)
    : CDialog(kTemplateId, pParent), m_pMidi(midi), m_trackRows(midi, nullptr),
      m_pViewProxy(std::make_unique<CMidiConsoleViewProxy>()) {
    // The newest console takes the slot, even from another that still exists; the destructor
    // therefore checks that the slot is still its own before clearing it.
    m_pInstance = this;
    if (m_pMidi) {
        m_pMidi->UpdateInstrumentAssignment();
        JoinDocument();
    }
    m_bOfferConversion = true;
    m_bFollowActiveDocument = true;
    // The callback is stored here and run when the dialog's widget is wanted, so the parent window
    // is looked up at that moment and not during construction. It captures this and must not
    // outlive the console.
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* ui = new NVQtDialogUIImpl<CMidiConsoleForm>;
        CWnd* pParentWnd = MainWindowIfNull(m_pParentWnd);
        return new NVQtDialog(ui, pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, this);
    });
}

// On the usual way out OnDestroy has already detached the rows and scroll bars, so these calls
// must tolerate being made a second time. They are repeated for a console that is deleted without
// its window having been destroyed.
CMidiConsole::~CMidiConsole() {
    if (m_pInstance == this)
        m_pInstance = nullptr;
    // The proxy leaves the document's view list as it goes.
    m_pViewProxy.reset();
    m_trackRows.OnDestroy();
    m_trackRows.Detach();
    m_mcVolume.Detach();
    m_mcPosition.Detach();
}

// ---- static forwarders

void CMidiConsole::UpdateData(CDocument* pDoc, long long hint, void* pData) {
    if (m_pInstance)
        m_pInstance->OnUpdateData(pDoc, hint, pData);
}

// Periods of any other MIDI are ignored, so a second document that is playing does not move this
// console's position slider.
void CMidiConsole::OnPeriod(CMidi* midi) {
    if (m_pInstance && midi && m_pInstance->m_pMidi == midi)
        m_pInstance->OnTimerPeriod();
}

// Unlocking one channel ends the global lock: the MIDI's flag and the button's check are cleared
// together. The button is touched only when it has a window, as the console may exist before its
// form does.
void CMidiConsole::OnChannelUnlocked() {
    CMidiConsole* pConsole = m_pInstance;
    if (!pConsole || !pConsole->m_pMidi)
        return;
    pConsole->m_pMidi->SetGlobalLock(false);
    if (pConsole->m_btnLock.GetSafeHwnd())
        pConsole->m_btnLock.SetCheck(0);
}

// Ends in OnClose, which deletes the console, so a pointer to it held by the caller is dangling
// afterwards.
void CMidiConsole::Close() {
    if (m_pInstance)
        m_pInstance->OnClose();
}

// Returns true when the console was closed. It stays open if it does not follow the active
// document, or if it is visible and already shows this MIDI; a hidden console is closed even when
// the MIDI is the same.
bool CMidiConsole::LeaveForActivated(CMidi* midi) {
    CMidiConsole* console = m_pInstance;
    if (!console || !console->m_bFollowActiveDocument)
        return false;
    QWidget* window = console->GetSafeHwnd();
    if (window && window->isVisible() && console->m_pMidi == midi)
        return false;
    // The document left behind keeps its MIDI as it is: no conversion is offered for it.
    console->m_bOfferConversion = false;
    Close();
    return true;
}

bool CMidiConsole::InsertTrackChannel(CMidiTrack* track, CMidiInstrument* instrument) {
    return m_trackRows.InsertTrackChannel(track, instrument);
}

bool CMidiConsole::DeleteTrackChannel(CMidiTrack* track, CMidiInstrument* instrument) {
    return m_trackRows.DeleteTrackChannel(track, instrument);
}

bool CMidiConsole::DeleteTrack(CMidiTrack* track, CMidiInstrument* instrument) {
    return m_trackRows.DeleteTrack(track, instrument);
}

// Falls back to 100, 100 when there are no settings to read from.
CPoint CMidiConsole::StoredPosition() {
    const IPropertiesOwner* pSettings = CGProperties::getInstance();
    if (!pSettings)
        return CPoint(100, 100);
    return CPoint(pSettings->GetHiddenPropertyValue_int(kSettingLeft),
                  pSettings->GetHiddenPropertyValue_int(kSettingTop));
}

void CMidiConsole::SavePosition() {
    QWidget* pWindow = GetSafeHwnd();
    IPropertiesOwner* pSettings = CGProperties::getInstance();
    if (!pWindow || !pSettings)
        return;
    // The client area's corner: it stays put whether or not the window manager has framed the window yet.
    const QPoint corner = pWindow->geometry().topLeft();
    pSettings->SetHiddenPropertyValue_int(kSettingLeft, corner.x());
    pSettings->SetHiddenPropertyValue_int(kSettingTop, corner.y());
}

// ---- creation and set-up

bool CMidiConsole::Create(CWnd* pParent) {
    return CDialog::Create(kTemplateId, pParent);
}

// The bits are removed before the base class sees the structure, since it works with the style it
// is handed.
bool CMidiConsole::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style &= ~kCaptionBits;
    return CDialog::PreCreateWindow(cs);
}

// Ties each member to the widget carrying the id that setupUi gave it. The last three ids belong
// to the channels table, so that table must have been built by then. Members such as m_sbVolume
// have no widget before this has run.
void CMidiConsole::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdMeasureBeat, m_stMeasureBeat);
    DDX_Control(pDX, kIdVolumeLabel, m_stVolume);
    DDX_Control(pDX, kIdTempoButton, m_btnTempo);
    DDX_Control(pDX, kIdTempoLabel, m_stTempo);
    DDX_Control(pDX, kIdStop, m_btnStop);
    DDX_Control(pDX, kIdRewind, m_btnRewind);
    DDX_Control(pDX, kIdPlay, m_btnPlay);
    DDX_Control(pDX, kIdVolumeSlider, m_sbVolume);
    DDX_Control(pDX, kIdPositionSlider, m_sbPosition);
    DDX_Control(pDX, kIdTransposition, m_cbTransposition);
    DDX_Control(pDX, NVQtMidiConsoleChannelsWidget::kLockButtonId, m_btnLock);
    DDX_Control(pDX, NVQtMidiConsoleChannelsWidget::kMuteLabelId, m_stMute);
    DDX_Control(pDX, NVQtMidiConsoleChannelsWidget::kChannelLabelId, m_stChannel);
}

// Null before the window exists, which is why the callers test the result.
NVQtMidiConsoleChannelsWidget* CMidiConsole::GetChannelsWidget() const {
    QWidget* pWindow = GetSafeHwnd();
    return pWindow ? pWindow->findChild<NVQtMidiConsoleChannelsWidget*>(QStringLiteral("channelsWidget")) : nullptr;
}

bool CMidiConsole::OnInitDialog() {
    // Moves during set-up must not overwrite the stored corner before StoredPosition has read it;
    // OnMove saves only while this flag is set.
    m_bSavePosition = 0;
    // The base class runs the data exchange, so it has to come before anything that uses a bound
    // control, such as the slider dressing and the button images below.
    CDialog::OnInitDialog();
    QWidget* pWindow = GetSafeHwnd();
    if (!pWindow)
        return false;
    pWindow->setWindowFlag(Qt::Tool, true);

    if (auto* pFrame = pWindow->findChild<QFrame*>(QStringLiteral("frame"))) {
        const QColor colour = CConsoleTheme::PaletteColor(kSeparatorRole);
        pFrame->setStyleSheet(QStringLiteral("color: %1").arg(colour.isValid() ? colour.name() : QString()));
    }

    RegisterForQtEvents({QEvent::Move, QEvent::Show});
    MakeConsoleConnections();

    const CPoint corner = StoredPosition();
    // setGeometry places the client area, the same corner SavePosition records. Using move here
    // would place the frame instead, and the console would drift by the frame's size each time it
    // was reopened.
    pWindow->setGeometry(QRect(QPoint(corner.x, corner.y), pWindow->size()));

    // Attaching comes first, because the bar passes its images on to the slider it is attached to.
    // The theme states go in as 0, 2, 4, 3, 5: the swap of 4 and 3 follows the parameter order of
    // SetBitmaps.
    const auto dressSlider = [](CMCScrollBar& console, CScrollBar& bar) {
        console.AttachToScroll(&bar);
        console.SetBitmaps(CConsoleTheme::SliderIconId(kSliderIcons, 0), CConsoleTheme::SliderIconId(kSliderIcons, 2),
                           CConsoleTheme::SliderIconId(kSliderIcons, 4), CConsoleTheme::SliderIconId(kSliderIcons, 3),
                           CConsoleTheme::SliderIconId(kSliderIcons, 5));
    };
    dressSlider(m_mcVolume, m_sbVolume);
    dressSlider(m_mcPosition, m_sbPosition);

    const auto icon = [](int id, int state) { return CConsoleTheme::ButtonIconId(id, state); };
    // UpdatePlayRecState later chooses among these images by number, 0 or 1 for Stop and 0 or 2
    // for Play, so the order of the arguments must stay in step with it.
    m_btnRewind.SetBitmaps(icon(kRewindIcon, 0), icon(kRewindIcon, 2), 0, 0, 0, 0);
    m_btnRewind.SetOverBitmaps(icon(kRewindIcon, 1), 0, 0);
    m_btnStop.SetBitmaps(icon(kStopIcon, 3), icon(kStopIcon, 3), icon(kStopIcon, 0), icon(kStopIcon, 2), 0, 0);
    m_btnStop.SetOverBitmaps(0, icon(kStopIcon, 1), 0);
    m_btnPlay.SetBitmaps(icon(kPlayIcon, 0), icon(kPlayIcon, 2), icon(kPlayIcon, 1), icon(kPlayIcon, 2),
                         icon(kPlayIcon, 2), icon(kPlayIcon, 2));
    m_btnPlay.SetOverBitmaps(icon(kPlayIcon, 1), 0, 0);

    ReInit();
    m_bSavePosition = 1;
    m_trackRows.UpdateRows(kVolumeSlider, kVolumeLabel);
    SetWidthConstraint(SizeConstraintFixed);
    SetHeightConstraint(SizeConstraint(3));
    // Posted so that it runs after set-up has returned. The weak pointer drops the task if the
    // console has been deleted in the meantime.
    NVQtPostTask(m_weakFactory.GetWeakPtr(), &CMidiConsole::AdjustHeaderWidths);
    return true;
}

// Needs an existing window whose buttons carry the names from setupUi, as the button lookups are
// used untested. The window is the context object of each connection, so Qt ends them when the
// window goes and no lambda runs with a stale this on its account.
void CMidiConsole::MakeConsoleConnections() {
    QWidget* pWindow = GetSafeHwnd();
    const auto button = [pWindow](const char* name) {
        return pWindow->findChild<QToolButton*>(QString::fromLatin1(name));
    };
    QObject::connect(button("btnPlay"), &QToolButton::clicked, pWindow, [this] { OnPlay(); });
    QObject::connect(button("btnRewind"), &QToolButton::clicked, pWindow, [this] { OnRewind(); });
    QObject::connect(button("btnStop"), &QToolButton::clicked, pWindow, [this] { OnStop(); });
    QObject::connect(button("btnTempo"), &QToolButton::clicked, pWindow, [this] { OnTempoButtonClicked(); });
    QObject::connect(button("btnRestoreDefault"), &QToolButton::clicked, pWindow, [this] { OnMidplayUpdate(); });
    if (NVQtMidiConsoleChannelsWidget* pTable = GetChannelsWidget()) {
        if (pTable->GetLockBtn())
            QObject::connect(pTable->GetLockBtn(), &QToolButton::clicked, pWindow, [this] { OnLockButtonClicked(); });
        if (pTable->GetPortBtn())
            QObject::connect(pTable->GetPortBtn(), &QToolButton::clicked, pWindow, [] { OnPortButtonClicked(); });
    }
    if (auto* pCombo = pWindow->findChild<QComboBox*>(QStringLiteral("comboBoxTransposition"))) {
        // Run after the list has settled, and not at all once the console is gone.
        QObject::connect(pCombo, &QComboBox::currentIndexChanged, pWindow, [this] {
            NVQtPostTask(m_weakFactory.GetWeakPtr(), &CMidiConsole::OnSelchangeMidplayGeneraltransp);
        });
    }
    // Both sliders share one handler, which tells them apart by the bar pointer passed along.
    for (CScrollBar* pBar : {&m_sbVolume, &m_sbPosition})
        QObject::connect(pBar, &CScrollBar::scrollActionTriggered, pWindow,
                         [this](unsigned code, unsigned pos, CScrollBar* bar) { OnHScroll(code, pos, bar); });
}

void CMidiConsole::AdjustHeaderWidths() {
    if (NVQtMidiConsoleChannelsWidget* pTable = GetChannelsWidget())
        pTable->AdjustHeaderWidths();
}

// ---- re-initialisation

void CMidiConsole::ReInit() {
    // Reloads the whole form from the current MIDI. Position saving is off while it works, so that
    // pulling the window back onto the desktop below is not recorded as a move by the user; it is
    // switched on again near the end, whatever it was before.
    m_bSavePosition = 0;
    if (m_pMidi) {
        m_bPlaying = m_pMidi->IsPlaying();
        m_bPaused = m_pMidi->IsPaused();
        m_bRecording = m_pMidi->IsRecording();
    }
    UpdatePlayRecState();

    m_cbTransposition.ResetContent();
    // Entry i holds 24 - i, so +5 stands at index 19. The item data keeps just the low byte: -3 is
    // stored as 253 and becomes -3 again when cast to a signed byte, as done below and in
    // OnSelchangeMidplayGeneraltransp.
    for (int t = 24; t >= -24; --t) {
        const int index = m_cbTransposition.AddString(QString::number(t).toUtf8().constData());
        m_cbTransposition.SetItemData(index, static_cast<DWORD_PTR>(static_cast<unsigned char>(t)));
    }
    m_nTransposition = static_cast<std::int8_t>(m_pMidi ? m_pMidi->GetTransposition() : 0);
    // Index 24 is the entry for 0 (24 - 24), the choice that remains when no entry matches.
    int selected = 24;
    for (int i = 0; i < m_cbTransposition.GetCount(); ++i)
        if (static_cast<std::int8_t>(m_cbTransposition.GetItemData(i) & 0xFF) == m_nTransposition)
            selected = i;
    m_cbTransposition.SetCurSel(selected);

    if (m_pMidi) {
        m_mcPosition.SetScrollRange(static_cast<int>(m_pMidi->GetPlayStartTime()),
                                    static_cast<int>(m_pMidi->GetPlayEndTime()), false);
        // At least 1, so the step and page sizes cannot become 0 or a huge unsigned number. With a
        // division of 480 the step is 480 ticks, one quarter, and the page 3840.
        const long division = std::max(1L, m_pMidi->GetDivision());
        m_mcPosition.SetScrollStepSize(static_cast<unsigned>(division));
        m_mcPosition.SetScrollPageSize(static_cast<unsigned>(8 * division));
        CMidiState* pState = m_pMidi->CreateState(false);
        // Without a state the slider starts at the beginning of the playable range.
        const long position = pState ? pState->GetCurrentScoreTime() : m_pMidi->GetPlayStartTime();
        m_mcPosition.SetScrollPos(static_cast<int>(position), true);
        ShowMeasureBeat(position);
    }

    // The order matters: ReloadTempo fetches the value that UpdateTempo prints.
    ReloadTempo();
    UpdateTempo();

    m_mcVolume.SetScrollRange(0, 100, false);
    m_mcVolume.SetScrollPageSize(1);
    UpdateGeneralVol();

    RebuildChannels();

    if (QWidget* pWindow = GetSafeHwnd()) {
        QRect frame = pWindow->geometry();
        QScreen* pScreen = pWindow->screen() ? pWindow->screen() : QGuiApplication::primaryScreen();
        if (pScreen) {
            const QRect desktop = pScreen->availableGeometry();
            // Each edge is brought back onto the desktop on its own.
            QRect clamped = frame;
            // Each setter moves one edge and leaves the opposite one, so the window is trimmed,
            // not shifted. On a desktop 1920 wide starting at 0, a window at 1200 and 990 wide has
            // its right edge at 2189; it becomes 1919, which asks for a width of 720 before Qt
            // applies the window's own size limits.
            clamped.setLeft(std::max(frame.left(), desktop.left()));
            clamped.setTop(std::max(frame.top(), desktop.top()));
            clamped.setRight(std::min(frame.right(), desktop.right()));
            clamped.setBottom(std::min(frame.bottom(), desktop.bottom()));
            if (clamped != frame)
                pWindow->setGeometry(clamped);
        }
    }
    m_bSavePosition = 1;

    SetLockColumn();
    if (NVQtMidiConsoleChannelsWidget* pTable = GetChannelsWidget())
        pTable->UpdateGeometry();
    // Posted so the window is fitted after the column and row changes above have been handled. It
    // too is dropped if the console is deleted first.
    NVQtPostTask(m_weakFactory.GetWeakPtr(), &CMidiConsole::AdjustSize);
}

// The lock column makes sense for a MIDI with a corresponding score and is hidden otherwise. The
// table gets its minimum widths in both cases, since they depend on whether that column is there.
void CMidiConsole::SetLockColumn() {
    NVQtMidiConsoleChannelsWidget* pTable = GetChannelsWidget();
    if (!pTable)
        return;
    const bool withScore = m_pMidi && m_pMidi->GetCorrespondingScore();
    if (QToolButton* pLock = pTable->GetLockBtn()) {
        pLock->setVisible(withScore);
        // The button may sit in a cell widget of its own, which has to be hidden with it or an
        // empty cell would remain. The table itself is excluded, because hiding it would take all
        // the rows away.
        if (QWidget* pCell = pLock->parentWidget(); pCell && pCell != pTable)
            pCell->setVisible(withScore);
    }
    if (withScore)
        m_btnLock.SetCheck(m_pMidi->GetGlobalLock() ? 1 : 0);
    pTable->SetMinimumColumnWidths(withScore);
}

// The old rows are taken down before they are given the new MIDI, and set up again after it, so
// rows never mix two MIDIs. Without a table the rows keep the new MIDI but stay detached.
bool CMidiConsole::RebuildChannels() {
    if (m_trackRows.GetSafeHwnd()) {
        m_trackRows.Detach();
        m_trackRows.OnDestroy();
    }
    m_trackRows.SetMidi(m_pMidi);
    if (NVQtMidiConsoleChannelsWidget* pTable = GetChannelsWidget()) {
        m_trackRows.Attach(pTable);
        m_trackRows.OnInitDialog();
    }
    return true;
}

// Adds the proxy to the document's view list, so the console counts as one of its views. The
// comparison with the proxy's present document keeps it from being added twice, and a MIDI without
// a document is passed over.
void CMidiConsole::JoinDocument() {
    auto* document = m_pMidi ? dynamic_cast<CDocument*>(m_pMidi->GetDocument()) : nullptr;
    if (document && m_pViewProxy && m_pViewProxy->GetDocument() != document)
        document->AddView(m_pViewProxy.get());
}

void CMidiConsole::LeaveDocument() {
    if (CDocument* document = m_pViewProxy ? m_pViewProxy->GetDocument() : nullptr)
        document->RemoveView(m_pViewProxy.get());
}

// The proxy leaves the old document before the pointer changes and joins the new one after. A null
// MIDI is allowed and leaves the console without a document. Before the window exists there is
// nothing to reload; OnInitDialog calls ReInit later.
void CMidiConsole::SetMidi(CMidi* midi) {
    LeaveDocument();
    m_pMidi = midi;
    if (m_pMidi) {
        m_pMidi->UpdateInstrumentAssignment();
        JoinDocument();
    }
    if (GetSafeHwnd())
        ReInit();
}

// ---- Measure:Beat, tempo and play state

long CMidiConsole::RoundToQuarter(long position) const {
    // A division of 0 or less (a malformed or time-coded file) counts as 1.
    const long division = m_pMidi && m_pMidi->GetDivision() > 0 ? m_pMidi->GetDivision() : 1;
    // Rounds down to a quarter, on both sides of zero. With a division of 480, 1000 gives 960 and
    // -100 gives -480; plain integer division would bring -100 up to 0.
    const long quarters = position >= 0 ? position / division : -((-position + division - 1) / division);
    return quarters * division;
}

// The MIDI counts measures and beats from 0 and the label from 1, so the first beat reads 1:1.
void CMidiConsole::ShowMeasureBeat(long t) {
    if (!m_pMidi)
        return;
    int measure = 0, beat = 0;
    m_pMidi->GetMeasureBeatForTime(t, measure, beat, nullptr);
    m_stMeasureBeat.SetWindowText(QString::asprintf("%d:%d", measure + 1, beat + 1).toUtf8().constData());
}

namespace {

// Beats a minute of a tempo in microseconds a quarter, unrounded: the label rounds it to the nearest beat, where
// the beats' integer division would show 83 for a file written at 84 (714,286 microseconds). 0 for a tempo
// outside 1 to 60,000,000.
double ConsoleBeatsPerMinute(long microsecondsPerQuarter) {
    if (microsecondsPerQuarter <= 0 || microsecondsPerQuarter > 60000000)
        return 0.0;
    return 60000000.0 / static_cast<double>(microsecondsPerQuarter);
}

} // namespace

// Keeps the tempo unrounded in m_dTempoBPM and leaves the label alone; UpdateTempo has to follow
// for the change to be seen. Without a MIDI the last value stays.
void CMidiConsole::ReloadTempo() {
    if (!m_pMidi)
        return;
    CMidiState* pState = m_pMidi->GetState();
    // Without a state nothing has played yet: the tempo in force is the model's at its start.
    m_dTempoBPM =
        ConsoleBeatsPerMinute(pState ? pState->GetCurrentTempo().GetTempo() : CMidiState::GetModelTempoAt(m_pMidi, 0));
}

void CMidiConsole::UpdateTempo() {
    m_stTempo.SetWindowText(QString::asprintf("%3ld", RoundHalfUp(m_dTempoBPM)).toUtf8().constData());
}

// The state receives whole beats while the member keeps the value as given: 84.4 sets the state to
// 84. The result is false without a MIDI, though the member has then already changed.
bool CMidiConsole::ChangeTempo(double bpm) {
    m_dTempoBPM = bpm;
    if (!m_pMidi)
        return false;
    if (CMidiState* pState = m_pMidi->CreateState(false))
        pState->SetCurrentTempoBPM(RoundHalfUp(bpm));
    UpdateTempo();
    return true;
}

// The counterpart of ChangeTempo: the tempo was changed elsewhere, so it is read back and shown,
// not set.
bool CMidiConsole::OnTempoChange() {
    if (!m_pMidi)
        return false;
    ReloadTempo();
    UpdateTempo();
    return true;
}

// Reads the three flags afresh from the MIDI, so it can be called at any time; without a MIDI all
// of them count as off. Recording includes a MIDI that is merely set to record, but the rows are
// told of it only while it also plays.
void CMidiConsole::UpdatePlayRecState() {
    bool playing = false, paused = false, recording = false;
    if (m_pMidi) {
        playing = m_pMidi->IsPlaying();
        paused = m_pMidi->IsPaused();
        recording = m_pMidi->IsRecording() || m_pMidi->IsRecordChecked();
    }
    m_btnStop.UseBitmap(playing || paused ? 1 : 0);
    // Lit only while it plays: paused, it looks as the mini console's Play does, ready to be pressed again.
    m_btnPlay.UseBitmap(playing ? 2 : 0);
    m_bPlaying = playing;
    m_bPaused = paused;
    m_bRecording = recording;
    m_trackRows.Recording(playing && recording ? 1 : 0);
}

void CMidiConsole::OnTimerPeriod() {
    if (!GetSafeHwnd())
        return;
    // The slider belongs to the user during a drag. Each period in the drag sets the counter to 2,
    // so after release two more periods pass untouched (2 to 1, 1 to 0) and the third moves the
    // thumb again. This gives the jump time to take effect, or the thumb could spring back to the
    // old position.
    if (m_bPositionDragging) {
        m_nTicksToSkip = 2;
        return;
    }
    if (m_nTicksToSkip > 0) {
        --m_nTicksToSkip;
        return;
    }
    CMidiState* pState = m_pMidi ? m_pMidi->GetState() : nullptr;
    if (!pState)
        return;
    // Score times below zero are shown as the start.
    const long t = std::max(0L, pState->GetCurrentScoreTime());
    m_mcPosition.SetScrollPos(static_cast<int>(t), true);
    ShowMeasureBeat(t);
}

// ---- master volume

std::vector<int> CMidiConsole::VolumeDevices() const {
    std::vector<int> numbers;
    const CMidiInstrumentManager* pManager = CMidiInstrumentManager::m_pInstance;
    if (!pManager)
        return numbers;
    // Bit n of the mask stands for device n. Every number returned is below the length of the
    // device list, so the callers index that list without a check. With bits 0 and 2 set and two
    // devices listed, only 0 is returned.
    const unsigned mask = pManager->GetDeviceMask();
    const int listed = static_cast<int>(pManager->GetDevices().size());
    int bits = 0;
    int single = -1;
    for (int n = 0; n <= kLastConsoleDevice; ++n) {
        if (mask & (1u << n)) {
            ++bits;
            single = n;
        }
    }
    if (bits == 1 && single < listed) {
        numbers.push_back(single);
        return numbers;
    }
    for (int n = 0; n <= kLastConsoleDevice && n < listed; ++n)
        if (mask & (1u << n))
            numbers.push_back(n);
    return numbers;
}

// Copies the MIDI's volumes into the devices and shows the loudest channel side found among them,
// on a scale where 65535 is 100 percent: 32767 comes to 49.999 and shows as 50%. Without a
// manager, a MIDI or a device it shows 0%.
bool CMidiConsole::UpdateGeneralVol() {
    CMidiInstrumentManager* pManager = CMidiInstrumentManager::m_pInstance;
    unsigned shown = 0;
    if (pManager && m_pMidi) {
        for (int n : VolumeDevices()) {
            CMidiOutDev& device = pManager->GetDevices()[static_cast<std::size_t>(n)];
            device.m_nLeftVolume = static_cast<int>(m_pMidi->GetLVol(n));
            device.m_nRightVolume = static_cast<int>(m_pMidi->GetRVol(n));
            shown = std::max({shown, m_pMidi->GetLVol(n), m_pMidi->GetRVol(n)});
        }
    }
    m_dVolumePercent = shown * 100.0 / 65535.0;
    const long rounded = RoundHalfUp(m_dVolumePercent);
    m_mcVolume.SetScrollPos(static_cast<int>(rounded), true);
    m_stVolume.SetWindowText(QString::asprintf("%ld%%", rounded).toUtf8().constData());
    return true;
}

bool CMidiConsole::ChangeGeneralVol(int percent) {
    CMidiInstrumentManager* pManager = CMidiInstrumentManager::m_pInstance;
    // Integer division drops the fraction, so 50 becomes 32767. The loss is far below half a
    // percent, and the rounding in UpdateGeneralVol brings back the same 50.
    const int v = percent * 65535 / 100;
    if (pManager && m_pMidi) {
        for (int n : VolumeDevices()) {
            CMidiOutDev& device = pManager->GetDevices()[static_cast<std::size_t>(n)];
            m_pMidi->SetLVol(v, n);
            m_pMidi->SetRVol(v, n);
            device.m_nLeftVolume = v;
            device.m_nRightVolume = v;
            // The device itself is told only if its capabilities pass this test. The engine
            // message below is sent for each device either way, and carries the percentage instead
            // of the 16-bit value.
            if (device.m_caps.wTechnology >= 2 && (device.m_caps.dwSupport & 0x3))
                device.SendSoundChange();
            CMidiTimerDll::MidiMessage(
                FormatMidiDeviceMessage(kEngineMasterVolume, static_cast<unsigned>(n), static_cast<unsigned>(percent)),
                0);
        }
    }
    // Reads the volumes back from the MIDI, so the slider and label show what was really stored.
    return UpdateGeneralVol();
}

// ---- scroll bars

void CMidiConsole::OnHScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) {
    if (pScrollBar == &m_sbVolume) {
        int lo = 0, hi = 0;
        m_mcVolume.GetScrollRange(&lo, &hi);
        // Steps start from the percentage last shown, not from the reported position. A page is 10
        // percent, held within the range: a page up in value from 95 ends at 100.
        const int c = static_cast<int>(RoundHalfUp(m_dVolumePercent));
        int next = 0;
        if (!CMCScrollBar::ScrollTarget(nSBCode, static_cast<int>(nPos), c, 10, lo, hi, &next))
            return;
        ChangeGeneralVol(next);
        return;
    }
    if (pScrollBar != &m_sbPosition || !m_pMidi)
        return;
    int lo = 0, hi = 0;
    m_mcPosition.GetScrollRange(&lo, &hi);
    // Rounded before the code is looked at, so the label shown during a drag and the final jump
    // land on the same quarter.
    long position = RoundToQuarter(static_cast<long>(static_cast<int>(nPos)));
    switch (nSBCode) {
    case 5:
        // A drag updates the label alone and makes OnTimerPeriod leave the thumb in peace.
        // Playback moves when the thumb is released and code 4 arrives.
        m_bPositionDragging = 1;
        ShowMeasureBeat(position);
        return;
    case 6:
        position = lo;
        break;
    case 7:
        position = hi;
        break;
    case 4:
        break;
    default:
        return;
    }
    // Rounding down can fall below the start of the range: with a start of 100 and a division of
    // 480, 300 becomes 0 and is brought back to 100.
    position = std::max<long>(lo, std::min<long>(position, hi));
    m_mcPosition.SetScrollPos(static_cast<int>(position), true);
    ShowMeasureBeat(position);
    if (CMidiState* pState = m_pMidi->CreateState(false))
        pState->JumpToScoreTime(position);
    // Cleared after the jump, so the periods stay off the slider until the new position has been
    // set.
    if (nSBCode == 4)
        m_bPositionDragging = 0;
}

// ---- transposition

void CMidiConsole::OnSelchangeMidplayGeneraltransp() {
    const int index = m_cbTransposition.GetCurSel();
    if (!m_pMidi || index < 0)
        return;
    // The stored byte is read back as signed, so 253 is -3 again.
    const auto t = static_cast<std::int8_t>(m_cbTransposition.GetItemData(index) & 0xFF);
    m_pMidi->SetTransposition(t);
    // Taken from the MIDI after the call, so the member holds the value the MIDI accepted. The
    // engine message that follows carries the chosen value as a single byte.
    m_nTransposition = static_cast<std::int8_t>(m_pMidi->GetTransposition());
    CMidiTimerDll::MidiMessage(
        FormatMidiDevChanMessage(kEngineTransposition, kAllDevicesAndChannels, static_cast<unsigned char>(t)), 0);
}

// ---- hints

void CMidiConsole::OnUpdateData(CDocument*, long long hint, void*) {
    // Hints that affect the whole form go through ReInit; the others refresh just the columns
    // concerned. UpdateRows takes the first and last column of a range, both included, so a single
    // column is given twice. Unknown hints are ignored.
    switch (hint) {
    case 0:
        m_btnLock.SetCheck(m_pMidi && m_pMidi->GetGlobalLock() ? 1 : 0);
        m_trackRows.UpdateRows(0, 16);
        break;
    case 5:
    case 6:
    case 8:
    case 9:
    case 19:
        ReInit();
        break;
    case 13:
        // The play state comes first, then the position and tempo that go with it. The rows follow
        // in two ranges, which leaves the columns outside them untouched.
        UpdatePlayRecState();
        OnTimerPeriod();
        if (m_pMidi) {
            ReloadTempo();
            UpdateTempo();
        }
        m_trackRows.UpdateRows(kVolumeSlider, kTranspositionCombo);
        m_trackRows.UpdateRows(kChannelCombo, kInstrumentCombo);
        break;
    case 14:
        if (m_pMidi) {
            ReloadTempo();
            UpdateTempo();
        }
        break;
    case 15:
        m_trackRows.UpdateRows(kVolumeSlider, kVolumeLabel);
        break;
    case 16:
        m_trackRows.UpdateRows(kPanSlider, kPanLabel);
        break;
    case 17:
        m_trackRows.UpdateRows(kTranspositionCombo, kTranspositionCombo);
        break;
    case 18:
        m_trackRows.UpdateRows(kChannelCombo, kInstrumentCombo);
        break;
    default:
        break;
    }
}

// ---- buttons

namespace {
// Does nothing without a MIDI, a document or an installed hook. The buttons built on it change no
// display themselves: Play and Stop are redrawn when an update reaches UpdatePlayRecState.
void RunDocumentCommand(CMidi* midi, unsigned id) {
    IMidiDocument* pDoc = midi ? midi->GetDocument() : nullptr;
    if (pDoc && Hooks().command)
        Hooks().command(pDoc, id);
}
} // namespace

void CMidiConsole::OnPlay() {
    RunDocumentCommand(m_pMidi, kCmdPlayOnOff);
}

void CMidiConsole::OnRewind() {
    RunDocumentCommand(m_pMidi, kCmdRewind);
}

void CMidiConsole::OnStop() {
    RunDocumentCommand(m_pMidi, kCmdStop);
}

void CMidiConsole::OnTempoButtonClicked() {
    RunDocumentCommand(m_pMidi, kCmdDefaultTempo);
}

void CMidiConsole::OnLockButtonClicked() {
    if (!m_pMidi)
        return;
    // Qt toggles a checkable button before it reports the click, so the check state read here is
    // already the new one and must not be inverted.
    m_pMidi->SetGlobalLock(m_btnLock.GetCheck() != 0);
    m_trackRows.UpdateRows(kLockCheck, kLockCheck);
}

// Uses nothing of the console, so it can be static and its connection captures no this.
void CMidiConsole::OnPortButtonClicked() {
    if (NVQtActionManager* pActions = NVQtActionManager::Get())
        pActions->PostAction(kPlaybackSetupCommand);
}

bool CMidiConsole::OnMidplayUpdate() {
    SavePosition();
    if (!m_pMidi)
        return false;
    CMidiState* pState = m_pMidi->CreateState(false);
    // Noted before the pause, which would make the answer false. Instruments are reassigned and
    // the state reset while nothing plays, and playback starts again only if it was running; a
    // paused or stopped MIDI stays as it was.
    const bool playing = m_pMidi->IsPlaying();
    m_pMidi->PausePlayback();
    if (CMidiInstrumentManager* pManager = CMidiInstrumentManager::m_pInstance)
        pManager->AssignInstrumentsForMidi(m_pMidi);
    if (pState)
        pState->ResetMidiState();
    // The reset may have changed the tempo in force, so it is read again.
    ReloadTempo();
    UpdateTempo();
    if (playing)
        m_pMidi->StartPlayback();
    m_btnLock.SetCheck(m_pMidi->GetGlobalLock() ? 1 : 0);
    m_trackRows.UpdateRows(0, 16);
    return true;
}

void CMidiConsole::StartMIDItoENFConversion(CMidi* midi) {
    OfferConversion(midi);
}

// Both hooks are needed: if it cannot be asked whether the document has a score, no conversion is
// offered. A document that already has one is left alone.
void CMidiConsole::OfferConversion(CMidi* midi) {
    IMidiDocument* pDoc = midi ? midi->GetDocument() : nullptr;
    if (pDoc && Hooks().hasScore && !Hooks().hasScore(pDoc) && Hooks().offerConversion)
        Hooks().offerConversion(pDoc);
}

// ---- window events and closing

void CMidiConsole::OnMove(int x, int y) {
    CDialog::OnMove(x, y);
    if (m_bSavePosition)
        SavePosition();
}

void CMidiConsole::OnShowWindow(bool bShow, unsigned nStatus) {
    CDialog::OnShowWindow(bShow, nStatus);
    // The main window takes the focus back from the console once it shows.
    if (bShow)
        NVQtPostTask([] {
            // Looked up when the task runs, so a main window that has gone by then is simply
            // skipped.
            if (CWnd* pMain = AfxGetMainWnd())
                if (QWidget* pWindow = pMain->GetSafeHwnd())
                    pWindow->activateWindow();
        });
}

// Escape is sent as the console's own document command and reported as handled, which keeps the
// base dialog from acting on the key as well. Without a MIDI there is no document to send it to,
// and the base class gets the key.
bool CMidiConsole::PreTranslateMessage(tagMSG* pMsg) {
    constexpr unsigned kKeyDown = 0x100;
    constexpr WPARAM kEscape = 0x1B;
    if (pMsg && m_pMidi && pMsg->message == kKeyDown && pMsg->wParam == kEscape) {
        RunDocumentCommand(m_pMidi, kCmdMidiConsole);
        return true;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CMidiConsole::OnDestroy() {
    // The position has to be read while the window is still there; the bars and rows then let go
    // of their widgets before the base class finishes the destruction.
    SavePosition();
    m_mcVolume.Detach();
    m_mcPosition.Detach();
    m_trackRows.OnDestroy();
    m_trackRows.Detach();
    CDialog::OnDestroy();
}

void CMidiConsole::OnClose() {
    // Worked out first, because the members are gone after the delete below. It stays null when
    // LeaveForActivated has turned the offer off.
    CMidi* pOffered = m_bOfferConversion && m_pMidi && m_pMidi->GetDocument() ? m_pMidi : nullptr;
    CDialog::OnClose();
    DestroyWindow();
    // The MIDI outlives the console, which does not own it, so the local pointer can still be used
    // for the offer. No member may be touched after this line, nor may a caller use the console
    // again.
    delete this;
    // The console is gone: only what was kept before may be used from here on.
    if (pOffered)
        OfferConversion(pOffered);
    // Captures nothing, so it can run after the console is gone; the commands are then updated
    // with the instance pointer already cleared.
    NVQtPostTask([] {
        if (NVQtActionManager* pActions = NVQtActionManager::Get())
            pActions->UpdateCommandUI();
    });
}

} // namespace nv
