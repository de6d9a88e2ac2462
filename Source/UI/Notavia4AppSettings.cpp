// The application's settings: the visible pages that the preferences dialog shows and the hidden settings the
// program keeps for itself. Every other part of the program names these settings by their ids. Both managers
// write the store at every change.
#include "Source/MIDI/NativeSounds/AudioUnits/AudioUnitsHost.h"
#include "Source/MIDI/NativeSounds/AudioUnits/AudioUnitsViewSizesManager.h"
#include "Source/MIDI/NativeSounds/FluidSynthSettings.h"
#include "Source/Mac/MacMFC/Geometry.h"
#include "Source/Mac/MacMFC/PathUtils.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/UI/DocumentSettings.h"
#include "Source/UI/Notavia4App.h"

#include <array>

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

} // namespace

void CNotavia4App::InitializeProperties() {
    IPropertiesOwner::InitializeProperties(true);
    CString caption;
    caption.LoadString(54017u); // "Program Preferences"
    SetPropertiesDialogCaption(caption);

    CreatePage(50002u); // "User Interface"
    CreateGroup(53017u, CRect());
    CreateItem_bool(83, kFromStore, false);
    CreateItem_bool(8366, kFromStore, false);
    CreateGroup(52029u, CRect());
    CreateItem_int(8372, kFromStore, 1);
    CreateItem_int(8373, kFromStore, 0);
    CreateItem_bool(65, kFromStore, false);
    CreateItem_bool(66, kFromStore, false);
    CreateItem_bool(73, kFromStore, true);
    CreateItem_bool(8377, kFromStore, false);
    CreateGroup(52035u, CRect());
    CreateItem_bool(kSettingShowTaskWindow, kFromStore, true);

    CreatePage(50028u); // "Page Type & Printing"
    CreateGroup(50029u, CRect());
    CreateItem_int(50, kFromStore, 0);
    CreateItem_int(51, kFromStore, 0);

    CreatePage(50000u); // "Units & zoom"
    CreateGroup(51000u, CRect());
    CreateItem_int(48, kFromStore, 0);
    CreateGroup(51001u, CRect());
    CreateItem_double(49, kFromStore, 4.3);

    CreatePage(52046u); // "Tabulature"
    CreateGroup(52046u, CRect());
    CreateItem_bool(72, kFromStore, true);
    CreateItem_int(70, kFromStore, 4);

    CreatePage(50001u); // "Color settings"
    CreateGroup(51002u, CRect());
    static const CColorSetting kColors[] = {
        {1552, 0x000000}, {1553, 0xCCFFFF}, {1554, 0x000000}, {1555, 0x0000CC}, {1556, 0x00CC00},
        {1557, 0xCC0000}, {1558, 0x999999}, {1569, 0x86C888}, {1570, 0xA44142}, {1559, 0x999999},
        {1560, 0x9999FF}, {1562, 0x99FF99}, {1563, 0xFF9999}, {1564, 0x0BADBF}, {1568, 0xF9EDD7},
        {1565, 0x6DA4F4}, {1567, 0xFF008E}, {1566, 0xFFFFFF}, {1561, 0xC0FFFF},
    };
    for (const CColorSetting& setting : kColors)
        CreateItem_dword(setting.id, kFromStore, setting.color);
    CreateGroup(52042u, CRect());
    CreateItem_bool(1539, kFromStore, false);

    CreatePage(50005u); // "Midi"
    CreateGroup(12001u, CRect());
    static const CIntSetting kInstruments[] = {{1872, 9}, {1873, 0},  {1874, 1},  {1875, 24}, {1876, 0},
                                               {1877, 1}, {1878, 66}, {1879, 67}, {1880, 0},  {1881, 1}};
    for (const CIntSetting& setting : kInstruments)
        CreateItem_int(setting.id, kFromStore, setting.value);
    CreateGroup(51005u, CRect());
    static const std::array<unsigned, 16> kChannelColors = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00, 0xFF00FF,
                                                            0x00FFFF, 0x0080FF, 0x808080, 0x000080, 0x008000, 0x800000,
                                                            0x808000, 0x800080, 0x008080, 0xC0C0C0};
    for (unsigned channel = 1; channel <= kChannelColors.size(); ++channel)
        CreateItem_dword(1283 + channel, kFromStore, kChannelColors[channel - 1]);

    CreatePage(51007u); // "Karaoke settings"
    CreateGroup(51008u, CRect());
    CreateItem_dword(1445, kFromStore, 0xFFFFFF);
    CreateItem_dword(1446, kFromStore, 0x8000FF);
    CreateItem_dword(1447, kFromStore, 0x800040);
    CreateItem_dword(8385, kFromStore, 0x000000);
    CreateItem_dword(8386, kFromStore, 0x00FFFF);
    CreateItem_dword(8387, kFromStore, 0xFFFFFF);
    CreateGroup(51012u, CRect());
    CreateItem_bool(1448, kFromStore, false);
    CreateItem_int(1449, kFromStore, 0);
    CreateItem_int(1451, kFromStore, 0);
    CreateItem_int(1452, kFromStore, 2);

    CreatePage(54008u); // "Dynamics"
    static const std::array<int, 16> kDynamics = {0, 0, 0, 40, 50, 60, 70, 80, 90, 100, 110, 110, 110, 30, 120, 75};
    for (unsigned code = 0; code < kDynamics.size(); ++code)
        CreateItem_int(1031 + code, kFromStore, kDynamics[code]);
    static const CIntSetting kHairpins[] = {{1028, 70}, {1029, 130}, {1023, 70}, {1024, 130}};
    for (const CIntSetting& setting : kHairpins)
        CreateItem_int(setting.id, kFromStore, setting.value);
    // Hiding a staff loses its notes: ask first until the user silences the question.
    CreateItem_bool(1063, kFromStore, true);

    CommonProperties(this);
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
    CreateItem_int(8376, kFromStore, 0);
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
}

} // namespace nv
