#pragma once
// An editor frame (the process's main window) whose view is sized by hand, with setups
// written from small XML pieces and helpers to switch the current instance's tab.

#include "editor_fixture.h"
#include "afcq_action.h"
#include "ruru_hierarchy_widget.h"
#include "ruru_layout_widget.h"
#include "ruru_view.h"

#include <QDropEvent>
#include <QFontMetrics>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTabWidget>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

// The parts of one instance of a written setup.
struct SETUP_INSTANCE {
    std::string name = "lumi_0";
    std::string instance_attrs;             // extra attributes of <instance>
    std::string instance_body;              // named values of the instance
    std::string signal_set_attrs = "depth=\"128\"";
    std::string trigger_attrs = "levels=\"1\" sq=\"0\" flow=\"0\"";
    std::string rows;                       // rows of both lists (empty: the default rows)
    std::string trigger_body;               // levels, logs
};

// The column widths a view starts with: the stated widths, each widened to the widest fixed
// title its header cells show alone, so that the title fits the cell's content (the width
// less 2) in the header font.
inline int default_column_width(int column)
{
    constexpr int STATED[23] = {34, 34, 140, 74, 68, 70, 88, 88, 98, 98, 88, 88,
                                110, 101, 101, 101, 101, 101, 101, 101, 101, 107, 78};
    struct TITLES {
        int column;
        std::vector<const char*> titles;
    };
    const TITLES titles[] = {
        {0, {"Type"}}, {1, {"Alias"}}, {2, {"Name"}}, {3, {"Incremental", "Route"}}, {4, {"Debug Port", "Out"}},
        {5, {"Data Enable"}}, {6, {"Trigger Enable"}}, {7, {"Storage Enable"}},
        {8, {"Storage Qualifier", "Transitional"}}, {9, {"Storage Qualifier"}}, {12, {"Trigger Conditions"}},
        {22, {"Segment", "Value"}},
    };
    const QFontMetrics metrics(AFCQ_FONT(54));
    int width = STATED[column];
    for (const TITLES& t : titles)
        for (const char* title : t.titles)
            if (t.column == column)
                width = std::max({width, metrics.horizontalAdvance(QString::fromLatin1(title)) + 2,
                                  metrics.boundingRect(QString::fromLatin1(title)).width() + 2});
    return width;
}

class ViewFixture : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        open_frame();
    }
    void TearDown() override
    {
        close_frame();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EditorFixture::TearDown();
    }

    RURU_LAYOUT_WIDGET* layout() const { return m_frame->get_layout_widget(); }
    RURU_VIEW* view() const { return layout()->get_view(); }
    QTabWidget* tabs() const { return layout()->get_data_setup_tab_widget(-1); }

    // The standalone node "a", the group "bus" of two bits and the node "c" one level down ("sub|c").
    static std::string default_rows()
    {
        return "<row name=\"a\" type=\"16\"/>"
               "<row name=\"bus\" kind=\"1\" gtype=\"5\"/>"
               "<row name=\"bus[1]\" kind=\"3\" type=\"16\"/><row name=\"bus[0]\" kind=\"4\" type=\"16\"/>"
               "<row name=\"sub|c\" type=\"64\"/>";
    }
    static std::string instance_xml(const SETUP_INSTANCE& i)
    {
        const std::string rows = i.rows.empty() ? default_rows() : i.rows;
        return "<instance name=\"" + i.name
               + "\" version=\"3\" active_set=\"set_1\" active_trigger=\"trig_1\" " + i.instance_attrs + ">"
               + i.instance_body + "<signal_set name=\"set_1\" clock=\"clk\" ram=\"0\" " + i.signal_set_attrs
               + ">" + rows + "<trigger name=\"trig_1\" position=\"1\" " + i.trigger_attrs + ">" + rows
               + i.trigger_body + "</trigger></signal_set></instance>";
    }
    static std::string value(const std::string& name, const std::string& values)
    {
        return "<value name=\"" + name + "\">" + values + "</value>";
    }
    QString write_setup(const char* name, const std::vector<SETUP_INSTANCE>& instances,
                        const std::string& session_values = "")
    {
        std::string body;
        for (const SETUP_INSTANCE& i : instances)
            body += instance_xml(i);
        const QString file = path(name);
        const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<lumiscope_setup format=\"1\"><session>"
                                 + session_values + body + "</session></lumiscope_setup>\n";
        EXPECT_TRUE(host_test::write_lmx(file.toStdString(), text));
        return file;
    }
    // Opens the setup as the host would and lets the panes catch up; the view gets a fixed
    // size so that widths and scrolling do not depend on the window.
    void open(const QString& file, QSize size = QSize(1200, 400))
    {
        view()->resize(size);
        ASSERT_TRUE(m_frame->open_file(file));
        process();
        view()->resize(size);
        relayout();
        take_hints();
    }
    void open(const SETUP_INSTANCE& instance, QSize size = QSize(1200, 400))
    {
        open(write_setup("view.lmx", {instance}), size);
    }
    // The view's relayout, as every refresh of an edit ends.
    void relayout()
    {
        view()->on_update(nullptr, 0x20000001);
    }
    // Switches the current instance's tab as a user does (0 Data, 1 Setup).
    void show_tab(int index)
    {
        tabs()->setCurrentIndex(index);
        process();
        relayout();
        take_hints();
    }
    // A press and a release in the type cell of a node row, with the modifiers held.
    void click(int node, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QRect cell;
        ASSERT_TRUE(view()->get_item_rect(3 + node, 0, &cell));
        const QPointF at(cell.center());
        host_test::set_keyboard_modifiers(int(modifiers));
        for (const auto& e : {std::pair{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::LeftButton)},
                              std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons(Qt::NoButton)}}) {
            QMouseEvent event(e.first, at, view()->mapToGlobal(at), Qt::LeftButton, e.second, modifiers);
            QCoreApplication::sendEvent(view(), &event);
        }
        host_test::clear_keyboard_modifiers();
    }
    // The selected rows dragged within the view and dropped at the drop item.
    void drop_rows(int item, bool before, Qt::DropAction action = Qt::MoveAction)
    {
        view()->set_drop_item(item, before);
        QMimeData data;
        data.setData(QStringLiteral("RURU_NODE_CLIPBOARD_FORMAT"), QByteArray());
        QDragEnterEvent enter(QPoint(100, 100), action, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view(), &enter);
        QDropEvent drop(QPointF(100, 100), action, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view(), &drop);
    }
    std::vector<int> column_widths() const
    {
        std::vector<int> widths;
        for (int c = 0; c < view()->get_column_count(); ++c)
            widths.push_back(view()->get_column_width(c));
        return widths;
    }
    std::vector<int> row_heights() const
    {
        std::vector<int> heights;
        const int rows = manager()->get_node_count(-1) + 3;
        for (int r = 0; r < rows; ++r)
            heights.push_back(view()->get_row_height(r));
        return heights;
    }
    // The hierarchy level item of a path ("" the top level).
    QStandardItem* hierarchy_item(const QString& level) const
    {
        RURU_HIERARCHY_WIDGET* hierarchy = layout()->get_hierarchy_widget();
        QStandardItem* top = hierarchy->get_model()->item(0);
        if (level.isEmpty() || top == nullptr)
            return top;
        for (int r = 0; r < top->rowCount(); ++r)
            if (top->child(r)->text() == level)
                return top->child(r);
        return nullptr;
    }
};
