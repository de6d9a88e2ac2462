// What the score model needs of the document that owns a score. The application's document lives in the user
// interface above the score model and implements this interface beside its document base; the score, its parts
// and its staves reach the document only through it.
#pragma once

namespace nv {

class CDocument;
class CInstrumentList;
class CScoreIdGenerator;
class IPropertiesOwner;

class IScoreDocument {
public:
    IScoreDocument() = default;
    virtual ~IScoreDocument() = default;
    IScoreDocument(const IScoreDocument&) = delete;
    IScoreDocument& operator=(const IScoreDocument&) = delete;

    // The document itself: its views, path and title.
    virtual CDocument* GetScoreDocument() = 0;
    // The document's object-id counter, shared by the score, every part's manager and the score operator.
    virtual CScoreIdGenerator& GetIDGenerator() = 0;
    // The document's typed settings (visible and hidden), written into the score record.
    virtual IPropertiesOwner* GetDocProperties() = 0;
    // The document's MIDI instruments, or null when the document has none.
    virtual CInstrumentList* GetInstrumentList() = 0;
    // Set while a long change of the score runs on a worker thread; views skip drawing and timers meanwhile. A
    // document that keeps no such mark is never busy.
    virtual bool IsDuringOperation() const { return false; }
    virtual void SetDuringOperation(bool) {}

    // The score document behind a framework document (the document a stream reader was made for), or null.
    static IScoreDocument* FromDocument(CDocument* doc);
};

} // namespace nv
