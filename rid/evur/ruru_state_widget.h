#pragma once
// The text pane of an instance's state-based trigger flow: one editor per state or one for
// all states, and a red one-line verdict of the host's parser on the stored text, given a
// while after the last change reached the pane.

#include "ruru_object.h"
#include "ruru_pane_instance.h"

#include <QFrame>
#include <QTimer>

class QLabel;
class QScrollArea;
class RURU_FRAME_WND;
class RURU_TX_MANAGER;

class RURU_STATE_WIDGET : public QFrame {
    Q_OBJECT
public:
    RURU_STATE_WIDGET(QWidget* parent, int instance, RURU_FRAME_WND* frame);
    ~RURU_STATE_WIDGET() override;

    // A new edit widget for the manager's display mode; the caller owns it.
    QWidget* get_edit_widgets();

    int get_instance() const { return m_instance; }
    QScrollArea* get_scroll_area() const { return m_scroll_area; }
    QLabel* get_error_label() const { return m_error_label; }
    QTimer* get_timer() { return &m_timer; }
    // The wait between the last change and the check; tests shorten it.
    void set_check_delay(int msec) { m_check_delay = msec; }

    // One window per state makes a text editor per state, and a stored flow may hold any
    // number of states: past this many the pane shows them all in one window and says so.
    static constexpr int MAX_STATE_WINDOWS = 1000;
    // Laying out a line costs the editor far more than its length: a flow with a longer line
    // is shown as a note naming this limit, in place of its editors.
    static constexpr int MAX_LINE_LENGTH = 65536;

public slots:
    void on_update(QObject* sender, int hint);
    void on_timer();

protected:
    void showEvent(QShowEvent* event) override;

private:
    static constexpr int CHECK_DELAY = 500;

    // The flow text as the parser sees it, with each state's own text.
    QString flow_text() const;
    // Whether the pane's instance is still the one it was built for and has a trigger (its
    // only trigger may have been deleted): else there is no flow to read or check.
    bool has_flow() const;

    RURU_TX_MANAGER* m_tx_manager;
    int m_instance;
    RURU_FRAME_WND* m_frame_wnd;
    RURU_PANE_INSTANCE m_pane_instance;
    QScrollArea* m_scroll_area = nullptr;
    QTimer m_timer;
    QLabel* m_error_label = nullptr;
    RURU_STATE_MACHINE_ERROR m_error;
    int m_check_delay = CHECK_DELAY;
    QString m_checked_text;
};
