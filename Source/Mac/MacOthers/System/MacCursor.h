// Cursors by numeric id, as the Win32 LoadCursorA hands them out: the standard system cursors over Qt's cursor
// shapes, and the application's own cursors drawn from its embedded cursor files (the picture from the file's
// content, the hot spot from its header). Every cursor loaded is cached by id for the life of the process, on the
// user-interface thread (no lock).
#pragma once

#include <QCursor>

#include <cstdint>
#include <map>

class QWidget;

namespace nv {

class CCursor {
public:
    virtual ~CCursor();
    CCursor(const CCursor&) = delete;
    CCursor& operator=(const CCursor&) = delete;

    // Gives the widget the cursor; false for a null widget.
    virtual bool SetCursor(QWidget* pWidget) const;

    const QCursor& GetQCursor() const { return m_cursor; }

    // The cached cursor of the id, or null.
    static CCursor* LoadCursorA(int nID);
    // Removes a cached cursor from the cache and deletes it: 1; 0 for null or a cursor the cache does not hold.
    static int DestroyCursor(CCursor* pCursor);
    // Deletes every cached cursor and the cache.
    static void FreeCursors();

protected:
    explicit CCursor(const QCursor& cursor) : m_cursor(cursor) {}
    // Enters the cursor under the id (owned by the cache from now on).
    static void Cache(int nID, CCursor* pCursor);

    QCursor m_cursor;

private:
    static std::map<int, CCursor*>* sm_cursors;
};

// A standard cursor of the Win32 ids 32512 to 32516, 32640 to 32646 and 32648 to 32651.
class CThemeCursor : public CCursor {
public:
    explicit CThemeCursor(Qt::CursorShape shape) : CCursor(QCursor(shape)), m_nShape(shape) {}
    ~CThemeCursor() override;

    bool SetCursor(QWidget* pWidget) const override { return CCursor::SetCursor(pWidget); }
    int GetShape() const { return m_nShape; }

    // A new cached cursor for a standard id; null for any other id.
    static CCursor* LoadCursorA(int nID);

private:
    int m_nShape;
};

// One of the application's cursors, from the file the cursor map names for its id.
class CNamedPixMapCursor : public CCursor {
public:
    // The start of a Windows cursor file and its first directory entry, as read (little-endian).
    struct WinCursor {
        unsigned short reserved = 0;
        unsigned short type = 0;
        unsigned short count = 0;
        unsigned char width = 0;
        unsigned char height = 0;
        unsigned char colorCount = 0;
        unsigned char reserved2 = 0;
        short xHotSpot = 0;
        short yHotSpot = 0;
        // The rest of the directory entry and of the image header.
        unsigned char rest[56] = {};
    };
    static constexpr unsigned kWinCursorSize = 70;

    explicit CNamedPixMapCursor(const QCursor& cursor) : CCursor(cursor) {}
    ~CNamedPixMapCursor() override;

    bool SetCursor(QWidget* pWidget) const override { return CCursor::SetCursor(pWidget); }

    // The cursor of the id: the cached one when it is loaded already; otherwise, when the cursor map names a file
    // whose header reads and whose picture loads, a new cursor with the header's hot spot, cached. Null, without a
    // message, when the id has no file or the file is not a cursor file.
    static CCursor* LoadCursorA(int nID);
    // Reads the header of a Windows cursor file: false unless the file opens, its length is 2 more than a multiple
    // of 4, and all 70 header bytes are there.
    static bool LoadWinCursor(const char* lpszPath, WinCursor& header);
};

// The cursor for a resource id in the low 16 bits of lpCursorName: cached, else standard, else the application's
// own; null when none applies. The instance is not used.
void* LoadCursorA(void* hInstance, const char* lpCursorName);
// Wide names are not served: null.
void* LoadCursorW(void* hInstance, const wchar_t* lpCursorName);
// Gives the widget a cursor loaded by LoadCursorA (nothing for null); returns null, as no previous cursor is kept.
void* SetCursor(void* hCursor, QWidget* pWidget);
// CCursor::DestroyCursor of a cursor loaded by LoadCursorA.
int DestroyCursor(void* hCursor);

// The Win32 resource name of a numeric id.
inline const char* MAKEINTRESOURCEA(unsigned nID) {
    return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(nID & 0xFFFFu));
}

} // namespace nv
