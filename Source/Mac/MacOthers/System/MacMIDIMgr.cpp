/*
 * Serves the Win32-style MIDI device calls from RtMidi clients. CMidiPortLibrary forwards to
 * RtMidi and lets its exceptions through; CMacMIDIMgr catches RtMidiError and turns it into a
 * result code. Initialize must come first, as it creates the input client and the shared output
 * client that the other calls need. Output runs from OutOpen through OutShortMsg to OutClose, and
 * input from InOpen through InStart to InStop and InClose. Incoming messages arrive by callback,
 * so the manager's state is guarded by m_lock.
 */
#include "Source/Mac/MacOthers/System/MacMIDIMgr.h"

#include "Source/Mac/MacMFC/WinApi/MultimediaTimers.h"
#include "base/logging.h"

#include <RtMidi.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

namespace nv {

// RtMidi hands back a single user pointer, so the callback and its own user pointer travel
// together in this record. It must stay at the same address for as long as RtMidi may call with
// it.
struct CRtMidiInputBinding {
    CMidiPortLibrary::InputCallback callback;
    void* user;
};

namespace {

constexpr const char* kMidiPortName = "NVMIDIPort";
// Passed to RtMidi as the length of its input queue, which holds messages while no callback is
// installed.
constexpr unsigned kMidiInQueueLimit = 100;

// Has the signature RtMidi demands and unpacks the binding; it runs on the thread RtMidi uses for
// input.
void RtMidiInputTrampoline(double timeStamp, std::vector<unsigned char>* message, void* userData) {
    const auto* binding = static_cast<const CRtMidiInputBinding*>(userData);
    if (binding && message)
        binding->callback(timeStamp, *message, binding->user);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// CMidiPortLibrary: RtMidi's own calls

CMidiPortLibrary::CMidiPortLibrary() = default;
// Defaulted here, where CRtMidiInputBinding is a complete type, because destroying the map deletes
// the bindings in it.
CMidiPortLibrary::~CMidiPortLibrary() = default;

// The caller owns the client until it passes it to DeleteClient. The constructor throws
// RtMidiError when the client cannot be made.
RtMidiOut* CMidiPortLibrary::CreateOutClient(const std::string& clientName) {
    return new RtMidiOut(RtMidi::LINUX_ALSA, clientName);
}

RtMidiIn* CMidiPortLibrary::CreateInClient(const std::string& clientName, unsigned queueLimit) {
    return new RtMidiIn(RtMidi::LINUX_ALSA, clientName, queueLimit);
}

void CMidiPortLibrary::DeleteClient(RtMidiOut* client) {
    delete client;
}

// The callback is cancelled and the client deleted before the binding goes, since RtMidi holds a
// raw pointer to that binding. Afterwards the client's address serves only as a map key and is not
// dereferenced. Null passes through without effect.
void CMidiPortLibrary::DeleteClient(RtMidiIn* client) {
    if (client)
        client->cancelCallback();
    delete client;
    std::lock_guard<std::mutex> guard(m_bindingsLock);
    m_bindings.erase(client);
}

unsigned CMidiPortLibrary::GetPortCount(RtMidiOut* client) {
    return client->getPortCount();
}

std::string CMidiPortLibrary::GetPortName(RtMidiOut* client, unsigned port) {
    return client->getPortName(port);
}

void CMidiPortLibrary::OpenPort(RtMidiOut* client, unsigned port, const std::string& portName) {
    client->openPort(port, portName);
}

void CMidiPortLibrary::ClosePort(RtMidiOut* client) {
    client->closePort();
}

bool CMidiPortLibrary::IsPortOpen(RtMidiOut* client) {
    return client->isPortOpen();
}

void CMidiPortLibrary::SendMessage(RtMidiOut* client, const unsigned char* bytes, unsigned size) {
    client->sendMessage(bytes, size);
}

unsigned CMidiPortLibrary::GetPortCount(RtMidiIn* client) {
    return client->getPortCount();
}

std::string CMidiPortLibrary::GetPortName(RtMidiIn* client, unsigned port) {
    return client->getPortName(port);
}

void CMidiPortLibrary::OpenPort(RtMidiIn* client, unsigned port, const std::string& portName) {
    client->openPort(port, portName);
}

void CMidiPortLibrary::ClosePort(RtMidiIn* client) {
    client->closePort();
}

bool CMidiPortLibrary::IsPortOpen(RtMidiIn* client) {
    return client->isPortOpen();
}

// Replaces whatever callback the client had. RtMidi refuses a second callback while one is set,
// hence the cancel first. The old binding is freed only by the map assignment at the end, when
// RtMidi already points to the new one.
void CMidiPortLibrary::SetInputCallback(RtMidiIn* client, InputCallback callback, void* user) {
    auto binding = std::make_unique<CRtMidiInputBinding>(CRtMidiInputBinding{callback, user});
    client->cancelCallback();
    client->setCallback(RtMidiInputTrampoline, binding.get());
    // This lock covers the map alone; the RtMidi calls are made outside it.
    std::lock_guard<std::mutex> guard(m_bindingsLock);
    m_bindings[client] = std::move(binding);
}

// Cancels before erasing for the same reason as DeleteClient: the binding must outlast RtMidi's
// use of it.
void CMidiPortLibrary::CancelInputCallback(RtMidiIn* client) {
    client->cancelCallback();
    std::lock_guard<std::mutex> guard(m_bindingsLock);
    m_bindings.erase(client);
}

CMidiPortLibrary* CMidiPortLibrary::GetDefault() {
    // Never destroyed: a manager may outlive the statics of the end of the process.
    static CMidiPortLibrary* library = new CMidiPortLibrary;
    return library;
}

// ---------------------------------------------------------------------------------------------------------------
// CMacMIDIMgr

CMacMIDIMgr* CMacMIDIMgr::sm_manager = nullptr;

// A null library selects the shared default one. The newest manager takes over both registrations,
// the static pointer and the device manager, from an earlier one.
CMacMIDIMgr::CMacMIDIMgr(CMidiPortLibrary* library) : m_library(library ? library : CMidiPortLibrary::GetDefault()) {
    sm_manager = this;
    SetMidiDeviceManager(this);
}

// Each registration is cleared only if it still names this object, so destroying an older manager
// leaves a newer one in place. Clearing sm_manager before the clients go makes CoreMIDIInputProc
// drop messages that arrive from then on.
CMacMIDIMgr::~CMacMIDIMgr() {
    if (sm_manager == this)
        sm_manager = nullptr;
    if (GetMidiDeviceManager() == this)
        SetMidiDeviceManager(nullptr);
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    DeleteClients();
}

// The suffix tells the directions apart: "In" gives NVMIDIIn and "Out" gives NVMIDIOut.
std::string CMacMIDIMgr::ClientName(const char* suffix) {
    std::string name{'N', 'V', 'M', 'I', 'D', 'I'};
    return name + suffix;
}

// The caller holds m_lock. The shared output client is never entered in m_portClients, so no
// client is deleted twice.
void CMacMIDIMgr::DeleteClients() {
    try {
        if (m_pIn)
            m_library->DeleteClient(m_pIn);
        for (RtMidiOut* client : m_portClients)
            m_library->DeleteClient(client);
        if (m_pOut)
            m_library->DeleteClient(m_pOut);
    } catch (const RtMidiError& error) {
        LOG(WARNING) << "MIDI clients could not be closed: " << error.getMessage();
    }
    // Cleared after an error as well, so that IsOutClient and the input checks reject handles
    // given out earlier.
    m_pIn = nullptr;
    m_pOut = nullptr;
    m_portClients.clear();
}

// May be called again: the old clients are deleted first, which ends every handle obtained before.
// The result is true even without MIDI; callers learn of that from a device count of zero or from
// the open calls failing.
bool CMacMIDIMgr::Initialize() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    DeleteClients();
    try {
        m_pIn = m_library->CreateInClient(ClientName("In"), kMidiInQueueLimit);
        m_pOut = m_library->CreateOutClient(ClientName("Out"));
    } catch (const RtMidiError& error) {
        // No sequencer (a container, a build machine): the program goes on without MIDI ports.
        LOG(WARNING) << "no MIDI ports: " << error.getMessage();
        // If the input client was made and the output client failed, this drops the input client
        // too, so after Initialize there are either both or neither.
        DeleteClients();
    }
    return true;
}

// Compares addresses without dereferencing, so a handle that was already closed can be tested. The
// caller holds m_lock.
bool CMacMIDIMgr::IsOutClient(RtMidiOut* out) const {
    return out && (out == m_pOut || m_portClients.count(out) != 0);
}

// Gives the length in bytes, status included, of a message that fits a short message, or 0 for one
// that must be refused. OutShortMsgRtMidi and CoreMIDIInputProc both rely on the result never
// exceeding 3.
unsigned CMacMIDIMgr::GetMsgSize(unsigned char status) {
    // Below 0x80 is a data byte, not a status, so running status is not accepted.
    if (status < 0x80)
        return 0;
    // Channel messages 0x80 to 0xBF carry two data bytes: note on, 0x90, gives 3.
    if (status < 0xC0)
        return 3;
    // Program change (0xC0) and channel pressure (0xD0) carry a single data byte.
    if (status < 0xE0)
        return 2;
    // Pitch bend, 0xE0 to 0xEF, has two data bytes.
    if (status < 0xF0)
        return 3;
    switch (status) {
    case 0xF1:
    case 0xF3:
        return 2;
    case 0xF2:
        return 3;
    // System exclusive has no fixed length, so it cannot travel as a short message.
    case 0xF0:
    case 0xF4:
    case 0xF5:
        return 0;
    default:
        return 1; // 0xF6 to 0xFF
    }
}

// The shared client can count ports whether or not it has one open. An RtMidi error is answered as
// no devices.
unsigned CMacMIDIMgr::OutGetNumDevs() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!m_pOut)
        return 0;
    try {
        return m_library->GetPortCount(m_pOut);
    } catch (const RtMidiError&) {
        return 0;
    }
}

unsigned CMacMIDIMgr::InGetNumDevs() {
    // Input ports are not offered: nothing records from them.
    return 0;
}

namespace {

// Copies the port's name (at most 31 characters and a zero) into the first 32 bytes of a record.
void CopyPortName(const std::string& name, char (&target)[32]) {
    // The zero fill supplies the terminator: of a 40-character name 31 are copied and the last
    // byte stays zero.
    std::memset(target, 0, sizeof(target));
    std::memcpy(target, name.data(), std::min<size_t>(name.size(), sizeof(target) - 1));
}

} // namespace

// As in Win32, the caller's size says how much of the record it wants, so a shorter one gets just
// the leading bytes. A larger one is refused, since the copy would read past the local record.
unsigned CMacMIDIMgr::OutGetDevCaps(unsigned port, tagMIDIOUTCAPSA* caps, unsigned size) {
    if (!caps || size > sizeof(tagMIDIOUTCAPSA))
        return MMSYSERR_INVALPARAM;
    // Asking for nothing succeeds, even without a client or with a port that does not exist.
    if (size == 0)
        return MMSYSERR_NOERROR;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!m_pOut)
        return MMSYSERR_ERROR;
    // Filled locally and copied at the end, so the caller's buffer is untouched on every error
    // path.
    tagMIDIOUTCAPSA record{};
    try {
        if (port >= m_library->GetPortCount(m_pOut))
            return MMSYSERR_BADDEVICEID;
        CopyPortName(m_library->GetPortName(m_pOut, port), record.szPname);
    } catch (const RtMidiError&) {
        return MMSYSERR_ERROR;
    }
    // In Win32 terms this is MOD_MIDIPORT, a MIDI hardware port.
    record.wTechnology = 1;
    record.dwSupport = 0;
    record.wDeviceKind = 0;
    std::memcpy(caps, &record, size);
    return MMSYSERR_NOERROR;
}

// Follows OutGetDevCaps but asks the input client for its real ports, independently of the zero
// that InGetNumDevs reports.
unsigned CMacMIDIMgr::InGetDevCaps(unsigned port, tagMIDIINCAPSA* caps, unsigned size) {
    if (!caps || size > sizeof(tagMIDIINCAPSA))
        return MMSYSERR_INVALPARAM;
    if (size == 0)
        return MMSYSERR_NOERROR;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!m_pIn)
        return MMSYSERR_ERROR;
    tagMIDIINCAPSA record{};
    try {
        if (port >= m_library->GetPortCount(m_pIn))
            return MMSYSERR_BADDEVICEID;
        CopyPortName(m_library->GetPortName(m_pIn, port), record.szPname);
    } catch (const RtMidiError&) {
        return MMSYSERR_ERROR;
    }
    std::memcpy(caps, &record, size);
    return MMSYSERR_NOERROR;
}

// Nonzero flags, which in Win32 would ask for a callback, are refused. OutOpenRtMidi takes m_lock
// again, which works because the mutex is recursive.
unsigned CMacMIDIMgr::OutOpen(RtMidiOut** out, unsigned port, unsigned long long callback, unsigned long long instance,
                              unsigned flags) {
    if (flags != 0)
        return MMSYSERR_ERROR;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!m_pOut)
        return MMSYSERR_NOMEM;
    return OutOpenRtMidi(out, port, callback, instance, flags);
}

// Example: opening port 0 and then port 1 hands out m_pOut first and a new client second. Once
// port 0 is closed, the next open uses m_pOut again. The handle is written only on success.
unsigned CMacMIDIMgr::OutOpenRtMidi(RtMidiOut** out, unsigned port, unsigned long long, unsigned long long,
                                    unsigned flags) {
    if (!out || flags != 0)
        return MMSYSERR_INVALPARAM;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!m_pOut)
        return MMSYSERR_NOMEM;
    // Stays null until a separate client exists, which tells the error path whether there is one
    // to delete.
    RtMidiOut* client = nullptr;
    try {
        if (port >= m_library->GetPortCount(m_pOut))
            return MMSYSERR_BADDEVICEID;
        // The shared client holds the first port; each further port gets a client of its own.
        if (!m_library->IsPortOpen(m_pOut)) {
            m_library->OpenPort(m_pOut, port, kMidiPortName);
            *out = m_pOut;
            return MMSYSERR_NOERROR;
        }
        client = m_library->CreateOutClient(ClientName("Out"));
        m_library->OpenPort(client, port, kMidiPortName);
    } catch (const RtMidiError& error) {
        LOG(WARNING) << "MIDI port " << port << " could not be opened: " << error.getMessage();
        if (client) {
            // An exception thrown inside a handler would leave the function, so this deletion has
            // a try of its own.
            try {
                m_library->DeleteClient(client);
            } catch (const RtMidiError&) {
            }
        }
        return MMSYSERR_ERROR;
    }
    // Recorded only once its port is open; from here OutClose or DeleteClients deletes it.
    m_portClients.insert(client);
    *out = client;
    return MMSYSERR_NOERROR;
}

// A function callback is required, as input is delivered in no other way. Opening connects the
// port, but data reaches the callback only after InStart.
unsigned CMacMIDIMgr::InOpen(RtMidiIn** in, unsigned port, unsigned long long callback, unsigned long long instance,
                             unsigned flags) {
    if (!in || !callback || flags != CALLBACK_FUNCTION)
        return MMSYSERR_INVALPARAM;
    // Copied out of the locked block so that the callback can be called after m_lock is released.
    NVMIDIINPROC proc = nullptr;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (!m_pIn)
            return MMSYSERR_NOMEM;
        try {
            if (port >= m_library->GetPortCount(m_pIn))
                return MMSYSERR_BADDEVICEID;
            m_library->OpenPort(m_pIn, port, kMidiPortName);
        } catch (const RtMidiError& error) {
            LOG(WARNING) << "MIDI input port " << port << " could not be opened: " << error.getMessage();
            return MMSYSERR_ERROR;
        }
        *in = m_pIn;
        proc = reinterpret_cast<NVMIDIINPROC>(callback);
        m_pInputProc = proc;
        m_dwInstance = static_cast<unsigned>(instance);
    }
    // Win32 announces the opening through the callback itself. The handle is already stored, so
    // the callback can use it.
    proc(*in, MIM_OPEN, instance, 0, 0);
    return MMSYSERR_NOERROR;
}

// Unknown, null or already closed handles count as success, so closing twice does no harm.
unsigned CMacMIDIMgr::OutClose(RtMidiOut* out) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!IsOutClient(out))
        return MMSYSERR_NOERROR;
    try {
        // The shared client only gives up its port, because counting and describing devices still
        // need it; a client made for one port is deleted.
        if (out == m_pOut) {
            if (m_library->IsPortOpen(out))
                m_library->ClosePort(out);
        } else {
            // Removed from the set before the deletion, so the set does not keep the handle even
            // if the deletion throws.
            m_portClients.erase(out);
            m_library->DeleteClient(out);
        }
    } catch (const RtMidiError& error) {
        LOG(WARNING) << "MIDI port could not be closed: " << error.getMessage();
    }
    return MMSYSERR_NOERROR;
}

// Closes the port but keeps the client, which a later InOpen uses again.
unsigned CMacMIDIMgr::InClose(RtMidiIn* in) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!in || in != m_pIn)
        return MMSYSERR_NOERROR;
    try {
        if (m_library->IsPortOpen(in))
            m_library->ClosePort(in);
    } catch (const RtMidiError& error) {
        LOG(WARNING) << "MIDI input port could not be closed: " << error.getMessage();
    }
    return MMSYSERR_NOERROR;
}

// Reports success without sending anything, so sounding notes are left as they are.
unsigned CMacMIDIMgr::OutReset(RtMidiOut*) {
    return MMSYSERR_NOERROR;
}

unsigned CMacMIDIMgr::InReset(RtMidiIn*) {
    return MMSYSERR_NOERROR;
}

// The volume variable is not written, so the caller must look at the result before using it.
unsigned CMacMIDIMgr::OutGetVolume(RtMidiOut*, unsigned*) {
    return MMSYSERR_NOTSUPPORTED;
}

unsigned CMacMIDIMgr::OutSetVolume(RtMidiOut*, unsigned) {
    return MMSYSERR_NOTSUPPORTED;
}

unsigned CMacMIDIMgr::OutShortMsg(RtMidiOut* out, unsigned message) {
    if (!out)
        return MMSYSERR_ERROR;
    return OutShortMsgRtMidi(out, message);
}

// Example: 0x007F3C90 has status 0x90 and size 3, and is sent as 90 3C 7F. For 0x000005C0 the size
// is 2, and only C0 05 goes out.
unsigned CMacMIDIMgr::OutShortMsgRtMidi(RtMidiOut* out, unsigned message) {
    const unsigned size = GetMsgSize(static_cast<unsigned char>(message & 0xFF));
    if (size == 0)
        return MIDIERR_INVALIDDATA;
    // Status first, then the data bytes; the engine's device number in the top byte is never sent.
    const unsigned char bytes[3] = {static_cast<unsigned char>(message & 0xFF),
                                    static_cast<unsigned char>((message >> 8) & 0xFF),
                                    static_cast<unsigned char>((message >> 16) & 0xFF)};
    // Held through the send, so that OutClose on another thread cannot delete the client in the
    // middle of it.
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // A client this manager does not hold (closed, or never one of its own) is never touched.
    if (!IsOutClient(out))
        return MMSYSERR_ERROR;
    try {
        m_library->SendMessage(out, bytes, size);
    } catch (const RtMidiError&) {
        return MMSYSERR_ERROR;
    }
    return MMSYSERR_NOERROR;
}

unsigned CMacMIDIMgr::InStart(RtMidiIn* in) {
    if (!in)
        return MMSYSERR_INVALPARAM;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (in != m_pIn)
        return MMSYSERR_INVALPARAM;
    // Set before the callback is installed, so the first message already measures from this start.
    // Starting again resets the clock and replaces the callback.
    m_dwStartTime = timeGetTime();
    try {
        m_library->SetInputCallback(in, CoreMIDIInputProc, this);
    } catch (const RtMidiError&) {
        return MMSYSERR_ERROR;
    }
    return MMSYSERR_NOERROR;
}

// Stops delivery only: the port stays open and the callback given to InOpen is remembered, so
// InStart can resume.
unsigned CMacMIDIMgr::InStop(RtMidiIn* in) {
    if (!in)
        return MMSYSERR_INVALPARAM;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (in != m_pIn)
        return MMSYSERR_INVALPARAM;
    try {
        m_library->CancelInputCallback(in);
    } catch (const RtMidiError&) {
        return MMSYSERR_ERROR;
    }
    return MMSYSERR_NOERROR;
}

// The user pointer is compared with sm_manager before it is dereferenced, so a message for a
// manager that is no longer the registered one is dropped.
void CMacMIDIMgr::CoreMIDIInputProc(double, const std::vector<unsigned char>& bytes, void* user) {
    auto* manager = static_cast<CMacMIDIMgr*>(user);
    if (!manager || manager != sm_manager || bytes.empty())
        return;
    const unsigned size = GetMsgSize(bytes[0]);
    // A refused status, or fewer bytes than the status calls for, is dropped rather than packed from past its end.
    if (size == 0 || bytes.size() < size)
        return;
    // Packs the bytes with the status lowest, the reverse of OutShortMsgRtMidi: 90 3C 7F becomes
    // 0x007F3C90. Bytes beyond the size are ignored.
    unsigned word = 0;
    for (unsigned i = 0; i < size; ++i)
        word |= static_cast<unsigned>(bytes[i]) << (8 * i);
    NVMIDIINPROC proc = nullptr;
    RtMidiIn* client = nullptr;
    unsigned instance = 0;
    unsigned start = 0;
    {
        // Takes one consistent copy of the state and releases the lock before the callback, so
        // engine code does not run while m_lock is held here.
        std::lock_guard<std::recursive_mutex> guard(manager->m_lock);
        proc = manager->m_pInputProc;
        client = manager->m_pIn;
        instance = manager->m_dwInstance;
        start = manager->m_dwStartTime;
    }
    // Null until an InOpen has succeeded, as InStart does not demand one.
    if (!proc)
        return;
    // The library stamps each message with the seconds since the previous one; the engine wants milliseconds
    // since the input started, which the clock gives at once.
    proc(client, MIM_DATA, instance, word, timeGetTime() - start);
}

} // namespace nv
