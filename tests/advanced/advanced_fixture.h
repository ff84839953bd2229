#pragma once
// An editor window with a new setup whose first level is advanced, and a builder of logic
// objects that gives each new object its stored pairs, as the host does when it opens a file.

#include "host_fixture.h"
#include "ruru_frame_wnd.h"
#include "ruru_object.h"
#include "ruru_trigger_object.h"
#include "ruru_tx_manager.h"
#include "sdr_data.h"
#include "sdr_session.h"

#include <QRegularExpression>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using PAIRS = std::initializer_list<std::pair<const char*, const char*>>;

class AdvancedFixture : public HostFixture {
public:
    void SetUp() override
    {
        HostFixture::SetUp();
        m_frame.reset(new RURU_FRAME_WND(qui_get_lmx_frame_info(), QUI_FW_NORMAL));
        ASSERT_TRUE(manager()->new_document(nullptr));
        manager()->set_advanced_trigger(0, true);
        tap_nodes();
    }
    // The nodes the tests' conditions read, tapped for triggering: a to d, m, n, n0 to n63 and a'b\c.
    void tap_nodes()
    {
        std::vector<std::string> names = {"a", "b", "c", "d", "m", "n", "a'b\\c"};
        for (int i = 0; i < 64; ++i)
            names.push_back("n" + std::to_string(i));
        for (const std::string& name : names)
            trigger()->insert(name.c_str(), SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false);
    }
    void TearDown() override
    {
        m_frame.reset();
        HostFixture::TearDown();
    }
    RURU_TX_MANAGER* manager() const { return m_frame->get_tx_manager(); }
    SDR_TX_TRIGGER* trigger() const { return manager()->get_trigger_nodes(0); }
    SDR_DATA_MNEMONICS* mnemonics() const
    {
        return manager()->get_tx_session()->get_data_session()->get_mnemonics();
    }
    RURU_TRIGGER_OBJECT* condition(int level = 0) const
    {
        return dynamic_cast<RURU_TRIGGER_OBJECT*>(trigger()->get_trigger_adv_condition_root(level));
    }
    // A new root of the condition (parent null) or a new last input of parent.
    RURU_OBJECT* add(RURU_OBJECT* parent, PAIRS pairs, int level = 0)
    {
        SDR_TX_TREE_OBJECT* made = parent != nullptr
                                       ? parent->create_child_object(SDR_TX_TREE_OBJECT::CHILD_TRIGGER_CONDITION)
                                       : condition(level)->create_child_object(SDR_TX_TREE_OBJECT::CHILD_TRIGGER_CONDITION);
        auto* object = static_cast<RURU_OBJECT*>(made);
        for (const auto& pair : pairs)
            object->set_attribute(pair.first, pair.second);
        return object;
    }
    RURU_OBJECT* node(RURU_OBJECT* parent, const char* name) { return add(parent, {{"type", "Node"}, {"name", name}}); }
    // The stored pairs of the first level's objects, in the order saved, as "key=value" lines.
    QStringList stored_pairs()
    {
        static const QRegularExpression pair(QStringLiteral("<attr k=\"([^\"]*)\" v=\"([^\"]*)\"/>"));
        static const QRegularExpression level(QStringLiteral("<level index=\"0\".*?</level>"),
                                              QRegularExpression::DotMatchesEverythingOption);
        const QString text = QString::fromStdString(host_test::canonical_text(manager()->get_tx_session()));
        QStringList found;
        auto it = pair.globalMatch(level.match(text).captured(0));
        while (it.hasNext()) {
            const auto m = it.next();
            found << m.captured(1) + QLatin1Char('=') + m.captured(2);
        }
        return found;
    }

    std::unique_ptr<RURU_FRAME_WND> m_frame;
};
