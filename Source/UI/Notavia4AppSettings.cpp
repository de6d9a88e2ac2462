// The application's settings: the visible pages that the preferences dialog shows and the hidden settings the
// program keeps for itself. Every other part of the program names these settings by their ids. Both managers
// write the store at every change.
#include "Source/MIDI/NativeSounds/AudioUnits/AudioUnitsHost.h"
#include "Source/MIDI/NativeSounds/AudioUnits/AudioUnitsViewSizesManager.h"
#include "Source/MIDI/NativeSounds/FluidSynthSettings.h"
#include "Source/Mac/MacMFC/Controls/NVQtMdiArea.h"
#include "Source/Mac/MacMFC/Geometry.h"
#include "Source/Mac/MacMFC/PathUtils.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/UI/Dialogs/EMFSystemDlg.h"
#include "Source/UI/DocumentSettings.h"
#include "Source/UI/Notavia4App.h"

#include <QObject>

#include <array>
#include <list>
#include <utility>
#include <vector>

namespace nv {

namespace {

struct CColorSetting {
    unsigned id;
    unsigned color;
};

struct CIntSetting {
    unsigned id;
    int value;
};

// The visible settings carry no rectangles: the preferences pages are forms that place their own controls.
const CRect kNoRect;

// A colour chosen with a button beside a swatch that shows it.
void ColorControls(IPropertiesOwner& owner, unsigned buttonText) {
    owner.ItemButton(buttonText, kNoRect, kBindValue);
    owner.ItemStatic(CString(), kNoRect, kBindAux);
}

} // namespace

void DeclareApplicationProperties(IPropertiesOwner& owner, const std::list<CString>& voices) {
    IPropertiesOwner& o = owner;
    o.InitializeProperties(true);
    CString caption;
    caption.LoadString(54017u); // "Program Preferences"
    o.SetPropertiesDialogCaption(caption);

    o.CreatePage(50002u); // "User Interface"
    o.CreateGroup(53017u, CRect());
    // 83 keeps the playback console open; 8366, "Do not open floating Mini Console after new file is created",
    // is on until the user turns it off: the floating console shows only when asked for, never because a score
    // was made or converted.
    for (const auto& [id, on] : {std::pair{83u, false}, {8366u, true}}) {
        o.CreateItem_bool(id, kFromStore, on);
        o.ItemCheck(CString(), kNoRect, kBindValue);
    }
    o.CreateGroup(52029u, CRect());
    const std::vector<CString> viewModes = {CString(QObject::tr("Horizontal")), CString(QObject::tr("Vertical")),
                                            CString(QObject::tr("Facing")), CString(QObject::tr("Long View"))};
    o.CreateItem_int(8372, kFromStore, 1);
    o.ItemCombo(&viewModes, kNoRect, kBindValue);
    const std::vector<CString> viewPanes = {CString(QObject::tr("View TIFF and ENF")),
                                            CString(QObject::tr("View TIFF only")),
                                            CString(QObject::tr("View ENF only"))};
    o.CreateItem_int(8373, kFromStore, 0);
    o.ItemCombo(&viewPanes, kNoRect, kBindValue);
    for (const auto& [id, on] : {std::pair{65u, false}, {66u, false}, {73u, true}, {8377u, false}}) {
        o.CreateItem_bool(id, kFromStore, on);
        o.ItemCheck(CString(), kNoRect, kBindValue);
    }
    o.CreateGroup(52035u, CRect());
    o.CreateItem_bool(CNotavia4App::kSettingShowTaskWindow, kFromStore, true);
    o.ItemCheck(CString(), kNoRect, kBindValue);

    o.CreatePage(50028u); // "Page Type & Printing"
    o.CreateGroup(50029u, CRect());
    o.CreateItem_int(50, kFromStore, 0);
    DescribeCombo(o, {46008, 46007, 46009});
    DescribeLabel(o, 52040);
    o.CreateItem_int(51, kFromStore, 0);
    DescribeCombo(o, {46005, 46006});
    DescribeLabel(o, 52041);

    o.CreatePage(50000u); // "Units & zoom"
    o.CreateGroup(51000u, CRect());
    o.CreateItem_int(48, kFromStore, 0);
    DescribeCombo(o, {52000, 52001});
    DescribeLabel(o, 52002);
    o.CreateGroup(51001u, CRect());
    o.CreateItem_double(49, kFromStore, 4.3);
    // The range is recorded for a code-built edit; the form's edit takes any number.
    o.ItemEdit(kNoRect, kBindValue, WndNone, 0, 100);

    o.CreatePage(52046u); // "Tabulature"
    o.CreateGroup(52046u, CRect());
    o.CreateItem_bool(72, kFromStore, true);
    o.ItemCheck(52047u, kNoRect, kBindValue);
    o.CreateItem_int(70, kFromStore, 4);
    DescribeLabel(o, 52048);
    o.ItemEdit(kNoRect, kBindValue, WndSpin, 0, 60);

    o.CreatePage(50001u); // "Color settings"
    o.CreateGroup(51002u, CRect());
    static const CColorSetting kColors[] = {
        {1552, 0x000000}, {1553, 0xCCFFFF}, {1554, 0x000000}, {1555, 0x0000CC}, {1556, 0x00CC00},
        {1557, 0xCC0000}, {1558, 0x999999}, {1569, 0x86C888}, {1570, 0xA44142}, {1559, 0x999999},
        {1560, 0x9999FF}, {1562, 0x99FF99}, {1563, 0xFF9999}, {1564, 0x0BADBF}, {1568, 0xF9EDD7},
        {1565, 0x6DA4F4}, {1567, 0xFF008E}, {1566, 0xFFFFFF}, {1561, 0xC0FFFF},
    };
    for (const CColorSetting& setting : kColors) {
        o.CreateItem_dword(setting.id, kFromStore, setting.color);
        ColorControls(o, 52004u);
    }
    o.CreateGroup(52042u, CRect());
    o.CreateItem_bool(1539, kFromStore, false);
    o.ItemCheck(CString(), kNoRect, kBindValue);

    o.CreatePage(50005u); // "Midi"
    o.CreateGroup(12001u, CRect());
    const std::vector<CString> voiceNames(voices.begin(), voices.end());
    static const CIntSetting kInstruments[] = {{1872, 9}, {1873, 0},  {1874, 1},  {1875, 24}, {1876, 0},
                                               {1877, 1}, {1878, 66}, {1879, 67}, {1880, 0},  {1881, 1}};
    for (const CIntSetting& setting : kInstruments) {
        o.CreateItem_int(setting.id, kFromStore, setting.value);
        o.ItemCombo(&voiceNames, kNoRect, kBindValue);
    }
    o.CreateGroup(51005u, CRect());
    static const std::array<unsigned, 16> kChannelColors = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00, 0xFF00FF,
                                                            0x00FFFF, 0x0080FF, 0x808080, 0x000080, 0x008000, 0x800000,
                                                            0x808000, 0x800080, 0x008080, 0xC0C0C0};
    CString channelFormat;
    channelFormat.LoadString(51006u); // "Channel %2u"
    for (unsigned channel = 1; channel <= kChannelColors.size(); ++channel) {
        o.CreateItem_dword(1283 + channel, kFromStore, kChannelColors[channel - 1]);
        CString label;
        label.Format(channelFormat, channel);
        o.ItemStatic(label, kNoRect, 0);
        ColorControls(o, 52004u);
    }

    o.CreatePage(51007u); // "Karaoke settings"
    o.CreateGroup(51008u, CRect());
    static const CColorSetting kKaraokeColors[] = {{1445, 0xFFFFFF}, {1446, 0x8000FF}, {1447, 0x800040},
                                                   {8385, 0x000000}, {8386, 0x00FFFF}, {8387, 0xFFFFFF}};
    for (const CColorSetting& setting : kKaraokeColors) {
        o.CreateItem_dword(setting.id, kFromStore, setting.color);
        ColorControls(o, 52004u);
    }
    o.CreateGroup(51012u, CRect());
    o.CreateItem_bool(1448, kFromStore, false);
    o.ItemCheck(CString(), kNoRect, kBindValue);
    o.CreateItem_int(1449, kFromStore, 0);
    o.ItemRadio(CString(), kNoRect, kBindValue, 0);
    o.ItemRadio(CString(), kNoRect, kBindValue, 1);
    o.CreateItem_int(1451, kFromStore, 0);
    DescribeCombo(o, {54056, 54057, 54058});
    o.CreateItem_int(1452, kFromStore, 2);
    DescribeCombo(o, {54059, 54060, 54061, 54062, 54063});

    o.CreatePage(54008u); // "Dynamics"
    static const std::array<int, 16> kDynamics = {0, 0, 0, 40, 50, 60, 70, 80, 90, 100, 110, 110, 110, 30, 120, 75};
    for (unsigned code = 0; code < kDynamics.size(); ++code) {
        o.CreateItem_int(1031 + code, kFromStore, kDynamics[code]);
        o.ItemSpin(kNoRect, kBindValue, 10, 200);
    }
    static const CIntSetting kHairpins[] = {{1028, 70}, {1029, 130}, {1023, 70}, {1024, 130}};
    for (const CIntSetting& setting : kHairpins) {
        o.CreateItem_int(setting.id, kFromStore, setting.value);
        o.ItemSpin(kNoRect, kBindValue, 10, 200);
    }
    // Hiding a staff loses its notes: ask first until the user silences the question.
    o.CreateItem_bool(1063, kFromStore, true);
    // The system dialogs' questions and notice, each on until the user silences it: a move to another part with
    // changes pending asks what to do with them, an apply that may lose notes asks first, and the System Manager
    // explains how a part is added.
    o.CreateItem_int(CEMFPrevNextDialog::kSettingMoveAction, kFromStore, 0);
    o.CreateItem_bool(CEMFSystemDlg::kSettingDataLossQuestion, kFromStore, true);
    o.CreateItem_bool(CEMFSystemDlg::kSettingAddPartNotice, kFromStore, true);
    // The MP3 export: stereo at 192 kbit/s and the encoder's quality 5, which keeps the render's 44.1 kHz (at the
    // 64 kbit/s that values outside the choices give, the encoder halves the rate); the volume is a gain of 1.
    o.CreateItem_int(8368, kFromStore, 1);
    o.CreateItem_int(8369, kFromStore, 0);
    o.CreateItem_int(8370, kFromStore, 1);
    o.CreateItem_double(8371, kFromStore, 1.0);

    CommonProperties(&o);
}

void CNotavia4App::InitializeProperties() {
    std::list<CString> voices;
    PreparePartTemplateList(voices);
    DeclareApplicationProperties(*this, voices);
}

void CNotavia4App::InitializeHiddenProperties() {
    IPropertiesOwner::InitializeHiddenProperties(true);
    CreateItem_int(kSettingStartCount, kFromStore, 0);
    CreateItem_string(147, kFromStore, CString(), false);
    CreateItem_dword(160, kFromStore, 1);
    CreateItem_int(177, kFromStore, 0);
    CreateItem_dword(178, kFromStore, 0);
    CreateItem_bool(96, kFromStore, true);
    static const CIntSetting kNewScore[] = {{224, 0},   {225, 2},  {226, 3}, {230, 4}, {227, 317},
                                            {228, 400}, {229, 50}, {193, 0}, {194, 1}, {195, 1}};
    for (const CIntSetting& setting : kNewScore)
        CreateItem_int(setting.id, kFromStore, setting.value);
    CreateItem_dword(197, kFromStore, 0);
    CreateItem_dword(196, kFromStore, 0xCC0020);
    CreateItem_dword(208, kFromStore, 406);
    CreateItem_int(513, kDefaultOnly, 0);
    CreateItem_int(525, kDefaultOnly, 1);
    CreateItem_int(8359, kDefaultOnly, 0);
    for (unsigned id : {515u, 516u, 534u, 8391u, 535u})
        CreateItem_bool(id, kDefaultOnly, false);
    // Zivad Erido is launched after recognition unless the user turned it off in its dialog.
    CreateItem_bool(530, kFromStore, true);
    CreateItem_bool(544, kFromStore, false);
    CreateItem_bool(545, kFromStore, true);
    CreateItem_bool(8367, kFromStore, true);
    CreateItem_bool(82, kFromStore, true);
    for (unsigned id : {517u, 533u})
        CreateItem_bool(id, kDefaultOnly, true);
    for (unsigned id : {547u, 522u})
        CreateItem_bool(id, kDefaultOnly, false);
    CreateItem_bool(519, kFromStore, false);
    for (unsigned id : {520u, 523u})
        CreateItem_bool(id, kDefaultOnly, false);
    CreateItem_int(524, kDefaultOnly, 0);
    CreateItem_bool(529, kDefaultOnly, false);

    static const CIntSetting kSymbolDefaults[] = {
        {1027, 25},  {1047, 100}, {1048, 150}, {1049, 100}, {1050, 35}, {1030, 8},   {1051, 100},
        {1052, 50},  {1053, 60},  {1054, 70},  {1055, 80},  {1056, 90}, {1057, 120}, {1058, 110},
        {1059, 180}, {1060, 210}, {1067, 0},   {1062, 32},  {1068, 50}, {1064, 30},  {1065, 15},
        {1066, 50},  {1280, 100}, {1281, 100}, {1282, 0},   {1283, 1},
    };
    for (const CIntSetting& setting : kSymbolDefaults)
        CreateItem_int(setting.id, kFromStore, setting.value);

    CreateItem_bool(1429, kFromStore, true);
    CreateItem_bool(1430, kFromStore, false);
    CreateItem_bool(1431, kFromStore, true);
    CreateItem_bool(1432, kFromStore, true);
    CreateItem_bool(1433, kFromStore, true);
    static const CIntSetting kMetronome[] = {{1434, 42}, {1435, 42}, {1436, 120}, {1437, 90}, {1438, 0}, {1439, 9}};
    for (const CIntSetting& setting : kMetronome)
        CreateItem_int(setting.id, kFromStore, setting.value);
    CreateItem_bool(1440, kFromStore, false);
    CreateItem_int(1441, kFromStore, 2);
    CreateItem_bool(1444, kFromStore, false);
    static const CIntSetting kPageType[] = {{784, 6}, {785, 1},  {786, 2},  {787, 0}, {788, 0},
                                            {789, 0}, {1536, 0}, {1537, 0}, {264, 0}};
    for (const CIntSetting& setting : kPageType)
        CreateItem_int(setting.id, kFromStore, setting.value);

    const CString documents = GetDocumentsDir(kDocumentsDir);
    CreateItem_string(kSettingLastEnfFile, kFromStore, CString(), false);
    CreateItem_string(kSettingLastScoreFolder, kFromStore, documents, false);
    CreateItem_string(kSettingLastMidiFolder, kFromStore, documents, false);
    CreateItem_string(268, kFromStore, documents, false);
    CString samples;
    samples.LoadString(63539u); // "Notavia Sample Files"
    CreateItem_string(269, kFromStore, GetDocumentsDir(samples, kDocumentsDir), false);

    CreateItem_bool(1809, kFromStore, true);
    CreateItem_bool(8345, kFromStore, true);
    CreateItem_binary(kSettingMainWindowGeometry, kFromStore, {});
    CreateItem_bool(8347, kFromStore, true);
    CreateItem_bool(8348, kFromStore, true);
    CreateItem_bool(8350, kFromStore, false);
    // Until the user arranges the windows, a new one cascades over the others at its full share of the area: side
    // by side, every new window would narrow all of them.
    CreateItem_int(NVQtMdiArea::kSettingArrangement, kFromStore, NVQtMdiArea::kArrangeCascade);
    CreateItem_bool(8360, kFromStore, true);
    // The default scanner: its id, name and location, none until one is chosen.
    for (unsigned id : {8344u, 8389u, 8390u})
        CreateItem_string(id, kFromStore, CString(), false);
    CreateItem_binary(kSettingMiniConsoleGeometry, kFromStore, {});
    CreateItem_bool(kSettingMiniConsoleFloating, kFromStore, false);
    // The sound devices' stored values.
    CEMFPalettes::InitializeHiddenProperties(this);
    CFluidSynthSoundfontsManager::InitializeHiddenProperties(this);
    for (unsigned id : CFluidSynthSettingsManager::kSettingsIds)
        CFluidSynthSettingsManager::InitializeHiddenProperties(this, id);
    const auto [library, chain] = CAudioUnitsHost::DefaultPluginsProperties();
    CreateItem_string(CAudioUnitsHost::kChainSetting, kFromStore, CString(chain.c_str()), false);
    CreateItem_string(CAudioUnitsHost::kLibrarySetting, kFromStore, CString(library.c_str()), false);
    CAudioUnitsViewSizesManager editorSizes;
    editorSizes.SetSize("Garritan: ARIA Player", CSize(870, 585));
    editorSizes.SetSize("UVI: UVIWorkstation", CSize(721, 650));
    CreateItem_string(CAudioUnitsViewSizesManager::kPropertyId, kFromStore, CString(editorSizes.Compose().c_str()),
                      false);
    CreateItem_bool(8365, kFromStore, true);
    CreateItem_binary(8378, kFromStore, {});
    CreateItem_bool(1825, kFromStore, false);
    CreateItem_bool(1827, kFromStore, true);
    // The score structure editor's notice of a refused voice move, on until the user silences it in the notice.
    CreateItem_bool(81, kFromStore, true);
    // Where the MIDI console's corner was last.
    CreateItem_int(1280, kFromStore, 100);
    CreateItem_int(1281, kFromStore, 100);
}

} // namespace nv
