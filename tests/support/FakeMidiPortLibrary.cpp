/*
 * Keeps a list of client records and hands out their addresses as RtMidi handles, so port code
 * runs without MIDI hardware. Creating a client adds a record, the open, close and callback
 * operations change it, and deleting removes it. Output and input clients share the list and
 * differ in the output flag. Operations that can be made to throw check for that first, so a
 * forced error leaves the records and the sent list unchanged.
 */
#include "tests/support/FakeMidiPortLibrary.h"

#include <RtMidi.h>

#include <algorithm>

namespace nvtest {

FakeMidiPortLibrary::FakeMidiPortLibrary() = default;
FakeMidiPortLibrary::~FakeMidiPortLibrary() = default;

// The output and input overloads share one name, so "OpenPort" in throwing makes both of them
// fail.
void FakeMidiPortLibrary::MaybeThrow(const char* op) const {
    if (throwing.count(op))
        throw RtMidiError(std::string("fake failure of ") + op, RtMidiError::DRIVER_ERROR);
}

// Compares addresses without dereferencing the handle, so a stale or foreign pointer may be passed
// in.
FakeMidiPortLibrary::Client* FakeMidiPortLibrary::Find(const void* handle) const {
    for (const auto& client : m_clients) {
        if (client.get() == handle)
            return client.get();
    }
    return nullptr;
}

// The handles are the addresses of the fake's records: opaque to the manager, never used as the library's types.
RtMidiOut* FakeMidiPortLibrary::CreateOutClient(const std::string& clientName) {
    MaybeThrow("CreateOutClient");
    auto client = std::make_unique<Client>();
    client->name = clientName;
    m_clients.push_back(std::move(client));
    // Read back from the list because the move above left client empty. The record itself is on
    // the heap, so the handle stays valid when the vector grows.
    return reinterpret_cast<RtMidiOut*>(m_clients.back().get());
}

RtMidiIn* FakeMidiPortLibrary::CreateInClient(const std::string& clientName, unsigned queueLimit) {
    MaybeThrow("CreateInClient");
    auto client = std::make_unique<Client>();
    // Records count as output by default; without this line Receive would skip the client.
    client->output = false;
    client->name = clientName;
    client->queueLimit = queueLimit;
    m_clients.push_back(std::move(client));
    return reinterpret_cast<RtMidiIn*>(m_clients.back().get());
}

void FakeMidiPortLibrary::DeleteClient(RtMidiOut* client) {
    Client* record = Find(client);
    if (!record)
        return;
    // The name is copied before the erase, which destroys the record. An unknown handle never gets
    // here and leaves no trace in deleted.
    deleted.push_back(record->name);
    m_clients.erase(std::find_if(m_clients.begin(), m_clients.end(), [&](const auto& c) { return c.get() == record; }));
}

// Both kinds of handle are addresses of the same record type, so one lookup serves both.
void FakeMidiPortLibrary::DeleteClient(RtMidiIn* client) {
    DeleteClient(reinterpret_cast<RtMidiOut*>(client));
}

unsigned FakeMidiPortLibrary::GetPortCount(RtMidiOut*) {
    MaybeThrow("GetPortCount");
    return static_cast<unsigned>(outPorts.size());
}

// An index past the end gives an empty name, whereas OpenPort throws for it.
std::string FakeMidiPortLibrary::GetPortName(RtMidiOut*, unsigned port) {
    MaybeThrow("GetPortName");
    return port < outPorts.size() ? outPorts[port] : std::string();
}

void FakeMidiPortLibrary::OpenPort(RtMidiOut* client, unsigned port, const std::string& portName) {
    MaybeThrow("OpenPort");
    // Ports count from 0: with two names in outPorts, 0 and 1 open and 2 throws. The list is read
    // at each call, so a test can make a port vanish by removing its name.
    if (port >= outPorts.size())
        throw RtMidiError("no such port", RtMidiError::INVALID_PARAMETER);
    // The handle must belong to a client not yet deleted; the close, send and callback operations
    // need the same.
    Client* record = Find(client);
    record->openPort = static_cast<int>(port);
    record->portName = portName;
}

// Only the port number is cleared; portName still tells which name was used last.
void FakeMidiPortLibrary::ClosePort(RtMidiOut* client) {
    Find(client)->openPort = -1;
}

bool FakeMidiPortLibrary::IsPortOpen(RtMidiOut* client) {
    // Port 0 is a real port, so it counts as open; only -1 means none.
    return Find(client)->openPort >= 0;
}

void FakeMidiPortLibrary::SendMessage(RtMidiOut* client, const unsigned char* bytes, unsigned size) {
    MaybeThrow("SendMessage");
    // The bytes are copied, so the caller may reuse its buffer. The client is kept by address, so
    // its fields can be read only until it is deleted.
    sent.push_back(Sent{Find(client), std::vector<unsigned char>(bytes, bytes + size)});
}

unsigned FakeMidiPortLibrary::GetPortCount(RtMidiIn*) {
    MaybeThrow("GetPortCount");
    return static_cast<unsigned>(inPorts.size());
}

std::string FakeMidiPortLibrary::GetPortName(RtMidiIn*, unsigned port) {
    MaybeThrow("GetPortName");
    return port < inPorts.size() ? inPorts[port] : std::string();
}

void FakeMidiPortLibrary::OpenPort(RtMidiIn* client, unsigned port, const std::string& portName) {
    MaybeThrow("OpenPort");
    if (port >= inPorts.size())
        throw RtMidiError("no such port", RtMidiError::INVALID_PARAMETER);
    Client* record = Find(client);
    record->openPort = static_cast<int>(port);
    record->portName = portName;
}

void FakeMidiPortLibrary::ClosePort(RtMidiIn* client) {
    Find(client)->openPort = -1;
}

bool FakeMidiPortLibrary::IsPortOpen(RtMidiIn* client) {
    return Find(client)->openPort >= 0;
}

void FakeMidiPortLibrary::SetInputCallback(RtMidiIn* client, InputCallback callback, void* user) {
    Client* record = Find(client);
    record->callback = callback;
    record->user = user;
}

void FakeMidiPortLibrary::CancelInputCallback(RtMidiIn* client) {
    Client* record = Find(client);
    record->callback = nullptr;
    record->user = nullptr;
}

void FakeMidiPortLibrary::Receive(const std::vector<unsigned char>& bytes) {
    for (const auto& client : m_clients) {
        // Delivers to each input client with a callback, whether or not its port is open, on the
        // calling thread. A callback must not create or delete clients, because this loop is
        // walking the list.
        if (!client->output && client->callback)
            client->callback(0.0, bytes, client->user);
    }
}

} // namespace nvtest
