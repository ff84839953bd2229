#pragma once
// An X display of the test's own (Xvfb, on a display number it picks free itself) and what
// shows on it: for runs of brimlow as desktop users see them.

#include <QProcess>
#include <QString>

class XVFB_DISPLAY {
public:
    XVFB_DISPLAY() = default;
    ~XVFB_DISPLAY();
    XVFB_DISPLAY(const XVFB_DISPLAY&) = delete;
    XVFB_DISPLAY& operator=(const XVFB_DISPLAY&) = delete;

    // The display (":N"), or empty when Xvfb is missing or did not start.
    QString start();
    // Whether a top-level window of that title is mapped on the display.
    bool shows_window(const char* title) const;

private:
    QProcess m_server;
    QString m_display;
};
