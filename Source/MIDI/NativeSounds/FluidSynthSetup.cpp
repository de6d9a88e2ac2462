/*
 * Builds and runs the synthesiser's playback page, its SoundFont library dialog and the audio
 * driver dialog. Hand-built forms create the widgets, a short-lived FluidSynth settings object
 * supplies ranges and choices, and the manager classes supply the stored values. Page and dialogs
 * use managers of their own and meet in the stored strings, so one sees another's change after a
 * Load. On the page, ranges and choices must be in place before the values, and the library list
 * before the device's SoundFont is selected. Edits stay in the widgets until Save or OK, except
 * the library reset, which is stored at once.
 */
#include "Source/MIDI/NativeSounds/FluidSynthSetup.h"

#include "Source/MIDI/NativeSounds/FluidSynthDevice.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/Controls/NVQtFileDialog.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"

#include <fluidsynth.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdlib>
#include <memory>

namespace nv {

namespace {

// Without a matching translation Qt returns the source text itself, so a caption is never left
// blank for want of one.
QString Text(const char* context, const char* text) {
    return QCoreApplication::translate(context, text);
}

// The parent given here owns the widget. Tab pages are made with a null parent and are taken over
// by QTabWidget::addTab.
template <class T> T* Make(QWidget* parent, const char* name) {
    auto* widget = NamedFormWidget(new T(parent), name);
    return widget;
}

// A label, button or check box with its translated text.
template <class T> T* MakeWithText(QWidget* parent, const char* name, const char* context, const char* text) {
    // T needs a constructor that takes just a parent, and a setText, as QLabel, QPushButton and
    // QCheckBox have.
    auto* widget = Make<T>(parent, name);
    widget->setText(Text(context, text));
    return widget;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* context, const char* text) {
    return MakeWithText<QLabel>(parent, name, context, text);
}

QDialogButtonBox* MakeOkCancel(QDialog* dialog) {
    auto* buttons = Make<QDialogButtonBox>(dialog, "buttonBox");
    buttons->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    return buttons;
}

// Each form is named after its context, which also translates its texts.
void StartForm(QWidget* widget, const char* context, int width, int height, const char* title) {
    widget->setObjectName(context);
    widget->resize(width, height);
    widget->setWindowTitle(Text(context, title));
}

// A sound font shows its file name and keeps its path.
void AddSoundfontItem(QListWidget* list, const QString& path, bool withTip) {
    // For "/a/b/Piano.sf2" the last slash is at 4, so the text from 5 on, "Piano.sf2", is shown.
    // Without a slash lastIndexOf gives -1 and the whole path is shown. The list given to the
    // constructor appends the item and owns it.
    auto* item = new QListWidgetItem(path.mid(path.lastIndexOf('/') + 1), list);
    // SelectSoundfont, Save and the library dialog's OnOK read the path back from this role; the
    // shown name couldn't tell apart two files of the same name in different folders.
    item->setData(Qt::UserRole, path);
    if (withTip)
        item->setToolTip(path);
}

// The entry of that text becomes the current one; nothing changes when the list has none.
void SelectEntryText(QComboBox* box, const std::string& text) {
    // findText matches the whole text, case included, and gives -1 when nothing fits. A freshly
    // filled box then stays on its first entry, which Qt makes current when it is added to an
    // empty box.
    const int index = box->findText(QString::fromUtf8(text.c_str()));
    if (index >= 0)
        box->setCurrentIndex(index);
}

// The form "CFluidSynthPlaybackSetupWidget", built in code.
struct CFluidSynthPlaybackSetupForm {
    QTabWidget* tabWidget = nullptr;
    QDoubleSpinBox* spinBoxSynthGain = nullptr;
    QComboBox* comboBoxMidiBank = nullptr;
    QListWidget* listWidgetSoundfonts = nullptr;
    QPushButton* btnSoundfontLibrary = nullptr;
    QCheckBox* checkChorusEnable = nullptr;
    QDoubleSpinBox* spinBoxChorusDepth = nullptr;
    QDoubleSpinBox* spinBoxChorusLevel = nullptr;
    QSpinBox* spinBoxChorusVoices = nullptr;
    QDoubleSpinBox* spinBoxChorusSpeed = nullptr;

    void setupUi(QWidget* widget) {
        static constexpr const char* kContext = "CFluidSynthPlaybackSetupWidget";
        StartForm(widget, kContext, 411, 425, "FluidSynth Playback Setup");
        // A layout built with the widget as its parent installs itself there, so no setLayout call
        // is needed.
        auto* grid = NamedFormWidget(new QGridLayout(widget), "gridLayout_2");
        tabWidget = Make<QTabWidget>(widget, "tabWidget");
        grid->addWidget(tabWidget, 0, 0);

        auto* synthTab = Make<QWidget>(nullptr, "synthTab");
        auto* synthGrid = NamedFormWidget(new QGridLayout(synthTab), "gridLayout_3");
        synthGrid->addWidget(MakeLabel(synthTab, "label_2", kContext, "Volume"), 0, 0);
        spinBoxSynthGain = Make<QDoubleSpinBox>(synthTab, "spinBoxSynthGain");
        synthGrid->addWidget(spinBoxSynthGain, 0, 2);
        // Spans columns 0 and 1, so that its box lines up with the volume box in column 2.
        synthGrid->addWidget(MakeLabel(synthTab, "label_3", kContext, "Midi bank select"), 2, 0, 1, 2);
        comboBoxMidiBank = Make<QComboBox>(synthTab, "comboBoxMidiBank");
        synthGrid->addWidget(comboBoxMidiBank, 2, 2);
        synthGrid->addWidget(MakeLabel(synthTab, "label_7", kContext, "Soundfont"), 3, 0);
        listWidgetSoundfonts = Make<QListWidget>(synthTab, "listWidgetSoundfonts");
        synthGrid->addWidget(listWidgetSoundfonts, 4, 0, 1, 3);
        // The expanding spacer takes the spare width of the row and keeps the button at the right
        // edge.
        synthGrid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 5, 1);
        btnSoundfontLibrary =
            MakeWithText<QPushButton>(synthTab, "btnSoundfontLibrary", kContext, "Open Soundfonts Library");
        synthGrid->addWidget(btnSoundfontLibrary, 5, 2);
        tabWidget->addTab(synthTab, Text(kContext, "Synth settings"));

        auto* chorusTab = Make<QWidget>(nullptr, "chorusTab");
        auto* form = NamedFormWidget(new QFormLayout(chorusTab), "formLayout_4");
        checkChorusEnable = MakeWithText<QCheckBox>(chorusTab, "checkChorusEnable", kContext, "Enable");
        form->addRow(checkChorusEnable);
        spinBoxChorusDepth = Make<QDoubleSpinBox>(chorusTab, "spinBoxChorusDepth");
        form->addRow(MakeLabel(chorusTab, "label", kContext, "Depth"), spinBoxChorusDepth);
        spinBoxChorusLevel = Make<QDoubleSpinBox>(chorusTab, "spinBoxChorusLevel");
        form->addRow(MakeLabel(chorusTab, "label_4", kContext, "Level"), spinBoxChorusLevel);
        spinBoxChorusVoices = Make<QSpinBox>(chorusTab, "spinBoxChorusVoices");
        form->addRow(MakeLabel(chorusTab, "label_5", kContext, "Voices"), spinBoxChorusVoices);
        spinBoxChorusSpeed = Make<QDoubleSpinBox>(chorusTab, "spinBoxChorusSpeed");
        form->addRow(MakeLabel(chorusTab, "label_6", kContext, "Speed"), spinBoxChorusSpeed);
        form->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
        tabWidget->addTab(chorusTab, Text(kContext, "Chorus"));
        tabWidget->setCurrentIndex(0);
    }
};

// The form "CFluidSynthSoundfontsLibraryDlg".
struct CFluidSynthSoundfontsLibraryForm {
    QListWidget* listWidgetSoundfonts = nullptr;
    QPushButton* btnAddSoundfont = nullptr;
    QPushButton* btnRemoveSoundfont = nullptr;
    QPushButton* btnDefault = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog) {
        static constexpr const char* kContext = "CFluidSynthSoundfontsLibraryDlg";
        StartForm(dialog, kContext, 442, 262, "Soundfonts Library");
        auto* grid = NamedFormWidget(new QGridLayout(dialog), "gridLayout");
        listWidgetSoundfonts = Make<QListWidget>(dialog, "listWidgetSoundfonts");
        // The list covers rows 0 to 3 of column 0, beside the three buttons and the spacer in
        // column 1. The button box then fills row 4 across both columns.
        grid->addWidget(listWidgetSoundfonts, 0, 0, 4, 1);
        btnAddSoundfont = MakeWithText<QPushButton>(dialog, "btnAddSoundfont", kContext, "Add");
        grid->addWidget(btnAddSoundfont, 0, 1);
        btnRemoveSoundfont = MakeWithText<QPushButton>(dialog, "btnRemoveSoundfont", kContext, "Remove");
        grid->addWidget(btnRemoveSoundfont, 1, 1);
        btnDefault = MakeWithText<QPushButton>(dialog, "btnDefault", kContext, "Reset");
        grid->addWidget(btnDefault, 2, 1);
        grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 1);
        buttonBox = MakeOkCancel(dialog);
        grid->addWidget(buttonBox, 4, 0, 1, 2);
    }
};

// The form "CDeveloperAdditionalSettingsDlg".
struct CDeveloperAdditionalSettingsForm {
    QComboBox* comboBoxAudioDriver = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog) {
        static constexpr const char* kContext = "CDeveloperAdditionalSettingsDlg";
        StartForm(dialog, kContext, 473, 274, "Dialog");
        auto* layout = NamedFormWidget(new QVBoxLayout(dialog), "verticalLayout");
        auto* tabs = Make<QTabWidget>(dialog, "tabWidget");
        auto* tab = Make<QWidget>(nullptr, "fluidsynthTab");
        auto* form = NamedFormWidget(new QFormLayout(tab), "formLayout");
        comboBoxAudioDriver = Make<QComboBox>(tab, "comboBoxAudioDriver");
        form->addRow(MakeLabel(tab, "label", kContext, "Audio Driver"), comboBoxAudioDriver);
        tabs->addTab(tab, Text(kContext, "Fluidsynth"));
        layout->addWidget(tabs);
        buttonBox = MakeOkCancel(dialog);
        layout->addWidget(buttonBox);
    }
};

using SetupUI = NVQtUIImpl<CFluidSynthPlaybackSetupForm>;

// A library settings object for its ranges and choices, deleted with the holder.
struct LibrarySettings {
    // A fresh object holds the library's defaults, not the user's stored values. Creation can fail
    // with null, which the destructor allows for.
    LibrarySettings() : settings(new_fluid_settings()) {}
    ~LibrarySettings() {
        if (settings)
            delete_fluid_settings(settings);
    }
    // Copying is ruled out because two holders of one pointer would both delete it.
    LibrarySettings(const LibrarySettings&) = delete;
    LibrarySettings& operator=(const LibrarySettings&) = delete;
    fluid_settings_t* settings;
};

// Gives the box the limits the library reports for the key; 0 and 1 stand if it reports none. A
// key unknown to the library leaves the box disabled.
void SetNumberRange(fluid_settings_t* settings, const char* key, QDoubleSpinBox* box) {
    double minimum = 0, maximum = 1;
    fluid_settings_getnum_range(settings, key, &minimum, &maximum);
    // Qt cuts a value to the range, here and in a later setValue: with 0 to 1, a stored 5 would
    // show as 1. So the range has to be set before the value.
    box->setRange(minimum, maximum);
    box->setEnabled(fluid_settings_get_type(settings, key) != FLUID_NO_TYPE);
}

// Reads the leading number and ignores what follows it; text that doesn't start with a number, or
// is empty, gives 0.
double ReadNumber(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

// Base 10 only, with the same leniency: "12 voices" gives 12 and "3.7" gives 3.
int ReadInt(const std::string& text) {
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

void FillChoices(QComboBox* box, fluid_settings_t* settings, const char* key) {
    // The page can be loaded many times, so the old entries go first; otherwise each load would
    // append the choices again.
    box->clear();
    for (const std::string& value : fluid::GetAvailableSettingsValues(settings, key))
        box->addItem(QString::fromUtf8(value.c_str()));
}

} // namespace

void FillSoundFontList(CFluidSynthSoundfontsManager& manager, QListWidget* list) {
    // Page and library dialog call this with different manager objects, so loading first is what
    // makes the list show the library as last stored by either.
    manager.Load();
    list->clear();
    for (int i = 0; i < manager.Count(); ++i) {
        AddSoundfontItem(list, QString::fromUtf8(manager.GetSoundfont(i).c_str()), !manager.IsDefault(i));
    }
}

// The base receives a SetupUI here, and the unchecked casts of GetUI throughout the class rely on
// that type.
CFluidSynthPlaybackSetupWidget::CFluidSynthPlaybackSetupWidget(QWidget* parent) : NVQtFormWidget(new SetupUI, parent) {
    auto* ui = static_cast<SetupUI*>(GetUI());
    connect(ui->btnSoundfontLibrary, &QPushButton::clicked, this, [this] { OnBtnSoundfontsLibrary(); });
}

// Replaces both managers and refills the page, so edits not yet saved are dropped. Until the first
// call the page works on the first settings id and the first soundfont id.
void CFluidSynthPlaybackSetupWidget::SetPropertyIds(unsigned settingsId, unsigned soundfontsId) {
    m_settings = CFluidSynthSettingsManager(settingsId);
    m_soundfonts = CFluidSynthSoundfontsManager(soundfontsId);
    Load();
}

// SelectSoundfont searches the rows of the list, so the list has to be filled before it runs.
void CFluidSynthPlaybackSetupWidget::Load() {
    InitializeSettings();
    FillSoundFontList(m_library, static_cast<SetupUI*>(GetUI())->listWidgetSoundfonts);
    SelectSoundfont();
}

// Works in two passes: limits and choices from a temporary library object, then the stored values.
// A value set before its range could be cut to the wrong limits, and a bank mode can be selected
// only once its entry exists.
void CFluidSynthPlaybackSetupWidget::InitializeSettings() {
    auto* ui = static_cast<SetupUI*>(GetUI());
    LibrarySettings library;
    fluid_settings_t* settings = library.settings;
    SetNumberRange(settings, "synth.gain", ui->spinBoxSynthGain);
    // Undoes a disabling by SetNumberRange, so the volume stays editable whatever the library
    // reports for its key.
    ui->spinBoxSynthGain->setEnabled(true);
    SetNumberRange(settings, "synth.chorus.depth", ui->spinBoxChorusDepth);
    SetNumberRange(settings, "synth.chorus.level", ui->spinBoxChorusLevel);
    SetNumberRange(settings, "synth.chorus.speed", ui->spinBoxChorusSpeed);
    // Integer settings have a range call of their own, so SetNumberRange can't serve the voice
    // count. The rules are the same, with 0 to 1 as fallback.
    int minimum = 0, maximum = 1;
    fluid_settings_getint_range(settings, "synth.chorus.nr", &minimum, &maximum);
    ui->spinBoxChorusVoices->setRange(minimum, maximum);
    ui->spinBoxChorusVoices->setEnabled(fluid_settings_get_type(settings, "synth.chorus.nr") != FLUID_NO_TYPE);
    FillChoices(ui->comboBoxMidiBank, settings, "synth.midi-bank-select");

    m_settings.Load();
    ui->spinBoxSynthGain->setValue(ReadNumber(m_settings.Get("synth.gain")));
    SelectEntryText(ui->comboBoxMidiBank, m_settings.Get("synth.midi-bank-select"));
    // Save writes the switch as 1 or 0; here a positive number counts as on, and text without a
    // number reads as 0, so off.
    ui->checkChorusEnable->setChecked(ReadInt(m_settings.Get("synth.chorus.active")) > 0);
    ui->spinBoxChorusDepth->setValue(ReadNumber(m_settings.Get("synth.chorus.depth")));
    ui->spinBoxChorusLevel->setValue(ReadNumber(m_settings.Get("synth.chorus.level")));
    ui->spinBoxChorusSpeed->setValue(ReadNumber(m_settings.Get("synth.chorus.speed")));
    ui->spinBoxChorusVoices->setValue(ReadInt(m_settings.Get("synth.chorus.nr")));
}

// Compares full paths, exactly. In a list with Qt's default single selection, making a row current
// also selects it, and Save depends on that selection.
void CFluidSynthPlaybackSetupWidget::SelectSoundfont() {
    QListWidget* list = static_cast<SetupUI*>(GetUI())->listWidgetSoundfonts;
    m_soundfonts.Load();
    // Of the device's soundfont list only the first entry counts here; Save writes just one.
    const QString chosen = QString::fromUtf8(m_soundfonts.GetSoundfont(0).c_str());
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->data(Qt::UserRole).toString() == chosen) {
            list->setCurrentRow(row);
            return;
        }
    }
    // The device's SoundFont isn't in the library, so the first item stands in, and the next Save
    // stores that one for the device. An empty list stays without a selection.
    if (list->count() > 0)
        list->setCurrentRow(0);
}

// Settings and SoundFont are stored separately, the settings first, so they are written even when
// no SoundFont is selected.
void CFluidSynthPlaybackSetupWidget::Save() {
    auto* ui = static_cast<SetupUI*>(GetUI());
    m_settings.Set("synth.gain", static_cast<float>(ui->spinBoxSynthGain->value()));
    // The UTF-8 bytes belong to a temporary that lives until the end of this statement, so the
    // pointer is good for this call only.
    m_settings.Set("synth.midi-bank-select", ui->comboBoxMidiBank->currentText().toUtf8().constData());
    m_settings.Set("synth.chorus.active", ui->checkChorusEnable->isChecked() ? 1 : 0);
    m_settings.Set("synth.chorus.depth", static_cast<float>(ui->spinBoxChorusDepth->value()));
    m_settings.Set("synth.chorus.level", static_cast<float>(ui->spinBoxChorusLevel->value()));
    m_settings.Set("synth.chorus.speed", static_cast<float>(ui->spinBoxChorusSpeed->value()));
    m_settings.Set("synth.chorus.nr", ui->spinBoxChorusVoices->value());
    m_settings.Save();
    const QList<QListWidgetItem*> selected = ui->listWidgetSoundfonts->selectedItems();
    // Without a selection, as with an empty library, the SoundFont stored for the device stays as
    // it was.
    if (selected.isEmpty())
        return;
    // Clearing first makes the chosen SoundFont the only entry, and so the entry 0 that
    // SelectSoundfont reads.
    m_soundfonts.Clear();
    m_soundfonts.Add(selected.first()->data(Qt::UserRole).toString().toUtf8().toStdString());
    m_soundfonts.Save();
}

// The dialog edits the library through its own manager, so the list here is rebuilt from the
// stored library. The selection comes from the device's stored SoundFont again; one picked on the
// page but not yet saved is replaced.
void CFluidSynthPlaybackSetupWidget::OnBtnSoundfontsLibrary() {
    CFluidSynthSoundfontsLibraryDlg dialog;
    if (dialog.DoModal() != IDOK)
        return;
    FillSoundFontList(m_library, static_cast<SetupUI*>(GetUI())->listWidgetSoundfonts);
    SelectSoundfont();
}

using LibraryUI = NVQtDialogUIImpl<CFluidSynthSoundfontsLibraryForm>;

CFluidSynthSoundfontsLibraryDlg::CFluidSynthSoundfontsLibraryDlg(CWnd* parent)
    : CDialog("CFluidSynthSoundfontsLibraryDlg", parent) {
    // The callback and the button handlers inside it capture this, so the object has to exist
    // whenever they run.
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* ui = new LibraryUI;
        auto* dialog = NewQtDialogOver(ui);
        // With the Qt dialog as context object, Qt drops these connections when the dialog is
        // destroyed.
        QObject::connect(ui->btnAddSoundfont, &QPushButton::clicked, dialog, [this] { OnAdd(); });
        QObject::connect(ui->btnRemoveSoundfont, &QPushButton::clicked, dialog, [this] { OnRemove(); });
        QObject::connect(ui->btnDefault, &QPushButton::clicked, dialog, [this] { OnReset(); });
        return dialog;
    });
}

CFluidSynthSoundfontsLibraryDlg::~CFluidSynthSoundfontsLibraryDlg() = default;

// Null while there is no Qt dialog, so callers test the result. The cast relies on the
// constructor's callback having made a LibraryUI.
QListWidget* CFluidSynthSoundfontsLibraryDlg::List() const {
    NVQtDialog* dialog = GetQtDialog();
    return dialog ? static_cast<LibraryUI*>(dialog->GetUI())->listWidgetSoundfonts : nullptr;
}

bool CFluidSynthSoundfontsLibraryDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (QListWidget* list = List())
        FillSoundFontList(m_library, list);
    return true;
}

// Changes the list widget alone; m_library is rebuilt from the rows in OnOK. An empty path, with
// no file chosen, adds nothing.
void CFluidSynthSoundfontsLibraryDlg::OnAdd() {
    QListWidget* list = List();
    const QString path = NVQtFileDialog::Open(NVQtFileDialog::kSoundFont, NVQtFileDialog::kSoundFont, QString());
    if (!list || path.isEmpty())
        return;
    AddSoundfontItem(list, path, true);
}

void CFluidSynthSoundfontsLibraryDlg::OnRemove() {
    // takeItem gives up ownership, so the item has to be deleted here. Without a current row the
    // number is -1, takeItem returns null and the delete does nothing.
    if (QListWidget* list = List())
        delete list->takeItem(list->currentRow());
}

// The save has to come before the refill: FillSoundFontList loads the manager again and would
// otherwise bring back the library stored before. Rows added but not confirmed with OK are
// dropped.
void CFluidSynthSoundfontsLibraryDlg::OnReset() {
    m_library.Default();
    m_library.Save();
    if (QListWidget* list = List())
        FillSoundFontList(m_library, list);
}

// The list widget is the working copy: the manager is emptied and rebuilt from the rows in their
// shown order, by path. The save precedes the base call, which ends the dialog with IDOK, upon
// which the page reloads the library.
void CFluidSynthSoundfontsLibraryDlg::OnOK() {
    m_library.Clear();
    if (QListWidget* list = List())
        for (int row = 0; row < list->count(); ++row)
            m_library.Add(list->item(row)->data(Qt::UserRole).toString().toUtf8().toStdString());
    m_library.Save();
    CDialog::OnOK();
}

using DeveloperUI = NVQtDialogUIImpl<CDeveloperAdditionalSettingsForm>;

CDeveloperAdditionalSettingsDlg::CDeveloperAdditionalSettingsDlg(CWnd* parent)
    : CDialog("CDeveloperAdditionalSettingsDlg", parent) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* ui = new DeveloperUI;
        auto* dialog = NewQtDialogOver(ui);
        return dialog;
    });
}

// A stored driver that the library doesn't offer leaves the first entry current, and OK then
// stores that entry.
bool CDeveloperAdditionalSettingsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    NVQtDialog* dialog = GetQtDialog();
    if (!dialog)
        return true;
    QComboBox* box = static_cast<DeveloperUI*>(dialog->GetUI())->comboBoxAudioDriver;
    // Needed only while the box is filled, since the box keeps its own copies of the texts; freed
    // on return.
    LibrarySettings library;
    FillChoices(box, library.settings, "audio.driver");
    CFluidSynthSettingsManager stored(CFluidSynthSettingsManager::kSettingsIds[0]);
    stored.Load();
    SelectEntryText(box, stored.Get("audio.driver"));
    return true;
}

void CDeveloperAdditionalSettingsDlg::OnOK() {
    if (NVQtDialog* dialog = GetQtDialog()) {
        CFluidSynthSettingsManager stored(CFluidSynthSettingsManager::kSettingsIds[0]);
        // Loading before the one key is set lets the save write the other keys back with their
        // stored values.
        stored.Load();
        stored.Set("audio.driver",
                   static_cast<DeveloperUI*>(dialog->GetUI())->comboBoxAudioDriver->currentText().toUtf8().constData());
        stored.Save();
    }
    CDialog::OnOK();
}

} // namespace nv
