#include "ruru_layout_widget.h"

#include "afcq_action.h"
#include "ruru_assert.h"
#include "ruru_config_widget.h"
#include "ruru_container_widget.h"
#include "ruru_diagram_widget.h"
#include "ruru_frame_wnd.h"
#include "ruru_hierarchy_widget.h"
#include "ruru_instance_widget.h"
#include "ruru_jtag_widget.h"
#include "ruru_line_widget.h"
#include "ruru_log_widget.h"
#include "ruru_object_widget.h"
#include "ruru_operator_widget.h"
#include "ruru_resources_widget.h"
#include "ruru_splitter.h"
#include "ruru_state_widget.h"
#include "ruru_tx_manager.h"
#include "ruru_util.h"
#include "ruru_view.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitterHandle>
#include <QStackedWidget>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

namespace {

const char* const SOURCE = "rid/evur/ruru_layout_widget";

// Splitter groups: the splitters of one kind share a group in every instance tab.
constexpr int INSTANCE_PAGE_GROUP = 510;
constexpr int HIERARCHY_LOG_GROUP = 778;
constexpr int SETUP_PAGE_GROUP = 708;
constexpr int ADVANCED_PAGE_GROUP = 1324;
constexpr int NODE_OBJECT_GROUP = 1563;
constexpr int STATE_PAGE_GROUP = 1392;

constexpr int TOP_PANE_HEIGHT = 120;
constexpr int SIDE_PANE_WIDTH = 354;
constexpr int DEFAULT_NODE_PANE_WIDTH = 258;
constexpr QSize DEFAULT_JTAG_SIZE(398, 120);

// Host theme icons.
constexpr int ICON_OTHER_INSTANCE = 149;
constexpr int ICON_CURRENT_INSTANCE = 150;
constexpr int ICON_ADVANCED = 420;
constexpr int ICON_DATA = 421;
constexpr int ICON_SETUP = 422;
constexpr int ICON_STATE = 423;

// The room a stored window size may ask for: what the frame's screen offers (less the
// window's own frame, once it has one), but never less than a window one can still work in.
constexpr QSize USABLE_FRAME_SIZE(640, 480);

QSize frame_room(const QWidget* frame)
{
    QScreen* screen = frame->screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    QSize room = screen != nullptr ? screen->availableGeometry().size() : QSize();
    if (frame->isWindow() && frame->isVisible())
        room -= frame->frameGeometry().size() - frame->size();
    return room.expandedTo(USABLE_FRAME_SIZE);
}

// A size stored for a pane holds in its splitter only when the splitter is told: the splitter
// ignores a plain resize below the pane's natural size. The other pane takes the rest by its
// stretch factor.
void keep_size(QSplitter* splitter, int index, int size)
{
    QList<int> sizes(splitter->count(), 1);
    if (index < sizes.size())
        sizes[index] = size;
    splitter->setSizes(sizes);
}

QVBoxLayout* make_box(QWidget* widget, int left, int top, int right, int bottom)
{
    auto* box = new QVBoxLayout(widget);
    box->setContentsMargins(left, top, right, bottom);
    box->setSpacing(0);
    return box;
}

// The scrolled panes of a page (signal configuration, resources, flow), each with the name it
// is kept under: its instance's and its own class's. The shared node list and canvas are no
// page's own.
QList<QPair<QString, QScrollArea*>> scrolled_panes(QWidget* page, const QString& instance,
                                                   std::initializer_list<const QWidget*> shared)
{
    QList<QPair<QString, QScrollArea*>> panes;
    for (QScrollArea* area : page->findChildren<QScrollArea*>()) {
        const QWidget* pane = area->parentWidget();
        if (pane == nullptr
            || std::any_of(shared.begin(), shared.end(),
                           [area](const QWidget* s) { return s != nullptr && s->isAncestorOf(area); }))
            continue;
        panes.append({instance + QLatin1Char('\n') + QLatin1String(pane->metaObject()->className()), area});
    }
    return panes;
}

// Scrolls a pane just made to where its former self was, once its contents are laid out far
// enough; a user who scrolls it first has the last word.
void keep_scroll_position(QScrollArea* area, int position)
{
    QScrollBar* bar = area->verticalScrollBar();
    auto* keeper = new QObject(bar);
    const auto apply = [bar, keeper, position] {
        bar->setValue(position);
        if (bar->value() == position)
            keeper->deleteLater();
    };
    QObject::connect(bar, &QScrollBar::rangeChanged, keeper, apply);
    QObject::connect(bar, &QScrollBar::actionTriggered, keeper, &QObject::deleteLater);
    apply();
}

// Makes the panes of an instance page as it is first shown.
class PAGE_SHOW_FILTER : public QObject {
public:
    explicit PAGE_SHOW_FILTER(RURU_LAYOUT_WIDGET* layout) : QObject(layout), m_layout(layout) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            m_layout->build_page(static_cast<QWidget*>(watched));
        return false;
    }

private:
    RURU_LAYOUT_WIDGET* m_layout;
};

// The instance tab bar. Qt readies the style option of every tab for each paint, the elided
// text included, and only then skips the tabs outside the bar: with a thousand instances that
// was most of a switch. A tab that cannot show gets only its place, all the paint reads of it;
// the tab just left of the bar and the last tab keep their whole option, as Qt may draw the
// scroll edge's tear from them.
class INSTANCE_TAB_BAR : public QTabBar {
public:
    explicit INSTANCE_TAB_BAR(QWidget* parent) : QTabBar(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        m_painting = true;
        QTabBar::paintEvent(event);
        m_painting = false;
    }

    void initStyleOption(QStyleOptionTab* option, int index) const override
    {
        if (m_painting && index != currentIndex() && !can_show(index)) {
            option->rect = tabRect(index);
            return;
        }
        QTabBar::initStyleOption(option, index);
    }

private:
    bool can_show(int index) const
    {
        const bool vertical = shape() == QTabBar::RoundedWest || shape() == QTabBar::RoundedEast
                              || shape() == QTabBar::TriangularWest || shape() == QTabBar::TriangularEast;
        const int extent = vertical ? height() : width();
        auto before = [vertical](const QRect& r) { return (vertical ? r.bottom() : r.right()) < 0; };
        auto after = [vertical, extent](const QRect& r) { return (vertical ? r.top() : r.left()) > extent; };
        const QRect rect = tabRect(index);
        if (before(rect))
            return index + 1 >= count() || !before(tabRect(index + 1));
        if (after(rect))
            return index + 1 >= count();
        return true;
    }

    bool m_painting = false;
};

// The instance tab widget, its bar set up as a tab widget sets up its own. Only the page shown
// takes updates: Qt's page stack turns updates off and on again for all it holds at every
// switch, a walk over the widgets of every page built so far; a page with its updates off
// already is passed over.
class INSTANCE_TAB_WIDGET : public QTabWidget {
public:
    explicit INSTANCE_TAB_WIDGET(QWidget* parent) : QTabWidget(parent)
    {
        auto* bar = new INSTANCE_TAB_BAR(this);
        bar->setObjectName(tabBar()->objectName());
        bar->setDrawBase(tabBar()->drawBase());
        setTabBar(bar);
        // The stack tells every change of its page, also those the tab widget keeps quiet.
        if (auto* stack = findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly))
            connect(stack, &QStackedWidget::currentChanged, this, [this] { follow_current_page(); });
    }

protected:
    void tabInserted(int index) override
    {
        QTabWidget::tabInserted(index);
        if (QWidget* page = widget(index); page != nullptr && page != currentWidget())
            page->setUpdatesEnabled(false);
        follow_current_page();
    }

private:
    void follow_current_page()
    {
        QWidget* page = currentWidget();
        if (m_updated_page != nullptr && m_updated_page != page)
            m_updated_page->setUpdatesEnabled(false);
        if (page != nullptr && !page->updatesEnabled())
            page->setUpdatesEnabled(true);
        m_updated_page = page;
    }

    QPointer<QWidget> m_updated_page;
};
}  // namespace

RURU_LAYOUT_WIDGET::RURU_LAYOUT_WIDGET(RURU_FRAME_WND* frame)
    : QSplitter(Qt::Vertical, frame), m_frame_wnd(frame), m_tx_manager(frame->get_tx_manager())
{
    m_page_show_filter = new PAGE_SHOW_FILTER(this);
    m_view = new RURU_VIEW(nullptr, m_tx_manager);
    connect(m_tx_manager, &RURU_TX_MANAGER::updated, m_view, &RURU_VIEW::on_update,
            Qt::QueuedConnection);
    m_object_widget = new RURU_OBJECT_WIDGET(nullptr, m_tx_manager);
    connect(m_tx_manager, &RURU_TX_MANAGER::updated, m_object_widget,
            &RURU_OBJECT_WIDGET::on_update, Qt::QueuedConnection);
    setContentsMargins(0, 0, 0, 0);

    addWidget(add_instance_jtag_pane(this));
    addWidget(add_instance_tabs_pane(this));
    setStretchFactor(1, 1);
    setSizes({TOP_PANE_HEIGHT, 1});

    connect(this, &QSplitter::splitterMoved, this, &RURU_LAYOUT_WIDGET::on_jtag_widget_resized);
    // Last, so that the layout hears every hint after the panes.
    connect(m_tx_manager, &RURU_TX_MANAGER::updated, this, &RURU_LAYOUT_WIDGET::on_update,
            Qt::QueuedConnection);
    connect(m_tx_manager, &RURU_TX_MANAGER::updated, this, [this]() { ++m_hints_sent; });
}

RURU_LAYOUT_WIDGET::~RURU_LAYOUT_WIDGET()
{
    disconnect(m_instance_tab_widget, &QTabWidget::currentChanged, m_instance_widget,
               &RURU_INSTANCE_WIDGET::on_sel_change_instance_tab);
    disconnect(m_instance_tab_widget, &QTabWidget::currentChanged, this,
               &RURU_LAYOUT_WIDGET::on_sel_change_instance_tab);
    disconnect_data_setup_tabs();
    m_unbuilt_pages.clear();
    // The containers in the pages give the shared widgets back as they go.
    for (int i = m_instance_tab_widget->count() - 1; i >= 0; --i)
        delete m_instance_tab_widget->widget(i);
    m_instance_tab_widget->clear();
    delete m_object_widget;
    m_object_widget = nullptr;
    delete m_view;
    m_view = nullptr;
    qDeleteAll(m_splitter_map);
    m_splitter_map.clear();
}

QAction* RURU_LAYOUT_WIDGET::get_pane_action(int id) const
{
    return m_frame_wnd->get_pane_action(id);
}

bool RURU_LAYOUT_WIDGET::has_session() const
{
    return m_tx_manager->get_tx_session() != nullptr;
}

// ---- Top row ----

QWidget* RURU_LAYOUT_WIDGET::add_instance_jtag_pane(QWidget* parent)
{
    auto* splitter = new QSplitter(Qt::Horizontal, parent);
    add_instance_widget(splitter);
    add_jtag_widget(splitter);
    splitter->setStretchFactor(0, 1);
    connect(splitter, &QSplitter::splitterMoved, this, &RURU_LAYOUT_WIDGET::on_jtag_widget_resized);
    return splitter;
}

void RURU_LAYOUT_WIDGET::add_instance_widget(QWidget* parent)
{
    m_instance_widget = new RURU_INSTANCE_WIDGET(parent, m_frame_wnd);
    m_instance_widget->resize(m_instance_widget->width(), TOP_PANE_HEIGHT);
    m_instance_widget->installEventFilter(this);
}

void RURU_LAYOUT_WIDGET::add_jtag_widget(QWidget* parent)
{
    m_jtag_widget = new RURU_JTAG_WIDGET(parent, m_frame_wnd);
    m_jtag_widget->resize(m_jtag_widget->width(), TOP_PANE_HEIGHT);
    m_jtag_widget->installEventFilter(this);
}

// ---- Instance tabs ----

QWidget* RURU_LAYOUT_WIDGET::add_instance_tabs_pane(QWidget* parent)
{
    auto* pane = new QWidget(parent);
    QVBoxLayout* box = make_box(pane, 0, 0, 0, 0);
    box->addWidget(new RURU_LINE_WIDGET(pane, 0, 1));
    auto* inner = new QWidget(pane);
    box->addWidget(inner);
    add_instance_tabs(inner);
    return pane;
}

void RURU_LAYOUT_WIDGET::add_instance_tabs(QWidget* parent)
{
    QVBoxLayout* box = make_box(parent, 4, 6, 4, 0);
    m_instance_tab_widget = new INSTANCE_TAB_WIDGET(parent);
    m_instance_tab_widget->setTabPosition(QTabWidget::South);
    box->addWidget(m_instance_tab_widget);
    add_instance_pages(m_instance_tab_widget);
    // The page made current has its panes before anyone hears of the change, shown or not.
    connect(m_instance_tab_widget, &QTabWidget::currentChanged, this,
            [this](int index) { build_page(m_instance_tab_widget->widget(index)); });
    connect(m_instance_tab_widget, &QTabWidget::currentChanged, this,
            &RURU_LAYOUT_WIDGET::on_sel_change_instance_tab);
    connect(m_instance_tab_widget, &QTabWidget::currentChanged, m_instance_widget,
            &RURU_INSTANCE_WIDGET::on_sel_change_instance_tab);
}

void RURU_LAYOUT_WIDGET::add_instance_pages(QTabWidget* tabs)
{
    m_pages_session = m_tx_manager->get_tx_session();
    const int count = m_tx_manager->get_num_instances();
    const int current = m_tx_manager->get_current_instance();
    int current_tab = -1;
    bool current_is_powerup = false;
    for (int i = 0; i < count; ++i) {
        // A power-up trigger shares its owner's tab.
        if (m_tx_manager->is_powerup_trigger(i)) {
            if (i == current) {
                current_tab = tabs->count() - 1;
                current_is_powerup = true;
            }
            continue;
        }
        // The panes of the page are made when it is first shown (or first asked for): a
        // setup of many instances opens without building what nobody looks at.
        auto* page = new RURU_SPLITTER(Qt::Vertical, tabs, INSTANCE_PAGE_GROUP, &m_splitter_map);
        page->setContentsMargins(1, 2, 2, 2);
        page->setProperty("instance index", i);
        connect(page, qOverload<int, int>(&QSplitter::splitterMoved), this,
                &RURU_LAYOUT_WIDGET::on_instance_splitter_moved);
        m_unbuilt_pages.insert(i, page);
        page->installEventFilter(m_page_show_filter);
        int tab = -1;
        {
            const QSignalBlocker blocker(tabs);
            tab = tabs->addTab(page, afcq_get_icon(ICON_OTHER_INSTANCE),
                               ruru_shown_name(m_tx_manager->get_instance_name_at(i, nullptr)));
        }
        if (i == current)
            current_tab = tab;
        connect(tabs, &QObject::destroyed, page, &QObject::deleteLater);
    }
    if (count != 0 && current_tab == -1)
        RURU_REPORT("instance_count == 0 || current_tab != -1", SOURCE);
    if (count == 0 || current_tab == -1)
        return;

    // The current page stands at once: the editor's mode is read from its tabs.
    build_page(tabs->widget(current_tab));
    const QSignalBlocker blocker(tabs);
    tabs->setCurrentIndex(current_tab);
    tabs->setTabIcon(current_tab, afcq_get_icon(ICON_CURRENT_INSTANCE));
    if (current_is_powerup) {
        QWidget* page = tabs->widget(current_tab);
        QPalette palette = page->palette();
        palette.setBrush(QPalette::All, QPalette::Window, RURU_POWERUP_BRUSH);
        page->setPalette(palette);
        page->setAutoFillBackground(true);
    }
}

// The panes of an instance page, made once.
void RURU_LAYOUT_WIDGET::build_page(QWidget* page)
{
    if (page == nullptr)
        return;
    const int instance = page->property("instance index").toInt();
    if (m_unbuilt_pages.value(instance) != page)
        return;
    m_unbuilt_pages.remove(instance);
    page->removeEventFilter(m_page_show_filter);
    auto* splitter = static_cast<RURU_SPLITTER*>(page);
    splitter->addWidget(add_data_setup_pane(splitter, instance));
    splitter->addWidget(add_hierarchy_log_pane(splitter, instance));
    splitter->setStretchFactor(0, 1);
    const int hierarchy_height = m_tx_manager->get_int_state("hierarchy widget height", -1);
    if (hierarchy_height != -1)
        keep_size(splitter, 1, hierarchy_height);

    // The panes stand where the page that went before them was scrolled to.
    const QString name = QString::fromLocal8Bit(m_tx_manager->get_instance_name_at(instance, nullptr));
    page->setProperty("instance name", name);
    for (const auto& [key, area] : scrolled_panes(page, name, {m_view, m_object_widget})) {
        const auto kept = m_scroll_positions.constFind(key);
        if (kept == m_scroll_positions.cend())
            continue;
        keep_scroll_position(area, *kept);
        m_scroll_positions.erase(kept);
    }
}

// Where the user left the scrolled panes of the pages built: the next pages take it up. The
// pages of another setup leave nothing.
void RURU_LAYOUT_WIDGET::remember_scroll_positions()
{
    if (m_pages_session != m_tx_manager->get_tx_session()) {
        m_scroll_positions.clear();
        return;
    }
    for (int i = 0; i < m_instance_tab_widget->count(); ++i) {
        QWidget* page = m_instance_tab_widget->widget(i);
        const QVariant name = page->property("instance name");
        if (!name.isValid())
            continue;
        for (const auto& [key, area] : scrolled_panes(page, name.toString(), {m_view, m_object_widget}))
            m_scroll_positions.insert(key, area->verticalScrollBar()->value());
    }
}

// Tab widgets that go with their pages must not report it as a user's tab change.
void RURU_LAYOUT_WIDGET::disconnect_data_setup_tabs()
{
    for (QTabWidget* tabs : std::as_const(m_data_setup_tab_widget_map))
        disconnect(tabs, nullptr, this, nullptr);
}

void RURU_LAYOUT_WIDGET::update_instance_tabs()
{
    m_pages_built_after = m_hints_sent;
    remember_scroll_positions();
    disconnect_data_setup_tabs();
    m_data_setup_tab_widget_map = QMap<int, QTabWidget*>();
    m_hierarchy_widget_map = QMap<int, RURU_HIERARCHY_WIDGET*>();
    m_unbuilt_pages.clear();
    {
        const QSignalBlocker blocker(m_instance_tab_widget);
        for (int i = m_instance_tab_widget->count() - 1; i >= 0; --i)
            delete m_instance_tab_widget->widget(i);
    }
    m_instance_tab_widget->clear();
    add_instance_pages(m_instance_tab_widget);
}

// ---- Pages of one instance ----

QWidget* RURU_LAYOUT_WIDGET::add_data_setup_pane(QWidget* parent, int instance)
{
    auto* pane = new QWidget(parent);
    QVBoxLayout* box = make_box(pane, 0, 0, 0, 0);
    auto* inner = new QWidget(pane);
    box->addWidget(inner);
    box->addWidget(new RURU_LINE_WIDGET(pane, 1, 0));
    add_data_setup_tabs(inner, instance);
    return pane;
}

QTabWidget* RURU_LAYOUT_WIDGET::add_data_setup_tabs(QWidget* parent, int instance)
{
    QVBoxLayout* box = make_box(parent, 4, 3, 4, 0);
    auto* tabs = new QTabWidget(parent);
    tabs->setTabPosition(QTabWidget::South);
    box->addWidget(tabs);
    m_data_setup_tab_widget_map.insert(instance, tabs);
    add_data_page(tabs, instance);
    add_setup_page(tabs, instance);
    add_advanced_trigger_pages(tabs, instance);
    connect(tabs, &QTabWidget::currentChanged, this, &RURU_LAYOUT_WIDGET::on_sel_change_data_setup_tab);
    return tabs;
}

void RURU_LAYOUT_WIDGET::add_data_page(QTabWidget* tabs, int)
{
    auto* container = new RURU_CONTAINER_WIDGET(tabs, m_view);
    container->setContentsMargins(2, 2, 3, 3);
    const QSignalBlocker blocker(tabs);
    tabs->addTab(container, afcq_get_icon(ICON_DATA), QStringLiteral("Data"));
}

void RURU_LAYOUT_WIDGET::add_setup_page(QTabWidget* tabs, int instance)
{
    auto* page = new RURU_SPLITTER(Qt::Horizontal, tabs, SETUP_PAGE_GROUP, &m_splitter_map);
    page->setContentsMargins(1, 1, 2, 2);
    page->addWidget(add_setup_widget(page, instance));
    page->addWidget(add_config_widget(page, instance));
    page->setStretchFactor(0, 1);
    {
        const QSignalBlocker blocker(tabs);
        tabs->addTab(page, afcq_get_icon(ICON_SETUP), QStringLiteral("Setup"));
    }
    connect(tabs, &QObject::destroyed, page, &QObject::deleteLater);
}

QWidget* RURU_LAYOUT_WIDGET::add_setup_widget(QWidget* parent, int)
{
    return new RURU_CONTAINER_WIDGET(parent, m_view);
}

QWidget* RURU_LAYOUT_WIDGET::add_config_widget(QWidget* parent, int instance)
{
    auto* config = new RURU_CONFIG_WIDGET(parent, instance, m_frame_wnd);
    config->resize(SIDE_PANE_WIDTH, config->height());
    if (!get_pane_action(596)->isChecked())
        config->hide();
    return config;
}

QWidget* RURU_LAYOUT_WIDGET::add_hierarchy_log_pane(QWidget* parent, int instance)
{
    auto* pane = new RURU_SPLITTER(Qt::Horizontal, parent, HIERARCHY_LOG_GROUP, &m_splitter_map);
    pane->addWidget(add_hierarchy_widget(pane, instance));
    pane->addWidget(add_log_widget(pane, instance));
    pane->setStretchFactor(1, 1);
    connect(pane, qOverload<int, int>(&QSplitter::splitterMoved), this,
            &RURU_LAYOUT_WIDGET::on_hierarchy_log_splitter_moved);
    const int height = m_tx_manager->get_int_state("hierarchy widget height", -1);
    if (height != -1)
        pane->resize(pane->width(), height);
    const int width = m_tx_manager->get_int_state("hierarchy widget width", -1);
    if (width != -1)
        keep_size(pane, 0, width);
    return pane;
}

QWidget* RURU_LAYOUT_WIDGET::add_hierarchy_widget(QWidget* parent, int instance)
{
    auto* hierarchy = new RURU_HIERARCHY_WIDGET(parent, instance, m_frame_wnd);
    m_hierarchy_widget_map.insert(instance, hierarchy);
    if (!get_pane_action(591)->isChecked())
        hierarchy->hide();
    const int width = m_tx_manager->get_int_state("hierarchy widget width", -1);
    if (width != -1)
        hierarchy->resize(width, hierarchy->height());
    hierarchy->installEventFilter(this);
    return hierarchy;
}

QWidget* RURU_LAYOUT_WIDGET::add_log_widget(QWidget* parent, int instance)
{
    auto* log = new RURU_LOG_WIDGET(parent, instance, m_frame_wnd);
    if (!get_pane_action(589)->isChecked())
        log->hide();
    log->installEventFilter(this);
    return log;
}

void RURU_LAYOUT_WIDGET::add_advanced_trigger_pages(QTabWidget* tabs, int instance)
{
    int levels = 0;
    m_tx_manager->get_trigger_level(&levels, instance);
    for (int level = -3; level < levels; ++level) {
        if (!m_tx_manager->is_advanced_trigger(level, instance))
            continue;
        auto* page = new RURU_SPLITTER(Qt::Horizontal, tabs, ADVANCED_PAGE_GROUP, &m_splitter_map);
        page->setContentsMargins(1, 1, 2, 2);
        page->addWidget(add_node_object_pane(page, instance));
        page->addWidget(add_advanced_trigger_widget(page, instance));
        page->setStretchFactor(1, 1);
        page->setProperty("trigger level", level);
        connect(page, qOverload<int, int>(&QSplitter::splitterMoved), this,
                &RURU_LAYOUT_WIDGET::on_advanced_trigger_horizontal_splitter_moved);
        keep_size(page, 0, m_tx_manager->get_int_state("advanced trigger node widget width",
                                                         DEFAULT_NODE_PANE_WIDTH));
        QString text;
        switch (level) {
            case -3: text = QStringLiteral("Storage Qualifier"); break;
            case -2: text = QStringLiteral("Start"); break;
            case -1: text = QStringLiteral("Stop"); break;
            default: text = QStringLiteral("Advanced Trigger %1").arg(level + 1); break;
        }
        {
            const QSignalBlocker blocker(tabs);
            tabs->addTab(page, afcq_get_icon(ICON_ADVANCED), text);
        }
        connect(tabs, &QObject::destroyed, page, &QObject::deleteLater);
    }

    if (!m_tx_manager->is_sequential_mode(instance)) {
        auto* page = new RURU_SPLITTER(Qt::Horizontal, tabs, STATE_PAGE_GROUP, &m_splitter_map);
        page->setContentsMargins(1, 1, 2, 2);
        page->addWidget(add_diagram_widget(page, instance));
        page->addWidget(add_state_widget(page, instance));
        page->addWidget(add_resources_widget(page, instance));
        page->setStretchFactor(1, 1);
        {
            const QSignalBlocker blocker(tabs);
            tabs->addTab(page, afcq_get_icon(ICON_STATE), QString::fromLatin1(STATE_TAB_TEXT));
        }
        connect(tabs, &QObject::destroyed, page, &QObject::deleteLater);
    }

    // A stored tab that no longer exists changes nothing: Data stays current.
    const int active = m_tx_manager->get_int_state(instance, "active tab", 1);
    const QSignalBlocker blocker(tabs);
    if (active >= 0 && active < tabs->count())
        tabs->setCurrentIndex(active);
}

void RURU_LAYOUT_WIDGET::update_advanced_trigger_pages(QTabWidget*) {}

QWidget* RURU_LAYOUT_WIDGET::add_node_object_pane(QWidget* parent, int instance)
{
    auto* pane = new RURU_SPLITTER(Qt::Vertical, parent, NODE_OBJECT_GROUP, &m_splitter_map);
    pane->addWidget(add_node_list_widget(pane, instance));
    pane->addWidget(add_object_library_widget(pane, instance));
    pane->setStretchFactor(1, 1);
    connect(pane, qOverload<int, int>(&QSplitter::splitterMoved), this,
            &RURU_LAYOUT_WIDGET::on_advanced_trigger_vertical_splitter_moved);
    const int width = m_tx_manager->get_int_state("advanced trigger node widget width",
                                                  DEFAULT_NODE_PANE_WIDTH);
    pane->resize(width, pane->height());
    const int height = m_tx_manager->get_int_state("advanced trigger node widget height", -1);
    if (height != -1)
        keep_size(pane, 0, height);
    return pane;
}

QWidget* RURU_LAYOUT_WIDGET::add_node_list_widget(QWidget* parent, int)
{
    auto* container = new RURU_CONTAINER_WIDGET(parent, m_view);
    const int height = m_tx_manager->get_int_state("advanced trigger node widget height",
                                                   container->height() / 2);
    container->resize(container->width(), height);
    return container;
}

QWidget* RURU_LAYOUT_WIDGET::add_object_library_widget(QWidget* parent, int)
{
    return new RURU_OPERATOR_WIDGET(parent);
}

QWidget* RURU_LAYOUT_WIDGET::add_advanced_trigger_widget(QWidget* parent, int)
{
    m_object_widget->on_update(nullptr, 0x10000100);
    return new RURU_CONTAINER_WIDGET(parent, m_object_widget);
}

QWidget* RURU_LAYOUT_WIDGET::add_state_widget(QWidget* parent, int instance)
{
    return new RURU_STATE_WIDGET(parent, instance, m_frame_wnd);
}

QWidget* RURU_LAYOUT_WIDGET::add_diagram_widget(QWidget* parent, int instance)
{
    auto* diagram = new RURU_DIAGRAM_WIDGET(parent, instance, m_frame_wnd);
    diagram->resize(SIDE_PANE_WIDTH, diagram->height());
    return diagram;
}

QWidget* RURU_LAYOUT_WIDGET::add_resources_widget(QWidget* parent, int instance)
{
    auto* resources = new RURU_RESOURCES_WIDGET(parent, instance, m_frame_wnd);
    resources->resize(SIDE_PANE_WIDTH, resources->height());
    return resources;
}

// ---- Accessors ----

QTabWidget* RURU_LAYOUT_WIDGET::get_data_setup_tab_widget(int instance) const
{
    if (m_data_setup_tab_widget_map.isEmpty())
        return nullptr;
    if (instance == -1) {
        QWidget* page = m_instance_tab_widget->currentWidget();
        instance = page != nullptr ? page->property("instance index").toInt() : 0;
    } else if (!m_data_setup_tab_widget_map.contains(instance) && !m_unbuilt_pages.contains(instance)
               && instance > 0 && m_tx_manager->is_powerup_trigger(instance)) {
        // A power-up trigger is shown in its owner's tab.
        --instance;
    }
    // Asked about a page not shown yet: its tabs are made now, as they would have been.
    if (QWidget* page = m_unbuilt_pages.value(instance, nullptr))
        const_cast<RURU_LAYOUT_WIDGET*>(this)->build_page(page);
    if (!m_data_setup_tab_widget_map.contains(instance)) {
        RURU_REPORT("this->m_data_setup_tab_widget_map.contains(instance_index)", SOURCE);
        return nullptr;
    }
    return m_data_setup_tab_widget_map.value(instance);
}

RURU_HIERARCHY_WIDGET* RURU_LAYOUT_WIDGET::get_hierarchy_widget() const
{
    int instance = m_tx_manager->get_current_instance();
    if (instance != -1 && m_tx_manager->is_powerup_trigger(instance))
        --instance;
    if (instance == -1) {
        RURU_REPORT("instance_index != -1", SOURCE);
        return nullptr;
    }
    return m_hierarchy_widget_map.value(instance, nullptr);
}

// ---- Hints and tab changes ----

void RURU_LAYOUT_WIDGET::on_update(QObject*, int hint)
{
    // Queued hints arrive in the order sent; a call of this slot's own is not one of them.
    const bool queued_hint = sender() == m_tx_manager;
    if (queued_hint)
        ++m_hints_received;
    if ((hint & 0x40) == 0)
        return;
    if (hint & 0x400000) {
        // Acquired data is ready: show the entry it belongs to, in its Data tab.
        const bool powerup_data = (hint & 0x2000000) != 0;
        const int current = m_tx_manager->get_current_instance();
        const bool current_powerup = m_tx_manager->is_powerup_trigger(-1);
        // Power-up data of an instance without a power-up trigger (one disabled since the
        // run started) has no entry to show it in: the instance stays.
        const bool has_powerup = current != -1 && current + 1 < m_tx_manager->get_num_instances()
                                 && m_tx_manager->is_powerup_trigger(current + 1);
        if (powerup_data && !current_powerup && has_powerup) {
            m_tx_manager->set_instance(current + 1);
            m_tx_manager->update_all_views(nullptr, 0x60000010);
        } else if (!powerup_data && current_powerup) {
            m_tx_manager->set_instance(current - 1);
            m_tx_manager->update_all_views(nullptr, 0x60000010);
        }
        if (!m_tx_manager->is_data_mode(-1) && !m_tab_chosen) {
            if (QTabWidget* tabs = get_data_setup_tab_widget(-1)) {
                const QSignalBlocker blocker(tabs);
                tabs->setCurrentIndex(0);
            }
            m_tx_manager->set_int_state(-1, "active tab", 0);
        }
    } else if (hint & 0x30000000) {
        // Pages built since the hint was sent (the window builds them as it opens a setup)
        // show what it announced: building them again would only cost time.
        if (!queued_hint || m_hints_received > m_pages_built_after)
            update_instance_tabs();
        if (!m_tx_manager->is_empty()) {
            QTabWidget* tabs = get_data_setup_tab_widget(-1);
            int active = m_tx_manager->get_int_state(-1, "active tab", 1);
            if (tabs != nullptr) {
                if (active < 0 || active >= tabs->count()) {
                    active = 1;
                    m_tx_manager->set_int_state(-1, "active tab", active);
                }
                if (tabs->currentIndex() != 1) {
                    const QSignalBlocker blocker(tabs);
                    tabs->setCurrentIndex(1);
                }
                // Unblocked: the tab-change handling runs for any tab but Setup.
                if (tabs->currentIndex() != active)
                    tabs->setCurrentIndex(active);
                else
                    // A setup that opens in its Setup tab tells no tab change, yet the view
                    // shows that tab as it was left.
                    m_view->on_update(nullptr, 0x60000001);
            }
        }
        m_object_widget->on_update(nullptr, 0x100);
    } else if (hint & 0x4000000) {
        m_tab_chosen = false;
    }
}

void RURU_LAYOUT_WIDGET::on_sel_change_data_setup_tab()
{
    const bool acquiring = m_tx_manager->is_instance_acquiring(-1);
    if (m_tx_manager->is_state_mode()) {
        if (acquiring)
            m_tab_chosen = true;
    } else if (m_tx_manager->is_advanced_mode(nullptr)) {
        m_tx_manager->update_all_views(nullptr, 0x20000100);
        if (acquiring)
            m_tab_chosen = true;
    } else if (m_tx_manager->is_setup_mode()) {
        if (m_tx_manager->is_empty() || acquiring) {
            m_tab_chosen = true;
            m_tx_manager->update_all_views(nullptr, 0x28000004);
        } else {
            m_tx_manager->update_all_views(nullptr, 0x24000004);
        }
    }
    if (!m_tx_manager->is_empty()) {
        if (QTabWidget* tabs = get_data_setup_tab_widget(-1))
            m_tx_manager->set_int_state(-1, "active tab", tabs->currentIndex());
    }
    m_tx_manager->sync_upon_capture_type_change();
    m_tx_manager->update_all_views(nullptr, 0x60000002);
    m_tx_manager->update_all_views(nullptr, 0x60000009);
}

void RURU_LAYOUT_WIDGET::on_sel_change_instance_tab(int index)
{
    if (index != -1) {
        QWidget* page = m_instance_tab_widget->widget(index);
        if (page == nullptr) {
            RURU_REPORT("widget != NULL", SOURCE);
        } else {
            m_tx_manager->set_instance(page->property("instance index").toInt());
            // The canvas shows the condition of the tab this instance shows: it still held the
            // one the instance before showed, or none once this page was first built.
            m_object_widget->on_update(nullptr, 0x100);
        }
        // Only the tabs whose icon changes are touched: each change lays the tab bar out again.
        const QIcon current = afcq_get_icon(ICON_CURRENT_INSTANCE);
        const QIcon other = afcq_get_icon(ICON_OTHER_INSTANCE);
        for (int tab = 0; tab < m_instance_tab_widget->count(); ++tab) {
            const QIcon& icon = tab == index ? current : other;
            if (m_instance_tab_widget->tabIcon(tab).cacheKey() != icon.cacheKey())
                m_instance_tab_widget->setTabIcon(tab, icon);
        }
    }
    m_tx_manager->update_all_views(nullptr, 0x60000017);
}

// Hides a splitter that has no shown pane left, and shows it again with the first one.
bool RURU_LAYOUT_WIDGET::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    QWidget* parent = widget != nullptr ? widget->parentWidget() : nullptr;
    if (parent != nullptr && event->type() == QEvent::Hide) {
        bool any_shown = false;
        for (QObject* child : parent->children()) {
            auto* child_widget = qobject_cast<QWidget*>(child);
            if (child_widget == nullptr) {
                // Layouts and other helpers are no panes.
                if (!child->isWidgetType() && qobject_cast<QLayout*>(child) == nullptr)
                    RURU_REPORT("widget != NULL", SOURCE);
                continue;
            }
            if (qobject_cast<QSplitterHandle*>(child_widget) != nullptr || child_widget->isHidden())
                continue;
            any_shown = true;
            break;
        }
        if (!any_shown)
            parent->hide();
    } else if (parent != nullptr && event->type() == QEvent::ShowToParent) {
        if (parent->isHidden())
            parent->show();
    }
    return QSplitter::eventFilter(watched, event);
}

// ---- Layout persistence ----

void RURU_LAYOUT_WIDGET::on_jtag_widget_resized()
{
    if (!has_session())
        return;
    const QList<int> outer = sizes();
    auto* top = qobject_cast<QSplitter*>(m_jtag_widget->parentWidget());
    const QList<int> row = top != nullptr ? top->sizes() : QList<int>();
    if (outer.isEmpty() || row.size() < 2)
        return;
    m_tx_manager->set_size_state("jtag widget size", QSize(row.at(1), outer.at(0)));
}

void RURU_LAYOUT_WIDGET::on_instance_splitter_moved(int pos, int)
{
    auto* splitter = qobject_cast<QSplitter*>(sender());
    if (splitter != nullptr && has_session())
        m_tx_manager->set_int_state("hierarchy widget height", splitter->height() - 6 - pos);
}

void RURU_LAYOUT_WIDGET::on_advanced_trigger_horizontal_splitter_moved(int pos, int)
{
    if (has_session())
        m_tx_manager->set_int_state("advanced trigger node widget width", pos - 1);
}

void RURU_LAYOUT_WIDGET::on_advanced_trigger_vertical_splitter_moved(int pos, int)
{
    if (has_session())
        m_tx_manager->set_int_state("advanced trigger node widget height", pos);
}

void RURU_LAYOUT_WIDGET::on_hierarchy_log_splitter_moved(int pos, int)
{
    if (has_session())
        m_tx_manager->set_int_state("hierarchy widget width", pos);
}

bool RURU_LAYOUT_WIDGET::save_window_position()
{
    if (!has_session())
        return true;
    m_tx_manager->set_size_state("frame size", m_frame_wnd->size());
    // Hidden by the user, not merely not on screen.
    m_tx_manager->set_visible_state("jtag widget visible", !m_jtag_widget->isHidden());
    on_jtag_widget_resized();
    m_tx_manager->set_visible_state("instance widget visible", get_pane_action(592)->isChecked());
    m_tx_manager->set_visible_state("config widget visible", get_pane_action(596)->isChecked());
    m_tx_manager->set_visible_state("hierarchy widget visible", get_pane_action(591)->isChecked());
    m_tx_manager->set_visible_state("data log widget visible", get_pane_action(589)->isChecked());
    return true;
}

bool RURU_LAYOUT_WIDGET::load_window_position()
{
    if (!has_session())
        return true;
    // A stored size beyond the screen (a damaged file, another machine's screen) is cut to it:
    // as the window's minimum it would otherwise make the window as large as it says.
    const QSize size = m_tx_manager->get_size_state("frame size", QSize(0, 0));
    if (size.width() >= 0 && size.height() >= 0)
        m_frame_wnd->setMinimumSize(size.boundedTo(frame_room(m_frame_wnd)));
    // The saved sizes apply once the window has laid itself out.
    QTimer::singleShot(0, this, &RURU_LAYOUT_WIDGET::on_resize_timer);
    if (m_tx_manager->get_visible_state("sif manager visible", false)
        && !m_jtag_widget->is_sif_manager_visible())
        m_jtag_widget->on_sif_manager_toggle();
    return true;
}

void RURU_LAYOUT_WIDGET::on_resize_timer()
{
    m_frame_wnd->setMinimumSize(0, 0);
    if (!has_session())
        return;
    const bool instance_visible = m_tx_manager->get_visible_state("instance widget visible", true);
    const bool jtag_visible = m_tx_manager->get_visible_state("jtag widget visible", true);
    if (!instance_visible)
        get_pane_action(592)->setChecked(false);
    if (!jtag_visible)
        get_pane_action(593)->setChecked(false);
    if (!instance_visible && !jtag_visible) {
        m_instance_widget->hide();
        m_jtag_widget->hide();
        m_jtag_widget->parentWidget()->hide();
    } else {
        const QSize jtag = m_tx_manager->get_size_state("jtag widget size", DEFAULT_JTAG_SIZE);
        if (jtag.height() > 0) {
            QList<int> s = sizes();
            if (s.size() >= 2) {
                s[1] = s[0] + s[1] - jtag.height();
                s[0] = jtag.height();
                setSizes(s);
            }
        }
        auto* top = qobject_cast<QSplitter*>(m_jtag_widget->parentWidget());
        if (jtag_visible && jtag.width() >= 1 && top != nullptr) {
            QList<int> s = top->sizes();
            if (s.size() >= 2) {
                s[0] = s[0] + s[1] - jtag.width();
                s[1] = jtag.width();
                top->setSizes(s);
            }
        } else {
            m_jtag_widget->hide();
        }
        if (!instance_visible)
            m_instance_widget->hide();
    }
    get_pane_action(596)->setChecked(m_tx_manager->get_visible_state("config widget visible", true));
    get_pane_action(591)->setChecked(m_tx_manager->get_visible_state("hierarchy widget visible", true));
    get_pane_action(589)->setChecked(m_tx_manager->get_visible_state("data log widget visible", true));
}
