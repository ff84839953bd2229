// The rule of the numeric fields: every number validator of the editor comes from the one place
// that also reads its field, so that no field takes a text ("1,000") its dialog would read as
// another number or as none.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

TEST(NumberFieldsTest, EveryNumberValidatorComesFromTheSharedReader)
{
    const QRegularExpression built(QStringLiteral("\\bQ(Int|Double)Validator\\s*[({]|new\\s+Q(Int|Double)Validator"));
    QStringList elsewhere;
    int files = 0;
    for (const char* dir : {"rid", "plugins", "host", "h"}) {
        QDirIterator it(QStringLiteral(RURU_SOURCE_DIR "/") + QLatin1String(dir), {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            ++files;
            if (path.endsWith(QLatin1String("/rid/evur/ruru_number_field.cpp")))
                continue;
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            if (QString::fromUtf8(file.readAll()).contains(built))
                elsewhere << path;
        }
    }
    EXPECT_GT(files, 100);
    EXPECT_TRUE(elsewhere.isEmpty()) << elsewhere.join(QStringLiteral(", ")).toStdString();
}

}  // namespace
