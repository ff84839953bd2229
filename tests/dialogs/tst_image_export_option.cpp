// The choice asked before a too-wide image export: maintain spacing unless the last click was
// on "Fit all data", and closing the dialog answers "no image".

#include "host_fixture.h"

#include "ruru_image_export_option.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using ImageExportOptionTest = HostFixture;

// Runs the dialog modally; `act` is what the user does once it shows.
int run(RURU_IMAGE_EXPORT_OPTION& dialog, std::function<void()> act)
{
    // The zero-delay timer is queued before exec() and fires once the dialog's own event loop is
    // running, so the action meets an open dialog. exec() returns when the dialog is finished; an
    // action that neither accepts, rejects nor closes it would leave the test waiting here.
    QTimer::singleShot(0, &dialog, std::move(act));
    return dialog.exec();
}

void click_ok(RURU_IMAGE_EXPORT_OPTION& dialog)
{
    dialog.get_button_box()->button(QDialogButtonBox::Ok)->click();
}

TEST_F(ImageExportOptionTest, OpensOnMaintainSpacingWithOkAndHelpOnly)
{
    RURU_IMAGE_EXPORT_OPTION dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Image Size Limit Reached"));
    EXPECT_EQ(dialog.get_maintain_button()->text(),
              QStringLiteral("Maintain Spacing - only data in current view will be exported"));
    EXPECT_EQ(dialog.get_fit_button()->text(), QStringLiteral("Fit all data - sample spacing not maintained"));
    EXPECT_TRUE(dialog.get_maintain_button()->isChecked());
    EXPECT_FALSE(dialog.get_fit_button()->isChecked());
    EXPECT_FALSE(dialog.is_force_fit());
    // Compares the whole set of buttons, so an added Cancel button fails here as well as a missing
    // one.
    EXPECT_EQ(dialog.get_button_box()->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Help);
    EXPECT_EQ(dialog.get_button_box()->orientation(), Qt::Horizontal);

    EXPECT_EQ(run(dialog, [&] { click_ok(dialog); }), int(QDialog::Accepted));
    EXPECT_FALSE(dialog.is_force_fit());
}

TEST_F(ImageExportOptionTest, TheLastClickWins)
{
    struct Case {
        const char* name;
        std::vector<int> clicks;  // 0 maintain spacing, 1 fit all data
        bool force_fit;
    };
    const Case cases[] = {
        {"fit", {1}, true},
        {"fit then maintain", {1, 0}, false},
        {"maintain then fit", {0, 1}, true},
        {"fit twice", {1, 1}, true},
        {"maintain again", {0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case keeps the choice of the row before from carrying over.
        RURU_IMAGE_EXPORT_OPTION dialog(nullptr);
        const int result = run(dialog, [&] {
            for (int click : c.clicks) {
                QRadioButton* button = click == 1 ? dialog.get_fit_button() : dialog.get_maintain_button();
                // A radio button reacts to the mouse on its indicator and label, not over its
                // whole width, so the default click position, the centre, could miss on a
                // stretched button. Eight pixels from the left edge at half height hits the near
                // end.
                QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
            }
            click_ok(dialog);
        });
        EXPECT_EQ(result, int(QDialog::Accepted));
        EXPECT_EQ(dialog.is_force_fit(), c.force_fit);
        EXPECT_EQ(dialog.get_fit_button()->isChecked(), c.force_fit);
    }
}

TEST_F(ImageExportOptionTest, EscapeOrClosingGivesZeroWhateverWasClicked)
{
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "close button");
        RURU_IMAGE_EXPORT_OPTION dialog(nullptr);
        const int result = run(dialog, [&] {
            // Choosing the fit first proves that a dismissed dialog returns 0 even when the choice
            // was changed from the default.
            dialog.get_fit_button()->click();
            if (escape)
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                dialog.close();
        });
        EXPECT_EQ(result, 0);
    }
}

TEST_F(ImageExportOptionTest, HelpOpensTheDialogsHelpAndLeavesItOpen)
{
    RURU_IMAGE_EXPORT_OPTION dialog(nullptr);
    // Shown without exec(), so the Help click returns straight to the test and the dialog can be
    // checked as still open.
    dialog.show();
    dialog.get_button_box()->button(QDialogButtonBox::Help)->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(host_test::trace(), std::vector<std::string>{"help RURU_IMAGE_EXPORT_OPTION"});
}

}  // namespace
