#include "plugin_fixture.h"

#include "ruru_plugin_hierarchy_dlg.h"
#include "ruru_plugin_option_dlg.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

class PluginHierarchyDialogTest : public HostFixture {};

TEST_F(PluginHierarchyDialogTest, OkNeedsAPathAndADoubleClickAccepts)
{
    QString chosen;
    RURU_PLUGIN_HIERARCHY_DLG dialog({QStringLiteral("ctrl"), QStringLiteral("dp|ctrl")}, &chosen);
    QPushButton* ok = dialog.get_button_box()->button(QDialogButtonBox::Ok);
    ASSERT_EQ(dialog.get_list()->count(), 2);
    EXPECT_EQ(dialog.get_list()->item(1)->text(), QStringLiteral("dp|ctrl"));
    EXPECT_FALSE(ok->isEnabled());

    dialog.get_list()->setCurrentRow(1);
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(chosen, QStringLiteral("dp|ctrl"));
    dialog.get_list()->clearSelection();
    EXPECT_FALSE(ok->isEnabled());

    dialog.show();
    QListWidgetItem* item = dialog.get_list()->item(0);
    const QPoint at = dialog.get_list()->visualItemRect(item).center();
    QTest::mouseClick(dialog.get_list()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(dialog.get_list()->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(chosen, QStringLiteral("ctrl"));
}

class PluginOptionDialogTest : public PluginFixture {
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        use_modules("good");
        m_manager = open_frame();
        m_row = add_plugin_group(m_manager->get_trigger_nodes(-1), {"alpha", "tbl", {"ok", "/a"}, {}});
        ASSERT_TRUE(m_manager->open_plugin_mnemonic_tables());
        m_record.reset(m_manager->get_plugin_struct(m_row));
        ASSERT_NE(m_record, nullptr);
        m_tables = {m_record.get()};
    }
    std::string stored_value(int option)
    {
        const char* value = "";
        m_manager->get_trigger_nodes(-1)->get_mnemonics_plugin_info(m_row)->get_user_option_at(option, nullptr, &value,
                                                                                              nullptr, nullptr);
        return value;
    }
    QTreeWidgetItem* row_of(RURU_PLUGIN_OPTION_DLG& dialog, int option)
    {
        return dialog.find_option_item(m_record->m_user_options[option]);
    }

    RURU_TX_MANAGER* m_manager = nullptr;
    int m_row = -1;
    std::unique_ptr<RURU_TX_MANAGER::RURU_PLUGIN_STRUCT> m_record;
    QList<RURU_TX_MANAGER::RURU_PLUGIN_STRUCT*> m_tables;
};

TEST_F(PluginOptionDialogTest, ShowsEachOptionWithItsSettingAndDescription)
{
    RURU_PLUGIN_OPTION_DLG dialog(m_manager, &m_tables);
    QTreeWidget* tree = dialog.get_tree();
    EXPECT_EQ(tree->headerItem()->text(0), QStringLiteral("Parameter"));
    EXPECT_EQ(tree->headerItem()->text(1), QStringLiteral("Setting"));
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("tbl"));
    QTreeWidgetItem* path = row_of(dialog, 1);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->text(0), QStringLiteral("o1"));
    EXPECT_EQ(path->text(1), QStringLiteral("/a"));

    // The browse button serves options of type "file" only.
    tree->setCurrentItem(row_of(dialog, 0));
    EXPECT_FALSE(dialog.get_browse_button()->isEnabled());
    tree->setCurrentItem(path);
    EXPECT_TRUE(dialog.get_browse_button()->isEnabled());
    EXPECT_TRUE(dialog.get_description()->toPlainText().startsWith(QStringLiteral("option 1")));
    host_test::push_file_dialog_result({"/data/opcodes.txt"});
    dialog.get_browse_button()->click();
    EXPECT_EQ(path->text(1), QStringLiteral("/data/opcodes.txt"));
}

TEST_F(PluginOptionDialogTest, OkStaysOpenOnTheOptionThePluginRefuses)
{
    RURU_PLUGIN_OPTION_DLG dialog(m_manager, &m_tables);
    dialog.show();
    row_of(dialog, 0)->setText(1, QStringLiteral("bad"));
    row_of(dialog, 1)->setText(1, QStringLiteral("/b"));
    host_test::push_answers({1, 1});
    dialog.get_button_box()->button(QDialogButtonBox::Ok)->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.get_tree()->currentItem(), row_of(dialog, 0));
    EXPECT_EQ(box_texts(), (std::vector<std::string>{"options refused", "0: bad is not allowed"}));
    ASSERT_EQ(m_boxes.m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes.m_boxes[1].title, QStringLiteral("Brimlow"));
    EXPECT_EQ(m_boxes.m_boxes[1].icon, QMessageBox::Critical);

    row_of(dialog, 0)->setText(1, QStringLiteral("fine"));
    dialog.get_button_box()->button(QDialogButtonBox::Ok)->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(stored_value(0), "fine");
    EXPECT_EQ(stored_value(1), "/b");
}

TEST_F(PluginOptionDialogTest, CancelChangesNothing)
{
    RURU_PLUGIN_OPTION_DLG dialog(m_manager, &m_tables);
    dialog.show();
    row_of(dialog, 0)->setText(1, QStringLiteral("bad"));
    dialog.get_button_box()->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
    EXPECT_EQ(stored_value(0), "ok");
    EXPECT_EQ(m_record->m_user_options[0]->m_value, QByteArray("ok"));
    EXPECT_TRUE(box_texts().empty());
}

}  // namespace
