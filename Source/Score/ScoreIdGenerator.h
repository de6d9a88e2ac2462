// Object ids of a document: the counter that hands them out, and the renumbering of freshly read objects.
#pragma once

#include <vector>

namespace nv {

class CScoreObject;
class CScoreObjectList;

// The document's object-id counter. A new id is the counter advanced by one, so ids start at 1; the score
// itself keeps id 0. The document owns one generator that the score, the parts' managers and the operator share.
class CScoreIdGenerator {
public:
    CScoreIdGenerator() = default;
    CScoreIdGenerator(const CScoreIdGenerator&) = delete;
    CScoreIdGenerator& operator=(const CScoreIdGenerator&) = delete;

    // Advances the counter and returns the new value.
    unsigned GetNewID() { return ++m_nCounter; }
    // The last id handed out.
    unsigned GetCounter() const { return m_nCounter; }
    void SetCounter(unsigned counter) { m_nCounter = counter; }
    void Reset() { m_nCounter = 0; }

private:
    unsigned m_nCounter = 0;
};

// Gives the objects of a list, in list order, the generator's next ids: ids read from a stream mean something
// only inside that stream.
class CIDRecalculator {
public:
    explicit CIDRecalculator(CScoreIdGenerator* generator) : m_pGenerator(generator) {}
    void operator()(CScoreObjectList& list);
    void operator()(const std::vector<CScoreObject*>& objects);

private:
    CScoreIdGenerator* m_pGenerator;
};

} // namespace nv
