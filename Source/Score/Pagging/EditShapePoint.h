// One drag handle of a symbol's shape: a plain pool record (CRectManager) that the symbol fills and registers.
#pragma once

#include "Source/Score/Pagging/RectManager.h"

#include <list>

namespace nv {

class CChunk;
class CENFStaff;
class CScoreOperator;

// How dragging moves the shape: a code of the symbol that owns the handle.
enum ESMoveType : int {};

class CEditShapePoint {
public:
    // Row null, flags and the two spare values 0, no partner; the record now belongs to pool at index.
    void Initialize(CRectManager<CEditShapePoint>* pool, int index);
    // Places the handle for the symbol and registers it with the symbol. pointNumber tells the symbol which of
    // its points the handle stands for when it is dragged.
    void Set(int x, int y, ESMoveType move, CChunk* symbol, int pointNumber);
    // Unregisters the handle from its symbol and its row, releases its partner and marks it free; the index is
    // not given back here.
    void Free();

    // The row that lists the handle (null: none).
    void SetStaff(CENFStaff* row) { m_pStaff = row; }
    CENFStaff* GetStaff() const { return m_pStaff; }

    // Flag: x is relative to the row's left edge, not to a measure.
    static constexpr int kLineCoordinates = 0x02;

    // The identity of a handle across rebuilds: the symbol's important id, the move type, the point number.
    struct Key {
        unsigned id = 0;
        int moveType = 0;
        int pointNumber = 0;
        bool operator==(const Key& other) const {
            return id == other.id && moveType == other.moveType && pointNumber == other.pointNumber;
        }
    };

    // Makes the two handles partners, releasing their former partners.
    void ConnectWith(int other);
    // The partner, null when none.
    CEditShapePoint* GetPair() const;
    Key GetKey() const;
    // Whether a drag of this handle moves all marked symbols together: the symbol is selected.
    bool ReadyForMultiMove() const;
    // A piece of a spanning symbol highlights the symbols it belongs with while it is dragged.
    void BeginDraging();
    // Moves every ready handle of the row alike, or only this one.
    void MovePointTo(int x, int y, CScoreOperator* op);
    void MovePointBy(int dx, int dy, CScoreOperator* op);
    // Asks the symbol to move the shape point to (x, y); x in layout units along the row. Whether it moved.
    bool RealizeMovePointTo(int x, int y, CScoreOperator* op);

    int GetFlags() const { return m_nFlags; }
    void SetFlags(int flags) { m_nFlags = flags; }
    // The distance a spanning symbol keeps between the handle and its anchor.
    int GetOffset() const { return m_nOffset1; }
    void SetOffset(int offset) { m_nOffset1 = offset; }
    // The width of the shape the handle stands for, when its symbol gives one (a chord diagram's), in layout
    // units; 0 otherwise.
    int GetWidth() const { return m_nOffset2; }
    void SetWidth(int width) { m_nOffset2 = width; }
    int GetDeviceX() const { return m_nDeviceX; }
    int GetDeviceY() const { return m_nDeviceY; }
    void SetDevicePos(int x, int y) {
        m_nDeviceX = x;
        m_nDeviceY = y;
    }

    bool IsInUse() const { return m_pPool != nullptr; }
    int GetIndex() const { return m_nIndex; }
    CChunk* GetSymbol() const { return m_pSymbol; }
    int GetPointNumber() const { return m_nPointNumber; }
    ESMoveType GetMoveType() const { return m_eMoveType; }
    int GetX() const { return m_nX; }
    int GetY() const { return m_nY; }

private:
    CRectManager<CEditShapePoint>* m_pPool = nullptr; // null while the record is free
    int m_nIndex = -1;
    CENFStaff* m_pStaff = nullptr;
    CChunk* m_pSymbol = nullptr;
    int m_nPointNumber = 0;
    ESMoveType m_eMoveType{};
    int m_nPair = -1;
    int m_nX = 0;
    int m_nY = 0;
    int m_nOffset1 = 0;
    int m_nOffset2 = 0;
    int m_nFlags = 0;
    int m_nDeviceX = 0;
    int m_nDeviceY = 0;
};

// The handle most symbols give their points: taken from pool for symbol at (x, y), x along the row
// (kLineCoordinates), keeping offset from its anchor, and listed in indexes. Returns its index.
int TakeLineHandle(CRectManager<CEditShapePoint>& pool, std::list<int>& indexes, int x, int y, ESMoveType move,
                   CChunk* symbol, int pointNumber, int offset);

} // namespace nv
