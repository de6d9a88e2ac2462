// The small windows that hold the numbers the palette's custom symbols insert: the measure count of a
// multiple-measure rest, a time signature, a custom rhythmic group. Each shows while its palette command is
// checked and copies its values into the palette's custom values whenever the user changes one. The rest window
// is also asked modally for the count of a multi-measure rest in the score.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Score/Pagging/EMFPalettes.h"

namespace nv {

// What the three windows share: one or two numbers, each a spin box with its edit, and the palette command
// they belong to.
class CPalCustomValuesDlg : public CDialog, public ICustomValuesWindow {
    Q_OBJECT
public:
    static constexpr int kIdFirstSpin = 1168;
    static constexpr int kIdSecondSpin = 1169;
    static constexpr int kIdFirstEdit = 1152;
    static constexpr int kIdSecondEdit = 1153;

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // A spin box changed: the window's values follow it, and the palette's custom values follow them while the
    // window's command is the chosen tool.
    virtual void OnValueChanged(int spin);

    // The palette's side.
    void GetValues(std::uint16_t& first, std::uint16_t& second) const override;
    void SetValues(std::uint16_t first, std::uint16_t second) override;
    using CWnd::ShowWindow;
    void ShowWindow(bool show) override;

    CSpinButtonCtrl m_FirstSpin;
    CSpinButtonCtrl m_SecondSpin;

protected:
    CPalCustomValuesDlg(unsigned templateId, unsigned command, int values, int maximum, CWnd* pParent);
    // Builds the window over its form (the spin boxes "scrollBar1" and "scrollBar2").
    template <class TForm> void InstallForm();
    // The values the spin boxes stand for.
    virtual int& Value(int index) = 0;
    int ValueOf(int index) const { return const_cast<CPalCustomValuesDlg*>(this)->Value(index); }
    unsigned m_nCommand;
    int m_nValues;
    int m_nMaximum;
};

class CPalCustomRestDlg : public CPalCustomValuesDlg {
    Q_OBJECT
    DECLARE_DYNAMIC(CPalCustomRestDlg)
public:
    static constexpr unsigned kTemplateId = 146;
    explicit CPalCustomRestDlg(CWnd* pParent = nullptr);
    int m_nCount = 0;

protected:
    int& Value(int) override { return m_nCount; }
};

class CPalCustomTimeSignatureDlg : public CPalCustomValuesDlg {
    Q_OBJECT
    DECLARE_DYNAMIC(CPalCustomTimeSignatureDlg)
public:
    static constexpr unsigned kTemplateId = 147;
    explicit CPalCustomTimeSignatureDlg(CWnd* pParent = nullptr);
    // Denominators step over the odd numbers: an odd value other than 1 goes to the even neighbour in the
    // direction it came from (below the stored denominator down, else up).
    int ValidateDenominator(int value) const;
    void OnValueChanged(int spin) override;
    int m_nNumerator = 0;
    int m_nDenominator = 0;

protected:
    int& Value(int index) override { return index == 0 ? m_nNumerator : m_nDenominator; }
};

class CPalCustomRhytmicGroupDlg : public CPalCustomValuesDlg {
    Q_OBJECT
    DECLARE_DYNAMIC(CPalCustomRhytmicGroupDlg)
public:
    static constexpr unsigned kTemplateId = 148;
    explicit CPalCustomRhytmicGroupDlg(CWnd* pParent = nullptr);
    int m_nDivisions = 0;
    int m_nValue = 0;

protected:
    int& Value(int index) override { return index == 0 ? m_nDivisions : m_nValue; }
};

} // namespace nv
