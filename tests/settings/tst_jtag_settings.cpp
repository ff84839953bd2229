// JTAG settings and attached programming files: names with their hints, the store of
// embedded files through save and open, the programming-file reader and the compatibility of
// a file with an instance.

#include "settings_fixture.h"

#include "pgmio_sif.h"

#include <QDir>

#include <functional>

#include <sys/stat.h>

namespace {

// Calls the manager's JTAG slots on a freshly made setup and checks the outcome on three sides:
// the answer of the call, the update hints drained by take_hints, and what the session behind the
// manager has stored. Programming files are built as bytes by sif_text, written into the test's
// folder by write_file, embedded through the manager, and read back with extract. The keys found
// in a file travel from the reader into the session's table of embedded files, and from there into
// the compatibility check against the compiled instance's CRC.
constexpr unsigned MODIFIED = 0x80000020;

// Puts a header line, one instance line per key and a payload line together. The key
// "18006E00,0000ABCD" alone gives "instance 18006E00,0000ABCD lumi_0" between the header and the
// payload. Keys are copied unchecked, so the reader test can pass malformed ones.
QByteArray sif_text(const std::vector<std::string>& keys)
{
    // The header has to come first with this version number: the reader test expects a file
    // without it, or with version 2, to be refused.
    QByteArray text = "brimlow-sif 1\n";
    int n = 0;
    for (const std::string& key : keys)
        text += "instance " + QByteArray::fromStdString(key) + " lumi_" + QByteArray::number(n++) + "\n";
    // The byte 0xff cannot occur in UTF-8 text, so a store that passed the content through a text
    // conversion would fail the byte comparison after reopening.
    text += "payload \x01\x02\xff\n";
    return text;
}

// Adds two helpers to the settings fixture: one to get the bytes of an embedded file back, one to
// spell the key of the default instance.
class JtagSettingsTest : public SettingsFixture {
protected:
    // Goes through a real file because the session hands out embedded content by writing it to a
    // path. A refused extraction gives "<failed>", which equals none of the contents the tests
    // embed, so it shows up in the comparison.
    QByteArray extract(int index)
    {
        const QString target = path("extracted.bin");
        if (!session()->extract_sif_file(index, target.toUtf8().constData()))
            return QByteArray("<failed>");
        QFile file(target);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    // The CRC is padded to eight digits and the whole key is upper case, since keys are compared
    // by case and length. A CRC of 0xABCD gives "18006E00,0000ABCD"; in the first word 3 << 27 is
    // 0x18000000 and 0x6E << 8 is 0x6E00.
    QString key(unsigned crc) const
    {
        // Default instance 0: index 0, type 0x6E, version 3 in the top five bits.
        return QStringLiteral("18006E00,%1").arg(crc, 8, 16, QLatin1Char('0')).toUpper();
    }
};

// The answer of a setter tells whether the given name has text, not whether anything changed. The
// rows run in order on one document and each starts from what the row before left, so they can't
// be reordered or dropped alone.
TEST_F(JtagSettingsTest, NamesAreStoredWithTheirHintsAndAnEmptyNameAnswersFalse)
{
    using M = RURU_TX_MANAGER;
    // The last three fields are the complete stored state after the call, so a setter that
    // disturbs one of the other two names is caught. An empty string there stands for no name.
    struct Step {
        const char* what;
        std::function<bool(M*)> call;
        bool result;
        std::vector<unsigned> hints;
        const char* hardware;
        const char* device;
        const char* sif;
    };
    // For hardware and device the second argument decides about hints alone: "quiet hardware"
    // still stores "Other". The programming file has no such switch and sends its hints even when
    // "demo.sif" is set twice.
    const Step steps[] = {
        {"hardware", [](M* m) { return m->set_jtag_hardware(QStringLiteral("SimCable [SIM-1]"), true); },
         true, {0x20000004, MODIFIED}, "SimCable [SIM-1]", "", ""},
        {"same hardware", [](M* m) { return m->set_jtag_hardware(QStringLiteral("SimCable [SIM-1]"), true); },
         true, {}, "SimCable [SIM-1]", "", ""},
        {"quiet hardware", [](M* m) { return m->set_jtag_hardware(QStringLiteral("Other"), false); },
         true, {}, "Other", "", ""},
        // An empty name differs from the stored one: stored, with its hint, but answered false.
        {"empty hardware", [](M* m) { return m->set_jtag_hardware(QString(), true); },
         false, {0x20000004, MODIFIED}, "", "", ""},
        {"empty hardware again", [](M* m) { return m->set_jtag_hardware(QString(), true); },
         false, {}, "", "", ""},
        {"hardware back", [](M* m) { return m->set_jtag_hardware(QStringLiteral("Other"), false); },
         true, {}, "Other", "", ""},
        {"device", [](M* m) { return m->set_jtag_device(QStringLiteral("dev1: SIMDEV"), true); },
         true, {MODIFIED}, "Other", "dev1: SIMDEV", ""},
        {"empty device", [](M* m) { return m->set_jtag_device(QString(), true); },
         false, {MODIFIED}, "Other", "", ""},
        {"quiet empty device", [](M* m) { return m->set_jtag_device(QString(), false); },
         false, {}, "Other", "", ""},
        {"device back", [](M* m) { return m->set_jtag_device(QStringLiteral("dev1: SIMDEV"), false); },
         true, {}, "Other", "dev1: SIMDEV", ""},
        {"programming file", [](M* m) { return m->set_jtag_chain(QStringLiteral("demo.sif")); },
         true, {0x20000020, MODIFIED}, "Other", "dev1: SIMDEV", "demo.sif"},
        {"same programming file", [](M* m) { return m->set_jtag_chain(QStringLiteral("demo.sif")); },
         true, {0x20000020, MODIFIED}, "Other", "dev1: SIMDEV", "demo.sif"},
        {"no programming file", [](M* m) { return m->set_jtag_chain(QString()); },
         false, {0x20000020, MODIFIED}, "Other", "dev1: SIMDEV", ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(s.call(manager()), s.result);
        // Reading the hints also empties the list, so a row sees nothing from the rows before it.
        EXPECT_EQ(take_hints(), s.hints);
        QString text;
        // The getter answers false for an empty name but still overwrites the text. The one
        // variable is reused on purpose: after the hardware name it must become empty for a
        // missing device.
        EXPECT_EQ(manager()->get_jtag_hardware(&text), *s.hardware != '\0');
        EXPECT_EQ(text, QString::fromUtf8(s.hardware));
        EXPECT_EQ(manager()->get_jtag_device(&text), *s.device != '\0');
        EXPECT_EQ(text, QString::fromUtf8(s.device));
        // Unlike the two getters above, this one answers true for an empty name as well.
        EXPECT_TRUE(manager()->get_sif_file_name(&text));
        EXPECT_EQ(text, QString::fromUtf8(s.sif));
    }
    EXPECT_TRUE(session()->is_modified());
    EXPECT_TRUE(m_frame->isWindowModified());
    EXPECT_EQ(undo_steps(), 0);  // settings of the setup, not of an instance

    manager()->close_document();
    // Without an open document the setters answer false even for a name with text.
    EXPECT_FALSE(manager()->set_jtag_hardware(QStringLiteral("x"), true));
    EXPECT_FALSE(manager()->set_jtag_device(QStringLiteral("x"), true));
}

// Embeds three files, then renames, removes and adds entries before saving, so that the reopened
// table has to reproduce an order that differs from the order of the first embedding.
TEST_F(JtagSettingsTest, EmbeddedFilesRoundTripThroughSaveAndOpen)
{
    const QByteArray first = sif_text({"18006E00,0000ABCD", "18016E00,12345678"});
    const QByteArray second = sif_text({});
    const QByteArray third = "no programming file at all";
    // Opening a file for writing does not create missing folders, so the folder must exist before
    // write_file is called.
    QDir(m_dir.path()).mkdir(QStringLiteral("sub"));
    const QString first_path = write_file("sub/first.sif", first);
    const QString second_path = write_file("second.sif", second);
    const QString third_path = write_file("third.fif", third);

    QString name;
    ASSERT_TRUE(manager()->embed_sif_file(first_path, &name));
    EXPECT_EQ(name, QStringLiteral("first.sif"));
    name.clear();
    ASSERT_TRUE(manager()->embed_sif_file(second_path, &name));
    ASSERT_TRUE(manager()->embed_sif_file(third_path, nullptr));
    ASSERT_EQ(session()->get_embedded_sif_file_count(), 3);
    // The keys are joined with semicolons in the order of the instance lines.
    EXPECT_STREQ(session()->get_embedded_sif_inst_id_crc_at(0), "18006E00,0000ABCD;18016E00,12345678");
    EXPECT_STREQ(session()->get_embedded_sif_inst_id_crc_at(1), "");  // no instances: embedded all the same
    EXPECT_STREQ(session()->get_embedded_sif_inst_id_crc_at(2), "");
    EXPECT_TRUE(session()->is_modified());

    // A rename has to precede the removal below: taking out entry 0 moves the others down, so the
    // entry renamed at index 1 is found at index 0 afterwards.
    EXPECT_TRUE(session()->rename_embedded_sif_filename_at(1, "renamed.sif"));
    EXPECT_FALSE(session()->rename_embedded_sif_filename_at(1, ""));
    EXPECT_TRUE(session()->remove_embedded_sif_at(0));
    ASSERT_EQ(session()->get_embedded_sif_file_count(), 2);
    EXPECT_STREQ(session()->get_embedded_sif_filename_at(0), "renamed.sif");
    EXPECT_STREQ(session()->get_embedded_sif_filename_at(1), "third.fif");
    manager()->set_jtag_hardware(QStringLiteral("SimCable [SIM-1]"), false);
    manager()->set_jtag_device(QStringLiteral("dev1: SIMDEV"), false);
    // The chain name is kept with its folder, whereas an embedded file is listed by its last part,
    // "first.sif".
    manager()->set_jtag_chain(QStringLiteral("sub/first.sif"));
    // The first file goes back in as the last entry.
    ASSERT_TRUE(manager()->embed_sif_file(first_path, &name));

    const QString file = path("sifs.lmx");
    ASSERT_TRUE(manager()->save_document(file.toUtf8().constData()));
    EXPECT_FALSE(session()->is_modified());
    // Must be taken before the document is closed, because the session it describes goes with it.
    const std::string saved = host_test::canonical_text(session());
    manager()->close_document();

    ASSERT_TRUE(manager()->open_document(file.toUtf8().constData()));
    EXPECT_EQ(host_test::canonical_text(session()), saved);
    ASSERT_EQ(session()->get_embedded_sif_file_count(), 3);
    // After the removal the table held "renamed.sif" and "third.fif"; embedding the first file
    // again appends it, which gives this order.
    const char* const names[] = {"renamed.sif", "third.fif", "first.sif"};
    const char* const ids[] = {"", "", "18006E00,0000ABCD;18016E00,12345678"};
    const QByteArray bytes[] = {second, third, first};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(session()->get_embedded_sif_filename_at(i), names[i]);
        EXPECT_STREQ(session()->get_embedded_sif_inst_id_crc_at(i), ids[i]);
        EXPECT_EQ(extract(i), bytes[i]);
    }
    QString text;
    EXPECT_TRUE(manager()->get_jtag_hardware(&text));
    EXPECT_EQ(text, QStringLiteral("SimCable [SIM-1]"));
    EXPECT_TRUE(manager()->get_jtag_device(&text));
    EXPECT_EQ(text, QStringLiteral("dev1: SIMDEV"));
    EXPECT_TRUE(manager()->get_sif_file_name(&text));
    EXPECT_EQ(text, QStringLiteral("sub/first.sif"));
    // Extracting the entries and reading the names must leave the setup unmodified.
    EXPECT_FALSE(session()->is_modified());

    // Removing the last entry is a change to save.
    EXPECT_TRUE(session()->remove_embedded_sif_at(2));
    EXPECT_TRUE(session()->is_modified());
}

TEST_F(JtagSettingsTest, AFileThatCannotBeReadIsRefusedWithAMessage)
{
    // A path that does not exist, a folder, and an empty path. All three must end in the same
    // refusal.
    const QString rows[] = {path("missing.sif"), m_dir.path(), QString()};
    for (const QString& file : rows) {
        SCOPED_TRACE(file.toStdString());
        const size_t before = host_test::messages().size();
        QString name = QStringLiteral("kept");
        EXPECT_FALSE(manager()->embed_sif_file(file, &name));
        // Exactly one message per refused file, and no entry left behind.
        ASSERT_EQ(host_test::messages().size(), before + 1);
        EXPECT_EQ(host_test::messages().back().id, "ORURU_INVALID_SIF_FILE_TO_EMBED");
        // The message quotes the path as given; for the empty path this looks for two quotation
        // marks in a row.
        EXPECT_NE(host_test::messages().back().text.find("\"" + file.toStdString() + "\""), std::string::npos);
        EXPECT_EQ(session()->get_embedded_sif_file_count(), 0);
    }
    EXPECT_FALSE(session()->is_modified());
}

TEST_F(JtagSettingsTest, EntriesAreNamedAfterTheTextBehindTheLastSeparator)
{
    QDir dir(m_dir.path());
    // A backslash is an ordinary character in a POSIX file name, so this makes one folder called
    // "we\ird".
    ASSERT_TRUE(dir.mkpath(QStringLiteral("we\\ird")));
    write_file("we\\ird/f.sif", sif_text({}));
    write_file("bare.sif", sif_text({}));
    const QString old_current = QDir::currentPath();
    // A bare name without a separator can be opened only from the current folder. That folder
    // belongs to the whole process, so it is put back at the end.
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));

    struct Row { QString path; QString caller; QString returned; const char* stored; };
    // The last backslash wins over a later slash, hence "ird/f.sif". With no separator in the path
    // the caller's text stays and becomes the entry's name, and an empty text leaves the naming to
    // the session.
    const Row rows[] = {
        {path("we\\ird/f.sif"), QString(), QStringLiteral("ird/f.sif"), "ird/f.sif"},  // backslash first
        {path("bare.sif"), QStringLiteral("given"), QStringLiteral("bare.sif"), "bare.sif"},
        {QStringLiteral("bare.sif"), QStringLiteral("given"), QStringLiteral("given"), "given"},
        {QStringLiteral("bare.sif"), QString(), QString(), "bare.sif"},  // the host names it
    };
    int index = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path.toStdString());
        QString name = r.caller;
        EXPECT_TRUE(manager()->embed_sif_file(r.path, &name));
        EXPECT_EQ(name, r.returned);
        EXPECT_STREQ(session()->get_embedded_sif_filename_at(index++), r.stored);
    }
    QDir::setCurrent(old_current);
}

// A file with a valid header and no instances is read successfully with a count of 0. A refused
// file must leave both outputs as they were, which the starting values -5 and "untouched" make
// visible.
TEST_F(JtagSettingsTest, TheProgrammingFileReaderListsTheInstanceKeys)
{
    struct Row { const char* what; QByteArray text; bool ok; int count; const char* keys; };
    const Row rows[] = {
        {"one", sif_text({"18006E00,1A2B3C4D"}), true, 1, "18006E00,1A2B3C4D"},
        {"two", sif_text({"18006E00,1A2B3C4D", "18016E00,00000000"}), true, 2, "18006E00,1A2B3C4D;18016E00,00000000"},
        {"none", sif_text({}), true, 0, ""},
        {"windows lines", "brimlow-sif 1\r\ninstance 18006E00,1A2B3C4D x\r\n", true, 1, "18006E00,1A2B3C4D"},
        {"lower case", sif_text({"18006e00,1a2b3c4d"}), false, -5, "untouched"},
        {"short key", sif_text({"18006E0,1A2B3C4D"}), false, -5, "untouched"},
        {"bare instance", "brimlow-sif 1\ninstance\n", false, -5, "untouched"},
        {"no header", "instance 18006E00,1A2B3C4D x\n", false, -5, "untouched"},
        {"other version", "brimlow-sif 2\ninstance 18006E00,1A2B3C4D x\n", false, -5, "untouched"},
        {"empty", "", false, -5, "untouched"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const QString file = write_file("reader.sif", r.text);
        int count = -5;
        std::string keys = "untouched";
        EXPECT_EQ(pgmio_export_dbg_data(FIO_PATH(file.toStdString()), &count, &keys), r.ok);
        EXPECT_EQ(count, r.count);
        EXPECT_EQ(keys, r.keys);

        // The manager takes the text only from a file with instances.
        QString info = QStringLiteral("unchanged");
        manager()->retrieve_sif_file_info_str(file, &info);
        // For "none" the reader succeeds, yet the manager leaves the text alone because the count
        // is 0.
        EXPECT_EQ(info, r.count > 0 ? QString::fromLatin1(r.keys) : QStringLiteral("unchanged"));
    }
    // Nothing but a regular file is read (a FIFO without a writer would block the read).
    const QString fifo = path("pipe.sif");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // /dev/zero has no end, so a reader that skipped the check of the file type would not come
    // back from it.
    for (const QString& other : {path("missing.sif"), path(""), fifo, QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(other.toStdString());
        int count = -5;
        EXPECT_FALSE(pgmio_export_dbg_data(FIO_PATH(other.toStdString()), &count, nullptr));
        EXPECT_EQ(count, -5);
    }
}

TEST_F(JtagSettingsTest, AFileIsCompatibleWhenItHoldsTheKeyOfTheCompiledInstance)
{
    // Taken before the compile to show that a matching CRC is not enough while the instance is
    // uncompiled, and compared again afterwards to show that compiling leaves it alone.
    const unsigned crc = trigger()->get_data_trigger()->get_crc_value(false);
    // Not compiled yet.
    EXPECT_STREQ(manager()->get_sif_compatibility_state(0, key(crc).toUtf8().constData()), "");

    ASSERT_NO_FATAL_FAILURE(save_compiled(path("compiled.lmx")));
    ASSERT_EQ(trigger()->get_data_trigger()->get_crc_value(false), crc);
    const QString k = key(crc);
    struct Row { QString info; const char* state; };
    // The key may stand anywhere in a semicolon list but must match exactly. k.mid(9) cuts off the
    // eight digits and the comma of the first word and keeps the CRC, so that row differs in the
    // node word alone.
    const Row rows[] = {
        {k, "compatible"},
        {QStringLiteral("18016E00,00000000;") + k + QStringLiteral(";x"), "compatible"},
        {k.toLower(), ""},
        {key(crc + 1), ""},
        {QStringLiteral("18016E00,") + k.mid(9), ""},  // another instance's node word
        {QString(), ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.info.toStdString());
        EXPECT_STREQ(manager()->get_sif_compatibility_state(0, r.info.toUtf8().constData()), r.state);
        // Index -1 must answer like index 0, the one instance of this setup.
        EXPECT_STREQ(manager()->get_sif_compatibility_state(-1, r.info.toUtf8().constData()), r.state);
    }
    // There is no instance 1, so the answer is empty even for a good key.
    EXPECT_STREQ(manager()->get_sif_compatibility_state(1, k.toUtf8().constData()), "");

    // A structural change needs a compile: the device's file no longer fits, even with the
    // new key.
    manager()->set_sample_depth(QStringLiteral("1 K"));
    const unsigned changed = trigger()->get_data_trigger()->get_crc_value(false);
    ASSERT_NE(changed, crc);
    EXPECT_STREQ(manager()->get_sif_compatibility_state(0, key(changed).toUtf8().constData()), "");
    EXPECT_STREQ(manager()->get_sif_compatibility_state(0, k.toUtf8().constData()), "");

    // Embedding a file made for this instance carries its key into the table.
    ASSERT_NO_FATAL_FAILURE(save_compiled(path("compiled.lmx")));
    const unsigned now = trigger()->get_data_trigger()->get_crc_value(false);
    const QString sif = write_file("device.sif", sif_text({key(now).toStdString()}));
    ASSERT_TRUE(manager()->embed_sif_file(sif, nullptr));
    EXPECT_STREQ(manager()->get_sif_compatibility_state(0, session()->get_embedded_sif_inst_id_crc_at(0)),
                 "compatible");
}

TEST_F(JtagSettingsTest, ADamagedAttachedFileMakesTheSetupUnreadable)
{
    ASSERT_TRUE(manager()->embed_sif_file(write_file("a.sif", sif_text({})), nullptr));
    const std::string good = host_test::canonical_text(session());
    const std::string element = "<embedded_sif name=\"a.sif\">";
    // The saved text serves as a template. The closing tag is searched from this position on, so
    // the two positions enclose the content of this element.
    const size_t at = good.find(element);
    ASSERT_NE(at, std::string::npos);
    const size_t end = good.find("</embedded_sif>", at);
    ASSERT_NE(end, std::string::npos);
    struct Row { const char* what; std::string text; };
    // The first row swaps the content between the tags and the second drops the name attribute.
    // Either one must fail the whole open with one message, not merely lose the entry.
    const Row rows[] = {
        {"bad base64", good.substr(0, at + element.size()) + "@@not base64@@" + good.substr(end)},
        {"no name", good.substr(0, at) + "<embedded_sif>" + good.substr(at + element.size())},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const QString file = path("damaged.lmx");
        ASSERT_TRUE(host_test::write_lmx(file.toStdString(), r.text));
        const size_t before = host_test::messages().size();
        EXPECT_FALSE(manager()->open_document(file.toUtf8().constData()));
        ASSERT_EQ(host_test::messages().size(), before + 1);
        EXPECT_EQ(host_test::messages().back().id, "EHOST_LMX_OPEN");
    }
}

TEST_F(JtagSettingsTest, TheStoreRefusesBadIndicesAndUnwritableTargets)
{
    ASSERT_TRUE(manager()->embed_sif_file(write_file("a.sif", sif_text({})), nullptr));
    // With one entry stored, 0 is the only valid index. Each of the five calls below uses another
    // one and must add one contract warning, which gives the total of five.
    const size_t warnings = host_test::contract_warnings().size();
    EXPECT_FALSE(session()->rename_embedded_sif_filename_at(1, "x"));
    EXPECT_FALSE(session()->remove_embedded_sif_at(-1));
    EXPECT_FALSE(session()->set_embedded_sif_inst_id_crc_at(1, "x"));
    // A bad index gives an empty string here, not a null pointer.
    EXPECT_STREQ(session()->get_embedded_sif_filename_at(3), "");
    EXPECT_FALSE(session()->extract_sif_file(1, path("out.sif").toUtf8().constData()));
    EXPECT_EQ(host_test::contract_warnings().size(), warnings + 5);

    // The index is valid and the target's folder is missing: the call answers false and the entry
    // stays in the table.
    EXPECT_FALSE(session()->extract_sif_file(0, path("no/such/dir/out.sif").toUtf8().constData()));
    EXPECT_EQ(session()->get_embedded_sif_file_count(), 1);
}

}  // namespace
