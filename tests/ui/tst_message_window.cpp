// Outside test mode, posted messages and internal errors go to the main frame's Messages
// window.

#include "qui_frame.h"

#include "host_fixture.h"
#include "msg_base.h"

#include <QDockWidget>
#include <QListWidget>

namespace {

class MessageWindowTest : public HostFixture {
protected:
    void TearDown() override
    {
        // The test leaves test mode, so it is switched back on before the base fixture tears down,
        // also when an assertion ended the test early.
        host_test::enable();
        HostFixture::TearDown();
    }
    static QStringList lines(QUI_FRAME_WND& frame)
    {
        QStringList texts;
        for (int i = 0; i < frame.get_message_list()->count(); ++i)
            texts << frame.get_message_list()->item(i)->text();
        return texts;
    }
};

TEST_F(MessageWindowTest, InteractivePostsAppearInTheMessagesWindow)
{
    QUI_FRAME_WND frame(qui_get_host_frame_info(), QUI_FW_NORMAL);
    ASSERT_FALSE(frame.get_message_window()->isVisibleTo(&frame));
    host_test::disable();

    MSG_W warning(nullptr);
    warning.fill_args("Nodes not found/WTEST_LIST");
    for (const char* node : {"a", "b"}) {
        auto* item = new MSG_I(nullptr);
        item->fill_args("%1!s!/ITEST_ITEM", node);
        warning.add_sub_msg(item);
    }
    warning.post(0);
    MSG_INTERNAL_ERROR("x != NULL", "RURU", "rid/evur/test", 12);

    // Each sub-message follows its parent in the order added, indented by four spaces: items a and
    // b become the second and third line.
    EXPECT_EQ(lines(frame), (QStringList{"Warning: Nodes not found", "    a", "    b",
                                         "Internal Error: x != NULL (RURU, rid/evur/test:12)"}));
    // Posting also opens the window, which was hidden above. isVisibleTo() answers for the dock
    // itself, as the frame is never shown.
    EXPECT_TRUE(frame.get_message_window()->isVisibleTo(&frame));
}

}  // namespace
