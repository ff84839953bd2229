// An instance page made when the user first shows it is the page the window makes for that
// instance when the setup opens on it: the same tabs in the same order, the same panes, each
// control enabled and set alike.

#include "frame_fixture.h"

#include "ruru_layout_widget.h"
#include "ruru_object_widget.h"
#include "ruru_view.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <map>

namespace {

// The lines of a page's description only one side has: "-" at opening, "+" first shown.
std::string differences(const std::string& at_opening, const std::string& shown)
{
    const QStringList a = QString::fromStdString(at_opening).split(QLatin1Char('\n'));
    const QStringList b = QString::fromStdString(shown).split(QLatin1Char('\n'));
    std::string out;
    for (const QString& line : a)
        if (a.count(line) != b.count(line))
            out += "\n- " + line.toStdString();
    for (const QString& line : b)
        if (a.count(line) != b.count(line))
            out += "\n+ " + line.toStdString();
    return out.empty() ? "\nthe same lines in another order" : out;
}

class LazyPageTest : public FrameFixture {
protected:
    QTabWidget* instance_tabs() const { return layout()->get_instance_tab_widget(); }

    // What the user sees of the page of the instance tab shown: its tabs, then every widget in
    // it (the shared node list and canvas aside, which move to whichever page is shown) with
    // its enabled state and what it shows.
    std::string shown_page() const
    {
        QStringList out;
        QTabWidget* pages = tabs(-1);
        if (pages == nullptr)
            return "no tabs";
        for (int i = 0; i < pages->count(); ++i) {
            const QVariant level = pages->widget(i)->property("trigger level");
            out << QStringLiteral("tab %1 %2").arg(pages->tabText(i), level.isValid() ? level.toString() : "-");
        }
        out << QStringLiteral("current tab %1").arg(pages->currentIndex());
        QWidget* shared[] = {layout()->get_view(), layout()->get_object_widget()};
        for (QWidget* w : instance_tabs()->currentWidget()->findChildren<QWidget*>()) {
            if (std::any_of(std::begin(shared), std::end(shared),
                            [w](QWidget* s) { return s == w || s->isAncestorOf(w); }))
                continue;
            QString line = QStringLiteral("%1 %2%3").arg(QString::fromLatin1(w->metaObject()->className()),
                                                        w->isEnabled() ? "enabled" : "disabled",
                                                        w->isHidden() ? " hidden" : "");
            if (auto* combo = qobject_cast<QComboBox*>(w))
                line += QStringLiteral(" [%1 of %2]").arg(combo->currentText()).arg(combo->count());
            else if (auto* button = qobject_cast<QAbstractButton*>(w))
                line += QStringLiteral(" [%1 %2]").arg(button->text(), button->isChecked() ? "on" : "off");
            else if (auto* edit = qobject_cast<QLineEdit*>(w))
                line += QStringLiteral(" [%1]").arg(edit->text());
            else if (auto* label = qobject_cast<QLabel*>(w))
                line += QStringLiteral(" [%1]").arg(label->text());
            out << line;
        }
        return out.join(QLatin1Char('\n')).toStdString();
    }
};

// Each instance in turn is the one the setup opens on; every other one is then shown by its
// tab, as the user clicks it, and must look as it does when the setup opens on it.
TEST_F(LazyPageTest, APageFirstShownIsThePageMadeAtOpening)
{
    const std::string instances =
        // Conditional storage qualifier of an advanced condition, state-based flow.
        instance("lumi_0", "levels=\"2\" sq=\"1\" flow=\"1\"", "<sq_level index=\"0\" basic=\"0\"/>")
        // Everything basic.
        + instance("lumi_1")
        // Start/Stop with an advanced stop, and an advanced second level.
        + instance("lumi_2", "levels=\"3\" sq=\"2\" flow=\"0\"",
                   "<sq_level index=\"2\" basic=\"0\"/><level index=\"1\" basic=\"0\"/>")
        // Segmented: its advanced storage-qualifier condition does not apply.
        + instance("lumi_3", "levels=\"1\" sq=\"1\" flow=\"1\" segmented=\"1\" segment_size=\"64\"",
                   "<sq_level index=\"0\" basic=\"0\"/>");
    constexpr int COUNT = 4;
    m_frame->resize(1200, 800);
    m_frame->show();
    process();

    std::map<int, std::string> at_opening;
    for (int active = 0; active < COUNT; ++active) {
        ASSERT_TRUE(m_frame->new_file());
        process();
        open(write_setup("lazy.lmx", instances, value("active instance", std::to_string(active))));
        ASSERT_EQ(instance_tabs()->count(), COUNT);
        ASSERT_EQ(instance_tabs()->currentIndex(), active);
        at_opening[active] = shown_page();
    }
    // The cases differ where they should.
    const auto has = [&at_opening](int i, const char* line) {
        return at_opening[i].find(std::string("\n") + line + "\n") != std::string::npos;
    };
    EXPECT_TRUE(has(0, "tab Storage Qualifier -3"));
    EXPECT_TRUE(has(2, "tab Stop -1"));
    EXPECT_TRUE(has(2, "tab Advanced Trigger 2 1"));
    EXPECT_FALSE(has(3, "tab Storage Qualifier -3"));

    for (int active = 0; active < COUNT; ++active) {
        ASSERT_TRUE(m_frame->new_file());
        process();
        open(write_setup("lazy.lmx", instances, value("active instance", std::to_string(active))));
        // Shown from the last tab back, then from the first on: each one first shown after
        // another instance, then shown again.
        QList<int> order;
        for (int i = COUNT - 1; i >= 0; --i)
            order << i;
        for (int i = 0; i < COUNT; ++i)
            order << i;
        for (int i : order) {
            SCOPED_TRACE("opened on lumi_" + std::to_string(active) + ", shown lumi_" + std::to_string(i));
            instance_tabs()->setCurrentIndex(i);
            process();
            ASSERT_EQ(manager()->get_current_instance(), i);
            const std::string shown = shown_page();
            EXPECT_TRUE(shown == at_opening[i]) << differences(at_opening[i], shown);
        }
    }
}

}  // namespace
