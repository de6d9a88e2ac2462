// The banner a score pane shows over a part of exactly one percussion staff: open the percussion map, save the
// score as a drum pattern, or dismiss it. The two action buttons are tied to their command actions, so they
// trigger the commands and follow their enabled state; Cancel only hides the banner.
#pragma once

#include "Source/Mac/MacMFC/Controls/NVQtFormWidget.h"

class QPushButton;
class QWidget;

namespace nv {

class CDrumPatternBanner : public NVQtFormWidget {
    Q_OBJECT
public:
    static constexpr unsigned kSavePatternCommand = 22466;
    static constexpr unsigned kOpenMapCommand = 22446;

    explicit CDrumPatternBanner(QWidget* parent = nullptr);

    // Puts a banner at the top of the viewport (a box layout with zero margins, the banner, then a spacer that
    // keeps it there) and shows it. The banner made.
    static CDrumPatternBanner* ShowOn(QWidget* viewport);

    QPushButton* OpenMapButton() const;
    QPushButton* SavePatternButton() const;
    QPushButton* CancelButton() const;

private:
    // A click triggers the command's action; the button follows the action's enabled state (disabled while no
    // action of that id exists).
    void TieToCommand(QPushButton* button, unsigned id);
};

} // namespace nv
