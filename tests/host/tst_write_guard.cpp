// Every file the program writes goes through the host's one safe-write path (h/fio_safe_write.h):
// all or nothing, and never over a setup that an editor window of the process holds open but by
// that window's own save. This test reads the program's sources and fails on any other write of a
// file, on a writer of the safe path that is not listed below with where its file's name comes
// from, and on any write but the setup's save that claims to be a window's own.

#include "source_code.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using RULE = SOURCE_RULE;

// Ways of writing a file other than the safe path, as the sources spell them.
const RULE WRITE_RULES[] = {
    {"a file opened for writing", R"(\bopen\s*\([^;{}]*\b(WriteOnly|ReadWrite|Append|Truncate|NewOnly)\b)"},
    {"a C or C++ stream", R"(\b[ow]?fstream\b|\bf(re|d)?open\s*\()"},
    {"a POSIX open for writing", R"(\b(open(at)?|creat)\s*\([^;{}]*\bO_(WRONLY|RDWR|CREAT|TRUNC|APPEND)\b)"},
    {"a file copied, moved or linked",
     R"(\bQFile::(copy|rename|link)\b|\.(copy|rename|link)\s*\(\s*[^)\s]|(::|\b)(rename|renameat2?|linkat|link|symlink|symlinkat|ftruncate)\s*\(|\bstd::filesystem::(copy\w*|rename)\b)"},
    {"a picture or document saved to a file",
     R"(\.save\s*\(\s*(QString|QLatin1String|path|file|name|\w*(path|file|name)\w*)\b|\bsetOutputFileName\s*\(|\bQPdfWriter\b|\bQSaveFile\b|\bQImageWriter\s+\w+\s*\(\s*[^)])"},
    {"QSettings on a path", R"(\bQSettings\s+\w+\s*[({]|\bQSettings\s*[({]|\bnew\s+QSettings\b)"},
    {"a Tcl write of a file", R"(\bTcl_(FS)?(OpenFileChannel|CopyFile|RenameFile|CreateDirectory)\w*\s*\()"},
};

// The writes outside the safe path, each reviewed: file, rule, how many.
struct ALLOWED {
    const char* file;
    const char* rule;
    int count;
    const char* reason;
};
const ALLOWED ALLOWED_WRITES[] = {
    {"host/core/fio_temp_file.cpp", "a POSIX open for writing", 1, "the safe path's temporary file"},
    {"host/core/fio_temp_file.cpp", "a file copied, moved or linked", 1, "the safe path's rename over the target"},
    {"host/core/fio_safe_write.cpp", "a file opened for writing", 3,
     "the safe path's own device, and the drafts of a settings file in a private scratch folder"},
    {"host/core/fio_safe_write.cpp", "QSettings on a path", 3,
     "QSettings writes only a path: the draft in a private scratch folder, whose bytes then take the safe path"},
    {"host/sdr/lmx_writer.cpp", "a file opened for writing", 2, "a QBuffer in memory"},
    {"host/sdr/sdr_test_api.cpp", "a file opened for writing", 2,
     "a QBuffer in memory, and the test interface's writer of the tests' own fixture setups"},
    {"host/tcl/atcl_test_commands.cpp", "a file opened for writing", 1, "a QBuffer in memory: grab's picture"},
    {"rid/evur/ruru_view_export.cpp", "a file opened for writing", 1, "a QBuffer in memory: the exported image"},
    {"host/tcl/atcl_test_commands.cpp", "a picture or document saved to a file", 1,
     "the printer's file name for print: print_file prints to a scratch draft and writes the named file through "
     "the safe path"},
    {"host/ui/qui_frame.cpp", "a picture or document saved to a file", 4,
     "the printer's file name: the pages go to a draft in a scratch folder, the named file is written through "
     "the safe path"},
};

// The writers through the safe path: file, how many, what each writes and where its name comes
// from. A new writer is listed here and gets a row in the table of writers over the open setup
// (tests/frame/writers_over_setup.tcl, or tests/sdr/tst_sdr_held_setup.cpp where no command
// reaches it).
struct WRITER {
    const char* file;
    int count;
    const char* what;
};
const WRITER WRITERS[] = {
    {"host/sdr/sdr_tx_session.cpp", 1, "the setup's save: the window's file, or the name Save As was given"},
    {"host/sim/sim_compile.cpp", 1,
     "the compile's programming file: the setup's name with its extension replaced by \".sif\""},
    {"host/design/kpt_keypoints.cpp", 1,
     "the compile's keypoint files: the project's db folder, the revision's name and \".map.kpt\", \".cmp.kpt\""},
    {"host/sdr/sdr_sif.cpp", 1, "an attached programming file extracted: the name the user picked, or a scratch file"},
    {"host/sim/ice_export.cpp", 1, "the CSV, table and VCD exports: the name typed in the export dialog"},
    {"rid/evur/ruru_view_export.cpp", 1, "the image exports: the name typed in the export dialog"},
    {"rid/evur/ruru_list_view.cpp", 1,
     "the listing: the name given, else the setup's name without its \".lmx\", the instance's and \".txt\""},
    {"host/ui/qui_frame.cpp", 1, "print to a file: the name picked in the printer dialog"},
    {"host/tcl/atcl_test_commands.cpp", 1, "the test command grab: the name given"},
    {"host/sci/sci_utility.cpp", 1, "the wizard's Verilog: the folder and the module's name given, and \".v\""},
    {"host/design/acf_assignment.cpp", 1, "the project's assignments: \"assignments.ini\" in the project's folder"},
    {"host/core/cfgq.cpp", 2, "the preferences: \"brimlow.ini\" in the settings folder"},
};

// The safe path itself: its declarations and definitions, and its own calls.
const char* const SAFE_PATH[] = {"h/fio_safe_write.h", "host/core/fio_safe_write.cpp", "host/core/host_internal.h"};

const RULE WRITER_RULE = {"a write through the safe path",
                          R"(\bFIO_SAFE_WRITE(_BUFFER)?\s+\w+\s*[({]|\bfio_safe_write_file\s*\(|\bwrite_settings_file\s*\()"};
// A write that names the window whose setup it is: the one write allowed over a held setup.
const RULE HOLDER_RULE = {"a write as a window's own save", R"(\bFIO_SAFE_WRITE\s+\w+\s*\([^;(){}]*,)"};

using FOUND = SOURCE_MATCHES;

TEST(WriteGuard, EveryWriteOfAFileGoesThroughTheSafePathOrIsAReviewedException)
{
    FOUND found = matches_in(QStringLiteral(RURU_SOURCE_DIR), std::vector<RULE>(std::begin(WRITE_RULES), std::end(WRITE_RULES)));
    for (const ALLOWED& allowed : ALLOWED_WRITES) {
        std::vector<int>& lines = found[allowed.file][allowed.rule];
        // Kept exact, so that a write that goes away leaves no room for a new one.
        EXPECT_EQ(int(lines.size()), allowed.count)
            << allowed.file << ": " << allowed.rule << " is allowed " << allowed.count << " times (" << allowed.reason
            << ")";
        lines.clear();
    }
    for (const auto& [file, rules] : found)
        for (const auto& [rule, lines] : rules)
            for (int line : lines)
                ADD_FAILURE() << file << ":" << line << ": " << rule
                              << " that bypasses the safe path (h/fio_safe_write.h): write through it, which "
                                 "keeps the old file on a failure and never replaces a setup a window holds "
                                 "open, or review the write and list it in ALLOWED_WRITES with its reason";
}

TEST(WriteGuard, EveryWriterThroughTheSafePathIsListedWithWhereItsNameComesFrom)
{
    FOUND found = matches_in(QStringLiteral(RURU_SOURCE_DIR), {WRITER_RULE, HOLDER_RULE});
    for (const char* file : SAFE_PATH)
        found.erase(file);
    for (const WRITER& writer : WRITERS) {
        std::vector<int>& lines = found[writer.file][WRITER_RULE.name];
        EXPECT_EQ(int(lines.size()), writer.count)
            << writer.file << ": " << writer.count << " writes are listed (" << writer.what << ")";
        lines.clear();
    }
    // Only the setup's save writes as a window's own: any other write over a held setup is refused.
    std::vector<int>& own = found["host/sdr/sdr_tx_session.cpp"][HOLDER_RULE.name];
    EXPECT_EQ(own.size(), 1u) << "the setup's save writes as its window's own";
    own.clear();
    for (const auto& [file, rules] : found)
        for (const auto& [rule, lines] : rules)
            for (int line : lines)
                ADD_FAILURE() << file << ":" << line << ": " << rule
                              << (std::string(rule) == HOLDER_RULE.name
                                      ? ": only the setup's own save may replace the setup its window holds"
                                      : ": a writer not listed: list it in WRITERS with where its file's name "
                                        "comes from, and give it a row in the table of writers over the open "
                                        "setup");
}

// The guard sees the spellings of a write and nothing in comments or texts.
TEST(WriteGuard, TheGuardTellsWritesFromCommentsAndTexts)
{
    struct CASE {
        const char* code;
        const char* rule;  // null: no write outside the safe path
    };
    const CASE cases[] = {
        {"QFile file(path);\nif (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;", "a file opened for writing"},
        {"f.open(QIODevice::Append);", "a file opened for writing"},
        {"std::ofstream out(path);", "a C or C++ stream"},
        {"FILE* f = fopen(path, \"w\");", "a C or C++ stream"},
        {"const int fd = ::open(name,\n O_WRONLY | O_CREAT);", "a POSIX open for writing"},
        {"QFile::copy(from, to);", "a file copied, moved or linked"},
        {"::rename(from, to);", "a file copied, moved or linked"},
        {"image.save(file_name);", "a picture or document saved to a file"},
        {"printer.setOutputFileName(name);", "a picture or document saved to a file"},
        {"QSaveFile out(path);", "a picture or document saved to a file"},
        {"QSettings ini(path, QSettings::IniFormat);", "QSettings on a path"},
        {"file.open(QIODevice::ReadOnly);", nullptr},
        {"image.save(&buffer, \"PNG\");", nullptr},
        {"painter.save();", nullptr},
        {"text.truncate(4);", nullptr},
        {"// QFile f(p); f.open(QIODevice::WriteOnly);", nullptr},
        {"/* std::ofstream out(path); */", nullptr},
        {"msg(\"cannot open(WriteOnly)\");", nullptr},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.code);
        const QString code = code_of(QString::fromLatin1(c.code));
        std::vector<std::string> matched;
        for (const RULE& rule : WRITE_RULES)
            if (QRegularExpression(QString::fromLatin1(rule.pattern)).match(code).hasMatch())
                matched.push_back(rule.name);
        EXPECT_EQ(matched, c.rule != nullptr ? std::vector<std::string>{c.rule} : std::vector<std::string>{});
    }
    // A writer of the safe path, and one that claims to be a window's save.
    EXPECT_TRUE(QRegularExpression(QString::fromLatin1(WRITER_RULE.pattern)).match(QStringLiteral("FIO_SAFE_WRITE_BUFFER out(path);")).hasMatch());
    EXPECT_TRUE(QRegularExpression(QString::fromLatin1(WRITER_RULE.pattern)).match(QStringLiteral("fio_safe_write_file(f, b);")).hasMatch());
    EXPECT_TRUE(QRegularExpression(QString::fromLatin1(HOLDER_RULE.pattern)).match(QStringLiteral("FIO_SAFE_WRITE file(name, this);")).hasMatch());
    EXPECT_FALSE(QRegularExpression(QString::fromLatin1(HOLDER_RULE.pattern)).match(QStringLiteral("FIO_SAFE_WRITE file(name);")).hasMatch());
}

}  // namespace
