/*
 * Plays a list of files one after another through the shared MIDI playback, holding the next
 * document open while the current one sounds. Public requests are posted as tasks and run later as
 * the OnJukebox handlers. The playback then drives the sequence: its start report loads the
 * following file, and its stop report closes the current one and moves on. A nullable flag,
 * m_pWaitFlag, tells a user pause or a gap between files from normal running, and listeners hear
 * of progress through shared entries that can be emptied.
 */
#include "Source/MIDI/Playback/Jukebox.h"

#include "Source/Mac/MacMFC/QtTaskEvent.h"

#include <QCoreApplication>

#include <algorithm>

namespace nv {

namespace {

std::unique_ptr<CJukebox> g_jukebox;
JukeboxDocumentOpener g_opener;

} // namespace

// Asks for the instance without creating one, so a listener that dies late does not bring a
// jukebox into being.
CJukeboxListener::~CJukeboxListener() {
    if (CJukebox* jukebox = CJukebox::GetInstance(false))
        jukebox->ForgetListener(this);
}

CJukebox* CJukebox::GetInstance(bool create) {
    if (!g_jukebox && create) {
        g_jukebox.reset(new CJukebox());
        // Its documents and timer belong to the application: the jukebox goes while the application still stands.
        static const bool routine = [] {
            qAddPostRoutine(&CJukebox::Destroy);
            return true;
        }();
        (void)routine;
    }
    return g_jukebox.get();
}

// Playback running is not enough: it counts only while the jukebox has a current document.
bool CJukebox::IsPlaying() {
    CJukebox* jukebox = g_jukebox.get();
    CMidiPlayback* playback = CMidiPlayback::m_pInstance;
    return jukebox && jukebox->m_pCurrentDoc && playback && playback->IsPlaying();
}

void CJukebox::SetDocumentOpener(JukeboxDocumentOpener opener) {
    g_opener = std::move(opener);
}

void CJukebox::Destroy() {
    g_jukebox.reset();
}

// The jukebox lives in g_jukebox: its own reference deletes nothing.
CJukebox::CJukebox() : m_self(this, [](CJukebox*) {}) {}

CJukebox::~CJukebox() {
    OnJukeboxStop();
    // Weak references held by tasks still queued expire here, before the members go.
    m_self.reset();
    for (const std::shared_ptr<ListenerEntry>& entry : m_listeners)
        entry->listener = nullptr;
}

void CJukebox::StartPlaying(CJukeboxListener* listener) {
    if (listener)
        m_listeners.push_back(std::make_shared<ListenerEntry>(ListenerEntry{listener}));
    NVQtPostTask(std::weak_ptr<CJukebox>(m_self), &CJukebox::OnJukeboxStart);
}

void CJukebox::StopPlaying(CJukeboxListener* listener) {
    if (listener)
        ForgetListener(listener);
    NVQtPostTask(std::weak_ptr<CJukebox>(m_self), &CJukebox::OnJukeboxStop);
}

// Removes every entry of the listener, so one added by two StartPlaying calls goes completely.
void CJukebox::ForgetListener(CJukeboxListener* listener) {
    std::erase_if(m_listeners, [listener](const std::shared_ptr<ListenerEntry>& entry) {
        if (entry->listener != listener)
            return false;
        // A notification already posted to it finds the entry empty.
        entry->listener = nullptr;
        return true;
    });
}

bool CJukebox::PauseResume() {
    NVQtPostTask(std::weak_ptr<CJukebox>(m_self), &CJukebox::OnJukeboxPause);
    // Read from the flag without waiting for the posted toggle: true when no wait is on, false
    // when one is.
    return !(m_pWaitFlag && *m_pWaitFlag);
}

// Only '/' separates: "songs/a.mid" gives "a.mid", and a path without one comes back whole. An
// index outside the list gives an empty name.
std::string CJukebox::GetFileName(int index) const {
    if (index < 0 || index >= static_cast<int>(m_files.size()))
        return std::string();
    const std::string& path = m_files[static_cast<size_t>(index)];
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void CJukebox::CloseDocument(std::unique_ptr<IJukeboxDocument>& document) {
    if (!document)
        return;
    document->OnCloseDocument();
    document.reset();
}

void CJukebox::NotifyJukeboxListeners(unsigned code, bool posted) {
    // Indexed by code minus kStarted, so the order must follow the listener codes.
    static constexpr void (CJukeboxListener::*kCalls[])() = {
        &CJukeboxListener::OnJukeboxStarted,        &CJukeboxListener::OnJukeboxStopped,
        &CJukeboxListener::OnJukeboxPaused,         &CJukeboxListener::OnJukeboxNextFile,
        &CJukeboxListener::OnJukeboxLoadingStarted, &CJukeboxListener::OnJukeboxLoadingStopped,
    };
    if (code < CJukeboxListener::kStarted || code > CJukeboxListener::kLoadingStopped)
        return;
    const auto call = kCalls[code - CJukeboxListener::kStarted];
    // A copy: a listener may leave (or come) while it is told.
    const std::vector<std::shared_ptr<ListenerEntry>> entries = m_listeners;
    for (const std::shared_ptr<ListenerEntry>& entry : entries) {
        if (!posted) {
            if (entry->listener)
                (entry->listener->*call)();
            continue;
        }
        const std::weak_ptr<ListenerEntry> weak = entry;
        NVQtPostTask([weak, call] {
            if (std::shared_ptr<ListenerEntry> alive = weak.lock())
                if (alive->listener)
                    (alive->listener->*call)();
        });
    }
}

// Skips files that do not open and leaves m_nNextIndex on the one that did: from index 1, with
// files 1 and 2 failing, it returns file 3 and the index is 3. When none opens, the index ends at
// the list's size.
std::unique_ptr<IJukeboxDocument> CJukebox::OpenDocument() {
    m_bLoading = true;
    std::unique_ptr<IJukeboxDocument> document;
    while (m_nNextIndex >= 0 && m_nNextIndex < static_cast<int>(m_files.size())) {
        if (!g_opener)
            break;
        document = g_opener(m_files[static_cast<size_t>(m_nNextIndex)]);
        if (document)
            break;
        ++m_nNextIndex;
    }
    m_bLoading = false;
    return document;
}

void CJukebox::Register() {
    if (m_bRegistered)
        return;
    if (CMidiPlayback* playback = CMidiPlayback::GetInstance()) {
        playback->RegisterPlaybackListener(this);
        m_bRegistered = true;
    }
}

void CJukebox::Unregister() {
    if (!m_bRegistered)
        return;
    if (CMidiPlayback* playback = CMidiPlayback::m_pInstance)
        playback->UnregisterPlaybackListener(this);
    m_bRegistered = false;
}

void CJukebox::OnJukeboxStart() {
    if (m_pCurrentDoc)
        return;
    Register();
    m_pWaitFlag.reset();
    m_nCurrentIndex = m_nNextIndex = 0;
    PlayFirstFile();
}

void CJukebox::PlayFirstFile() {
    NotifyJukeboxListeners(CJukeboxListener::kLoadingStarted, true);
    m_pCurrentDoc = OpenDocument();
    m_nCurrentIndex = m_nNextIndex;
    NotifyJukeboxListeners(CJukeboxListener::kLoadingStopped, true);
    if (m_pCurrentDoc) {
        m_pCurrentDoc->OnPlay();
    } else {
        OnJukeboxStop();
        NotifyJukeboxListeners(CJukeboxListener::kNextFile, true);
    }
}

void CJukebox::OnMidiPlaybackStarted(bool started) {
    OnPlaybackStart(started, 0);
}

void CJukebox::OnMidiPlaybackStopped() {
    OnPlaybackStop();
}

// The next file is loaded while the current one plays. A document already waiting in m_pNextDoc
// stops a repeated start report from advancing the index again.
void CJukebox::OnPlaybackStart(bool started, long long) {
    if (!started) {
        OnPlaybackStop();
        return;
    }
    NotifyJukeboxListeners(CJukeboxListener::kNextFile, true);
    if (m_pNextDoc)
        return;
    ++m_nNextIndex;
    m_pNextDoc = OpenDocument();
    NotifyJukeboxListeners(CJukeboxListener::kLoadingStopped, true);
    if (m_pNextDoc && !m_pCurrentDoc)
        PlayNextFile();
}

void CJukebox::OnPlaybackStop() {
    // A stop reported during a pause or a gap is not the end of a file, so the document stays
    // open.
    if (m_pWaitFlag && *m_pWaitFlag)
        return;
    CloseDocument(m_pCurrentDoc);
    if (m_bLoading)
        NotifyJukeboxListeners(CJukeboxListener::kLoadingStarted, true);
    PlayNextFile();
}

void CJukebox::PlayNextFile() {
    if (m_pCurrentDoc)
        return;
    // The flag has three states: null for no wait, true while waiting, false once the time is up.
    // With a pause of 3 seconds the first call sets true and a 3000 ms timer and returns; OnTimer
    // sets false and calls again, and that call clears the flag and plays.
    if (m_nPauseSeconds > 0) {
        if (!m_pWaitFlag) {
            m_pWaitFlag = std::make_unique<bool>(true);
            SetTimer(kWaitTimer, static_cast<unsigned>(m_nPauseSeconds) * 1000u);
            return;
        }
        if (*m_pWaitFlag)
            return;
        m_pWaitFlag.reset();
    } else {
        m_pWaitFlag.reset();
    }
    // The move empties m_pNextDoc, which lets the next start report load another file. It must
    // come before OnPlay.
    m_pCurrentDoc = std::move(m_pNextDoc);
    m_nCurrentIndex = m_nNextIndex;
    if (m_pCurrentDoc) {
        m_pCurrentDoc->OnPlay();
    } else {
        OnJukeboxStop();
        NotifyJukeboxListeners(CJukeboxListener::kNextFile, true);
    }
}

void CJukebox::OnTimer(std::uintptr_t id) {
    if (id != kWaitTimer)
        return;
    KillTimer(kWaitTimer);
    if (m_pWaitFlag)
        *m_pWaitFlag = false;
    PlayNextFile();
}

void CJukebox::OnJukeboxPause() {
    if (m_pWaitFlag) {
        m_pWaitFlag.reset();
        KillTimer(kWaitTimer);
    } else {
        // Set before OnPlayOnOff, so that a stop reported by the pausing itself is ignored in
        // OnPlaybackStop.
        m_pWaitFlag = std::make_unique<bool>(true);
    }
    if (m_pCurrentDoc)
        m_pCurrentDoc->OnPlayOnOff();
}

void CJukebox::OnJukeboxStop() {
    if (m_pWaitFlag) {
        KillTimer(kWaitTimer);
        m_pWaitFlag.reset();
    }
    // Unregistering comes before OnStop; otherwise the stop report could come back through
    // OnPlaybackStop and start the next file.
    Unregister();
    CloseDocument(m_pNextDoc);
    if (m_pCurrentDoc) {
        if (CMidiPlayback* playback = CMidiPlayback::m_pInstance; playback && playback->IsPlaying())
            m_pCurrentDoc->OnStop();
        CloseDocument(m_pCurrentDoc);
    }
}

} // namespace nv
