/*
 * Builds a tool window of symbol buttons, with a list of page names on the left and a stack of
 * button pages on the right. Two constant tables drive it: one names the pages, the other lists
 * the command ids that go on them. OnInitDialog pours the second into pages that the form has
 * already made, each page placing its buttons in a grid by itself. One number stands for a page
 * throughout: table index, list row, stack index and Page value. The list holds the current page,
 * and the stack follows it by a signal.
 */
#include "Source/UI/tools/PaletteSelectorDlg.h"

#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/UI/tools/NVToolBtn.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QSpacerItem>
#include <QStackedWidget>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace nv {

namespace detail {

// The members are plain pointers; the Qt parents own the objects. The buttons go into the inner
// widget's grid, so the spacers of the outer grid take no cells among them.
struct NVQtPageWidget::Form {
    QGridLayout* gridLayout_2 = nullptr;
    QWidget* widget = nullptr;
    QGridLayout* gridLayout = nullptr;

    void setupUi(QWidget* page) {
        if (page->objectName().isEmpty())
            page->setObjectName("NVQtPaletteSelectorPage");
        page->resize(388, 283);
        gridLayout_2 = NamedFormWidget(new QGridLayout(page), "gridLayout_2");
        gridLayout_2->setContentsMargins(0, 0, 0, 0);
        widget = NamedFormWidget(new QWidget(page), "widget");
        widget->setMinimumSize(0, 0);
        gridLayout = NamedFormWidget(new QGridLayout(widget), "gridLayout");
        gridLayout->setSpacing(6);
        gridLayout->setContentsMargins(0, 0, 0, 0);
        gridLayout_2->addWidget(widget, 0, 0);
        // The spacers keep the buttons at the top left.
        gridLayout_2->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);
        gridLayout_2->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
        page->setWindowTitle(QCoreApplication::translate("NVQtPaletteSelectorPage", "Form"));
    }
};

NVQtPageWidget::NVQtPageWidget(QWidget* parent) : QWidget(parent), m_pForm(std::make_unique<Form>()) {
    m_pForm->setupUi(this);
}

// Defined here, where Form is complete, because the unique_ptr needs the whole type to delete it.
NVQtPageWidget::~NVQtPageWidget() = default;

QGridLayout* NVQtPageWidget::GetButtonGrid() const {
    return m_pForm->gridLayout;
}

// Places a button at the running position and moves that position on. The spans are the button's
// size divided by one cell plus the grid's spacing of 6, rounded up. Were a cell 31 wide, a 69
// wide button would give 69 / 37 = 1.86 and so take 2 columns, while a 31 wide one would take 1.
void NVQtPageWidget::AddButton(int id, CSize size) {
    QGridLayout* grid = m_pForm->gridLayout;
    const int across =
        static_cast<int>(std::ceil(static_cast<double>(size.cx) / (m_nCellWidth + grid->horizontalSpacing())));
    const int down =
        static_cast<int>(std::ceil(static_cast<double>(size.cy) / (m_nCellHeight + grid->verticalSpacing())));
    if (id != -1) {
        auto* button = new CNVToolBtn(size, id, m_pForm->widget, CTheme::Palette, true);
        grid->addWidget(button, m_nCurrentRow, m_nCurrentColumn, down, across);
    }
    // The position moves for id -1 too, and that is what leaves the gap.
    NextPos(down, across);
}

// The wrap comes after an item is placed and goes down by that last item's rows, so the items of
// one grid row need the same height. Were there 8 columns, the fourth item of 2 columns would
// bring the column to 8 and the next would start at column 0.
void NVQtPageWidget::NextPos(int rows, int columns) {
    m_nCurrentColumn += columns;
    if (m_nCurrentColumn >= m_nColumns) {
        m_nCurrentRow += rows;
        m_nCurrentColumn = 0;
    }
}

// Compares the ids the buttons have now. An empty cell has no layout item, so -1 is not found.
bool NVQtPageWidget::ContainsButton(int id) const {
    QGridLayout* grid = m_pForm->gridLayout;
    for (int i = 0; i < grid->count(); ++i) {
        QLayoutItem* item = grid->itemAt(i);
        auto* button = item ? dynamic_cast<CNVToolBtn*>(item->widget()) : nullptr;
        if (button && button->GetID() == id)
            return true;
    }
    return false;
}

} // namespace detail

namespace {

struct CPaletteSelectorPageInfo {
    const char* text;
    const char* objectName;
};

// The order is the numbering: the page numbers in PageRuns and the Page values must change with it
// when an entry is inserted or moved.
constexpr CPaletteSelectorPageInfo kPages[] = {
    {"Accidentals", "pageAccidentals"},
    {"Articulations", "pageArticulations"},
    {"Barlines & Repeats", "pageBarlinesAndRepeats"},
    {"Clefs", "pageClefs"},
    {"Dynamics", "pageDynamics"},
    {"Expressions", "pageExpressions"},
    {"Key Signatures", "pageKeySignatures"},
    {"Notes", "pageNotes"},
    {"Ottavas", "pageOttavas"},
    {"Rests", "pageRests"},
    {"Tempo", "pageTempo"},
    {"Text & Tools", "pageTextAndTools"},
    {"Time Signatures", "pageTimeSignatures"},
    {"Tuplets", "pageTuplets"},
};
constexpr int kPageCount = static_cast<int>(std::size(kPages));

// Each is one pixel larger both ways than a default size of CNVToolBtn. None is therefore exactly
// 30 x 30, and SetID asks the theme for the icons with small false.
const CSize kSquare(31, 31);
const CSize kTall(31, 46);
const CSize kWide(69, 31);

// A run of buttons of one size on one page; -1 is an empty cell.
struct CPaletteSelectorRun {
    // Index into kPages.
    int page;
    CSize size;
    std::vector<int> ids;
};

// Both ends are included: 16416 to 16421 gives six ids. A last below first gives none.
std::vector<int> IdRange(int first, int last) {
    std::vector<int> ids;
    for (int id = first; id <= last; ++id)
        ids.push_back(id);
    return ids;
}

std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> ids;
    for (const std::vector<int>& part : parts)
        ids.insert(ids.end(), part.begin(), part.end());
    return ids;
}

// Built at the first call and kept. The order of ids is the order in the grid, and a second run
// for a page, as on page 2, goes on where the first one stopped. An id may stand on several pages:
// 16416 to 16421 are on pages 0 and 7.
const std::vector<CPaletteSelectorRun>& PageRuns() {
    static const std::vector<CPaletteSelectorRun> runs = {
        {0, kSquare, IdRange(16416, 16421)},
        {1, kSquare,
         Join({{16436, 16548, 16439, 16434, 16435, 16437, 16438, 16440, 16441},
               IdRange(16442, 16446),
               IdRange(16564, 16567),
               {16556, 16557}})},
        {2, kTall, {16456, 16457, 16459, 16460, 16461, 16458, 16468, 16469}},
        {2, kWide, {16473, 16465, 16463, 16470, 16462, 16464, 16559, 16560, 16467, 16466, 16471, 16472}},
        {3, kTall, {16447, 16452, 16453, 16448, 16454, 16455, 16578, 16449, 16450, 16451}},
        {4, kWide,
         Join({IdRange(16504, 16507),
               {16555, 16515, 16514, 16513, 16512, 16558, 16511, 16510, 16509, 16508, 16554, 16516, 16517}})},
        {5, kSquare, {16563, 16534, 16535, 16532, 16533, 16549, 16550}},
        {6, kTall, Join({IdRange(16482, 16489), {-1}, IdRange(16490, 16496)})},
        {7, kSquare,
         Join({IdRange(16400, 16409),
               {16414, 16415, 16432, 16433, 16575, 16574},
               IdRange(16416, 16420),
               {16410, 16412, 16411, 16421}})},
        {8, kTall, {16546, 16547}},
        {9, kSquare, IdRange(16422, 16431)},
        {10, kWide, Join({{16528}, IdRange(16518, 16525), {16562, 16527, 16552, 16526}})},
        {11, kSquare, {16529, 16530, 16531, 16577, 16551, 32957}},
        {12, kTall, Join({IdRange(16474, 16481), {16497}})},
        {13, kSquare, Join({IdRange(16498, 16502), {16561, 16503}})},
    };
    return runs;
}

struct CPaletteSelectorForm {
    QGridLayout* gridLayout = nullptr;
    NVQtAutoSizeListWidget* listWidget = nullptr;
    QStackedWidget* stackedWidget = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    std::vector<detail::NVQtPageWidget*> pages;

    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CPaletteSelectorDlg");
        dialog->resize(810, 502);
        gridLayout = NamedFormWidget(new QGridLayout(dialog), "gridLayout");
        listWidget = NamedFormWidget(new NVQtAutoSizeListWidget(dialog), "listWidget");
        listWidget->SetMaxItemsVisible(kPageCount);
        listWidget->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContentsOnFirstShow);
        gridLayout->addWidget(listWidget, 0, 0, 2, 1);
        stackedWidget = NamedFormWidget(new QStackedWidget(dialog), "stackedWidget");
        for (const CPaletteSelectorPageInfo& info : kPages) {
            listWidget->addItem(QCoreApplication::translate("CPaletteSelectorDlg", info.text));
            // Made without a parent; the stack becomes its owner in addWidget, and the pages
            // vector only borrows it.
            auto* page = NamedFormWidget(new detail::NVQtPageWidget(nullptr), info.objectName);
            stackedWidget->addWidget(page);
            pages.push_back(page);
        }
        stackedWidget->setCurrentIndex(0);
        gridLayout->addWidget(stackedWidget, 0, 1);
        buttonBox = NamedFormWidget(new QDialogButtonBox(QDialogButtonBox::Close, dialog), "buttonBox");
        gridLayout->addWidget(buttonBox, 1, 1);
        // Selection goes one way, from list to stack. Row -1 matches no page, so the stack goes on
        // showing the one it had.
        QObject::connect(listWidget, &QListWidget::currentRowChanged, stackedWidget, &QStackedWidget::setCurrentIndex);
        dialog->setWindowTitle(QCoreApplication::translate("CPaletteSelectorDlg", "Symbol Selection"));
    }
};

// Null while there is no Qt dialog or its UI is of another type, so callers test the result before
// they use it.
CPaletteSelectorForm* SelectorForm(const CPaletteSelectorDlg& dialog) {
    NVQtDialog* qt = dialog.GetQtDialog();
    auto* ui = qt ? dynamic_cast<NVQtDialogUIImpl<CPaletteSelectorForm>*>(qt->GetUI()) : nullptr;
    return ui;
}

} // namespace

// The callback builds the dialog together with its form; the pages start out empty and get their
// buttons in OnInitDialog.
CPaletteSelectorDlg::CPaletteSelectorDlg(CWnd* parent) : CDialog(parent) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CPaletteSelectorForm>;
        return new NVQtDialog(pUI, nullptr, this);
    });
}

bool CPaletteSelectorDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (NVQtDialog* qt = GetQtDialog())
        qt->setWindowFlag(Qt::Tool, true);
    RegisterForQtEvents({QEvent::Show, QEvent::Hide});
    if (CPaletteSelectorForm* form = SelectorForm(*this)) {
        // The buttons must be in place before the size is adjusted and fixed below.
        for (const CPaletteSelectorRun& run : PageRuns()) {
            for (int id : run.ids)
                form->pages[static_cast<std::size_t>(run.page)]->AddButton(id, run.size);
        }
    }
    // Fixed to the size that the filled pages and the whole list need.
    SetSizeConstraint(SizeConstraintFixed, SizeConstraintFixed);
    AdjustSize();
    return true;
}

// Keeps the window's place between uses: hiding stores the geometry in the settings and showing
// reads it back.
void CPaletteSelectorDlg::OnShowWindow(bool bShow, unsigned nStatus) {
    CDialog::OnShowWindow(bShow, nStatus);
    IPropertiesOwner* settings = CGProperties::getInstance();
    NVQtDialog* qt = GetQtDialog();
    if (!settings || !qt)
        return;
    if (bShow) {
        const std::vector<unsigned char>& stored = settings->GetHiddenPropertyValue_binary(kGeometrySetting);
        // Left, top, right and bottom. The starting values describe an empty rectangle, so a
        // stored value of any length other than 16 bytes fails the test below like a missing one.
        std::int32_t rect[4] = {0, 0, -1, -1};
        if (stored.size() == sizeof(rect))
            std::memcpy(rect, stored.data(), sizeof(rect));
        // An empty rectangle (nothing stored yet) leaves the window where the system puts it.
        if (rect[2] >= rect[0] && rect[3] >= rect[1])
            qt->setGeometry(QRect(QPoint(rect[0], rect[1]), QPoint(rect[2], rect[3])));
    } else {
        // QRect's right and bottom are the last pixels inside, and the two-point constructor above
        // takes them the same way. A window at 100 and 400 wide is stored as 100 and 499 and comes
        // back 400 wide.
        const QRect g = qt->geometry();
        const std::int32_t rect[4] = {g.left(), g.top(), g.right(), g.bottom()};
        std::vector<unsigned char> bytes(sizeof(rect));
        std::memcpy(bytes.data(), rect, sizeof(rect));
        settings->SetHiddenPropertyValue_binary(kGeometrySetting, bytes);
    }
}

// Sets the list row, and the signal turns the stack. None or a number out of range clears the
// selection.
void CPaletteSelectorDlg::SetCurrentPage(Page page) {
    if (CPaletteSelectorForm* form = SelectorForm(*this))
        form->listWidget->setCurrentRow(page >= 0 && page < kPageCount ? page : -1);
}

// Reads the list, not the stack: with no row selected the answer is None although a page is still
// visible.
CPaletteSelectorDlg::Page CPaletteSelectorDlg::GetCurrentPage() const {
    CPaletteSelectorForm* form = SelectorForm(*this);
    const int row = form ? form->listWidget->currentRow() : -1;
    return row >= 0 && row < kPageCount ? static_cast<Page>(row) : None;
}

detail::NVQtPageWidget* CPaletteSelectorDlg::GetPageWidget(Page page) const {
    CPaletteSelectorForm* form = SelectorForm(*this);
    if (!form || page < 0 || page >= kPageCount)
        return nullptr;
    return form->pages[static_cast<std::size_t>(page)];
}

// A null widget matches no page, not even where GetPageWidget returns null as well.
CPaletteSelectorDlg::Page CPaletteSelectorDlg::GetPageForWidget(detail::NVQtPageWidget* widget) const {
    for (int page = 0; page < kPageCount; ++page) {
        if (widget && GetPageWidget(static_cast<Page>(page)) == widget)
            return static_cast<Page>(page);
    }
    return None;
}

// The first page with the command wins: 16416 is on pages 0 and 7, so Accidentals is chosen, not
// Notes. A command on no page clears the selection.
void CPaletteSelectorDlg::SetCurrentPageForCommand(int id) {
    for (int page = 0; page < kPageCount; ++page) {
        detail::NVQtPageWidget* widget = GetPageWidget(static_cast<Page>(page));
        if (widget && widget->ContainsButton(id)) {
            SetCurrentPage(static_cast<Page>(page));
            return;
        }
    }
    SetCurrentPage(None);
}

} // namespace nv
