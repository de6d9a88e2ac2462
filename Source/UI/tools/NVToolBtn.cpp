#include "Source/UI/tools/NVToolBtn.h"

#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/UI/Themes/NVQtToolBtnStyle.h"

#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace nv {

IMPLEMENT_DYNAMIC(CNVToolBtn, CWnd)

const CSize CNVToolBtn::kDefaultSmallSize(30, 30);
const CSize CNVToolBtn::kDefaultMediumSize(44, 44);
const CSize CNVToolBtn::kDefaultVerticalSize(30, 45);
const CSize CNVToolBtn::kDefaultHorizontalSize(68, 30);

namespace {

// The menu's layout margin: the menu opens this much higher so that its first button is level with the owner.
constexpr int kMenuMargin = 3;

// The expand arrow of a button with a menu: normal, disabled, pressed. The icon tree holds the arrow in the
// command pictures' three states: the colour one on an idle button, the white one on a pressed (blue) one.
const QPixmap& ExpandArrow(int which) {
    static const QPixmap arrows[3] = {QPixmap(":/icons/palettes/expandArrow_color.svg"),
                                      QPixmap(":/icons/palettes/expandArrow_grey.svg"),
                                      QPixmap(":/icons/palettes/expandArrow_white.svg")};
    return arrows[which];
}

} // namespace

// ---- Menu

namespace detail {

NVQtToolBtnMenu::NVQtToolBtnMenu(CNVToolBtn* owner) : QWidget(owner, Qt::Popup), m_pOwner(owner) {
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(kMenuMargin, kMenuMargin, kMenuMargin, kMenuMargin);
    pLayout->setSpacing(1);
}

void NVQtToolBtnMenu::AddButton(int id) {
    const QSize size = m_pOwner->size();
    auto* pButton = new CNVToolBtn(CSize(size.width(), size.height()), id, this, CTheme::ToolBar, true);
    layout()->addWidget(pButton);
    connect(pButton, &QToolButton::clicked, this, [this, pButton] {
        m_pOwner->SetID(pButton->GetID());
        close();
    });
}

void NVQtToolBtnMenu::AddButtons(std::initializer_list<int> ids) {
    for (int id : ids)
        AddButton(id);
}

} // namespace detail

// ---- Button

CNVToolBtn::CNVToolBtn(QWidget* parent) : QToolButton(parent) {
    setAttribute(Qt::WA_Hover);
}

CNVToolBtn::CNVToolBtn(const CSize& size, int id, QWidget* parent, CTheme::ButtonType type, bool showTooltip)
    : QToolButton(parent), m_type(type) {
    setFixedSize(size.cx, size.cy);
    Create(id, showTooltip);
    setAttribute(Qt::WA_Hover);
}

CNVToolBtn::~CNVToolBtn() {
    DisconnectAction();
    setStyle(nullptr);
    m_pStyle.reset();
    m_pMenu.reset();
    // The widget is this object: the window part must not destroy it a second time.
    RemovePtrFromProperty();
    m_hWnd = nullptr;
}

bool CNVToolBtn::Create(int id, bool showTooltip) {
    m_bShowTooltip = showTooltip;
    SetID(id);
    Attach(this);
    // Qt owns the button and may delete it after the window that holds it: the window part keeps no link to a
    // parent window that could be gone by then.
    m_pParentWnd = nullptr;
    RegisterForQtEvents({QEvent::MouseButtonPress, QEvent::MouseButtonRelease});
    SetupTooltip();
    return true;
}

bool CNVToolBtn::Create(int id, const CSize& size, bool showTooltip) {
    setFixedSize(size.cx, size.cy);
    return Create(id, showTooltip);
}

bool CNVToolBtn::Create(QWidget* parent, int id, bool showTooltip) {
    setParent(parent);
    return Create(id, showTooltip);
}

void CNVToolBtn::DisconnectAction() {
    if (m_actionConnection)
        QObject::disconnect(m_actionConnection);
    m_actionConnection = {};
}

void CNVToolBtn::SetID(int id) {
    DisconnectAction();
    if (QAction* pOld = defaultAction()) {
        removeAction(pOld);
        setDefaultAction(nullptr);
    }
    m_nID = id;
    const QSize current = size();
    const bool small = current.width() == kDefaultSmallSize.cx && current.height() == kDefaultSmallSize.cy;
    ChangeBitmaps(id, small);
    NVQtAction* pAction = id > 0 ? NVQtActionManager::Get()->GetAction(static_cast<unsigned>(id)) : nullptr;
    if (!pAction)
        return;
    setDefaultAction(pAction);
    // Only the icon shows: the command's menu text would crowd a square button.
    setText(QString());
    m_actionConnection = connect(
        pAction, &QAction::changed, pAction, [this] { setText(QString()); }, Qt::DirectConnection);
}

void CNVToolBtn::ChangeBitmaps(int id, bool small) {
    int icons[4] = {0, 0, 0, 0};
    if (const CTheme* pTheme = CTheme::Get()) {
        const CTheme::ButtonState states[4] = {CTheme::Normal, CTheme::Hover, CTheme::Pressed, CTheme::Disabled};
        for (int i = 0; i < 4; ++i)
            icons[i] = pTheme->GetButtonIconId(id, states[i], m_type, small);
    }
    InstallStyle(std::make_unique<NVQtToolBtnStyle>(icons[0], icons[1], icons[2], icons[3]));
}

void CNVToolBtn::ChangeBitmaps(int normal, int hover, int disabled, int pressed) {
    InstallStyle(std::make_unique<NVQtToolBtnStyle>(normal, hover, pressed, disabled));
}

void CNVToolBtn::InstallStyle(std::unique_ptr<NVQtToolBtnStyle> pStyle) {
    // The widget lets go of the old style before it goes; Qt does not own either.
    setStyle(nullptr);
    m_pStyle = std::move(pStyle);
    setStyle(m_pStyle.get());
}

void CNVToolBtn::SetFlat() {
    setStyleSheet("QToolButton { border: none; }");
}

void CNVToolBtn::CopyButtonProperties(CNVToolBtn* other) {
    if (!other)
        return;
    m_type = other->m_type;
    SetID(other->m_nID);
    setChecked(other->isChecked());
    SetupTooltip();
}

void CNVToolBtn::SetMenuButtons(std::initializer_list<int> ids) {
    auto pMenu = std::make_unique<detail::NVQtToolBtnMenu>(this);
    pMenu->AddButtons(ids);
    m_pMenu = std::move(pMenu);
}

void CNVToolBtn::ShowPopupMenu() {
    if (!m_pMenu || !isEnabled())
        return;
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    m_pMenu->move(topLeft.x() + width(), topLeft.y() - kMenuMargin);
    m_pMenu->show();
}

void CNVToolBtn::SetupTooltip() {
    if (!m_bShowTooltip)
        setToolTip(QString());
}

void CNVToolBtn::OnLButtonDown(unsigned nFlags, CPoint point) {
    CWnd::OnLButtonDown(nFlags, point);
    SetTimer(kLongPressTimer, kLongPressMs);
}

void CNVToolBtn::OnLButtonUp(unsigned nFlags, CPoint point) {
    CWnd::OnLButtonUp(nFlags, point);
    KillTimer(kLongPressTimer);
}

void CNVToolBtn::OnRButtonUp(unsigned, CPoint) {
    ShowPopupMenu();
    SetHandlerResult(true);
}

void CNVToolBtn::OnTimer(std::uintptr_t nIDEvent) {
    if (nIDEvent == kLongPressTimer) {
        ShowPopupMenu();
        KillTimer(kLongPressTimer);
    }
    CWnd::OnTimer(nIDEvent);
}

void CNVToolBtn::paintEvent(QPaintEvent* event) {
    QToolButton::paintEvent(event);
    if (!m_pMenu)
        return;
    const QPixmap& arrow = !isEnabled() ? ExpandArrow(1) : (isDown() || isChecked()) ? ExpandArrow(2) : ExpandArrow(0);
    if (arrow.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(width() - 2 - arrow.width(), height() - 2 - arrow.height(), arrow);
}

} // namespace nv
