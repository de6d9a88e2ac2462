/*
 * Moves text and pixmaps between the program and Qt's clipboard, with Win32-style functions
 * layered on top. Those functions share the one CMacPasteboard in sClipboard: OpenClipboard and
 * IsClipboardFormatAvailable create it, while emptying, getting and setting data only look it up
 * and fail until it exists. Copies and queries refresh both flags from the clipboard first, so a
 * change made by another program is noticed.
 */
#include "Source/Mac/MacOthers/System/MacPasteboard.h"

#include "Source/Mac/MacMFC/WinApi/LocalMemory.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPixmap>
#include <QString>

#include <cstring>

namespace nv {

std::unique_ptr<CMacPasteboard> CMacPasteboard::sClipboard;

namespace {

// The system clipboard; null without a graphical application.
QClipboard* Clipboard() {
    // The cast gives null both for no application object and for a console-only QCoreApplication,
    // so Qt's clipboard is not asked for without a graphical one.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    return QGuiApplication::clipboard();
}

} // namespace

CMacPasteboard::CMacPasteboard() {
    CheckForChanges();
}

CMacPasteboard::~CMacPasteboard() = default;

bool CMacPasteboard::CheckForChanges() {
    // Both flags drop first, so a missing clipboard or missing data leaves them false instead of
    // stale.
    m_bHasText = false;
    m_bHasImage = false;
    if (QClipboard* pClipboard = Clipboard()) {
        if (const QMimeData* pData = pClipboard->mimeData()) {
            m_bHasText = pData->hasText();
            m_bHasImage = pData->hasImage();
        }
    }
    return m_bHasImage;
}

bool CMacPasteboard::CreateClipboard() {
    if (sClipboard)
        return false;
    sClipboard = std::make_unique<CMacPasteboard>();
    return true;
}

bool CMacPasteboard::PutText(QString* pText) {
    QClipboard* pClipboard = Clipboard();
    if (!pText || !pClipboard)
        return false;
    pClipboard->setText(*pText);
    m_bHasText = true;
    return true;
}

QString* CMacPasteboard::CopyText() {
    CheckForChanges();
    if (!m_bHasText)
        return nullptr;
    // This second Clipboard() call needs no null check: the flag is true only if the refresh above
    // found a clipboard.
    return new QString(Clipboard()->text());
}

bool CMacPasteboard::ContainsText() {
    CheckForChanges();
    return m_bHasText;
}

bool CMacPasteboard::PutImage(QPixmap* pImage) {
    QClipboard* pClipboard = Clipboard();
    if (!pImage || !pClipboard)
        return false;
    pClipboard->setPixmap(*pImage);
    m_bHasImage = true;
    return true;
}

QPixmap* CMacPasteboard::CopyImage() {
    CheckForChanges();
    if (!m_bHasImage)
        return nullptr;
    return new QPixmap(Clipboard()->pixmap());
}

bool CMacPasteboard::ContainsImage() {
    CheckForChanges();
    return m_bHasImage;
}

bool CMacPasteboard::Clear() {
    if (QClipboard* pClipboard = Clipboard())
        pClipboard->clear();
    m_bHasText = false;
    m_bHasImage = false;
    return true;
}

// ---- Win32 clipboard

int OpenClipboard(QWidget*) {
    CMacPasteboard::CreateClipboard();
    return 1;
}

int CloseClipboard() {
    return 1;
}

unsigned RegisterClipboardFormat(const char*) {
    return 0;
}

int EmptyClipboard() {
    CMacPasteboard* pBoard = CMacPasteboard::Get();
    return pBoard && pBoard->Clear() ? 1 : 0;
}

int IsClipboardFormatAvailable(unsigned uFormat) {
    CMacPasteboard::CreateClipboard();
    // Not null here, since the call above has just made sure the instance exists.
    CMacPasteboard* pBoard = CMacPasteboard::Get();
    if (uFormat == CF_DIB)
        return pBoard->ContainsImage() ? 1 : 0;
    if (uFormat == CF_TEXT)
        return pBoard->ContainsText() ? 1 : 0;
    return 0;
}

void* GetClipboardData(unsigned uFormat) {
    CMacPasteboard* pBoard = CMacPasteboard::Get();
    if (!pBoard)
        return nullptr;
    if (uFormat == CF_DIB)
        return pBoard->CopyImage();
    if (uFormat != CF_TEXT)
        return nullptr;
    std::unique_ptr<QString> pText(pBoard->CopyText());
    if (!pText)
        return nullptr;
    const QByteArray utf8 = pText->toUtf8();
    // The size counts UTF-8 bytes, not characters: a lone "é" takes 2 bytes and so a block of 3,
    // the last for the zero.
    void* hMem = NV_LocalAlloc(0, static_cast<unsigned long>(utf8.size()) + 1);
    if (!hMem)
        return nullptr;
    auto* pBlock = static_cast<char*>(NV_LocalLock(hMem));
    std::memcpy(pBlock, utf8.constData(), static_cast<std::size_t>(utf8.size()));
    pBlock[utf8.size()] = '\0';
    NV_LocalUnlock(hMem);
    return hMem;
}

void* SetClipboardData(unsigned uFormat, void* hMem) {
    CMacPasteboard* pBoard = CMacPasteboard::Get();
    if (!hMem || !pBoard)
        return nullptr;
    if (uFormat == CF_DIB)
        return pBoard->PutImage(static_cast<QPixmap*>(hMem)) ? hMem : nullptr;
    if (uFormat != CF_TEXT)
        return nullptr;
    const auto* pBlock = static_cast<const char*>(NV_LocalLock(hMem));
    // The block's size bounds the search for the zero below.
    const std::size_t nSize = static_cast<std::size_t>(NV_LocalSize(hMem));
    if (!pBlock)
        return nullptr;
    // The text ends at its zero, and never beyond the block, terminated or not.
    const void* pZero = std::memchr(pBlock, '\0', nSize);
    // A 6-byte block "abc", zero, "xy" gives length 3; a 3-byte block "abc" without a zero also
    // gives 3, its whole size.
    const std::size_t nLength = pZero ? static_cast<std::size_t>(static_cast<const char*>(pZero) - pBlock) : nSize;
    // The QString holds its own decoded copy, so the block can be unlocked before the text is put.
    QString text = QString::fromUtf8(pBlock, static_cast<qsizetype>(nLength));
    NV_LocalUnlock(hMem);
    return pBoard->PutText(&text) ? hMem : nullptr;
}

} // namespace nv
