// Text and images through the system clipboard, and the Win32 clipboard functions on top of it (format 1 text as
// UTF-8, format 8 an image as a QPixmap*). One pasteboard serves the process, made on first use, on the
// user-interface thread.
#pragma once

#include <memory>

class QPixmap;
class QString;
class QWidget;

namespace nv {

constexpr unsigned CF_TEXT = 1;
constexpr unsigned CF_DIB = 8;

class CMacPasteboard {
public:
    // Flags from the clipboard's current contents.
    CMacPasteboard();
    ~CMacPasteboard();
    CMacPasteboard(const CMacPasteboard&) = delete;
    CMacPasteboard& operator=(const CMacPasteboard&) = delete;

    // Refreshes both flags (false when the clipboard holds nothing or there is no clipboard); the image flag.
    bool CheckForChanges();

    // False, with nothing put, for null.
    bool PutText(QString* pText);
    // A new string with the clipboard's text (the caller deletes it); null when there is none.
    QString* CopyText();
    bool ContainsText();

    // False, with nothing put, for null.
    bool PutImage(QPixmap* pImage);
    // A new pixmap with the clipboard's image (the caller deletes it); null when there is none.
    QPixmap* CopyImage();
    bool ContainsImage();

    // Empties the clipboard; true.
    bool Clear();

    // Makes the instance: false when it exists already.
    static bool CreateClipboard();
    // The instance, or null before it is made.
    static CMacPasteboard* Get() { return sClipboard.get(); }

    static std::unique_ptr<CMacPasteboard> sClipboard;

private:
    bool m_bHasText = false;
    bool m_bHasImage = false;
};

// Makes the pasteboard when missing; 1.
int OpenClipboard(QWidget* hWndNewOwner);
// 1.
int CloseClipboard();
// Formats are not registered: 0.
unsigned RegisterClipboardFormat(const char* lpszFormat);
// Empties the clipboard: 1; 0 without the pasteboard.
int EmptyClipboard();
// Makes the pasteboard when missing; whether the clipboard holds text (format 1) or an image (format 8); 0 for
// other formats.
int IsClipboardFormatAvailable(unsigned uFormat);
// Format 8: a new QPixmap* (the caller deletes it); format 1: a new local-memory handle holding the text as UTF-8
// and a terminating zero (the caller frees it). Null without the pasteboard, without such data, and for other
// formats.
void* GetClipboardData(unsigned uFormat);
// Puts a copy of the data: format 8 a QPixmap*, format 1 a local-memory handle holding UTF-8 text (up to its
// zero or the end of its block). The data stays the caller's. Returns hMem on success, null otherwise (null
// data, no pasteboard, other formats).
void* SetClipboardData(unsigned uFormat, void* hMem);

} // namespace nv
