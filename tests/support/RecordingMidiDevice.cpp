/*
 * Takes the place of the sound engine's MIDI output and of its notice receiver, and writes what
 * the engine calls into a MidiLog. The device procedures are static, so they reach their object
 * through s_current, and the handles they give out are addresses of bytes in m_handles. Device and
 * notice recorder may be given the same log, which then holds calls and notices in one order;
 * without one, each writes to its own. Both install themselves on construction and undo that on
 * destruction.
 */
#include "tests/support/RecordingMidiDevice.h"

#include "Source/Mac/MacMFC/QtTaskEvent.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace nvtest {

// ---------------------------------------------------------------------------------------------------------------
// MidiLog

void MidiLog::Add(MidiLogEntry entry) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_entries.push_back(std::move(entry));
}

// Returns a copy made under the lock, so a caller can walk it while another thread goes on adding.
std::vector<MidiLogEntry> MidiLog::Entries() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_entries;
}

// Walks the copy from Entries without holding m_lock itself: the mutex is not recursive, so taking
// it here as well would deadlock.
std::vector<MidiLogEntry> MidiLog::Of(const std::string& what) const {
    std::vector<MidiLogEntry> found;
    for (const MidiLogEntry& entry : Entries()) {
        if (entry.what == what)
            found.push_back(entry);
    }
    return found;
}

// A device entry prints its index and the value in hexadecimal, a notice (device -1) both values
// in decimal. Message 0x7F3C90 on device 0 gives "msg 0 7F3C90"; a period notice with 5 and -1
// gives "period 5 -1". A line longer than 95 characters is cut.
std::vector<std::string> MidiLog::Lines() const {
    std::vector<std::string> lines;
    char text[96];
    for (const MidiLogEntry& entry : Entries()) {
        if (entry.device >= 0)
            std::snprintf(text, sizeof(text), "%s %d %llX", entry.what.c_str(), entry.device, entry.a);
        else
            std::snprintf(text, sizeof(text), "%s %llu %lld", entry.what.c_str(), entry.a, entry.b);
        lines.emplace_back(text);
    }
    return lines;
}

void MidiLog::Clear() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_entries.clear();
}

// Delivers the task events posted to the application object at once, without an event loop; its
// events of other types stay queued.
void RunPostedTasks() {
    QCoreApplication::sendPostedEvents(QCoreApplication::instance(), nv::NVQtEvent::TaskEvent);
}

// ---------------------------------------------------------------------------------------------------------------
// CRecordingMidiDevice

CRecordingMidiDevice* CRecordingMidiDevice::s_current = nullptr;

CRecordingMidiDevice::CRecordingMidiDevice(unsigned count, MidiLog* log, bool flushTasks)
    : m_count(count), m_log(log ? log : &m_ownLog), m_flushTasks(flushTasks) {
    Register();
}

void CRecordingMidiDevice::Register() {
    // The object registered last receives the calls, since the static procedures know no other.
    s_current = this;
    // Loading the engine after this registers these procedures again, not the program's own devices.
    nv::CMidiTimerDll::SetBuiltInDeviceProcs(
        {GetNumDevs, GetDevCaps, Open, Close, Reset, ShortMsg, GetVolume, SetVolume});
    nv::CMidiTimerDll::RegisterCustomMidiOutGetNumDevsProc(GetNumDevs);
    nv::CMidiTimerDll::RegisterCustomMidiOutGetDevCapsAProc(GetDevCaps);
    nv::CMidiTimerDll::RegisterCustomMidiOutOpenProc(Open);
    nv::CMidiTimerDll::RegisterCustomMidiOutCloseProc(Close);
    nv::CMidiTimerDll::RegisterCustomMidiOutResetProc(Reset);
    nv::CMidiTimerDll::RegisterCustomMidiOutShortMsgProc(ShortMsg);
    nv::CMidiTimerDll::RegisterCustomMidiOutGetVolumeProc(GetVolume);
    nv::CMidiTimerDll::RegisterCustomMidiOutSetVolumeProc(SetVolume);
}

// s_current still points here while the sound is being disabled, so device calls made during it
// can still be logged.
CRecordingMidiDevice::~CRecordingMidiDevice() {
    // The engine's devices go before the procedures that close them.
    nv::DisableSound16();
    nv::CMidiTimerDll::RegisterCustomMidiOutGetNumDevsProc(nullptr);
    nv::CMidiTimerDll::RegisterCustomMidiOutGetDevCapsAProc(nullptr);
    nv::CMidiTimerDll::RegisterCustomMidiOutOpenProc(nullptr);
    nv::CMidiTimerDll::RegisterCustomMidiOutCloseProc(nullptr);
    nv::CMidiTimerDll::RegisterCustomMidiOutResetProc(nullptr);
    nv::CMidiTimerDll::RegisterCustomMidiOutShortMsgProc(nullptr);
    nv::CMidiTimerDll::RegisterCustomMidiOutGetVolumeProc(nullptr);
    nv::CMidiTimerDll::RegisterCustomMidiOutSetVolumeProc(nullptr);
    nv::CMidiTimerDll::SetBuiltInDeviceProcs(nv::CMidiTimerDll::ProgramBuiltInDeviceProcs());
    // If a later object has taken over s_current, its pointer is left as it is.
    if (s_current == this)
        s_current = nullptr;
}

// The cast loses nothing, because ShortMsg stored an unsigned value in the wider field.
std::vector<unsigned> CRecordingMidiDevice::Messages(int device) const {
    std::vector<unsigned> messages;
    for (const MidiLogEntry& entry : m_log->Of("msg")) {
        if (entry.device == device)
            messages.push_back(static_cast<unsigned>(entry.a));
    }
    return messages;
}

// Turns a handle back into its device index by its distance from the start of m_handles, so
// &m_handles[2] gives 2. The handle is only compared, never read through; null or a foreign
// pointer gives -1.
int CRecordingMidiDevice::IndexOf(const nv::CNativeSoundsDevice* device) const {
    const char* handle = reinterpret_cast<const char*>(device);
    if (handle < m_handles || handle >= m_handles + sizeof(m_handles))
        return -1;
    return static_cast<int>(handle - m_handles);
}

// Waiting tasks run before the entry is added, so whatever they log stands ahead of this call.
// This is done only on the application's own thread, as Qt requires of the thread that sends an
// object's posted events.
void CRecordingMidiDevice::Record(const char* what, int device, unsigned long long a) {
    if (m_flushTasks && QCoreApplication::instance() &&
        QCoreApplication::instance()->thread() == QThread::currentThread())
        RunPostedTasks();
    m_log->Add(MidiLogEntry{what, device, a, 0, std::chrono::steady_clock::now()});
}

unsigned CRecordingMidiDevice::GetNumDevs() {
    return s_current ? s_current->m_count : 0;
}

unsigned CRecordingMidiDevice::GetDevCaps(unsigned index, nv::tagMIDIOUTCAPSA* caps, unsigned size) {
    // The size must match the structure exactly, and these arguments are checked before the index.
    if (!s_current || !caps || size != sizeof(nv::tagMIDIOUTCAPSA))
        return nv::MMSYSERR_INVALPARAM;
    if (index >= s_current->m_count)
        return nv::MMSYSERR_BADDEVICEID;
    // Zeroing first leaves the fields not set below at 0. Index 2 is then named "Recording 2" and
    // has device kind 2.
    std::memset(caps, 0, sizeof(*caps));
    std::snprintf(caps->szPname, sizeof(caps->szPname), "Recording %u", index);
    caps->wTechnology = 7;
    caps->wDeviceKind = static_cast<unsigned short>(index);
    return nv::MMSYSERR_NOERROR;
}

unsigned CRecordingMidiDevice::Open(nv::CNativeSoundsDevice** device, unsigned index, unsigned long long,
                                    unsigned long long, unsigned) {
    CRecordingMidiDevice* self = s_current;
    // The index must lie below the announced count and also inside m_handles, whose byte addresses
    // serve as handles. A larger count can therefore be announced, but the devices past the array
    // do not open.
    if (!self || index >= self->m_count || index >= sizeof(self->m_handles))
        return nv::MMSYSERR_BADDEVICEID;
    if (!device)
        return nv::MMSYSERR_INVALPARAM;
    // The list is searched at each open, so a test can change it between two attempts. A failing
    // attempt is logged under its own name and leaves *device unwritten.
    const bool fails = std::find(self->failingOpens.begin(), self->failingOpens.end(), static_cast<int>(index)) !=
                       self->failingOpens.end();
    self->Record(fails ? "open-failed" : "open", static_cast<int>(index), 0);
    if (fails)
        return 68;
    *device = reinterpret_cast<nv::CNativeSoundsDevice*>(&self->m_handles[index]);
    return nv::MMSYSERR_NOERROR;
}

// No open state is kept: closing the same handle twice logs two entries and succeeds both times.
unsigned CRecordingMidiDevice::Close(nv::CNativeSoundsDevice* device) {
    CRecordingMidiDevice* self = s_current;
    if (!self || self->IndexOf(device) < 0)
        return nv::MMSYSERR_INVALHANDLE;
    self->Record("close", self->IndexOf(device), 0);
    return nv::MMSYSERR_NOERROR;
}

unsigned CRecordingMidiDevice::Reset(nv::CNativeSoundsDevice* device) {
    CRecordingMidiDevice* self = s_current;
    if (!self || self->IndexOf(device) < 0)
        return nv::MMSYSERR_INVALHANDLE;
    self->Record("reset", self->IndexOf(device), 0);
    return nv::MMSYSERR_NOERROR;
}

// The whole message is logged as one number, which Messages later returns unchanged.
unsigned CRecordingMidiDevice::ShortMsg(nv::CNativeSoundsDevice* device, unsigned message) {
    CRecordingMidiDevice* self = s_current;
    if (!self || self->IndexOf(device) < 0)
        return nv::MMSYSERR_INVALHANDLE;
    self->Record("msg", self->IndexOf(device), message);
    return nv::MMSYSERR_NOERROR;
}

unsigned CRecordingMidiDevice::GetVolume(nv::CNativeSoundsDevice* device, unsigned* volume) {
    CRecordingMidiDevice* self = s_current;
    if (!self || self->IndexOf(device) < 0)
        return nv::MMSYSERR_INVALHANDLE;
    self->Record("getvol", self->IndexOf(device), 0);
    // The call is logged whatever the result, but *volume is written only when the result set by
    // the test is success.
    if (self->getVolumeResult == nv::MMSYSERR_NOERROR && volume)
        *volume = self->volume;
    return self->getVolumeResult;
}

unsigned CRecordingMidiDevice::SetVolume(nv::CNativeSoundsDevice* device, unsigned volume) {
    CRecordingMidiDevice* self = s_current;
    if (!self || self->IndexOf(device) < 0)
        return nv::MMSYSERR_INVALHANDLE;
    // The new value goes to the log alone; the volume member that GetVolume reports does not
    // change.
    self->Record("setvol", self->IndexOf(device), volume);
    return self->setVolumeResult;
}

// ---------------------------------------------------------------------------------------------------------------
// CEngineNoticeRecorder

CEngineNoticeRecorder::CEngineNoticeRecorder(MidiLog* log)
    : m_log(log ? log : &m_ownLog), m_previous(nv::GetMidiEngineNotices()) {
    // The earlier receiver was saved in the initializer list, before this call replaces it.
    // Recorders can be nested if they are destroyed in reverse order, each putting back the one
    // before it.
    nv::SetMidiEngineNotices(this);
}

CEngineNoticeRecorder::~CEngineNoticeRecorder() {
    nv::SetMidiEngineNotices(m_previous);
}

// Device -1 marks the entry as a notice, which keeps it apart from the devices, numbered from 0.
// Every notice is answered with 1, and no posted tasks are run here.
long long CEngineNoticeRecorder::Record(const char* what, unsigned long long a, long long b) {
    m_log->Add(MidiLogEntry{what, -1, a, b, std::chrono::steady_clock::now()});
    return 1;
}

// This and the handlers below differ only in the name they log, which is what a test passes to
// MidiLog::Of to pick out one kind.
long long CEngineNoticeRecorder::OnPeriod(unsigned long long a, long long b) {
    return Record("period", a, b);
}

long long CEngineNoticeRecorder::OnTakenEvent(unsigned long long a, long long b) {
    return Record("taken", a, b);
}

long long CEngineNoticeRecorder::OnBufferEmpty(unsigned long long a, long long b) {
    return Record("empty", a, b);
}

long long CEngineNoticeRecorder::OnInputEvent(unsigned long long a, long long b) {
    return Record("input", a, b);
}

long long CEngineNoticeRecorder::OnEventTime(unsigned long long a, long long b) {
    return Record("eventtime", a, b);
}

long long CEngineNoticeRecorder::OnEventData(unsigned long long a, long long b) {
    return Record("eventdata", a, b);
}

} // namespace nvtest
