#pragma once
// Find targets that record their hits, and a frame on a setup whose node rows sit at several
// hierarchy levels, for the dialogs' tests.

#include "../frame/frame_fixture.h"

#include "host_test.h"
#include "ruru_hierarchy_widget.h"
#include "uib_find.h"

#include <QStandardItemModel>

#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

struct FindHit {
    int index;
    unsigned long start, end;
    bool operator==(const FindHit& other) const
    {
        return index == other.index && start == other.start && end == other.end;
    }
};

inline std::ostream& operator<<(std::ostream& out, const FindHit& hit)
{
    return out << "{" << hit.index << ", " << hit.start << ", " << hit.end << "}";
}

// A target over a fixed text that appends each hit to a log.
class FAKE_FIND_TARGET : public UIB_FIND_TARGET {
public:
    FAKE_FIND_TARGET(std::vector<FindHit>* log, int index, std::string text, unsigned category)
        : m_log(log), m_index(index), m_text(std::move(text))
    {
        set_type(GEN_BITSET<unsigned>(category));
    }
    const char* get_text() override { return m_text.c_str(); }
    void find_action(unsigned long start, unsigned long end) override { m_log->push_back({m_index, start, end}); }
    void replace_action(unsigned long, unsigned long, const char*) override {}

private:
    std::vector<FindHit>* m_log;
    int m_index;
    std::string m_text;
};

// A target list the test owns.
struct FakeTargets {
    using Hit = FindHit;
    FakeTargets(std::initializer_list<std::pair<const char*, unsigned>> texts)
    {
        for (const auto& t : texts)
            list.push_back(new FAKE_FIND_TARGET(&hits, int(list.size()), t.first, t.second));
    }
    ~FakeTargets()
    {
        for (UIB_FIND_TARGET* t : list)
            delete t;
    }
    FakeTargets(const FakeTargets&) = delete;
    FakeTargets& operator=(const FakeTargets&) = delete;

    UIB_FIND_TARGET_LIST list;
    std::vector<FindHit> hits;
};

// The questions asked so far, by help key.
inline std::vector<std::string> questions()
{
    std::vector<std::string> ids;
    for (const auto& m : host_test::messages())
        if (m.kind == "YN")
            ids.push_back(m.id);
    return ids;
}

// Notices (OK messages) shown so far, as their texts.
inline std::vector<std::string> notices()
{
    std::vector<std::string> texts;
    for (const auto& m : host_test::messages())
        if (m.kind == "O")
            texts.push_back(m.text);
    return texts;
}

class DialogsFrameFixture : public FrameFixture {
protected:
    // Rows of both lists, in order: n0, a|n1, the group bus (a|bus[1], a|bus[0]) and c|a|n3.
    static std::string rows()
    {
        return "<row name=\"n0\" type=\"16\"/><row name=\"a|n1\" type=\"16\"/>"
               "<row name=\"bus\" kind=\"1\" gtype=\"5\"/>"
               "<row name=\"a|bus[1]\" kind=\"3\" type=\"16\"/><row name=\"a|bus[0]\" kind=\"4\" type=\"16\"/>"
               "<row name=\"c|a|n3\" type=\"16\"/>";
    }
    void open_setup()
    {
        const std::string instance =
            "<instance name=\"lumi_0\" version=\"3\" active_set=\"set_1\" active_trigger=\"trig_1\">"
            "<signal_set name=\"set_1\" clock=\"clk\" depth=\"128\" ram=\"0\">"
            + rows() + "<trigger name=\"trig_1\" position=\"1\" levels=\"1\" sq=\"0\" flow=\"0\">" + rows()
            + "</trigger></signal_set></instance>";
        open(write_setup("dialogs.lmx", instance));
    }
    // Unchecks a level of the hierarchy display ({} the root level).
    void hide_level(const QStringList& texts)
    {
        QStandardItem* item = layout()->get_hierarchy_widget()->get_model()->invisibleRootItem();
        for (const QString& text : QStringList{""} + texts) {
            QStandardItem* next = nullptr;
            for (int row = 0; item != nullptr && row < item->rowCount(); ++row)
                if (item->child(row)->text() == text)
                    next = item->child(row);
            item = next;
        }
        ASSERT_NE(item, nullptr) << texts.join('|').toStdString();
        item->setCheckState(Qt::Unchecked);
        process();
    }
};
