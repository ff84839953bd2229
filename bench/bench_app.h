#pragma once
// What a benchmark sets up before its QApplication, so that a run prints its tables and
// nothing else. Make one first thing in main and keep it until main returns:
// - the offscreen platform, unless the caller asks for another;
// - a private runtime folder when the session has none (Qt warns without one);
// - the offscreen platform's notice, each time a shown window's layout changes its minimum
//   size, that it has no window system to pass size hints to, is dropped. Every other message
//   goes where it went before.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

class BENCH_APP_ENVIRONMENT {
public:
    BENCH_APP_ENVIRONMENT()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && m_runtime.isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        s_previous = qInstallMessageHandler(&BENCH_APP_ENVIRONMENT::handle);
    }
    ~BENCH_APP_ENVIRONMENT() { qInstallMessageHandler(s_previous); }
    BENCH_APP_ENVIRONMENT(const BENCH_APP_ENVIRONMENT&) = delete;
    BENCH_APP_ENVIRONMENT& operator=(const BENCH_APP_ENVIRONMENT&) = delete;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type == QtWarningMsg && text == QLatin1String("This plugin does not support propagateSizeHints()"))
            return;
        s_previous(type, context, text);
    }

    QTemporaryDir m_runtime;  // 0700, as Qt wants a runtime folder
    static inline QtMessageHandler s_previous = nullptr;
};
