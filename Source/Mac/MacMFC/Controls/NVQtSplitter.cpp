/*
 * Provides a two-pane splitter set by ratio, and a grip widget that turns a mouse drag or a double
 * click into a split request. In the grip, a press records the starting height, moves past a small
 * threshold show a rubber-band line, and the release hides it and calls the handler. Heights are
 * taken from global pointer positions mapped into the splitter, since a drag soon leaves the grip
 * itself.
 */
#include "Source/Mac/MacMFC/Controls/NVQtSplitter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace nv {

NVQtSplitter::NVQtSplitter(Qt::Orientation orientation, QWidget* pParent) : QSplitter(orientation, pParent) {}

void NVQtSplitter::SetSplitRatio(float ratio) {
    ratio = std::clamp(ratio, 0.0f, 1.0f);
    const int nTotal = orientation() == Qt::Vertical ? height() : width();
    const int nFirst = static_cast<int>(static_cast<float>(nTotal) * ratio);
    // The second size is the remainder, so rounding loses no pixel: 301 at 0.5 gives 150 and 151.
    // QSplitter scales the sizes to the room beside its handle.
    setSizes({nFirst, nTotal - nFirst});
}

Qt::Orientation NVQtSplitter::GetOrientation() const {
    return orientation() == Qt::Horizontal ? Qt::Vertical : Qt::Horizontal;
}

void NVQtSplitter::ChangeOrientation(Qt::Orientation newOrientation) {
    // The comparison uses GetOrientation because newOrientation names the divider: a Qt horizontal
    // splitter reads as vertical, so asking it for vertical returns here.
    if (newOrientation == GetOrientation())
        return;
    setOrientation(orientation() == Qt::Horizontal ? Qt::Vertical : Qt::Horizontal);
    ReverseOrder();
}

void NVQtSplitter::ReverseOrder() {
    if (count() < 2)
        return;
    // A placeholder keeps pane 0's place while pane 1 moves in front of it.
    QWidget* pFirst = widget(0);
    auto* pPlaceholder = new QWidget;
    replaceWidget(0, pPlaceholder);
    insertWidget(0, widget(1)); // former pane 1 goes first; the placeholder is now pane 1
    replaceWidget(1, pFirst);
    // replaceWidget gives up ownership of the widget it takes out, so the placeholder must be
    // deleted here.
    delete pPlaceholder;
}

float NVQtSplitter::GetSplitRatio() const {
    const QList<int> panes = sizes();
    const int nFirst = panes.size() > 0 ? panes[0] : 0;
    const int nSecond = panes.size() > 1 ? panes[1] : 0;
    // Guards the division; a splitter without panes also ends here.
    if (nFirst + nSecond == 0)
        return 1.0f;
    return static_cast<float>(nFirst) / static_cast<float>(nFirst + nSecond);
}

// ---- NVQtSplitBox

namespace {

// The box's height, and how far a drag must go before it counts as one rather than as a click.
constexpr int kSplitBoxHeight = 7;
constexpr int kSplitBoxDragStart = 3;

} // namespace

NVQtSplitBox::NVQtSplitBox(QSplitter* pSplitter, SplitHandler handler, QWidget* pParent)
    : QWidget(pParent), m_pSplitter(pSplitter), m_handler(std::move(handler)) {
    setObjectName(QStringLiteral("splitBox"));
    setCursor(Qt::SplitVCursor);
    setFixedHeight(kSplitBoxHeight);
}

NVQtSplitBox::~NVQtSplitBox() {
    // The tracker is a child of the splitter's parent, so it would outlive this box if left alone.
    HideTracker();
}

QSize NVQtSplitBox::sizeHint() const {
    return QSize(style()->pixelMetric(QStyle::PM_ScrollBarExtent), kSplitBoxHeight);
}

void NVQtSplitBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    option.state |= QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter, this);
}

int NVQtSplitBox::SplitterY(const QPointF& global) const {
    if (!m_pSplitter)
        return 0;
    const int y = m_pSplitter->mapFromGlobal(global.toPoint()).y();
    return std::clamp(y, 0, std::max(0, m_pSplitter->height()));
}

void NVQtSplitBox::ShowTracker(int y) {
    QWidget* pHost = m_pSplitter ? m_pSplitter->parentWidget() : nullptr;
    if (!pHost)
        return;
    if (!m_pTracker)
        m_pTracker = new QRubberBand(QRubberBand::Line, pHost);
    const QPoint origin = m_pSplitter->mapTo(pHost, QPoint(0, y));
    m_pTracker->setGeometry(origin.x(), origin.y(), m_pSplitter->width(), kSplitBoxHeight);
    m_pTracker->show();
    m_pTracker->raise();
}

void NVQtSplitBox::HideTracker() {
    if (m_pTracker)
        m_pTracker->deleteLater();
    m_pTracker = nullptr;
}

void NVQtSplitBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_bDragging = false;
    m_nPressY = SplitterY(event->globalPosition());
    event->accept();
}

void NVQtSplitBox::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const int y = SplitterY(event->globalPosition());
    // Once set, the flag stays for the rest of the drag: from a press at 100, 103 is still a
    // click, 104 starts the drag, and a return to 101 keeps it.
    m_bDragging = m_bDragging || std::abs(y - m_nPressY) > kSplitBoxDragStart;
    if (m_bDragging)
        ShowTracker(y);
    event->accept();
}

void NVQtSplitBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const bool dragged = m_bDragging;
    m_bDragging = false;
    HideTracker();
    event->accept();
    // The split may replace the pane that holds this box: the handler comes last.
    if (dragged && m_handler)
        m_handler(SplitterY(event->globalPosition()));
}

void NVQtSplitBox::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    // Runs last, as on release, because the handler may replace the pane holding this box.
    if (m_handler && m_pSplitter)
        m_handler(m_pSplitter->height() / 2);
}

} // namespace nv
