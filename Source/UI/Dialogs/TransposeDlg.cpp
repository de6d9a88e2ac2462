/*
 * Lets the user choose a transposition by clef, key or half steps and the staves and measures it
 * covers, with a staff preview of the clef and key. The form gives its widgets object names, and
 * the dialog looks them up by those names to move values between them and its members. One scroll
 * bar serves both clef and key; its minimum tells which of the two it holds, so SetScroll must set
 * the range before the bar is read. While there is no window the getters answer from the members.
 * CTypePageStore carries the choices of the type page between hidden settings and the dialog.
 */
#include "Source/UI/Dialogs/TransposeDlg.h"

#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/CScrollView.h"
#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/Controls/NVQtPaintFrame.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacMFC/WinApi/DrawingShims.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/BrevinFont.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/Selection.h"
#include "Source/Score/Part.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "Source/UI/Strings/StringIds.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace nv {

namespace {

// Holds a plain pointer without ownership: the constructor sets it and the destructor clears it.
// It is returned by reference so that both can assign to it.
CTransposeDlg*& ActiveTransposeDialog() {
    static CTransposeDlg* active = nullptr;
    return active;
}

constexpr CFormText TransposeText{"CTransposeDlg"};

// The result is tested for null by ReadHidden and WriteHidden, which then read 0 or write nothing.
IPropertiesOwner* TransposeSettings() {
    return CGProperties::getInstance();
}

// Clef types by scroll-bar place in the clef type.
constexpr ClefType kScrollClefs[10] = {ctTreble,         ctBass,           ctSoprano,          ctMezzoSoprano,
                                       ctAlto,           ctTenor,          ctTrebleOttavaAlta, ctTrebleOttavaBassa,
                                       ctBassOttavaAlta, ctBassOttavaBassa};

// Both name tables are indexed by key + 7, where the key counts sharps as positive and flats as
// negative. Index 7 is no accidentals, C major or A minor; key -3 is index 4, Eb major or C minor.
const char* const kMajorNames[15] = {"Cb", "Gb", "Db", "Ab", "Eb", "Bb", "F", "C", "G", "D", "A", "E", "B", "F#", "C#"};
const char* const kMinorNames[15] = {"Ab", "Eb", "Bb", "F", "C", "G", "D", "A", "E", "B", "F#", "C#", "G#", "D#", "A#"};

// The form "CTransposeDlg", built in code.
struct CTransposeForm {
    QVBoxLayout* layout = nullptr;
    QTabWidget* tabWidget = nullptr;
    QWidget* pageType = nullptr;
    QWidget* pageLimits = nullptr;
    QButtonGroup* buttonGroupChange = nullptr;
    QButtonGroup* buttonGroupMoveNotes = nullptr;
    QButtonGroup* buttonGroupRange = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    // The object names set here are the keys by which CTransposeDlg finds its widgets. If a name
    // is changed on one side alone, the lookup gives null and the dialog skips that control
    // without any message.
    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CTransposeDlg");
        layout = new QVBoxLayout(dialog);
        tabWidget = NamedFormWidget(new QTabWidget(dialog), "tabWidget");
        layout->addWidget(tabWidget);
        buttonBox =
            NamedFormWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog), "buttonBox");
        layout->addWidget(buttonBox);
        // Returns the widget it was given as a QWidget pointer, which is why callers cast back to
        // the type they have just created.
        const auto named = [](QWidget* widget, const char* name) {
            widget->setObjectName(name);
            return widget;
        };

        pageType = named(new QWidget, "pageType");
        auto* typeGrid = new QGridLayout(pageType);
        auto* change = static_cast<QGroupBox*>(named(new QGroupBox(TransposeText("Change"), pageType), "groupBox_5"));
        auto* changeLayout = new QVBoxLayout(change);
        buttonGroupChange = NamedFormWidget(new QButtonGroup(dialog), "buttonGroupChange");
        // The button ids run 0, 1, 2 in list order and are cast directly to EnumTransposeType, so
        // the order of the radio buttons must stay that of the enum.
        int index = 0;
        for (const auto& [name, text] :
             {std::pair{"radioButtonChangeClef", "Clef"}, std::pair{"radioButtonChangeKey", "Key"},
              std::pair{"radioButtonChangePitch", "Pitch"}}) {
            auto* radio = static_cast<QRadioButton*>(named(new QRadioButton(TransposeText(text), change), name));
            changeLayout->addWidget(radio);
            buttonGroupChange->addButton(radio, index++);
        }
        typeGrid->addWidget(change, 0, 0);

        auto* pitch = static_cast<QGroupBox*>(named(new QGroupBox(TransposeText("Pitch"), pageType), "groupBox_4"));
        auto* pitchLayout = new QGridLayout(pitch);
        pitchLayout->addWidget(new QLabel(TransposeText("No. of 1/2 Steps\n(from -12 to 12)"), pitch), 0, 0);
        auto* steps = static_cast<NVQtSpinBox*>(named(new NVQtSpinBox(pitch), "spinBoxNSteps"));
        steps->setRange(-12, 12);
        pitchLayout->addWidget(steps, 0, 1);
        pitchLayout->addWidget(named(new QCheckBox(TransposeText("Enharmonicaly"), pitch), "checkBoxEnharmonic"), 1, 0,
                               1, 2);
        typeGrid->addWidget(pitch, 1, 0);

        auto* clefKey =
            static_cast<QGroupBox*>(named(new QGroupBox(TransposeText("Clef / Key"), pageType), "groupBox_3"));
        auto* clefKeyLayout = new QGridLayout(clefKey);
        clefKeyLayout->addWidget(named(new QLabel(clefKey), "labelMajor"), 0, 0);
        clefKeyLayout->addWidget(named(new QLabel(clefKey), "labelMinor"), 0, 1);
        auto* preview = static_cast<NVQtPaintFrame*>(named(new NVQtPaintFrame(clefKey), "framePreview"));
        preview->setMinimumSize(190, 120);
        clefKeyLayout->addWidget(preview, 1, 0, 1, 2);
        auto* bar = static_cast<QScrollBar*>(named(new QScrollBar(Qt::Vertical, clefKey), "scrollBar"));
        clefKeyLayout->addWidget(bar, 1, 2);
        // Ids here are 0 for closest, 1 for up and 2 for down; GetTransposeDirection and
        // SetTransposeDirection map them to the direction constants by hand. No button is checked
        // at this point.
        buttonGroupMoveNotes = NamedFormWidget(new QButtonGroup(dialog), "buttonGroupMoveNotes");
        index = 0;
        for (const auto& [name, text] :
             {std::pair{"radioButtonMoveClosest", "Closest"}, std::pair{"radioButtonMoveUp", "Up"},
              std::pair{"radioButtonMoveDown", "Down"}}) {
            auto* radio = static_cast<QRadioButton*>(named(new QRadioButton(TransposeText(text), clefKey), name));
            clefKeyLayout->addWidget(radio, 2 + index, 1);
            buttonGroupMoveNotes->addButton(radio, index++);
        }
        clefKeyLayout->addWidget(named(new QCheckBox(TransposeText("Move notes"), clefKey), "checkBoxMoveNotes"), 2, 0);
        clefKeyLayout->addWidget(new QLabel(TransposeText("No. of Octaves\n(from -2 to 2)"), clefKey), 5, 0);
        auto* octaves = static_cast<NVQtSpinBox*>(named(new NVQtSpinBox(clefKey), "spinBoxNOctaves"));
        octaves->setRange(-2, 2);
        clefKeyLayout->addWidget(octaves, 5, 1);
        // Spans two grid rows, beside the Change group in row 0 and the Pitch group in row 1.
        typeGrid->addWidget(clefKey, 0, 1, 2, 1);

        // The four check boxes take rows 2 to 5, which leaves row at 6 for the strategy label and
        // its combo box.
        int row = 2;
        for (const auto& [name, text] : {std::pair{"checkBoxAdjustStems", "Adjust Stems"},
                                         std::pair{"checkBoxTransposeSymbols", "Transpose Symbols"},
                                         std::pair{"checkBoxAskForNewChord", "Ask for New Chord Symbol"},
                                         std::pair{"checkBoxMoveRests", "Move rests"}})
            typeGrid->addWidget(named(new QCheckBox(TransposeText(text), pageType), name), row++, 0);
        typeGrid->addWidget(new QLabel(TransposeText("Strategy"), pageType), row, 0);
        auto* strategy = static_cast<QComboBox*>(named(new QComboBox(pageType), "comboBoxStrategy"));
        // The row index is what gets stored as the strategy: 0 for this one, 1 for the next.
        strategy->addItem(TransposeText("Keep Line-Space"));
        strategy->addItem(TransposeText("Link Accidentals"));
        typeGrid->addWidget(strategy, row, 1);
        tabWidget->addTab(pageType, TransposeText("Type"));

        pageLimits = named(new QWidget, "pageLimits");
        auto* limits = new QGridLayout(pageLimits);
        auto* range = new QGroupBox(TransposeText("Range"), pageLimits);
        auto* rangeLayout = new QGridLayout(range);
        // Ids 0, 1 and 2 are the values of m_nRange: entire score, selected area and measure
        // range. OnChangeRange receives them offset by kIdEntire.
        buttonGroupRange = NamedFormWidget(new QButtonGroup(dialog), "buttonGroupRange");
        index = 0;
        for (const auto& [name, text] :
             {std::pair{"radioButtonEntire", "Entire Score"}, std::pair{"radioButtonSelected", "Selected Area"},
              std::pair{"radioButtonMeasure", "Measure"}}) {
            auto* radio = static_cast<QRadioButton*>(named(new QRadioButton(TransposeText(text), range), name));
            rangeLayout->addWidget(radio, index, 0);
            buttonGroupRange->addButton(radio, index++);
        }
        static_cast<QRadioButton*>(buttonGroupRange->button(0))->setChecked(true);
        rangeLayout->addWidget(new QLabel(TransposeText("from"), range), 2, 1);
        // The two measure boxes get no range here because it depends on the score; OnInitDialog
        // sets it.
        rangeLayout->addWidget(named(new NVQtSpinBox(range), "spinBoxMeasureFrom"), 2, 2);
        rangeLayout->addWidget(new QLabel(TransposeText("through"), range), 2, 3);
        rangeLayout->addWidget(named(new NVQtSpinBox(range), "spinBoxMeasureThrough"), 2, 4);
        limits->addWidget(range, 0, 0);
        auto* partVoice = new QGroupBox(TransposeText("Part / Voice"), pageLimits);
        auto* partLayout = new QGridLayout(partVoice);
        partLayout->addWidget(new QLabel(TransposeText("Part"), partVoice), 0, 0);
        auto* part = static_cast<QComboBox*>(named(new QComboBox(partVoice), "comboBoxPart"));
        // Row 0 stands for all parts. OnInitDialog appends the staves after it, so a staff's row
        // is one more than its position: the first staff is row 1.
        part->addItem(TransposeText("All Parts"));
        partLayout->addWidget(part, 0, 1);
        partLayout->addWidget(new QLabel(TransposeText("Part Voice"), partVoice), 1, 0);
        auto* voice = static_cast<QComboBox*>(named(new QComboBox(partVoice), "comboBoxPartVoice"));
        for (const char* text : {"All Voices", "Voice 1", "Voice 2", "Voice 3", "Voice 4"})
            voice->addItem(TransposeText(text));
        partLayout->addWidget(voice, 1, 1);
        limits->addWidget(partVoice, 1, 0);
        tabWidget->addTab(pageLimits, TransposeText("Limits"));
        dialog->setWindowTitle(TransposeText("Transpose"));
    }
};

int ReadHidden(unsigned id) {
    IPropertiesOwner* owner = TransposeSettings();
    return owner ? owner->GetHiddenPropertyValue_int(id) : 0;
}

void WriteHidden(unsigned id, int value) {
    if (IPropertiesOwner* owner = TransposeSettings())
        owner->SetHiddenPropertyValue_int(id, value);
}

} // namespace

// ---- Preview

namespace {
// 0x00BBGGRR colours of the preview, and the system colour of a button's face.
constexpr unsigned kPreviewWhite = 0xFFFFFF;
constexpr unsigned kPreviewBlack = 0x000000;
constexpr unsigned kPreviewGrey = 0xC0C0C0;
constexpr int kButtonFaceColor = 15;

} // namespace

CPoint DrawStaff(CDC* pDC, const CRect& area) {
    CRect rect = area;
    pDC->FillSolidRect(&rect, kPreviewWhite);
    pDC->SetTextColor(kPreviewGrey);
    rect.DeflateRect(2, 2);
    const int top = rect.CenterPoint().y - 20;
    CPen pen(PS_SOLID, 1, kPreviewBlack);
    CPen* old = pDC->SelectObject(&pen);
    for (int line = 0; line < 5; ++line) {
        pDC->MoveTo(rect.left, top + 10 * line);
        pDC->LineTo(rect.right, top + 10 * line);
    }
    // The local pen is destroyed when the function returns, so the previous pen has to be selected
    // back into the DC first.
    pDC->SelectObject(old);
    return CPoint(rect.left, top);
}

namespace {

// Staff step of the line each clef stands on (0 the bottom line).
int PreviewClefLine(unsigned type) {
    switch (type) {
    case 2:
    case 8:
    case 9:
    case 5:
        return 6;
    case 4:
        return 4;
    case 12:
        return 0;
    default:
        return 2;
    }
}

// The y of a staff step in the preview: the top line (step 8) is the origin, lines 10 apart.
int PreviewStepY(CPoint origin, int step) {
    return origin.y + 5 * (8 - step);
}

} // namespace

// Draws the clef in black when it is what the user is changing and in grey when it is just
// context. A type outside 1 to 9 and 12 is drawn as type 1.
void DrawClef(CDC* pDC, CPoint origin, ClefType clef, bool active) {
    pDC->SetTextColor(active ? kPreviewBlack : kPreviewGrey);
    const unsigned type = static_cast<unsigned>(clef);
    const unsigned shown = (type >= 1 && type <= 9) || type == 12 ? type : 1;
    // The music font has G, F and C clefs: octave clefs draw as their plain clef with a dot above or below.
    const unsigned glyph = shown == 6 || shown == 7   ? 1
                           : shown == 8 || shown == 9 ? 2
                           : shown == 1 || shown == 2 ? shown
                                                      : 4;
    CBrevinFont font;
    font.Use(pDC, 10, 10, 100.0);
    const int y = PreviewStepY(origin, PreviewClefLine(shown));
    font.DrawClef(static_cast<ClefType>(glyph), false, origin.x + 2, y);
    // Types 6 and 8 get the dot 12 above the top line; types 7 and 9 get it 12 below the bottom
    // line, since that line lies at origin + 40 and the dot at origin + 52.
    if (shown >= 6 && shown <= 9)
        font.DrawDot(origin.x + 12, shown == 6 || shown == 8 ? origin.y - 12 : origin.y + 52);
    font.Use(nullptr, 10, 10, 100.0);
}

// Draws as many accidentals as the key's absolute value, capped at kMaxCount, so key 0 draws
// nothing. The sign of the key picks the table of positions, the kind of accidental and the
// spacing.
void DrawKey(CDC* pDC, CPoint origin, ClefType clef, int key, bool active) {
    pDC->SetTextColor(active ? kPreviewBlack : kPreviewGrey);
    const unsigned type = static_cast<unsigned>(clef);
    // The start leaves room for the clef that DrawClef puts at origin + 2; the distance varies
    // with the group of clefs.
    int x = origin.x + (type == 2 || type == 8 || type == 9 ? 38 : (type >= 3 && type <= 5) || type == 12 ? 36 : 32);
    const int* steps = CClefChunk::GetKeyPitches(static_cast<ClefType>(type), key < 0);
    const int count = std::min(std::abs(key), CKeySignatureChunk::kMaxCount);
    CBrevinFont font;
    font.Use(pDC, 10, 10, 100.0);
    for (int i = 0; i < count; ++i) {
        // The table's entries carry an offset of 32768. An entry of 32776 becomes step 8, which
        // PreviewStepY puts on the top line.
        const int step = steps[i] - 32768;
        font.DrawAccidental(x, PreviewStepY(origin, step), key > 0 ? 0x80 : 0x20, false);
        // Sharps are set 12 apart and flats 10: for type 1 and key 3 they start at origin + 32, +
        // 44 and + 56.
        x += key > 0 ? 12 : 10;
    }
    font.Use(nullptr, 10, 10, 100.0);
}

// Paints from the dialog's current getters, so a change shows once the frame is repainted.
// DrawStaff has to come before the clef and key because it fills the whole area with white.
void CThumbKey::OnDraw(CDC* pDC) {
    if (!pDC || !m_pDialog)
        return;
    CRect rect;
    GetClientRect(&rect);
    const EnumTransposeType type = m_pDialog->GetTransposeType();
    // A transposition by pitch has neither clef nor key to show, so the preview is filled with the
    // face colour of a button.
    if (type == ttPitch) {
        pDC->FillSolidRect(&rect, GetSysColor(kButtonFaceColor));
        return;
    }
    pDC->SetBkMode(TRANSPARENT);
    const CPoint origin = DrawStaff(pDC, rect);
    DrawClef(pDC, origin, m_pDialog->GetClef(), type == ttClef);
    DrawKey(pDC, origin, m_pDialog->GetClef(), m_pDialog->GetKey(), type == ttKey);
}

// ---- Stored page

void CTypePageStore::StoreFromProfile() {
    const int options = ReadHidden(kOptionsSetting);
    m_nEnharmonic = (options & 1) ? 1 : 0;
    m_nAdjustStems = (options & 2) ? 1 : 0;
    m_nTransposeSymbols = (options & 4) ? 1 : 0;
    m_nAskForNewChord = (options & 8) ? 1 : 0;
    m_nMoveRests = (options & 16) ? 1 : 0;
    m_nType = ReadHidden(kTypeSetting);
    m_nDirection = ReadHidden(kDirectionSetting);
    m_nHalfSteps = ReadHidden(kHalfStepsSetting);
    m_nOctaves = ReadHidden(kOctavesSetting);
    // Any positive stored value counts as 1 and the rest as 0, so the index fits the two rows of
    // the strategy box.
    m_nStrategy = ReadHidden(kStrategySetting) > 0 ? 1 : 0;
}

// Writes this object to the hidden settings, with the check boxes packed into the same bits that
// StoreFromProfile tests. A new option needs its bit in both methods.
void CTypePageStore::RestoreToProfile() const {
    int options = 0;
    options += m_nEnharmonic ? 1 : 0;
    options += m_nAdjustStems ? 2 : 0;
    options += m_nTransposeSymbols ? 4 : 0;
    options += m_nAskForNewChord ? 8 : 0;
    options += m_nMoveRests ? 16 : 0;
    WriteHidden(kOptionsSetting, options);
    WriteHidden(kTypeSetting, m_nType);
    WriteHidden(kDirectionSetting, m_nDirection);
    WriteHidden(kHalfStepsSetting, m_nHalfSteps);
    WriteHidden(kOctavesSetting, m_nOctaves);
    WriteHidden(kStrategySetting, m_nStrategy);
}

// Takes the type and direction live from the controls through the getters, but the other values
// from members. Those are as current as the last UpdateData(true), so the controls must have been
// saved before this call.
void CTypePageStore::Store(CTransposeDlg& dialog) {
    m_nType = dialog.GetTransposeType();
    m_nDirection = dialog.GetTransposeDirection();
    m_nHalfSteps = dialog.m_nHalfSteps;
    m_nEnharmonic = dialog.m_nEnharmonic;
    m_nOctaves = dialog.m_nOctaves;
    m_nAdjustStems = dialog.m_nAdjustStems;
    m_nTransposeSymbols = dialog.m_nTransposeSymbols;
    m_nAskForNewChord = dialog.m_nAskForNewChord;
    m_nMoveRests = dialog.m_nMoveRests;
    m_nStrategy = dialog.m_nStrategy;
}

// Type and direction go through setters that also update an open window. The plain members appear
// in the controls at the next UpdateData(false).
void CTypePageStore::Restore(CTransposeDlg& dialog) const {
    // The clamp keeps a stored number outside 0 to 2 from becoming an enum value that has no radio
    // button.
    dialog.SetTransposeType(static_cast<EnumTransposeType>(std::clamp(m_nType, 0, 2)));
    dialog.SetTransposeDirection(m_nDirection);
    dialog.m_nHalfSteps = m_nHalfSteps;
    dialog.m_nEnharmonic = m_nEnharmonic;
    dialog.m_nOctaves = m_nOctaves;
    dialog.m_nAdjustStems = m_nAdjustStems;
    dialog.m_nTransposeSymbols = m_nTransposeSymbols;
    dialog.m_nAskForNewChord = m_nAskForNewChord;
    dialog.m_nMoveRests = m_nMoveRests;
    dialog.m_nStrategy = m_nStrategy;
}

// ---- Dialog

CTransposeDlg::CTransposeDlg(CScoreContext* context, CSelection* selection, bool hasSelection)
    : CDialog(kTemplateId, MainWindowIfNull(nullptr)), m_pContext(context), m_pSelection(selection),
      m_bHasSelection(hasSelection), m_wndPreview(this) {
    // The dialog built last becomes the active one and replaces an earlier registration.
    ActiveTransposeDialog() = this;
    CPart* part = context ? context->GetCurrentPart() : nullptr;
    CSystemManager* manager = part ? part->GetSystemManager() : nullptr;
    if (manager) {
        m_nScoreFirstMeasure = manager->GetFirstMeasureNumber();
        m_nScoreLastMeasure = manager->GetLastMeasureNumber();
    }
    // With a selection the dialog starts on the selected area and its measures; otherwise it
    // covers the entire score from first to last measure.
    if (hasSelection && selection) {
        m_nRange = 1;
        m_nFirstMeasure = selection->FindFirstSelectedMeasureNumber();
        m_nLastMeasure = selection->FindLastSelectedMeasureNumber();
    } else {
        m_nRange = 0;
        m_nFirstMeasure = m_nScoreFirstMeasure;
        m_nLastMeasure = m_nScoreLastMeasure;
    }
    // The lambda builds the form when the Qt dialog is created and wires the widgets to the
    // handlers. Until it has run, the widget lookups find nothing.
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CTransposeForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        // idClicked is emitted for clicks and not for setChecked, so the setters that check a
        // radio button do not re-enter these handlers.
        QObject::connect(pUI->buttonGroupRange, &QButtonGroup::idClicked, this,
                         [this](int index) { OnChangeRange(kIdEntire + index); });
        QObject::connect(pUI->buttonGroupChange, &QButtonGroup::idClicked, this,
                         [this] { OnChangeType(kIdTypeChange); });
        QObject::connect(pUI->buttonGroupMoveNotes, &QButtonGroup::idClicked, this,
                         [this] { OnChangeTraDir(kIdDirection); });
        QObject::connect(pUI->tabWidget, &QTabWidget::currentChanged, this, [this] { OnTcnSelchangeTab(); });
        if (auto* partBox = pDialog->findChild<QComboBox*>("comboBoxPart"))
            QObject::connect(partBox, &QComboBox::currentIndexChanged, this, [this] { OnSelChangeStave(); });
        if (auto* move = pDialog->findChild<QCheckBox*>("checkBoxMoveNotes"))
            QObject::connect(move, &QCheckBox::stateChanged, this, [this] { OnTraDir(); });
        if (auto* symbols = pDialog->findChild<QCheckBox*>("checkBoxTransposeSymbols"))
            QObject::connect(symbols, &QCheckBox::stateChanged, this, [this] { OnTraSymbol(); });
        // Turns Qt's slider actions into scroll codes. Page steps become single line steps, so a
        // click in the track moves by one key or clef. Other actions, such as dragging, pass the
        // slider position as a thumb track.
        if (auto* bar = pDialog->findChild<QScrollBar*>("scrollBar"))
            QObject::connect(bar, &QScrollBar::actionTriggered, this, [this, bar](int action) {
                unsigned code = SB_THUMBTRACK;
                if (action == QAbstractSlider::SliderSingleStepSub || action == QAbstractSlider::SliderPageStepSub)
                    code = SB_LINEUP;
                else if (action == QAbstractSlider::SliderSingleStepAdd || action == QAbstractSlider::SliderPageStepAdd)
                    code = SB_LINEDOWN;
                // At this moment Qt has moved sliderPosition but not yet value, so OnVScroll can
                // still read the old place from value and step from there.
                OnVScroll(code, static_cast<unsigned>(bar->sliderPosition()), nullptr);
            });
        if (auto* frame = pDialog->findChild<NVQtPaintFrame*>("framePreview")) {
            SetControlID(frame, kIdPreview, kKindStatic);
            frame->SetTarget(&m_wndPreview);
        }
        return pDialog;
    });
}

CTransposeDlg::~CTransposeDlg() {
    // If another dialog has registered itself in the meantime, its pointer is kept.
    if (ActiveTransposeDialog() == this)
        ActiveTransposeDialog() = nullptr;
}

CTransposeDlg* CTransposeDlg::GetActive() {
    return ActiveTransposeDialog();
}

// Finds a child widget by object name and type. The result is null for an unknown name and also
// while the window does not exist, and callers use that null to fall back to members or to do
// nothing.
template <class T> T* CTransposeDlg::Widget(const char* name) const {
    NVQtDialog* dialog = GetQtDialog();
    return dialog && GetSafeHwnd() ? dialog->findChild<T*>(name) : nullptr;
}

bool CTransposeDlg::HasWindow() const {
    return GetQtDialog() != nullptr && GetSafeHwnd() != nullptr;
}

void CTransposeDlg::EnableControl(const char* name, bool enable) {
    if (auto* widget = Widget<QWidget>(name))
        widget->setEnabled(enable);
}

// Keys beyond seven accidentals are clamped to the ends of the table: 9 reads as 7, "C#".
CString CTransposeDlg::MajorKeyName(int key) {
    return CString(kMajorNames[std::clamp(key, -7, 7) + 7]);
}

CString CTransposeDlg::MinorKeyName(int key) {
    return CString(kMinorNames[std::clamp(key, -7, 7) + 7]);
}

// A clef that has no place on the scroll bar maps to 0, the place of treble. ctAlto, for example,
// is place 4.
int CTransposeDlg::ClefToScroll(ClefType clef) {
    for (int i = 0; i < 10; ++i)
        if (kScrollClefs[i] == clef)
            return i;
    return 0;
}

// Position 0 and positions out of range both give treble.
ClefType CTransposeDlg::ScrollToClef(int position) {
    return position >= 1 && position <= 9 ? kScrollClefs[position] : ctTreble;
}

// Finds the key and clef the dialog starts from. The measure is the first selected one, else the
// argument, else the first measure of the first staff; with none of them the result stays at key 0
// and treble. The return value is the key; the clef is left in the members.
int CTransposeDlg::ResetKeyAndClef(CMeasure* measure) {
    SetKey(0);
    SetClef(ctTreble);
    CMeasure* looked = nullptr;
    if (m_pSelection && m_bHasSelection)
        looked = m_pSelection->FindFirstSelectedMeasureOnStaff(-1);
    if (!looked)
        looked = measure;
    if (!looked && m_pContext && m_pContext->GetCurrentPart())
        if (CSystemManager* manager = m_pContext->GetCurrentPart()->GetSystemManager())
            if (CStaff* staff = manager->GetStaffRef(0))
                looked = staff->GetNumOfMeasures() > 0 ? staff->GetMeasureRef(0) : nullptr;
    int key = 0;
    ClefType clef = ctTreble;
    if (looked) {
        // Flats are counted as negative: a signature of three flats gives -3.
        if (const CKeySignatureChunk* signature = looked->GetKeySignature())
            key = signature->IsFlats() ? -signature->GetCount() : signature->GetCount();
        // The clef can change inside a measure, so it is looked up at the first selected chunk, or
        // at position 0 when no chunk is selected.
        int pos = 0;
        for (const CMeasureChunk* chunk : looked->GetChunks())
            if (chunk->IsChunkSelected()) {
                pos = chunk->GetLogicalPos();
                break;
            }
        if (const CClefChunk* found = looked->GetClefForPos(pos))
            clef = found->GetClefType();
    }
    SetKey(key);
    SetClef(clef);
    // The found values are kept apart from the current ones: OnChangeType shows the found clef
    // while the key is being changed, and the found key while the clef is.
    m_nKeyFound = key;
    m_eClefFound = clef;
    return key;
}

// A minimum of -7 means the bar holds keys. Its value is the negated key, because the top of a
// vertical bar is its minimum: the top is 7 sharps and the bottom 7 flats.
int CTransposeDlg::GetKey() const {
    if (auto* bar = Widget<QScrollBar>("scrollBar"))
        if (bar->minimum() == -7)
            return -bar->value();
    return m_nKey;
}

// Stores the key in any case but moves the bar just when it holds keys, so that a clef position is
// not overwritten.
void CTransposeDlg::SetKey(int key) {
    m_nKey = std::clamp(key, -7, 7);
    if (auto* bar = Widget<QScrollBar>("scrollBar"))
        if (bar->minimum() == -7) {
            QSignalBlocker block(bar);
            bar->setValue(-m_nKey);
        }
}

// A minimum of 0 means the bar holds clef places. That is also the default of a new QScrollBar, so
// until SetScroll has run this reads the untouched bar and not m_eClef.
ClefType CTransposeDlg::GetClef() const {
    if (auto* bar = Widget<QScrollBar>("scrollBar"))
        if (bar->minimum() == 0)
            return ScrollToClef(bar->value());
    return m_eClef;
}

void CTransposeDlg::SetClef(ClefType clef) {
    m_eClef = clef;
    if (auto* bar = Widget<QScrollBar>("scrollBar"))
        if (bar->minimum() == 0) {
            QSignalBlocker block(bar);
            bar->setValue(ClefToScroll(clef));
        }
}

// Returns the checked radio button's id as the type. With no window or no checked button (id -1)
// it is m_eType.
EnumTransposeType CTransposeDlg::GetTransposeType() const {
    if (NVQtDialog* dialog = HasWindow() ? GetQtDialog() : nullptr)
        if (auto* group = dialog->findChild<QButtonGroup*>("buttonGroupChange"))
            if (group->checkedId() >= 0)
                return static_cast<EnumTransposeType>(group->checkedId());
    return m_eType;
}

void CTransposeDlg::SetTransposeType(EnumTransposeType type) {
    m_eType = type;
    if (NVQtDialog* dialog = HasWindow() ? GetQtDialog() : nullptr)
        if (auto* group = dialog->findChild<QButtonGroup*>("buttonGroupChange"))
            if (QAbstractButton* button = group->button(static_cast<int>(type))) {
                QSignalBlocker block(group);
                button->setChecked(true);
            }
}

// An unchecked "Move notes" box means tdOff whatever the radio buttons say. The method is not
// const in effect: if the box is checked and no direction is, it checks the closest button so that
// screen and result agree.
int CTransposeDlg::GetTransposeDirection() {
    NVQtDialog* dialog = HasWindow() ? GetQtDialog() : nullptr;
    if (!dialog)
        return m_nDirection;
    auto* move = dialog->findChild<QCheckBox*>("checkBoxMoveNotes");
    if (move && !move->isChecked())
        return tdOff;
    auto* group = dialog->findChild<QButtonGroup*>("buttonGroupMoveNotes");
    switch (group ? group->checkedId() : -1) {
    case 0:
        return tdClosest;
    case 1:
        return tdUp;
    case 2:
        return tdDown;
    default:
        if (group && group->button(0)) {
            QSignalBlocker block(group);
            group->button(0)->setChecked(true);
        }
        return tdClosest;
    }
}

// For tdOff the index is -1 and the radio buttons stay as they are. When the user later checks the
// box and no direction is checked, OnTraDir lets GetTransposeDirection choose the closest one.
void CTransposeDlg::SetTransposeDirection(int direction) {
    m_nDirection = direction;
    NVQtDialog* dialog = HasWindow() ? GetQtDialog() : nullptr;
    if (!dialog)
        return;
    if (auto* move = dialog->findChild<QCheckBox*>("checkBoxMoveNotes")) {
        // Without the blocker, changing the box would run OnTraDir before the radio button below
        // is set, and that could replace the m_nDirection just stored.
        QSignalBlocker block(move);
        move->setChecked(direction != tdOff);
    }
    auto* group = dialog->findChild<QButtonGroup*>("buttonGroupMoveNotes");
    const int index = direction == tdUp ? 1 : direction == tdClosest ? 0 : direction == tdDown ? 2 : -1;
    if (group && index >= 0 && group->button(index)) {
        QSignalBlocker block(group);
        group->button(index)->setChecked(true);
    }
}

// Switches the bar between clef places 0 to 9 and negated keys -7 to 7. The position comes from
// m_eClef or m_nKey, so these must be set before the call.
void CTransposeDlg::SetScroll(EnumTransposeType type) {
    auto* bar = Widget<QScrollBar>("scrollBar");
    if (!bar)
        return;
    QSignalBlocker block(bar);
    if (type == ttClef) {
        // The range has to be set before the value, or setValue would clamp the value to the old
        // range.
        bar->setRange(0, 9);
        bar->setPageStep(1);
        bar->setValue(ClefToScroll(m_eClef));
    } else {
        bar->setRange(-7, 7);
        bar->setPageStep(1);
        bar->setValue(-m_nKey);
    }
}

// Prepares the row of the part box that a switch to clef will select. A current staff at position
// 2 gives row 3, because row 0 is all parts; without a current staff row it is 1.
void CTransposeDlg::SetStaveToActive() {
    CENFStaff* row = m_pContext ? m_pContext->GetCurrentStaff() : nullptr;
    if (!row) {
        m_nStaffForClef = 1;
        return;
    }
    if (CStaff* staff = row->GetStaff()) {
        const int position = staff->GetPosition();
        if (position >= 0)
            m_nStaffForClef = position + 1;
    }
}

// Shows the two names that share one signature, such as Eb major and C minor for key -3, each with
// a suffix from the string resources.
void CTransposeDlg::SetKeyName() {
    const int key = GetKey();
    CString minor;
    CString major;
    major.LoadString(IDS_KEY_MAJOR);
    minor.LoadString(IDS_KEY_MINOR);
    if (auto* label = Widget<QLabel>("labelMajor"))
        label->setText(QString::fromUtf8(static_cast<const char*>(MajorKeyName(key) + major)));
    if (auto* label = Widget<QLabel>("labelMinor"))
        label->setText(QString::fromUtf8(static_cast<const char*>(MinorKeyName(key) + minor)));
}

// Sets which controls are usable from the type, the part, the range and the check boxes. It reads
// the widgets and not the members, so it can run before the members are saved.
void CTransposeDlg::GrayOut() {
    if (!HasWindow())
        return;
    const EnumTransposeType type = GetTransposeType();
    for (const char* name : {"spinBoxMeasureFrom", "spinBoxMeasureThrough"})
        EnableControl(name, false);
    auto* part = Widget<QComboBox>("comboBoxPart");
    auto* voice = Widget<QComboBox>("comboBoxPartVoice");
    const bool singleStaff = part && part->currentIndex() > 0;
    if (voice) {
        // A voice can be chosen just for a pitch transposition of a single staff. In other cases
        // the box goes back to all voices, so that a disabled box does not hold a leftover voice.
        const bool voiceEnabled = singleStaff && type == ttPitch;
        if (!voiceEnabled) {
            QSignalBlocker block(voice);
            voice->setCurrentIndex(0);
        }
        voice->setEnabled(voiceEnabled);
    }
    EnableControl("radioButtonSelected", m_bHasSelection);
    auto* selected = Widget<QRadioButton>("radioButtonSelected");
    // The selection itself decides which staves are covered, so the part box is disabled while
    // "Selected Area" is checked.
    if (part)
        part->setEnabled(!(selected && selected->isChecked()));
    for (const char* name : {"labelMajor", "labelMinor", "scrollBar"})
        EnableControl(name, type != ttPitch);
    EnableControl("spinBoxNOctaves", type == ttClef);
    EnableControl("checkBoxMoveNotes", type == ttKey);
    auto* move = Widget<QCheckBox>("checkBoxMoveNotes");
    // The direction buttons need both the key type and a checked "Move notes" box.
    const bool directions = type == ttKey && move && move->isChecked();
    for (const char* name : {"radioButtonMoveClosest", "radioButtonMoveUp", "radioButtonMoveDown"})
        EnableControl(name, directions);
    for (const char* name : {"spinBoxNSteps", "checkBoxEnharmonic"})
        EnableControl(name, type == ttPitch);
    auto* symbols = Widget<QCheckBox>("checkBoxTransposeSymbols");
    EnableControl("checkBoxAskForNewChord", symbols && symbols->isChecked());
}

// Moves the page values between widgets and members, in the direction given by m_bSaveAndValidate.
// Type, direction, key and clef are not handled here; they have getters and setters of their own.
void CTransposeDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // Without a window the members keep their values.
    if (!HasWindow())
        return;
    DDX_Control(pDX, kIdPreview, m_wndPreview);
    const bool save = pDX->m_bSaveAndValidate != 0;
    const auto spin = [this, save](const char* name, int& value, int low, int high) {
        auto* box = Widget<QSpinBox>(name);
        if (!box)
            return;
        if (save) {
            // The save clamps again with the limits passed in, which for the last measure are
            // narrower than those of the box.
            value = std::clamp(box->value(), low, high);
        } else {
            QSignalBlocker block(box);
            box->setValue(value);
        }
    };
    const auto check = [this, save](const char* name, int& value) {
        auto* box = Widget<QCheckBox>(name);
        if (!box)
            return;
        if (save) {
            value = box->isChecked() ? 1 : 0;
        } else {
            // Loading a value is not a user action: the blocker keeps the change from running
            // OnTraSymbol.
            QSignalBlocker block(box);
            box->setChecked(value != 0);
        }
    };
    const auto combo = [this, save](const char* name, int& value) {
        auto* box = Widget<QComboBox>(name);
        if (!box)
            return;
        if (save) {
            value = box->currentIndex();
        } else {
            // For the part box an unblocked change would run OnSelChangeStave, whose
            // UpdateData(true) would overwrite members that this load has not yet shown.
            QSignalBlocker block(box);
            box->setCurrentIndex(value);
        }
    };
    // The spin boxes hold their own ranges; a stored value outside them is shown at the nearest end.
    spin("spinBoxNSteps", m_nHalfSteps, -12, 12);
    spin("spinBoxNOctaves", m_nOctaves, -2, 2);
    check("checkBoxEnharmonic", m_nEnharmonic);
    check("checkBoxAdjustStems", m_nAdjustStems);
    check("checkBoxTransposeSymbols", m_nTransposeSymbols);
    check("checkBoxAskForNewChord", m_nAskForNewChord);
    check("checkBoxMoveRests", m_nMoveRests);
    combo("comboBoxStrategy", m_nStrategy);
    combo("comboBoxPart", m_nStaff);
    combo("comboBoxPartVoice", m_nVoice);
    if (NVQtDialog* dialog = GetQtDialog())
        if (auto* group = dialog->findChild<QButtonGroup*>("buttonGroupRange")) {
            if (save) {
                // With no button checked the id is -1 and m_nRange keeps its value.
                if (group->checkedId() >= 0)
                    m_nRange = group->checkedId();
            } else if (QAbstractButton* button = group->button(std::clamp(m_nRange, 0, 2))) {
                QSignalBlocker block(group);
                button->setChecked(true);
            }
        }
    spin("spinBoxMeasureFrom", m_nFirstMeasure, m_nScoreFirstMeasure, m_nScoreLastMeasure);
    // Must follow the first measure, which is its lower limit: with 5 saved as the first measure,
    // a last measure of 3 is stored as 5.
    spin("spinBoxMeasureThrough", m_nLastMeasure, m_nFirstMeasure, m_nScoreLastMeasure);
}

// Fills and sets up the controls in dependent steps: ranges and part names first, then the values,
// then the type and scroll bar, and at the end one pass through OnChangeType.
bool CTransposeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (const char* name : {"spinBoxMeasureFrom", "spinBoxMeasureThrough"})
        if (auto* box = Widget<QSpinBox>(name)) {
            QSignalBlocker block(box);
            // Must come before UpdateData(false). A new QSpinBox ends at 99, so measure 120 would
            // be shown as 99. The max keeps the upper limit from falling below the lower one.
            box->setRange(m_nScoreFirstMeasure, std::max(m_nScoreFirstMeasure, m_nScoreLastMeasure));
        }
    if (auto* part = Widget<QComboBox>("comboBoxPart")) {
        QSignalBlocker block(part);
        CPart* current = m_pContext ? m_pContext->GetCurrentPart() : nullptr;
        CSystemManager* manager = current ? current->GetSystemManager() : nullptr;
        for (int i = 0; manager && i < manager->GetNumOfStaffs(); ++i)
            if (const CStaff* staff = manager->GetStaffRef(i))
                part->addItem(QString::fromUtf8(static_cast<const char*>(staff->GetName())));
    }
    UpdateData(false);
    SetTransposeDirection(m_nDirection);
    // The dialog always opens on the transposition by key.
    m_eType = ttKey;
    SetTransposeType(ttKey);
    // Gives the bar its key range before SetKeyName and GetKey below read it.
    SetScroll(ttKey);
    for (const auto& [name, low, high] : {std::tuple{"spinBoxNSteps", -12, 12}, std::tuple{"spinBoxNOctaves", -2, 2}})
        if (auto* box = Widget<QSpinBox>(name)) {
            QSignalBlocker block(box);
            box->setRange(low, high);
        }
    SetKeyName();
    GrayOut();
    // Seeds the values that OnChangeType restores, so that the first switch to another type
    // already has a key and a clef to go to.
    m_nKeyRemembered = GetKey();
    m_eClefRemembered = GetClef();
    SetStaveToActive();
    // The dialog opens on all parts; the row that SetStaveToActive prepared is used at the first
    // switch to clef.
    m_nStaffForKey = 0;
    m_nStaff = 0;
    if (auto* part = Widget<QComboBox>("comboBoxPart")) {
        QSignalBlocker block(part);
        part->setCurrentIndex(0);
    }
    // Makes the OnChangeType call below a switch from key to key: it saves and restores the same
    // key and part row, then saves the controls into the members.
    m_nLastTypeForSwitch = ttKey;
    OnTcnSelchangeTab();
    OnChangeType(kIdTypeChange);
    return true;
}

// Copies the live choices into the members before the dialog closes, because the getters answer
// from those members once the window is gone.
void CTransposeDlg::OnOK() {
    m_eType = GetTransposeType();
    m_nDirection = GetTransposeDirection();
    m_nKey = GetKey();
    m_eClef = GetClef();
    CDialog::OnOK();
}

// Moves the bar by one place or to the thumb position, whichever mode it is in. With the bar at -3
// a line up gives -4, which is key 4 in key mode.
void CTransposeDlg::OnVScroll(unsigned nSBCode, unsigned nPos, CScrollBar*) {
    auto* bar = Widget<QScrollBar>("scrollBar");
    if (!bar)
        return;
    int position = bar->value();
    if (nSBCode == SB_LINEUP || nSBCode == SB_PAGEUP)
        position -= 1;
    else if (nSBCode == SB_LINEDOWN || nSBCode == SB_PAGEDOWN)
        position += 1;
    else if (nSBCode == SB_THUMBTRACK)
        position = static_cast<int>(nPos);
    // At either end of the bar a further step changes nothing.
    position = std::clamp(position, bar->minimum(), bar->maximum());
    {
        QSignalBlocker block(bar);
        bar->setValue(position);
    }
    SetKeyName();
    // The preview takes the key and clef from the bar when it paints, so a repaint is enough.
    if (auto* frame = Widget<QWidget>("framePreview"))
        frame->update();
}

void CTransposeDlg::OnTcnSelchangeTab() {
    auto* tabs = Widget<QTabWidget>("tabWidget");
    if (!tabs)
        return;
    const bool first = tabs->currentIndex() == 0;
    if (auto* page = Widget<QWidget>("pageType"))
        page->setVisible(first);
    if (auto* page = Widget<QWidget>("pageLimits"))
        page->setVisible(!first);
}

// Switches between clef, key and pitch while remembering the value and part row of each. With key
// 3 chosen, a click on Clef stores 3, shows the found key beside the clef choice, and a click back
// on Key restores 3.
void CTransposeDlg::OnChangeType(int) {
    // The radio button has already changed when this runs, so the previous type has to come from
    // this member.
    const EnumTransposeType before = m_nLastTypeForSwitch;
    auto* part = Widget<QComboBox>("comboBoxPart");
    const int staffChoice = part ? part->currentIndex() : m_nStaff;
    if (before == ttClef) {
        // Must be read before SetScroll below: the bar still has the old range, and that range
        // decides whether its value is taken as a clef or a key.
        m_eClefRemembered = GetClef();
        m_nStaffForClef = staffChoice;
    } else if (before == ttKey) {
        m_nKeyRemembered = GetKey();
        m_nStaffForKey = staffChoice;
    }
    const EnumTransposeType now = GetTransposeType();
    // Pitch starts on all parts each time; key and clef return to the row last used with them.
    const int staff = now == ttPitch ? 0 : now == ttKey ? m_nStaffForKey : m_nStaffForClef;
    if (part) {
        // Keeps the row change from running OnSelChangeStave in the middle of the switch, before
        // m_eType and the scroll bar are updated.
        QSignalBlocker block(part);
        part->setCurrentIndex(std::clamp(staff, 0, std::max(0, part->count() - 1)));
    }
    if (now == ttKey) {
        // In key mode the clef is context and shows what the score has; the branch for clef does
        // the reverse with the key. Pitch leaves the bar and both values alone.
        m_eClef = m_eClefFound;
        m_nKey = m_nKeyRemembered;
        SetScroll(ttKey);
    } else if (now == ttClef) {
        m_nKey = m_nKeyFound;
        m_eClef = m_eClefRemembered;
        SetScroll(ttClef);
    }
    m_eType = now;
    m_nLastTypeForSwitch = now;
    if (auto* frame = Widget<QWidget>("framePreview"))
        frame->update();
    GrayOut();
    if (HasWindow()) {
        // The first GrayOut may have set the voice box back to all voices; saving after it brings
        // that row into m_nVoice.
        UpdateData(true);
        GrayOut();
    }
    SetKeyName();
}

void CTransposeDlg::OnChangeTraDir(int) {
    m_nDirection = GetTransposeDirection();
    GrayOut();
}

// Runs when "Move notes" is switched. On checking, GetTransposeDirection may also select the
// closest button, and GrayOut then enables the three directions.
void CTransposeDlg::OnTraDir() {
    m_nDirection = GetTransposeDirection();
    GrayOut();
}

// Applies the same rule as the end of GrayOut: asking for a new chord symbol needs symbols to be
// transposed.
void CTransposeDlg::OnTraSymbol() {
    auto* symbols = Widget<QCheckBox>("checkBoxTransposeSymbols");
    EnableControl("checkBoxAskForNewChord", symbols && symbols->isChecked());
}

// Takes a control id counted from kIdEntire, so kIdEntire + 1 is the selected area. Checking the
// button first lets a call that did not come from a click save the right range.
void CTransposeDlg::OnChangeRange(int id) {
    if (NVQtDialog* dialog = GetQtDialog())
        if (auto* group = dialog->findChild<QButtonGroup*>("buttonGroupRange"))
            if (QAbstractButton* button = group->button(id - kIdEntire)) {
                QSignalBlocker block(group);
                button->setChecked(true);
            }
    UpdateData(true);
    GrayOut();
}

// The chosen row is saved to m_nStaff, then GrayOut decides from it whether a voice can be picked.
void CTransposeDlg::OnSelChangeStave() {
    UpdateData(true);
    GrayOut();
}

} // namespace nv
