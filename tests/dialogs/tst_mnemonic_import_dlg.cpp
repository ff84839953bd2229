// Import Table: the tables of another setup file listed and chosen, copied into the working
// copy of Mnemonic Table Setup (asking before one of the same name is replaced), the file's
// session given back, and the messages for a missing file or one that is no setup.

#include "mnemonic_fixture.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

namespace {

class MnemonicImportDlgTest : public MnemonicFixture {
protected:
    void SetUp() override
    {
        MnemonicFixture::SetUp();
        // The other setup lies in a folder of its own; the working folder holds a decoy of
        // the same name.
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("other")));
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("work")));
        m_other = write_tables("other/import.lmx", table("data", 4, {{"NEW", "1111"}, {"OLD", "1111"}})
                                                       + table("sum", 4, {{"S", "0101"}})
                                                       + table("timer", 8, {{"GO", "00001010"}}));
        write_tables("work/import.lmx", table("decoy", 1, {{"D", "1"}}));
        m_cwd = QDir::currentPath();
        QDir::setCurrent(path("work"));
        open_tables(table("data", 4, {{"D0", "0000"}}));
    }
    void TearDown() override
    {
        QDir::setCurrent(m_cwd);
        MnemonicFixture::TearDown();
    }
    static QStringList items(const QListWidget* list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    static void pick(RURU_MNEMONIC_IMPORT_DLG* d, const QStringList& names)
    {
        for (const QString& name : names) {
            const auto found = d->get_available_list()->findItems(name, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << name.toStdString();
            d->get_available_list()->clearSelection();
            found.first()->setSelected(true);
            d->get_select_button()->click();
        }
    }
    static void ok(RURU_MNEMONIC_IMPORT_DLG* d) { d->get_button_box()->button(QDialogButtonBox::Ok)->click(); }
    // "&Import Table..." with the file chosen in the file dialog; `fill` works the import dialog.
    bool import(RURU_MNEMONIC_DLG& dialog, const QString& file, const std::function<void(RURU_MNEMONIC_IMPORT_DLG*)>& fill)
    {
        host_test::push_file_dialog_result({file.toStdString()});
        return run_modal_dialog<RURU_MNEMONIC_IMPORT_DLG>([&] { click(dialog.get_import_button()); }, fill);
    }
    std::vector<std::string> asked() const
    {
        std::vector<std::string> texts;
        for (const auto& m : host_test::messages())
            if (m.kind == "OC")
                texts.push_back(m.text);
        return texts;
    }

    QString m_other;
    QString m_cwd;
};

TEST_F(MnemonicImportDlgTest, ImportsIntoTheWorkingCopyFromAFileInAnotherFolder)
{
    const std::string before = canonical();
    RURU_MNEMONIC_DLG dialog(nullptr, m_frame.get());
    dialog.show();
    // An edit made before the import survives it.
    const QString mine = QStringLiteral("mine : width = 2");
    ASSERT_TRUE(dialog.add_set(&mine, 2));

    host_test::push_answers({MSG_BASE::MSG_CANCEL});
    EXPECT_TRUE(import(dialog, m_other, [&](RURU_MNEMONIC_IMPORT_DLG* d) {
        EXPECT_EQ(d->windowTitle(), "Import Table");
        EXPECT_EQ(d->get_browse()->text(), m_other);
        EXPECT_EQ(items(d->get_available_list()), (QStringList{"data", "sum", "timer"}));
        EXPECT_NE(d->get_source_session(), data_session());
        d->get_select_all_button()->click();
        d->get_select_all_button()->click();
        EXPECT_EQ(items(d->get_selected_list()), (QStringList{"data", "sum", "timer"}));
        d->get_selected_list()->item(2)->setSelected(true);
        d->get_unselect_button()->click();
        EXPECT_EQ(items(d->get_selected_list()), (QStringList{"data", "sum"}));
        ok(d);
    }));
    // "data" is there already: asked once, Cancel keeps it and the import goes on.
    EXPECT_EQ(asked(), std::vector<std::string>{"Mnemonic table \"data\" already exists. Do you want to overwrite it?"});
    EXPECT_EQ(working(dialog), "data/4: D0=0000\nmine : width = 2/2:\nsum/4: S=0101\n");
    EXPECT_EQ(dialog.get_table_combo()->currentText(), "data");
    // Nothing reached the setup, and the other file's session is given back.
    EXPECT_EQ(canonical(), before);
    EXPECT_EQ(SDR_DATA_MANAGER::get_data_repository_manager()->get_session_opened(m_other.toUtf8().constData()),
              nullptr);

    // Overwriting takes the other table whole, entries in their order.
    host_test::reset();
    host_test::push_answers({MSG_BASE::MSG_OK});
    EXPECT_TRUE(import(dialog, m_other, [&](RURU_MNEMONIC_IMPORT_DLG* d) {
        pick(d, {"data"});
        ok(d);
    }));
    EXPECT_EQ(working(dialog), "mine : width = 2/2:\nsum/4: S=0101\ndata/4: NEW=1111 OLD=1111\n");
    EXPECT_EQ(combo_items(dialog), (QStringList{"mine : width = 2", "sum", "data"}));

    // Cancel after the import: the setup is as it was, and not modified.
    dialog.get_button_box()->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(canonical(), before);
    EXPECT_FALSE(manager()->get_tx_session()->is_modified());
    EXPECT_FALSE(m_frame->isWindowModified());
}

TEST_F(MnemonicImportDlgTest, OkWithNothingChosenIsCancel)
{
    RURU_MNEMONIC_DLG dialog(nullptr, m_frame.get());
    dialog.show();
    const QString mine = QStringLiteral("mine : width = 2");
    ASSERT_TRUE(dialog.add_set(&mine, 2));
    const std::string copy = working(dialog);
    int result = -1;
    EXPECT_TRUE(import(dialog, m_other, [&](RURU_MNEMONIC_IMPORT_DLG* d) {
        ok(d);
        result = d->result();
    }));
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(working(dialog), copy);
    EXPECT_EQ(dialog.get_current_set()->name, mine);

    // A file dialog cancelled opens no import dialog.
    host_test::push_file_dialog_result({});
    click(dialog.get_import_button());
    EXPECT_EQ(working(dialog), copy);
}

TEST_F(MnemonicImportDlgTest, TheOpenSetupsOwnFileChangesNothing)
{
    const QString own = path("tables.lmx");
    const std::string before = canonical();
    {
        RURU_MNEMONIC_DLG dialog(nullptr, m_frame.get());
        dialog.show();
        const std::string copy = working(dialog);
        host_test::push_answers({MSG_BASE::MSG_OK});
        EXPECT_TRUE(import(dialog, own, [&](RURU_MNEMONIC_IMPORT_DLG* d) {
            EXPECT_EQ(d->get_source_session(), data_session());
            d->get_select_all_button()->click();
            ok(d);
            EXPECT_EQ(d->result(), QDialog::Accepted);
        }));
        EXPECT_EQ(asked().size(), 1u);
        EXPECT_EQ(working(dialog), copy);
        dialog.get_button_box()->button(QDialogButtonBox::Cancel)->click();
    }
    EXPECT_EQ(canonical(), before);
    EXPECT_FALSE(m_frame->isWindowModified());
    // The editor's session stayed open, and goes when the editor opens another setup: the
    // import gave back what it took.
    SDR_DATA_MANAGER* repository = SDR_DATA_MANAGER::get_data_repository_manager();
    EXPECT_EQ(repository->get_session_opened(own.toUtf8().constData()), data_session());
    open(write_tables("next.lmx", ""));
    EXPECT_EQ(repository->get_session_opened(own.toUtf8().constData()), nullptr);
}

TEST_F(MnemonicImportDlgTest, AMissingPathKeepsThePreviousChoice)
{
    RURU_MNEMONIC_DLG dialog(nullptr, m_frame.get());
    const QString missing = path("nowhere/gone.lmx");
    RURU_MNEMONIC_IMPORT_DLG d(&dialog, data_session(), m_other, &dialog);
    d.show();
    SDR_DATA_SESSION* source = d.get_source_session();
    ASSERT_NE(source, nullptr);
    pick(&d, {"sum"});
    host_test::push_file_dialog_result({missing.toStdString()});
    d.get_browse()->get_browse_button()->click();
    process();
    EXPECT_EQ(notices(), std::vector<std::string>{"Cannot find Lumiscope File \"" + missing.toStdString() + "\""});
    EXPECT_EQ(d.get_browse()->text(), m_other);
    EXPECT_EQ(d.get_source_session(), source);
    EXPECT_EQ(items(d.get_available_list()), (QStringList{"data", "sum", "timer"}));
    EXPECT_EQ(items(d.get_selected_list()), QStringList{"sum"});
}

TEST_F(MnemonicImportDlgTest, AFileThatIsNoSetupIsReported)
{
    RURU_MNEMONIC_DLG dialog(nullptr, m_frame.get());
    const QString junk = path("other/junk.lmx");
    {
        QFile file(junk);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a setup\n");
    }
    SDR_DATA_MANAGER* repository = SDR_DATA_MANAGER::get_data_repository_manager();
    {
        // Chosen in the table dialog: the import dialog opens with empty lists.
        RURU_MNEMONIC_IMPORT_DLG d(&dialog, data_session(), junk, &dialog);
        EXPECT_EQ(notices(), std::vector<std::string>{"Invalid Lumiscope File \"" + junk.toStdString() + "\""});
        EXPECT_EQ(d.get_source_session(), nullptr);
        EXPECT_EQ(d.get_available_list()->count(), 0);
        // A name chosen (as a test hook may) without a source is a Cancel.
        d.get_selected_list()->addItem(QStringLiteral("sum"));
        d.show();
        d.accept();
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(dialog.find_set(QStringLiteral("sum")), nullptr);
    }
    host_test::reset();
    {
        // Browsed to from a good file: the lists empty, and the good file's session goes.
        RURU_MNEMONIC_IMPORT_DLG d(&dialog, data_session(), m_other, &dialog);
        d.show();
        ASSERT_NE(repository->get_session_opened(m_other.toUtf8().constData()), nullptr);
        host_test::push_file_dialog_result({junk.toStdString()});
        d.get_browse()->get_browse_button()->click();
        process();
        EXPECT_EQ(notices(), std::vector<std::string>{"Invalid Lumiscope File \"" + junk.toStdString() + "\""});
        EXPECT_EQ(d.get_source_session(), nullptr);
        EXPECT_TRUE(d.get_browse()->text().isEmpty());
        EXPECT_EQ(d.get_available_list()->count(), 0);
        EXPECT_EQ(repository->get_session_opened(m_other.toUtf8().constData()), nullptr);
        // And back to the good one.
        host_test::push_file_dialog_result({m_other.toStdString()});
        d.get_browse()->get_browse_button()->click();
        process();
        EXPECT_EQ(items(d.get_available_list()), (QStringList{"data", "sum", "timer"}));
    }
    EXPECT_EQ(repository->get_session_opened(m_other.toUtf8().constData()), nullptr);
}

TEST_F(MnemonicImportDlgTest, LayoutOfTheDialog)
{
    RURU_MNEMONIC_DLG dialog(nullptr, m_frame.get());
    RURU_MNEMONIC_IMPORT_DLG d(&dialog, data_session(), m_other, &dialog);
    EXPECT_TRUE(d.get_browse()->get_line_edit()->isReadOnly());
    EXPECT_EQ(d.get_browse()->get_filter_list(), QStringList{"Lumiscope File (*.lmx)"});
    for (QPushButton* b : {d.get_select_button(), d.get_select_all_button(), d.get_unselect_button(),
                           d.get_unselect_all_button()}) {
        EXPECT_EQ(b->size(), QSize(30, 25)) << b->text().toStdString();
    }
    EXPECT_EQ(d.get_select_button()->text(), "&>");
    EXPECT_EQ(d.get_select_all_button()->text(), ">>");
    EXPECT_EQ(d.get_unselect_button()->text(), "&<");
    EXPECT_EQ(d.get_unselect_all_button()->text(), "<<");
    EXPECT_EQ(d.get_available_list()->selectionMode(), QAbstractItemView::ExtendedSelection);
    d.get_select_all_button()->click();
    d.get_unselect_all_button()->click();
    EXPECT_EQ(d.get_selected_list()->count(), 0);
}

}  // namespace
