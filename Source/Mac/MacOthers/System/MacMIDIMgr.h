// The MIDI port manager: the engine's MIDI output and input ports, reached through the RtMidi library over ALSA.
//
// The framework's Win32-style MIDI functions forward to the one manager (it installs itself as the framework's
// IMidiDeviceManager while it exists), so it answers in Win32 terms: 0 success, 1 general error, 2 bad port,
// 7 no client, 8 not supported, 11 invalid parameter, 70 a message a port cannot carry. A machine without an ALSA
// sequencer (a container, a build machine) has a manager without clients: 0 ports, and every open refused.
//
// The library throws for a port that is not there or has gone; the manager checks each port index against the
// client's list and turns any library error into result 1, so no exception leaves it (its callers hold the
// engine's lock).
#pragma once

#include "Source/Mac/MacMFC/WinApi/MidiDevices.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class RtMidiOut;
class RtMidiIn;

namespace nv {

// The input procedure of midiInOpen: (input client, kind MIM_OPEN or MIM_DATA, instance, packed message, time).
typedef void (*NVMIDIINPROC)(RtMidiIn* client, unsigned message, unsigned long long instance, unsigned long long param1,
                             unsigned long long param2);

struct CRtMidiInputBinding;

// The MIDI library as the port manager uses it: RtMidi over ALSA, unless a test puts another one in its place.
// Every member may throw RtMidiError as the library does.
class CMidiPortLibrary {
public:
    // Called on the library's input thread for each received message: the seconds since the previous one, its bytes.
    typedef void (*InputCallback)(double timeStamp, const std::vector<unsigned char>& bytes, void* user);

    CMidiPortLibrary();
    virtual ~CMidiPortLibrary();
    CMidiPortLibrary(const CMidiPortLibrary&) = delete;
    CMidiPortLibrary& operator=(const CMidiPortLibrary&) = delete;

    virtual RtMidiOut* CreateOutClient(const std::string& clientName);
    virtual RtMidiIn* CreateInClient(const std::string& clientName, unsigned queueLimit);
    virtual void DeleteClient(RtMidiOut* client);
    virtual void DeleteClient(RtMidiIn* client);

    virtual unsigned GetPortCount(RtMidiOut* client);
    virtual std::string GetPortName(RtMidiOut* client, unsigned port);
    virtual void OpenPort(RtMidiOut* client, unsigned port, const std::string& portName);
    virtual void ClosePort(RtMidiOut* client);
    virtual bool IsPortOpen(RtMidiOut* client);
    virtual void SendMessage(RtMidiOut* client, const unsigned char* bytes, unsigned size);

    virtual unsigned GetPortCount(RtMidiIn* client);
    virtual std::string GetPortName(RtMidiIn* client, unsigned port);
    virtual void OpenPort(RtMidiIn* client, unsigned port, const std::string& portName);
    virtual void ClosePort(RtMidiIn* client);
    virtual bool IsPortOpen(RtMidiIn* client);
    virtual void SetInputCallback(RtMidiIn* client, InputCallback callback, void* user);
    virtual void CancelInputCallback(RtMidiIn* client);

    // The library of the program: RtMidi.
    static CMidiPortLibrary* GetDefault();

private:
    // RtMidi's input callback carries one user value: each input client's callback and user value, bound to it.
    std::mutex m_bindingsLock;
    std::map<RtMidiIn*, std::unique_ptr<CRtMidiInputBinding>> m_bindings;
};

class CMacMIDIMgr : public IMidiDeviceManager {
public:
    // Becomes sm_manager and the framework's device manager; a null library means RtMidi. The library is not owned.
    explicit CMacMIDIMgr(CMidiPortLibrary* library = nullptr);
    ~CMacMIDIMgr() override;
    CMacMIDIMgr(const CMacMIDIMgr&) = delete;
    CMacMIDIMgr& operator=(const CMacMIDIMgr&) = delete;

    // Makes the input client and then the output client, replacing earlier ones. Without a MIDI system to reach
    // the manager goes on without clients (0 ports) and still answers true: the program runs without MIDI ports.
    bool Initialize();

    unsigned OutGetNumDevs() override;
    unsigned InGetNumDevs() override;
    unsigned OutGetDevCaps(unsigned port, tagMIDIOUTCAPSA* caps, unsigned size) override;
    unsigned InGetDevCaps(unsigned port, tagMIDIINCAPSA* caps, unsigned size) override;
    unsigned OutOpen(RtMidiOut** out, unsigned port, unsigned long long callback, unsigned long long instance,
                     unsigned flags) override;
    unsigned OutOpenRtMidi(RtMidiOut** out, unsigned port, unsigned long long callback, unsigned long long instance,
                           unsigned flags);
    unsigned InOpen(RtMidiIn** in, unsigned port, unsigned long long callback, unsigned long long instance,
                    unsigned flags) override;
    unsigned OutClose(RtMidiOut* out) override;
    unsigned InClose(RtMidiIn* in) override;
    unsigned OutReset(RtMidiOut* out) override;
    unsigned InReset(RtMidiIn* in) override;
    unsigned OutGetVolume(RtMidiOut* out, unsigned* volume) override;
    unsigned OutSetVolume(RtMidiOut* out, unsigned volume) override;
    unsigned OutShortMsg(RtMidiOut* out, unsigned message) override;
    unsigned OutShortMsgRtMidi(RtMidiOut* out, unsigned message);
    unsigned InStart(RtMidiIn* in) override;
    unsigned InStop(RtMidiIn* in) override;

    // Bytes of a message by its status byte; 0 for a status a port cannot carry.
    static unsigned GetMsgSize(unsigned char status);

    // The library's input callback: packs a received message and hands it to the input procedure.
    static void CoreMIDIInputProc(double timeStamp, const std::vector<unsigned char>& bytes, void* user);

    static CMacMIDIMgr* sm_manager;

    RtMidiOut* m_pOut = nullptr;
    RtMidiIn* m_pIn = nullptr;
    NVMIDIINPROC m_pInputProc = nullptr;
    unsigned m_dwInstance = 0;
    unsigned m_dwStartTime = 0;

private:
    // "NVMIDI" followed by the suffix.
    static std::string ClientName(const char* suffix);
    // Whether the pointer is one of this manager's output clients (the shared one or one of a further port).
    bool IsOutClient(RtMidiOut* out) const;
    void DeleteClients();

    CMidiPortLibrary* m_library;
    // One output client holds one port: a port opened while the shared client holds another gets a client of its
    // own, made at open and deleted at close.
    std::set<RtMidiOut*> m_portClients;
    // Guards the clients against calls from several threads (the engine's and the user interface's).
    mutable std::recursive_mutex m_lock;
};

} // namespace nv
