// Image export of the grid: the width limit and its dialog, the file's format, failures, and
// the view's zoom, scroll position and size put back afterwards.

#include "view_fixture.h"

#include "host_test.h"
#include "ruru_image_export_option.h"
#include "ruru_tx_manager.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

using host_test::CAPTURE_BUILDER;
using host_test::CAPTURE_PATTERN;

// Exports the grid of a real view to files and reads them back with QImage or as raw bytes. A test
// opens a capture with open_capture, may force the needed width with set_needed_width, and calls
// answer_option just before an export that could open the size dialog. The queued answer records
// in m_option_shown whether that dialog appeared, so the flag is read only after the export has
// returned.
class ViewExportImageTest : public ViewFixture {
protected:
    // Builds `bits` signals of `depth` samples and shows them in tab 0. The cache refresh comes
    // after the build and before relayout, so that the needed sizes are measured on the new
    // capture. The helper returns void because ASSERT macros can only be used in void functions.
    void open_capture(int depth, int bits = 1)
    {
        SETUP_INSTANCE instance;
        instance.rows = " ";
        open(instance);
        CAPTURE_BUILDER capture(depth);
        // Each bit gets its own clock argument, 3, 4, 5 and so on, so the rows differ.
        for (int i = 0; i < bits; ++i)
            capture.bit("b" + std::to_string(i), CAPTURE_PATTERN::clock(3 + i));
        ASSERT_NE(capture.build(manager()->get_tx_session(), 0), nullptr);
        manager()->refresh_data_log_cache();
        show_tab(0);
        relayout();
    }
    // Widens the first shown column until the grid needs exactly `target` pixels across.
    void set_needed_width(int target)
    {
        // Columns of width 0 are skipped, since the edge to be dragged must belong to a shown
        // column.
        int column = 0;
        while (column < 22 && view()->get_column_width(column) == 0)
            ++column;
        // Each pass adds the missing pixels to the column's right edge and measures again, at most
        // six times. With 900 needed and a target of 32765, delta is 31865 and the edge moves
        // right by that much. A negative delta narrows the column in the same way.
        for (int attempt = 0; attempt < 6 && view()->calculate_needed_horizontal_pixels() != target; ++attempt) {
            int x0 = view()->get_column_offset();
            for (int c = 0; c < column; ++c)
                x0 += view()->get_column_width(c);
            const int delta = target - view()->calculate_needed_horizontal_pixels();
            // The point's x is the wanted position of the column's right edge, not a width, which
            // is why x0 is added in.
            view()->set_column_width(column, QPoint(x0 + view()->get_column_width(column) + delta, 0));
        }
        // The tests depend on the exact pixel: 32765 and 32766 fall on different sides of the
        // limit.
        ASSERT_EQ(view()->calculate_needed_horizontal_pixels(), target);
    }
    // What the size dialog answers when it opens: 0 cancel, 1 maintain spacing, 2 fit.
    void answer_option(int answer)
    {
        m_option_shown = false;
        QTimer::singleShot(0, [this, answer] {
            auto* dialog = qobject_cast<RURU_IMAGE_EXPORT_OPTION*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            m_option_shown = true;
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Image Size Limit Reached"));
            // Maintain is the preselected choice, checked before any button is clicked.
            EXPECT_TRUE(dialog->get_maintain_button()->isChecked());
            if (answer == 0) {
                dialog->reject();
                return;
            }
            (answer == 2 ? dialog->get_fit_button() : dialog->get_maintain_button())->click();
            dialog->get_button_box()->button(QDialogButtonBox::Ok)->click();
        });
    }
    // Returns fewer than n bytes for a shorter file and an empty array for one that cannot be
    // opened.
    QByteArray head(const QString& file, int n)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.read(n) : QByteArray();
    }
    bool m_option_shown = false;
};

TEST_F(ViewExportImageTest, WidthUpToTheLimitIsExportedWholeWithoutAsking)
{
    open_capture(4096);
    set_needed_width(32765);
    // A cancel is queued on purpose: if the dialog did open, the export would return false and the
    // test would fail rather than hang.
    answer_option(0);
    const QString file = path("whole.bmp");
    EXPECT_TRUE(view()->export_image(file));
    // Without a dialog the timer is still pending, so it is run here before the flag is read.
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_option_shown);
    const QImage image(file);
    EXPECT_EQ(image.width(), 32765);
    EXPECT_EQ(image.height(), view()->calculate_needed_vertical_pixels());
}

TEST_F(ViewExportImageTest, WiderAsksFirstCancelFitOrMaintain)
{
    open_capture(4096);
    view()->resize(900, 300);
    relayout();
    // One pixel over the limit is enough to bring up the dialog.
    set_needed_width(32766);
    const QSize size = view()->size();

    answer_option(0);
    EXPECT_FALSE(view()->export_image(path("cancel.bmp")));
    EXPECT_TRUE(m_option_shown);
    EXPECT_FALSE(QFileInfo::exists(path("cancel.bmp")));

    view()->set_zoom_level(2.0);
    relayout();
    // Zoom and scroll are moved off their starting values so that the checks after the fit export
    // can tell a restored view from a reset one.
    view()->get_horizontal_scroll_bar()->setValue(100);
    answer_option(2);
    EXPECT_TRUE(view()->export_image(path("fit.bmp")));
    EXPECT_TRUE(m_option_shown);
    EXPECT_EQ(QImage(path("fit.bmp")).width(), 32765);
    EXPECT_EQ(double(view()->get_zoom_level()), 2.0);
    EXPECT_EQ(view()->get_horizontal_scroll_bar()->value(), 100);

    answer_option(1);
    EXPECT_TRUE(view()->export_image(path("maintain.bmp")));
    EXPECT_TRUE(m_option_shown);
    const QImage maintain(path("maintain.bmp"));
    // Maintaining the spacing keeps the picture as wide as the view, while its height still covers
    // all the rows.
    EXPECT_EQ(maintain.width(), size.width());
    EXPECT_EQ(maintain.height(), view()->calculate_needed_vertical_pixels());
    EXPECT_EQ(view()->size(), size);
}

TEST_F(ViewExportImageTest, FormatFollowsTheSuffix)
{
    open_capture(256, 3);
    ASSERT_TRUE(view()->export_image(path("grid.bmp")));
    ASSERT_TRUE(view()->export_image(path("grid.jpg")));
    EXPECT_EQ(head(path("grid.bmp"), 2), QByteArray("BM"));
    // The length is given explicitly, so the comparison covers exactly the three bytes that start
    // a JPEG file.
    EXPECT_EQ(head(path("grid.jpg"), 3), QByteArray("\xFF\xD8\xFF", 3));
    EXPECT_EQ(QImage(path("grid.bmp")).size(), QImage(path("grid.jpg")).size());
    // No format by that name.
    QString reason;
    EXPECT_FALSE(view()->export_image(path("grid.nosuchformat"), &reason));
    EXPECT_EQ(reason, QStringLiteral("\"nosuchformat\" names no image format"));
    EXPECT_FALSE(QFileInfo::exists(path("grid.nosuchformat")));
}

// Each failure says why: the system's reason for the file, the safe write's for a target that
// is no regular file (a FIFO, a device: here a link to /dev/null), which stays as it was.
TEST_F(ViewExportImageTest, AFileThatCannotBeWrittenIsFalseWithItsReasonAndTheOldFileStays)
{
    open_capture(256);
    QString reason;
    EXPECT_FALSE(view()->export_image(path("missing/grid.bmp"), &reason));
    EXPECT_EQ(reason, QString::fromLocal8Bit(std::strerror(ENOENT)));
    ASSERT_TRUE(view()->export_image(path("grid.bmp")));
    // The count is only an upper bound of 1 GiB; read stops at the end of the file, so this is the
    // whole content.
    const QByteArray before = head(path("grid.bmp"), 1 << 30);
    // The file from the successful export is already in place, so the failing write has something
    // it could damage.
    host_test::fail_safe_write(0, ENOSPC);
    EXPECT_FALSE(view()->export_image(path("grid.bmp"), &reason));
    EXPECT_EQ(reason, QString::fromLocal8Bit(std::strerror(ENOSPC)));
    EXPECT_EQ(head(path("grid.bmp"), 1 << 30), before);

    const QString fifo = path("pipe.bmp");
    // Both names carry a valid image suffix, so the refusal comes from the kind of file and not
    // from the format.
    const QString device = path("device.jpg");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), device));
    for (const QString& target : {device, fifo}) {
        SCOPED_TRACE(target.toStdString());
        // Cleared so that a text left by the previous target cannot satisfy the check.
        reason.clear();
        ASSERT_FALSE(view()->export_image(target, &reason));
        EXPECT_EQ(reason, QStringLiteral("it is not a regular file"));
    }
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // The link itself must survive, not be replaced by a regular file of the same name.
    EXPECT_EQ(QFileInfo(device).symLinkTarget(), QStringLiteral("/dev/null"));
}

TEST_F(ViewExportImageTest, ZoomScrollAndSizeAreAsTheyWereAfterwards)
{
    open_capture(1024, 4);
    view()->set_zoom_level(4.0);
    relayout();
    QScrollBar* bar = view()->get_horizontal_scroll_bar();
    bar->setValue(bar->maximum() / 2);
    const int scroll = bar->value();
    // A scroll position of 0 would make the restore check pass without any restoring.
    ASSERT_GT(scroll, 0);
    const double level = double(view()->get_zoom_level());
    const double offset = double(view()->get_zoom_offset());
    const QSize size = view()->size();
    // No answer is queued in this test, so the width must stay within the limit or the dialog
    // would wait for input.
    ASSERT_LE(view()->calculate_needed_horizontal_pixels(), 32765);
    ASSERT_TRUE(view()->export_image(path("zoomed.bmp")));
    EXPECT_EQ(bar->value(), scroll);
    // Level and offset are compared exactly: they must come back as the same values, not as nearly
    // equal ones.
    EXPECT_EQ(double(view()->get_zoom_level()), level);
    EXPECT_EQ(double(view()->get_zoom_offset()), offset);
    EXPECT_EQ(view()->size(), size);
    EXPECT_EQ(view()->pos(), QPoint(0, 0));
}

TEST_F(ViewExportImageTest, AnImageBeyondThePixelBudgetIsRefusedBeforeItIsMade)
{
    // Enough rows that a fit-width picture passes the budget while one as wide as the view
    // stays well inside it.
    open_capture(4096, 700);
    view()->resize(900, 300);
    relayout();
    set_needed_width(32766);
    // 64 bits wide, so that the product with 32765 below cannot overflow an int. A height of
    // 10000, for example, would make 327,650,000 pixels at the fit width but only 9,000,000 at a
    // width of 900.
    const qint64 height = view()->calculate_needed_vertical_pixels();
    ASSERT_GT(32765 * height, RURU_VIEW::MAX_IMAGE_PIXELS);
    answer_option(2);
    EXPECT_FALSE(view()->export_image(path("fit.bmp")));
    EXPECT_TRUE(m_option_shown);
    EXPECT_FALSE(QFileInfo::exists(path("fit.bmp")));
    // A refused export must also leave the view at its own size.
    EXPECT_EQ(view()->size(), QSize(900, 300));
    // The same grid then goes through at the view's width, which shows that the refusal depended
    // on the picture's area and not on the number of rows alone.
    answer_option(1);
    EXPECT_TRUE(view()->export_image(path("maintain.bmp")));
    EXPECT_EQ(QImage(path("maintain.bmp")).height(), height);
}

}  // namespace
