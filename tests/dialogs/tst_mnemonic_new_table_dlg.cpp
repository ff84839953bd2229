// The new-table dialog: which names and widths it lets through, and the message it stays open
// with otherwise.

#include "dialogs_fixture.h"

#include "ruru_mnemonic_new_table_dlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Both texts are compared whole with the notice the dialog raises, so a change of wording there
// has to be made here too.
const char* const NO_NAME = "Mnemonic table must have a name";
const char* const RANGE = "Enter a value between 1 and 1024";

class MnemonicNewTableDlgTest : public HostFixture {};

// One row of input, typed into the two fields as Latin-1 text, with the notice expected on Ok.
struct NewTableCase {
    const char* name;
    const char* width;
    const char* message;  // null: accepted
};

// The limits are tried from both sides: 1 and 1024 pass, 0 and 1025 do not. "08" passes, so a
// leading zero is allowed, while 99999999999 is too big for a 32-bit int and must still end in the
// range notice.
const NewTableCase kCases[] = {
    {"state", "8", nullptr},
    {"state", "1", nullptr},
    {"state", "1024", nullptr},
    {"x", "08", nullptr},
    {"   ", "4", nullptr},  // blanks are a name
    {"state", "0", RANGE},
    {"state", "1025", RANGE},
    {"state", "", RANGE},
    {"state", "8a", RANGE},
    {"state", "-4", RANGE},
    {"state", " 8", RANGE},  // the table would be named after no digits
    {"state", "+8", RANGE},
    {"state", "99999999999", RANGE},
    {"", "8", NO_NAME},
    {"", "0", NO_NAME},  // the name is looked at first
};

TEST_F(MnemonicNewTableDlgTest, AcceptsANameAndAWidthFromOneTo1024)
{
    for (const NewTableCase& c : kCases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.width);
        // Notices are recorded outside the dialog; without the reset, those of earlier rows would
        // break the counts below.
        host_test::reset();
        RURU_MNEMONIC_NEW_TABLE_DLG dialog(nullptr);
        dialog.get_name_edit()->setText(QString::fromLatin1(c.name));
        dialog.get_width_edit()->setText(QString::fromLatin1(c.width));
        dialog.show();
        // -1 is neither Rejected (0) nor Accepted (1), so a refused Ok can be told from a dialog
        // that closed.
        dialog.setResult(-1);
        dialog.get_button_box()->button(QDialogButtonBox::Ok)->click();
        if (c.message == nullptr) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_TRUE(host_test::messages().empty());
        } else {
            // Refused: still open, fields as typed, one notice.
            EXPECT_EQ(dialog.result(), -1);
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.get_name_edit()->text(), QString::fromLatin1(c.name));
            EXPECT_EQ(dialog.get_width_edit()->text(), QString::fromLatin1(c.width));
            // An assertion that ends the test, since the next lines index the first message.
            ASSERT_EQ(host_test::messages().size(), 1u);
            EXPECT_EQ(host_test::messages()[0].kind, "O");
            EXPECT_EQ(host_test::messages()[0].text, c.message);
        }
    }
}

TEST_F(MnemonicNewTableDlgTest, OpensWithAnEmptyNameAndWidthOne)
{
    RURU_MNEMONIC_NEW_TABLE_DLG dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Add Table");
    EXPECT_TRUE(dialog.get_name_edit()->text().isEmpty());
    EXPECT_EQ(dialog.get_width_edit()->text(), "1");
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        labels << label->text();
    EXPECT_EQ(labels, (QStringList{"Name:", "Width:"}));
    const QDialogButtonBox* box = dialog.get_button_box();
    EXPECT_EQ(box->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);

    // Cancel closes without a check.
    dialog.show();
    box->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // The name is still empty here, which Ok would answer with NO_NAME, so an empty message list
    // shows that Cancel skipped the check.
    EXPECT_TRUE(host_test::messages().empty());
}

}  // namespace
