// The print options dialog over the manager's print settings: what it shows, what OK stores,
// that Cancel stores nothing, and that page counts below 1 are refused before anything is
// stored (printing divides by them).

#include "../frame/frame_fixture.h"

#include "ruru_print_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// A snapshot of the eight print settings, compared and printed as one value. The brace
// initialisers here rely on the member order, and a new setting has to be added to the comparison,
// the output operator, settings() and put() as well, or the tests will not notice when it changes.
struct PRINT_SETTINGS {
    int rows, columns, wide, tall, fit, name_width;
    bool show_type, show_alias;
    bool operator==(const PRINT_SETTINGS& o) const
    {
        return rows == o.rows && columns == o.columns && wide == o.wide && tall == o.tall && fit == o.fit
               && name_width == o.name_width && show_type == o.show_type && show_alias == o.show_alias;
    }
};

// GoogleTest finds this operator through the argument's namespace and uses it in failure reports,
// where the two flags appear as 0 or 1.
std::ostream& operator<<(std::ostream& out, const PRINT_SETTINGS& s)
{
    return out << "{" << s.rows << ", " << s.columns << ", " << s.wide << ", " << s.tall << ", fit " << s.fit
               << ", " << s.name_width << "%, type " << s.show_type << ", alias " << s.show_alias << "}";
}

class PrintDlgTest : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        // The four page counts all differ, and so do the two flags, so a dialog that swaps two of
        // them cannot pass. Fit mode 0 makes a click on the fit button a real change.
        put({12, 40, 3, 2, 0, 25, false, true});
        // Drops the hints pending so far, so that a later take_hints().empty() speaks only for
        // what the dialog did.
        take_hints();
    }
    // Reads back from the manager, not from the dialog, so a comparison shows what was really
    // stored. The getters must stay in the member order of PRINT_SETTINGS.
    PRINT_SETTINGS settings() const
    {
        const RURU_TX_MANAGER* m = manager();
        return {m->get_print_rows_per_page(), m->get_print_columns_per_page(), m->get_print_pages_wide(),
                m->get_print_pages_tall(),    m->get_print_fit_data(),        m->get_print_name_width(),
                m->get_print_show_type(),     m->get_print_show_alias()};
    }
    // Writes to the manager directly, without a dialog: for the starting values, and to restore
    // them between the rounds of a loop.
    void put(const PRINT_SETTINGS& s)
    {
        RURU_TX_MANAGER* m = manager();
        m->set_print_rows_per_page(s.rows);
        m->set_print_columns_per_page(s.columns);
        m->set_print_pages_wide(s.wide);
        m->set_print_pages_tall(s.tall);
        m->set_print_fit_data(s.fit);
        m->set_print_name_width(s.name_width);
        m->set_print_show_type(s.show_type);
        m->set_print_show_alias(s.show_alias);
    }
    static void click(RURU_PRINT_DLG& dialog, QDialogButtonBox::StandardButton which)
    {
        dialog.get_button_box()->button(which)->click();
    }
    // Same order as the first four members of PRINT_SETTINGS. The refusal test uses one index for
    // both the field and the expected value, so the two orders must change together.
    static std::vector<QLineEdit*> page_counts(RURU_PRINT_DLG& dialog)
    {
        return {dialog.get_nodes_per_page_edit(), dialog.get_samples_per_page_edit(), dialog.get_pages_wide_edit(),
                dialog.get_pages_tall_edit()};
    }
    // Joins kind and text, so that one vector comparison checks how many messages came, of which
    // kind and with which words.
    static std::vector<std::string> notices()
    {
        std::vector<std::string> texts;
        for (const auto& m : host_test::messages())
            texts.push_back(m.kind + ": " + m.text);
        return texts;
    }
};

TEST_F(PrintDlgTest, ShowsTheSettingsInTheirGrid)
{
    // This dialog is never shown, so its texts, check marks and field widths must already be right
    // after construction.
    RURU_PRINT_DLG dialog(manager(), m_frame.get());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Print Options"));
    EXPECT_TRUE(dialog.get_show_button()->isChecked());
    EXPECT_FALSE(dialog.get_fit_button()->isChecked());
    EXPECT_EQ(dialog.get_nodes_per_page_edit()->text(), QStringLiteral("12"));
    EXPECT_EQ(dialog.get_samples_per_page_edit()->text(), QStringLiteral("40"));
    EXPECT_EQ(dialog.get_pages_wide_edit()->text(), QStringLiteral("3"));
    EXPECT_EQ(dialog.get_pages_tall_edit()->text(), QStringLiteral("2"));
    EXPECT_EQ(dialog.get_name_width_edit()->text(), QStringLiteral("25"));
    EXPECT_FALSE(dialog.get_show_type_box()->isChecked());
    EXPECT_TRUE(dialog.get_show_alias_box()->isChecked());
    for (QLineEdit* field : page_counts(dialog))
        EXPECT_EQ(field->width(), 40);
    EXPECT_EQ(dialog.get_name_width_edit()->width(), 40);

    // Row, column and spans of each control in the grid.
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    ASSERT_NE(grid, nullptr);
    struct Cell {
        QWidget* widget;
        int row, column, column_span;
    };
    // In the first two rows a button is followed by field, label, field, label in columns 0 to 4;
    // a span of 5 therefore covers the full width.
    const Cell cells[] = {
        {dialog.get_show_button(), 0, 0, 1},        {dialog.get_nodes_per_page_edit(), 0, 1, 1},
        {dialog.get_samples_per_page_edit(), 0, 3, 1}, {dialog.get_fit_button(), 1, 0, 1},
        {dialog.get_pages_wide_edit(), 1, 1, 1},    {dialog.get_pages_tall_edit(), 1, 3, 1},
        {dialog.get_show_type_box(), 4, 0, 5},      {dialog.get_show_alias_box(), 5, 0, 5},
        {dialog.get_button_box(), 6, 0, 5},
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(c.widget->metaObject()->className());
        // A widget that is not in the grid has index -1, and getItemPosition then leaves these
        // values alone. The -1 matches no expected cell, so the check fails.
        int row = -1, column = -1, row_span = -1, column_span = -1;
        grid->getItemPosition(grid->indexOf(c.widget), &row, &column, &row_span, &column_span);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(column, c.column);
        EXPECT_EQ(column_span, c.column_span);
    }
    // Each label sits one column to the right of its field; positions and texts are paired by
    // index.
    const std::pair<int, int> labels[] = {{0, 2}, {0, 4}, {1, 2}, {1, 4}};
    const char* texts[] = {"nodes per page", "samples per page", "pages wide", "pages tall"};
    for (int i = 0; i < 4; ++i) {
        auto* label = qobject_cast<QLabel*>(grid->itemAtPosition(labels[i].first, labels[i].second)->widget());
        ASSERT_NE(label, nullptr) << texts[i];
        EXPECT_EQ(label->text(), QString::fromLatin1(texts[i]));
    }
    EXPECT_EQ(grid->columnStretch(2), 1);
    EXPECT_EQ(dialog.get_button_box()->standardButtons(),
              QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);

    // Any fit mode but 0 is "Fit to:".
    for (const int fit : {1, 2}) {
        manager()->set_print_fit_data(fit);
        RURU_PRINT_DLG fitted(manager(), nullptr);
        EXPECT_TRUE(fitted.get_fit_button()->isChecked()) << fit;
    }
}

TEST_F(PrintDlgTest, OkStoresEveryFieldWithoutHintsOrModifiedFlag)
{
    RURU_PRINT_DLG dialog(manager(), m_frame.get());
    dialog.show();
    dialog.get_nodes_per_page_edit()->setText(QStringLiteral("50"));
    // The leading space does not make the number invalid: 7 is stored.
    dialog.get_samples_per_page_edit()->setText(QStringLiteral(" 7"));
    dialog.get_pages_wide_edit()->setText(QStringLiteral("4"));
    dialog.get_pages_tall_edit()->setText(QStringLiteral("1"));
    dialog.get_name_width_edit()->setText(QStringLiteral("60"));
    dialog.get_fit_button()->click();
    // Each click toggles a box from its starting state: type goes from false to true, alias from
    // true to false.
    dialog.get_show_type_box()->click();
    dialog.get_show_alias_box()->click();
    click(dialog, QDialogButtonBox::Ok);
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(settings(), (PRINT_SETTINGS{50, 7, 4, 1, 1, 60, true, false}));
    EXPECT_TRUE(take_hints().empty());
    EXPECT_FALSE(m_frame->isWindowModified());
    EXPECT_TRUE(host_test::messages().empty());

    // The first OK left fit mode 1, so this dialog opens on the fit choice and has to bring the
    // mode back to 0.
    RURU_PRINT_DLG again(manager(), nullptr);
    again.get_show_button()->click();
    click(again, QDialogButtonBox::Ok);
    EXPECT_EQ(manager()->get_print_fit_data(), 0);
}

// Unlike the page counts, the name share is not refused: the dialog closes as accepted and stores
// 0. "12abc" also gives 0, not its leading 12.
TEST_F(PrintDlgTest, AnEmptyOrNonNumericNameShareStoresZero)
{
    for (const char* text : {"", "abc", "12abc"}) {
        SCOPED_TRACE(text);
        // Set again in each round, because the 0 stored by the round before would let the next one
        // pass without any store.
        manager()->set_print_name_width(25);
        RURU_PRINT_DLG dialog(manager(), nullptr);
        dialog.get_name_width_edit()->setText(QString::fromLatin1(text));
        click(dialog, QDialogButtonBox::Ok);
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
        EXPECT_EQ(manager()->get_print_name_width(), 0);
    }
}

TEST_F(PrintDlgTest, CancelChangesNothing)
{
    const PRINT_SETTINGS before = settings();
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        RURU_PRINT_DLG dialog(manager(), m_frame.get());
        dialog.show();
        // 9 differs from all four starting counts, so a store of any one of them would show in the
        // comparison.
        for (QLineEdit* field : page_counts(dialog))
            field->setText(QStringLiteral("9"));
        dialog.get_name_width_edit()->setText(QStringLiteral("0"));
        dialog.get_fit_button()->click();
        dialog.get_show_type_box()->click();
        dialog.get_show_alias_box()->click();
        if (escape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            click(dialog, QDialogButtonBox::Cancel);
        EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(settings(), before);
    }
    // Checked after the loop, so it covers both ways of leaving.
    EXPECT_TRUE(take_hints().empty());
    EXPECT_TRUE(host_test::messages().empty());
}

TEST_F(PrintDlgTest, PageCountsBelowOneAreRefusedAndNothingIsStored)
{
    const PRINT_SETTINGS before = settings();
    // Zero and a negative number, two texts without a number, a fraction, and a number above the
    // int limit of 2147483647.
    const char* bad[] = {"0", "-3", "", "abc", "2.5", "99999999999"};
    for (int field_index = 0; field_index < 4; ++field_index) {
        for (const char* text : bad) {
            SCOPED_TRACE(std::to_string(field_index) + " \"" + text + "\"");
            // Clears the messages of earlier rounds, so that notices() must hold exactly one.
            host_test::reset();
            RURU_PRINT_DLG dialog(manager(), m_frame.get());
            dialog.show();
            // Every other field is changed too: none of it may be stored.
            for (QLineEdit* field : page_counts(dialog))
                field->setText(QStringLiteral("5"));
            dialog.get_name_width_edit()->setText(QStringLiteral("33"));
            dialog.get_fit_button()->click();
            // Overwrites one of the valid 5s, so a single field is the reason for the refusal.
            QLineEdit* field = page_counts(dialog)[std::size_t(field_index)];
            field->setText(QString::fromLatin1(text));
            click(dialog, QDialogButtonBox::Ok);
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_NE(dialog.result(), int(QDialog::Accepted));
            EXPECT_EQ(notices(), std::vector<std::string>{"O: Enter a value between 1 and 2147483647"});
            // The refused text is left selected, so typing replaces it. For the empty text both
            // sides are empty.
            EXPECT_EQ(field->selectedText(), field->text());
            EXPECT_EQ(settings(), before);

            // Put right, the same dialog stores everything.
            field->setText(QStringLiteral("1"));
            click(dialog, QDialogButtonBox::Ok);
            EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
            // With field_index 2 the expected value becomes {5, 5, 1, 5, 1, 33, false, true}: the
            // corrected field holds 1, the others keep what was typed before the refusal, and the
            // flags were not touched.
            PRINT_SETTINGS expected{5, 5, 5, 5, 1, 33, before.show_type, before.show_alias};
            int* counts[] = {&expected.rows, &expected.columns, &expected.wide, &expected.tall};
            *counts[field_index] = 1;
            EXPECT_EQ(settings(), expected);
            // The OK above changed the manager; without this the next round would not start from
            // the values it compares with.
            put(before);
        }
    }
}

TEST_F(PrintDlgTest, CancelAfterARefusalChangesNothing)
{
    const PRINT_SETTINGS before = settings();
    RURU_PRINT_DLG dialog(manager(), m_frame.get());
    dialog.show();
    // The bad value is in the last page count and the valid 8 in the first, so a dialog that
    // stored field by field until it met the bad one would leave the 8 behind.
    dialog.get_pages_tall_edit()->setText(QStringLiteral("0"));
    dialog.get_nodes_per_page_edit()->setText(QStringLiteral("8"));
    click(dialog, QDialogButtonBox::Ok);
    EXPECT_TRUE(dialog.isVisible());
    click(dialog, QDialogButtonBox::Cancel);
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
    EXPECT_EQ(settings(), before);
}

}  // namespace
