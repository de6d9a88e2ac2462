// The Qt side of a framework dialog: a QDialog that runs a Designer form's setup on itself and keeps the
// framework dialog it belongs to. Its own accept and reject do nothing: a form's button box and Qt's Escape
// handling end nothing by themselves; the framework dialog ends it (CDialog::EndDialog, OnOK, OnCancel).
#pragma once

#include <QDialog>
#include <QDialogButtonBox>

#include <memory>

namespace nv {

class CDialog;

// The form object of one Designer form: its widgets as members, built on a dialog by SetupUi.
class NVQtDialogUI {
public:
    virtual ~NVQtDialogUI() = default;
    virtual void SetupUi(QDialog* pDialog) = 0;
    // The form's button box; null when it has none.
    virtual QDialogButtonBox* GetButtonBox() const = 0;
};

// A form object over a class that uic generated (a Ui:: class with setupUi).
template <class Ui> class NVQtDialogUIImpl : public NVQtDialogUI, public Ui {
public:
    void SetupUi(QDialog* pDialog) override {
        Ui::setupUi(pDialog);
        m_pDialog = pDialog;
    }
    QDialogButtonBox* GetButtonBox() const override {
        return m_pDialog ? m_pDialog->findChild<QDialogButtonBox*>() : nullptr;
    }

private:
    QDialog* m_pDialog = nullptr;
};

class NVQtDialog : public QDialog {
    Q_OBJECT
public:
    // Takes the form object, runs its setup on itself and drops the context-help button.
    NVQtDialog(NVQtDialogUI* pUI, QWidget* parent, CDialog* pDialog);
    ~NVQtDialog() override;

    NVQtDialogUI* GetUI() const { return m_pUI.get(); }
    CDialog* GetDialog() const { return m_pDialog; }

public slots:
    void accept() override {}
    void reject() override {}

private:
    std::unique_ptr<NVQtDialogUI> m_pUI;
    CDialog* m_pDialog;
};

} // namespace nv
