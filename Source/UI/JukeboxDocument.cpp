/*
 * Connects the jukebox to application documents and answers the main window's jukebox and MIDI
 * echo commands. The jukebox command installs the opener before it shows the dialog; the opener
 * loads a document under temporary application-wide settings and wraps it in an adapter that owns
 * it. The adapter forwards playback commands and closes the document at the latest when it is
 * destroyed.
 */
#include "Source/UI/JukeboxDocument.h"

#include "Source/MIDI/Playback/JukeboxWindows.h"
#include "Source/MIDI/Playback/MidiPlayback.h"
#include "Source/MIDI/Playback/MidiRecState.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4Doc.h"

namespace nv {

std::unique_ptr<IJukeboxDocument> CJukeboxDocument::Open(const std::string& path) {
    CNotavia4App* app = CNotavia4App::GetInstance();
    if (!app)
        return nullptr;
    // Opened in the background: no page-image check, no progress window.
    const bool setFlag = !(app->m_nFlags & CNotavia4App::kFlagBackgroundSave);
    // The flag is set here, and cleared later, only if it was clear on entry, so a caller already
    // running with it keeps it.
    if (setFlag)
        app->m_nFlags |= CNotavia4App::kFlagBackgroundSave;
    const bool oldProgress = CProgressInterface::sWorkSyncAndDontShowProgress;
    CProgressInterface::sWorkSyncAndDontShowProgress = true;
    auto document = std::make_unique<CNotavia4Doc>();
    // The jukebox deletes its documents itself.
    document->m_bAutoDelete = 0;
    const bool opened = document->OnOpenDocument(path.c_str());
    // Both global settings go back before the result is tested, so a failed open leaves them as
    // they were.
    if (setFlag)
        app->m_nFlags &= ~CNotavia4App::kFlagBackgroundSave;
    CProgressInterface::sWorkSyncAndDontShowProgress = oldProgress;
    if (!opened) {
        document->OnCloseDocument();
        return nullptr;
    }
    return std::make_unique<CJukeboxDocument>(std::move(document));
}

void CJukeboxDocument::Install() {
    CJukebox::SetDocumentOpener(&CJukeboxDocument::Open);
}

CJukeboxDocument::CJukeboxDocument(std::unique_ptr<CNotavia4Doc> document) : m_pDocument(std::move(document)) {}

CJukeboxDocument::~CJukeboxDocument() {
    if (!m_bClosed)
        OnCloseDocument();
}

void CJukeboxDocument::OnCloseDocument() {
    // Set before forwarding, so the destructor does not close the document a second time.
    m_bClosed = true;
    if (m_pDocument)
        m_pDocument->OnCloseDocument();
}

void CJukeboxDocument::OnPlay() {
    m_pDocument->OnPlay();
}

void CJukeboxDocument::OnPlayOnOff() {
    m_pDocument->OnPlayOnOff();
}

void CJukeboxDocument::OnStop() {
    m_pDocument->OnStop();
}

// ---- the main window's jukebox and echo commands

void CMainFrame::OnJukebox() {
    // An existing floating jukebox is brought forward instead of showing the dialog again.
    if (CJukeboxFloating* floating = CJukeboxFloating::GetInstance(false, nullptr)) {
        if (QWidget* window = floating->GetSafeHwnd()) {
            window->raise();
            window->activateWindow();
        }
        return;
    }
    CJukeboxDocument::Install();
    CJukeboxDialog dialog(this);
    if (dialog.DoModal() != 1)
        return;
    if (CJukeboxFloating* floating = CJukeboxFloating::GetInstance(true, this))
        floating->ShowWindow(SW_SHOW);
}

void CMainFrame::OnMidiEcho() {
    // The state flips even when there is no playback object; the code below only brings playback
    // into line with it.
    CMidiRecState::SetEcho(!CMidiRecState::IsEcho());
    CMidiPlayback* playback = CMidiPlayback::GetInstance();
    if (!playback)
        return;
    if (CMidiRecState::IsEcho())
        playback->StartEcho();
    else
        playback->StopEcho();
}

void CMainFrame::OnUpdateMidiEcho(CCmdUI* pCmdUI) {
    if (pCmdUI)
        pCmdUI->SetCheck(CMidiRecState::IsEcho() ? 1 : 0);
}

} // namespace nv
