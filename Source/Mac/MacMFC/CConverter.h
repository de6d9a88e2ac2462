// Translation tables between Qt key codes and Win32 virtual keys. The keyboard handlers of the framework's windows
// take virtual keys (OnKeyDown(VK_LEFT ...)); Qt delivers its own codes. The tables are filled on first use and
// never cleared.
#pragma once

#include <map>
#include <string>

namespace nv {

// A file-system reference: the absolute path of an object that may not exist yet (the audio writer names the
// file it is about to create).
struct FSRef {
    std::string path;
};

class CConverter {
public:
    CConverter() = delete;

    // Qt key code (Qt::Key) to virtual key; 83 entries once filled.
    static std::map<int, unsigned char> sm_winKeys;
    // Virtual key to Qt key code; 89 entries once filled.
    static std::map<unsigned char, int> sm_macKeys;

    // Fill the tables; true.
    static bool InitWinKeys();
    static bool InitMacKeys();
    // The tables live as long as the process: nothing to do.
    static void CleanUp() {}

    // The virtual key of a Qt key code: 0 for codes above 0x01FFFFFF (modifier bits included) and for codes
    // without an entry. Fills the table when it is empty.
    static unsigned char WinKeyFromQtKey(int qtKey);
    // The Qt key code of a virtual key: 0 (no answer) for keys above 222, keys without an entry and keys whose
    // entry is 0. Fills the table when it is empty.
    static int QtKeyFromWinKey(int virtualKey);

    // False for a null path or one that cannot be made absolute, and when the folder that would hold it does
    // not exist; otherwise ref holds the absolute path and the result is true.
    static bool CString2FSRef(const char* path, FSRef& ref);
};

} // namespace nv
