#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"

#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/GDI/ColorRef.h"
#include "Source/Mac/MacMFC/WidgetUtils.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QWheelEvent>

#include <algorithm>
#include <charconv>
#include <utility>

namespace nv {

// ---- NVQtAutoSizeListWidget

QSize NVQtAutoSizeListWidget::sizeHint() const {
    const int nRows = std::min(count(), m_nMaxVisible);
    int nHeight = 0;
    for (int i = 0; i < nRows; ++i)
        nHeight += std::max(sizeHintForRow(i), 0);
    if (nHeight > 0)
        nHeight += 2 * frameWidth();
    return QSize(sizeHintForColumn(0) + 2 * frameWidth(), nHeight);
}

QSize NVQtAutoSizeListWidget::minimumSizeHint() const {
    return QSize(QAbstractScrollArea::minimumSizeHint().width(), 0);
}

// ---- NVQtAutoSizeScrollArea

QSize NVQtAutoSizeScrollArea::sizeHint() const {
    return widget() ? widget()->sizeHint() : QScrollArea::sizeHint();
}

QSize NVQtAutoSizeScrollArea::minimumSizeHint() const {
    QSize size = QScrollArea::minimumSizeHint();
    if (m_orientation == Qt::Horizontal)
        size.setWidth(0);
    else
        size.setHeight(0);
    return size;
}

void NVQtAutoSizeScrollArea::wheelEvent(QWheelEvent* event) {
    QScrollBar* pBar = m_orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    QApplication::sendEvent(pBar, event);
}

// ---- NVQtSpinBox

namespace {
// A whole base-10 number that fits an int, else 0.
int ParseWholeNumber(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    int value = 0;
    const char* pEnd = bytes.constData() + bytes.size();
    const auto result = std::from_chars(bytes.constData(), pEnd, value, 10);
    return result.ec == std::errc() && result.ptr == pEnd ? value : 0;
}
} // namespace

NVQtSpinBox::NVQtSpinBox(QWidget* parent) : QSpinBox(parent), m_pLineEdit(new QLineEdit(this)) {
    m_pLineEdit->setMaximumSize(0, 0);
    // Text written into the line edit stays there as written; the box shows it and takes the value it reads as.
    connect(m_pLineEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        TakeText(text);
        setValue(ParseWholeNumber(text));
    });
    // What the user types reaches the line edit keystroke by keystroke, also when the value stays the same.
    connect(lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        TakeText(text);
        m_pLineEdit->setText(text);
    });
    // A value set by the program or by the arrows shows as its number.
    connect(this, &QSpinBox::textChanged, this, [this](const QString& text) {
        NVQtSignalBlock block({this});
        m_pLineEdit->setText(text);
    });
}

void NVQtSpinBox::TakeText(const QString& text) {
    m_strText = text;
    m_nTextValue = std::clamp(ParseWholeNumber(text), minimum(), maximum());
    m_bHasText = true;
}

QValidator::State NVQtSpinBox::validate(QString&, int&) const {
    return QValidator::Acceptable;
}

int NVQtSpinBox::valueFromText(const QString& text) const {
    return ParseWholeNumber(text);
}

QString NVQtSpinBox::textFromValue(int value) const {
    if (m_bHasText && value == m_nTextValue)
        return m_strText;
    return QSpinBox::textFromValue(value);
}

void NVQtSpinBox::stepBy(int steps) {
    // An arrow shows the number it steps to, also when it stays at a limit the typed text was beyond.
    m_bHasText = false;
    QSpinBox::stepBy(m_bReverse ? -steps : steps);
    if (m_pLineEdit->text() != text())
        m_pLineEdit->setText(text());
}

QAbstractSpinBox::StepEnabled NVQtSpinBox::stepEnabled() const {
    if (!m_bReverse)
        return QSpinBox::stepEnabled();
    if (isReadOnly())
        return StepNone;
    if (wrapping())
        return StepUpEnabled | StepDownEnabled;
    StepEnabled enabled = StepNone;
    if (value() > minimum())
        enabled |= StepUpEnabled;
    if (value() < maximum())
        enabled |= StepDownEnabled;
    return enabled;
}

// ---- NVQtStyledComboBox

namespace {
NVQtStyledComboBox::StyleFactory g_comboBoxStyleFactory = nullptr;
} // namespace

NVQtStyledComboBox::NVQtStyledComboBox(QWidget* parent) : QComboBox(parent) {
    if (g_comboBoxStyleFactory) {
        m_pStyle.reset(g_comboBoxStyleFactory());
        if (m_pStyle)
            setStyle(m_pStyle.get());
    }
}

NVQtStyledComboBox::~NVQtStyledComboBox() {
    // Back to the application's style before our own goes, so that nothing of the box is left pointing at it.
    if (m_pStyle)
        setStyle(nullptr);
}

NVQtStyledComboBox::StyleFactory NVQtStyledComboBox::SetStyleFactory(StyleFactory factory) {
    return std::exchange(g_comboBoxStyleFactory, factory);
}

void NVQtStyledComboBox::MakeLineEditTransparent() {
    if (isEditable() && lineEdit())
        lineEdit()->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
}

void NVQtStyledComboBox::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    if (!m_bArrow)
        option.subControls &= ~QStyle::SC_ComboBoxArrow;
    style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, this);
}

// ---- NVQtListBoxDelegate

NVQtListBoxDelegate::NVQtListBoxDelegate(CListBox* pListBox, QWidget* parent)
    : QItemDelegate(parent), m_pListBox(pListBox) {}

CRect NVQtListBoxDelegate::drawCheckBox(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    const QVariant state = index.data(Qt::CheckStateRole);
    if (!state.isValid())
        return CRect(0, 0, 0, 0);
    const QRect box = doCheck(option, option.rect, state);
    QRect placed = QStyle::alignedRect(option.direction, Qt::AlignLeft | Qt::AlignVCenter, box.size(), option.rect);
    drawCheck(painter, option, placed, static_cast<Qt::CheckState>(state.toInt()));
    return CRect(placed.left(), placed.top(), placed.left() + placed.width(), placed.top() + placed.height());
}

void NVQtListBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const CRect check = drawCheckBox(painter, option, index);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = 2; // list box
    dis.CtlID = static_cast<unsigned>(m_pListBox->GetDlgCtrlID());
    dis.itemID = static_cast<unsigned>(index.row());
    dis.itemAction = 1; // draw the entire item
    dis.itemState = (option.state & QStyle::State_Selected) ? ODS_SELECTED : 0;
    dis.hwndItem = m_pListBox->GetSafeHwnd();
    const QRect& r = option.rect;
    dis.rcItem = tagRECT{r.x() + check.Width(), r.y(), r.right(), r.bottom()};
    dis.itemData = index.data(Qt::UserRole).value<qulonglong>();
    painter->save();
    // The context draws through the list's painter but must not end it: it is detached before it goes.
    CDC dc;
    dc.Attach(painter);
    dc.SetTextColor(FromQColor(painter->pen().color()));
    dc.SetBkColor(FromQColor(painter->brush().color()));
    dis.hDC = painter;
    m_pListBox->DrawItem(&dis);
    dc.Detach();
    painter->restore();
}

} // namespace nv
