#include "Source/Mac/MacMFC/CDataExchange.h"

namespace nv {

CDataExchange::CDataExchange(CWnd* pDlgWnd, bool bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate ? 1 : 0), m_pDlgWnd(pDlgWnd) {}

QWidget* CDataExchange::PrepareCtrl(int) {
    return nullptr;
}

QWidget* CDataExchange::PrepareEditCtrl(int) {
    m_bEditLastControl = 1;
    return nullptr;
}

} // namespace nv
