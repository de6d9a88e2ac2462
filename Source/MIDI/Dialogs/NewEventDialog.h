// "Create New Event": which kind of MIDI event to make. An event type from one list and, for a control change or a
// meta event, its controller or meta type from a second. The opener limits the types with a bit set of the event
// list's kind filter, may preselect a type, and reads the choice after OK; the dialog makes no event itself.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"

#include <cstdint>

namespace nv {

struct CNewEventForm;

// The text of a string id.
CString LoadCstr(unsigned id);

class CNewEventDialog : public CDialog {
    Q_OBJECT
    DECLARE_DYNAMIC(CNewEventDialog)
    DECLARE_MESSAGE_MAP()
public:
    static constexpr unsigned kTemplateId = 20591;
    static constexpr int kIdTypeLabel = 20878;
    static constexpr int kIdType = 20906;
    static constexpr int kIdSubtype = 20926;
    static constexpr int kIdSubtypeLabel = 20927;
    static constexpr uint16_t kAllKinds = 0x7FFF;
    static constexpr int kStatusControlChange = 0xB0;
    static constexpr int kStatusMeta = 0xFF;
    // The two meta types left when both limits are set: tempo and time signature.
    static constexpr int kMetaTempo = 81;
    static constexpr int kMetaTimeSignature = 88;
    // Never offered: a track's end is the model's own.
    static constexpr int kMetaEndOfTrack = 47;

    explicit CNewEventDialog(CWnd* pParent);
    ~CNewEventDialog() override = default;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* pDX) override;
    virtual void OnSelchangeComboType();

    CStatic m_staticSubtype;
    CComboBox m_cmbType;
    CComboBox m_cmbSubtype;
    uint16_t m_nKinds = kAllKinds;
    int32_t m_nType = 0;
    int32_t m_nSubtype = 0;
    bool m_bMetaLimit1 = false;
    bool m_bMetaLimit2 = false;
    CNewEventForm* m_pUi = nullptr; // owned by the dialog's window

private:
    void FillTypes();
    void FillSubtypes(int type);
    // The selected entry's item data, or 0 with nothing selected.
    static int SelectedData(const CComboBox& combo);
};

} // namespace nv
