// The tool search: finding a palette command by a few typed words and running it without opening its palette.
// CToolSearchModel holds one row per entry of a fixed search table (a palette command with a search phrase);
// CToolSearchWidget is a line edit with a pop-up completion list over that model. An entry is offered when its
// phrase contains the typed text, ignoring case, in table order. Choosing one triggers the command's action, so
// the command runs through the command registry like any other.
//
// The main window makes one model and every status bar's search box shares it. User-interface thread only.
#pragma once

#include "Source/Mac/MacMFC/Controls/NVQtFormWidget.h"

#include <QStandardItemModel>

#include <vector>

class QCompleter;
class QLineEdit;

namespace nv {

// One entry of the search table: a palette command and the phrase it is found by.
struct ToolSearchEntry {
    unsigned nID;
    QString phrase;
};

class CToolSearchModel : public QStandardItemModel {
    Q_OBJECT
public:
    // Roles beside the display text (the command's name) and the tool tip.
    static constexpr int kPhraseRole = Qt::UserRole;
    static constexpr int kCommandRole = Qt::UserRole + 1;

    // Fills one row per table entry, in table order; the model is never sorted or changed later.
    explicit CToolSearchModel(QObject* parent);

    // The search table, built once per process with its phrases translated.
    static const std::vector<ToolSearchEntry>& GetEntries();
    // The words that find the command (its first phrase without the leading "palette "); empty for a command the
    // search does not offer.
    static QString GetToolText(unsigned id);
};

class CToolSearchWidget : public NVQtFormWidget {
    Q_OBJECT
public:
    explicit CToolSearchWidget(QWidget* parent);

    // The first call makes the completer over the model; later calls give it another model.
    void SetModel(CToolSearchModel* pModel);
    // Completion for the current text; opens the list (first row current) when the box is visible.
    void Complete();
    // Runs the command of the chosen row, then gives up the keyboard focus.
    void Activate(const QModelIndex& index);
    bool eventFilter(QObject* watched, QEvent* event) override;

    void SetText(const QString& text);
    // Shows the text without opening the list, as the box stands after a choice; left alone while the user types.
    void ShowTool(const QString& text);
    QString GetText() const;
    void SelectAll();

    QLineEdit* GetLineEdit() const { return m_pLineEdit; }
    QCompleter* GetCompleter() const { return m_pCompleter; }

signals:
    void Activated();

private:
    QLineEdit* m_pLineEdit = nullptr;
    QCompleter* m_pCompleter = nullptr;
};

} // namespace nv
