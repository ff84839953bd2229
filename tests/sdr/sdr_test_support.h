#pragma once
// Support for the session-model tests: a generic tree-object class standing in for the
// editor's objects, and a fixture with a scratch directory and sessions on their own roots.

#include "host_fixture.h"
#include "host_test.h"
#include "sdr_session.h"

#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A tree object that keeps its pairs in order (a repeated key replaces the value, an empty
// value clears the key, as the editor's objects fall back to their defaults), lists
// condition children through get_child_* and keeps state-machine children apart, as the
// editor's root does. Its "equation" names the objects below it.
class TEST_TREE_OBJECT : public SDR_TX_TREE_OBJECT {
public:
    SDR_TX_TREE_OBJECT* get_child_object(int index) override
    {
        return index >= 0 && index < int(m_children.size()) ? m_children[std::size_t(index)].get() : nullptr;
    }
    int get_child_count() const override { return int(m_children.size()); }
    SDR_TX_TREE_OBJECT* create_child_object(CHILD_OBJECT_TYPE type) override
    {
        auto& list = type == CHILD_STATE_MACHINE ? m_machines : m_children;
        list.push_back(std::make_unique<TEST_TREE_OBJECT>());
        return list.back().get();
    }
    bool delete_child_object(SDR_TX_TREE_OBJECT* child) override
    {
        auto it = std::find_if(m_children.begin(), m_children.end(),
                               [&](const auto& c) { return c.get() == child; });
        if (it == m_children.end())
            return false;
        m_children.erase(it);
        ++m_deleted;
        return true;
    }
    bool get_equation(std::string* out, SDR_DATA_MNEMONICS*, SDR_TX_TRIGGER*, int level, bool) override
    {
        if (m_children.empty())
            return false;
        *out = "level" + std::to_string(level) + "(";
        for (const auto& c : m_children)
            *out += c->value("name") + ";";
        *out += ")";
        return true;
    }
    bool duplicate_trigger(bool to_power_up) override
    {
        m_duplicates.push_back(to_power_up);
        return true;
    }
    void generate_tree(void*) override {}
    void set_attribute(const char* key, const char* value) override
    {
        auto it = std::find_if(m_attrs.begin(), m_attrs.end(), [&](const auto& a) { return a.first == key; });
        if (*value == '\0') {
            if (it != m_attrs.end())
                m_attrs.erase(it);
        } else if (it != m_attrs.end()) {
            it->second = value;
        } else {
            m_attrs.emplace_back(key, value);
        }
    }
    void get_attributes() override
    {
        for (const auto& a : m_attrs)
            add_attribute(a.first.c_str(), a.second.c_str());
    }

    std::string value(const std::string& key) const
    {
        for (const auto& a : m_attrs)
            if (a.first == key)
                return a.second;
        return "";
    }
    TEST_TREE_OBJECT* child(int index) { return static_cast<TEST_TREE_OBJECT*>(get_child_object(index)); }
    TEST_TREE_OBJECT* add_child(const std::string& name)
    {
        auto* c = static_cast<TEST_TREE_OBJECT*>(create_child_object(CHILD_TRIGGER_CONDITION));
        c->set_attribute("name", name.c_str());
        return c;
    }

    std::vector<std::pair<std::string, std::string>> m_attrs;
    std::vector<std::unique_ptr<TEST_TREE_OBJECT>> m_children;
    std::vector<std::unique_ptr<TEST_TREE_OBJECT>> m_machines;
    std::vector<bool> m_duplicates;
    int m_deleted = 0;
};

// An editor session with its own root; the root outlives the session, as in the editor.
struct TEST_SESSION {
    TEST_TREE_OBJECT root;
    SDR_TX_SESSION session{&root};
};

class SdrFixture : public HostFixture {
protected:
    std::string path(const std::string& name) const { return m_dir.filePath(QString::fromStdString(name)).toStdString(); }
    static TEST_TREE_OBJECT* as_test(SDR_TX_TREE_OBJECT* o) { return static_cast<TEST_TREE_OBJECT*>(o); }
    // The last message shown is the open error for this path.
    static void expect_open_error(const std::string& file)
    {
        ASSERT_FALSE(host_test::messages().empty());
        const auto& m = host_test::messages().back();
        EXPECT_EQ(m.kind, "E");
        EXPECT_EQ(m.id, "EHOST_LMX_OPEN");
        EXPECT_EQ(m.text.rfind("Cannot open Lumiscope File \"" + file + "\": ", 0), 0u) << m.text;
    }

    QTemporaryDir m_dir;
};
