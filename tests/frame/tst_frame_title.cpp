// The window title: the modified mark follows the setup's unsaved changes, and the name that
// the title carries reaches the setup and its saving without the mark's placeholder.

#include "frame_fixture.h"

#include "qt_warnings.h"
#include "sdr_session.h"

#include <QAction>
#include <QFile>
#include <QWindow>

namespace {

class FrameTitleTest : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        m_warnings = std::make_unique<QtWarnings>();
        m_frame->resize(900, 600);
        m_frame->show();
        process();
    }
    void TearDown() override
    {
        const QStringList about_title = QtWarnings::containing(QStringLiteral("placeholder"));
        EXPECT_TRUE(about_title.isEmpty()) << about_title.join('\n').toStdString();
        m_warnings.reset();
        FrameFixture::TearDown();
    }

    // The title as the window system shows it.
    QString shown_title() const
    {
        process();
        return m_frame->windowHandle() != nullptr ? m_frame->windowHandle()->title() : QString();
    }
    // What the user does, through the host's menus.
    void edit(const char* node)
    {
        // Adding a node needs "Allow all changes"; the main window opens locked.
        manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
        m_frame->add_node(QString::fromLatin1(node));
        process();
    }
    void undo() { trigger(m_frame->get_edit_actions().at(0)); }
    void redo() { trigger(m_frame->get_edit_actions().at(1)); }
    void save() { trigger(m_frame->get_named_action(QStringLiteral("AFCQ_SAVE_ACTION"))); }
    static void trigger(QAction* action)
    {
        ASSERT_NE(action, nullptr);
        action->setEnabled(true);
        action->trigger();
        process();
    }
    static QByteArray content(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    const char* session_path() const { return manager()->get_tx_session()->get_path(); }

    std::unique_ptr<QtWarnings> m_warnings;
};

TEST_F(FrameTitleTest, MarkFollowsTheUnsavedChangesOfAnOpenedSetup)
{
    const QString file = write_setup("title.lmx", instance("lumi_0"));
    open(file);
    EXPECT_FALSE(m_frame->isWindowModified());
    EXPECT_EQ(shown_title(), QStringLiteral("title.lmx"));

    edit("first");
    EXPECT_TRUE(m_frame->isWindowModified());
    EXPECT_EQ(shown_title(), QStringLiteral("title.lmx*"));

    // Save writes the file the window holds, under the same name, and clears the mark.
    save();
    EXPECT_FALSE(m_frame->isWindowModified());
    EXPECT_EQ(shown_title(), QStringLiteral("title.lmx"));
    EXPECT_EQ(m_frame->get_file_path(), file);
    EXPECT_EQ(QString::fromLocal8Bit(session_path()), file);
    EXPECT_TRUE(content(file).contains("\"first\""));
    EXPECT_TRUE(host_test::file_dialogs().empty());

    // Back at the saved state the setup is unmodified again; a step away marks it.
    edit("second");
    EXPECT_EQ(shown_title(), QStringLiteral("title.lmx*"));
    undo();
    EXPECT_FALSE(m_frame->isWindowModified());
    EXPECT_EQ(shown_title(), QStringLiteral("title.lmx"));
    undo();
    EXPECT_TRUE(m_frame->isWindowModified());
    EXPECT_EQ(shown_title(), QStringLiteral("title.lmx*"));
    redo();
    EXPECT_FALSE(m_frame->isWindowModified());
    EXPECT_EQ(shown_title(), QStringLiteral("title.lmx"));
}

TEST_F(FrameTitleTest, NewSetupIsNamedWithoutTheMarkAndSavesUnderTheChosenFile)
{
    ASSERT_TRUE(m_frame->new_file());
    process();
    const QString untitled = m_frame->get_document_title();
    ASSERT_TRUE(untitled.startsWith(QStringLiteral("New Lumiscope File ")));
    EXPECT_EQ(QString::fromLocal8Bit(session_path()), untitled);
    EXPECT_FALSE(m_frame->isWindowModified());
    EXPECT_EQ(shown_title(), untitled);

    edit("first");
    EXPECT_EQ(shown_title(), untitled + QStringLiteral("*"));
    // Nothing asked about the changes names the placeholder.
    host_test::push_answers({7});
    EXPECT_TRUE(m_frame->save_modified(true));
    ASSERT_EQ(host_test::messages().size(), 1u);
    EXPECT_EQ(host_test::messages()[0].text,
              "Save changes to \"" + untitled.toStdString() + "\"?");

    const QString file = path("chosen.lmx");
    host_test::push_file_dialog_result({file.toStdString()});
    save();
    ASSERT_EQ(host_test::file_dialogs().size(), 1u);
    EXPECT_EQ(m_frame->get_file_path(), file);
    EXPECT_EQ(QString::fromLocal8Bit(session_path()), file);
    EXPECT_TRUE(content(file).contains("\"first\""));
    EXPECT_FALSE(m_frame->isWindowModified());
    EXPECT_EQ(shown_title(), QStringLiteral("chosen.lmx"));
}

}  // namespace
