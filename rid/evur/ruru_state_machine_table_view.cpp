#include "ruru_state_machine_table_view.h"

#include "ruru_database_manager.h"
#include "ruru_state_machine_dlg.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QToolTip>

RURU_STATE_MACHINE_TABLE_VIEW::RURU_STATE_MACHINE_TABLE_VIEW(RURU_STATE_MACHINE_DLG* dialog)
    : QTableView(dialog), m_dialog(dialog)
{
    set_header_items();
    setModel(&m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    verticalHeader()->hide();
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setShowGrid(false);
    setColumnWidth(0, 300);
    setColumnWidth(1, 300);
    setMouseTracking(true);
}

RURU_STATE_MACHINE_TABLE_VIEW::~RURU_STATE_MACHINE_TABLE_VIEW()
{
    // The dialog is already gone when its children go; the model is a member and goes before
    // the base class, so let go of it first.
    m_dialog = nullptr;
    setModel(nullptr);
}

void RURU_STATE_MACHINE_TABLE_VIEW::set_header_items()
{
    const QString titles[] = {QStringLiteral("State Machine Name"), QStringLiteral("Mnemonic Table Name")};
    for (int column = 0; column < 2; ++column) {
        auto* item = new QStandardItem(titles[column]);
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_model.setHorizontalHeaderItem(column, item);
    }
}

void RURU_STATE_MACHINE_TABLE_VIEW::reset_model()
{
    clear_selected_indexes();
    m_model.clear();
    set_header_items();
}

void RURU_STATE_MACHINE_TABLE_VIEW::clear_selected_indexes()
{
    // A reset of the model clears the selection without a signal, so the kept list goes too.
    if (selectionModel() != nullptr)
        selectionModel()->clearSelection();
    m_selected_indexes.clear();
}

void RURU_STATE_MACHINE_TABLE_VIEW::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    // The whole current selection, not only what this change added: a Ctrl-click adds a row
    // to those already chosen, and deselecting one row leaves the others chosen.
    m_selected_indexes = selectionModel() != nullptr ? selectionModel()->selectedIndexes() : QList<QModelIndex>();
    if (m_dialog != nullptr)
        m_dialog->set_ok_enabled(!m_selected_indexes.isEmpty());
    QTableView::selectionChanged(selected, deselected);
}

QString RURU_STATE_MACHINE_TABLE_VIEW::tool_tip_at(const QModelIndex& index)
{
    if (m_dialog == nullptr || !index.isValid())
        return QString();
    const int row = index.row();
    QString text;
    if (index.column() == 0) {
        if (m_dialog->is_state_machine_name_disabled(row))
            return QString();
        QStringList nodes;
        RURU_DATABASE_MANAGER database(m_dialog);
        database.get_node_list(m_model.index(row, 0).data().toString(), &nodes);
        for (const QString& node : nodes)
            text += node + QLatin1Char('\n');
    } else if (index.column() == 1) {
        if (m_dialog->is_mnemonic_table_name_disabled(row))
            return QString();
        QStringList state_names;
        QStringList patterns;
        RURU_DATABASE_MANAGER database(m_dialog);
        database.get_mnemonic_list(m_model.index(row, 0).data().toString(), &state_names, &patterns);
        for (int i = 0; i < state_names.size() && i < patterns.size(); ++i)
            text += patterns[i] + QLatin1Char(' ') + state_names[i] + QLatin1Char('\n');
    }
    return text.trimmed();
}

void RURU_STATE_MACHINE_TABLE_VIEW::mouseMoveEvent(QMouseEvent* event)
{
    setToolTip(tool_tip_at(indexAt(event->position().toPoint())));
    QTableView::mouseMoveEvent(event);
}

bool RURU_STATE_MACHINE_TABLE_VIEW::viewportEvent(QEvent* event)
{
    // The item view would ask the model for the cell's tooltip; this one is kept on the view.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (toolTip().isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), toolTip(), viewport());
        }
        return true;
    }
    return QTableView::viewportEvent(event);
}
