/*
 * Builds the searchable list of palette commands and drives the completion pop-up that runs them.
 * The model turns the fixed table into rows that carry a translated phrase for matching and a
 * command id for running, and each row whose command has an action follows that action's enabled
 * state. In the widget, a text change or a focus event leads to Complete, which filters and opens
 * the list; a chosen row leads to Activate, which finds the action by id. SetModel must come
 * before any of this, because it makes the completer and the connections.
 */
#include "Source/UI/tools/ToolSearch.h"

#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/GDI/CBitmap.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/UI/Themes/Theme.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QListView>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace nv {

namespace {

// The phrase is the untranslated source text; GetEntries looks up its translation with
// CToolSearchModel as the context, so changing a phrase here also changes its translation key.
struct RawEntry {
    unsigned nID;
    const char* phrase;
};

// Some commands stand here twice, under the accidentals and under the notes: a search may offer both rows.
constexpr RawEntry kEntries[] = {
    {16416, "palette accidental sharp"},
    {16417, "palette accidental sharp double"},
    {16418, "palette accidental flat"},
    {16419, "palette accidental flat double"},
    {16420, "palette accidental natural"},
    {16421, "palette accidental parethesis modifier"},
    {16436, "palette articulation legato"},
    {16548, "palette ex gruppetto"},
    {16439, "palette articulation fermata"},
    {16434, "palette articulation staccato"},
    {16435, "palette articulation portato"},
    {16437, "palette articulation accent"},
    {16438, "articulation accent invert"},
    {16440, "palette articulation trill"},
    {16441, "palette articulation mordent"},
    {16442, "palette articulation mordent invert"},
    {16443, "palette articulation tremolo1"},
    {16444, "palette articulation tremolo2"},
    {16445, "palette articulation tremolo3"},
    {16446, "palette articulation tremolo4"},
    {16564, "palette articulation alttremolo1"},
    {16565, "palette articulation alttremolo2"},
    {16566, "palette articulation alttremolo3"},
    {16567, "palette articulation alttremolo4"},
    {16556, "palette articulation arpeggio"},
    {16557, "palette articulation glissando"},
    {16456, "palette barline simple"},
    {16457, "palette barline double"},
    {16459, "palette barline repeat left"},
    {16460, "palette barline repeat right"},
    {16461, "palette barline repeat double"},
    {16458, "palette barline ending"},
    {16468, "palette repeat alt open"},
    {16469, "palette repeat alt close"},
    {16473, "palette ex rep measure"},
    {16465, "palette barline repeat da capo al segno"},
    {16463, "palette barline repeat da capo al fine"},
    {16470, "palette barline repeat ds al fine"},
    {16462, "palette barline repeat da capo al coda"},
    {16464, "palette barline repeat dal segno al coda"},
    {16559, "palette barline repeat dc"},
    {16560, "palette barline repeat ds"},
    {16467, "palette barline repeat segno"},
    {16466, "palette barline repeat fine"},
    {16471, "palette ex rep coda"},
    {16472, "palette rep to coda"},
    {16447, "palette clef treble"},
    {16452, "palette clef treble ottava alta"},
    {16453, "palette clef treble ottava bassa"},
    {16448, "palette clef bass"},
    {16454, "palette clef bass ottava alta"},
    {16455, "palette clef bass ottava bassa"},
    {16578, "palette clef soprano"},
    {16449, "palette clef mezzosoprano"},
    {16450, "palette clef alto"},
    {16451, "palette clef tenor"},
    {16504, "palette dynamic harpins left"},
    {16505, "palette dynamic harpins right"},
    {16506, "palette dynamic cresc"},
    {16507, "palette dynamic decresc"},
    {16555, "palette dynamic ffff"},
    {16515, "palette dynamic fff"},
    {16514, "palette dynamic ff"},
    {16513, "palette dynamic f"},
    {16512, "palette dynamic mf"},
    {16558, "palette dynamic fp"},
    {16511, "palette dynamic mp"},
    {16510, "palette dynamic p"},
    {16509, "palette dynamic pp"},
    {16508, "palette dynamic ppp"},
    {16554, "palette dynamic pppp"},
    {16516, "palette ex dyn sfp"},
    {16517, "palette ex dyn sfz"},
    {16563, "palette articulation expression"},
    {16534, "palette ex pedal multi v"},
    {16535, "palette ex pedal n"},
    {16532, "palette ex pedal ped"},
    {16533, "palette ex pedal aster"},
    {16549, "palette ex bowing up"},
    {16550, "palette ex bowing down"},
    {16482, "palette signature key"},
    {16483, "palette signature key sharp 1"},
    {16484, "palette signature key sharp 2"},
    {16485, "palette signature key sharp 3"},
    {16486, "palette signature key sharp 4"},
    {16487, "palette signature key sharp 5"},
    {16488, "palette signature key sharp 6"},
    {16489, "palette signature key sharp 7"},
    {16490, "palette signature key flat 1"},
    {16491, "palette signature key flat 2"},
    {16492, "palette signature key flat 3"},
    {16493, "palette signature key flat 4"},
    {16494, "palette signature key flat 5"},
    {16495, "palette signature key flat 6"},
    {16496, "palette signature key flat 7"},
    {16400, "palette note 2/1"},
    {16401, "palette note 1/1"},
    {16402, "palette note 1/2"},
    {16403, "palette note 1/4"},
    {16404, "palette note 1/8"},
    {16405, "palette note 1/16"},
    {16406, "palette note 1/32"},
    {16407, "palette note 1/64"},
    {16408, "palette note 1/128"},
    {16409, "palette note cluster"},
    {16414, "palette note tie"},
    {16415, "palette note tie multi"},
    {16432, "palette note dot"},
    {16433, "palette note dot double"},
    {16574, "palette note grace acciaccatura"},
    {16575, "palette note grace appoggiatura"},
    {16416, "palette note accidental sharp"},
    {16417, "palette accidental sharp double"},
    {16418, "palette note accidental flat"},
    {16419, "palette accidental flat double"},
    {16420, "palette note accidental natural"},
    {16410, "palette note beam right"},
    {16412, "palette note beam left"},
    {16411, "palette note beam middle"},
    {16421, "palette accidental parethesis modifier"},
    {16546, "palette ex ottava alto"},
    {16547, "palette ex ottava basso"},
    {16422, "palette rest 2/1"},
    {16423, "palette rest 1/1"},
    {16424, "palette rest 1/2"},
    {16425, "palette rest 1/4"},
    {16426, "palette rest 1/8"},
    {16427, "palette rest 1/16"},
    {16428, "palette rest 1/32"},
    {16429, "palette rest 1/64"},
    {16430, "palette rest 1/128"},
    {16431, "palette rest r/n"},
    {16528, "ex tempo mark"},
    {16518, "palette tempo lento"},
    {16519, "palette tempo largo"},
    {16520, "palette tempo adagio"},
    {16521, "palette tempo andante"},
    {16522, "palette tempo allegro"},
    {16523, "palette tempo allegretto"},
    {16524, "palette tempo presto"},
    {16525, "palette tempo prestissimo"},
    {16562, "palette tempo atempo"},
    {16527, "palette ex tempo accel"},
    {16552, "palette ex tempo decel"},
    {16526, "palette ex tempo rit"},
    {16529, "palette ex text"},
    {16530, "palette ex lyric"},
    {16531, "ex guitar chord"},
    {16577, "palette rehearsal text"},
    {16551, "palette ex breath"},
    {16474, "palette time signature c"},
    {16475, "palette time signature c/x"},
    {16476, "palette time signature 2/2"},
    {16477, "palette time signature 2/4"},
    {16478, "palette time signature 3/4"},
    {16479, "palette time signature 4/4"},
    {16480, "palette time signature 3/8"},
    {16481, "palette time signature 6/8"},
    {16497, "palette time signature custom"},
    {16498, "palette rhytmic group duplet 2/3"},
    {16499, "palette rhytmic group triplet 3/2"},
    {16500, "palette rhytmic group quartuplet 4/3"},
    {16501, "palette rhytmic group quintuplet 5/4"},
    {16502, "palette rhytmic group sextuplet 6/4"},
    {16561, "palette rhytmic group septuplet 7/4"},
    {16503, "palette rhytmic group custom n/m"},
};

// A row of the model; it follows the enabled state of its command's action while the link lasts.
class CToolSearchItem : public QStandardItem {
public:
    using QStandardItem::QStandardItem;
    // The connected lambda holds a bare pointer to this item. QStandardItem is not a QObject, so
    // Qt can't drop the connection by itself, and an action that outlives the row would call into
    // freed memory.
    ~CToolSearchItem() override {
        if (m_connection)
            QObject::disconnect(m_connection);
    }

    // Stays empty, and tests false, for a command that has no action.
    QMetaObject::Connection m_connection;
};

// Rows of a fixed height, so that the list lays out without measuring each row.
class NVQtActionItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The width still comes from the base class, so long names keep their room; 40 matches the
    // grid and icon size that SetModel gives the list.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 40);
    }
};

// The form "CToolSearchWidget".
struct CToolSearchWidgetForm {
    QVBoxLayout* verticalLayout = nullptr;
    QLineEdit* lineEdit = nullptr;

    void setupUi(QWidget* widget) {
        if (widget->objectName().isEmpty())
            widget->setObjectName("CToolSearchWidget");
        widget->resize(385, 26);
        // A layout constructed with the widget as parent becomes that widget's layout, and the
        // widget owns it.
        verticalLayout = NamedFormWidget(new QVBoxLayout(widget), "verticalLayout");
        verticalLayout->setSpacing(0);
        verticalLayout->setContentsMargins(0, 0, 0, 0);
        lineEdit = NamedFormWidget(new QLineEdit(widget), "lineEdit");
        // The clear button changes the text like typing does, so it also leads to Complete.
        lineEdit->setClearButtonEnabled(true);
        verticalLayout->addWidget(lineEdit);
        widget->setWindowTitle(QCoreApplication::translate("CToolSearchWidget", "Form"));
        lineEdit->setPlaceholderText(QCoreApplication::translate("CToolSearchWidget", "Tool Search"));
    }
};

using CToolSearchWidgetUI = NVQtUIImpl<CToolSearchWidgetForm>;

// The row's icon: the command's palette picture in its square form, for the normal and the disabled mode.
QIcon MakeToolSearchIcon(int id) {
    // Without a theme the row gets an empty icon and is still listed.
    QIcon icon;
    const CTheme* pTheme = CTheme::Get();
    if (!pTheme)
        return icon;
    const struct {
        CTheme::ButtonState state;
        QIcon::Mode mode;
    } looks[] = {{CTheme::Normal, QIcon::Normal}, {CTheme::Disabled, QIcon::Disabled}};
    for (const auto& look : looks) {
        const int iconId = pTheme->GetButtonIconId(id, look.state, CTheme::Palette, true);
        CBitmap bitmap(static_cast<unsigned>(iconId), CBitmap::TypeBitmap);
        // The pixmap is copied out because the bitmap ends with this pass of the loop. A missing
        // picture gives a null pixmap, which QIcon ignores.
        const QPixmap pixmap = bitmap.GetPixmap() ? *bitmap.GetPixmap() : QPixmap();
        // The same picture serves the on and off states, so a checked command looks no different
        // in the list.
        icon.addPixmap(pixmap, look.mode, QIcon::On);
        icon.addPixmap(pixmap, look.mode, QIcon::Off);
    }
    return icon;
}

} // namespace

// ---- Model

const std::vector<ToolSearchEntry>& CToolSearchModel::GetEntries() {
    // Phrases are translated on the first call and then kept, so a translator installed later does
    // not change them. The first call therefore has to come after the translator is in place.
    static const std::vector<ToolSearchEntry> entries = [] {
        std::vector<ToolSearchEntry> table;
        table.reserve(std::size(kEntries));
        for (const RawEntry& raw : kEntries)
            table.push_back({raw.nID, QCoreApplication::translate("CToolSearchModel", raw.phrase)});
        return table;
    }();
    return entries;
}

QString CToolSearchModel::GetToolText(unsigned id) {
    static const QString kPrefix = QStringLiteral("palette ");
    // The first match wins, which matters for commands listed twice: 16416 gives "accidental
    // sharp" from its first entry, not "note accidental sharp" from the later one. A phrase
    // without the prefix, such as 16438's "articulation accent invert", comes back whole. The
    // prefix is compared with the translated phrase, so a translation that begins otherwise is not
    // shortened.
    for (const ToolSearchEntry& entry : GetEntries())
        if (entry.nID == id)
            return entry.phrase.startsWith(kPrefix) ? entry.phrase.mid(kPrefix.size()) : entry.phrase;
    return QString();
}

CToolSearchModel::CToolSearchModel(QObject* parent) : QStandardItemModel(parent) {
    NVQtActionManager* pManager = NVQtActionManager::Get();
    for (const ToolSearchEntry& entry : GetEntries()) {
        // The prompt becomes the text shown in the row and the tip its tool tip; neither takes
        // part in the matching, which uses the phrase.
        const auto [tip, prompt] = LoadToolTips(entry.nID);
        auto* pItem = new CToolSearchItem(MakeToolSearchIcon(static_cast<int>(entry.nID)), QString(prompt.GetString()));
        pItem->setData(QString(tip.GetString()), Qt::ToolTipRole);
        pItem->setData(entry.phrase, kPhraseRole);
        // Stored as an unsigned value, which Activate reads back with toUInt.
        pItem->setData(entry.nID, kCommandRole);
        // The item starts enabled and follows the action from its first change on.
        if (NVQtAction* pAction = pManager->GetAction(entry.nID)) {
            // The action is both sender and context, so the connection goes when the action does
            // and the captured pAction can't dangle. The stored handle covers the other case, a
            // row that is destroyed first. A command with two rows gets one connection for each,
            // and both rows change together.
            pItem->m_connection = connect(
                pAction, &QAction::changed, pAction, [pItem, pAction] { pItem->setEnabled(pAction->isEnabled()); },
                Qt::DirectConnection);
        }
        // The model takes ownership of the item here and deletes it with the row.
        appendRow(pItem);
    }
}

// ---- Search box

CToolSearchWidget::CToolSearchWidget(QWidget* parent) : NVQtFormWidget(new CToolSearchWidgetUI, parent) {
    if (auto* pUI = dynamic_cast<CToolSearchWidgetUI*>(GetUI()))
        m_pLineEdit = pUI->lineEdit;
    // Focus given to this widget lands in the line edit, where the event filter sees it and opens
    // the list.
    setFocusProxy(m_pLineEdit);
}

void CToolSearchWidget::SetModel(CToolSearchModel* pModel) {
    // Only the model is exchanged on later calls. Running the rest again would connect the signals
    // twice, and one choice would then run its command twice.
    if (m_pCompleter) {
        m_pCompleter->setModel(pModel);
        return;
    }
    m_pCompleter = new QCompleter(pModel, this);
    // Matching anywhere in the phrase lets "treble" find "palette clef treble", though each such
    // phrase starts with "palette".
    m_pCompleter->setFilterMode(Qt::MatchContains);
    m_pCompleter->setCaseSensitivity(Qt::CaseInsensitive);
    // The row displays the command's name but is found by its phrase, so the completer must be
    // pointed at the phrase role instead of the default one.
    m_pCompleter->setCompletionRole(CToolSearchModel::kPhraseRole);
    m_pCompleter->setCompletionColumn(0);
    // The table is not in alphabetical order. Declaring it sorted would let the completer use a
    // binary search and miss rows.
    m_pCompleter->setModelSorting(QCompleter::UnsortedModel);
    // The completer is attached with setWidget, not with QLineEdit::setCompleter, so the line edit
    // neither starts completion nor inserts the chosen text itself. Complete and Activate do that
    // work instead.
    m_pCompleter->setWidget(m_pLineEdit);
    if (auto* pList = qobject_cast<QListView*>(m_pCompleter->popup())) {
        pList->setGridSize(QSize(40, 40));
        pList->setIconSize(QSize(40, 40));
        // A view does not own its delegate, so the list is made its parent to have it deleted in
        // time.
        pList->setItemDelegate(new NVQtActionItemDelegate(pList));
        pList->setUniformItemSizes(true);
    }
    // textChanged also fires when code sets the text, which is why ShowTool has to block it.
    connect(m_pLineEdit, &QLineEdit::textChanged, this, &CToolSearchWidget::Complete);
    // The overload with the index is needed, because the text alone does not carry the command id.
    connect(m_pCompleter, qOverload<const QModelIndex&>(&QCompleter::activated), this, &CToolSearchWidget::Activate);
    m_pLineEdit->installEventFilter(this);
}

void CToolSearchWidget::Complete() {
    // There is no completer until SetModel has been called.
    if (!m_pCompleter)
        return;
    // Set before the visibility test, so a hidden box still keeps its completer in step with the
    // text.
    m_pCompleter->setCompletionPrefix(m_pLineEdit->text());
    if (!isVisible())
        return;
    // An invalid rectangle makes Qt place the pop-up at the bottom edge of the line edit.
    m_pCompleter->complete(QRect());
    QAbstractItemView* pPopup = m_pCompleter->popup();
    // With no match there is no first row to select.
    if (m_pCompleter->completionCount() == 0 || !pPopup)
        return;
    // Return then picks the first offered entry.
    pPopup->setCurrentIndex(m_pCompleter->completionModel()->index(0, 0));
}

void CToolSearchWidget::Activate(const QModelIndex& index) {
    // The index belongs to the completer's own filtered model, which passes the role through to
    // the source row. Its row number is therefore not a table position, and the command is taken
    // from the data.
    const QVariant command = index.data(CToolSearchModel::kCommandRole);
    if (!command.isValid() || command.isNull())
        return;
    bool ok = false;
    const unsigned id = command.toUInt(&ok);
    if (!ok)
        return;
    // An id without a registered action runs nothing, yet Activated is still emitted and the focus
    // is still given up.
    if (NVQtAction* pAction = NVQtActionManager::Get()->GetAction(id))
        pAction->activate(QAction::Trigger);
    emit Activated();
    // Once the line edit has lost the focus, ShowTool may write to it again, and the next focus
    // event reopens the list.
    clearFocus();
    m_pLineEdit->clearFocus();
}

bool CToolSearchWidget::eventFilter(QObject* watched, QEvent* event) {
    // Focusing the box opens the list for the text that stands in it.
    if (event->type() == QEvent::FocusIn)
        Complete();
    // The event goes on to the base class, so opening the list does not replace the normal focus
    // handling.
    return NVQtFormWidget::eventFilter(watched, event);
}

void CToolSearchWidget::SetText(const QString& text) {
    // A text that differs from the present one emits textChanged and so opens the list if the box
    // is visible; ShowTool is the quiet way.
    m_pLineEdit->setText(text);
}

void CToolSearchWidget::ShowTool(const QString& text) {
    // The focus test protects what the user is typing; an equal text needs no work.
    if (m_pLineEdit->hasFocus() || m_pLineEdit->text() == text)
        return;
    {
        // Holds back textChanged for this one assignment, so Complete does not run and no list
        // opens. The inner block ends the hold right after it.
        const QSignalBlocker blocker(m_pLineEdit);
        m_pLineEdit->setText(text);
    }
    if (m_pCompleter)
        m_pCompleter->setCompletionPrefix(text);
}

QString CToolSearchWidget::GetText() const {
    return m_pLineEdit->text();
}

void CToolSearchWidget::SelectAll() {
    m_pLineEdit->selectAll();
}

} // namespace nv
