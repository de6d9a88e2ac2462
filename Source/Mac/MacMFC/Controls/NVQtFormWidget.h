// Hosts for Designer forms. A form object (NVQtUI) builds its widgets on a given widget; NVQtFormWidgetBase owns
// one and builds it, and NVQtFormWidget is a plain widget that carries such a form inside another window (the
// sound-device setting pages, the mini console, the tool search).
#pragma once

#include <QWidget>

#include <memory>

namespace nv {

// The form object of one form: its widgets as members, built on a widget by SetupUi.
class NVQtUI {
public:
    virtual ~NVQtUI() = default;
    virtual void SetupUi(QWidget* pWidget) = 0;
};

// A form object over a generated Ui:: class whose setupUi takes the widget class W.
template <class Ui, class W = QWidget> class NVQtUIImpl : public NVQtUI, public Ui {
public:
    void SetupUi(QWidget* pWidget) override { Ui::setupUi(static_cast<W*>(pWidget)); }
};

class NVQtFormWidgetBase {
public:
    // Takes the form object and builds it on the widget; a form that fails to build is released.
    NVQtFormWidgetBase(NVQtUI* pUI, QWidget* pWidget);
    virtual ~NVQtFormWidgetBase();
    NVQtFormWidgetBase(const NVQtFormWidgetBase&) = delete;
    NVQtFormWidgetBase& operator=(const NVQtFormWidgetBase&) = delete;

    virtual NVQtUI* GetUI() { return m_pUI.get(); }
    virtual const NVQtUI* GetUI() const { return m_pUI.get(); }

private:
    std::unique_ptr<NVQtUI> m_pUI;
};

class NVQtFormWidget : public QWidget, public NVQtFormWidgetBase {
    Q_OBJECT
public:
    NVQtFormWidget(NVQtUI* pUI, QWidget* parent = nullptr) : QWidget(parent), NVQtFormWidgetBase(pUI, this) {}
};

} // namespace nv
