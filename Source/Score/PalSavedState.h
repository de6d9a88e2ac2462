// A saved palette state. Nothing in the program builds one any more; score files from version 581 on carry a
// block for it after the document settings, which is read and passed over.
#pragma once

#include "Source/Mac/MacMFC/CString.h"

#include <QByteArray>

namespace nv {

class CENFLoader;

class CPalSavedState {
public:
    // The version from which the score record holds the block.
    static constexpr unsigned short kFirstVersion = 581;

    CPalSavedState(const CString& name, const QByteArray& data, long value)
        : m_strName(name), m_Data(data), m_nValue(value) {}

    const CString& GetName() const { return m_strName; }
    void SetName(const CString& name) { m_strName = name; }

    // Reads the block and discards it: a presence byte (0 ends the block), then a 32-bit number, a byte array,
    // an array of 16-bit values and two lists of optional 8-byte entries. Answers false when the block runs past
    // the end of the data.
    static bool Load(CENFLoader& loader);

private:
    CString m_strName;
    QByteArray m_Data;
    long m_nValue;
};

} // namespace nv
