// Every file the program reads is opened through the one checked open (fio_open_regular_file,
// h/fio_file.h), which never blocks on a FIFO and reads only a regular file. This test reads the
// program's sources and fails on any other read of a path: a new reader must use the checked
// open, or be reviewed and added below with its reason.

#include "source_code.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Ways of opening a path for reading, as the sources spell them.
using RULE = SOURCE_RULE;
// The patterns run over code from which comments and texts were taken out. [^;{}]* lets a call run
// over several lines but keeps the match inside one statement, so an open( is not paired with a
// ReadOnly further down. The names are also keys: ALLOWED_READS and the cases of the last test
// repeat them, so a renamed rule has to be renamed there too.
const RULE RULES[] = {
    {"a file opened for reading", R"(\bopen\s*\([^;{}]*\b(ReadOnly|ReadWrite)\b)"},
    {"QSettings on a path", R"(\bQSettings\s+\w+\s*[({]|\bQSettings\s*[({]|\bnew\s+QSettings\b)"},
    {"a C or C++ stream", R"(\b[iw]?fstream\b|\bf(re)?open\s*\()"},
    {"a POSIX open for reading", R"(\bopen(at)?\s*\([^;{}]*\bO_(RDONLY|RDWR)\b)"},
    {"a picture or movie read from a file",
     R"(\bQ(ImageReader|Movie)\b|\bQ(Image|Pixmap|Icon|Picture)\s*\w*\s*\(\s*(QString|QLatin1String|path|file|name)|\.load\s*\(\s*[^)\s])"},
    {"a Tcl read of a file", R"(\bTcl_(FS)?(EvalFile|OpenFileChannel|LoadFile|Load)\w*\s*\()"},
    {"a library loaded from a file", R"(\bQLibrary\s*\w*\s*[({]|<QLibrary>\s*\(|\bQPluginLoader\b|\bdlopen\s*\()"},
};

// The reads of a path that do not use the checked open, each reviewed: file, rule, how many.
struct ALLOWED {
    // Relative to the source root, spelled as the scan's result spells it.
    const char* file;
    // Has to equal a name in RULES exactly; otherwise the look-up finds nothing and the count
    // comes out as 0.
    const char* rule;
    int count;
    const char* reason;
};
// One entry for each pair of file and rule, with the total in count. The test empties a pair's
// lines after checking it, so a second entry for the same pair would find 0.
const ALLOWED ALLOWED_READS[] = {
    {"host/core/fio.cpp", "a POSIX open for reading", 1, "the checked open itself"},
    {"host/core/fio.cpp", "a file opened for reading", 1, "the checked open hands its descriptor to the QFile"},
    {"host/core/fio_safe_write.cpp", "QSettings on a path", 3,
     "QSettings reads only a path: a copy of bytes read through the checked open, or the safe "
     "write's own draft, in a private scratch folder the program just made"},
    {"host/core/fio_safe_write.cpp", "a POSIX open for reading", 1,
     "the commit's lock: the target (a regular file only, opened without blocking or following a "
     "link) or else its folder is opened for flock alone, and nothing of it is read"},
    {"host/sdr/sdr_tx_session.cpp", "a file opened for reading", 1,
     "the setup's digest device opens itself over the file the checked open opened, adding the "
     "bytes the reader reads to the digest"},
    {"host/sdr/sdr_test_api.cpp", "a picture or movie read from a file", 1,
     "a flow machine loads the flow's text, no file"},
    {"host/sim/sim_capture.cpp", "a picture or movie read from a file", 1,
     "a flow machine loads the flow's text, no file"},
    {"host/app/main.cpp", "a library loaded from a file", 2,
     "the editor module and the wizard library: code that the dynamic loader maps from the "
     "installation, not a file of the user's"},
    {"host/core/thr_drl.cpp", "a library loaded from a file", 1,
     "a host library by name, through the dynamic loader"},
    {"rid/evur/ruru_plugin.cpp", "a library loaded from a file", 1,
     "a mnemonic-table plug-in found beside the module, through the dynamic loader"},
    {"plugins/ctrl_decoder.cpp", "a POSIX open for reading", 1,
     "the decoder plug-in's opcode file: a plug-in builds against the plug-in contract alone "
     "and cannot reach the host's checked open, so it opens without blocking and judges what "
     "it opened the same way"},
};

// The result maps a file to its rules, and a rule to the line numbers where it matched.
SOURCE_MATCHES reads_in(const QString& root)
{
    return matches_in(root, std::vector<RULE>(std::begin(RULES), std::end(RULES)));
}

TEST(ReadGuard, EveryReadOfAPathGoesThroughTheCheckedOpenOrIsAReviewedException)
{
    // The source folder is fixed when the test is built, so the sources have to be there still
    // when it runs.
    const QString root = QStringLiteral(RURU_SOURCE_DIR);
    auto found = reads_in(root);
    // Stops with one clear message when nothing was scanned, instead of one count failure for each
    // allowed entry.
    ASSERT_FALSE(found.empty()) << "no sources under " << root.toStdString();
    for (const ALLOWED& allowed : ALLOWED_READS) {
        // Indexing adds an empty list where the file or rule has no match, so an entry whose read
        // is gone compares 0 with its count and fails.
        std::vector<int>& lines = found[allowed.file][allowed.rule];
        // The list is kept exact, so that a read that goes away does not leave room for a new one.
        EXPECT_EQ(int(lines.size()), allowed.count)
            << allowed.file << ": " << allowed.rule << " is allowed " << allowed.count << " times ("
            << allowed.reason << ")";
        // What is left in found after this loop is what no entry covers. An extra read in a listed
        // file under a listed rule is therefore reported by its count, say 2 instead of 1, and not
        // by its line.
        lines.clear();
    }
    // Lists emptied above add nothing here, so each failure names a read without an entry.
    for (const auto& [file, rules] : found) {
        for (const auto& [rule, lines] : rules) {
            for (int line : lines)
                ADD_FAILURE() << file << ":" << line << ": " << rule
                              << " that bypasses fio_open_regular_file (h/fio_file.h): read through it "
                                 "(fio_read_regular_file reads a whole file), or review the read and "
                                 "list it in ALLOWED_READS with its reason";
        }
    }
}

// A reader that takes a file whole gives the checked open the bound of what it reads, so that
// a huge file is refused with a message instead of exhausting memory. The reads without one,
// each reviewed: file, how many.
struct UNBOUNDED {
    const char* file;
    int count;
    const char* reason;
};
// Counts calls that pass a literal -1 as the bound. One entry for each file, because the test
// erases the file after checking it.
const UNBOUNDED UNBOUNDED_READS[] = {
    {"host/sdr/sdr_tx_session.cpp", 2,
     "the setup: read as a stream, each of its parts within a bound of its own (rows, levels, "
     "depth, nesting), never whole; and its digest, read in pieces"},
    {"host/sdr/sdr_data.cpp", 1, "the setup, read as above"},
    {"host/ui/qui_frame.cpp", 1, "the printed document's draft, just written by the program itself"},
    {"host/core/fio_safe_write.cpp", 1, "a settings file's draft, just written by the program itself"},
};

TEST(ReadGuard, EveryReadThroughTheCheckedOpenHasABoundOrIsAReviewedException)
{
    const QString root = QStringLiteral(RURU_SOURCE_DIR);
    // Finds -1 as an argument with another one after it, as in fio_read_regular_file(path, &bytes,
    // -1, &error). The call may run over several lines, but [^;] stops the search at the end of
    // the statement.
    const QRegularExpression unbounded(QStringLiteral(R"(\bfio_(read|open)_regular_file\s*\([^;]*?,\s*-1\s*,)"));
    std::map<std::string, std::vector<int>> found;
    for (const char* folder : {"rid", "host", "plugins"}) {
        // The tests folder is not among these, so calls in the tests need no entry.
        QDirIterator it(QDir(root).filePath(QString::fromLatin1(folder)), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            // Does not stop the scan: a file that cannot be opened fails here, and the others are
            // still checked.
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            const QString code = code_of(QString::fromUtf8(file.readAll()));
            for (auto m = unbounded.globalMatch(code); m.hasNext();) {
                const qsizetype at = m.next().capturedStart();
                found[QDir(root).relativeFilePath(path).toStdString()].push_back(
                    int(code.left(at).count(QLatin1Char('\n'))) + 1);
            }
        }
    }
    for (const UNBOUNDED& allowed : UNBOUNDED_READS) {
        // A listed file without a match gets an empty list here, so an outdated entry fails with
        // 0.
        EXPECT_EQ(int(found[allowed.file].size()), allowed.count)
            << allowed.file << ": an unbounded read is allowed " << allowed.count << " times (" << allowed.reason << ")";
        // Leaves only files without an entry for the loop below.
        found.erase(allowed.file);
    }
    for (const auto& [file, lines] : found)
        for (int line : lines)
            ADD_FAILURE() << file << ":" << line
                          << ": a read with no bound (-1): give it the bound of what it reads, refused with "
                             "a message naming the file and the bound, or review it and list it in "
                             "UNBOUNDED_READS with its reason";
}

// The guard sees the spellings of a read and nothing in comments or texts.
TEST(ReadGuard, TheGuardTellsReadsFromCommentsAndTexts)
{
    struct CASE {
        const char* code;
        const char* rule;  // null: no read
    };
    // The cases without a rule lie close to a pattern: a write-only open, a QSettings passed by
    // reference, a QPixmap made from a size, a load() without an argument. The fstream pattern by
    // itself would match the #include line, so that case also holds code_of to leaving includes
    // out.
    const CASE cases[] = {
        {"QFile file(path);\nif (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return;", "a file opened for reading"},
        {"QSettings settings(ini_path(), QSettings::IniFormat);", "QSettings on a path"},
        {"auto* s = new QSettings(path, QSettings::IniFormat);", "QSettings on a path"},
        {"std::ifstream in(path);", "a C or C++ stream"},
        {"FILE* f = fopen(path, \"r\");", "a C or C++ stream"},
        {"const int fd = ::open(name,\n O_RDONLY);", "a POSIX open for reading"},
        {"QImageReader reader(path);", "a picture or movie read from a file"},
        {"QPixmap pixmap(path);", "a picture or movie read from a file"},
        {"image.load(path);", "a picture or movie read from a file"},
        {"Tcl_EvalFile(interp, script);", "a Tcl read of a file"},
        {"QLibrary module(file);", "a library loaded from a file"},
        {"file.open(QIODevice::WriteOnly);", nullptr},
        {"bool write(QSettings& settings);", nullptr},
        {"QPixmap pixmap(size);", nullptr},
        {"module.load();", nullptr},
        {"// QFile file(path); file.open(QIODevice::ReadOnly);", nullptr},
        {"/* std::ifstream in(path); */", nullptr},
        {"#include <fstream>", nullptr},
        {"msg(\"cannot fopen(x) or open(ReadOnly)\");", nullptr},
        {"const char* c = R\"(QSettings s(path))\";", nullptr},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.code);
        // The same preparation as for the real sources; without it the commented-out reads would
        // match.
        const QString code = code_of(QString::fromLatin1(c.code));
        std::vector<std::string> matched;
        // Tries each rule instead of stopping at the first match, so a spelling that two rules
        // claim fails too; in the real scan it would be counted under both.
        for (const RULE& rule : RULES)
            if (QRegularExpression(QString::fromLatin1(rule.pattern)).match(code).hasMatch())
                matched.push_back(rule.name);
        // Compares whole lists: exactly the one named rule, or none at all for a null rule.
        EXPECT_EQ(matched, c.rule != nullptr ? std::vector<std::string>{c.rule} : std::vector<std::string>{});
    }
}

}  // namespace
