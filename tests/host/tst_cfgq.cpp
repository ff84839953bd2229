#include "cfgq_registry.h"
#include "fifo_watchdog.h"
#include "host_fixture.h"

#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

class CfgqTest : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        host_test::set_settings_dir(m_dir.path().toStdString());
    }
    QTemporaryDir m_dir;
};

TEST_F(CfgqTest, PreferencesAreAbsentUntilWrittenAndLiveInTheRedirectedFolder)
{
    CFGQ_REGISTRY_KEY key(32);
    QVariant value(42);
    EXPECT_FALSE(key.get_value(CFGQ_RURU_SHOW_TIME_BARS_STR, value));
    EXPECT_EQ(value.toInt(), 42);
    cfgq_set_value(CFGQ_RURU_SHOW_TIME_BARS_STR, false);
    ASSERT_TRUE(key.get_value(CFGQ_RURU_SHOW_TIME_BARS_STR, value));
    EXPECT_FALSE(value.toBool());
    EXPECT_TRUE(QFile::exists(m_dir.filePath("brimlow.ini")));
    EXPECT_EQ(QString(CFGQ_RURU_SHOW_TIME_BARS_STR), "ruru_show_time_bars");
}

TEST_F(CfgqTest, SwitchesReadTheirOwnGroupWithADefault)
{
    EXPECT_TRUE(cfg_is_on("sed_show_equation", true));
    EXPECT_FALSE(cfg_is_on("sed_show_equation", false));
    host_test::set_switch("sed_show_equation", true);
    EXPECT_TRUE(cfg_is_on("sed_show_equation", false));
    // A preference of the same name is not a switch.
    cfgq_set_value("lmx_plugin_add_presynthesis_nodes", true);
    EXPECT_FALSE(cfg_is_on("lmx_plugin_add_presynthesis_nodes", false));
}

// The settings file made a FIFO by another program while a preference is written: the write
// is refused at once (the FIFO stays) instead of waiting to read the old settings from it.
TEST_F(CfgqTest, ASettingsFileMadeAFifoMeanwhileIsRefusedAtOnce)
{
    ASSERT_TRUE(cfgq_set_value(CFGQ_RURU_SHOW_TIME_BARS_STR, false));
    const QString ini = m_dir.filePath("brimlow.ini");
    const QByteArray name = QFile::encodeName(ini);
    bool swapped = false;
    host_test::before_read_open([&] { swapped = QFile::remove(ini) && ::mkfifo(name.constData(), 0600) == 0; },
                                ini.toStdString());
    {
        FIFO_WATCHDOG watchdog(ini);
        EXPECT_FALSE(cfgq_set_value(CFGQ_RURU_SHOW_TIME_BARS_STR, true));
        EXPECT_FALSE(watchdog.stop()) << "the write waited to read a FIFO";
    }
    EXPECT_TRUE(swapped);
    struct stat st {};
    ASSERT_EQ(::stat(name.constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
