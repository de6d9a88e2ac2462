// "Symbol Selection": a modeless tool window that offers every palette command as a button, on fourteen pages
// chosen from a list. A button triggers its command as any control bound to it does. The window keeps its
// geometry in hidden setting 8378 between showings.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/Geometry.h"

#include <QWidget>

#include <memory>

class QGridLayout;

namespace nv {

namespace detail {

// A grid of palette buttons in rows of eight cells; a button spans as many cells as its size needs.
class NVQtPageWidget : public QWidget {
    Q_OBJECT
public:
    explicit NVQtPageWidget(QWidget* parent);
    ~NVQtPageWidget() override;

    void SetNColumns(int columns) { m_nColumns = columns; }
    // A button for id at the next free position (id -1 leaves the cells empty).
    void AddButton(int id, CSize size);
    // Moves the next position on by columns; at the end of a row, down by rows to the first column.
    void NextPos(int rows, int columns);
    bool ContainsButton(int id) const;
    QGridLayout* GetButtonGrid() const;

private:
    struct Form;
    std::unique_ptr<Form> m_pForm;
    int m_nCellWidth = 31;
    int m_nCellHeight = 31;
    int m_nColumns = 8;
    int m_nCurrentRow = 0;
    int m_nCurrentColumn = 0;
};

} // namespace detail

class CPaletteSelectorDlg : public CDialog {
    Q_OBJECT
public:
    enum Page : int {
        Accidentals = 0,
        Articulations,
        BarlinesAndRepeats,
        Clefs,
        Dynamics,
        Expressions,
        KeySignatures,
        Notes,
        Ottavas,
        Rests,
        Tempo,
        TextAndTools,
        TimeSignatures,
        Tuplets,
        None
    };
    static constexpr unsigned kGeometrySetting = 8378;

    explicit CPaletteSelectorDlg(CWnd* parent);

    bool OnInitDialog() override;
    void OnShowWindow(bool bShow, unsigned nStatus) override;

    void SetCurrentPage(Page page);
    Page GetCurrentPage() const;
    detail::NVQtPageWidget* GetPageWidget(Page page) const;
    Page GetPageForWidget(detail::NVQtPageWidget* widget) const;
    // The first page, in page order, with a button for id; no page (no row selected) when none has.
    void SetCurrentPageForCommand(int id);
};

} // namespace nv
