// Saving a score's playback as an audio file. A SoundFont device renders the document offline from a temporary
// Standard MIDI File, faster than it plays; ".aiff" is written by the synthesiser library as AIFF, ".mp3" is
// rendered raw into a private temporary file and then encoded.
#include "Source/UI/Notavia4View.h"

#include "Source/MIDI/AudioFileWriter.h"
#include "Source/MIDI/MP3Encoder.h"
#include "Source/MIDI/NativeSounds/FluidSynthDevice.h"
#include "Source/MIDI/NativeSounds/NativeSoundsPlayer.h"
#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/Controls/NVQtFileDialog.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Mac/MacOthers/System/AppPaths.h"
#include "Source/UI/Notavia4Doc.h"

#include <QCoreApplication>
#include <QTemporaryFile>

namespace nv {

namespace {

constexpr unsigned kSavingAiffString = 65;

bool IsMp3(const QString& path) {
    return path.endsWith(".mp3", Qt::CaseInsensitive);
}

} // namespace

void CNotavia4View::InstallAudioExportHooks() {
    AudioWriterDocumentHooks hooks = GetAudioWriterDocumentHooks();
    hooks.saveMidiFile = [](CNotavia4Doc* doc, const CString& path) {
        return doc && doc->SaveDocument(path.GetString(), CNotavia4Doc::kSaveAsMidi, true);
    };
    hooks.playOnOff = [](CNotavia4Doc* doc) {
        if (doc)
            doc->OnPlayOnOff();
    };
    hooks.stop = [](CNotavia4Doc* doc) {
        if (doc)
            doc->OnStop();
    };
    SetAudioWriterDocumentHooks(std::move(hooks));
}

bool CNotavia4View::SaveNativeSoundsAsAudioFile(const CString& path) {
    return SaveNativeSoundsAsAudioFile(CNativeSoundsPlayer::GetInstance().GetDevice(CNativeSoundsDevice::AudioUnits),
                                       path);
}

bool CNotavia4View::SaveNativeSoundsAsAudioFile(CNativeSoundsDevice* device, const CString& path) {
    if (!device)
        return false;
    device->CreatePlaybackWriter(path);
    CAudioFileWriter* writer = device->GetPlaybackWriter();
    auto* doc = dynamic_cast<CNotavia4Doc*>(GetDocument());
    if (!writer || !writer->OnStart(doc)) {
        // A render without a SoundFont would write silence and call it done: it is refused, and the user told why.
        if (writer)
            m_strAudioExportFailure = writer->GetFailureText();
        device->DeletePlaybackWriter();
        return false;
    }
    CProgressInterface progress(
        [writer](CProgressInterface* p) {
            writer->ThreadProc(p);
            return !p->WasCancel();
        },
        true);
    progress.SetMessage(kSavingAiffString);
    const bool done = progress.Run() == 1 && !progress.WasCancel();
    if (!done)
        writer->OnEnd(doc);
    device->DeletePlaybackWriter();
    return done;
}

bool CNotavia4View::SavePlaybackAsAudio(const QString& path) {
    m_strAudioExportFailure.Empty();
    // The open Soundfont A renders; without a sound card it is not open, and a closed device of its kind renders
    // just as well, since the render is offline.
    CNativeSoundsDevice* device = CNativeSoundsPlayer::GetInstance().GetDevice(CNativeSoundsDevice::SoundfontA);
    CFluidSynthDevice closed(CNativeSoundsDevice::SoundfontA, CFluidSynthSettingsManager::kSettingsIds[0],
                             CFluidSynthSoundfontsManager::kSoundfontIds[0]);
    if (!device)
        device = &closed;
    if (!IsMp3(path))
        return SaveNativeSoundsAsAudioFile(device, CString(path));

    QTemporaryFile raw(AppPaths::TempDir() + "/renderXXXXXX.raw");
    if (AppPaths::TempDir().isEmpty() || !raw.open())
        return false;
    raw.close();
    if (!SaveNativeSoundsAsAudioFile(device, CString(raw.fileName())))
        return false;
    // The library writes its raw samples in the host's byte order.
    MP3Encoder encoder(MP3HostOrder);
    if (!encoder.LoadParametersFromProperties())
        return false;
    bool encoded = false;
    CProgressInterface progress(
        [&](CProgressInterface* p) {
            encoded = encoder.Encode(p, CString(raw.fileName()), CString(path), 0);
            return encoded;
        },
        true);
    progress.Run();
    return encoded && !progress.WasCancel();
}

CString CNotavia4View::SuggestedAudioPath() {
    CDocument* pDoc = GetDocument();
    if (!pDoc)
        return CString();
    CString suggested = PathWithExtensionFor(pDoc->GetPathName(), "aiff");
    if (suggested.IsEmpty())
        if (auto* pScoreDoc = dynamic_cast<CNotavia4Doc*>(pDoc))
            suggested = PathWithExtensionFor(pScoreDoc->CreateSaveAsFilePath(CString(), CString("aiff")), "aiff");
    return suggested;
}

void CNotavia4View::OnSavePlaybackAsAudio() {
    // The score's name is offered, as printing offers it.
    const QString path = NVQtFileDialog::SaveAs(NVQtFileDialog::kAiff | NVQtFileDialog::kMp3, NVQtFileDialog::kAiff,
                                                QString::fromUtf8(SuggestedAudioPath().GetString()), nullptr);
    if (path.isEmpty())
        return;
    if (!SavePlaybackAsAudio(path)) {
        QString text = QCoreApplication::translate("CNotavia4View", "The playback could not be saved as %1.")
                           .arg(path.mid(path.lastIndexOf('/') + 1));
        if (!m_strAudioExportFailure.IsEmpty())
            text += "\n\n" + QString::fromUtf8(m_strAudioExportFailure.GetString());
        AfxMessageBox(text.toUtf8().constData());
    }
}

} // namespace nv
