// The dialog that asks for a rotation angle in degrees and whether the turned image is clipped to the old size or
// expanded to hold the whole picture.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"

namespace nv {

class CRotateDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr unsigned kIDD = 11006;
    static constexpr int kAngleId = 1152;
    static constexpr int kExpandId = 1056;

    explicit CRotateDlg(CWnd* pParent);
    void DoDataExchange(CDataExchange* pDX) override;

    double m_dAngle = 45.0;
    int m_nMode = 1; // 1 expand, 0 clip
};

} // namespace nv
