// A MIDI library for the port manager without a MIDI system: clients are opaque handles of its own, the ports are
// the names a test gives, and every message sent is recorded. Each operation can be made to throw the library's
// error, as RtMidi throws for a port that has gone.
#pragma once

#include "Source/Mac/MacOthers/System/MacMIDIMgr.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace nvtest {

class FakeMidiPortLibrary : public nv::CMidiPortLibrary {
public:
    struct Client {
        bool output = true;
        std::string name;
        unsigned queueLimit = 0;
        int openPort = -1; // -1 none
        std::string portName;
        InputCallback callback = nullptr;
        void* user = nullptr;
    };
    struct Sent {
        const Client* client;
        std::vector<unsigned char> bytes;
    };

    FakeMidiPortLibrary();
    ~FakeMidiPortLibrary() override;

    RtMidiOut* CreateOutClient(const std::string& clientName) override;
    RtMidiIn* CreateInClient(const std::string& clientName, unsigned queueLimit) override;
    void DeleteClient(RtMidiOut* client) override;
    void DeleteClient(RtMidiIn* client) override;
    unsigned GetPortCount(RtMidiOut* client) override;
    std::string GetPortName(RtMidiOut* client, unsigned port) override;
    void OpenPort(RtMidiOut* client, unsigned port, const std::string& portName) override;
    void ClosePort(RtMidiOut* client) override;
    bool IsPortOpen(RtMidiOut* client) override;
    void SendMessage(RtMidiOut* client, const unsigned char* bytes, unsigned size) override;
    unsigned GetPortCount(RtMidiIn* client) override;
    std::string GetPortName(RtMidiIn* client, unsigned port) override;
    void OpenPort(RtMidiIn* client, unsigned port, const std::string& portName) override;
    void ClosePort(RtMidiIn* client) override;
    bool IsPortOpen(RtMidiIn* client) override;
    void SetInputCallback(RtMidiIn* client, InputCallback callback, void* user) override;
    void CancelInputCallback(RtMidiIn* client) override;

    // The client behind a handle, or null when the handle is not (or no longer) one of this library's.
    Client* Find(const void* handle) const;
    // Hands a received message to the input client's callback, as the library's input thread would.
    void Receive(const std::vector<unsigned char>& bytes);

    std::vector<std::string> outPorts;
    std::vector<std::string> inPorts;
    // Operations ("CreateOutClient", "OpenPort", "SendMessage", ...) that throw the library's error.
    std::set<std::string> throwing;
    std::vector<Sent> sent;
    std::vector<std::string> deleted; // names of the clients deleted, in order

private:
    void MaybeThrow(const char* op) const;
    std::vector<std::unique_ptr<Client>> m_clients;
};

} // namespace nvtest
