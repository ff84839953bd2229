// The windows at the end of a run an end signal ended: once the signal has come no one answers,
// so a window still showing with changes is told as not saved instead of asked, also when the
// signal comes while an earlier window's question is answered.

#include "frame_fixture.h"

#include "../../host/ui/ui_internal.h"

#include <QEvent>
#include <QFile>

#include <memory>
#include <string>

namespace {

QByteArray read_bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The end signal comes once the window it watches has saved (its question answered).
class SIGNAL_AFTER_SAVE : public QObject {
public:
    using QObject::QObject;
    bool came = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ModifiedChange && !static_cast<QWidget*>(watched)->isWindowModified()
            && !came) {
            came = true;
            host_ui::set_ending_signal("SIGTERM");
        }
        return false;
    }
};

}  // namespace

class SignalEndWindowsTest : public FrameFixture {
protected:
    void TearDown() override
    {
        host_ui::set_ending_signal(std::string());
        m_other.reset();
        FrameFixture::TearDown();
    }

    std::unique_ptr<RURU_FRAME_WND> m_other;
};

TEST_F(SignalEndWindowsTest, AWindowLeftWithChangesIsNotAskedOnceTheSignalCame)
{
    const QString first = write_setup("first.lmx", instance("lumi_0"));
    const QString second = write_setup("second.lmx", instance("lumi_0"));
    open(first);
    m_other = std::make_unique<RURU_FRAME_WND>(qui_get_lmx_frame_info(), QUI_FW_NORMAL);
    ASSERT_TRUE(m_other->open_file(second));
    process();
    const QByteArray second_bytes = read_bytes(second);
    SIGNAL_AFTER_SAVE signal;
    for (RURU_FRAME_WND* frame : {m_frame.get(), m_other.get()}) {
        frame->show();
        frame->setWindowModified(true);
        frame->installEventFilter(&signal);
    }
    // Yes for the window asked first; one more Yes that only a second question would take.
    host_test::reset();
    host_test::push_answers({6, 6});
    testing::internal::CaptureStderr();
    const bool all_saved = host_ui::answer_for_shown_windows();
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(signal.came) << err;
    EXPECT_FALSE(all_saved) << err;
    EXPECT_EQ(host_test::pending_answers(), 1) << err;
    EXPECT_EQ(host_test::messages().size(), 1u) << err;
    // The window asked first saved; the other is told, and its file is as it was.
    const bool first_saved = !m_frame->isWindowModified();
    const QString unsaved = first_saved ? second : first;
    EXPECT_NE(err.find(QDir::cleanPath(unsaved).toStdString()
                       + " was not saved: the run was ended by SIGTERM and no one could answer"),
              std::string::npos)
        << err;
    if (first_saved)
        EXPECT_TRUE(read_bytes(second) == second_bytes);
}
