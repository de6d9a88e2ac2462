// The framework's splitter window: a grid of pane views whose panes a Qt splitter lays out. Panes are found by
// their control ids; a dynamic splitter splits its height between two panes, the top one of which can be closed
// and reopened.
#pragma once

#include "Source/Mac/MacMFC/CWnd.h"

#include <vector>

namespace nv {

class NVQtSplitter;

class CSplitterWnd : public CWnd {
public:
    struct CRowColInfo {
        int nMinSize;
        int nIdealSize;
        int nCurSize;
    };

    static constexpr int kFirstPaneId = 0xE900;
    static constexpr int kLastPaneId = 0xE9FF;

    CSplitterWnd();
    ~CSplitterWnd() override;

    // The control id of the pane at (row, col).
    int IdFromRowCol(int row, int col) const { return kFirstPaneId + row * 16 + col; }
    // True, with its row and column, when pWnd is a child of this splitter with a pane id; otherwise false with
    // -1 and -1. Null row and column pointers are skipped.
    bool IsChildPane(CWnd* pWnd, int* pRow, int* pCol);

    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    // Current and minimum size of a row or column. An index outside the grid answers 0 and 0.
    void GetRowInfo(int row, int& cyCur, int& cyMin) const;
    void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
    // Ideal and minimum size of a row or column. An index outside the grid changes nothing.
    void SetRowInfo(int row, int cyIdeal, int cyMin);
    void SetColumnInfo(int col, int cxIdeal, int cxMin);

    unsigned GetScrollStyle() const;
    // No shared scroll bars exist: false.
    virtual bool CreateScrollBarCtrl(unsigned dwStyle, unsigned nID);

    // The top pane gets no height.
    virtual void CloseTopView();
    // The top pane gets nHeight of the client height, at most 95 % of it. A splitter with no height yet keeps
    // its split, as there is nothing to divide.
    virtual void ReopenTopView(int nHeight);
    // The client height times the current split ratio.
    int GetTopViewHeight() const;

protected:
    NVQtSplitter* Splitter() const;
    int ClientHeight() const;

    int m_nMaxRows = 0;
    int m_nMaxCols = 0;
    int m_cxSplitter = 7;
    int m_cySplitter = 7;
    int m_cxBorderShare = 0;
    int m_cyBorderShare = 0;
    int m_cxSplitterGap = 7;
    int m_cySplitterGap = 7;
    int m_cxBorder = 2;
    int m_cyBorder = 2;
    int m_nRows = 0;
    int m_nCols = 0;
    bool m_bHasHScroll = false;
    bool m_bHasVScroll = false;
    std::vector<CRowColInfo> m_pColInfo;
    std::vector<CRowColInfo> m_pRowInfo;
};

} // namespace nv
