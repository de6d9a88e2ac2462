// The user-interface page: the language, which the window handles by name, and the general switches.
#include "Source/UI/LanguageManager.h"
#include "Source/UI/Preferences/PageForm.h"
#include "Source/UI/Preferences/PropertiesPages.h"

namespace nv {

using pageform::CPageForm;
using pageform::Tag;

struct NVQtPropertiesUIPage::Form : CPageForm {
    explicit Form(QWidget* pPage) : CPageForm(pPage, "PropertiesUIPage") {
        QGridLayout* pGeneral = Group("General");
        Label(pGeneral, "Language", 0, 0);
        // Gets no control id below: the language travels by its displayed name, through
        // GetCurrentLanguage and SetCurrentLanguge.
        comboBoxLanguage = Add<QComboBox>(pGeneral, "comboBoxLanguage", 0, 1);
        QGridLayout* pPlayback = Group("Playback");
        chBoxKeepPlaybackOpen = Check(pPlayback, "chBoxKeepPlaybackOpen", "Keep Playback Console open", 0, 0);
        chBoxFloatingMiniConsole = Check(pPlayback, "chBoxFloatingMiniConsole",
                                         "Do not open floating Mini Console after new file is created", 1, 0);
        QGridLayout* pEditing = Group("Score editing");
        Label(pEditing, "View mode", 0, 0);
        comboViewMode = Add<QComboBox>(pEditing, "comboViewMode", 0, 1);
        Label(pEditing, "View pane", 1, 0);
        comboViewPane = Add<QComboBox>(pEditing, "comboViewPane", 1, 1);
        chBoxShowActiveStaff = Check(pEditing, "chBoxShowActiveStaff", "Show active staff", 2, 0);
        chBoxShowMargins = Check(pEditing, "chBoxShowMargins", "Show margins", 3, 0);
        chBoxOverlay = Check(pEditing, "chBoxOverlay", "Overlay", 4, 0);
        chBoxSuppressAutoOpen = Check(pEditing, "chBoxSuppressAutoOpen", "Suppress auto-open of Symbol Selector", 5, 0);
        QGridLayout* pStart = Group("Starting program");
        chBoxShowTaskWindow = Check(pStart, "chBoxShowTaskWindow", "Show Task Window on Start", 0, 0);
        QGridLayout* pRecognition = Group("Recognition");
        recognition[0] = Check(pRecognition, "chBoxShowSummary", "Show summary after recognition", 0, 0);
        recognition[1] = Check(pRecognition, "chBoxShowSaveAsDialog", "Show 'Save as' dialog after recognition", 1, 0);
        recognition[2] = Check(pRecognition, "chBoxLaunchUnifyScore", "Launch Zivad Erido after Recognition", 2, 0);
        recognition[3] = Check(pRecognition, "chBoxShowChordNames", "Show chord names only (no frets)", 3, 0);
        chBoxNonStandardStaffsDefault =
            Check(pRecognition, "chBoxNonStandardStaffsDefault", "Recognize Tab and Percussion (Default)", 4, 0);
        End();
    }
    QComboBox* comboBoxLanguage = nullptr;
    QCheckBox* chBoxKeepPlaybackOpen = nullptr;
    QCheckBox* chBoxFloatingMiniConsole = nullptr;
    QComboBox* comboViewMode = nullptr;
    QComboBox* comboViewPane = nullptr;
    QCheckBox* chBoxShowActiveStaff = nullptr;
    QCheckBox* chBoxShowMargins = nullptr;
    QCheckBox* chBoxOverlay = nullptr;
    QCheckBox* chBoxSuppressAutoOpen = nullptr;
    QCheckBox* chBoxShowTaskWindow = nullptr;
    // An array, so that the constructor can disable and hide the four in one loop; none of them
    // gets a control id.
    QCheckBox* recognition[4] = {};
    QCheckBox* chBoxNonStandardStaffsDefault = nullptr;
};

// Gives ids to the bound controls and fills the language choice itself. The two view combo boxes
// are tagged but left empty here.
NVQtPropertiesUIPage::NVQtPropertiesUIPage(QWidget* parent) : QWidget(parent), m_pForm(std::make_unique<Form>(this)) {
    Form& f = *m_pForm;
    Tag(f.chBoxKeepPlaybackOpen, 83);
    Tag(f.chBoxFloatingMiniConsole, 8366);
    Tag(f.comboViewMode, 8372);
    Tag(f.comboViewPane, 8373);
    Tag(f.chBoxShowActiveStaff, 65);
    Tag(f.chBoxShowMargins, 66);
    Tag(f.chBoxOverlay, 73);
    Tag(f.chBoxSuppressAutoOpen, 8377);
    Tag(f.chBoxShowTaskWindow, 67);
    // Entries follow the order of GetAvailableLanguages. The first one added becomes the current
    // choice, so GetCurrentLanguage returns it until another is chosen. The name's bytes are read
    // as UTF-8 here and in SetCurrentLanguge, and both must stay alike for a non-ASCII name to
    // match.
    for (QLocale::Language language : CLanguageManager::GetAvailableLanguages())
        f.comboBoxLanguage->addItem(
            QString::fromUtf8(static_cast<const char*>(CLanguageManager::GetLanguageName(language))));
    // Recognition keeps these choices elsewhere; nothing here stands behind them, nor behind the fifth, which
    // is hidden with them.
    for (QCheckBox* pUnbound : f.recognition) {
        // Disabling comes on top of hiding: a widget disabled explicitly stays so even when its
        // parent is enabled again.
        pUnbound->setEnabled(false);
        pUnbound->hide();
    }
    // Has its own field outside the array, so the loop doesn't reach it. It is only hidden, not
    // disabled.
    f.chBoxNonStandardStaffsDefault->hide();
}

// Deleting the form through the unique_ptr needs the complete Form, so this can't be defaulted in
// the header.
NVQtPropertiesUIPage::~NVQtPropertiesUIPage() = default;

// Returns the visible text of the current entry, not a language code; it is empty when no
// languages were added.
CString NVQtPropertiesUIPage::GetCurrentLanguage() const {
    return CString(m_pForm->comboBoxLanguage->currentText());
}

// The combo box isn't editable, so setCurrentText only looks for an entry with exactly this text,
// case included, and doesn't add one. Pass the name as GetLanguageName spells it.
void NVQtPropertiesUIPage::SetCurrentLanguge(const CString& name) {
    m_pForm->comboBoxLanguage->setCurrentText(QString::fromUtf8(static_cast<const char*>(name)));
}

} // namespace nv
