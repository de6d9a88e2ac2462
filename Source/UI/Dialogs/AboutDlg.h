// The application's About box: a fixed-size modal dialog with the product banner of the chosen language, the
// version, the maker's notice and contact block, and an OK button. A box made with auto-close ends itself as if
// OK were pressed after 15 seconds.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"

#include <QPixmap>
#include <QString>

namespace nv {

class CAboutDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 104;
    static constexpr unsigned kAutoCloseTimer = 19;
    static constexpr unsigned kAutoCloseMs = 15000;
    static constexpr const char* kVersion = "1.3.0";

    // Without a parent the main window, if any, becomes the parent.
    CAboutDlg(int autoClose, CWnd* pParent);

    // The embedded image ":/logo/<name>"; null when there is none.
    static QPixmap LoadLogo(const char* name);
    // The banner's file name for the language short name ("eng", "ger", or empty while none is chosen).
    static QString BannerName(const QString& languageShortName);

    bool OnInitDialog() override;
    void OnTimer(std::uintptr_t nIDEvent) override;
    void OnOK() override;
    void OnCancel() override;

    bool IsAutoClose() const { return m_bAutoClose; }

private:
    bool m_bAutoClose;
};

} // namespace nv
