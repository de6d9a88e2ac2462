// Small Qt widgets that the framework's forms place where a control needs more than the plain Qt widget gives:
// a colour swatch, a list and a scroll area that size themselves to their content, a spin box that can run
// backwards and mirrors its text into a hidden line edit, a combo box that can hide its arrow, and the item
// delegate through which a CListBox draws its own items.
#pragma once

#include "Source/Mac/MacMFC/Geometry.h"

#include <QComboBox>
#include <QFrame>
#include <QItemDelegate>
#include <QListWidget>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>

#include <memory>

class QLineEdit;

namespace nv {

class CListBox;

// The widget a form places for a CStaticColor; the control fills it with its colour.
class NVQtStaticColor : public QFrame {
    Q_OBJECT
public:
    explicit NVQtStaticColor(QWidget* parent = nullptr) : QFrame(parent) {}
};

// A list that asks for the height of its rows, up to a maximum number of them (8 unless set).
class NVQtAutoSizeListWidget : public QListWidget {
    Q_OBJECT
public:
    explicit NVQtAutoSizeListWidget(QWidget* parent = nullptr) : QListWidget(parent) {}

    void SetMaxItemsVisible(int nMax) { m_nMaxVisible = nMax; }
    // Height: the rows' own heights up to the maximum, plus the frame when there is any row height at all;
    // width: the first column's width plus the frame.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int m_nMaxVisible = 8;
};

// A scroll area that asks for its content's size and scrolls along its orientation (vertical unless set),
// whichever way the wheel turns.
class NVQtAutoSizeScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit NVQtAutoSizeScrollArea(QWidget* parent = nullptr) : QScrollArea(parent) {}

    void SetOrientation(Qt::Orientation orientation) { m_orientation = orientation; }
    Qt::Orientation GetOrientation() const { return m_orientation; }
    // The content's size hint; the area's own when it holds no content.
    QSize sizeHint() const override;
    // The area's minimum with no extent along the orientation.
    QSize minimumSizeHint() const override;

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    Qt::Orientation m_orientation = Qt::Vertical;
};

// The slider a form places for a framework scroll bar that shows fader images: a CScrollBar over it takes its
// control kind, and SetBitmaps gives it the slider's style sheet.
class NVQtScrollBar : public QSlider {
    Q_OBJECT
public:
    explicit NVQtScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr) : QSlider(orientation, parent) {}
    explicit NVQtScrollBar(QWidget* parent = nullptr) : QSlider(parent) {}
};

// A spin box whose text is mirrored in a hidden line edit (the buddy of the framework's spin control) and
// that can run backwards: reversed, the up arrow lowers the value.
//
// The box is the number field of its dialog, and the dialog's data exchange judges the field's text: so the box
// takes every text as it is typed, a number beyond the range or a text that is no number at all, and keeps it in
// view and in the line edit. Only its value is held to the range; the arrows step from that value and show it.
class NVQtSpinBox : public QSpinBox {
    Q_OBJECT
public:
    explicit NVQtSpinBox(QWidget* parent = nullptr);

    QLineEdit* GetRelatedLineEdit() const { return m_pLineEdit; }
    Q_INVOKABLE void SetReverse(bool bReverse) { m_bReverse = bReverse; }
    bool IsReversed() const { return m_bReverse; }

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;

protected:
    StepEnabled stepEnabled() const override;
    int valueFromText(const QString& text) const override;
    QString textFromValue(int value) const override;

private:
    // The text typed into the box or written into the line edit, and the value of the range it stands for.
    void TakeText(const QString& text);

    QLineEdit* m_pLineEdit;
    bool m_bReverse = false;
    // While the value is the one the last text stands for, the box shows that text rather than the number.
    QString m_strText;
    int m_nTextValue = 0;
    bool m_bHasText = false;
};

// A combo box that can hide its drop-down arrow. It draws with a style of its own, made for it by the factory the
// theme layer installs at start-up (the box owns that style); without a factory it keeps the application's style.
class NVQtStyledComboBox : public QComboBox {
    Q_OBJECT
public:
    using StyleFactory = QStyle* (*)();

    explicit NVQtStyledComboBox(QWidget* parent = nullptr);
    ~NVQtStyledComboBox() override;

    // Installs the factory of the boxes' style and returns the one installed before.
    static StyleFactory SetStyleFactory(StyleFactory factory);

    void SetArrow(bool bArrow) {
        m_bArrow = bArrow;
        update();
    }
    bool HasArrow() const { return m_bArrow; }
    // An editable box's text shows the box's own background.
    void MakeLineEditTransparent();
    // The style the box made for itself; null when no factory was installed.
    QStyle* GetOwnStyle() const { return m_pStyle.get(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_bArrow = true;
    std::unique_ptr<QStyle> m_pStyle;
};

// Lets a CListBox draw its items itself (owner draw): each row becomes one DrawItem call.
class NVQtListBoxDelegate : public QItemDelegate {
    Q_OBJECT
public:
    NVQtListBoxDelegate(CListBox* pListBox, QWidget* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Draws Qt's check box of an item that has a check state and returns its rectangle; empty otherwise.
    CRect drawCheckBox(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

private:
    CListBox* m_pListBox;
};

} // namespace nv
