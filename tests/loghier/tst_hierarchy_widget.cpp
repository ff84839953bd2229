// The hierarchy display pane: default states, the filter of an unchecked level, states shared
// by same-named levels, and the separate Setup and Data states of the pane's own instance.

#include "loghier_fixture.h"

#include <QTreeView>

namespace {

class HierarchyWidgetTest : public LogHierFixture {
protected:
    QStandardItem* level(const QStringList& texts, int instance = 0) const
    {
        return item_at(hierarchy_pane(instance)->get_model(), QStringList{""} + texts);
    }
    int stored(const char* key, int instance = 0) const
    {
        return manager()->get_tx_session()->get_instance_at(instance, false)->get_position_data(key);
    }
    std::vector<bool> hidden(int instance = 0) const
    {
        std::vector<bool> result;
        for (const char* node : {"n0", "a|n1", "a|b|n2", "c|a|n3"})
            result.push_back(hierarchy_pane(instance)->is_hidden(node, nullptr));
        return result;
    }
};

TEST_F(HierarchyWidgetTest, ANeverSavedSetupShowsEveryLevelCheckedAndExpanded)
{
    open_setup();
    QTreeView* tree = hierarchy_pane()->get_tree();
    // Root (no top entity name here), a, a|b, c, c|a.
    const QList<QStringList> levels{{}, {"a"}, {"a", "b"}, {"c"}, {"c", "a"}};
    for (const QStringList& texts : levels) {
        SCOPED_TRACE(texts.join('|').toStdString());
        QStandardItem* item = level(texts);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->checkState(), Qt::Checked);
        EXPECT_TRUE(tree->isExpanded(item->index()));
    }
    EXPECT_EQ(level({})->rowCount(), 2);
    EXPECT_EQ(hidden(), (std::vector<bool>{false, false, false, false}));
    // Filling the tree stored nothing and told no one.
    EXPECT_EQ(stored("setup hierarchy root"), -1);
    EXPECT_EQ(stored("setup hierarchy a"), -1);
    EXPECT_TRUE(take_hints().empty());
}

TEST_F(HierarchyWidgetTest, UncheckingALevelHidesOnlyTheNodesDirectlyInIt)
{
    open_setup();
    level({"a"})->setCheckState(Qt::Unchecked);
    EXPECT_EQ(take_hints(), std::vector<unsigned>{0x20000001u});
    // a|b stays checked, so a|b|n2 still shows; c|a is the same name and follows a.
    EXPECT_EQ(hidden(), (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(level({"c", "a"})->checkState(), Qt::Unchecked);
    EXPECT_EQ(stored("setup hierarchy a"), 2);  // expanded, not checked
    EXPECT_EQ(stored("setup hierarchy b"), 3);

    // The root level decides for nodes outside every level; without a top entity name its
    // state is stored under "root".
    level({})->setCheckState(Qt::Unchecked);
    EXPECT_EQ(hidden(), (std::vector<bool>{true, true, false, true}));
    EXPECT_EQ(stored("setup hierarchy root"), 2);
}

TEST_F(HierarchyWidgetTest, SameNamedLevelsTakeOneStoredState)
{
    open_setup();
    // The inner a changes last: its state is the one stored and restored for both.
    level({"c", "a"})->setCheckState(Qt::Unchecked);
    hierarchy_pane()->get_tree()->collapse(level({"c", "a"})->index());
    EXPECT_EQ(stored("setup hierarchy a"), 0);

    hierarchy_pane()->update_hierarchy_tree();
    for (const QStringList& texts : {QStringList{"a"}, QStringList{"c", "a"}}) {
        SCOPED_TRACE(texts.join('|').toStdString());
        EXPECT_EQ(level(texts)->checkState(), Qt::Unchecked);
        EXPECT_FALSE(hierarchy_pane()->get_tree()->isExpanded(level(texts)->index()));
    }
    EXPECT_EQ(hidden(), (std::vector<bool>{false, true, false, true}));
}

TEST_F(HierarchyWidgetTest, SetupAndDataKeepSeparateStatesOfThePanesOwnInstance)
{
    open_setup(2);
    // The user has looked at instance 1 once: its page has its panes.
    QTabWidget* instances = m_frame->get_layout_widget()->get_instance_tab_widget();
    instances->setCurrentIndex(1);
    instances->setCurrentIndex(0);
    process();
    manager()->set_instance(0);
    ASSERT_EQ(tabs(0)->currentIndex(), 1);

    // The pane of instance 1 stores with instance 1, whichever instance is current.
    level({"a"}, 1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(stored("setup hierarchy a", 1), 2);
    EXPECT_EQ(stored("setup hierarchy a", 0), -1);
    hierarchy_pane(1)->update_hierarchy_tree();
    EXPECT_EQ(level({"a"}, 1)->checkState(), Qt::Unchecked);

    level({"a"})->setCheckState(Qt::Unchecked);
    EXPECT_EQ(stored("setup hierarchy a"), 2);
    EXPECT_EQ(stored("data hierarchy a"), -1);

    // A save stores every level: c checked and expanded for Setup.
    EXPECT_EQ(stored("setup hierarchy c"), 3);

    // The Data tab shows its own states: nothing unchecked there yet.
    tabs(0)->setCurrentIndex(0);
    process();
    EXPECT_EQ(level({"a"})->checkState(), Qt::Checked);
    level({"c"})->setCheckState(Qt::Unchecked);
    EXPECT_EQ(stored("data hierarchy c"), 2);
    EXPECT_EQ(stored("setup hierarchy c"), 3);

    tabs(0)->setCurrentIndex(1);
    process();
    EXPECT_EQ(level({"a"})->checkState(), Qt::Unchecked);
    EXPECT_EQ(level({"c"})->checkState(), Qt::Checked);
}

}  // namespace
