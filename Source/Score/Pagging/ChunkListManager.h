// Sorted lists of the symbols a spanning-symbol insertion works over: the duration symbols (rests, stems,
// tablature stems), the notes, the stems or the vertical events taken from a selection's chunk list, kept to one
// staff and put in score order. The lists point at the score's chunks and own none of them; a manager is a small
// value made on the stack for one insertion.
#pragma once

#include <list>

namespace nv {

class CChunk;
class CDurationChunk;
class CNoteChunk;
class CStaff;
class CStemChunk;
class CVerticalEventChunk;

class CChunkListManager {
public:
    // Appends the chunks of the manager's kind from list, in list order; answers how many were appended.
    virtual int GetFromList(const std::list<CChunk*>& chunks) = 0;
    // Keeps only the elements of the staff; answers how many remain.
    virtual int RemoveIfNotInStaff(const CStaff* staff) = 0;
    // Score order: bar, then time in the bar (and pitch for notes).
    virtual void SortChunks() = 0;
    virtual ~CChunkListManager() = default;
};

// Rests, stems and tablature stems.
class CDurationChunkListManager : public CChunkListManager {
public:
    int GetFromList(const std::list<CChunk*>& chunks) override;
    int RemoveIfNotInStaff(const CStaff* staff) override;
    void SortChunks() override;
    bool IsEmpty() const { return m_Chunks.empty(); }
    // Null when empty.
    CDurationChunk* GetFirstChunk() const { return m_Chunks.empty() ? nullptr : m_Chunks.front(); }
    CDurationChunk* GetLastChunk() const { return m_Chunks.empty() ? nullptr : m_Chunks.back(); }
    // The highest upper end (0 when empty) and the lowest lower end (2147483647 when empty) of the elements'
    // vertical events, in staff pitch-ex numbers.
    int GetTopPitchEx() const;
    int GetBottomPitchEx() const;
    const std::list<CDurationChunk*>& GetChunks() const { return m_Chunks; }

private:
    std::list<CDurationChunk*> m_Chunks;
};

class CNoteChunkListManager : public CChunkListManager {
public:
    int GetFromList(const std::list<CChunk*>& chunks) override;
    int RemoveIfNotInStaff(const CStaff* staff) override;
    void SortChunks() override;
    // Keeps the notes whose stem stands in ve; answers how many remain.
    virtual int RemoveIfNotInVe(const CVerticalEventChunk* ve);
    bool IsEmpty() const { return m_Notes.empty(); }
    CNoteChunk* GetFirstChunk() const { return m_Notes.empty() ? nullptr : m_Notes.front(); }
    CNoteChunk* GetLastChunk() const { return m_Notes.empty() ? nullptr : m_Notes.back(); }
    // lowest: the smallest note pitch (2147483647 when empty); highest: the largest, at least 0.
    void FindMinMaxPitchs(int& lowest, int& highest) const;
    const std::list<CNoteChunk*>& GetChunks() const { return m_Notes; }

private:
    std::list<CNoteChunk*> m_Notes;
};

class CStemListManager : public CChunkListManager {
public:
    int GetFromList(const std::list<CChunk*>& chunks) override;
    int RemoveIfNotInStaff(const CStaff* staff) override;
    void SortChunks() override;
    bool IsEmpty() const { return m_Stems.empty(); }
    CStemChunk* GetFirstStem() const { return m_Stems.empty() ? nullptr : m_Stems.front(); }
    CStemChunk* GetLastStem() const { return m_Stems.empty() ? nullptr : m_Stems.back(); }
    int GetTopPitchEx() const;
    int GetBottomPitchEx() const;
    const std::list<CStemChunk*>& GetStems() const { return m_Stems; }

private:
    std::list<CStemChunk*> m_Stems;
};

class CVeListManager : public CChunkListManager {
public:
    int GetFromList(const std::list<CChunk*>& chunks) override;
    int RemoveIfNotInStaff(const CStaff* staff) override;
    void SortChunks() override;
    bool IsEmpty() const { return m_Ves.empty(); }
    CVerticalEventChunk* GetFirstVe() const { return m_Ves.empty() ? nullptr : m_Ves.front(); }
    CVerticalEventChunk* GetLastVe() const { return m_Ves.empty() ? nullptr : m_Ves.back(); }
    int GetTopPitchEx() const;
    int GetBottomPitchEx() const;
    const std::list<CVerticalEventChunk*>& GetVes() const { return m_Ves; }

private:
    std::list<CVerticalEventChunk*> m_Ves;
};

} // namespace nv
