#pragma once
// Host window framework: document frame windows.

#include <QMainWindow>
#include <QString>

enum QUI_FW_STATE_ENUM {
    QUI_FW_NORMAL = 0,
    QUI_FW_MAXIMIZED = 1,
    QUI_FW_MINIMIZED = 2,
};

// What the host knows of a kind of document frame.
class QUI_FRAME_INFO {
public:
    QUI_FRAME_INFO(const QString& untitled, const QString& filter)
        : m_untitled(untitled), m_filter(filter) {}
    const QString& get_untitled() const { return m_untitled; }
    const QString& get_filter() const { return m_filter; }

private:
    QString m_untitled;
    QString m_filter;
};

// The host's frame of one document.
class QUI_FRAME_WND : public QMainWindow {
    Q_OBJECT
public:
    QUI_FRAME_WND(QUI_FRAME_INFO* info, QUI_FW_STATE_ENUM state, QWidget* parent = nullptr,
                  Qt::WindowFlags flags = Qt::WindowFlags());
    ~QUI_FRAME_WND() override;

    QUI_FRAME_INFO* get_frame_info() const { return m_frame_info; }
    // Stand-alone, the first frame opened is the host's main window.
    bool is_main_window() const;
    QUI_FW_STATE_ENUM get_state() const { return m_state; }

private:
    QUI_FRAME_INFO* m_frame_info;
    QUI_FW_STATE_ENUM m_state;
};

// The frame kind of Lumiscope files, as the application registers it.
QUI_FRAME_INFO* qui_get_lmx_frame_info();

// Open frames in opening order.
class QUI_FRAME_MGR {
public:
    static QUI_FRAME_MGR* get_frame_wnd_mgr();
    const QList<QUI_FRAME_WND*>& get_opened_frame_wnd_list() const { return m_frames; }

private:
    friend class QUI_FRAME_WND;
    QList<QUI_FRAME_WND*> m_frames;
};

QUI_FRAME_WND* qui_get_main_frame_wnd();
