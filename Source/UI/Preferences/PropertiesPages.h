// The pages of the preferences window. A page holds no values: its widgets carry the setting ids as control ids,
// and the window moves the values, fills the choices and sets the ranges from the settings' descriptions. Pages
// whose buttons or choices steer the window get the window to call back into.
#pragma once

#include "Source/Mac/MacMFC/CString.h"

#include <QWidget>

#include <memory>

namespace nv {

class CDialogPropertiesManager;

// Declares a page class whose form is built by its constructor and owned by the page.
#define NV_PROPERTIES_PAGE(Name)                                                                                       \
    class Name : public QWidget {                                                                                      \
    public:                                                                                                            \
        struct Form;                                                                                                   \
        Name(CDialogPropertiesManager* pDialog, QWidget* parent);                                                      \
        ~Name() override;                                                                                              \
                                                                                                                       \
    private:                                                                                                           \
        std::unique_ptr<Form> m_pForm;                                                                                 \
    }

// "Units & zoom": the page unit and the zoom calibration line.
NV_PROPERTIES_PAGE(NVQtPropertiesDisplayPage);
// "Color settings": the score colours and whether printing keeps them.
NV_PROPERTIES_PAGE(NVQtPropertiesColorPage);
// "Midi": the default voices by staff and the channel colours.
NV_PROPERTIES_PAGE(NVQtPropertiesMidiPage);
// "Karaoke settings": the karaoke view's colours in both appearances and its options.
NV_PROPERTIES_PAGE(NVQtPropertiesKaraokePage);
// "Playback": the document's time-signature lock, swing, randomizer and dynamics.
NV_PROPERTIES_PAGE(NVQtPropertiesPlaybackPage);
// "Chord symbols": how guitar chords show, and the chord-name font and colour.
NV_PROPERTIES_PAGE(NVQtPropertiesChordSymbolsPage);
// "Text symbols": the font of seven kinds of text, and the text-styles command.
NV_PROPERTIES_PAGE(NVQtPropertiesTextSymbolsPage);
// Pages nothing builds; no setting stands behind their controls. The autosave rule's two choices enable the field
// of the checked one; the scanning button is a command without an item.
NV_PROPERTIES_PAGE(NVQtPropertiesAutosavePage);
NV_PROPERTIES_PAGE(NVQtPropertiesEnf2PdfPage);
NV_PROPERTIES_PAGE(NVQtPropertiesScanningPage);

#undef NV_PROPERTIES_PAGE

// Declares a page class that needs no window to call back into.
#define NV_PASSIVE_PROPERTIES_PAGE(Name)                                                                               \
    class Name : public QWidget {                                                                                      \
    public:                                                                                                            \
        struct Form;                                                                                                   \
        explicit Name(QWidget* parent);                                                                                \
        ~Name() override;                                                                                              \
                                                                                                                       \
    private:                                                                                                           \
        std::unique_ptr<Form> m_pForm;                                                                                 \
    }

// "Page Type & Printing": the page type and orientation new layouts start from.
NV_PASSIVE_PROPERTIES_PAGE(NVQtPropertiesPageTypePage);
// "Page numbers": whether, where and from which number pages are numbered.
NV_PASSIVE_PROPERTIES_PAGE(NVQtPropertiesPageNumPage);
// "Dynamics": the velocity of each dynamic mark and the strength of hairpins.
NV_PASSIVE_PROPERTIES_PAGE(NVQtPropertiesDynamicsPage);
// "Score symbols": tuplet brackets, the octava font and overlapping notes.
NV_PASSIVE_PROPERTIES_PAGE(NVQtPropertiesScorePage);
// "Systems": part names, measure numbers, clefs, lyrics, voicing lines, spacing and rhythmic errors.
NV_PASSIVE_PROPERTIES_PAGE(NVQtPropertiesSystemPage);
// "Tabulature": note values of tablature staves and the fret-number timer.
NV_PASSIVE_PROPERTIES_PAGE(NVQtPropertiesTabulaturePage);
// "MP3 Export": built with the window and never listed.
NV_PASSIVE_PROPERTIES_PAGE(NVQtPropertiesMP3ExportPage);
// Built by nothing: notices the user may silence.
NV_PASSIVE_PROPERTIES_PAGE(NVQtPropertiesNotificationsPage);

#undef NV_PASSIVE_PROPERTIES_PAGE

// "User Interface": the interface language, which the window handles by name, and general switches.
class NVQtPropertiesUIPage : public QWidget {
public:
    struct Form;
    explicit NVQtPropertiesUIPage(QWidget* parent);
    ~NVQtPropertiesUIPage() override;

    // The text of the language choice.
    CString GetCurrentLanguage() const;
    // Chooses the language of that name; a name not offered leaves the choice.
    void SetCurrentLanguge(const CString& name);

private:
    std::unique_ptr<Form> m_pForm;
};

} // namespace nv
