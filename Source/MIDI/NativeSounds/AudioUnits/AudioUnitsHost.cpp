/*
 * Builds the chain from the stored setting, waits for its units, connects and initialises them,
 * and then drives them by position. LoadPlugins reserves the positions and requests the units; a
 * completion stores its unit and raises a counter under m_mutex, and Initialize waits until that
 * counter equals the number of positions. The map is ordered, so its last entry is the output,
 * which is the unit started, stopped and recorded. The static functions turn plug-in codes into
 * text and back and compose the default library and chain from what is installed.
 */
#include "Source/MIDI/NativeSounds/AudioUnits/AudioUnitsHost.h"

#include "Source/MIDI/AudioFileWriter.h"
#include "Source/MIDI/NativeSounds/AudioUnits/AudioUnitsPlugins.h"
#include "Source/Mac/MacMFC/Controls/NVQtSplashDialog.h"
#include "base/logging.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace nv {

namespace {

constexpr std::uint32_t kMusicDeviceCode = au::FourCC("aumu");
constexpr std::uint32_t kOutputUnit = au::FourCC("auou");
// The trailing space belongs to the code, which has four characters.
constexpr std::uint32_t kDefaultOutput = au::FourCC("def ");
constexpr std::uint32_t kDls = au::FourCC("dls ");
constexpr std::uint32_t kApple = au::FourCC("appl");
constexpr std::uint32_t kAriaSubType = au::FourCC("GARA");
constexpr std::uint32_t kAriaMaker = au::FourCC("GaRR");
constexpr std::uint32_t kOrchestraSubType = au::FourCC("NKpO");
constexpr std::uint32_t kOrchestraMaker = au::FourCC("-NI-");
// The output's volume: a little above unity, as the chain's instruments play softly.
constexpr float kOutputVolume = 1.2f;
// How often the splash looks whether the creations have completed.
constexpr int kCreationPollMs = 5;

const char* const kNotLoaded = "Audio Units plugins was not loaded.";

// Runs fn on the program's main thread and waits for it.
void ExecInMainThread(const std::function<void()>& fn) {
    // A blocking queued call to the caller's own thread would deadlock in Qt, so there the
    // function is called directly, as it is without an application object. The caller must not
    // hold a lock that fn needs; Initialize takes m_mutex only after this has returned.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(app, fn, Qt::BlockingQueuedConnection);
}

std::string Installed(std::uint32_t type, std::uint32_t subType, std::uint32_t manufacturer) {
    // An empty text stands for a plug-in that is not installed, and GetDefaultPlugins leaves it
    // out.
    return CMacAudioComponent::Count(type, subType, manufacturer, 0, 0) > 0
               ? CAudioUnitsHost::PluginToString(type, subType, manufacturer)
               : std::string();
}

} // namespace

// The host constructed last; a destructor clears the pointer only if it still points to its own
// object.
CAudioUnitsHost* CAudioUnitsHost::sm_host = nullptr;

CAudioUnitsHost::CAudioUnitsHost() {
    sm_host = this;
}

CAudioUnitsHost::~CAudioUnitsHost() {
    // A virtual call in a destructor runs this class's version, not an override.
    Finalize();
    // A creation that completes late must not find the host gone.
    au::WaitForInstantiations();
    // A late completion may have put a unit back into the map that Finalize emptied, so it is
    // cleared once more.
    DestroyUnits();
    if (sm_host == this)
        sm_host = nullptr;
}

void CAudioUnitsHost::DestroyUnits() {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_units.clear();
    // Reset together with the map, because AreUnitsCreated compares the two.
    m_nCreatedUnits = 0;
}

bool CAudioUnitsHost::Initialize() {
    // Without a widget application (no user interface) there is no splash to show: the chain loads and is waited
    // for here.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        LoadPlugins(nullptr);
        QElapsedTimer clock;
        clock.start();
        // No event loop runs here, so only completions made inside LoadPlugins or on other threads
        // can end this wait early.
        while (!AreUnitsCreated() && clock.elapsed() < sm_creationTimeout.count())
            QThread::msleep(kCreationPollMs);
    } else {
        // Widgets belong to the main thread. The calling thread is blocked until the splash
        // closes, and m_mutex is free meanwhile for the completions.
        ExecInMainThread([this] {
            NVQtSplashDialog splash(nullptr);
            QElapsedTimer clock;
            clock.start();
            // The chain loads inside the splash's modal loop, so the splash always shows before a creation can end it.
            QTimer::singleShot(0, &splash, [this, &splash] { LoadPlugins(&splash); });
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, &splash, [this, &splash, &clock] {
                if (AreUnitsCreated() || clock.elapsed() >= sm_creationTimeout.count())
                    splash.close();
            });
            poll.start(kCreationPollMs);
            splash.exec();
        });
    }
    // Both waits end the same way on success and on timeout, so the count is asked again.
    if (!AreUnitsCreated()) {
        LOG(ERROR) << "Audio Units plugins were not created in time.";
        return false;
    }
    std::lock_guard<std::mutex> guard(m_mutex);
    // Joins neighbours in order of position: with positions 0 and 1 there is one connection, from
    // 0 to 1, and with the output alone there is none. A refused connection is only logged, while
    // a refused initialisation below fails the call.
    for (auto it = m_units.begin(); it != m_units.end(); ++it) {
        const auto next = std::next(it);
        if (next == m_units.end())
            break;
        if (!it->second->Connect(*next->second, 0, 0))
            LOG(WARNING) << "Audio Units of indices " << it->first << " and " << next->first << "was not connected.";
    }
    for (const auto& [position, unit] : m_units) {
        if (!unit->Initialize()) {
            LOG(ERROR) << unit->GetComponent().GetName() << " Audio Unit plugin was not initialized.";
            return false;
        }
    }
    if (!m_units.empty())
        m_units.rbegin()->second->SetOutputVolume(kOutputVolume);
    return true;
}

bool CAudioUnitsHost::Finalize() {
    bool all = true;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        for (const auto& [position, unit] : m_units) {
            // A position is null while its creation has not completed. One failure does not keep
            // the other units from being uninitialised.
            if (unit && !unit->Uninitialize()) {
                LOG(ERROR) << unit->GetComponent().GetName() << " Audio Unit plugin was not uninitialized.";
                all = false;
            }
        }
    }
    // Called outside the block above, since DestroyUnits locks m_mutex itself and a std::mutex
    // must not be locked twice by one thread.
    DestroyUnits();
    return all;
}

bool CAudioUnitsHost::StartEngine() {
    if (m_units.empty()) {
        LOG(ERROR) << kNotLoaded;
        return false;
    }
    // Starting the last unit is enough: an output unit pulls its sound through the connections
    // from the units before it.
    if (CAudioUnit* output = m_units.rbegin()->second.get())
        output->Start();
    return true;
}

bool CAudioUnitsHost::StopEngine() {
    if (m_units.empty()) {
        LOG(ERROR) << kNotLoaded;
        return false;
    }
    if (CAudioUnit* output = m_units.rbegin()->second.get())
        output->Stop();
    return true;
}

bool CAudioUnitsHost::OnMidiMessage(unsigned message) {
    if (m_units.empty()) {
        LOG(ERROR) << kNotLoaded;
        return false;
    }
    const auto first = m_units.find(0);
    if (first == m_units.end() || !first->second)
        return false;
    // The status is in the lowest byte: 0x643C90 is sent as 0x90, 0x3C, 0x64, a note-on for key 60
    // at velocity 100.
    return first->second->SendMidiEvent(message & 0xFF, (message >> 8) & 0xFF, (message >> 16) & 0xFF);
}

CAudioUnit* CAudioUnitsHost::GetUnit(int position) {
    const auto found = m_units.find(position);
    // A negative position is caught by the failed lookup. A reserved position without a unit
    // returns null with no warning.
    if (position >= UnitCount() || found == m_units.end()) {
        LOG(WARNING) << "Unit of index " << position << " is not created.";
        return nullptr;
    }
    return found->second.get();
}

bool CAudioUnitsHost::LoadPlugins(NVQtSplashDialog* splash) {
    CAudioUnitsPluginsModel chain(kChainSetting);
    chain.LoadFromProperties();
    // Late completions of an earlier load finish before the chain is emptied.
    au::WaitForInstantiations();
    {
        // Taken only after the wait, because the completions waited for need m_mutex themselves.
        std::lock_guard<std::mutex> guard(m_mutex);
        m_units.clear();
        m_nCreatedUnits = 0;
        // The positions are reserved before any creation is asked for, so that none completes the count early.
        if (chain.Count() > 0)
            m_units[0] = nullptr;
        // With an instrument the positions are 0 and 1 and the output is at 1; with an empty chain
        // the output is alone at 0.
        m_units[chain.Count() > 0 ? 1 : 0] = nullptr;
    }
    const int output = chain.Count() > 0 ? 1 : 0;
    for (int row = 0; row < chain.Count(); ++row) {
        if (row > 0) {
            LOG(WARNING) << "Only one plugin is available at the same time";
            continue;
        }
        const auto* plugin = static_cast<const CAudioUnitsPluginsModel::AUPlugin*>(chain.GetPlugin(row));
        AddPlugin(splash, 0, plugin->m_nType, plugin->m_nSubType, plugin->m_nManufacturer);
    }
    AddPlugin(splash, output, kOutputUnit, kDefaultOutput, kApple);
    // True says only that the units were asked for; AreUnitsCreated tells whether they have come.
    return true;
}

bool CAudioUnitsHost::AddPlugin(NVQtSplashDialog*, int position, std::uint32_t type, std::uint32_t subType,
                                std::uint32_t manufacturer) {
    const CMacAudioComponent component(0, type, subType, manufacturer, 0, 0);
    const std::string name = component.GetName();
    LOG(INFO) << name << " component " << (component.RequiresAsyncCreation() ? "requires" : "does not require")
              << " async creation";
    LOG(INFO) << name << " component " << (component.IsV3AudioUnit() ? "is" : "is not") << " V3 AudioUnit";
    // The callback holds a plain pointer to the host, which is why the destructor waits for
    // running creations. The counter goes up even for a null unit, so such a completion does not
    // hold up the wait.
    component.CreateUnitAsync([this, position](std::unique_ptr<CAudioUnit> unit) {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_units[position] = std::move(unit);
        ++m_nCreatedUnits;
    });
    return true;
}

bool CAudioUnitsHost::AreUnitsCreated() {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_nCreatedUnits == m_units.size();
}

void CAudioUnitsHost::SetPlaybackWriter(CAiffFileWriter* writer) {
    if (m_units.empty()) {
        LOG(ERROR) << kNotLoaded;
        return;
    }
    CAudioUnit* output = m_units.rbegin()->second.get();
    if (writer) {
        // The host does not own the writer. A new one is only added, so a caller passes null
        // between two writers to detach the first.
        if (output)
            output->AddRenderNotify(&CAiffFileWriter::AURenderProc, writer);
        m_pPlaybackWriter = writer;
        return;
    }
    // A render notification is identified by procedure and pointer together, so it is removed with
    // the pointer it was added with, before that pointer is cleared.
    if (output && m_pPlaybackWriter)
        output->RemoveRenderNotify(&CAiffFileWriter::AURenderProc, m_pPlaybackWriter);
    m_pPlaybackWriter = nullptr;
}

std::string CAudioUnitsHost::PluginToString(std::uint32_t type, std::uint32_t subType, std::uint32_t manufacturer) {
    // Three signed 32-bit numbers of at most 11 characters, two spaces and the terminator take 36
    // bytes. A code with the top bit set comes out negative: 0x80000000 is written as -2147483648,
    // and StringToPlugin turns it back into the same bits.
    char text[48];
    std::snprintf(text, sizeof text, "%d %d %d", static_cast<int>(type), static_cast<int>(subType),
                  static_cast<int>(manufacturer));
    return text;
}

bool CAudioUnitsHost::StringToPlugin(const std::string& text, std::uint32_t& type, std::uint32_t& subType,
                                     std::uint32_t& manufacturer) {
    const char* at = text.c_str();
    char* end = nullptr;
    std::uint32_t* fields[3] = {&type, &subType, &manufacturer};
    for (std::uint32_t* field : fields) {
        errno = 0;
        // strtol skips the blanks between the numbers; a field without digits leaves end at its
        // start and fails the parse. Fields read before that are already written, so the results
        // count only when true is returned.
        const long value = std::strtol(at, &end, 10);
        if (end == at)
            return false;
        *field = static_cast<std::uint32_t>(value);
        at = end;
    }
    // Anything after the third number fails the parse, a line feed included, so lines are passed
    // without it.
    return *end == '\0';
}

std::string CAudioUnitsHost::FindAppleDLSMusicDevice() {
    return Installed(kMusicDeviceCode, kDls, kApple);
}

std::string CAudioUnitsHost::FindAriaPlayerPlugin() {
    return Installed(kMusicDeviceCode, kAriaSubType, kAriaMaker);
}

std::string CAudioUnitsHost::FindPersonalOrchestraPlugin() {
    return Installed(kMusicDeviceCode, kOrchestraSubType, kOrchestraMaker);
}

std::vector<std::string> CAudioUnitsHost::GetDefaultPlugins() {
    std::vector<std::string> plugins;
    // The order matters: the setup dialog takes the first installed plug-in of this list as its
    // default chain.
    for (const std::string& plugin : {FindAppleDLSMusicDevice(), FindAriaPlayerPlugin(), FindPersonalOrchestraPlugin()})
        if (!plugin.empty())
            plugins.push_back(plugin);
    return plugins;
}

std::pair<std::string, std::string> CAudioUnitsHost::DefaultPluginsProperties() {
    CAudioUnitsPluginsModel library(kLibrarySetting);
    for (const std::string& plugin : GetDefaultPlugins()) {
        std::uint32_t type = 0, subType = 0, manufacturer = 0;
        if (StringToPlugin(plugin, type, subType, manufacturer))
            library.AddMacPlugin(type, subType, manufacturer);
    }
    CAudioUnitsPluginsModel chain(kChainSetting);
    for (int row = 0; row < library.Count(); ++row) {
        const CNativePluginsModel::Plugin* plugin = library.GetPlugin(row);
        if (plugin->m_flags & CNativePluginsModel::Plugin::kInstrument) {
            // The main flag is set on a clone, so the library's own entry stays unmarked. The loop
            // stops after the first instrument, and the chain stays empty if there is none.
            std::unique_ptr<CNativePluginsModel::Plugin> main = plugin->Clone();
            main->m_flags |= CNativePluginsModel::Plugin::kMain;
            chain.AddPlugin(std::move(main));
            break;
        }
    }
    return {library.ComposeProperties(), chain.ComposeProperties()};
}

} // namespace nv
