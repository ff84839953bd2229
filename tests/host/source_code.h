#pragma once
// What the source guards (tst_read_guard.cpp, tst_write_guard.cpp) match: a source's code alone.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// The source with comments, #include lines and the contents of string and character literals
// blanked (lines kept), so that only code is matched.
inline QString code_of(const QString& text)
{
    QString out = text;
    const qsizetype n = text.size();
    auto blank = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to && i < n; ++i)
            if (out[i] != QLatin1Char('\n'))
                out[i] = QLatin1Char(' ');
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            qsizetype end = text.indexOf(QLatin1Char('\n'), i);
            end = end < 0 ? n : end;
            blank(i, end);
            i = end;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            end = end < 0 ? n : end + 2;
            blank(i, end);
            i = end;
        } else if (c == QLatin1Char('R') && next == QLatin1Char('"') && (i == 0 || !text[i - 1].isLetterOrNumber())) {
            const qsizetype open = text.indexOf(QLatin1Char('('), i + 2);
            const QString close = QLatin1Char(')') + text.mid(i + 2, open - i - 2) + QLatin1Char('"');
            qsizetype end = open < 0 ? n : text.indexOf(close, open);
            end = end < 0 ? n : end + close.size();
            blank(i + 2, end - 1);
            i = end;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            qsizetype j = i + 1;
            while (j < n && text[j] != c && text[j] != QLatin1Char('\n'))
                j += text[j] == QLatin1Char('\\') ? 2 : 1;
            blank(i + 1, j);
            i = j + 1;
        } else {
            ++i;
        }
    }
    // An #include names a header, no file the program reads.
    static const QRegularExpression s_include(QStringLiteral("^[ \\t]*#[ \\t]*include[^\\n]*"),
                                              QRegularExpression::MultilineOption);
    return out.replace(s_include, QString());
}


// A kind of place a guard looks for: its name and the pattern of its code.
struct SOURCE_RULE {
    const char* name;
    const char* pattern;
};

// file relative to the source folder -> rule -> lines of its matches.
using SOURCE_MATCHES = std::map<std::string, std::map<std::string, std::vector<int>>>;

// Every match of the rules in the code of the module's, the host's and the plug-ins' sources.
inline SOURCE_MATCHES matches_in(const QString& root, const std::vector<SOURCE_RULE>& rules)
{
    SOURCE_MATCHES found;
    for (const char* folder : {"rid", "host", "plugins", "h"}) {
        QDirIterator it(QDir(root).filePath(QString::fromLatin1(folder)),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.c"),
                         QStringLiteral("*.hpp"), QStringLiteral("*.inc")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            const QString code = code_of(QString::fromUtf8(file.readAll()));
            const std::string name = QDir(root).relativeFilePath(path).toStdString();
            for (const SOURCE_RULE& rule : rules) {
                const QRegularExpression re(QString::fromLatin1(rule.pattern));
                for (auto m = re.globalMatch(code); m.hasNext();) {
                    const qsizetype at = m.next().capturedStart();
                    found[name][rule.name].push_back(int(code.left(at).count(QLatin1Char('\n'))) + 1);
                }
            }
        }
    }
    return found;
}
