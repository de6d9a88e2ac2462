// Small helpers shared by the typed-settings tests: the raw value the store holds under a setting id, and ENF
// byte streams built from and compared with plain byte lists.
#pragma once

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Mac/MacMFC/Settings/PropertyItem.h"
#include "Source/Mac/MacOthers/System/MacPreferences.h"

#include <QVariant>

#include <memory>
#include <vector>

namespace nvtest {

using Bytes = std::vector<unsigned char>;

// What the store keeps under the setting id, with its kind; invalid when nothing is stored.
inline QVariant StoredSetting(unsigned id) {
    nv::CMacPreferences store("Velmora", "Notavia Reader", nv::CMacPreferences::CurrentUser,
                              nv::CMacPreferences::AnyHost);
    if (!store.FindDictionary(nv::kSettingsSection))
        return QVariant();
    return store.GetObject(nv::GetSettingKey(id));
}

inline Bytes StreamBytes(const nv::CENFSaver& saver) {
    char* data = nullptr;
    const int length = saver.CopyBuffer(data);
    std::unique_ptr<char[]> owned(data);
    return Bytes(owned.get(), owned.get() + length);
}

// A reader over the bytes as the body of a file of the given version.
inline std::unique_ptr<nv::CENFLoader> StreamOf(const Bytes& body, unsigned short version = 586) {
    nv::CENFSaver saver("");
    const unsigned magic = nv::CENFLoader::kMagicENF;
    saver.AddNumber(reinterpret_cast<const char*>(&magic), 4);
    saver.AddNumber(reinterpret_cast<const char*>(&version), 2);
    for (unsigned char byte : body)
        saver.AddNumber(reinterpret_cast<const char*>(&byte), 1);
    auto loader = std::make_unique<nv::CENFLoader>(&saver, nullptr);
    loader->LoadHeader();
    return loader;
}

} // namespace nvtest
