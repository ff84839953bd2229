// Test main: an offscreen QApplication in a fixed style and font, with only the fonts the tests
// name, a Tcl library ready for use, the host in test mode and the preferences in a private
// folder.

#include "host_test.h"

#include <QApplication>
#include <QFont>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <tcl.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The tests' own fonts, whatever the machine and its user have (brimlow started by a test
    // inherits them).
    qputenv("FONTCONFIG_FILE", RURU_TEST_FONTCONFIG);
    QApplication app(argc, argv);
    // The look brimlow gives its windows, fixed so that renders and text metrics are the same
    // on every machine.
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    Tcl_FindExecutable(argv[0]);
    QTemporaryDir settings;
    host_test::set_settings_dir(settings.path().toStdString());
    host_test::enable();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
