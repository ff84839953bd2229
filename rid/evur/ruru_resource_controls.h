#pragma once
// Small controls of the state-based flow panes: each turns a Qt widget's generic signal into one
// typed signal a manager slot takes directly, or clamps what the user typed before anyone sees it.

#include "sci_advanced_trigger.h"

#include <QCheckBox>
#include <QComboBox>
#include <QStyledItemDelegate>
#include <QTreeWidget>

// A combo of decimal counts; reports the chosen count.
class RURU_INT_COMBO_BOX : public QComboBox {
    Q_OBJECT
public:
    explicit RURU_INT_COMBO_BOX(QWidget* parent = nullptr) : QComboBox(parent) {}

signals:
    void current_count_changed(int count);

public slots:
    // Selects the item reading exactly the count; without one the selection stays.
    void set_current_count(int count);
    // Connected to the combo's own currentIndexChanged(int); a text that is no number gives 0.
    void on_current_index_changed(int index);
};

// A check box for one runtime-configurable option of the flow.
class RURU_CONFIG_CHECK_BOX : public QCheckBox {
    Q_OBJECT
public:
    RURU_CONFIG_CHECK_BOX(const QString& text, SCI_FLOW_CONTROL_RUNTIME_CONFIG_OPTION option,
                          QWidget* parent = nullptr);

    SCI_FLOW_CONTROL_RUNTIME_CONFIG_OPTION get_option() const { return m_option; }

signals:
    void toggled(SCI_FLOW_CONTROL_RUNTIME_CONFIG_OPTION option, bool checked);

public slots:
    void on_toggled(bool checked);

private:
    SCI_FLOW_CONTROL_RUNTIME_CONFIG_OPTION m_option;
};

class RURU_ITEM_DELEGATE : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit RURU_ITEM_DELEGATE(QObject* parent) : QStyledItemDelegate(parent) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
};

// A list whose columns between the name (first) and the last are values the user edits; column 1
// is clamped to [min, max] and column 2 to [0, max] before the value is reported. Where column 1
// is a bit width, column 2 is also held to what that many bits hold.
class RURU_TREE_WIDGET : public QTreeWidget {
    Q_OBJECT
public:
    explicit RURU_TREE_WIDGET(QWidget* parent = nullptr);
    ~RURU_TREE_WIDGET() override;

    void set_limits(int column_one_min, int column_one_max, unsigned int column_two_max);
    // Column 1 gives the bit width of the value in column 2: an entry in column 2 is clamped to
    // 2^width - 1, and a narrower width brings a value it cannot hold down to that, as the
    // manager stores it.
    void set_column_one_is_width(bool is_width) { m_column_one_is_width = is_width; }
    // The largest value column 2 of the row takes.
    unsigned int get_column_two_max(const QTreeWidgetItem* item) const;
    // Whether a column holds a value the user may edit.
    bool is_value_column(int column) const { return column > 0 && column < columnCount() - 1; }

signals:
    void column_one_changed(int index, int value);
    void column_two_changed(int index, unsigned int value);

public slots:
    void on_item_changed(QTreeWidgetItem* item, int column);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    RURU_ITEM_DELEGATE* m_delegate;
    int m_column_one_min = 0;
    int m_column_one_max = 0;
    unsigned int m_column_two_max = 0;
    bool m_column_one_is_width = false;
};
