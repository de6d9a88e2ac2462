// The pages of colours: the score colours, the MIDI page with its default voices and channel colours, and the
// karaoke page with the karaoke view's colours and options.
#include "Source/UI/Preferences/PageForm.h"
#include "Source/UI/Preferences/PropertiesPages.h"

#include <QRadioButton>

#include <string>
#include <tuple>

namespace nv {

using pageform::BindColor;
using pageform::CPageForm;
using pageform::Tag;

namespace {

struct CColorRow {
    const char* label;
    const char* stem; // "btn" + stem, "color" + stem
    unsigned settingId;
};

constexpr CColorRow kLeftColors[] = {
    {"Default color", "DefColor", 1552},     {"Error", "Error", 1553},      {"1st voice", "1Voice", 1554},
    {"2nd voice", "2Voice", 1555},           {"3rd voice", "3Voice", 1556}, {"4th voice", "4Voice", 1557},
    {"Hidden symbol", "HiddenSymbol", 1558}, {"Margins", "Margins", 1569},  {"Slurs (Legatos)", "Slurs", 1570},
};
constexpr CColorRow kRightColors[] = {
    {"1st hidden voice", "1HiddenVoice", 1559},
    {"2nd hidden voice", "2HiddenVoice", 1560},
    {"3rd hidden voice", "3HiddenVoice", 1562},
    {"4th hidden voice", "4HiddenVoice", 1563},
    {"Selected", "Selected", 1564},
    {"Selected measure", "SelectedMeasure", 1568},
    {"Highlighted", "Highlighted", 1565},
    {"Highlighted Vert. Event", "HighlightedEvent", 1567},
    {"ENF page background", "EnfBackground", 1566},
    {"Image page background", "ImageBackground", 1561},
};

} // namespace

struct NVQtPropertiesColorPage::Form : CPageForm {
    Form(QWidget* pPage, CDialogPropertiesManager* pDialog) : CPageForm(pPage, "PropertiesColorPage") {
        QGridLayout* pColors = Group("Score colors");
        AddColumn(pColors, kLeftColors, 0, pDialog);
        AddColumn(pColors, kRightColors, 3, pDialog);
        QGridLayout* pPrinting = Group("Printing");
        chBoxPrintColors = Check(pPrinting, "chBoxPrintColors", "Print colors", 0, 0);
        End();
    }
    template <std::size_t N>
    void AddColumn(QGridLayout* pGrid, const CColorRow (&rows)[N], int column, CDialogPropertiesManager* pDialog) {
        for (std::size_t i = 0; i < N; ++i) {
            const int row = static_cast<int>(i);
            Label(pGrid, rows[i].label, row, column);
            auto* pButton = Add<QPushButton>(pGrid, ("btn" + std::string(rows[i].stem)).c_str(), row, column + 1);
            pButton->setText(Text("Change"));
            QWidget* pSwatch = Swatch(pGrid, ("color" + std::string(rows[i].stem)).c_str(), row, column + 2);
            BindColor(pButton, pSwatch, pDialog, rows[i].settingId);
        }
    }
    QCheckBox* chBoxPrintColors = nullptr;
};

NVQtPropertiesColorPage::NVQtPropertiesColorPage(CDialogPropertiesManager* pDialog, QWidget* parent)
    : QWidget(parent), m_pForm(std::make_unique<Form>(this, pDialog)) {
    Tag(m_pForm->chBoxPrintColors, 1539);
}

NVQtPropertiesColorPage::~NVQtPropertiesColorPage() = default;

struct NVQtPropertiesMidiPage::Form : CPageForm {
    Form(QWidget* pPage, CDialogPropertiesManager* pDialog) : CPageForm(pPage, "PropertiesMidiPage") {
        QGridLayout* pVoices = Group("MIDI Instrument defaults");
        const char* headings[] = {"Staves per system", "Top staff", "2nd staff", "3rd staff", "4th staff"};
        for (int column = 0; column < 5; ++column)
            Label(pVoices, headings[column], 0, column);
        const char* rowLabels[] = {"1 part / system", "2 parts / system", "3 parts / system", "4 parts / system"};
        unsigned id = 1872;
        for (int parts = 1; parts <= 4; ++parts) {
            Label(pVoices, rowLabels[parts - 1], parts, 0);
            for (int staff = 1; staff <= parts; ++staff) {
                const std::string name = "cb" + std::to_string(parts) + "part" + std::to_string(staff) + "staff";
                auto* pCombo = Add<QComboBox>(pVoices, name.c_str(), parts, staff);
                pCombo->setMinimumContentsLength(10);
                Tag(pCombo, static_cast<int>(id++));
            }
        }
        QGridLayout* pChannels = Group("Channel colors");
        for (unsigned channel = 1; channel <= 16; ++channel) {
            const unsigned half = (channel - 1) / 8;
            const unsigned inHalf = (channel - 1) % 8;
            // An empty row between the fourth and the fifth channel of each half.
            const int row = static_cast<int>(inHalf + (inHalf >= 4 ? 1 : 0));
            const int column = static_cast<int>(half * 3);
            auto* pLabel = new QLabel(Text("Channel %1").arg(channel), pChannels->parentWidget());
            pChannels->addWidget(pLabel, row, column);
            const std::string stem = std::to_string(channel);
            auto* pButton = Add<QPushButton>(pChannels, ("btnChannel" + stem).c_str(), row, column + 1);
            pButton->setText(Text("Change"));
            QWidget* pSwatch = Swatch(pChannels, ("colorChannel" + stem).c_str(), row, column + 2, 20);
            BindColor(pButton, pSwatch, pDialog, 1283 + channel);
        }
        pChannels->setRowMinimumHeight(4, 12);
        End();
    }
};

NVQtPropertiesMidiPage::NVQtPropertiesMidiPage(CDialogPropertiesManager* pDialog, QWidget* parent)
    : QWidget(parent), m_pForm(std::make_unique<Form>(this, pDialog)) {}

NVQtPropertiesMidiPage::~NVQtPropertiesMidiPage() = default;

struct NVQtPropertiesKaraokePage::Form : CPageForm {
    Form(QWidget* pPage, CDialogPropertiesManager* pDialog) : CPageForm(pPage, "PropertiesKaraokePage") {
        QGridLayout* pColors = Group("Colors");
        Label(pColors, "In light mode", 0, 1);
        Label(pColors, "In dark mode", 0, 3);
        const struct {
            const char* label;
            const char* stem;
            unsigned light;
            unsigned dark;
        } rows[] = {{"Background", "Background", 1445, 8385},
                    {"Current lyrics", "CurrentLyrics", 1446, 8386},
                    {"Lyric text", "LyricText", 1447, 8387}};
        for (int i = 0; i < 3; ++i) {
            Label(pColors, rows[i].label, i + 1, 0);
            for (const auto& [mode, column, id] : {std::tuple{"Light", 1, rows[i].light}, {"Dark", 3, rows[i].dark}}) {
                auto* pButton =
                    Add<QPushButton>(pColors, ("btn" + std::string(rows[i].stem) + mode).c_str(), i + 1, column);
                pButton->setText(Text("Change"));
                QWidget* pSwatch =
                    Swatch(pColors, ("color" + std::string(rows[i].stem) + mode).c_str(), i + 1, column + 1, 20);
                BindColor(pButton, pSwatch, pDialog, id);
            }
        }
        QGridLayout* pOptions = Group("Options");
        chBoxShowDashes = Check(pOptions, "chBoxShowDashes", "Show dashes and underlines", 0, 0);
        radioBtnScrollLyrics = Add<QRadioButton>(pOptions, "radioBtnScrollLyrics", 1, 0);
        radioBtnScrollLyrics->setText(Text("Scroll lyrics"));
        radioBtnScrollBall = Add<QRadioButton>(pOptions, "radioBtnScrollBall", 2, 0);
        radioBtnScrollBall->setText(Text("Scroll ball"));
        Label(pOptions, "Ball frequency", 0, 1);
        cbBallFrequency = Add<QComboBox>(pOptions, "cbBallFrequency", 0, 2);
        Label(pOptions, "Text size", 1, 1);
        cbTextSize = Add<QComboBox>(pOptions, "cbTextSize", 1, 2);
        End();
    }
    QCheckBox* chBoxShowDashes = nullptr;
    QRadioButton* radioBtnScrollLyrics = nullptr;
    QRadioButton* radioBtnScrollBall = nullptr;
    QComboBox* cbBallFrequency = nullptr;
    QComboBox* cbTextSize = nullptr;
};

NVQtPropertiesKaraokePage::NVQtPropertiesKaraokePage(CDialogPropertiesManager* pDialog, QWidget* parent)
    : QWidget(parent), m_pForm(std::make_unique<Form>(this, pDialog)) {
    Tag(m_pForm->chBoxShowDashes, 1448);
    Tag(m_pForm->radioBtnScrollLyrics, 1449);
    Tag(m_pForm->radioBtnScrollBall, 1450);
    Tag(m_pForm->cbBallFrequency, 1451);
    Tag(m_pForm->cbTextSize, 1452);
}

NVQtPropertiesKaraokePage::~NVQtPropertiesKaraokePage() = default;

} // namespace nv
