#pragma once
// A frame that holds one of the frame's shared widgets (the view or the canvas) while it is
// shown. Only the containers of the visible tab are shown, so the shared widget always sits in
// the container shown last; it never belongs to a container.

#include <QFrame>

class RURU_CONTAINER_WIDGET : public QFrame {
    Q_OBJECT
public:
    RURU_CONTAINER_WIDGET(QWidget* parent, QWidget* widget);
    ~RURU_CONTAINER_WIDGET() override;

    QWidget* get_widget() const { return m_widget; }
    // The shared widget's wish, also while another container holds it.
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* m_widget;
};
