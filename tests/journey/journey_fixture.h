#pragma once
// A user in the editor window on the example design: the example setup opened from a copy in
// the test's folder (the design too, so that a save that enables the setup writes the
// project's assignments there), and the widget moves a person makes.

#include "../instance/instance_fixture.h"

#include "afcq_data_transfer.h"
#include "fio_file.h"
#include "msg_base.h"
#include "ruru_config_widget.h"
#include "ruru_hierarchy_widget.h"
#include "ruru_jtag_widget.h"
#include "ruru_log_widget.h"
#include "ruru_view.h"
#include "timers_due.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

// The lines only one of two setup texts has, each marked with its side.
inline std::string differences(const std::string& expected, const std::string& actual)
{
    const QStringList a = QString::fromStdString(expected).split(QLatin1Char('\n'));
    const QStringList b = QString::fromStdString(actual).split(QLatin1Char('\n'));
    std::string out;
    for (const QString& line : a)
        if (!b.contains(line))
            out += "\n- " + line.toStdString();
    for (const QString& line : b)
        if (!a.contains(line))
            out += "\n+ " + line.toStdString();
    if (out.empty()) {
        for (int i = 0; i < std::max(a.size(), b.size()); ++i) {
            if (a.value(i) != b.value(i))
                return "\nfrom line " + std::to_string(i + 1) + ":\n- " + a.value(i).toStdString() + "\n+ "
                       + b.value(i).toStdString();
        }
    }
    return out;
}

class JourneyTest : public InstanceFixture {
protected:
    void SetUp() override
    {
        InstanceFixture::SetUp();
        // The project lives in the test's folder: a save that enables the setup writes the
        // project's assignments there, not beside the example.
        host_test::unload_design();
        const QString design = path("demo.bdsn");
        ASSERT_TRUE(QFile::copy(QStringLiteral(RURU_DEMO_DESIGN), design));
        ASSERT_TRUE(host_test::load_design_file(design.toStdString())) << host_test::design_error();
        m_frame->resize(1200, 800);
        m_frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get(), SAFETY_TIMEOUT_MS));
    }

    RURU_LAYOUT_WIDGET* layout() const { return m_frame->get_layout_widget(); }
    template <class PANE>
    PANE* pane_of(int instance) const
    {
        for (PANE* p : m_frame->findChildren<PANE*>())
            if (p->get_instance() == instance)
                return p;
        return nullptr;
    }
    RURU_CONFIG_WIDGET* form(int instance) const { return pane_of<RURU_CONFIG_WIDGET>(instance); }
    RURU_LOG_WIDGET* log_pane(int instance) const { return pane_of<RURU_LOG_WIDGET>(instance); }
    RURU_HIERARCHY_WIDGET* hierarchy_pane(int instance) const { return pane_of<RURU_HIERARCHY_WIDGET>(instance); }

    std::string text() const { return host_test::canonical_text(session()); }
    // The setup text without the lines that hold a mark.
    std::string text_without(const char* mark) const
    {
        QStringList lines = QString::fromStdString(text()).split(QLatin1Char('\n'));
        lines.removeIf([mark](const QString& line) { return line.contains(QLatin1String(mark)); });
        return lines.join(QLatin1Char('\n')).toStdString();
    }
    // Without the window state values (layout, tabs, current instance).
    std::string contents() const { return text_without("<value name="); }
    // Without the tabs last shown, which are window state outside the undo steps (the Insert
    // command shows the Setup tab before its step).
    std::string edits() const { return text_without("<value name=\"active tab\">"); }
    // Ids of the messages shown since the last reset.
    static std::vector<std::string> shown_ids()
    {
        std::vector<std::string> ids;
        for (const auto& m : host_test::messages())
            ids.push_back(m.id);
        return ids;
    }
    static QByteArray read_file(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static bool write_file(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    // A copy of the example opened in the window, with full editing chosen in the lock-mode box;
    // with `from`, the copy has its first `from` replaced by `to`. A copy of another name is
    // another file, which the window opens while it shows the first.
    QString open_example(const QByteArray& from = QByteArray(), const QByteArray& to = QByteArray(),
                         const char* name = "demo.lmx")
    {
        const QString file = path(name);
        QFile::remove(file);
        EXPECT_TRUE(QFile::copy(QStringLiteral(RURU_DEMO_SETUP), file));
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        if (!from.isEmpty()) {
            QByteArray bytes = read_file(file);
            const qsizetype at = bytes.indexOf(from);
            EXPECT_GE(at, 0) << "the example lacks " << from.toStdString();
            EXPECT_TRUE(write_file(file, bytes.replace(at, from.size(), to)));
        }
        EXPECT_TRUE(m_frame->open_file(file));
        process();
        choose(layout()->get_view()->get_lock_mode_combo(), QStringLiteral("Allow all changes"));
        EXPECT_EQ(manager()->get_lock_mode(false), RURU_LOCK_MODE_ALLOW_ALL);
        return file;
    }

    // The user picks an entry of a combo box by its text.
    static void choose(QComboBox* combo, const QString& text)
    {
        ASSERT_NE(combo, nullptr);
        ASSERT_TRUE(combo->isEnabled()) << text.toStdString();
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
        process();
    }
    // Types into a line edit and presses Return.
    static void type(QLineEdit* edit, const QString& text)
    {
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(edit->isEnabled());
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        process();
    }
    // The window's push button that reads `text` (the JTAG pane's Scan Chain, Program Device ...).
    QPushButton* push_button(const char* text) const
    {
        for (QPushButton* b : m_frame->findChildren<QPushButton*>())
            if (b->text() == QLatin1String(text))
                return b;
        return nullptr;
    }
    static void click(QAbstractButton* button)
    {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
        process();
    }
    // Clicks the check box in a group box's title.
    static void click(QGroupBox* group)
    {
        ASSERT_NE(group, nullptr);
        ASSERT_TRUE(group->isEnabled());
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.subControls = QStyle::SC_GroupBoxCheckBox;
        option.text = group->title();
        option.features = QStyleOptionFrame::None;
        option.state |= QStyle::State_On;
        const QRect box =
            group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, group);
        QTest::mouseClick(group, Qt::LeftButton, Qt::NoModifier, box.center());
        process();
    }
    // Ctrl+Z and Ctrl+Y in the window.
    void undo()
    {
        QTest::keySequence(m_frame.get(), QKeySequence::Undo);
        process();
    }
    void redo()
    {
        QTest::keySequence(m_frame.get(), QKeySequence::Redo);
        process();
    }
    // One edit of the node list as the view makes it: one undo step, then the views.
    template <class EDIT>
    void view_edit(EDIT edit, int hint = 0x20000001)
    {
        manager()->begin_action(-1);
        edit();
        manager()->end_action(RURU_CHECK, -1);
        manager()->update_all_views(nullptr, int(hint));
        process();
    }
    int row_of(const char* name, int instance = -1)
    {
        SDR_TX_SIGNAL_NODES* nodes = manager()->get_nodes(instance);
        return nodes == nullptr ? -1 : nodes->find_node(name);
    }
    // The instance tab of an entry shown, as a user clicks it.
    void show_instance(int index)
    {
        layout()->get_instance_tab_widget()->setCurrentIndex(index);
        process();
    }
    // The data log tree's entry below the instance at the path of names, or null.
    static QStandardItem* log_entry(RURU_LOG_WIDGET* logs, const QStringList& path)
    {
        QStandardItem* item = logs->get_model()->item(0);
        for (const QString& name : path) {
            QStandardItem* next = nullptr;
            for (int r = 0; item != nullptr && r < item->rowCount(); ++r)
                if (item->child(r)->text() == name)
                    next = item->child(r);
            item = next;
        }
        return item;
    }
    // Selects the entry in the focused tree and deletes it, answering Yes to the question.
    void delete_log_entry(RURU_LOG_WIDGET* logs, QStandardItem* item)
    {
        logs->get_tree()->setFocus();
        logs->get_tree()->selectionModel()->select(item->index(),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        host_test::push_answers({MSG_BASE::MSG_YES});
        manager()->get_action(107)->trigger();
    }
};
