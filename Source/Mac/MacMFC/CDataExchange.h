// The record a dialog's DoDataExchange works through: the dialog, the direction of the exchange and the control
// the last exchange call handled.
#pragma once

class QWidget;

namespace nv {

class CWnd;

class CDataExchange {
public:
    // bSaveAndValidate: widgets to variables with validation; otherwise variables to widgets.
    CDataExchange(CWnd* pDlgWnd, bool bSaveAndValidate);

    // Widgets are found by id and kind where they are exchanged: nothing to prepare, no widget.
    QWidget* PrepareCtrl(int nIDC);
    // The same for an edit control, which is noted for the length limit.
    QWidget* PrepareEditCtrl(int nIDC);

    int m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    int m_idLastControl = 0;
    int m_bEditLastControl = 0;
};

} // namespace nv
