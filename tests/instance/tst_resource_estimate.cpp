// The resource columns of the instance table: per instance the logic cells, memory bits and
// the memory blocks of each size its sample buffer needs, judged against the blocks counted so
// far, and the header totals.

#include "instance_fixture.h"
#include "ice_ram_usage.h"

namespace {

constexpr int SMALL = 0;
constexpr int MEDIUM = 1;
constexpr int LARGE = 2;

struct INSTANCE_SPEC {
    int width;  // data nodes
    int depth;
    int ram;    // 0 Auto, 1 Brook/Creek (medium), 2 Pebble/Silt (small), 3 Lake/Bay (large)
};

struct BLOCKS {
    int type;
    int used;
    int total;
};

class ResourceEstimateTest : public InstanceFixture {
protected:
    void SetUp() override
    {
        InstanceFixture::SetUp();
        ASSERT_TRUE(manager()->new_document(nullptr));
        process();
    }

    // A setup of exactly these instances, then the pane's refresh.
    void build(const std::vector<INSTANCE_SPEC>& instances)
    {
        while (manager()->get_num_instances() > 0)
            ASSERT_TRUE(manager()->remove_instance(0));
        for (std::size_t i = 0; i < instances.size(); ++i) {
            ASSERT_TRUE(manager()->add_instance());
            const int index = manager()->get_num_instances() - 1;
            SDR_TX_TRIGGER* trigger = session()->get_trigger_at(index, false);
            SDR_TX_SIGNAL_SET* set = session()->get_signal_set_at(index, false);
            ASSERT_NE(trigger, nullptr);
            for (int n = 0; n < instances[i].width; ++n)
                ASSERT_GE(trigger->insert(("n" + std::to_string(n)).c_str(), SDR_STYPE_REGISTER,
                                          SDR_TAP_PRE_SYNTHESIS, false),
                          0);
            set->set_sample_depth(instances[i].depth);
            set->set_ram_type(SDR_CORVANE_RAM_TYPE(instances[i].ram));
            ASSERT_EQ(manager()->get_corvane_ram_type(index), instances[i].ram);
        }
        refresh();
        ASSERT_EQ(model()->rowCount(), int(instances.size()));
    }
    QStringList usage(int row) const
    {
        QStringList texts;
        for (int c = 2; c <= 6; ++c)
            texts << cell(row, c);
        return texts;
    }
    QStringList header() const
    {
        QStringList labels;
        for (int c = 0; c < model()->columnCount(); ++c)
            labels << model()->headerData(c, Qt::Horizontal).toString();
        return labels;
    }
    // Logic cells of the host's estimate for one level: 20 + 8 * trigger width + 2 * data width.
    static QString cells(int width) { return QStringLiteral("%1 cells").arg(20 + 10 * width); }
    static QString bits(int width, int depth) { return QStringLiteral("%1 bits").arg(width * depth); }
};

}  // namespace

TEST_F(ResourceEstimateTest, BlocksByRamTypeAgainstEverythingCountedSoFar)
{
    struct Case {
        const char* name;
        std::vector<BLOCKS> blocks;  // used by the design and device totals
        std::vector<INSTANCE_SPEC> instances;
        std::vector<QStringList> rows;  // small, medium, large
        QStringList totals;             // small, medium, large headers
    };
    const Case cases[] = {
        {"fits alone but not together",
         {{MEDIUM, 0, 10}},
         {{8, 4096, 1}, {8, 4096, 1}},
         {{"0 blocks", "8 blocks", "0 blocks"}, {"0 blocks", "Can't fit 8 blocks", "0 blocks"}},
         {"Small: 0/96", "Medium: 16/10", "Large: 0/2"}},
        {"each size on its own",
         {{SMALL, 4, 96}, {MEDIUM, 2, 48}, {LARGE, 1, 4}},
         {{2, 1024, 2}, {4, 2048, 1}, {64, 4096, 3}},
         {{"4 blocks", "0 blocks", "0 blocks"}, {"0 blocks", "2 blocks", "0 blocks"},
          {"0 blocks", "0 blocks", "2 blocks"}},
         {"Small: 8/96", "Medium: 4/48", "Large: 3/4"}},
        {"crossing the total and after it",
         {{SMALL, 2, 4}},
         {{1, 512, 2}, {1, 1024, 2}, {1, 512, 2}},
         {{"1 blocks", "0 blocks", "0 blocks"}, {"Can't fit 2 blocks", "0 blocks", "0 blocks"},
          {"Can't fit 1 blocks", "0 blocks", "0 blocks"}},
         {"Small: 6/4", "Medium: 0/48", "Large: 0/2"}},
        // A buffer that fits nowhere shows "NA" and its -1 is counted too, so the later ones
        // are judged against one block less.
        {"does not fit its type",
         {{SMALL, 3, 4}},
         {{8, 4096, 2}, {1, 512, 2}, {1, 512, 2}},
         {{"NA", "NA", "NA"}, {"1 blocks", "0 blocks", "0 blocks"}, {"1 blocks", "0 blocks", "0 blocks"}},
         {"Small: 4/4", "Medium: 0/48", "Large: 0/2"}},
        // With nothing used before, the -1 leaves a used count below 0: no header has a count.
        {"does not fit, nothing used before",
         {{SMALL, 0, 4}},
         {{8, 4096, 2}},
         {{"NA", "NA", "NA"}},
         {"Small: NA", "Medium: NA", "Large: NA"}},
        {"no data nodes needs no blocks",
         {},
         {{0, 128, 1}},
         {{"0 blocks", "0 blocks", "0 blocks"}},
         {"Small: 0/96", "Medium: 0/48", "Large: 0/2"}},
        // A depth of 0 fits no block: -1 medium blocks, counted.
        {"depth 0 is estimated with width 1",
         {},
         {{3, 0, 1}},
         {{"NA", "NA", "NA"}},
         {"Small: NA", "Medium: NA", "Large: NA"}},
        {"a device without totals",
         {{SMALL, 5, ICE_RAM_USAGE_GUI::NO_TOTAL}},
         {{8, 4096, 1}},
         {{"0 blocks", "8 blocks", "0 blocks"}},
         {"Small: 5", "Medium: 8", "Large: 0"}},
        {"no instances",
         {{SMALL, 3, 96}, {LARGE, 1, 2}},
         {},
         {},
         {"Small: 3/96", "Medium: 0/48", "Large: 1/2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_test::reset();
        for (const BLOCKS& b : c.blocks)
            host_test::set_ram_blocks(b.type, b.used, b.total);
        build(c.instances);
        int total_cells = 0;
        int total_bits = 0;
        for (std::size_t r = 0; r < c.instances.size(); ++r) {
            SCOPED_TRACE(r);
            const INSTANCE_SPEC& spec = c.instances[r];
            total_cells += 20 + 10 * spec.width;
            total_bits += spec.width * spec.depth;
            EXPECT_EQ(usage(int(r)), QStringList({cells(spec.width), bits(spec.width, spec.depth)}) + c.rows[r]);
        }
        EXPECT_EQ(header(), QStringList({"Instance", "Status", QStringLiteral("LEs: %1").arg(total_cells),
                                         QStringLiteral("Memory: %1").arg(total_bits)})
                                + c.totals);
    }
}

// Auto instances are placed after the others, by the model's choice, in halves when the whole
// buffer fits nowhere; families outside the split set count everything as medium blocks.
TEST_F(ResourceEstimateTest, AutoPlacementAndFamilies)
{
    const std::string gamma = "brimlow-design 1\nproject g revision=g family=Gamma compiled=yes\ntop top\n"
                              "assign 283 Gamma\n";
    const std::string omicron = "brimlow-design 1\nproject o revision=o family=Omicron compiled=yes\ntop top\n"
                                "assign 283 Omicron\n";
    struct Case {
        const char* name;
        const std::string* design;  // null: the example design (family Alpha); "": no project
        std::vector<BLOCKS> blocks;
        std::vector<INSTANCE_SPEC> instances;
        std::vector<QStringList> rows;
        QStringList totals;
    };
    const std::string none;
    const Case cases[] = {
        {"Auto in halves",
         nullptr,
         {{SMALL, 0, 0}, {MEDIUM, 0, 8}, {LARGE, 0, 0}},
         {{12, 4096, 0}},
         {{"0 blocks", "12 blocks", "0 blocks"}},
         {"Small: 0/0", "Medium: 12/8", "Large: 0/0"}},
        {"Auto in the type the model chose",
         nullptr,
         {{SMALL, 0, 96}, {MEDIUM, 0, 48}, {LARGE, 0, 2}},
         {{64, 4096, 0}, {1, 512, 0}},
         {{"0 blocks", "0 blocks", "2 blocks"}, {"1 blocks", "0 blocks", "0 blocks"}},
         {"Small: 1/96", "Medium: 0/48", "Large: 2/2"}},
        {"Auto counted after the fixed types",
         nullptr,
         {{MEDIUM, 0, 8}, {LARGE, 0, 0}},
         {{4, 4096, 0}, {8, 4096, 1}},
         {{"0 blocks", "4 blocks", "0 blocks"}, {"0 blocks", "8 blocks", "0 blocks"}},
         {"Small: 0/96", "Medium: 12/8", "Large: 0/0"}},
        {"Auto that fits nowhere",
         nullptr,
         {{SMALL, 0, 0}, {MEDIUM, 0, 0}, {LARGE, 0, 0}},
         {{1, 4096, 0}},
         {{"Can't fit", "Can't fit", "Can't fit"}},
         {"Small: 0/0", "Medium: 0/0", "Large: 0/0"}},
        {"no project", &none, {}, {{8, 4096, 1}, {64, 4096, 0}},
         {{"0 blocks", "8 blocks", "0 blocks"}, {"0 blocks", "0 blocks", "2 blocks"}},
         {"Small: NA", "Medium: NA", "Large: NA"}},
        {"no project, Auto fits nowhere",
         &none,
         {{SMALL, 0, 0}, {MEDIUM, 0, 0}, {LARGE, 0, 0}},
         {{1, 4096, 0}},
         {{"NA", "NA", "NA"}},
         {"Small: NA", "Medium: NA", "Large: NA"}},
        {"family outside the split set", &gamma, {}, {{8, 4096, 2}, {4, 4096, 0}},
         {{"0 blocks", "8 blocks", "0 blocks"}, {"0 blocks", "4 blocks", "0 blocks"}},
         {"Small: 0/0", "Medium: 12/128", "Large: 0/0"}},
        {"family outside the split set without device totals", &omicron, {}, {{1, 512, 2}},
         {{"0 blocks", "1 blocks", "0 blocks"}},
         {"Small: 0", "Medium: 1", "Large: 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_test::reset();
        host_test::unload_design();
        if (c.design == nullptr)
            ASSERT_TRUE(host_test::load_design_file(RURU_DEMO_DESIGN));
        else if (!c.design->empty())
            ASSERT_TRUE(host_test::load_design(*c.design)) << host_test::design_error();
        for (const BLOCKS& b : c.blocks)
            host_test::set_ram_blocks(b.type, b.used, b.total);
        build(c.instances);
        for (std::size_t r = 0; r < c.instances.size(); ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(usage(int(r)).mid(2), c.rows[r]);
        }
        EXPECT_EQ(header().mid(4), c.totals);
    }
}

TEST_F(ResourceEstimateTest, PowerUpRowsAreNotCountedAndTheTableKeepsItsSelectionAndTips)
{
    host_test::set_ram_blocks(MEDIUM, 0, 48);
    build({{8, 4096, 1}, {4, 4096, 1}});
    ASSERT_TRUE(manager()->enable_powerup_trigger(0, true));
    manager()->update_all_views(nullptr, 0x10000070);
    process();
    ASSERT_EQ(model()->rowCount(), 2);
    ASSERT_TRUE(model()->item(0, 0)->hasChildren());
    EXPECT_EQ(model()->columnCount(model()->index(0, 0)), 1);
    select({{1, false}});
    refresh();
    EXPECT_EQ(usage(0).mid(2), (QStringList{"0 blocks", "8 blocks", "0 blocks"}));
    EXPECT_EQ(usage(1).mid(2), (QStringList{"0 blocks", "4 blocks", "0 blocks"}));
    EXPECT_EQ(header().mid(2), (QStringList{"LEs: 160", "Memory: 49152", "Small: 0/96", "Medium: 12/48", "Large: 0/2"}));
    EXPECT_TRUE(table()->selectionModel()->isRowSelected(1, QModelIndex()));
    EXPECT_FALSE(table()->selectionModel()->isRowSelected(0, QModelIndex()));
    const char* const tips[] = {nullptr, nullptr, nullptr, nullptr, "Small Memory Block Types:Pebble, Gravel",
                                "Medium Memory Block Types:Brook, Creek, Rill, River",
                                "Large Memory Block Types:Lagoon, Bay, Ocean"};
    for (int col = 0; col < 7; ++col) {
        SCOPED_TRACE(col);
        const QVariant tip = model()->headerData(col, Qt::Horizontal, Qt::ToolTipRole);
        EXPECT_EQ(tip.toString(), tips[col] != nullptr ? QString::fromLatin1(tips[col]) : QString());
    }
}

// A switch of instance reads the figures again but writes nothing when they stand: an edit of
// either instance made before it, with no hint of its own, shows with the switch, and the
// switch back shows the figures as they now are.
TEST_F(ResourceEstimateTest, FiguresFollowEditsMadeBetweenSwitches)
{
    host_test::set_ram_blocks(MEDIUM, 0, 48);
    build({{4, 512, 1}, {2, 512, 1}});
    // The window's instance tabs follow the new setup, as an edit of its instances has them do.
    manager()->update_all_views(nullptr, 0x10000070);
    process();
    QTabWidget* tabs = m_frame->get_layout_widget()->get_instance_tab_widget();
    ASSERT_EQ(tabs->count(), 2);
    auto switch_to = [&](int tab) {
        tabs->setCurrentIndex(tab);
        process();
        take_hints();
    };
    auto add_nodes = [&](int instance, int from, int count) {
        SDR_TX_TRIGGER* trigger = session()->get_trigger_at(instance, false);
        for (int n = from; n < from + count; ++n)
            ASSERT_GE(trigger->insert(("m" + std::to_string(n)).c_str(), SDR_STYPE_REGISTER,
                                      SDR_TAP_PRE_SYNTHESIS, false),
                      0);
    };
    // The totals of cells and bits, and the medium blocks.
    auto totals = [&] { return header().mid(2, 2) << header().value(5); };
    switch_to(1);
    EXPECT_EQ(usage(0), QStringList({cells(4), bits(4, 512), "0 blocks", "1 blocks", "0 blocks"}));
    EXPECT_EQ(totals(), QStringList({"LEs: 100", "Memory: 3072", "Medium: 2/48"}));

    // Instance 0 gains nodes while instance 1 is shown; nothing tells the pane.
    add_nodes(0, 0, 8);
    switch_to(0);
    EXPECT_EQ(usage(0), QStringList({cells(12), bits(12, 512), "0 blocks", "2 blocks", "0 blocks"}));
    EXPECT_EQ(usage(1), QStringList({cells(2), bits(2, 512), "0 blocks", "1 blocks", "0 blocks"}));
    EXPECT_EQ(totals(), QStringList({"LEs: 180", "Memory: 7168", "Medium: 3/48"}));

    // The shown instance's depth and the other's RAM type change before the switch back.
    session()->get_signal_set_at(0, false)->set_sample_depth(4096);
    session()->get_signal_set_at(1, false)->set_ram_type(SDR_CORVANE_RAM_TYPE(2));
    switch_to(1);
    EXPECT_EQ(usage(0), QStringList({cells(12), bits(12, 4096), "0 blocks", "12 blocks", "0 blocks"}));
    EXPECT_EQ(usage(1), QStringList({cells(2), bits(2, 512), "2 blocks", "0 blocks", "0 blocks"}));
    EXPECT_EQ(totals(), QStringList({"LEs: 180", "Memory: 50176", "Medium: 12/48"}));
    EXPECT_TRUE(header().value(4).startsWith("Small: 2/")) << header().value(4).toStdString();

    // Rows made anew hold no figures until the estimate writes them again.
    switch_to(0);
    model()->setRowCount(0);
    pane()->update_instance_list();
    switch_to(1);
    EXPECT_EQ(usage(1), QStringList({cells(2), bits(2, 512), "2 blocks", "0 blocks", "0 blocks"}));
}
