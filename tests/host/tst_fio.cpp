#include "fio_file.h"
#include "gen_util.h"
#include "host_fixture.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

class FioTest : public HostFixture {};

TEST_F(FioTest, FindListsMatchingFilesAsSortedFullPaths)
{
    QTemporaryDir dir;
    for (const char* n : {"libdbg_sed_b.so", "libdbg_sed_a.so", "other.so"}) {
        QFile f(dir.filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    FIO_FIND_DATA data;
    const std::string pattern = dir.path().toStdString() + "/libdbg_sed_*.so";
    long h = FIO_FILE_SYSTEM::findfirst(pattern.c_str(), &data);
    ASSERT_NE(h, -1);
    std::vector<std::string> found{data.name};
    while (FIO_FILE_SYSTEM::findnext(h, &data) == 0)
        found.push_back(data.name);
    FIO_FILE_SYSTEM::findclose(h);
    const std::string base = dir.path().toStdString();
    EXPECT_EQ(found, (std::vector<std::string>{base + "/libdbg_sed_a.so", base + "/libdbg_sed_b.so"}));

    EXPECT_EQ(FIO_FILE_SYSTEM::findfirst((base + "/none_*.so").c_str(), &data), -1);
    EXPECT_TRUE(FIO_FILE_SYSTEM::remove((base + "/other.so").c_str()));
    EXPECT_FALSE(FIO_FILE_SYSTEM::exists((base + "/other.so").c_str()));
}

TEST_F(FioTest, PathsCompareCanonicallyAndRelativise)
{
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString();
    QFile f(dir.filePath("a.lmx"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    EXPECT_TRUE(FIO_PATH(base + "/a.lmx") == FIO_PATH(base + "/sub/../a.lmx"));
    EXPECT_EQ(FIO_PATH(base + "/x/y.lmx").get_relative_to(base), "x/y.lmx");
}

TEST_F(FioTest, ModulePathOverrideAndStringReverse)
{
    host_test::set_module_path("/tmp/plugins");
    EXPECT_EQ(gen_get_module_path(), "/tmp/plugins/");
    host_test::set_module_path("");
    char text[] = "abc";
    EXPECT_STREQ(gen_strrev(text), "cba");
}

}  // namespace
