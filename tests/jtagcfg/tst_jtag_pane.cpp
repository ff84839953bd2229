// The JTAG chain pane's attached-file manager: compatibility columns, the context menu, the
// table's edits, attaching and programming an embedded file.

#include "jtagcfg_fixture.h"

#include "fifo_watchdog.h"
#include "../common/refused_programming_files.h"

#include "ruru_jtag_widget.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <functional>
#include <sys/stat.h>

namespace {

// Drives the chain pane of a loaded setup through its slots and widgets and checks each action in
// several places: the embedded files the session holds, the table's model, the hints sent out and
// the messages the host recorded. A typical test embeds files through the manager, sends the pane
// an update hint so that it fills its table, selects rows and calls a slot. The order matters:
// pending hints are drained and dialog answers queued before the slot runs, and message counts are
// taken beforehand so that only new ones are judged. Programming goes on after its slot returns,
// so process() has to run before its outcome can be checked.
constexpr unsigned MODIFIED = 0x80000020;

class JtagPaneTest : public JtagCfgFixture {
protected:
    // Looked up anew on each call and dereferenced unchecked, so it must not be used once the
    // frame is closed.
    RURU_JTAG_WIDGET& jtag() const { return *layout()->get_jtag_widget(); }
    QStandardItemModel* model() const { return jtag().get_sif_model(); }

    unsigned crc(int instance) const
    {
        return session()->get_trigger_at(instance)->get_data_trigger()->get_crc_value(false);
    }
    // The key a programming file lists for the first default instance.
    QString key0(unsigned crc) const
    {
        // Eight hex digits padded with zeros, all in upper case: a CRC of 0x1a2b gives
        // "18006E00,00001A2B".
        return QStringLiteral("18006E00,%1").arg(crc, 8, 16, QLatin1Char('0')).toUpper();
    }

    // Saves the setup with its first instance's trigger compiled as it stands, and opens it
    // again: only that instance fits the device.
    void compile_first_instance()
    {
        // A fatal assertion ends only the function it stands in, so the failure has to be passed
        // on here, and callers wrap this helper in the same macro.
        ASSERT_NO_FATAL_FAILURE(save_compiled(path("compiled.lmx")));
        manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
        process();
    }

    // Replaces the selection: it is cleared first, then each row is added to it, so {0, 2} leaves
    // both rows selected and an empty list leaves none. The Rows flag widens the index in column 0
    // to the whole row.
    void select_rows(const std::vector<int>& rows)
    {
        QItemSelectionModel* selection = jtag().get_sif_table()->selectionModel();
        selection->clearSelection();
        for (int row : rows)
            selection->select(model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // The file name comes first, followed by one text for each compatibility column.
    std::vector<std::string> row_texts(int row) const
    {
        std::vector<std::string> texts;
        for (int c = 0; c < model()->columnCount(); ++c)
            texts.push_back(model()->index(row, c).data().toString().toStdString());
        return texts;
    }

    // Names come in the store's order, which lets tests compare the whole list and so catch a
    // wrong entry being changed as well as a wrong count.
    std::vector<std::string> entry_names() const
    {
        std::vector<std::string> names;
        for (int j = 0; j < session()->get_embedded_sif_file_count(); ++j)
            names.push_back(session()->get_embedded_sif_filename_at(j));
        return names;
    }

    // Empties the pending hints as it looks, so a second call for the same edit finds nothing. To
    // look for several hints of one action, call take_hints() once and search its result.
    bool has_hint(unsigned hint)
    {
        const std::vector<unsigned> hints = take_hints();
        return std::find(hints.begin(), hints.end(), hint) != hints.end();
    }
};

// Ends with three instances: the default one, the added one and the power-up trigger, which counts
// as an instance but gets no column.
TEST_F(JtagPaneTest, EachInstanceButAPowerUpTriggerHasACompatibilityColumn)
{
    ASSERT_TRUE(manager()->add_instance());
    ASSERT_NO_FATAL_FAILURE(compile_first_instance());
    ASSERT_TRUE(manager()->enable_powerup_trigger(0, true));
    ASSERT_EQ(manager()->get_num_instances(), 3);

    // The first instance's key stands second in the file, behind one for another node, so a match
    // has to look past the first entry.
    ASSERT_TRUE(manager()->embed_sif_file(write_sif("first.sif", {QStringLiteral("18016E00,00000000"), key0(crc(0))}), nullptr));
    // Right node but a CRC one too high: both halves of the key have to agree.
    ASSERT_TRUE(manager()->embed_sif_file(write_sif("stale.sif", {key0(crc(0) + 1)}), nullptr));
    // Lower case changes at least the E of "18006E00", so this key differs from the expected one
    // even when the CRC has no letters. Keys are compared with regard to case.
    ASSERT_TRUE(manager()->embed_sif_file(write_sif("lower.sif", {key0(crc(0)).toLower()}), nullptr));
    // Embedding through the manager does not fill the table by itself; this hint makes the pane
    // rebuild its columns and rows.
    jtag().on_update(nullptr, 0x10000020);

    std::vector<std::string> headers{"Attached SIF Files"};
    for (int i = 0; i < manager()->get_num_instances(); ++i)
        if (!manager()->is_powerup_trigger(i))
            headers.push_back(manager()->get_instance_name_at(i, nullptr));
    // The file column plus two instances. Checked apart from the comparison below, since the
    // expected list is itself built from what the manager answers.
    ASSERT_EQ(headers.size(), 3u);
    std::vector<std::string> shown;
    for (int c = 0; c < model()->columnCount(); ++c)
        shown.push_back(model()->headerData(c, Qt::Horizontal).toString().toStdString());
    EXPECT_EQ(shown, headers);

    // The second instance was never compiled, so nothing fits it.
    struct Row { const char* name; const char* first; };
    const Row rows[] = {{"first.sif", "compatible"}, {"stale.sif", "not compatible"}, {"lower.sif", "not compatible"}};
    ASSERT_EQ(model()->rowCount(), 3);
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(rows[r].name);
        EXPECT_EQ(row_texts(r), (std::vector<std::string>{rows[r].name, rows[r].first, "not compatible"}));
        // Compatibility is a computed result, unlike the name in column 0, where an edit renames
        // the entry.
        EXPECT_FALSE(model()->item(r, 1)->isEditable());
    }
}

// Delete needs at least one row, while rename, extract and program need exactly one, and program
// also needs hardware and device to be named. Attach does not depend on the selection.
TEST_F(JtagPaneTest, TheContextMenuEnablesWhatTheSelectionAllows)
{
    for (const char* name : {"a.sif", "b.sif", "c.sif"})
        ASSERT_TRUE(manager()->embed_sif_file(write_sif(name, {}), nullptr));
    jtag().on_update(nullptr, 0x10000020);
    // Switched off beforehand, so that finding it enabled in the first row shows that opening the
    // menu sets the state.
    manager()->get_action(522)->setEnabled(false);

    struct Row {
        std::vector<int> selected;
        bool chain;  // hardware and device named
        bool del, attach, rename, extract, program;
    };
    // Rows without a chain first: a name once stored stays.
    const Row rows[] = {
        {{}, false, false, true, false, false, false},
        {{1}, false, true, true, true, true, false},
        {{1}, true, true, true, true, true, true},
        {{0, 2}, true, true, true, false, false, false},
        {{}, true, false, true, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.selected.size() << " selected, chain " << r.chain);
        if (r.chain) {
            manager()->set_jtag_hardware(QStringLiteral("SimCable [SIM-1]"), false);
            manager()->set_jtag_device(QStringLiteral("dev1: SIMDEV"), false);
        }
        select_rows(r.selected);
        // Returns with the menu still open, which is why the popup can be fetched and counted
        // afterwards.
        jtag().on_sif_manager_context_menu(QPoint(2, 2));
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->actions().size(), 6);
        // Closed before the next row, so that the active popup found there is that row's own. The
        // actions keep their state and can still be read.
        popup->close();
        EXPECT_EQ(manager()->get_action(523)->isEnabled(), r.del);
        EXPECT_EQ(manager()->get_action(522)->isEnabled(), r.attach);
        EXPECT_EQ(manager()->get_action(526)->isEnabled(), r.rename);
        EXPECT_EQ(manager()->get_action(524)->isEnabled(), r.extract);
        EXPECT_EQ(manager()->get_action(525)->isEnabled(), r.program);
    }
}

TEST_F(JtagPaneTest, RenamingAndDeletingEditTheStoreAndARebuildRenamesNothing)
{
    for (const char* name : {"a.sif", "b.sif", "c.sif", "d.sif"})
        ASSERT_TRUE(manager()->embed_sif_file(write_sif(name, {}), nullptr));
    jtag().on_update(nullptr, 0x10000020);
    // Drops the hints that embedding caused, so the check below sees only those of the second
    // rebuild.
    take_hints();

    // Filling the table is no edit of the entries.
    jtag().on_update(nullptr, 0x10000020);
    EXPECT_TRUE(take_hints().empty());

    // Changing the item's text stands in for an edit typed into the table: the pane hears of it
    // through the model and writes the name to the entry of the same row.
    model()->item(1, 0)->setText(QStringLiteral("renamed.sif"));
    EXPECT_EQ(entry_names(), (std::vector<std::string>{"a.sif", "renamed.sif", "c.sif", "d.sif"}));
    EXPECT_TRUE(has_hint(MODIFIED));
    // An empty name is not stored, and the table shows the stored one again.
    model()->item(1, 0)->setText(QString());
    EXPECT_EQ(entry_names()[1], "renamed.sif");
    EXPECT_EQ(model()->item(1, 0)->text(), "renamed.sif");
    // The check for MODIFIED above already drained the rename's hints, so this covers the refused
    // empty name and the restoring of the old text: neither counts as an edit.
    EXPECT_TRUE(take_hints().empty());

    // Two rows with a gap, because deleting shifts what follows. Removing index 1 first moves
    // d.sif from 3 to 2, so then removing index 3 would miss it; the right result keeps a.sif and
    // c.sif.
    select_rows({1, 3});
    jtag().on_sif_manager_delete();
    EXPECT_EQ(entry_names(), (std::vector<std::string>{"a.sif", "c.sif"}));
    EXPECT_EQ(model()->rowCount(), 2);
}

TEST_F(JtagPaneTest, AttachingMarksTheSetupModifiedOnlyWhenAFileWasEmbedded)
{
    struct Row {
        const char* what;
        std::vector<const char*> files;
        int embedded;
    };
    // In the last row the missing file comes first, so the good one is attached only if a failure
    // does not end the loop over the chosen files.
    const Row rows[] = {
        {"cancel", {}, 0},
        {"missing", {"missing.sif"}, 0},
        {"one of two", {"missing.sif", "good.sif"}, 1},
    };
    const QString good = write_sif("good.sif", {});
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Each row starts from an unmodified setup without embedded files; otherwise the previous
        // row's file and modified mark would carry over.
        ASSERT_TRUE(manager()->new_document(nullptr));
        process();
        take_hints();
        std::vector<std::string> paths;
        for (const char* f : r.files)
            paths.push_back(path(f).toStdString());
        // Queued before the slot, which takes it as the user's answer. An empty list stands for a
        // cancelled dialog.
        host_test::push_file_dialog_result(paths);
        const size_t messages = host_test::messages().size();
        jtag().on_sif_manager_attach();

        EXPECT_EQ(host_test::file_dialogs().back().title, "Attach SIF File");
        // Labels and patterns alternate, so the four strings are two filters.
        EXPECT_EQ(host_test::file_dialogs().back().filters,
                  (std::vector<std::string>{"SRAM Image Files (*.sif)", "*.sif", "Flash Image File (*.fif)", "*.fif"}));
        EXPECT_EQ(session()->get_embedded_sif_file_count(), r.embedded);
        EXPECT_EQ(model()->rowCount(), r.embedded);
        EXPECT_EQ(session()->is_modified(), r.embedded > 0);
        EXPECT_EQ(m_frame->isWindowModified(), r.embedded > 0);
        EXPECT_EQ(has_hint(MODIFIED), r.embedded > 0);
        // One message for each file not embedded: two chosen and one embedded gives 1, a cancelled
        // dialog gives 0.
        EXPECT_EQ(host_test::messages().size() - messages, r.files.size() - size_t(r.embedded));
    }
    EXPECT_EQ(host_test::messages().back().id, "ORURU_INVALID_SIF_FILE_TO_EMBED");
}

TEST_F(JtagPaneTest, TheAttachButtonFollowsTheProgrammingFile)
{
    // This hint refreshes the file name and the attach button. With no programming file set there
    // is nothing to attach.
    jtag().on_update(nullptr, 0x20000020);
    EXPECT_FALSE(jtag().get_attach_button()->isEnabled());

    const QString file = write_sif("device.sif", {});
    manager()->set_jtag_chain(file);
    process();
    ASSERT_TRUE(jtag().get_attach_button()->isEnabled());
    jtag().get_attach_button()->click();
    // The button asks for no file: it embeds the one already set, under its name without the
    // folder.
    EXPECT_EQ(entry_names(), std::vector<std::string>{"device.sif"});
    EXPECT_EQ(model()->rowCount(), 1);
}

// A file that is no programming file to take whole is never read: attached through the dialog
// or with the attach button, it is refused with the file and the reason (the message for a
// missing or unreadable file where that is what it is), and nothing is stored. A file of
// exactly the bound is still attached.
TEST_F(JtagPaneTest, AttachingRefusesWhatIsNoProgrammingFileToTakeWhole)
{
    const std::vector<REFUSED_PROGRAMMING_FILE> files = make_refused_programming_files(QDir(m_dir.path()));
    // Fatal assertions work only in functions returning void, and the maker of these files returns
    // a list. Failures it recorded are therefore picked up here, before the list is used.
    ASSERT_FALSE(HasFailure());
    for (const REFUSED_PROGRAMMING_FILE& f : files) {
        // Both ways of attaching get the same files and must give the same answer.
        for (const bool button : {false, true}) {
            SCOPED_TRACE(std::string(f.what) + (button ? ", attach button" : ", Attach SIF File..."));
            const std::size_t shown = host_test::messages().size();
            if (button) {
                manager()->set_jtag_chain(f.path);
                process();
                ASSERT_TRUE(jtag().get_attach_button()->isEnabled());
                jtag().get_attach_button()->click();
            } else {
                host_test::push_file_dialog_result({f.path.toStdString()});
                jtag().on_sif_manager_attach();
            }
            // Nothing resets the setup between rounds, so a file stored by mistake would also fail
            // the rounds after it.
            EXPECT_EQ(session()->get_embedded_sif_file_count(), 0);
            EXPECT_EQ(model()->rowCount(), 0);
            // Fatal, because without a new message the record read next would belong to an earlier
            // round.
            ASSERT_EQ(host_test::messages().size(), shown + 1);
            const host_test::MESSAGE_RECORD& m = host_test::messages().back();
            const std::string file = f.path.toStdString();
            // An empty reason marks a file that is missing or unreadable, which has a message of
            // its own.
            if (f.reason.empty()) {
                EXPECT_EQ(m.id, "ORURU_INVALID_SIF_FILE_TO_EMBED");
            } else {
                EXPECT_EQ(m.id, "ORURU_SIF_FILE_NOT_EMBEDDED");
                EXPECT_EQ(m.text, "Cannot attach SRAM Image File \"" + file + "\": " + f.reason);
            }
            EXPECT_NE(m.text.find("\"" + file + "\""), std::string::npos) << m.text;
        }
    }

    const QString bound = path("bound.sif");
    {
        // The inner block closes the file before it is attached. Setting the size gives a file of
        // exactly the bound without a buffer that large.
        QFile file(bound);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(PGMIO_MAX_FILE_BYTES));
    }
    host_test::push_file_dialog_result({bound.toStdString()});
    jtag().on_sif_manager_attach();
    EXPECT_EQ(entry_names(), std::vector<std::string>{"bound.sif"});
}

// A programming file that another program replaces (by a FIFO, a link to a device) after it
// was checked and before it is opened is judged by what was opened: Attach SIF File refuses it
// with the file named instead of waiting for ever on a FIFO without a writer.
TEST_F(JtagPaneTest, AttachingAFileReplacedBeforeItsOpenRefusesWhatWasOpened)
{
    const QString file = path("device.sif");
    // mkfifo takes a byte string, so the path is encoded as Qt encodes file names. The swaps below
    // capture both by reference.
    const QByteArray name = QFile::encodeName(file);
    struct SWAP {
        const char* what;
        std::function<bool()> make;
    };
    // Each swap removes the regular file first, since neither a FIFO nor a link can be made over
    // an existing name. Opening a FIFO may wait for a writer, while the device opens at once, so
    // the second case shows a wrong answer rather than a wait.
    const SWAP swaps[] = {
        {"a FIFO", [&] { return QFile::remove(file) && ::mkfifo(name.constData(), 0600) == 0; }},
        {"a link to a device", [&] { return QFile::remove(file) && QFile::link(QStringLiteral("/dev/null"), file); }},
    };
    for (const SWAP& swap : swaps) {
        SCOPED_TRACE(swap.what);
        // Removes what the round before left. Writing to its FIFO could block, and writing through
        // its link would reach the device instead of making a regular file.
        QFile::remove(file);
        write_sif("device.sif", {});
        bool swapped = false;
        // Runs the swap between the check of the path and its opening. The flag is captured by
        // reference, so it has to live until the slot has returned.
        host_test::before_read_open([&] { swapped = swap.make(); }, file.toStdString());
        const std::size_t shown = host_test::messages().size();
        host_test::push_file_dialog_result({file.toStdString()});
        {
            // Guards the slot against hanging the whole test run. stop() tells whether it had to
            // step in, which must not be the case.
            FIFO_WATCHDOG watchdog(file);
            jtag().on_sif_manager_attach();
            EXPECT_FALSE(watchdog.stop()) << "Attach SIF File waited for a writer";
        }
        // Shows that the hook ran and the swap succeeded, so the refusal below is about the
        // replacement.
        EXPECT_TRUE(swapped);
        EXPECT_EQ(session()->get_embedded_sif_file_count(), 0);
        EXPECT_EQ(model()->rowCount(), 0);
        ASSERT_EQ(host_test::messages().size(), shown + 1);
        const host_test::MESSAGE_RECORD& m = host_test::messages().back();
        EXPECT_EQ(m.id, "ORURU_SIF_FILE_NOT_EMBEDDED");
        EXPECT_EQ(m.text, "Cannot attach SRAM Image File \"" + file.toStdString() + "\": it is not a regular file");
    }
}

TEST_F(JtagPaneTest, ProgrammingAnEmbeddedFileLeavesTheSetupsProgrammingFileAlone)
{
    struct Row { const char* what; const char* prior; };
    const Row rows[] = {{"no programming file", nullptr}, {"a programming file", "prior.sif"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_TRUE(manager()->new_document(nullptr));
        manager()->set_jtag_hardware(QStringLiteral("SimCable [SIM-1]"), false);
        manager()->set_jtag_device(QStringLiteral("dev1: SIMDEV"), false);
        // A null pointer means no programming file. The string comparisons below take two nulls as
        // equal but null and "" as different, so the name must stay null in that row.
        session()->set_sif_file_name(r.prior);
        ASSERT_TRUE(manager()->embed_sif_file(write_sif("device.sif", {key0(crc(0))}), nullptr));
        jtag().on_update(nullptr, 0x10000020);
        process();
        take_hints();

        select_rows({0});
        jtag().on_sif_manager_program();
        // Programming has been started but not finished, so the copy can be examined until
        // process() runs.
        ASSERT_TRUE(jtag().is_programming_embedded_file());
        QString copy;
        jtag().get_sif_file(&copy);
        EXPECT_TRUE(QFile::exists(copy));
        // The copy lies outside the working folder, in a folder of its own that must go with it,
        // as checked after programming ends.
        EXPECT_NE(QFileInfo(copy).absolutePath(), QDir::currentPath());
        // The setup never holds the copy, so a save now stores the user's own file.
        EXPECT_STREQ(session()->get_sif_file_name(), r.prior);

        process();
        EXPECT_FALSE(jtag().is_programming_embedded_file());
        EXPECT_FALSE(QFile::exists(copy));
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(copy).absolutePath()));
        EXPECT_STREQ(session()->get_sif_file_name(), r.prior);
        // The file's key was built from this CRC, so finding it at the device shows that the
        // embedded file was the one programmed.
        EXPECT_EQ(host_test::acq().programmed_crc(manager()->get_tx_instance()), crc(0));
        // Taken once and searched twice, since taking the hints empties them.
        const std::vector<unsigned> hints = take_hints();
        EXPECT_NE(std::find(hints.begin(), hints.end(), 0x810u), hints.end());
        EXPECT_NE(std::find(hints.begin(), hints.end(), 0x10u), hints.end());
    }

    // A pane that goes before programming reports its end leaves no copy behind.
    select_rows({0});
    jtag().on_sif_manager_program();
    QString copy;
    jtag().get_sif_file(&copy);
    ASSERT_TRUE(QFile::exists(copy));
    // The pane goes with the frame, so only the path fetched before may be used afterwards.
    close_frame();
    EXPECT_FALSE(QFile::exists(copy));
}


TEST_F(JtagPaneTest, ExtractingWritesTheEmbeddedBytesOrSaysWhyNot)
{
    const QString original = write_sif("device.sif", {key0(crc(0))});
    ASSERT_TRUE(manager()->embed_sif_file(original, nullptr));
    jtag().on_update(nullptr, 0x10000020);
    QFile in(original);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // Read before extracting, so the written file can be compared byte for byte with what was
    // embedded.
    const QByteArray bytes = in.readAll();
    take_hints();

    struct Row {
        const char* what;
        QString target;
        bool written;
    };
    const Row rows[] = {
        {"a writable file", path("copy.sif"), true},
        {"a missing folder", path("missing/copy.sif"), false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        select_rows({0});
        host_test::push_file_dialog_result({r.target.toStdString()});
        const size_t messages = host_test::messages().size();
        jtag().on_sif_manager_extract();
        EXPECT_EQ(host_test::file_dialogs().back().title, "Extract SIF File");
        EXPECT_EQ(host_test::file_dialogs().back().filters,
                  (std::vector<std::string>{"SRAM Image Files (*.sif)", "*.sif", "Flash Image File (*.fif)", "*.fif"}));
        QFile out(r.target);
        // Holds only if the file opens and its bytes match. For the missing folder the open fails,
        // the expression is false, and that equals the expected value.
        EXPECT_EQ(out.open(QIODevice::ReadOnly) && out.readAll() == bytes, r.written);
        ASSERT_EQ(host_test::messages().size() - messages, r.written ? 0u : 1u);
        if (!r.written)
            EXPECT_EQ(host_test::messages().back().id, "ORURU_ERROR_EXTRACT_EMBEDDED_SIF_FILE");
    }
    // Extracting is no edit of the setup.
    EXPECT_TRUE(take_hints().empty());
}

TEST_F(JtagPaneTest, AProgrammingThatNeverStartsLeavesNoCopyBehind)
{
    manager()->set_jtag_hardware(QStringLiteral("SimCable [SIM-1]"), false);
    manager()->set_jtag_device(QStringLiteral("dev1: SIMDEV"), false);
    const QString own = write_sif("own.sif", {key0(crc(0))});
    manager()->set_jtag_chain(own);
    ASSERT_TRUE(manager()->embed_sif_file(write_sif("device.sif", {key0(crc(0))}), nullptr));
    jtag().on_update(nullptr, 0x10000020);
    process();
    // Hidden entries and folders are included, so a stray copy of any kind shows up when the
    // listing is compared at the end.
    const QStringList here = QDir::current().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    // The copy cannot be made: the user is told and the base does not program.
    {
        const QByteArray saved = qgetenv("TMPDIR");
        // A file where the temporary folder would go: no folder can be made in it.
        qputenv("TMPDIR", own.toLocal8Bit());
        select_rows({0});
        const size_t messages = host_test::messages().size();
        jtag().on_sif_manager_program();
        // Put back before the next fatal assertion, which would leave the test at once and hand
        // the unusable folder to later tests in this process.
        qputenv("TMPDIR", saved);
        ASSERT_EQ(host_test::messages().size() - messages, 1u);
        EXPECT_EQ(host_test::messages().back().id, "ORURU_ERROR_EXTRACT_EMBEDDED_SIF_FILE");
        EXPECT_FALSE(jtag().is_programming_embedded_file());
        EXPECT_NE(jtag().get_status_label()->text(), "Programming device");
        EXPECT_STREQ(session()->get_sif_file_name(), own.toLocal8Bit().constData());
    }

    // The device is being programmed with the setup's own file: the embedded one waits.
    jtag().on_program();
    select_rows({0});
    jtag().on_sif_manager_program();
    EXPECT_FALSE(jtag().is_programming_embedded_file());
    process();
    // Both files list the same CRC, so this shows that a programming was completed; the flag above
    // and the file name below tell which file was in use.
    EXPECT_EQ(host_test::acq().programmed_crc(manager()->get_tx_instance()), crc(0));

    QString file;
    jtag().get_sif_file(&file);
    EXPECT_EQ(file, own);
    EXPECT_STREQ(session()->get_sif_file_name(), own.toLocal8Bit().constData());
    // Nothing was ever written into the working folder.
    EXPECT_EQ(QDir::current().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), here);
}

TEST_F(JtagPaneTest, TheUsersChoiceOfHardwareAndDeviceReachesTheSetup)
{
    // Names the combo boxes do not offer, hence the index of -1 below, so that choosing entry 0 is
    // a real change.
    manager()->set_jtag_hardware(QStringLiteral("OtherCable"), false);
    manager()->set_jtag_device(QStringLiteral("OtherDevice"), false);
    ASSERT_TRUE(manager()->get_tx_session()->get_data_session() != nullptr);
    jtag().on_update(nullptr, 0x20000020);
    EXPECT_EQ(jtag().get_hardware_combo()->currentIndex(), -1);
    take_hints();

    // Emitted by hand because Qt sends activated for a user's choice and not when code sets the
    // index.
    emit jtag().get_hardware_combo()->activated(0);
    QString hardware;
    QString device;
    manager()->get_jtag_hardware(&hardware);
    manager()->get_jtag_device(&device);
    EXPECT_EQ(hardware, "SimCable [SIM-1]");
    // Another cable brings its own first device, as the base's own choice.
    EXPECT_EQ(device, "dev1: SIMDEV");
    const std::vector<unsigned> hints = take_hints();
    EXPECT_NE(std::find(hints.begin(), hints.end(), 0x20000004u), hints.end());
    EXPECT_NE(std::find(hints.begin(), hints.end(), MODIFIED), hints.end());
    EXPECT_TRUE(session()->is_modified());
    EXPECT_EQ(jtag().get_status_label()->text(), "JTAG ready");

    // A device chosen by the user marks the setup modified without a hint of its own.
    manager()->set_jtag_device(QStringLiteral("OtherDevice"), false);
    take_hints();
    emit jtag().get_device_combo()->activated(0);
    manager()->get_jtag_device(&device);
    EXPECT_EQ(device, "dev1: SIMDEV");
    const std::vector<unsigned> device_hints = take_hints();
    EXPECT_EQ(std::find(device_hints.begin(), device_hints.end(), 0x20000004u), device_hints.end());
    EXPECT_NE(std::find(device_hints.begin(), device_hints.end(), 0x10u), device_hints.end());
}

TEST_F(JtagPaneTest, HintsWithoutTheirBitsOrKindLeaveThePaneAlone)
{
    ASSERT_TRUE(manager()->embed_sif_file(write_sif("a.sif", {}), nullptr));
    // Stored behind the pane's back: only a refresh would show them.
    session()->set_sif_file_name("device.sif");
    // The first has the low bit 0x20 but a high bit the pane does not refresh on, the next two
    // lack 0x20, and the last has no high bit. A refresh needs both parts, as in 0x10000020 and
    // 0x20000020.
    for (unsigned hint : {0x80000020u, 0x10000000u, 0x20000000u, 0x20u}) {
        SCOPED_TRACE(hint);
        // The hint is passed as int; the cast keeps the bits, so 0x80000020 arrives as a negative
        // number.
        jtag().on_update(nullptr, int(hint));
        EXPECT_EQ(model()->rowCount(), 0);
        EXPECT_TRUE(jtag().get_file_edit()->text().isEmpty());
        EXPECT_FALSE(jtag().get_attach_button()->isEnabled());
    }
    // The same stored values now appear, each with its own hint: this one shows the file name and
    // the button, the later one the table.
    jtag().on_update(nullptr, 0x20000020);
    EXPECT_EQ(jtag().get_file_edit()->text(), "device.sif");
    EXPECT_TRUE(jtag().get_attach_button()->isEnabled());
    jtag().on_update(nullptr, 0x10000020);
    EXPECT_EQ(model()->rowCount(), 1);

    // An acquisition locks the chain controls until the compile-status re-check.
    jtag().on_update(nullptr, 0x8000020);
    EXPECT_FALSE(jtag().get_hardware_combo()->isEnabled());
    EXPECT_FALSE(jtag().get_device_combo()->isEnabled());
    EXPECT_FALSE(jtag().get_program_button()->isEnabled());
    jtag().on_update(nullptr, 0x4000020);
    EXPECT_TRUE(jtag().get_hardware_combo()->isEnabled());
    EXPECT_TRUE(jtag().get_device_combo()->isEnabled());
}

TEST_F(JtagPaneTest, TheSifManagerToggleIsStoredWithTheSetup)
{
    EXPECT_EQ(jtag().get_sif_manager_button()->text(), ">>");
    // isHidden() tells whether the widget itself was hidden, whether or not the window is on
    // screen.
    EXPECT_TRUE(jtag().get_sif_table()->isHidden());
    jtag().on_sif_manager_toggle();
    EXPECT_EQ(jtag().get_sif_manager_button()->text(), "<<");
    EXPECT_FALSE(jtag().get_sif_table()->isHidden());
    // The second argument is what comes back when nothing is stored. Both queries pass the
    // opposite of the expected value, so a state that was not stored fails the check.
    EXPECT_TRUE(manager()->get_visible_state("sif manager visible", false));
    jtag().on_sif_manager_toggle();
    EXPECT_EQ(jtag().get_sif_manager_button()->text(), ">>");
    EXPECT_TRUE(jtag().get_sif_table()->isHidden());
    EXPECT_FALSE(manager()->get_visible_state("sif manager visible", true));
}


TEST_F(JtagPaneTest, RenameOpensTheEditorOnTheOneSelectedFile)
{
    for (const char* name : {"a.sif", "b.sif"})
        ASSERT_TRUE(manager()->embed_sif_file(write_sif(name, {}), nullptr));
    jtag().on_update(nullptr, 0x10000020);
    QTreeView* table = jtag().get_sif_table();

    select_rows({1});
    jtag().on_sif_manager_rename();
    // An item view makes its editor a child of the viewport, which is where an open one can be
    // found.
    QLineEdit* editor = table->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "b.sif");
    editor->setText(QStringLiteral("typed.sif"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's item delegate commits a line edit on Return through a queued call, so the new name
    // reaches the store only once events have run.
    process();
    EXPECT_EQ(entry_names(), (std::vector<std::string>{"a.sif", "typed.sif"}));

    // The action is only offered for one file; anything else is a broken promise.
    select_rows({0, 1});
    // Announced before the call, with the text of the check that two selected rows break.
    host_test::expect_internal_error("selected_rows.count() == 1");
    jtag().on_sif_manager_rename();
}

}  // namespace
