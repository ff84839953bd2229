#include "cfgq_registry.h"
#include "host_fixture.h"

#include <QTemporaryDir>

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

}  // namespace
