/*
 * Builds the console's table: a header of twelve cells above a scrolling grid that holds one row
 * per entry, with striped backgrounds. The header cells and the grid are separate layouts joined
 * only by column index, so the grid first takes its minimum widths from the header, and the header
 * later takes its fixed widths from row 0 of the grid. A caller opens a row with InsertRow, then
 * fills its cells with SetWidget; Clear empties the table. The table's row count is shared by
 * pointer with the content widget, which reads it when it paints and when it reports its size. An
 * expanding spacer follows the last row.
 */
#include "Source/MIDI/Console/MidiConsoleChannelsWidget.h"

#include "Source/MIDI/Console/ConsoleTheme.h"
#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/Mac/MacMFC/FormText.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace nv {

namespace {

constexpr const char* kChannelsContext = "NVQtMidiConsoleChannelsWidget";
constexpr int kHeaderButtonIcon = 647970;
// Palette roles from which the content widget takes its two stripe colours when it is constructed.
constexpr int kEvenRowRole = 11;
constexpr int kOddRowRole = 12;

// A plain horizontal frame line is drawn in the widget's foreground colour, so the style sheet's
// color is what makes it grey. The parent owns the result.
QFrame* ChannelsRule(QWidget* parent, const char* name) {
    auto* pLine = new QFrame(parent);
    pLine->setObjectName(QString::fromLatin1(name));
    pLine->setFrameShape(QFrame::HLine);
    pLine->setFrameShadow(QFrame::Plain);
    pLine->setLineWidth(2);
    pLine->setStyleSheet(QStringLiteral("color: grey;"));
    return pLine;
}

constexpr CFormText ChannelsText{kChannelsContext};

} // namespace

// ---- the content widget

NVQtMidiConsoleChannelsScrollAreaWidget::NVQtMidiConsoleChannelsScrollAreaWidget(QWidget* parent)
    : QWidget(parent), m_crEven(CConsoleTheme::PaletteColor(kEvenRowRole)),
      m_crOdd(CConsoleTheme::PaletteColor(kOddRowRole)) {}

// With no rows the content asks for no height at all, whatever the layout reports. Until
// SetRowCount has supplied the pointer, the layout's own hint stands.
QSize NVQtMidiConsoleChannelsScrollAreaWidget::sizeHint() const {
    QSize hint = QWidget::sizeHint();
    if (m_pRowCount && *m_pRowCount == 0)
        hint.setHeight(0);
    return hint;
}

// Paints the stripes behind the row widgets, which are children and so draw afterwards on top.
// With the grid spacing of 3, each cell grows by 1.5 on every side, and two neighbours share the
// gap exactly.
void NVQtMidiConsoleChannelsScrollAreaWidget::paintEvent(QPaintEvent* event) {
    auto* pGrid = qobject_cast<QGridLayout*>(layout());
    if (pGrid && m_pRowCount) {
        QPainter painter(this);
        // Each cell grows by half the spacing on every side, so that neighbouring stripes meet without gaps.
        const qreal dx = pGrid->horizontalSpacing() / 2.0;
        const qreal dy = pGrid->verticalSpacing() / 2.0;
        for (int i = 0; i < *m_pRowCount; ++i) {
            for (int j = 0; j < NVQtMidiConsoleChannelsWidget::kColumns; ++j) {
                const QRect cell = pGrid->cellRect(i, j);
                const QRectF area =
                    QRectF(cell.left(), cell.top(), cell.width(), cell.height()).adjusted(-dx, -dy, dx, dy);
                painter.fillRect(area, GetStripeColor(i));
            }
        }
    }
    QWidget::paintEvent(event);
}

// ---- the table

QLabel* NVQtMidiConsoleChannelsWidget::AddLabelCell(QHBoxLayout* pHeader, const char* name, const char* text) {
    // The label is created without a parent; adding it to the header layout, which is already
    // installed on the header widget, gives it one.
    auto* pLabel = new QLabel(ChannelsText(text));
    pLabel->setObjectName(QString::fromLatin1(name));
    pLabel->setAlignment(Qt::AlignCenter);
    pHeader->addWidget(pLabel);
    return pLabel;
}

// Builds a header cell of a caption followed by a small button, and hands the button back through
// ppButton, which must not be null. The frame is what goes into the header, so it is the frame
// whose width is matched to the grid column.
QFrame* NVQtMidiConsoleChannelsWidget::AddButtonCell(QHBoxLayout* pHeader, const char* frameName, const char* labelName,
                                                     const char* buttonName, const char* text, int spacing,
                                                     QToolButton** ppButton) {
    auto* pFrame = new QFrame;
    pFrame->setObjectName(QString::fromLatin1(frameName));
    auto* pLayout = new QHBoxLayout(pFrame);
    pLayout->setSpacing(spacing);
    // The spacing also selects the margins: cells with spacing 2 (Port and Lock) get 3 pixels at
    // each side, while Part Name with spacing 3 gets none.
    if (spacing == 2)
        pLayout->setContentsMargins(3, 0, 3, 0);
    else
        pLayout->setContentsMargins(0, 0, 0, 0);
    auto* pLabel = new QLabel(ChannelsText(text), pFrame);
    pLabel->setObjectName(QString::fromLatin1(labelName));
    pLabel->setAlignment(Qt::AlignCenter);
    pLayout->addWidget(pLabel);
    auto* pButton = new QToolButton(pFrame);
    pButton->setObjectName(QString::fromLatin1(buttonName));
    pButton->setMinimumSize(26, 18);
    pButton->setText(QString());
    pLayout->addWidget(pButton, 0, Qt::AlignLeft);
    pHeader->addWidget(pFrame);
    *ppButton = pButton;
    return pFrame;
}

NVQtMidiConsoleChannelsWidget::NVQtMidiConsoleChannelsWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags) {
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("NVQtMidiConsoleChannelsWidget"));
    setWindowTitle(ChannelsText("Form"));
    resize(812, 135);

    auto* pMain = new QVBoxLayout(this);
    pMain->setContentsMargins(0, 0, 0, 0);
    pMain->setSpacing(0);
    pMain->addWidget(ChannelsRule(this, "frame_4"));

    auto* pHeaderWidget = new QWidget(this);
    pHeaderWidget->setObjectName(QStringLiteral("widgetHeader"));
    auto* pHeader = new QHBoxLayout(pHeaderWidget);
    pHeader->setObjectName(QStringLiteral("headerLayout"));
    pHeader->setSpacing(0);
    pHeader->setContentsMargins(0, 9, 0, 9);
    // The index in m_header is the grid column of the cells below it. SetMinimumColumnWidths
    // relies on Lock being column 5, so a change of order has to be made there too.
    m_header[0] = AddLabelCell(pHeader, "labelTrack", "Track");
    m_header[1] = AddLabelCell(pHeader, "labelVoice", "Voice");
    m_header[2] =
        AddButtonCell(pHeader, "framePartName", "labelPartName", "btnPartName", "Part Name", 3, &m_pBtnPartName);
    m_header[3] = m_pLabelChannel = AddLabelCell(pHeader, "labelChannel", "Chan.");
    m_header[4] = AddButtonCell(pHeader, "framePort", "labelPort", "btnPort", "Port", 2, &m_pBtnPort);
    m_header[5] = AddButtonCell(pHeader, "frameLock", "labelLock", "btnLock", "Lock", 2, &m_pBtnLock);
    m_header[6] = AddLabelCell(pHeader, "labelInstrument", "Instrument");
    m_header[7] = m_pLabelMute = AddLabelCell(pHeader, "labelMute", "Mute");
    m_header[8] = AddLabelCell(pHeader, "labelSolo", "Solo");
    m_header[9] = AddLabelCell(pHeader, "labelVolume", "Volume");
    m_header[10] = AddLabelCell(pHeader, "labelPan", "Balance");
    m_header[11] = AddLabelCell(pHeader, "labelTransposition", "Transp.");
    pMain->addWidget(pHeaderWidget);
    pMain->addWidget(ChannelsRule(this, "frame_3"));

    m_pScrollArea = new NVQtAutoSizeScrollArea(this);
    m_pScrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_pScrollArea->SetOrientation(Qt::Vertical);
    m_pScrollArea->setFrameShape(QFrame::NoFrame);
    // A scroll bar that is always shown keeps the width left for the rows the same whether or not
    // they overflow, so the columns do not shift under the header.
    m_pScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_pScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pScrollArea->setWidgetResizable(true);
    m_pScrollArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Created without a parent because setWidget below takes ownership. Its layout has to be
    // installed before that call, as QScrollArea requires.
    m_pContents = new NVQtMidiConsoleChannelsScrollAreaWidget();
    m_pContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    m_pScrollLayout = new QGridLayout(m_pContents);
    m_pScrollLayout->setObjectName(QStringLiteral("scrollLayout"));
    m_pScrollLayout->setSpacing(3);
    m_pScrollLayout->setContentsMargins(0, 0, 0, 0);
    // Takes up the surplus height, so that the rows stay together at the top instead of being
    // stretched.
    m_pSpacer = new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_pScrollLayout->addItem(m_pSpacer, 0, 0);
    m_pScrollArea->setWidget(m_pContents);
    pMain->addWidget(m_pScrollArea);

    // The three header buttons look alike.
    if (CConsoleTheme::Get().toolButtonStyleSheet) {
        const QString sheet = CConsoleTheme::ToolButtonStyleSheet(
            CConsoleTheme::ButtonIconId(kHeaderButtonIcon, 0), CConsoleTheme::ButtonIconId(kHeaderButtonIcon, 2),
            CConsoleTheme::ButtonIconId(kHeaderButtonIcon, 1), CConsoleTheme::ButtonIconId(kHeaderButtonIcon, 3));
        for (QToolButton* pButton : {m_pBtnPartName, m_pBtnPort, m_pBtnLock})
            pButton->setStyleSheet(sheet);
    }
    CWnd::SetControlID(m_pBtnLock, kLockButtonId, 0);
    CWnd::SetControlID(m_pLabelMute, kMuteLabelId, 0);
    CWnd::SetControlID(m_pLabelChannel, kChannelLabelId, 0);

    SetMinimumColumnWidths(true);
    m_pBtnPartName->hide();
    // Passes the address, not the value: later changes to the count reach painting and size hint
    // without another call.
    m_pContents->SetRowCount(&m_nRowCount);
}

// Gives the label or frame of a column, or null when the column is outside 0 to 11.
QWidget* NVQtMidiConsoleChannelsWidget::GetHeaderCell(int column) const {
    return column >= 0 && column < kColumns ? m_header[static_cast<std::size_t>(column)] : nullptr;
}

// Opens an empty row at r, where r equal to the row count appends; other positions out of range
// are ignored. Rows move down from the last one upwards, so each target row is already vacant.
// With 3 rows and r = 1, row 2 goes to 3, row 1 goes to 2, row 1 is left empty and the spacer
// lands in row 4.
void NVQtMidiConsoleChannelsWidget::InsertRow(int r) {
    if (r < 0 || r > m_nRowCount)
        return;
    m_pScrollLayout->removeItem(m_pSpacer);
    for (int row = m_nRowCount - 1; row >= r; --row) {
        for (int column = 0; column < kColumns; ++column) {
            QLayoutItem* pItem = m_pScrollLayout->itemAtPosition(row, column);
            if (!pItem)
                continue;
            // The alignment is saved because addItem sets the item's alignment from its argument
            // and would otherwise reset it to the default. takeAt only detaches the item, so the
            // same item and its widget are reused.
            const Qt::Alignment alignment = pItem->alignment();
            m_pScrollLayout->takeAt(m_pScrollLayout->indexOf(pItem));
            m_pScrollLayout->addItem(pItem, row + 1, column, 1, 1, alignment);
        }
    }
    // Only the new last row needs its minimum height set; the rows before it received theirs when
    // they were added.
    m_pScrollLayout->setRowMinimumHeight(m_nRowCount, kRowHeight);
    ++m_nRowCount;
    m_pScrollLayout->addItem(m_pSpacer, m_nRowCount, 0);
}

// The row must already exist through InsertRow; otherwise the call does nothing and the widget
// stays with its caller. On success the content widget becomes its parent. The cell should be
// empty, since the layout does not replace what is there.
void NVQtMidiConsoleChannelsWidget::SetWidget(QWidget* widget, int row, int column, Qt::Alignment alignment) {
    if (!widget || row < 0 || row >= m_nRowCount || column < 0 || column >= kColumns)
        return;
    m_pScrollLayout->addWidget(widget, row, column, alignment);
}

// Destroys the row widgets at once, so pointers to them kept elsewhere dangle afterwards. The
// spacer survives and stays in the layout until the next InsertRow moves it.
void NVQtMidiConsoleChannelsWidget::Clear() {
    for (int row = 0; row < m_nRowCount; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            QLayoutItem* pItem = m_pScrollLayout->itemAtPosition(row, column);
            if (!pItem || pItem == m_pSpacer)
                continue;
            // Once taken, the item belongs to this loop. Deleting a layout item does not delete
            // its widget, so both are deleted, the widget first because it is reached through the
            // item.
            m_pScrollLayout->takeAt(m_pScrollLayout->indexOf(pItem));
            delete pItem->widget();
            delete pItem;
        }
    }
    m_nRowCount = 0;
}

// Keeps each grid column at least as wide as its caption needs. Without the lock column, column 5
// has no minimum and takes only the width its contents ask for.
void NVQtMidiConsoleChannelsWidget::SetMinimumColumnWidths(bool bWithLock) {
    for (int column = 0; column < kColumns; ++column) {
        const int width =
            column == 5 && !bWithLock ? 0 : m_header[static_cast<std::size_t>(column)]->minimumSizeHint().width();
        m_pScrollLayout->setColumnMinimumWidth(column, width);
    }
}

// Row 0 can stand for all rows because a grid column has a single width. Columns with nothing in
// row 0 keep the header width they had.
void NVQtMidiConsoleChannelsWidget::AdjustHeaderWidths() {
    for (int column = 0; column < kColumns; ++column) {
        if (m_pScrollLayout->itemAtPosition(0, column))
            m_header[static_cast<std::size_t>(column)]->setFixedWidth(m_pScrollLayout->cellRect(0, column).width());
    }
}

// Tells the surrounding layout to ask the scroll area for its size again. InsertRow, SetWidget and
// Clear do not do this themselves.
void NVQtMidiConsoleChannelsWidget::UpdateGeometry() {
    m_pScrollArea->updateGeometry();
}

void NVQtMidiConsoleChannelsWidget::showEvent(QShowEvent* event) {
    AdjustHeaderWidths();
    QWidget::showEvent(event);
}

// The column widths depend on the width available, so the header is matched to them again after
// each resize.
void NVQtMidiConsoleChannelsWidget::resizeEvent(QResizeEvent* event) {
    AdjustHeaderWidths();
    QWidget::resizeEvent(event);
}

} // namespace nv
