// The editors a MIDI parameter makes for itself (CMidiParam::CreateControl): an edit box for numbers, times, texts
// and data bytes, a drop-down list for pitches, instruments, keys, tonalities and metres, and a list of coloured
// entries for channels. An editor filters what is typed by the parameter's allowed characters and hands its value
// to the parameter when it loses the focus; the two lists also on Enter and on a new selection, after which they
// post message 1124 with the parameter to their owner. The editors never own their parameter.
#pragma once

#include "Source/MIDI/Dialogs/ColorCombo.h"
#include "Source/MIDI/MidiParam.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"

namespace nv {

class CMidiParamEdit : public CEdit {
    DECLARE_DYNCREATE(CMidiParamEdit)
public:
    explicit CMidiParamEdit(CMidiParam* param = nullptr) : m_pParam(param) {}
    ~CMidiParamEdit() override;

    // The box shows the parameter's text.
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    // A printable character the parameter does not allow beeps and is dropped.
    void OnChar(unsigned nChar, unsigned nRepCnt, unsigned nFlags) override;
    virtual void OnEnKillfocus();

    CMidiParam* m_pParam; // not owned
};

// What both drop-down editors do, over a plain or a colour combo.
template <class Combo> class CMidiParamListEditor : public Combo {
public:
    explicit CMidiParamListEditor(CMidiNumericParam* param) : m_pParam(param) {}

    // The entry of the parameter's value is selected.
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnChar(unsigned nChar, unsigned nRepCnt, unsigned nFlags) override;
    // Enter takes the value, Escape puts the event's value back; both are consumed.
    bool PreTranslateMessage(tagMSG* pMsg) override;
    virtual void OnEnKillfocus();
    virtual void OnCbnSelchange();

    CMidiNumericParam* m_pParam; // not owned
};

class CMidiParamCombo : public CMidiParamListEditor<CComboBox> {
    DECLARE_DYNCREATE(CMidiParamCombo)
public:
    explicit CMidiParamCombo(CMidiNumericParam* param = nullptr) : CMidiParamListEditor(param) {}
    ~CMidiParamCombo() override;
};

class CMidiColorParamCombo : public CMidiParamListEditor<CColorCombo> {
    DECLARE_DYNCREATE(CMidiColorParamCombo)
public:
    explicit CMidiColorParamCombo(CMidiNumericParam* param = nullptr) : CMidiParamListEditor(param) {}
    ~CMidiColorParamCombo() override;
};

// How the parameters make their editors; the application installs it at start-up.
class CMidiParamEditorFactory : public IMidiParamEditors {
public:
    static CMidiParamEditorFactory& Instance();
    CWnd* CreateEdit(CMidiParam* param, const CRect& rect, CWnd* parent, unsigned id) override;
    CWnd* CreateList(CMidiNumericParam* param, const CRect& rect, CWnd* parent, unsigned id,
                     const std::vector<CString>& texts, const std::vector<unsigned>* colors) override;
};

} // namespace nv
