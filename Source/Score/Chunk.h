// The base of every score symbol: its hit rectangles and edit handles in the score's layout pools, a hidden
// flag, and the record frame by which a symbol saves itself as one ENF record followed by its sub-symbols.
#pragma once

#include "Source/Score/KeptApart.h"
#include "Source/Score/Pagging/RectManager.h"
#include "Source/Score/ScoreObject.h"

#include <list>

namespace nv {

class CEditShapePoint;
class CENFStaff;
class CScoreDC;
class CScoreOperator;
class CStaffRect;

class CChunk : public CScoreObject {
public:
    CChunk(unsigned tag, unsigned id) : CScoreObject(tag, id) {}
    // Gives every hit rectangle and edit handle back to its pool.
    ~CChunk() override;

    // Prepares the three load-time id lists; the symbol classes read their contents after calling it.
    void Load(CENFLoader& loader) override;

    virtual bool IsHidden() const { return m_bHidden; }
    virtual void SetHiddenDirect(bool hidden) { m_bHidden = hidden; }
    // Symbols that stand for a group answer the id of the member that matters.
    virtual unsigned GetImportantID() const { return GetID(); }

    virtual void AddEditShapePoint(CRectManager<CEditShapePoint>* pool, int index);
    // Drops every occurrence of the index; with free the handle is freed and its index given back to the pool.
    virtual void RemoveEditShapePoint(int index, bool free);
    // A drag of one of the symbol's handles to (x, y); answers whether anything moved.
    virtual bool RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op);
    // Takes handles for the rectangle from the pool and appends their indexes to indexes.
    virtual void CreateEditShapePoints(CRectManager<CEditShapePoint>* pool, std::list<int>& indexes, CStaffRect* rect);
    virtual void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print) = 0;
    // Undoable removal; answers whether the symbol was removed.
    virtual bool Remove(CScoreOperator* op, CStaffRect* rect);
    // Drops every occurrence of the index and unlinks the record from this symbol; with free the record is
    // freed and its index given back to the pool. An index the symbol does not hold changes nothing.
    virtual void RemoveRect(int index, bool free);
    // Forgets every rectangle without touching the pool (the layout rebuilds them).
    virtual void RemoveAllRects();
    virtual void AddRect(CRectManager<CStaffRect>* pool, int index);
    virtual void ChangeVoice(CScoreOperator* op, int voice);
    // Stems and vertical events answer false when they hold nothing.
    virtual bool IsComplete() const { return true; }
    virtual int GetVoice() const { return -1; }
    virtual CChunk* FindSubChunkByID(unsigned id);
    // Whether the editing tool or palette command given by modeBits, command and extra applies to the symbol.
    virtual bool IsOperationRealizable(CStaffRect* rect, unsigned modeBits, int command, int extra);
    // The palette command that the symbol (or the part of it under rect) stands for.
    virtual int GetMainCommand(CStaffRect* rect) = 0;
    virtual int GetSubCommand1(CStaffRect* rect);
    virtual int GetSubCommand2(CStaffRect* rect);
    virtual int GetSubCommand3(CStaffRect* rect);
    virtual int GetSubCommand4(CStaffRect* rect);
    // Breath marks, dynamic symbols, expressions, pedal marks and tempo words.
    virtual bool IsSimpleMeasureChunk() const { return false; }
    // Symbols placed at a position inside a measure: the editing context converts a screen x into that position.
    virtual bool HasMeasurePosition() const { return false; }
    // StartObject, SaveContents, FinishObject, then SaveSubChunks; selectedOnly is handed to both unchanged
    // (true when only objects marked to copy are written).
    virtual void Save(CENFSaver& saver, bool selectedOnly);
    // Sub-symbols write their own records here, after and outside this one.
    virtual void SaveSubChunks(CENFSaver& saver, bool selectedOnly);
    // Makes the load-time id lists exactly three: missing lists are added empty, lists beyond the third dropped.
    virtual void PrepareLoadData();
    virtual bool IsChunkSelected() const { return IsSelected(); }
    // The begin and end anchors of spanning symbols and pedal steps.
    virtual bool IsLongChunkEnd() const { return false; }
    // The class's own record fields.
    virtual void SaveContents(CENFSaver& saver, bool selectedOnly);

    // The same queries under the names the symbol code of the measure uses; classes override IsComplete and
    // IsChunkSelected.
    bool HasContents() const { return IsComplete(); }
    bool HasSelection() const { return IsChunkSelected(); }

    // The pool record of the first hit rectangle, null when there is none.
    CStaffRect* GetSingleStaffRect() const;
    // The first rectangle on the given line staff (with a null staff the first rectangle), null when none.
    CStaffRect* GetRectForStaff(CENFStaff* staff) const;

    // Draws every hit rectangle on its own staff, marking (flag 8) those on activeStaff (all of them when none
    // is given); the context's current staff is restored afterwards.
    void DrawAll(CScoreDC* dc, void* activeStaff, unsigned flags, bool print);
    // The same for the rectangles on staff only, marked when staff is current.
    void DrawAllOnStaff(void* staff, CScoreDC* dc, void* current, unsigned flags, bool print);

    const std::list<int>& GetRectIndexes() const { return m_Shapes.Get().rects; }
    const std::list<int>& GetEditShapePointIndexes() const { return m_Shapes.Get().editShapePoints; }
    // The pool the rectangle indexes refer to (null before the first rectangle).
    CRectManager<CStaffRect>* GetRectPool() const { return m_Shapes.Get().rectPool; }

protected:
    // The flag as such, for record readers and writers (IsHidden may answer for a group).
    bool m_bHidden = false;

private:
    // A symbol has rectangles and handles once a layout has placed it; the symbols of a score just opened, or not
    // on screen, have none.
    struct Shapes {
        std::list<int> rects;           // indexes into the staff-rectangle pool
        std::list<int> editShapePoints; // indexes into the edit-handle pool
        CRectManager<CStaffRect>* rectPool = nullptr;
        CRectManager<CEditShapePoint>* editShapePointPool = nullptr;
    };
    CKeptApart<Shapes> m_Shapes;
};

} // namespace nv
