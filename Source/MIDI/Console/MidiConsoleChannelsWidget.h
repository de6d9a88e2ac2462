// The console's channel table: a fixed header of twelve cells over a vertically scrolling grid in which every
// track row places its widgets, painted in alternating stripes.
#pragma once

#include <QColor>
#include <QWidget>

#include <array>

class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QSpacerItem;
class QToolButton;

namespace nv {

class NVQtAutoSizeScrollArea;

class NVQtMidiConsoleChannelsScrollAreaWidget : public QWidget {
    Q_OBJECT
public:
    explicit NVQtMidiConsoleChannelsScrollAreaWidget(QWidget* parent = nullptr);
    // Keeps the address and not the number, so the caller's int must live as long as this widget
    // can read it, and a later change of the count needs no second call.
    void SetRowCount(const int* pRowCount) { m_pRowCount = pRowCount; }
    QSize sizeHint() const override;
    // Rows 0, 2 and 4 take the even colour, rows 1 and 3 the odd one; a row of -1 leaves a
    // remainder of -1 and so counts as odd.
    QColor GetStripeColor(int row) const { return row % 2 == 0 ? m_crEven : m_crOdd; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Not owned, and null until SetRowCount is called.
    const int* m_pRowCount = nullptr;
    QColor m_crEven;
    QColor m_crOdd;
};

class NVQtMidiConsoleChannelsWidget : public QWidget {
    Q_OBJECT
public:
    // CTrPlayCtrls::Create places its widgets in columns 0 to 11, so a change here must go
    // together with its cell list.
    static constexpr int kColumns = 12;
    // CTrPlDlg::BuildRows passes this on as the height of the rectangle a row keeps.
    static constexpr int kRowHeight = 37;
    // Console control ids of header cells.
    static constexpr int kLockButtonId = 21033;
    static constexpr int kMuteLabelId = 21031;
    static constexpr int kChannelLabelId = 1129;

    explicit NVQtMidiConsoleChannelsWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    // A row calls this for its own index before it places widgets there with SetWidget.
    void InsertRow(int r);
    void SetWidget(QWidget* widget, int row, int column, Qt::Alignment alignment);
    // CTrPlDlg::BuildRows destroys its row objects before it calls this, and then numbers the new
    // rows from 0 again.
    void Clear();
    void SetMinimumColumnWidths(bool bWithLock);
    void AdjustHeaderWidths();
    void UpdateGeometry();
    int GetRowCount() const { return m_nRowCount; }

    QToolButton* GetLockBtn() const { return m_pBtnLock; }
    QToolButton* GetPortBtn() const { return m_pBtnPort; }
    QLabel* GetLabelMute() const { return m_pLabelMute; }
    QLabel* GetLabelChannel() const { return m_pLabelChannel; }
    QWidget* GetHeaderCell(int column) const;
    QGridLayout* GetGrid() const { return m_pScrollLayout; }
    NVQtAutoSizeScrollArea* GetScrollArea() const { return m_pScrollArea; }
    NVQtMidiConsoleChannelsScrollAreaWidget* GetContent() const { return m_pContents; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* AddLabelCell(QHBoxLayout* pHeader, const char* name, const char* text);
    QFrame* AddButtonCell(QHBoxLayout* pHeader, const char* frameName, const char* labelName, const char* buttonName,
                          const char* text, int spacing, QToolButton** ppButton);

    int m_nRowCount = 0;
    // Indexed by column; the braces make every entry null until a header cell is stored.
    std::array<QWidget*, kColumns> m_header{};
    QToolButton* m_pBtnPartName = nullptr;
    QToolButton* m_pBtnPort = nullptr;
    QToolButton* m_pBtnLock = nullptr;
    QLabel* m_pLabelMute = nullptr;
    QLabel* m_pLabelChannel = nullptr;
    NVQtAutoSizeScrollArea* m_pScrollArea = nullptr;
    NVQtMidiConsoleChannelsScrollAreaWidget* m_pContents = nullptr;
    QGridLayout* m_pScrollLayout = nullptr;
    QSpacerItem* m_pSpacer = nullptr;
};

} // namespace nv
