#include "x_display.h"

#include <QStandardPaths>

#include <cstring>

// Xlib's macros (None, Bool, Status...) stay in this file.
#include <X11/Xlib.h>

XVFB_DISPLAY::~XVFB_DISPLAY()
{
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(10000))
            m_server.kill();
        m_server.waitForFinished(10000);
    }
}

QString XVFB_DISPLAY::start()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        return QString();
    // -displayfd writes the display's number once the server takes connections. -noreset: by
    // default the server resets when its last client leaves, dropping a client still in its
    // connection set-up then (brimlow starting while shows_window's look closes).
    m_server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                          QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                          QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QByteArray line;
    while (!line.contains('\n') && m_server.waitForReadyRead(20000))
        line += m_server.readAllStandardOutput();
    bool ok = false;
    const int number = line.trimmed().toInt(&ok);
    m_display = ok ? QStringLiteral(":%1").arg(number) : QString();
    return m_display;
}

bool XVFB_DISPLAY::shows_window(const char* title) const
{
    Display* x = XOpenDisplay(m_display.toLocal8Bit().constData());
    if (x == nullptr)
        return false;
    bool found = false;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // No window manager: the top-level windows are the root's children.
    if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count) != 0) {
        for (unsigned int i = 0; i < count && !found; ++i) {
            XWindowAttributes attributes;
            char* name = nullptr;
            if (XGetWindowAttributes(x, children[i], &attributes) != 0 && attributes.map_state == IsViewable
                && XFetchName(x, children[i], &name) != 0 && name != nullptr)
                found = std::strcmp(name, title) == 0;
            if (name != nullptr)
                XFree(name);
        }
        if (children != nullptr)
            XFree(children);
    }
    XCloseDisplay(x);
    return found;
}
