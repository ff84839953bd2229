#pragma once
// The signal configuration form of an instance, and the small widget classes it uses. The
// form's least form is the titled pane; its settings grow here.

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>

class RURU_FRAME_WND;

// The choices of segmented acquisition: every split of the sample depth into a power-of-two
// number of equal segments, as texts from which the manager reads the segment count back.
class RURU_SEGMENT_COMBO_BOX : public QComboBox {
    Q_OBJECT
public:
    explicit RURU_SEGMENT_COMBO_BOX(QWidget* parent = nullptr);
    ~RURU_SEGMENT_COMBO_BOX() override;

public slots:
    // Index of the form's sample depth list: 0 is no samples, i from 1 to 12 is 32 << i.
    void sample_depth_changed(int index);
};

class RURU_SAMPLE_DEPTH_COMBO_BOX : public QComboBox {
    Q_OBJECT
public:
    explicit RURU_SAMPLE_DEPTH_COMBO_BOX(QWidget* parent = nullptr);
    ~RURU_SAMPLE_DEPTH_COMBO_BOX() override;

signals:
    void sample_depth_selected(bool non_zero);
    void zero_sample_depth_selected(bool flag);

public slots:
    void current_index_changed(int index);
};

class RURU_STORAGE_COMBO_BOX : public QComboBox {
    Q_OBJECT
public:
    explicit RURU_STORAGE_COMBO_BOX(QWidget* parent = nullptr);
    ~RURU_STORAGE_COMBO_BOX() override;

signals:
    void input_port_selected(bool selected);
    void storage_qualifier_selected(bool selected);

public slots:
    void current_index_changed(QString text);
};

class RURU_LINE_EDIT : public QLineEdit {
    Q_OBJECT
public:
    explicit RURU_LINE_EDIT(QWidget* parent = nullptr);
    ~RURU_LINE_EDIT() override;

signals:
    void editing_finished(QString text);

public slots:
    void on_editing_finished();
};

class RURU_CONFIG_WIDGET : public QFrame {
    Q_OBJECT
public:
    RURU_CONFIG_WIDGET(QWidget* parent, int instance, RURU_FRAME_WND* frame);
    ~RURU_CONFIG_WIDGET() override;

    int get_instance() const { return m_instance; }

private:
    int m_instance;
    RURU_FRAME_WND* m_frame_wnd;
};
