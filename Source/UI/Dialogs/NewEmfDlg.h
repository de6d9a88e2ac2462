// The dialog at the start of every new score, and of every part inserted into a score: the system type from the
// catalogue, title, composer and part name, the page layouts, and for the Custom type the numbers of staves,
// systems and measures and the three spacings. It hands back a page record, the score and system setups, a
// page-layout set and the catalogue; the caller builds the score or the part from them.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Score/NewScoreTemplates.h"
#include "Source/Score/Pagging/PageInfo.h"

#include <array>

namespace nv {

class CScore;

class CNewEmfDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr unsigned kIDD = 153;
    static constexpr int kTypeCount = 18;
    static constexpr int kCustomType = CNewScoreTemplates::kCustomIndex;

    // Control ids: the spin boxes, then the edits the data exchange reads (each spin box's own edit).
    enum : int {
        kIdTitleFlag = 1050,
        kIdComposerFlag = 1051,
        kIdTitle = 1162,
        kIdComposer = 1163,
        kIdPartName = 1164,
        kIdTypeLabel = 1088,
        kIdType = 1136,
        kIdStavesSpin = 1168,
        kIdSystemsSpin = 1169,
        kIdStaffSpacingSpin = 1170,
        kIdSystemSpacingSpin = 1171,
        kIdLineSpacingSpin = 1172,
        kIdMeasuresSpin = 1173,
        kIdStaves = 1152,
        kIdSystems = 1153,
        kIdStaffSpacing = 1154,
        kIdSystemSpacing = 1155,
        kIdLineSpacing = 1156,
        kIdMeasures = 1157,
        kIdPageSetup = 1024,
        kIdTempo = 1025,
        kIdInsertClefs = 1040,
    };
    // Hidden settings: the last type, and the remembered Custom values.
    enum : unsigned {
        kSettingLastType = 224,
        kSettingStaves = 225,
        kSettingSystems = 226,
        kSettingStaffSpacing = 227,
        kSettingSystemSpacing = 228,
        kSettingLineSpacing = 229,
        kSettingMeasures = 230,
    };

    // Builds the catalogue, the records and the page-layout set with their defaults; shows nothing.
    explicit CNewEmfDlg(CWnd* pParent);

    // New-document mode: every type is offered. 1 OK, 2 Cancel.
    int DoModal() override;
    // Part mode: the types marked for parts; the score's title and composer are shown, disabled.
    int DoPartModal(CScore* pScore);

    bool OnInitDialog() override;
    void OnSelChangeScoreType();
    void OnPageSetup();
    void OnTempo();
    void OnOK() override;

    // Loads the type's values (also Custom's when forced) and enables the Custom fields only for Custom.
    void SetDefaults(int type, int force);
    // Part mode: keeps the offered entries of the list.
    void SetScoreCombo();
    // The catalogue index of a list position.
    int MapScoreType(int position) const;
    void SetPartControls();
    void DoDataExchange(CDataExchange* pDX) override;

    CNewScoreTemplates m_Templates;
    CSpinButtonCtrl m_SpinLineSpacing;
    CSpinButtonCtrl m_SpinStaves;
    CSpinButtonCtrl m_SpinSystems;
    CSpinButtonCtrl m_SpinMeasures;
    CSpinButtonCtrl m_SpinStaffSpacing;
    CSpinButtonCtrl m_SpinSystemSpacing;
    int m_bNewDocument = 1;
    std::array<int, kTypeCount> m_bOffered{};
    CPageInfo m_PageInfo;
    CSystemSetup m_SystemSetup;
    CScoreSetup m_ScoreSetup;
    CPageInfoManager m_PageInfoManager;

private:
    CComboBox* TypeCombo();
    // The six Custom values from the hidden settings.
    void ReadCustomSettings();
    void EnableCustomFields(bool enable);
};

} // namespace nv
