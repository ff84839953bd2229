// The window as a user first sees it: the shipped example at the default size, where every
// column title, label, selector and field shows its whole text on the Setup, Data, flow and
// advanced-trigger tabs, during a run and in the Object Properties dialog; and the View menu's
// Center on Trigger after a capture of the example.

#include "journey_fixture.h"

#include "../advanced/recording_painter.h"

#include "afcq_action.h"
#include "ruru_diagram_widget.h"
#include "ruru_object_widget.h"
#include "ruru_operator_widget.h"
#include "ruru_state_text_edit.h"
#include "ruru_state_widget.h"
#include "timers_due.h"
#include <QTimer>

#include <QAbstractButton>
#include <QCheckBox>
#include <QHeaderView>
#include <QScrollArea>
#include <QScrollBar>
#include <QImage>
#include <QLineEdit>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeView>

namespace {

// The fixed titles of the node list's header cells, by the columns a cell spans.
struct VIEW_TITLE {
    int first;
    int last;
    const char* text;  // lines apart by '\n'
    bool setup;        // in the Setup tab (else the Data tab)
};
constexpr VIEW_TITLE VIEW_TITLES[] = {
    {0, 2, "Node", true},
    {0, 0, "Type", true},
    {1, 1, "Alias", true},
    {2, 2, "Name", true},
    {3, 3, "Incremental\nRoute", true},
    {4, 4, "Debug Port\nOut", true},
    {5, 5, "Data Enable", true},
    {6, 6, "Trigger Enable", true},
    {7, 7, "Storage Enable", true},
    {8, 8, "Storage Qualifier", true},
    {8, 8, "Transitional", true},
    {9, 9, "Storage Qualifier", true},
    {10, 11, "Storage Qualifier", true},
    {0, 2, "Node", false},
    {0, 0, "Type", false},
    {1, 1, "Alias", false},
    {2, 2, "Name", false},
};

class JourneyWindowTest : public JourneyTest {
protected:
    // The example as shipped, opened in the window with nothing chosen.
    void open_shipped_example()
    {
        const QString file = path("demo.lmx");
        ASSERT_TRUE(QFile::copy(QStringLiteral(RURU_DEMO_SETUP), file));
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(QFile::copy(QStringLiteral(RURU_DEMO_PROGRAMMING_FILE), path("demo.sif")));
        ASSERT_TRUE(m_frame->open_file(file));
        process();
        ASSERT_EQ(m_frame->size(), QSize(1200, 800));
    }
    void show_tab(const QString& text)
    {
        QTabWidget* tabs = layout()->get_data_setup_tab_widget(-1);
        ASSERT_NE(tabs, nullptr);
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == text)
                tabs->setCurrentIndex(i);
        ASSERT_EQ(tabs->tabText(tabs->currentIndex()), text);
        process();
    }
    // What the user sees of the window now: a picture of it, and every text that does not fit
    // the widget that shows it.
    QStringList cut_texts()
    {
        const QImage picture = m_frame->grab().toImage();
        EXPECT_EQ(picture.size(), QSize(1200, 800));
        QStringList cut;
        for (QHeaderView* header : m_frame->findChildren<QHeaderView*>())
            if (header->isVisible())
                cut << cut_header_titles(header);
        for (QLabel* label : m_frame->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().contains(QLatin1Char('<')))
                continue;
            // A wrapped text shows whole when its lines fit the label's height.
            if (label->wordWrap()) {
                if (label->heightForWidth(label->width()) > label->height())
                    cut << QStringLiteral("label \"%1\": needs %2 pixels of %3").arg(label->text())
                               .arg(label->heightForWidth(label->width())).arg(label->height());
                continue;
            }
            for (const QString& line : label->text().split(QLatin1Char('\n')))
                if (label->fontMetrics().horizontalAdvance(line) > label->contentsRect().width())
                    cut << "label \"" + line + "\"";
        }
        for (QComboBox* combo : m_frame->findChildren<QComboBox*>())
            if (combo->isVisible() && !combo->isEditable() && combo->count() > 0)
                cut << cut_combo_text(combo);
        for (QLineEdit* edit : m_frame->findChildren<QLineEdit*>())
            if (edit->isVisible() && !edit->text().isEmpty() && edit->echoMode() == QLineEdit::Normal
                && qobject_cast<QComboBox*>(edit->parentWidget()) == nullptr)
                cut << cut_field_text(edit);
        cut << cut_view_titles();
        // Controls in a scrolled pane show whole across it: none reaches under its vertical
        // scroll bar or past its side.
        for (QScrollArea* area : m_frame->findChildren<QScrollArea*>()) {
            if (!area->isVisible() || area->widget() == nullptr)
                continue;
            const QRect seen = area->viewport()->rect();
            for (QWidget* control : area->widget()->findChildren<QWidget*>()) {
                if (!control->isVisible() || (qobject_cast<QAbstractButton*>(control) == nullptr
                                              && qobject_cast<QComboBox*>(control) == nullptr
                                              && qobject_cast<QLineEdit*>(control) == nullptr))
                    continue;
                if (qobject_cast<QComboBox*>(control->parentWidget()) != nullptr)
                    continue;
                const QRect at(control->mapTo(area->viewport(), QPoint(0, 0)), control->size());
                if (at.left() < seen.left() || at.right() > seen.right())
                    cut << QStringLiteral("%1 \"%2\" at %3..%4 in a pane showing %5..%6")
                               .arg(QString::fromLatin1(control->metaObject()->className()),
                                    control->property("text").toString())
                               .arg(at.left()).arg(at.right()).arg(seen.left()).arg(seen.right());
            }
        }
        // The instance manager's statuses, each whole in its cell.
        if (table()->isVisible())
            for (int row = 0; row < model()->rowCount(); ++row) {
                const QModelIndex cell = model()->index(row, 1);
                const int margin = table()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table()) + 1;
                const int needed = table()->fontMetrics().horizontalAdvance(cell.data().toString()) + 2 * margin;
                if (needed > table()->visualRect(cell).width())
                    cut << QStringLiteral("status \"%1\": %2 > %3")
                               .arg(cell.data().toString()).arg(needed).arg(table()->visualRect(cell).width());
            }
        // The object library, collapsed: every top-level row shows.
        for (RURU_OPERATOR_WIDGET* library : m_frame->findChildren<RURU_OPERATOR_WIDGET*>()) {
            auto* tree = library->findChild<QTreeView*>();
            if (!library->isVisible() || tree == nullptr)
                continue;
            for (int row = 0; row < tree->model()->rowCount(); ++row) {
                const QModelIndex entry = tree->model()->index(row, 0);
                if (!tree->viewport()->rect().contains(tree->visualRect(entry)))
                    cut << "object library row \"" + entry.data().toString() + "\"";
            }
        }
        // The flow tab's state diagram: each box inside the pane, its name inside the box.
        for (RURU_STATE_LIST_WIDGET* diagram : m_frame->findChildren<RURU_STATE_LIST_WIDGET*>()) {
            if (!diagram->isVisible())
                continue;
            for (int row = 0; row < diagram->count(); ++row) {
                const QRect box = RURU_STATE::box_of(diagram->visualItemRect(diagram->item(row)));
                const QString name = diagram->item(row)->text();
                if (!diagram->viewport()->rect().contains(box))
                    cut << "diagram box of \"" + name + "\"";
                if (diagram->fontMetrics().horizontalAdvance(name) > box.width() - 2)
                    cut << "diagram name \"" + name + "\"";
            }
        }
        // The flow's text: every line and the whole text shown without scrolling.
        for (QTextEdit* text : m_frame->findChildren<QTextEdit*>())
            if (text->isVisible() && !text->toPlainText().isEmpty()
                && (text->document()->idealWidth() > text->viewport()->width()
                    || text->document()->size().height() > text->viewport()->height()))
                cut << "text \"" + text->toPlainText() + "\"";
        return cut;
    }
    static QStringList cut_header_titles(QHeaderView* header)
    {
        QStringList cut;
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int s = 0; s < header->count(); ++s) {
            if (header->isSectionHidden(s) || header->sectionSize(s) == 0)
                continue;
            const QString title = header->model()->headerData(s, header->orientation()).toString();
            const int needed = header->fontMetrics().horizontalAdvance(title) + 2 * margin;
            // What shows of the section: a list wider than its pane scrolls the rest away.
            const int length = header->orientation() == Qt::Horizontal ? header->viewport()->width()
                                                                       : header->viewport()->height();
            const int shown = std::min(header->sectionSize(s), length - header->sectionViewportPosition(s));
            if (needed > shown)
                cut << QStringLiteral("header \"%1\": %2 > %3").arg(title).arg(needed).arg(shown);
        }
        return cut;
    }
    static QStringList cut_combo_text(QComboBox* combo)
    {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = false;
        option.currentText = combo->currentText();
        option.currentIcon = combo->itemIcon(combo->currentIndex());
        option.iconSize = combo->iconSize();
        const QRect field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        int needed = combo->fontMetrics().horizontalAdvance(combo->currentText());
        if (!option.currentIcon.isNull())
            needed += combo->iconSize().width() + 4;
        if (needed > field.width())
            return {QStringLiteral("selector \"%1\": %2 > %3").arg(combo->currentText()).arg(needed).arg(field.width())};
        return {};
    }
    static QStringList cut_field_text(QLineEdit* edit)
    {
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.rect = edit->contentsRect();
        option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
        const QMargins margins = edit->textMargins();
        // The field keeps 2 pixels on either side of its text.
        const int room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).width()
                         - margins.left() - margins.right() - 4;
        const int needed = edit->fontMetrics().horizontalAdvance(edit->text());
        if (needed > room)
            return {QStringLiteral("field \"%1\": %2 > %3").arg(edit->text()).arg(needed).arg(room)};
        return {};
    }
    // The node list's titles against the content of the cells they are drawn in (2 pixels in
    // from each side of a cell one column width plus 2 wide), in the header font.
    QStringList cut_view_titles()
    {
        RURU_VIEW* view = layout()->get_view();
        if (!view->isVisible())
            return {};
        const QFontMetrics metrics(AFCQ_FONT(54));
        // A title's advance, or its ink where a glyph reaches further.
        auto width = [&metrics](const QString& text) {
            return std::max(metrics.horizontalAdvance(text), metrics.boundingRect(text).width());
        };
        QStringList cut;
        auto span = [view](int first, int last) {
            int width = 0;
            for (int c = first; c <= last; ++c)
                width += view->get_column_width(c);
            return width;
        };
        for (const VIEW_TITLE& title : VIEW_TITLES) {
            if (title.setup != manager()->is_setup_mode() || view->get_column_width(title.first) == 0)
                continue;
            const int room = span(title.first, title.last) - 2;
            for (const QString& line : QString::fromLatin1(title.text).split(QLatin1Char('\n')))
                if (width(line) > room)
                    cut << QStringLiteral("node list \"%1\": %2 > %3").arg(line).arg(width(line)).arg(room);
        }
        // The trigger conditions' title over the columns of the levels, and where it is drawn:
        // whole within what shows of the grid, left of the scroll bar.
        const int levels = manager()->get_trigger_nodes(-1)->get_trigger_level();
        if (manager()->is_setup_mode() && levels > 0) {
            const int room = span(12, 11 + levels) - 2;
            if (width(QStringLiteral("Trigger Conditions")) > room)
                cut << QStringLiteral("node list \"Trigger Conditions\" over %1 levels").arg(levels);
            int shown = view->width();
            if (view->get_vertical_scroll_bar()->isVisible())
                shown = view->get_vertical_scroll_bar()->geometry().left();
            RECORDING_DEVICE device;
            view->render(&device, QPoint(), QRegion(), QWidget::RenderFlags());
            int drawn = 0;
            for (const PAINT_OP& op : device.ops()) {
                if (op.kind != PAINT_OP::TEXT || op.text != QLatin1String("Trigger Conditions"))
                    continue;
                ++drawn;
                const int left = int(op.point.x());
                const int right = left + QFontMetrics(op.font).horizontalAdvance(op.text);
                if (left < 0 || right > shown)
                    cut << QStringLiteral("node list \"Trigger Conditions\" drawn at %1..%2 of %3").arg(left).arg(right).arg(shown);
            }
            if (drawn == 0)
                cut << QStringLiteral("node list \"Trigger Conditions\" not drawn");
            // Each level's header: its label ("Seg" for the level that starts a segment, else its
            // number and enable box) drawn whole, left of the level's selector.
            for (int level = 0; level < levels; ++level) {
                QRect cell;
                if (!view->get_item_rect(2, 12 + level, &cell))
                    continue;
                QRect box = cell.adjusted(2, 2, -2, -2);
                view->draw_pattern_header(level, &box, nullptr, true, true, false);
                const bool segment = box.isNull();
                const QString label = segment ? QStringLiteral("Seg") : QString::number(level + 1);
                const QWidget* selector = view->get_advanced_trigger_combo(level);
                const int end = selector->isVisible() ? selector->geometry().left() : cell.right();
                bool seen = false;
                for (const PAINT_OP& op : device.ops()) {
                    const int left = int(op.point.x());
                    if (op.kind != PAINT_OP::TEXT || op.text != label || left < cell.left() || left > cell.right()
                        || op.point.y() < cell.top() || op.point.y() > cell.bottom() + 1)
                        continue;
                    seen = true;
                    const int right = left + width_in(op.font, label);
                    if (right > end)
                        cut << QStringLiteral("level %1 header \"%2\" drawn at %3..%4, its selector at %5")
                                   .arg(level + 1).arg(label).arg(left).arg(right).arg(end);
                }
                if (!seen)
                    cut << QStringLiteral("level %1 header \"%2\" not drawn").arg(level + 1).arg(label);
                // The enable box as drawn: 13 pixels about the centre of its clickable rectangle.
                if (!segment && box.center().x() + 6 > end + 1)
                    cut << QStringLiteral("level %1 enable box at %2..%3, its selector at %4")
                               .arg(level + 1).arg(box.center().x() - 6).arg(box.center().x() + 6).arg(end);
            }
        }
        return cut;
    }
    static int width_in(const QFont& font, const QString& text)
    {
        const QFontMetrics metrics(font);
        return std::max(metrics.horizontalAdvance(text), metrics.boundingRect(text).width());
    }
};

}  // namespace

// At 1200 by 800 on the shipped example, each tab shows every title and text whole: the node
// list's column titles, the instance manager's columns, the lock-mode selector, the status
// line, the programming file's field and the flow tab's panes; so do a run's status, the
// flow's error, the advanced-trigger tab with its object library and the Object Properties
// dialog.
TEST_F(JourneyWindowTest, EveryTitleAndTextFitsAtTheDefaultSize)
{
    ASSERT_NO_FATAL_FAILURE(open_shipped_example());
    for (const char* tab : {"Setup", "Data", "State-Based Trigger Flow"}) {
        SCOPED_TRACE(tab);
        ASSERT_NO_FATAL_FAILURE(show_tab(QString::fromLatin1(tab)));
        EXPECT_EQ(cut_texts(), QStringList()) << cut_texts().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(layout()->get_view()->get_lock_mode_combo()->currentText(), "Allow trigger condition changes only");

    // While lumi_1 acquires and waits for its trigger.
    {
        SCOPED_TRACE("a running acquisition");
        click(push_button("Scan Chain"));
        click(push_button("Program Device"));
        process();
        select({{1, false}});
        QTest::mouseClick(button(22), Qt::LeftButton);
        process();
        for (int step = 0; step < 1000 && model()->index(1, 1).data() != QLatin1String("Waiting for trigger"); ++step) {
            host_test::acq().step(1);
            process();
        }
        ASSERT_EQ(model()->index(1, 1).data().toString(), "Waiting for trigger");
        EXPECT_EQ(cut_texts(), QStringList()) << cut_texts().join(QLatin1Char('\n')).toStdString();
        host_test::acq().run_until_idle();
        process();
    }
    // lumi_0's flow with an error the user typed.
    {
        SCOPED_TRACE("a flow with an error");
        ASSERT_NO_FATAL_FAILURE(show_tab(QStringLiteral("State-Based Trigger Flow")));
        RURU_STATE_WIDGET* flow = pane_of<RURU_STATE_WIDGET>(0);
        ASSERT_NE(flow, nullptr);
        auto* editor = flow->get_scroll_area()->widget()->findChild<RURU_STATE_TEXT_EDIT*>();
        ASSERT_NE(editor, nullptr);
        editor->setPlainText(QStringLiteral("if (condition1)\n    goto ST9;"));
        ASSERT_TRUE(QTest::qWaitFor([flow] { return !flow->get_error_label()->text().isEmpty(); }, SAFETY_TIMEOUT_MS));
        process();
        EXPECT_EQ(cut_texts(), QStringList()) << cut_texts().join(QLatin1Char('\n')).toStdString();
    }
    // The first condition made advanced: its tab, then the Object Properties dialog of its diagram.
    {
        SCOPED_TRACE("the advanced-trigger tab");
        ASSERT_NO_FATAL_FAILURE(show_tab(QStringLiteral("Setup")));
        choose(layout()->get_view()->get_lock_mode_combo(), QStringLiteral("Allow all changes"));
        for (QComboBox* combo : layout()->get_view()->findChildren<QComboBox*>())
            if (combo->property("trigger level").toInt() == 3 && combo->findText(QStringLiteral("Advanced")) >= 0)
                choose(combo, QStringLiteral("Advanced"));
        process();
        ASSERT_NO_FATAL_FAILURE(show_tab(QStringLiteral("Advanced Trigger 1")));
        EXPECT_EQ(cut_texts(), QStringList()) << cut_texts().join(QLatin1Char('\n')).toStdString();
    }
    {
        SCOPED_TRACE("the Object Properties dialog");
        auto* canvas = m_frame->findChild<RURU_OBJECT_WIDGET*>();
        ASSERT_NE(canvas, nullptr);
        canvas->on_edit_select_all();
        bool seen = false;
        QTimer::singleShot(0, [this, &seen] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            ASSERT_EQ(dialog->windowTitle(), "Object Properties");
            seen = true;
            process();
            EXPECT_EQ(cut_texts(), QStringList()) << cut_texts().join(QLatin1Char('\n')).toStdString();
            dialog->close();
        });
        canvas->on_properties();
        EXPECT_TRUE(seen);
    }
}

// A single trigger level: its column alone holds the "Trigger Conditions" title.
TEST_F(JourneyWindowTest, TheTitleOfASingleLevelFitsItsColumn)
{
    ASSERT_NO_FATAL_FAILURE(open_shipped_example());
    ASSERT_NO_FATAL_FAILURE(show_tab(QStringLiteral("Setup")));
    manager()->get_trigger_nodes(-1)->set_trigger_level(1);
    manager()->update_all_views(nullptr, 0x20000001);
    process();
    EXPECT_EQ(cut_view_titles(), QStringList());
}

// A sequential flow with Segmented ticked: the last level starts each segment and is headed
// "Seg" (no enable box); that text, and every other level's number and box, show whole beside
// their selectors.
TEST_F(JourneyWindowTest, TheSegmentLevelsHeaderShowsWholeBesideItsSelector)
{
    ASSERT_NO_FATAL_FAILURE(open_shipped_example());
    ASSERT_NO_FATAL_FAILURE(show_tab(QStringLiteral("Setup")));
    choose(layout()->get_view()->get_lock_mode_combo(), QStringLiteral("Allow all changes"));
    choose(form(0)->get_flow_control_combo(), QStringLiteral("Sequential"));
    QCheckBox* segmented = form(0)->get_segmented_check();
    ASSERT_TRUE(segmented->isEnabled());
    QTest::mouseClick(segmented, Qt::LeftButton, {}, QPoint(4, segmented->height() / 2));
    process();
    ASSERT_TRUE(manager()->is_segmented_acquisition_enabled(0));
    int levels = 0;
    manager()->get_trigger_level(&levels, 0);
    ASSERT_GE(levels, 2);
    ASSERT_TRUE(manager()->is_segmented_acquisition_trigger(levels - 1));
    for (const char* count : {"2", "3", "1"}) {
        SCOPED_TRACE(count);
        choose(form(0)->get_trigger_level_combo(), QString::fromLatin1(count));
        EXPECT_EQ(cut_view_titles(), QStringList()) << cut_view_titles().join(QLatin1Char('\n')).toStdString();
    }
}

// The totals in the instance manager's column titles grow with the sample depth; the columns
// widen to show them.
TEST_F(JourneyWindowTest, TheInstanceManagerShowsLargeTotalsWhole)
{
    ASSERT_NO_FATAL_FAILURE(open_shipped_example());
    choose(layout()->get_view()->get_lock_mode_combo(), QStringLiteral("Allow all changes"));
    QComboBox* depth = form(0)->get_sample_depth_combo();
    ASSERT_NE(depth, nullptr);
    choose(depth, depth->itemText(depth->count() - 1));
    refresh();
    QHeaderView* header = table()->header();
    const QString memory = model()->headerData(3, Qt::Horizontal).toString();
    ASSERT_TRUE(memory.startsWith(QLatin1String("Memory: "))) << memory.toStdString();
    EXPECT_GE(memory.size(), 15) << memory.toStdString();
    EXPECT_EQ(cut_header_titles(header), QStringList()) << cut_header_titles(header).join(QLatin1Char('\n')).toStdString();
}

// The example's lumi_0 captures unsegmented on the target: in its Data tab, zoomed in, View >
// Center on Trigger is offered and brings the trigger sample to the middle of the waveforms.
TEST_F(JourneyWindowTest, CenterOnTriggerCentresAnUnsegmentedCaptureOfTheExample)
{
    ASSERT_NO_FATAL_FAILURE(open_shipped_example());
    click(push_button("Scan Chain"));
    click(push_button("Program Device"));
    process();
    ASSERT_EQ(status_line(), "Ready to acquire");
    select({{0, false}});
    QTest::mouseClick(button(22), Qt::LeftButton);
    host_test::acq().run_until_idle();
    process();
    ASSERT_EQ(host_test::acq().running(), 0) << "lumi_0 never triggered";
    SDR_DATA_LOG* log = session()->get_log_at(0, false);
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->get_segment_size(), 0);
    ASSERT_TRUE(manager()->is_data_mode(-1));

    RURU_VIEW* view = layout()->get_view();
    view->setFocus();
    process();
    // The user opens the View menu and chooses an entry, which must be on offer.
    auto choose_from_view_menu = [&](int id) {
        QUI_QMENU* menu = m_frame->get_menu_record().view_menu;
        emit menu->aboutToShow();
        QAction* entry = manager()->get_action(id);
        if (!menu->actions().contains(entry) || !entry->isEnabled())
            return false;
        entry->trigger();
        emit menu->aboutToHide();
        process();
        return true;
    };
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(choose_from_view_menu(620));  // Zoom In
    int trigger = -1;
    ASSERT_TRUE(manager()->get_trigger_position(&trigger));
    ASSERT_GT(std::abs((view->get_first_transition() + view->get_last_transition()) / 2 - trigger), 1)
        << "the zoom already shows the trigger in the middle";
    ASSERT_TRUE(choose_from_view_menu(599));  // Center on Trigger
    const int first = view->get_first_transition();
    const int last = view->get_last_transition();
    EXPECT_LE(first, trigger);
    EXPECT_GE(last, trigger);
    EXPECT_LE(std::abs((first + last) / 2 - trigger), 1) << first << " to " << last << ", trigger " << trigger;
    EXPECT_TRUE(host_test::messages().empty());
}

// While each instance acquires, every status its row goes through shows whole in the instance
// manager's Status column: lumi_0 runs its state flow, lumi_1 waits for its trigger.
TEST_F(JourneyWindowTest, EveryStatusOfARunShowsWholeInTheInstanceManager)
{
    ASSERT_NO_FATAL_FAILURE(open_shipped_example());
    click(push_button("Scan Chain"));
    click(push_button("Program Device"));
    process();
    ASSERT_EQ(status_line(), "Ready to acquire");
    QStringList seen;
    QStringList cut;
    for (int row : {0, 1}) {
        select({{row, false}});
        QTest::mouseClick(button(22), Qt::LeftButton);
        process();
        ASSERT_EQ(host_test::acq().running(), 1) << "row " << row;
        for (int step = 0; step < 10000 && host_test::acq().running() > 0; ++step) {
            const QModelIndex cell = model()->index(row, 1);
            const QString text = cell.data().toString();
            if (!seen.contains(text)) {
                seen << text;
                const int margin = table()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table()) + 1;
                const int needed = table()->fontMetrics().horizontalAdvance(text) + 2 * margin;
                if (needed > table()->visualRect(cell).width())
                    cut << QStringLiteral("status \"%1\": %2 > %3").arg(text).arg(needed).arg(table()->visualRect(cell).width());
            }
            host_test::acq().step(1);
            process();
        }
        EXPECT_EQ(host_test::acq().running(), 0);
        process();
    }
    for (const char* status : {"Waiting for trigger", "Offloading acquired data", "Currently in state 1: ST1"})
        EXPECT_TRUE(seen.contains(QLatin1String(status))) << status << " not among " << seen.join(", ").toStdString();
    EXPECT_EQ(cut, QStringList()) << cut.join(QLatin1Char('\n')).toStdString();
}
