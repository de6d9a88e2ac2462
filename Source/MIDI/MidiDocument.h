// What the MIDI model needs of the document that owns it. The application's document lives in the user interface
// above the model and implements this interface beside its other document interfaces; a model reaches its
// document only through it.
#pragma once

namespace nv {

class CInstrumentList;
class CObject;
class CScoreIdGenerator;
class CScoreOperator;
class CView;

class IMidiDocument {
public:
    // The hint kind of an instrument that gained or lost its last note in a track (sent without an object).
    static constexpr long long kInstrumentNotesChanged = 19;

    IMidiDocument() = default;
    virtual ~IMidiDocument() = default;
    IMidiDocument(const IMidiDocument&) = delete;
    IMidiDocument& operator=(const IMidiDocument&) = delete;

    // The document's object-id counter, shared with its score and its operator.
    virtual CScoreIdGenerator& GetIDGenerator() = 0;
    // The document's MIDI instruments, or null.
    virtual CInstrumentList* GetInstrumentList() = 0;
    // The operator that brackets the document's edits, or null.
    virtual CScoreOperator* GetScoreOperator() = 0;
    // The record switch of the document's transport.
    virtual bool IsRecordChecked() const = 0;
    // Tells every MIDI view of the document but the sender, and the MIDI console when it shows this document.
    virtual void UpdateMidiViews(CView* sender, long long hint, CObject* hintObject) = 0;
    // A recording into the document's model has ended: the recorded tracks become notation. A document without
    // notation has nothing to do.
    virtual void OnStopRecord() {}
};

} // namespace nv
