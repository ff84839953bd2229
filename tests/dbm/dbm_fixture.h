#pragma once
// Fixture of the design-database reader tests: small designs with their keypoint files, and
// after each test no action point borrowed and no keypoint database loaded.

#include "host_fixture.h"

#include "gen_util.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <ostream>
#include <string>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

class DbmFixture : public HostFixture {
protected:
    void TearDown() override
    {
        EXPECT_EQ(host_test::hdb_outstanding(""), 0);
        EXPECT_TRUE(host_test::kpt_loaded().empty()) << host_test::kpt_loaded().size() << " keypoint databases loaded";
        host_test::kpt_unload_all();
        host_test::unload_design();
        HostFixture::TearDown();
    }

    // A design of the given body lines under a fixed header (revision "rev1").
    static std::string design(const std::string& body, const std::string& project_options = " compiled=yes")
    {
        return "brimlow-design 1\n"
               "project demo revision=rev1 family=Alpha" + project_options + "\n"
               "top top src=rtl/top.v:1\n" + body;
    }

    void load(const std::string& body, const std::string& project_options = " compiled=yes")
    {
        ASSERT_TRUE(host_test::load_design(design(body, project_options))) << host_test::design_error();
    }

    void load_demo()
    {
        ASSERT_TRUE(host_test::load_design_file(RURU_DEMO_DESIGN)) << host_test::design_error();
    }

    // Writes a file of the project's database directory ("rev1.map.kpt").
    static void write_db_file(const std::string& name, const std::string& text)
    {
        const QString dir = QString::fromStdString(gen_get_db_dir_path_string());
        ASSERT_FALSE(dir.isEmpty());
        ASSERT_TRUE(QDir().mkpath(dir));
        QFile file(dir + QString::fromStdString(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(QByteArray::fromStdString(text)), qint64(text.size()));
    }

    static int traces_starting(const std::string& prefix)
    {
        const auto& t = host_test::trace();
        return int(std::count_if(t.begin(), t.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
    }

    static QStringList list(std::initializer_list<const char*> items)
    {
        QStringList l;
        for (const char* i : items)
            l << QString::fromUtf8(i);
        return l;
    }
};
