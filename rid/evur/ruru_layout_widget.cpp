#include "ruru_layout_widget.h"

#include "ruru_frame_wnd.h"
#include "ruru_tx_manager.h"

#include <QTabWidget>
#include <QVBoxLayout>

RURU_LAYOUT_WIDGET::RURU_LAYOUT_WIDGET(RURU_FRAME_WND* frame)
    : QSplitter(Qt::Vertical, frame), m_frame_wnd(frame), m_tx_manager(frame->get_tx_manager())
{
    m_tx_manager->set_layout_widget(this);
    m_instance_tab_widget = new QTabWidget(this);
    addWidget(m_instance_tab_widget);
    connect(m_instance_tab_widget, &QTabWidget::currentChanged, this,
            &RURU_LAYOUT_WIDGET::on_sel_change_instance_tab);
    connect(m_tx_manager, &RURU_TX_MANAGER::updated, this, &RURU_LAYOUT_WIDGET::on_update,
            Qt::QueuedConnection);
}

RURU_LAYOUT_WIDGET::~RURU_LAYOUT_WIDGET()
{
    if (m_tx_manager->get_layout_widget() == this)
        m_tx_manager->set_layout_widget(nullptr);
}

QTabWidget* RURU_LAYOUT_WIDGET::get_data_setup_tab_widget(int instance) const
{
    if (instance == -1)
        instance = m_tx_manager->get_current_instance();
    return m_data_setup_tab_widget_map.value(instance, nullptr);
}

void RURU_LAYOUT_WIDGET::update_instance_tabs()
{
    m_data_setup_tab_widget_map.clear();
    {
        const QSignalBlocker blocker(m_instance_tab_widget);
        while (m_instance_tab_widget->count() > 0) {
            QWidget* page = m_instance_tab_widget->widget(0);
            m_instance_tab_widget->removeTab(0);
            delete page;
        }
    }
    const int count = m_tx_manager->get_num_instances();
    int current_tab = 0;
    for (int i = 0; i < count; ++i) {
        // A power-up trigger is folded into its owner's tab.
        if (m_tx_manager->is_powerup_trigger(i)) {
            m_data_setup_tab_widget_map.insert(i, m_data_setup_tab_widget_map.value(i - 1));
            continue;
        }
        QWidget* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        QTabWidget* tabs = add_data_setup_tabs(page, i);
        layout->addWidget(tabs);
        const QSignalBlocker blocker(m_instance_tab_widget);
        const int tab = m_instance_tab_widget->addTab(
            page, QString::fromUtf8(m_tx_manager->get_instance_name_at(i, nullptr)));
        const int current = m_tx_manager->get_current_instance();
        if (i == current || (i + 1 == current && m_tx_manager->is_powerup_trigger(current)))
            current_tab = tab;
    }
    const QSignalBlocker blocker(m_instance_tab_widget);
    m_instance_tab_widget->setCurrentIndex(current_tab);
}

QTabWidget* RURU_LAYOUT_WIDGET::add_data_setup_tabs(QWidget* parent, int instance)
{
    auto* tabs = new QTabWidget(parent);
    const QSignalBlocker blocker(tabs);
    tabs->addTab(new QWidget, QStringLiteral("Data"));
    tabs->addTab(new QWidget, QStringLiteral("Setup"));
    add_advanced_trigger_pages(tabs, instance);
    if (!m_tx_manager->is_sequential_mode(instance))
        tabs->addTab(new QWidget, QString::fromUtf8(STATE_TAB_TEXT));
    m_data_setup_tab_widget_map.insert(instance, tabs);
    connect(tabs, &QTabWidget::currentChanged, this, &RURU_LAYOUT_WIDGET::on_sel_change_data_setup_tab);
    return tabs;
}

void RURU_LAYOUT_WIDGET::add_advanced_trigger_pages(QTabWidget* tabs, int instance)
{
    int levels = 0;
    m_tx_manager->get_trigger_level(&levels, instance);
    for (int t = -3; t < levels; ++t) {
        if (!m_tx_manager->is_advanced_trigger(t, instance))
            continue;
        auto* page = new QWidget;
        page->setProperty("trigger level", t);
        QString text;
        if (t == -3)
            text = QStringLiteral("Storage Qualifier");
        else if (t == -2)
            text = QStringLiteral("Start");
        else if (t == -1)
            text = QStringLiteral("Stop");
        else
            text = QStringLiteral("Advanced Trigger %1").arg(t + 1);
        tabs->addTab(page, text);
    }
}

void RURU_LAYOUT_WIDGET::save_window_position()
{
}

void RURU_LAYOUT_WIDGET::select_active_tab()
{
    QTabWidget* tabs = get_data_setup_tab_widget(-1);
    if (tabs == nullptr)
        return;
    int active = m_tx_manager->get_int_state(-1, "active tab", -1);
    if (active < 0 || active >= tabs->count()) {
        active = 1;
        m_tx_manager->set_int_state(-1, "active tab", active);
    }
    const QSignalBlocker blocker(tabs);
    tabs->setCurrentIndex(active);
}

void RURU_LAYOUT_WIDGET::on_update(QObject*, int hint)
{
    if ((hint & 0x40) == 0)
        return;
    if (hint & 0x400000) {
        if (!m_tx_manager->is_data_mode(-1) && !m_tab_chosen) {
            if (QTabWidget* tabs = get_data_setup_tab_widget(-1)) {
                const QSignalBlocker blocker(tabs);
                tabs->setCurrentIndex(0);
            }
            m_tx_manager->set_int_state(-1, "active tab", 0);
        }
    } else if (hint & (0x10000000 | 0x20000000)) {
        update_instance_tabs();
        select_active_tab();
    } else if (hint & 0x4000000) {
        m_tab_chosen = false;
    }
}

void RURU_LAYOUT_WIDGET::on_sel_change_data_setup_tab()
{
    QTabWidget* tabs = get_data_setup_tab_widget(-1);
    if (tabs == nullptr || tabs != sender())
        return;
    if (m_tx_manager->is_instance_acquiring(-1))
        m_tab_chosen = true;
    m_tx_manager->set_int_state(-1, "active tab", tabs->currentIndex());
}

void RURU_LAYOUT_WIDGET::on_sel_change_instance_tab(int index)
{
    // Tab i shows the i-th instance that is not a power-up view.
    const int count = m_tx_manager->get_num_instances();
    int tab = -1;
    for (int i = 0; i < count; ++i) {
        if (m_tx_manager->is_powerup_trigger(i))
            continue;
        if (++tab == index) {
            m_tx_manager->set_instance(i);
            m_tx_manager->set_int_state("active instance", i);
            select_active_tab();
            return;
        }
    }
}
