// What the score view needs of its document: the score, the operator that brackets its edits, and whether a
// long operation is running (the view then shows only a wait text). The score document implements it.
#pragma once

namespace nv {

class CScore;
class CScoreOperator;

class IScoreViewDocument {
public:
    IScoreViewDocument() = default;
    virtual ~IScoreViewDocument() = default;
    IScoreViewDocument(const IScoreViewDocument&) = delete;
    IScoreViewDocument& operator=(const IScoreViewDocument&) = delete;

    virtual CScore* GetScore() = 0;
    virtual CScoreOperator* GetScoreOperator() = 0;
    virtual bool IsDuringOperation() const = 0;
};

} // namespace nv
