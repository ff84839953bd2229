#pragma once
// The state diagram pane of an instance's state-based trigger flow: the number of states, the
// state the last acquisition stopped in, and a column of state boxes under "Start" with an
// arrow for every goto. States no path from the first state reaches are drawn in a second colour.

#include "ruru_pane_instance.h"

#include <QFrame>
#include <QList>
#include <QListWidget>
#include <QMetaType>
#include <QPolygon>
#include <QRect>

class QLineEdit;
class QPainter;
class RURU_FRAME_WND;
class RURU_INT_COMBO_BOX;
class RURU_TX_MANAGER;

// One row of the diagram: "Start" or a state. It belongs to its row and goes with it.
class RURU_STATE {
public:
    explicit RURU_STATE(QListWidgetItem* item) : m_item(item) {}

    // Marks this record and, once, everything reachable from it.
    void enable();
    // Draws the row when its enabled flag equals `pass`.
    void draw(QPainter* painter, bool pass);
    void draw_arc(QPainter* painter, int y_from, int y_to, int x_left, int x_right);

    // Where an arrow goes: the arc's bounding square, its start and span in sixteenths of a
    // degree, and the arrow head. `bottom` is the bottom of the own box (used by a loop).
    struct ARC {
        QRect rect;
        int start_angle = 0;
        int span_angle = 0;
        QPolygon head;
    };
    static ARC arc_geometry(int y_from, int y_to, int x_left, int x_right, int bottom);
    // The 50 by 20 box of a row centred in its item rectangle.
    static QRect box_of(const QRect& item_rect);

    bool m_enabled = false;
    bool m_current = false;
    QList<RURU_STATE*> m_successors;
    QListWidgetItem* m_item;

private:
    QRect box() const;
};

Q_DECLARE_METATYPE(RURU_STATE*)

class RURU_STATE_LIST_WIDGET : public QListWidget {
public:
    explicit RURU_STATE_LIST_WIDGET(QWidget* parent = nullptr);

    // Appends one row with a new record: "Start" first, then the states.
    void add_item();
    // The record of a row, or null.
    RURU_STATE* get_state(int row) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class RURU_DIAGRAM_WIDGET : public QFrame {
    Q_OBJECT
public:
    RURU_DIAGRAM_WIDGET(QWidget* parent, int instance, RURU_FRAME_WND* frame);
    ~RURU_DIAGRAM_WIDGET() override;

    int get_instance() const { return m_instance; }
    RURU_INT_COMBO_BOX* get_state_count_combo() const { return m_state_count_combo; }
    QLineEdit* get_current_state_edit() const { return m_current_state_edit; }
    RURU_STATE_LIST_WIDGET* get_state_list() const { return m_state_list; }

public slots:
    void on_update(QObject* sender, int hint);

protected:
    void showEvent(QShowEvent* event) override;

private:
    RURU_TX_MANAGER* m_tx_manager;
    int m_instance;
    RURU_FRAME_WND* m_frame_wnd;
    RURU_PANE_INSTANCE m_pane_instance;
    RURU_INT_COMBO_BOX* m_state_count_combo = nullptr;
    QLineEdit* m_current_state_edit = nullptr;
    RURU_STATE_LIST_WIDGET* m_state_list = nullptr;
};
