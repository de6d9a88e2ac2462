// What the editing context of a score view asks of the application's score clipboard. The clipboard lives in the
// user-interface library above the score (it keeps its copy in a document of its own); it implements this, and
// the view hands it to the context, which never sees the clipboard's class.
#pragma once

namespace nv {

class CMeasure;
class CPart;
class CScoreOperator;
class CSystemManager;

class IScoreClipboard {
public:
    IScoreClipboard() = default;
    virtual ~IScoreClipboard() = default;
    IScoreClipboard(const IScoreClipboard&) = delete;
    IScoreClipboard& operator=(const IScoreClipboard&) = delete;

    // Whether there is nothing to paste.
    virtual bool IsEmpty() const = 0;
    // What is selected in the part becomes the clipboard's content; false when nothing of it was selected (the
    // clipboard is then empty).
    virtual bool CopySelected(CPart* part) = 0;
    // The content pasted into a measure at a position inside it, or as whole bars at a bar position of a part;
    // replace writes over what is there. Each paste is one undo step of the operator; nothing when empty.
    virtual void Paste(CMeasure* measure, int position, CScoreOperator* op, bool replace) = 0;
    virtual void Paste(CSystemManager* manager, unsigned long position, CScoreOperator* op, bool replace) = 0;
};

} // namespace nv
