// What the undoable operations need of the document whose models they change. The application's document lives
// in the user interface above the score model and implements this interface beside its framework document base.
#pragma once

namespace nv {

class CMidi;
class CScore;

class IOperationDocument {
public:
    IOperationDocument() = default;
    virtual ~IOperationDocument() = default;
    IOperationDocument(const IOperationDocument&) = delete;
    IOperationDocument& operator=(const IOperationDocument&) = delete;

    // The models that the atoms change; null when the document has none.
    virtual CScore* GetScore() = 0;
    virtual CMidi* GetMidi() = 0;
    // The modified flag. A document that derives from CDocument answers with one override of this name, which
    // then stands for the framework's virtual operation as well.
    virtual void SetModifiedState(bool modified) = 0;
};

} // namespace nv
