#pragma once
// The data log pane of an instance: the tree of its signal sets, their triggers and the data
// logs captured with each, from which the user activates, renames and deletes entries.

#include "ruru_pane_instance.h"

#include <QFrame>
#include <QList>
#include <QStringList>

class QItemSelection;
class QModelIndex;
class QStandardItem;
class QStandardItemModel;
class QTreeView;
class RURU_FRAME_WND;
class RURU_TX_MANAGER;

class RURU_LOG_WIDGET : public QFrame {
    Q_OBJECT
public:
    RURU_LOG_WIDGET(QWidget* parent, int instance, RURU_FRAME_WND* frame);
    ~RURU_LOG_WIDGET() override;
    // The natural size: the header row and a few entries. The pane sits below the node list of
    // its instance page, which takes the rest of the page's height.
    QSize sizeHint() const override;

    int get_instance() const { return m_instance; }
    QTreeView* get_tree() const { return m_tree; }
    QStandardItemModel* get_model() const { return m_model; }

    // The names from the instance down to an item's entry; its length is the entry's level:
    // 1 instance, 2 signal set, 3 trigger, 4 data log.
    static QStringList get_path(const QStandardItem* item);
    static constexpr int PATH_ROLE = Qt::UserRole + 1;
    static constexpr int LOG_LEVEL = 4;

public slots:
    void update_log_tree();
    void on_update(QObject* sender, int hint);
    void on_item_changed(QStandardItem* item);
    void on_double_clicked(const QModelIndex& index);
    void on_collapsed(const QModelIndex& index);
    void on_expanded(const QModelIndex& index);
    void on_selection_changed(const QItemSelection& selected);
    void on_data_log_delete();
    void on_data_log_rename();
    void on_data_log_select_all();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QStandardItem* add_entry(QStandardItem* parent, const char* name, const QStringList& path,
                             bool expanded);
    // Whether the entry at the path is the manager's current one at its level.
    bool is_current(const QStringList& path);
    // Whether an acquisition of the current instance (or of the instance whose power-up
    // trigger is current) is running: it fills a log of the current trigger.
    bool is_current_instance_acquiring();
    bool has_focus() const;
    // The paths of the selected data logs (entries of the log level).
    QList<QStringList> selected_logs() const;
    void store_expanded(const QModelIndex& index, bool expanded);

    QTreeView* m_tree = nullptr;
    QStandardItemModel* m_model = nullptr;
    int m_instance;
    RURU_FRAME_WND* m_frame_wnd;
    RURU_TX_MANAGER* m_tx_manager;
    RURU_PANE_INSTANCE m_pane_instance;
};
