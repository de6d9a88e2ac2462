/*
 * Moves bytes between callers and a CFile through one buffer, and numbers the objects it meets so
 * that later references can be short tags. When loading, the bytes from m_lpBufCur to m_lpBufMax
 * are unread; when storing, those from m_lpBufStart to m_lpBufCur wait for the file. The
 * fixed-size operators, Read and Write work inside that range and refill or flush it when it runs
 * out. ReadObject and WriteObject lay tags on top and take their indexes from m_nMapCount. Bytes
 * still held at the end reach the file through Flush, Close or the destructor, while Abort drops
 * them.
 */
#include "Source/Mac/MacMFC/CArchive.h"

#include "Source/Mac/MacMFC/Arrays.h"
#include "Source/Mac/MacMFC/CException.h"
#include "Source/Mac/MacMFC/CFile.h"
#include "Source/Mac/MacMFC/Maps.h"
#include "base/logging.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace nv {

namespace {

constexpr unsigned short kNullTag = 0;
constexpr unsigned short kNewClassTag = 0xFFFF;
constexpr unsigned short kBigObjectTag = 0x7FFF;
// The class bit of a tag once widened to 32 bits; a 16-bit tag carries it in bit 15.
constexpr unsigned kClassTag = 0x80000000u;
// One below kBigObjectTag, because 0x7FFF as a 16-bit tag announces a 32-bit one and so cannot be
// an index itself.
constexpr unsigned kMaxSmallIndex = 0x7FFE;
// Keeps indexes clear of the kClassTag bit and inside the int range that the load array takes.
constexpr unsigned kMaxMapCount = 0x3FFFFFFEu;
// Larger than the widest fixed-size value (8 bytes), so an emptied buffer of the archive's own has
// room for one.
constexpr int kMinBufSize = 128;

// Reads from the file until a read returns nothing, nLeft bytes have come, or at least nEnough have come.
unsigned ReadLoop(CFile& file, unsigned char* lpTarget, unsigned nLeft, unsigned nEnough) {
    unsigned nRead = 0;
    while (nLeft > 0) {
        // The clamp keeps nLeft from wrapping below zero should the file report more than was
        // asked for.
        const unsigned nBytes = std::min(file.Read(lpTarget + nRead, nLeft), nLeft);
        if (nBytes == 0)
            break;
        nRead += nBytes;
        nLeft -= nBytes;
        // With nLeft 4096 and nEnough 10, reads of 6 and then 5 bytes end the loop at 11 instead
        // of waiting for a full buffer.
        if (nRead >= nEnough)
            break;
    }
    return nRead;
}

// Logs an exception caught where it cannot be passed on, and releases it.
void LogAndDelete(const char* what, CException* e) {
    // Stays -1 for exceptions that are neither archive nor file exceptions.
    int nCause = -1;
    if (auto* pArchive = DYNAMIC_DOWNCAST(CArchiveException, e))
        nCause = pArchive->m_cause;
    else if (auto* pFile = DYNAMIC_DOWNCAST(CFileException, e))
        nCause = pFile->m_cause;
    char szMessage[256];
    e->GetErrorMessage(szMessage, sizeof(szMessage));
    LOG(ERROR) << what << ": " << e->GetRuntimeClass()->m_lpszClassName << " cause " << nCause << " " << szMessage;
    // Comes last, since the log line still reads the exception's class name.
    e->Delete();
}

// Copies what the buffer holds, up to what is left to read, into the target; all three move on past it.
void TakeBuffered(unsigned char*& cur, const unsigned char* max, unsigned char*& target, unsigned& left) {
    const unsigned n = std::min(left, static_cast<unsigned>(max - cur));
    // Also covers a direct buffer without a window yet, where both pointers are null and nothing
    // may be copied.
    if (n == 0)
        return;
    std::memcpy(target, cur, n);
    cur += n;
    target += n;
    left -= n;
}

} // namespace

// The initialiser of m_nGrowSize calls IsLoading(), which reads m_nMode, so m_nMode must stay
// declared before m_nGrowSize in the class.
CArchive::CArchive(CFile* pFile, unsigned nMode, int nBufSize, void* lpBuf)
    : m_pDocument(nullptr), m_bForceFlat(1), m_bDirectBuffer(0), m_bBlocking(0), m_nObjectSchema(0xFFFFFFFFu),
      m_strFileName(pFile ? pFile->GetFilePath() : CString()), m_nMode(nMode), m_bUserBuf(1), m_nBufSize(nBufSize),
      m_pFile(pFile), m_lpBufCur(nullptr), m_lpBufMax(nullptr), m_lpBufStart(nullptr), m_nMapCount(0),
      m_pLoadArray(nullptr), m_pSchemaMap(nullptr), m_nGrowSize(IsLoading() ? 64 : 16), m_nHashSize(137) {
    if (pFile)
        m_bBlocking = (pFile->GetBufferPtr(CFile::bufferCheck) & CFile::bufferBlocking) != 0 ? 1 : 0;
    if (m_nBufSize < kMinBufSize) {
        m_nBufSize = kMinBufSize;
        // The caller's memory was described as smaller than the size now in force, so using it
        // would overrun it.
        lpBuf = nullptr;
    }
    // A caller's buffer takes precedence over direct buffering. It stays the caller's to free and
    // must outlive its use here.
    if (lpBuf) {
        m_lpBufStart = static_cast<unsigned char*>(lpBuf);
    } else if (pFile && (pFile->GetBufferPtr(CFile::bufferCheck) & CFile::bufferDirect) != 0) {
        // The file lends windows of its own memory; there is none until the first transfer.
        m_bDirectBuffer = 1;
    } else {
        m_ownBuffer = std::make_unique<unsigned char[]>(static_cast<size_t>(m_nBufSize));
        m_lpBufStart = m_ownBuffer.get();
        m_bUserBuf = 0;
    }
    m_lpBufMax = m_lpBufStart ? m_lpBufStart + m_nBufSize : nullptr;
    // A loading archive starts with its whole buffer counted as consumed, so the first read goes
    // to the file. The position past m_lpBufStart is also what lets FillBuffer read.
    m_lpBufCur = IsLoading() ? m_lpBufMax : m_lpBufStart;
}

CArchive::~CArchive() {
    // After Close or Abort the file is already detached and nothing is flushed here.
    if (m_pFile && (m_nMode & bNoFlushOnDelete) == 0) {
        // A destructor must not throw: a flush that fails here (disk full) is logged instead.
        try {
            Flush();
        } catch (CException* e) {
            const std::string what =
                std::string("flushing the archive of ") + m_strFileName.GetString() + " on destruction failed";
            LogAndDelete(what.c_str(), e);
        } catch (...) {
            LOG(ERROR) << "flushing the archive of " << m_strFileName.GetString() << " on destruction failed";
        }
    }
    m_pFile = nullptr;
    FreeBufferAndMaps();
}

// Serves both Abort and the destructor; a second call does no harm because the pointers are null
// by then. A caller's buffer is only forgotten, not freed.
void CArchive::FreeBufferAndMaps() {
    m_ownBuffer.reset();
    m_lpBufStart = m_lpBufCur = m_lpBufMax = nullptr;
    delete m_pSchemaMap;
    m_pSchemaMap = nullptr;
    // The load array and the store map share one union slot, so the mode decides which type is
    // deleted. Clearing one member afterwards clears the slot for both.
    if (IsLoading())
        delete m_pLoadArray;
    else
        delete m_pStoreMap;
    m_pLoadArray = nullptr;
    m_classIndexes.clear();
}

void CArchive::Throw(int cause) const {
    AfxThrowArchiveException(cause, cause == CArchiveException::endOfFile ? nullptr : m_strFileName.GetString());
}

CFile& CArchive::File() {
    if (!m_pFile)
        Throw(CArchiveException::genericException);
    return *m_pFile;
}

void CArchive::NextDirectWindow(unsigned nCommand) {
    void* pStart = nullptr;
    void* pMax = nullptr;
    File().GetBufferPtr(nCommand, static_cast<unsigned>(m_nBufSize), &pStart, &pMax);
    m_lpBufStart = static_cast<unsigned char*>(pStart);
    m_lpBufMax = static_cast<unsigned char*>(pMax);
    // A missing or reversed window becomes an empty one, so the size computed from the pointers is
    // never negative.
    if (!m_lpBufStart || m_lpBufMax < m_lpBufStart)
        m_lpBufMax = m_lpBufStart;
    m_lpBufCur = m_lpBufStart;
}

unsigned CArchive::GetObjectSchema() {
    const unsigned nResult = m_nObjectSchema;
    m_nObjectSchema = 0xFFFFFFFFu;
    return nResult;
}

void CArchive::Close() {
    // Runs while the file is still attached; if it throws, the archive stays open.
    Flush();
    m_pFile = nullptr;
    // Nothing may go into or come out of the buffer any more.
    m_lpBufCur = m_lpBufMax = m_lpBufStart;
}

void CArchive::Abort() {
    m_pFile = nullptr;
    FreeBufferAndMaps();
}

void CArchive::Flush() {
    if (!m_pFile)
        return;
    if (IsLoading()) {
        // Give the unread bytes back to the file.
        if (m_lpBufMax != m_lpBufCur)
            m_pFile->Seek(-static_cast<long long>(m_lpBufMax - m_lpBufCur), CFile::current);
        // Marks the buffer as used up, so the next read fetches from the file again.
        m_lpBufCur = m_lpBufMax;
        return;
    }
    const unsigned nHeld = static_cast<unsigned>(m_lpBufCur - m_lpBufStart);
    if (!m_bDirectBuffer) {
        if (nHeld != 0)
            m_pFile->Write(m_lpBufStart, nHeld);
        // The cursor goes back only once Write has returned, so the bytes are still held if it
        // throws.
        m_lpBufCur = m_lpBufStart;
    } else {
        // The bytes already lie in the file's own window, so they are committed by count rather
        // than written.
        if (nHeld != 0)
            m_pFile->GetBufferPtr(CFile::bufferCommit, nHeld);
        NextDirectWindow(CFile::bufferWrite);
    }
}

// Works in three steps. With a 4096-byte buffer holding 100 unread bytes, a request for 10000
// takes those 100, reads 8192 directly and takes the last 1708 through a refilled buffer.
unsigned CArchive::Read(void* lpBuf, unsigned nMax) {
    if (nMax == 0 || !lpBuf)
        return 0;
    if (!IsLoading())
        Throw(CArchiveException::writeOnly);
    auto* lpTarget = static_cast<unsigned char*>(lpBuf);
    unsigned nLeft = nMax;

    // 1. What the buffer holds.
    TakeBuffered(m_lpBufCur, m_lpBufMax, lpTarget, nLeft);
    if (nLeft == 0)
        return nMax;

    // 2. Whole buffer sizes straight from the file into the caller's memory.
    const unsigned nTemp = nLeft - nLeft % static_cast<unsigned>(m_nBufSize);
    // Bypassing the buffer keeps the stream in order only because step 1 has emptied it.
    const unsigned nRead = ReadLoop(File(), lpTarget, nTemp, nTemp);
    lpTarget += nRead;
    nLeft -= nRead;

    // 3. The rest through a refilled buffer.
    if (nLeft > 0 && nRead == nTemp) {
        if (m_bDirectBuffer) {
            NextDirectWindow(CFile::bufferRead);
        } else {
            // A blocking file is asked for no more than the caller still wants, as it might wait
            // for bytes that are not coming. Other files may fill the whole buffer ahead.
            const unsigned nAsk = m_bBlocking ? nLeft : static_cast<unsigned>(m_nBufSize);
            const unsigned nGot = ReadLoop(File(), m_lpBufStart, nAsk, nLeft);
            m_lpBufCur = m_lpBufStart;
            m_lpBufMax = m_lpBufStart + nGot;
        }
        TakeBuffered(m_lpBufCur, m_lpBufMax, lpTarget, nLeft);
    }
    return nMax - nLeft;
}

void CArchive::Write(const void* lpBuf, unsigned nMax) {
    if (nMax == 0 || !lpBuf)
        return;
    if (!IsStoring())
        Throw(CArchiveException::readOnly);
    auto* lpSource = static_cast<const unsigned char*>(lpBuf);

    // With 96 bytes free in a 4096-byte buffer, a write of 5000 puts 96 here, sends 4096 straight
    // to the file and keeps 808 in the buffer.
    unsigned nTemp = std::min(nMax, static_cast<unsigned>(m_lpBufMax - m_lpBufCur));
    if (nTemp > 0) {
        std::memcpy(m_lpBufCur, lpSource, nTemp);
        m_lpBufCur += nTemp;
        lpSource += nTemp;
        nMax -= nTemp;
    }
    if (nMax == 0)
        return;

    // Must precede the direct write below, or the held bytes would land behind newer ones.
    Flush();
    nTemp = nMax - nMax % static_cast<unsigned>(m_nBufSize);
    if (nTemp > 0) {
        File().Write(lpSource, nTemp);
        lpSource += nTemp;
        nMax -= nTemp;
        // Flush fetched its window before the direct write moved the file on, so a new one is
        // needed.
        if (m_bDirectBuffer)
            NextDirectWindow(CFile::bufferWrite);
    }
    if (nMax > 0) {
        // An own or caller's buffer has just been emptied and nMax is below its size. This catches
        // a direct window that is too short and an archive without a file.
        if (static_cast<unsigned>(m_lpBufMax - m_lpBufCur) < nMax)
            Throw(CArchiveException::genericException);
        std::memcpy(m_lpBufCur, lpSource, nMax);
        m_lpBufCur += nMax;
    }
}

// The count is what is missing beyond the unread bytes: ReadValue for a 4-byte number with 1 byte
// unread asks for 3, and 4 must then be available.
void CArchive::FillBuffer(unsigned nBytesNeeded) {
    if (!IsLoading())
        Throw(CArchiveException::writeOnly);
    const unsigned nUnused = static_cast<unsigned>(m_lpBufMax - m_lpBufCur);
    // Summed in 64 bits so that a huge request cannot wrap and pass the check at the end.
    const unsigned long long nTotalNeeded = static_cast<unsigned long long>(nBytesNeeded) + nUnused;

    if (m_bDirectBuffer) {
        // Steps back over the unread bytes so that the next window starts with them and a value
        // across two windows comes out whole.
        if (nUnused > 0)
            File().Seek(-static_cast<long long>(nUnused), CFile::current);
        NextDirectWindow(CFile::bufferRead);
    } else if (m_lpBufCur > m_lpBufStart) {
        // The kept bytes move to the front to make room behind them; source and target may
        // overlap, hence memmove.
        if (nUnused > 0)
            std::memmove(m_lpBufStart, m_lpBufCur, nUnused);
        // Never ask for more than the space behind the kept bytes.
        const unsigned nSpace = static_cast<unsigned>(m_nBufSize) - nUnused;
        const unsigned nAsk = m_bBlocking ? std::min(nBytesNeeded, nSpace) : nSpace;
        const unsigned nGot = ReadLoop(File(), m_lpBufStart + nUnused, nAsk, nBytesNeeded);
        m_lpBufCur = m_lpBufStart;
        m_lpBufMax = m_lpBufStart + nUnused + nGot;
    }

    if (static_cast<unsigned long long>(m_lpBufMax - m_lpBufCur) < nTotalNeeded)
        Throw(CArchiveException::endOfFile);
}

void CArchive::WriteCount(unsigned long long dwCount) {
    // 65534 takes two bytes, while 65535 takes six because it equals the marker.
    if (dwCount < 0xFFFF) {
        *this << static_cast<unsigned short>(dwCount);
    } else {
        *this << static_cast<unsigned short>(0xFFFF);
        *this << static_cast<unsigned>(dwCount);
    }
}

unsigned long long CArchive::ReadCount() {
    unsigned short wCount;
    *this >> wCount;
    // The value comes unchecked from the stream, so callers compare it with GetRemainingLength
    // before sizing storage, as CArray::Serialize does.
    if (wCount != 0xFFFF)
        return wCount;
    unsigned dwCount;
    *this >> dwCount;
    return dwCount;
}

unsigned long long CArchive::GetRemainingLength() const {
    if (!IsLoading() || !m_pFile)
        return 0;
    const unsigned long long unread = static_cast<unsigned long long>(m_lpBufMax - m_lpBufCur);
    const unsigned long long length = m_pFile->GetLength();
    const unsigned long long position = m_pFile->GetPosition();
    // With 1000 bytes unread, length 10000 and position 4096 this gives 6904. A position past the
    // end adds 0 instead of wrapping.
    return unread + (length > position ? length - position : 0);
}

void CArchive::WriteString(const char* lpsz) {
    if (lpsz)
        Write(lpsz, static_cast<unsigned>(std::strlen(lpsz)));
}

// The caller's buffer is left untouched, without even a terminator.
char* CArchive::ReadString(char*, unsigned) {
    return nullptr;
}

int CArchive::ReadString(CString& rString) {
    rString.Empty();
    return 0;
}

void CArchive::CheckCount() {
    // Called before an index is handed out, so the highest one given is kMaxMapCount - 1.
    if (m_nMapCount > kMaxMapCount - 1)
        Throw(CArchiveException::badIndex);
}

// A null argument only creates the map or array, which WriteObject and ReadClass rely on before
// they use it. Index 0 is set aside for null, so real entries count from 1.
void CArchive::MapObject(const CObject* pOb) {
    if (IsStoring()) {
        if (!m_pStoreMap) {
            m_pStoreMap = new CMapPtrToPtr(m_nGrowSize);
            m_pStoreMap->InitHashTable(static_cast<unsigned>(m_nHashSize));
            m_pStoreMap->SetAt(nullptr, nullptr);
            m_nMapCount = 1;
        }
        if (pOb) {
            CheckCount();
            // The stored pointer value is the index itself, not an address.
            m_pStoreMap->SetAt(const_cast<CObject*>(pOb), reinterpret_cast<void*>(std::uintptr_t{m_nMapCount++}));
        }
    } else {
        if (!m_pLoadArray) {
            m_pLoadArray = new CPtrArray;
            m_pLoadArray->SetSize(1, m_nGrowSize);
            m_pLoadArray->SetAt(0, nullptr);
            m_nMapCount = 1;
        }
        if (pOb) {
            CheckCount();
            m_pLoadArray->SetAtGrow(static_cast<int>(m_nMapCount++), const_cast<CObject*>(pOb));
        }
    }
}

void CArchive::WriteClass(const CRuntimeClass*) {}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef) {
    // Passing no place for an object tag makes ReadClass throw badIndex on one, and the schema
    // goes to m_nObjectSchema.
    if (IsLoading())
        ReadClass(pClassRef, nullptr, nullptr);
}

void CArchive::WriteObject(const CObject* pOb) {
    if (!IsStoring())
        Throw(CArchiveException::readOnly);
    MapObject(nullptr);
    if (!pOb) {
        *this << kNullTag;
        return;
    }
    void* pIndex = nullptr;
    // The first object stored gets index 1; storing it again writes just the 16-bit tag 1.
    if (m_pStoreMap->Lookup(const_cast<CObject*>(pOb), pIndex)) {
        const auto nIndex = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(pIndex));
        if (nIndex <= kMaxSmallIndex) {
            *this << static_cast<unsigned short>(nIndex);
        } else {
            *this << kBigObjectTag;
            *this << nIndex;
        }
        return;
    }
    WriteClass(pOb->GetRuntimeClass());
    CheckCount();
    // Entered before Serialize, so an object that refers back to itself writes its index instead
    // of recursing without end.
    m_pStoreMap->SetAt(const_cast<CObject*>(pOb), reinterpret_cast<void*>(std::uintptr_t{m_nMapCount++}));
    const_cast<CObject*>(pOb)->Serialize(*this);
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, unsigned* pSchema, unsigned* pObTag) {
    if (!IsLoading())
        Throw(CArchiveException::genericException);
    MapObject(nullptr);

    unsigned short wTag;
    *this >> wTag;
    unsigned obTag;
    // A short tag is widened by moving bit 15 to bit 31: 0x8005 becomes 0x80000005, class index 5,
    // and 0x0003 stays object index 3.
    if (wTag == kBigObjectTag)
        *this >> obTag;
    else
        obTag = (static_cast<unsigned>(wTag & 0x8000) << 16) | (wTag & 0x7FFFu);

    // Null and object references both end here; the null return tells ReadObject to look the tag
    // up itself.
    if ((obTag & kClassTag) == 0) {
        if (!pObTag)
            Throw(CArchiveException::badIndex);
        *pObTag = obTag;
        return nullptr;
    }

    CRuntimeClass* pClassRef;
    unsigned nSchema = 0;
    if (wTag == kNewClassTag) {
        pClassRef = CRuntimeClass::Load(*this, &nSchema);
        if (!pClassRef)
            Throw(CArchiveException::badClass);
        // Classes take indexes from the same series as objects, and m_classIndexes records which
        // ones are classes.
        CheckCount();
        m_classIndexes.insert(m_nMapCount);
        m_pLoadArray->SetAtGrow(static_cast<int>(m_nMapCount++), pClassRef);
    } else {
        const unsigned nClassIndex = obTag & ~kClassTag;
        // Slot 0 is the null entry. The set lookup is what makes the cast below valid, since the
        // array holds untyped pointers.
        if (nClassIndex == 0 || nClassIndex > static_cast<unsigned>(m_pLoadArray->GetUpperBound()) ||
            !m_classIndexes.contains(nClassIndex))
            Throw(CArchiveException::badIndex);
        pClassRef = static_cast<CRuntimeClass*>(m_pLoadArray->GetAt(static_cast<int>(nClassIndex)));
        void* pValue = nullptr;
        if (m_pSchemaMap && m_pSchemaMap->Lookup(pClassRef, pValue))
            nSchema = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(pValue));
    }

    // Checked before the outputs are written, so a class mismatch leaves the caller's schema and
    // tag as they were.
    if (pClassRefRequested && !pClassRef->IsDerivedFrom(pClassRefRequested))
        Throw(CArchiveException::badClass);
    if (pSchema)
        *pSchema = nSchema;
    else
        m_nObjectSchema = nSchema;
    if (pObTag)
        *pObTag = obTag;
    return pClassRef;
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested) {
    if (!IsLoading())
        Throw(CArchiveException::writeOnly);
    unsigned nSchema = 0;
    unsigned obTag = 0;
    CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);

    if (!pClassRef) {
        // A reference to an object already in the stream.
        if (obTag > static_cast<unsigned>(m_pLoadArray->GetUpperBound()) || m_classIndexes.contains(obTag))
            Throw(CArchiveException::badIndex);
        auto* pOb = static_cast<CObject*>(m_pLoadArray->GetAt(static_cast<int>(obTag)));
        if (pOb && pClassRefRequested && !pOb->IsKindOf(pClassRefRequested))
            Throw(CArchiveException::badClass);
        return pOb;
    }

    CObject* pOb = pClassRef->CreateObject();
    if (!pOb)
        Throw(CArchiveException::badClass);
    // Entered before it is read, so that references to it inside its own data resolve.
    CheckCount();
    m_pLoadArray->SetAtGrow(static_cast<int>(m_nMapCount++), pOb);
    // Puts the outer object's schema back when the inner one is finished, also when its Serialize
    // throws. It must be set up before m_nObjectSchema is overwritten.
    struct SchemaRestore {
        CArchive& ar;
        unsigned nSaved;
        ~SchemaRestore() { ar.m_nObjectSchema = nSaved; }
    } restore{*this, m_nObjectSchema};
    m_nObjectSchema = nSchema;
    pOb->Serialize(*this);
    return pOb;
}

} // namespace nv
