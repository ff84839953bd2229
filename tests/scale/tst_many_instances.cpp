// A setup of many instances copied from the example: each instance's stored view (its tab,
// the Data tab's zoom and scroll positions, its time bars) comes back when the user first
// shows it, and a save writes every stored value back as it was read, shown or not.

#include "../frame/frame_fixture.h"

#include "ruru_config_widget.h"
#include "ruru_log_widget.h"
#include "ruru_view.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTabBar>
#include <QXmlStreamReader>

#include <functional>
#include <map>

namespace {

constexpr int INSTANCES = 300;
constexpr int CURRENT = 7;

struct STORED_VIEW {
    int active_tab;
    int zoom;
    std::vector<int> timebars;
    int vertical;
    int horizontal;
};

// Spread over what a user leaves behind: every tab kind, zooms, no time bar up to three.
STORED_VIEW stored_view(int i)
{
    STORED_VIEW v;
    v.active_tab = i % 3;
    // Zoomed in far enough to hold with the example's 128 samples.
    v.zoom = 1024 << (i % 4);
    for (int b = 0; b < i % 4; ++b)
        v.timebars.push_back(10 + 30 * b + i % 17);
    v.vertical = i % 2;
    v.horizontal = 5 * (i % 9);
    return v;
}

std::string list(const std::vector<int>& values)
{
    std::string text;
    for (int v : values)
        text += (text.empty() ? "" : " ") + std::to_string(v);
    return text;
}

// instance name -> its stored values, name -> text, as the file holds them.
using STORED_VALUES = std::map<QString, std::map<QString, QString>>;

STORED_VALUES stored_values(const QString& file)
{
    STORED_VALUES out;
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    QXmlStreamReader xml(&f);
    QString instance;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("instance"))
            instance = xml.attributes().value(QLatin1String("name")).toString();
        else if (xml.name() == QLatin1String("value") && !instance.isEmpty()) {
            const QString name = xml.attributes().value(QLatin1String("name")).toString();
            out[instance][name] = xml.readElementText();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return out;
}

class ManyInstancesTest : public FrameFixture {
protected:
    QTabWidget* instance_tabs() const { return layout()->get_instance_tab_widget(); }
    RURU_VIEW* view() const { return layout()->get_view(); }

    // The example's first instance, INSTANCES times under new names, each with its own
    // stored view; the setup opens on instance CURRENT.
    QString write_many()
    {
        QFile demo(QStringLiteral(RURU_DEMO_SETUP));
        EXPECT_TRUE(demo.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(demo.readAll());
        const int from = text.indexOf(QLatin1String("<instance name=\"lumi_0\""));
        const int to = text.indexOf(QLatin1String("</instance>"), from) + int(strlen("</instance>"));
        EXPECT_GT(from, 0);
        QString block = text.mid(from, to - from);
        block.remove(QRegularExpression(QStringLiteral("<value name=\"active tab\">[^<]*</value>\\s*")));
        const int body = block.indexOf(QLatin1Char('>')) + 1;
        std::string instances;
        for (int i = 0; i < INSTANCES; ++i) {
            const STORED_VIEW v = stored_view(i);
            std::string values = value("active tab", std::to_string(v.active_tab))
                                 + value("zoom level numerator", std::to_string(v.zoom))
                                 + value("zoom level denominator", "1")
                                 + value("data vertical scroll position", std::to_string(v.vertical))
                                 + value("data horizontal scroll position", std::to_string(v.horizontal))
                                 + value("setup vertical scroll position", std::to_string(v.vertical));
            if (!v.timebars.empty())
                values += value("timebars", list(v.timebars));
            QString copy = block;
            copy.insert(body, QString::fromStdString(values));
            copy.replace(QLatin1String("name=\"lumi_0\""), QStringLiteral("name=\"lumi_%1\"").arg(i));
            instances += copy.toStdString();
        }
        return write_setup("many.lmx", instances, value("active instance", std::to_string(CURRENT)));
    }

    void expect_view_of(int i)
    {
        SCOPED_TRACE("lumi_" + std::to_string(i));
        const STORED_VIEW v = stored_view(i);
        ASSERT_EQ(manager()->get_current_instance(), i);
        QTabWidget* tabs = layout()->get_data_setup_tab_widget(-1);
        ASSERT_NE(tabs, nullptr);
        EXPECT_TRUE(tabs->isVisible());
        EXPECT_EQ(tabs->currentIndex(), v.active_tab);
        EXPECT_EQ(tabs->count(), 4);
        EXPECT_EQ(std::vector<int>(view()->get_timebars(), view()->get_timebars() + view()->get_timebar_count()),
                  v.timebars);
        if (v.active_tab == 0) {
            EXPECT_EQ(view()->get_zoom_level().get_numerator(), v.zoom);
            EXPECT_EQ(view()->get_zoom_level().get_denominator(), 1);
            EXPECT_EQ(view()->get_scroll_pos(Qt::Vertical), v.vertical);
        } else if (v.active_tab == 1) {
            EXPECT_EQ(view()->get_scroll_pos(Qt::Vertical), v.vertical);
        }
    }
};

TEST_F(ManyInstancesTest, EachInstanceShowsItsStoredViewWhenFirstShownAndSavesItUnchanged)
{
    m_frame->resize(1000, 560);
    m_frame->show();
    process();
    const QString file = write_many();
    open(file);
    ASSERT_EQ(instance_tabs()->count(), INSTANCES);
    ASSERT_EQ(instance_tabs()->currentIndex(), CURRENT);
    for (int i = 0; i < INSTANCES; ++i)
        ASSERT_EQ(instance_tabs()->tabText(i), QStringLiteral("lumi_%1").arg(i));
    expect_view_of(CURRENT);

    // Saved before anything else was shown, every instance's values are the file's.
    const STORED_VALUES read = stored_values(file);
    ASSERT_EQ(read.size(), std::size_t(INSTANCES));
    const QString unshown = path("unshown.lmx");
    ASSERT_TRUE(m_frame->save_file(unshown));
    process();
    EXPECT_EQ(stored_values(unshown), read);

    // The user shows each instance in turn, from the last tab back to the first; the setup is
    // opened again every 50 instances, so that each stretch starts with no other page built.
    for (int i = INSTANCES - 1; i >= 0; --i) {
        if (i % 50 == 49) {
            open(file);
            ASSERT_EQ(instance_tabs()->currentIndex(), CURRENT);
        }
        instance_tabs()->setCurrentIndex(i);
        process();
        expect_view_of(i);
        if (HasFailure())
            return;
    }
    // Shown once, each comes back as it was the second time round.
    for (int i : {0, CURRENT, 30, 49}) {
        instance_tabs()->setCurrentIndex(i);
        process();
        expect_view_of(i);
    }

    const QString shown = path("shown.lmx");
    ASSERT_TRUE(m_frame->save_file(shown));
    process();
    EXPECT_EQ(stored_values(shown), read);
}

// The instance tab bar draws what a plain tab bar of the same tabs draws, wherever the user
// has scrolled it: at the start, in the middle and at the end, and after going back.
TEST_F(ManyInstancesTest, InstanceTabBarPaintsAsAPlainTabBar)
{
    m_frame->resize(1000, 560);
    m_frame->show();
    process();
    open(write_many());
    ASSERT_EQ(instance_tabs()->count(), INSTANCES);
    QTabBar* bar = instance_tabs()->tabBar();

    QTabWidget plain;
    plain.setTabPosition(instance_tabs()->tabPosition());
    for (int i = 0; i < INSTANCES; ++i)
        plain.addTab(new QWidget, instance_tabs()->tabIcon(i), instance_tabs()->tabText(i));
    plain.setCurrentIndex(CURRENT);
    plain.resize(instance_tabs()->size());
    plain.show();
    process();
    ASSERT_EQ(plain.tabBar()->size(), bar->size());

    auto render = [](QTabBar* tab_bar) {
        QImage image(tab_bar->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        tab_bar->render(&image);
        return image;
    };
    for (int i : {CURRENT, 150, INSTANCES - 1, 0, 40}) {
        SCOPED_TRACE(i);
        instance_tabs()->setCurrentIndex(i);
        plain.setCurrentIndex(i);
        process();
        // The icons mark the current instance; the plain bar's follow by hand.
        for (int t = 0; t < INSTANCES; ++t)
            plain.setTabIcon(t, instance_tabs()->tabIcon(t));
        process();
        ASSERT_EQ(plain.tabBar()->tabRect(i), bar->tabRect(i));
        EXPECT_TRUE(render(bar) == render(plain.tabBar()));
    }
}

// The panes of a page not shown leave the hints for later; shown again, the page shows all that
// changed meanwhile, as a page built afresh would, also what a switch of instance alone does
// not refresh (the data logs).
TEST_F(ManyInstancesTest, APageShownAgainShowsWhatChangedWhileItWasNotShown)
{
    m_frame->resize(1000, 560);
    m_frame->show();
    process();
    open(write_many());
    const int other = CURRENT + 1;
    auto log_of = [&](int instance) -> RURU_LOG_WIDGET* {
        for (RURU_LOG_WIDGET* w : m_frame->findChildren<RURU_LOG_WIDGET*>())
            if (w->get_instance() == instance)
                return w;
        return nullptr;
    };
    auto texts = [](QStandardItemModel* model) {
        QStringList out;
        std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int depth) {
            for (int r = 0; r < model->rowCount(parent); ++r) {
                const QModelIndex index = model->index(r, 0, parent);
                out << QString(depth, QLatin1Char(' ')) + index.data().toString();
                walk(index, depth + 1);
            }
        };
        walk(QModelIndex(), 0);
        return out;
    };
    instance_tabs()->setCurrentIndex(other);
    process();
    instance_tabs()->setCurrentIndex(CURRENT);
    process();
    RURU_LOG_WIDGET* log = log_of(other);
    ASSERT_NE(log, nullptr);
    const QStringList before = texts(log->get_model());

    // A new data log for the instance not shown, and the hint an edit of the logs sends.
    SDR_TX_SESSION* session = manager()->get_tx_session();
    session->set_gui_logging(true);
    ASSERT_TRUE(session->create_new_log(other));
    manager()->update_all_views(nullptr, 0x20000008);
    process();

    instance_tabs()->setCurrentIndex(other);
    process();
    ASSERT_EQ(manager()->get_current_instance(), other);
    RURU_LOG_WIDGET fresh(nullptr, other, m_frame.get());
    EXPECT_NE(texts(fresh.get_model()), before);
    EXPECT_EQ(texts(log->get_model()), texts(fresh.get_model()));
    // Of the forms built, only the one on screen lists every instance as a trigger-out target.
    int forms = 0;
    for (RURU_CONFIG_WIDGET* form : m_frame->findChildren<RURU_CONFIG_WIDGET*>()) {
        SCOPED_TRACE(form->get_instance());
        ++forms;
        EXPECT_EQ(form->get_trigger_out_combo()->count() > 1, form->isVisible());
    }
    EXPECT_GE(forms, 2);
    // The page shown paints, after a switch and after the pages are built anew.
    EXPECT_TRUE(log->updatesEnabled());
    manager()->update_all_views(nullptr, 0x10000040);
    process();
    ASSERT_EQ(instance_tabs()->currentIndex(), other);
    EXPECT_TRUE(instance_tabs()->currentWidget()->updatesEnabled());
    ASSERT_NE(log_of(other), nullptr);
    EXPECT_TRUE(log_of(other)->updatesEnabled());
}

}  // namespace
