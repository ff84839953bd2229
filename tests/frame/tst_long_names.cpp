// An instance of a very long name: tabs, lists and the trigger-out targets show it cut short,
// while every operation keeps using the whole name.

#include "frame_fixture.h"

#include "ruru_config_widget.h"
#include "ruru_instance_widget.h"
#include "ruru_jtag_widget.h"
#include "ruru_log_widget.h"
#include "ruru_util.h"

#include <QComboBox>
#include <QStandardItemModel>

#include <string>

namespace {

// Opens a setup of two instances, the first named with 1,048,576 characters, and compares what the
// widgets show with what the manager stores. SetUp fixes both forms of the name, whole in m_long
// and cut in m_shown, and the tests check widgets and manager against them. They go through plain
// display, the choice of a trigger-out target and a rename from the instance list.
class LongNameTest : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        m_long = std::string(1 << 20, 'x');
        open(write_setup("long.lmx", instance(m_long) + instance("lumi_1")));
        // A failure here keeps the test body from running, so the tests can rely on index 0 being
        // the long name and index 1 being lumi_1.
        ASSERT_EQ(manager()->get_num_instances(), 2);
        m_shown = ruru_shown_name(m_long.c_str());
    }

    RURU_LOG_WIDGET* log_widget(int instance) const
    {
        // Searches all descendants of the frame and stops at the first match; without one the
        // result is null, so callers assert before use.
        for (RURU_LOG_WIDGET* w : m_frame->findChildren<RURU_LOG_WIDGET*>())
            if (w->get_instance() == instance)
                return w;
        return nullptr;
    }
    RURU_CONFIG_WIDGET* form(int instance) const
    {
        for (RURU_CONFIG_WIDGET* w : m_frame->findChildren<RURU_CONFIG_WIDGET*>())
            if (w->get_instance() == instance)
                return w;
        return nullptr;
    }

    std::string m_long;
    QString m_shown;
};

TEST_F(LongNameTest, TabsListsAndHeadersShowTheNameCutShort)
{
    // The ellipsis counts within the limit. These two checks prove that the name was really cut,
    // without which the comparisons below would show little.
    ASSERT_EQ(m_shown.size(), RURU_SHOWN_NAME_LENGTH);
    ASSERT_TRUE(m_shown.endsWith(QChar(0x2026)));

    EXPECT_EQ(tab_texts(layout()->get_instance_tab_widget()), QStringList({m_shown, QStringLiteral("lumi_1")}));

    QStandardItemModel* instances = layout()->get_instance_widget()->get_model();
    ASSERT_GE(instances->rowCount(), 2);
    EXPECT_EQ(instances->item(0, 0)->text(), m_shown);
    EXPECT_EQ(instances->item(1, 0)->text(), "lumi_1");

    RURU_LOG_WIDGET* log = log_widget(0);
    ASSERT_NE(log, nullptr);
    ASSERT_GE(log->get_model()->rowCount(), 1);
    EXPECT_EQ(log->get_model()->item(0)->text(), m_shown);

    QStandardItemModel* sif = layout()->get_jtag_widget()->get_sif_model();
    // Column 0 belongs to no instance, so instance n has its header in column n + 1.
    ASSERT_EQ(sif->columnCount(), 3);
    EXPECT_EQ(sif->headerData(1, Qt::Horizontal).toString(), m_shown);
    EXPECT_EQ(sif->headerData(2, Qt::Horizontal).toString(), "lumi_1");
}

TEST_F(LongNameTest, ATriggerOutTargetShownCutShortSetsTheWholeName)
{
    m_frame->resize(1100, 800);
    m_frame->show();
    layout()->get_instance_tab_widget()->setCurrentIndex(1);
    process();
    ASSERT_EQ(manager()->get_current_instance(), 1);
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    manager()->enable_trigger_out(true);
    process();

    RURU_CONFIG_WIDGET* other = form(1);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(other->isVisible());
    QComboBox* targets = other->get_trigger_out_combo();
    const QString whole = QString::fromStdString(m_long) + "|trigger_in";
    ASSERT_EQ(targets->count(), 1);
    EXPECT_EQ(targets->itemText(0), m_shown + "|trigger_in");

    // The source stored must be the whole name, although the chosen item carries only the cut
    // text.
    targets->setCurrentIndex(0);
    QString source;
    ASSERT_TRUE(manager()->get_trigger_out_source(&source, 1));
    EXPECT_EQ(source, whole);
    // Shown again, the target in use is the item it came from.
    other->on_update(nullptr, 0x20000004);
    // Searching the cut texts for the stored whole name would find nothing, which could add a
    // second item or lose the selection.
    EXPECT_EQ(targets->count(), 1);
    EXPECT_EQ(targets->currentIndex(), 0);
    EXPECT_EQ(targets->currentText(), m_shown + "|trigger_in");
}

TEST_F(LongNameTest, OnlyATypedTextRenamesFromTheInstanceList)
{
    QStandardItemModel* instances = layout()->get_instance_widget()->get_model();
    QStandardItem* row = instances->item(0, 0);
    ASSERT_NE(row, nullptr);
    // A change of the row that is not its text keeps the whole name.
    row->setData(QStringLiteral("note"), Qt::ToolTipRole);
    process();
    EXPECT_EQ(manager()->get_instance_name_at(0, nullptr), m_long);

    // The model signals this edit through itemChanged, just as it did the tooltip, so only the
    // text itself can tell a rename from other changes.
    row->setText(QStringLiteral("front"));
    process();
    EXPECT_STREQ(manager()->get_instance_name_at(0, nullptr), "front");
    EXPECT_EQ(tab_texts(layout()->get_instance_tab_widget()), QStringList({"front", "lumi_1"}));
}

}  // namespace
