#pragma once
// Collects the warnings Qt prints while an instance lives (and still prints them).

#include <QString>
#include <QStringList>
#include <QtGlobal>

class QtWarnings {
public:
    QtWarnings() { s_previous = qInstallMessageHandler(&QtWarnings::handle); }
    ~QtWarnings()
    {
        qInstallMessageHandler(s_previous);
        s_texts.clear();
    }
    QtWarnings(const QtWarnings&) = delete;
    QtWarnings& operator=(const QtWarnings&) = delete;

    // The warnings so far that contain the text.
    static QStringList containing(const QString& text)
    {
        QStringList found;
        for (const QString& warning : s_texts)
            if (warning.contains(text))
                found.append(warning);
        return found;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type != QtDebugMsg && type != QtInfoMsg)
            s_texts.append(text);
        if (s_previous != nullptr)
            s_previous(type, context, text);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_texts;
};
