// The dialog that asks where to jump in the active score: a part, a page or a measure, by number. The kind chosen
// last is remembered for the rest of the run; the status bar's panes can ask for a kind through the application's
// go-to request bits.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Score/Pagging/ScoreContext.h"

#include <array>

class QLineEdit;
class QSpinBox;

namespace nv {

// The kind of target; indexes the range and position arrays.
using EnumGoTo = int;

// Draws the line from the chosen kind's row to the number box.
class CGoToCtrl : public CStatic {
public:
    void OnDraw(CDC* pDC) override;
    int m_nKind = 0;
};

class CGotoDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 158;
    static constexpr int kIdPart = 1056;
    static constexpr int kIdPage = 1057;
    static constexpr int kIdMeasure = 1058;
    static constexpr int kIdNumberLabel = 1088;
    static constexpr int kIdRangeLabel = 1089;
    static constexpr int kIdConnector = 1090;
    static constexpr int kIdNumber = 1152;
    static constexpr int kIdSpin = 1168;
    static constexpr int kIdNewView = 1040;
    // Bits 8 and 9 of the application's flag word: a kind plus one asked for by the status bar.
    static constexpr unsigned kRequestShift = 8;
    static constexpr unsigned kRequestMask = 3u << kRequestShift;

    // Without a parent the main window becomes the parent. Applies and clears a pending status-bar request.
    explicit CGotoDlg(CWnd* pParent);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnRangeGoTo(unsigned id);
    void DoDataExchange(CDataExchange* pDX) override;
    void InstallHandlers() override;
    void DisplayRange();
    void DisplayPos();
    // Gives the number box the width of the largest number of the three kinds.
    void FitNumberBox();
    void SaveDirection();
    void SaveAndValidate();
    void OnPaint();

    // The value of the number box's text by its leading digits (an optional sign first; none gives 0).
    static int ParseLeadingNumber(const QString& text);
    // How the score's editing context asks for its Go To target: a modal run over the request's ranges and
    // positions; on OK the kind, the numbers and the new-window choice go back into the request.
    static bool AskGoTo(CScoreContext::GoToRequest& request);

    static EnumGoTo m_enGoTo;
    std::array<int, 3> m_anMax{1, 1, 1};
    std::array<int, 3> m_anMin{1, 1, 1};
    std::array<int, 3> m_anPos{1, 1, 1};
    int m_bNewView = 1;
    CGoToCtrl m_wndGoTo;

private:
    QLineEdit* NumberBox() const;
    QSpinBox* SpinBox() const;
    int CheckedKind();
};

} // namespace nv
