#pragma once
// The advanced-trigger canvas: one per frame window, shared by every advanced-trigger tab.
// Its least form holds the shown condition's objects and snapshot list, its own snapshot
// position, selection and zoom level; drawing, wiring and editing of the logic objects grow
// here.

#include <QList>
#include <QWidget>

class RURU_OBJECT;
class RURU_TX_MANAGER;

class RURU_OBJECT_WIDGET : public QWidget {
    Q_OBJECT
public:
    static constexpr int DEFAULT_ZOOM_LEVEL = 10;
    static constexpr int MAX_ZOOM_LEVEL = 40;
    // The Qt::CursorShape the canvas last set; objects being moved or panned read it.
    static int m_object_widget_cursor;

    RURU_OBJECT_WIDGET(QWidget* parent, RURU_TX_MANAGER* manager);
    ~RURU_OBJECT_WIDGET() override;

    int get_undo_position() const { return m_undo_position; }
    int get_zoom_level() const { return m_zoom_level; }
    void set_zoom_level(int level) { m_zoom_level = level; }
    const QList<RURU_OBJECT*>& get_selection() const { return m_selection; }
    // Whether the current instance tab is a power-up trigger view.
    bool is_powerup_trigger() const;

public slots:
    void on_update(QObject* sender, int hint);
    void on_edit_cut();
    void on_edit_copy();
    void on_edit_paste();
    void on_edit_delete();
    void on_edit_find();
    void on_edit_find_next();
    void on_edit_select_all();
    void on_edit_undo();
    void on_edit_redo();
    void on_edit_arrange_all_objects();
    void on_update_zoom_in();
    void on_update_zoom_out();
    void on_update_fit_in_window();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RURU_TX_MANAGER* m_tx_manager;
    QList<RURU_OBJECT*>* m_object_array = nullptr;  // the manager's, of the shown condition
    QList<QList<RURU_OBJECT*>*>* m_undo_list = nullptr;  // likewise
    int m_undo_position = 0;
    int m_zoom_level = DEFAULT_ZOOM_LEVEL;
    QList<RURU_OBJECT*> m_selection;
};
