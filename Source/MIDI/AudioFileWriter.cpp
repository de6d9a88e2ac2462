#include "Source/MIDI/AudioFileWriter.h"

#include "Source/MIDI/NativeSounds/FluidSynthDevice.h"
#include "Source/MIDI/NativeSounds/FluidSynthSettings.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Mac/MacOthers/System/AppPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <chrono>
#include <cstdlib>

namespace nv {

namespace {

AudioWriterDocumentHooks& Hooks() {
    static AudioWriterDocumentHooks hooks;
    return hooks;
}

// How often the render looks at the cancel flag and reports how far it has come.
constexpr std::chrono::milliseconds kReportInterval{201};

} // namespace

void SetAudioWriterDocumentHooks(AudioWriterDocumentHooks hooks) {
    Hooks() = std::move(hooks);
}

const AudioWriterDocumentHooks& GetAudioWriterDocumentHooks() {
    return Hooks();
}

bool CAudioFileWriter::OnStart(CNotavia4Doc* doc) {
    if (!doc || !Hooks().playOnOff)
        return false;
    Hooks().playOnOff(doc);
    return true;
}

bool CAudioFileWriter::OnEnd(CNotavia4Doc* doc) {
    if (doc && Hooks().stop)
        Hooks().stop(doc);
    return true;
}

const char* CFluidSynthFileWriter::FileTypeFor(const CString& path) {
    const QString name = QString::fromUtf8(path.GetString()).toLower();
    return name.endsWith(".aiff") || name.endsWith(".aif") ? "aiff" : "raw";
}

CFluidSynthFileWriter::CFluidSynthFileWriter(unsigned settingsPropertyId, unsigned soundfontsPropertyId,
                                             const CString& rawPath)
    : m_nSettingsPropertyId(settingsPropertyId), m_nSoundfontsPropertyId(soundfontsPropertyId), m_strRawPath(rawPath) {}

CFluidSynthFileWriter::~CFluidSynthFileWriter() {
    if (m_bOwnsMidFile && !m_strMidPath.IsEmpty())
        QFile::remove(QString::fromUtf8(m_strMidPath.GetString()));
}

bool CFluidSynthFileWriter::OnStart(CNotavia4Doc* doc) {
    const QString folder = AppPaths::TempDir();
    if (folder.isEmpty() || !doc || !Hooks().saveMidiFile)
        return false;
    // Made with exclusive creation in the private folder: no other user can have put a file or a link there.
    QTemporaryFile file(folder + "/midXXXXXX.mid");
    file.setAutoRemove(false);
    if (!file.open())
        return false;
    const CString path(file.fileName());
    file.close();
    m_strMidPath = path;
    m_bOwnsMidFile = true;
    if (!Hooks().saveMidiFile(doc, path) || QFileInfo(file.fileName()).size() == 0)
        return false;
    return true;
}

bool CFluidSynthFileWriter::OnEnd(CNotavia4Doc*) {
    return true;
}

void CFluidSynthFileWriter::ThreadProc(CProgressInterface* progress) {
    if (!m_strRawPath.IsEmpty() && !m_strMidPath.IsEmpty())
        ConvertMidToRawFile(progress);
}

std::unique_ptr<fluid::MidiPlayer> CFluidSynthFileWriter::CreateMidiPlayer() const {
    CFluidSynthSoundfontsManager soundfonts(m_nSoundfontsPropertyId);
    soundfonts.Load();
    const std::string soundfont =
        soundfonts.Count() > 0
            ? soundfonts.GetSoundfont(0)
            : std::string(CFluidSynthDevice::GetDefaultSoundfontPath(CFluidSynthSoundfontsManager::kDefaultSoundfont)
                              .GetString());
    auto player = std::make_unique<fluid::MidiPlayer>(m_strMidPath.GetString(), soundfont.c_str());
    CFluidSynthSettingsManager settings(m_nSettingsPropertyId);
    settings.Load();
    for (const auto& [name, value] : settings.Values()) {
        switch (player->GetType(name.c_str())) {
        case 0:
            player->Set(name.c_str(), std::strtod(value.c_str(), nullptr));
            break;
        case 1:
            player->Set(name.c_str(), static_cast<int>(std::strtol(value.c_str(), nullptr, 10)));
            break;
        case 2:
            player->Set(name.c_str(), value);
            break;
        default:
            break;
        }
    }
    return player;
}

void CFluidSynthFileWriter::ConvertMidToRawFile(CProgressInterface* progress) {
    std::unique_ptr<fluid::MidiPlayer> player = CreateMidiPlayer();
    if (!player->Render(m_strRawPath.GetString(), FileTypeFor(m_strRawPath))) {
        if (progress)
            progress->Cancel();
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    bool begun = false;
    while (player->IsPlaying()) {
        if (progress && Clock::now() - last >= kReportInterval) {
            if (progress->WasCancel())
                break;
            const auto [tick, total] = player->GetTicks();
            if (!begun) {
                progress->BeginSubproces(total);
                begun = true;
            }
            progress->SetSubprogressPos(tick);
            last = Clock::now();
        }
        if (!player->ProcessBlock())
            break;
    }
    player->Stop();
    player->Join();
    if (begun)
        progress->EndSubproces();
}

} // namespace nv
