/*
 * Exercises the JTAG settings widget through a client subclass that keeps the hardware, device and
 * programming file in its own members. The widget reads them through the overridden getters and
 * writes them through the setters, so a typical test presets members, calls initialize(), acts on
 * a control and compares the recorded setter calls, view flags and label texts. Dialog results and
 * designs come from the host_test helpers and have to be queued or loaded before the click that
 * uses them.
 */
#include "dbgq_jtag_widget.h"

#include "host_fixture.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

const QString kCable = QStringLiteral("SimCable [SIM-1]");
const QString kDevice = QStringLiteral("dev1: SIMDEV");

// A client that keeps its settings itself and records what reaches it.
class RecordingJtag : public DBGQ_JTAG_WIDGET {
public:
    // Tests preset these three before initialize() to play stored settings; an empty string means
    // nothing is stored, and the hardware and device getters then return false.
    QString hardware;
    QString device;
    QString sif;
    std::vector<std::string> calls;  // "<setter> <value> notify=<0|1>"
    std::vector<unsigned> flags;

    bool set_sif_file(const QString& name) override
    {
        record("sif", name);
        sif = name;
        return true;
    }
    bool get_sif_file(QString* name) override
    {
        *name = sif;
        // Unlike the two getters below, this succeeds for an empty name too, so having no
        // programming file is a valid stored state.
        return true;
    }
    bool get_jtag_device(QString* name) override
    {
        *name = device;
        return !name->isEmpty();
    }
    bool get_jtag_hardware(QString* name) override
    {
        *name = hardware;
        return !name->isEmpty();
    }
    bool set_jtag_hardware(const QString& name) override
    {
        record("hardware", name);
        hardware = name;
        return !name.isEmpty();
    }
    bool set_jtag_device(const QString& name) override
    {
        record("device", name);
        device = name;
        return !name.isEmpty();
    }
    void on_view_updated(unsigned int f) override { flags.push_back(f); }

private:
    void record(const char* what, const QString& value)
    {
        // m_notify is read at the moment of the call, so the text tells a store made during
        // initialize() (notify=0) from one caused by a user action (notify=1).
        calls.push_back(std::string(what) + " " + value.toStdString()
                        + (m_notify ? " notify=1" : " notify=0"));
    }
};

class DbgqJtagWidgetTest : public HostFixture {};

// Gives null when the index is past the end, when the item holds a layout or spacer, or when the
// widget is of another class, so one lookup checks both kind and position.
template <class T>
T* widget_at(QLayout* layout, int index)
{
    QLayoutItem* item = layout->itemAt(index);
    return item ? qobject_cast<T*>(item->widget()) : nullptr;
}

TEST_F(DbgqJtagWidgetTest, LayoutHasTheShapeClientsRearrange)
{
    RecordingJtag w;
    auto* layout = qobject_cast<QVBoxLayout*>(w.layout());
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->count(), 5);

    auto* hardware_row = qobject_cast<QHBoxLayout*>(layout->itemAt(0)->layout());
    ASSERT_NE(hardware_row, nullptr);
    EXPECT_EQ(widget_at<QLabel>(hardware_row, 0)->text(), QStringLiteral("Hardware:"));
    EXPECT_EQ(widget_at<QComboBox>(hardware_row, 1), w.get_hardware_combo());
    EXPECT_EQ(widget_at<QPushButton>(hardware_row, 2)->text(), QStringLiteral("Setup..."));

    auto* device_row = qobject_cast<QHBoxLayout*>(layout->itemAt(1)->layout());
    ASSERT_NE(device_row, nullptr);
    EXPECT_EQ(widget_at<QLabel>(device_row, 0)->text(), QStringLiteral("Device:"));
    EXPECT_EQ(widget_at<QComboBox>(device_row, 1), w.get_device_combo());
    EXPECT_EQ(widget_at<QPushButton>(device_row, 2)->text(), QStringLiteral("Scan Chain"));

    auto* grid = qobject_cast<QGridLayout*>(layout->itemAt(2)->layout());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->itemAtPosition(0, 0)->widget(), w.get_status_label());
    EXPECT_EQ(qobject_cast<QLabel*>(grid->itemAtPosition(2, 0)->widget())->text(),
              QStringLiteral("Programming file:"));
    EXPECT_EQ(grid->itemAtPosition(2, 1)->widget(), w.get_file_edit());
    QLayout* file_buttons = grid->itemAtPosition(2, 2)->layout();
    ASSERT_NE(file_buttons, nullptr);
    EXPECT_EQ(widget_at<QPushButton>(file_buttons, 0)->text(), QStringLiteral("..."));
    EXPECT_EQ(widget_at<QPushButton>(file_buttons, 1)->text(), QStringLiteral("Program Device"));

    QSpacerItem* small = layout->itemAt(3)->spacerItem();
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->sizeHint().height(), 4);
    QSpacerItem* rest = layout->itemAt(4)->spacerItem();
    ASSERT_NE(rest, nullptr);
    EXPECT_TRUE(rest->expandingDirections() & Qt::Vertical);
}

TEST_F(DbgqJtagWidgetTest, InitializeStoresTheChainWithoutNotifying)
{
    RecordingJtag w;
    w.set_client(DBGQ_JTAG_WIDGET::DBGQ_RURU);
    w.initialize();
    // With nothing stored, initialize() picks the simulated chain and stores it, hardware before
    // device. Both entries end in notify=0 and no view flag is raised, so filling in defaults does
    // not look like a user's change.
    EXPECT_EQ(w.calls, (std::vector<std::string>{"hardware " + kCable.toStdString() + " notify=0",
                                                 "device " + kDevice.toStdString() + " notify=0"}));
    EXPECT_EQ(w.get_hardware_combo()->currentData().toString(), kCable);
    EXPECT_EQ(w.get_device_combo()->currentData().toString(), kDevice);
    EXPECT_EQ(w.get_status_label()->text(), QStringLiteral("JTAG ready"));
    EXPECT_TRUE(w.flags.empty());
    // Stored settings are shown, not overwritten.
    RecordingJtag again;
    again.hardware = kCable;
    again.device = kDevice;
    again.sif = QStringLiteral("/tmp/demo.sif");
    again.initialize();
    EXPECT_TRUE(again.calls.empty());
    EXPECT_EQ(again.get_file_edit()->text(), QStringLiteral("/tmp/demo.sif"));
}

TEST_F(DbgqJtagWidgetTest, UserChoicesNotify)
{
    RecordingJtag w;
    w.initialize();
    w.calls.clear();
    // QComboBox emits activated for a user's pick but not for setCurrentIndex(), so the signal is
    // raised by hand; picking the current entry again still stores it.
    emit w.get_hardware_combo()->activated(0);
    emit w.get_device_combo()->activated(0);
    // setText() does not emit editingFinished, so the name is stored when the next line raises
    // that signal.
    w.get_file_edit()->setText(QStringLiteral("/tmp/new.sif"));
    emit w.get_file_edit()->editingFinished();
    EXPECT_EQ(w.calls, (std::vector<std::string>{"hardware " + kCable.toStdString() + " notify=1",
                                                 "device " + kDevice.toStdString() + " notify=1",
                                                 "sif /tmp/new.sif notify=1"}));
    EXPECT_EQ(w.flags, (std::vector<unsigned>{0x1, 0x1, 0x1}));
}

struct StatusCase {
    const char* hardware;
    const char* device;
    const char* status;
};

// The second row has the right cable but a device missing from its chain. The third pairs unknown
// hardware with the known device and still expects no devices, so the hardware decides before the
// device name matters.
constexpr StatusCase kStatus[] = {
    {"SimCable [SIM-1]", "dev1: SIMDEV", "JTAG ready"},
    {"SimCable [SIM-1]", "dev9: OTHER", "Selected device not found"},
    {"Other [USB-2]", "dev1: SIMDEV", "No devices detected"},
};

TEST_F(DbgqJtagWidgetTest, StatusFollowsTheStoredSettings)
{
    for (const auto& c : kStatus) {
        SCOPED_TRACE(c.status);
        RecordingJtag w;
        w.hardware = QString::fromUtf8(c.hardware);
        w.device = QString::fromUtf8(c.device);
        w.initialize();
        EXPECT_EQ(w.get_status_label()->text(), QString::fromUtf8(c.status));
        // A stored name that matches nothing is reported in the status but not replaced by a
        // default.
        EXPECT_TRUE(w.calls.empty());
    }
}

struct EnableCase {
    const char* name;
    bool file;
    bool controls;
    bool program;
};

// Programming needs both a file and enabled controls: the rows give true and true, false and true,
// true and false, and only the first enables the button.
constexpr EnableCase kEnable[] = {
    {"file, idle", true, true, true},
    {"no file", false, true, false},
    {"file, acquiring", true, false, false},
};

TEST_F(DbgqJtagWidgetTest, EnableRules)
{
    for (const auto& c : kEnable) {
        SCOPED_TRACE(c.name);
        RecordingJtag w;
        if (c.file)
            w.sif = QStringLiteral("/tmp/demo.sif");
        w.initialize();
        w.enable_jtag_controls(c.controls);
        EXPECT_EQ(w.get_program_button()->isEnabled(), c.program);
        // These five follow the controls flag alone, so a missing file leaves them enabled. The
        // casts give the braced list one element type, which the loop needs.
        for (QWidget* control : {static_cast<QWidget*>(w.get_hardware_combo()),
                                 static_cast<QWidget*>(w.get_device_combo()),
                                 static_cast<QWidget*>(w.get_setup_button()),
                                 static_cast<QWidget*>(w.get_scan_button()),
                                 static_cast<QWidget*>(w.get_browse_button())})
            EXPECT_EQ(control->isEnabled(), c.controls);
        if (!c.controls) {
            EXPECT_EQ(w.get_status_label()->text(), QStringLiteral("Acquisition in progress"));
        }
    }
}

TEST_F(DbgqJtagWidgetTest, ProgrammingReportsStartAndEnd)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("demo.sif")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_GT(file.write("brimlow-sif 1\n"), 0);
    file.close();
    RecordingJtag w;
    w.sif = file.fileName();
    w.initialize();
    w.get_program_button()->click();
    // The start report (0x41) arrives inside click(), while the end report (0x401) waits for the
    // event loop. Between the two the button is disabled, so a second click cannot start
    // programming again.
    EXPECT_EQ(w.flags, std::vector<unsigned>{0x41});
    EXPECT_EQ(w.get_status_label()->text(), QStringLiteral("Programming device"));
    EXPECT_FALSE(w.get_program_button()->isEnabled());
    QCoreApplication::processEvents();
    EXPECT_EQ(w.flags, (std::vector<unsigned>{0x41, 0x401}));
    EXPECT_EQ(w.get_status_label()->text(), QStringLiteral("JTAG ready"));
    EXPECT_TRUE(w.get_program_button()->isEnabled());
}

TEST_F(DbgqJtagWidgetTest, ScanChainReportsScanning)
{
    RecordingJtag w;
    w.initialize();
    w.get_scan_button()->click();
    EXPECT_EQ(w.flags, (std::vector<unsigned>{0x11, 0x1}));
    // initialize() had already listed the device, so a scan that appended instead of refilling
    // would give 2.
    EXPECT_EQ(w.get_device_combo()->count(), 1);
}

TEST_F(DbgqJtagWidgetTest, BrowseSetsTheProgrammingFile)
{
    RecordingJtag w;
    w.initialize();
    w.calls.clear();
    host_test::push_file_dialog_result({"/tmp/browsed.sif"});
    w.get_browse_button()->click();
    EXPECT_EQ(w.get_file_edit()->text(), QStringLiteral("/tmp/browsed.sif"));
    EXPECT_EQ(w.calls, std::vector<std::string>{"sif /tmp/browsed.sif notify=1"});
    // The test creates no file at this path, so a name is enough to enable the button.
    EXPECT_TRUE(w.get_program_button()->isEnabled());
}

// The "..." opens in the folder of the file the setup names: a relative name is found in the
// working directory, else in the project's folder, as Program Device finds it.
TEST_F(DbgqJtagWidgetTest, BrowseOpensWhereTheNamedFileIsFound)
{
    QTemporaryDir project;
    // Serves as an empty working directory, where a relative demo.sif is not found, so the lookup
    // falls through to the project's folder.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::copy(QStringLiteral(RURU_SOURCE_DIR "/examples/demo.bdsn"), project.filePath(QStringLiteral("demo.bdsn"))));
    ASSERT_TRUE(QFile::copy(QStringLiteral(RURU_SOURCE_DIR "/examples/demo.sif"), project.filePath(QStringLiteral("demo.sif"))));
    ASSERT_TRUE(host_test::load_design_file(project.filePath(QStringLiteral("demo.bdsn")).toStdString()))
        << host_test::design_error();
    // The working directory belongs to the whole process, so it is put back at the end for the
    // tests that follow.
    const QString working = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    struct CASE {
        const char* what;
        QString sif;
        QString folder;
    };
    const CASE cases[] = {
        {"in the project's folder", QStringLiteral("demo.sif"), QDir(project.path()).canonicalPath()},
        {"absolute", project.filePath(QStringLiteral("demo.sif")), QDir(project.path()).canonicalPath()},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingJtag w;
        w.sif = c.sif;
        w.initialize();
        // An empty result plays a cancelled dialog; the folder it was opened in is recorded all
        // the same.
        host_test::push_file_dialog_result({});
        w.get_browse_button()->click();
        ASSERT_FALSE(host_test::file_dialogs().empty());
        // back() picks the latest dialog. Taking canonicalPath() on both sides evens out symbolic
        // links in the temporary path.
        EXPECT_EQ(QDir(QString::fromStdString(host_test::file_dialogs().back().directory)).canonicalPath().toStdString(),
                  c.folder.toStdString());
        // Cancelling keeps the stored name as written, so a relative name is not turned into an
        // absolute one.
        EXPECT_EQ(w.sif.toStdString(), c.sif.toStdString());
    }
    QDir::setCurrent(working);
    host_test::unload_design();
}

}  // namespace
