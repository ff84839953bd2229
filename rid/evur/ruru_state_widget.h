#pragma once
// The text pane of an instance's state-based trigger flow. Its least form shows the stored
// flow text read-only; editing with highlighting, completion and validation grows here.

#include "ruru_pane_instance.h"

#include <QFrame>

class QPlainTextEdit;
class RURU_FRAME_WND;

class RURU_STATE_WIDGET : public QFrame {
    Q_OBJECT
public:
    RURU_STATE_WIDGET(QWidget* parent, int instance, RURU_FRAME_WND* frame);
    ~RURU_STATE_WIDGET() override;

    int get_instance() const { return m_instance; }
    QPlainTextEdit* get_text_edit() const { return m_text_edit; }

public slots:
    void on_update(QObject* sender, int hint);

private:
    void load_text();

    int m_instance;
    RURU_FRAME_WND* m_frame_wnd;
    RURU_PANE_INSTANCE m_pane_instance;
    QPlainTextEdit* m_text_edit;
};
