#pragma once
// The hierarchy display pane of an instance: the design hierarchy levels its nodes live in,
// each with a check box; the node list hides the nodes of an unchecked level. The check and
// expansion states are kept with the instance, apart for the Setup and the Data tab.

#include "ruru_pane_instance.h"

#include <QFrame>

class QModelIndex;
class QStandardItem;
class QStandardItemModel;
class QTreeView;
class RURU_FRAME_WND;
class RURU_TX_MANAGER;
class SDR_TX_INSTANCE;

class RURU_HIERARCHY_WIDGET : public QFrame {
    Q_OBJECT
public:
    RURU_HIERARCHY_WIDGET(QWidget* parent, int instance, RURU_FRAME_WND* frame);
    ~RURU_HIERARCHY_WIDGET() override;
    // The natural size: the header row and a few entries. The pane sits below the node list of
    // its instance page, which takes the rest of the page's height.
    QSize sizeHint() const override;

    int get_instance() const { return m_instance; }
    QTreeView* get_tree() const { return m_tree; }
    QStandardItemModel* get_model() const { return m_model; }

    // Rebuilds the tree from the instance's nodes and restores the stored states.
    void update_hierarchy_tree();
    // With a null item: whether the node of that name is filtered out of the node list.
    // Only the level that directly holds the node decides.
    bool is_hidden(const QString& path, QStandardItem* item) const;
    // Adds the levels of a '|'-separated path below the parent (null: the root level); an
    // empty path clears the tree. Always false.
    bool add_item(const QString& path, QStandardItem* parent);
    void load_data();
    void save_data();

public slots:
    void on_update(QObject* sender, int hint);
    void on_expanded_collapsed(const QModelIndex& index);
    void on_item_changed(QStandardItem* item);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The host instance the tree belongs to, and the key prefix of the tab now shown.
    SDR_TX_INSTANCE* get_own_instance() const;
    const char* get_key_prefix() const;
    // The stored values, the given item last so that its state wins over same-named ones.
    void save_data(const QStandardItem* changed);

    QTreeView* m_tree = nullptr;
    QStandardItemModel* m_model = nullptr;
    int m_instance;
    RURU_FRAME_WND* m_frame_wnd;
    RURU_TX_MANAGER* m_tx_manager;
    RURU_PANE_INSTANCE m_pane_instance;
};
