/*
 * Builds a Verilog bench around a generated module, compiles both with iverilog, runs them with
 * vvp and returns what the bench printed as a string. simulate() first lets read_module() recover
 * the port names from the text, then puts the module, a vector file and the bench into a temporary
 * folder that goes away on return. Port order ties the pieces together: input i of MODULE_INFO is
 * bit i of each vector and of the bench's `in`. A tool failure there is recorded without ending
 * the test, so callers must still check the result's length.
 */
#pragma once
// Runs a generated condition module in the Verilog simulator: one input vector per cycle,
// the condition read just after each rising clock edge.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace hdl_sim {

struct MODULE_INFO {
    std::string name;
    std::string clock;
    std::vector<std::string> inputs;  // node names, in port order
    std::string output;
    // Stays -1 when the text has no FILL line; callers that align samples by it have to check
    // first.
    long long fill = -1;
};

// The ports and the fill count, read back from the module's text.
inline MODULE_INFO read_module(const std::string& text)
{
    MODULE_INFO info;
    const QString t = QString::fromStdString(text);
    const auto module = QRegularExpression(QStringLiteral("^module (\\w+) \\("), QRegularExpression::MultilineOption).match(t);
    if (module.hasMatch())
        info.name = module.captured(1).toStdString();
    // An input line has to end in a comma, which holds as long as the output is the last port. An
    // escaped name is captured with the space that ends it.
    auto inputs = QRegularExpression(QStringLiteral("^    input (\\\\\\S+ |\\w+),$"), QRegularExpression::MultilineOption)
                      .globalMatch(t);
    bool first = true;
    while (inputs.hasNext()) {
        QString port = inputs.next().captured(1);
        // Drops the backslash and the closing space: the six characters of `\b[1] ` become `b[1]`,
        // the name the bits are looked up by.
        if (port.startsWith(QLatin1Char('\\')))
            port = port.mid(1, port.size() - 2);
        // The first input port is taken as the clock, whatever its name, and so never gets a bit
        // in the vectors.
        if (first)
            info.clock = port.toStdString();
        else
            info.inputs.push_back(port.toStdString());
        first = false;
    }
    const auto output = QRegularExpression(QStringLiteral("^    output (\\w+)$"), QRegularExpression::MultilineOption).match(t);
    if (output.hasMatch())
        info.output = output.captured(1).toStdString();
    const auto fill = QRegularExpression(QStringLiteral("localparam FILL = (\\d+);")).match(t);
    if (fill.hasMatch())
        info.fill = fill.captured(1).toLongLong();
    return info;
}

// A name such as top|q is no plain identifier and is written as `\top|q `. The trailing space is
// part of the form: without it the following parenthesis would be read as part of the name.
inline std::string port_text(const std::string& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    return plain.match(QString::fromStdString(name)).hasMatch() ? name : "\\" + name + " ";
}

inline bool run(const QString& program, const QStringList& arguments, QString* output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // The limit is ten minutes. A program that cannot be started ends up here too, with the reason
    // in errorString().
    if (!process.waitForFinished(600000)) {
        *output = QStringLiteral("%1 did not finish: %2").arg(program, process.errorString());
        return false;
    }
    *output = QString::fromLocal8Bit(process.readAll());
    // The exit code means nothing after a crash, so the exit status is tested first.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The simulator's tools; a failure when they are missing (scripts/setup installs them).
inline bool tools(QString* compiler, QString* runner)
{
    *compiler = QStandardPaths::findExecutable(QStringLiteral("iverilog"));
    *runner = QStandardPaths::findExecutable(QStringLiteral("vvp"));
    if (compiler->isEmpty() || runner->isEmpty()) {
        // ADD_FAILURE only records the failure and goes on, hence the separate false for the
        // caller.
        ADD_FAILURE() << "iverilog and vvp are needed (scripts/setup installs them)";
        return false;
    }
    return true;
}

// Compiles the module file with -Wall; the compiler's messages in `messages`.
inline bool compile_only(const QString& file, QString* messages)
{
    QString compiler, runner;
    if (!tools(&compiler, &runner))
        return false;
    // The compiled program is thrown away with the folder; only the success and the messages
    // count.
    QTemporaryDir dir;
    return run(compiler, {QStringLiteral("-g2001"), QStringLiteral("-Wall"), QStringLiteral("-o"),
                          dir.filePath(QStringLiteral("check.vvp")), file},
               messages);
}

// Simulates `cycles` cycles; bits[name][c] drives the input of that node in cycle c. The
// result holds the condition after each clock edge ('0', '1', or 'x'/'z' for a fault); empty,
// with a test failure, when the module does not compile or run.
inline std::string simulate(const std::string& module_text, const std::map<std::string, std::vector<int>>& bits,
                            int cycles)
{
    QString compiler, runner;
    if (!tools(&compiler, &runner))
        return {};
    const MODULE_INFO info = read_module(module_text);
    QTemporaryDir dir;
    const QString module_file = dir.filePath(QString::fromStdString(info.name) + QStringLiteral(".v"));
    {
        QFile f(module_file);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(module_text.c_str());
    }
    // At least one bit, so that a condition without inputs still gets a valid range [0:0] and a
    // vector file of plain zeros.
    const int width = std::max<int>(1, int(info.inputs.size()));
    {
        // The inner scope closes the file, which flushes it before the simulator reads it.
        QFile f(dir.filePath(QStringLiteral("vectors.txt")));
        if (!f.open(QIODevice::WriteOnly))
            return {};
        for (int c = 0; c < cycles; ++c) {
            std::string line(std::size_t(width), '0');
            for (std::size_t i = 0; i < info.inputs.size(); ++i) {
                auto it = bits.find(info.inputs[i]);
                // A node missing from `bits`, or a cycle past the end of its vector, is driven
                // with 0.
                const int b = it != bits.end() && c < int(it->second.size()) ? it->second[std::size_t(c)] : 0;
                // $readmemb takes the leftmost digit as the highest bit, so input 0 goes last:
                // with three inputs and only the first one set, the line is 001.
                line[std::size_t(width) - 1 - i] = b ? '1' : '0';
            }
            f.write((line + "\n").c_str());
        }
    }
    std::string tb = "module bench;\n    reg clock = 1'b0;\n";
    tb += "    reg [" + std::to_string(width - 1) + ":0] vectors [0:" + std::to_string(cycles - 1) + "];\n";
    tb += "    reg [" + std::to_string(width - 1) + ":0] in = 0;\n    wire result;\n";
    tb += "    " + info.name + " dut (." + port_text(info.clock) + "(clock)";
    for (std::size_t i = 0; i < info.inputs.size(); ++i)
        tb += ", ." + port_text(info.inputs[i]) + "(in[" + std::to_string(i) + "])";
    tb += ", ." + info.output + "(result));\n";
    tb += "    integer c;\n    initial begin\n";
    tb += "        $readmemb(\"" + dir.filePath(QStringLiteral("vectors.txt")).toStdString() + "\", vectors);\n";
    tb += "        for (c = 0; c < " + std::to_string(cycles) + "; c = c + 1) begin\n";
    // The vector is set while the clock is low, one time unit before the rising edge, and the
    // result is printed one unit after that edge, when the registers have settled.
    tb += "            in = vectors[c];\n            #1 clock = 1'b1;\n            #1 $display(\"%b\", result);\n";
    tb += "            clock = 1'b0;\n        end\n        $finish;\n    end\nendmodule\n";
    const QString bench_file = dir.filePath(QStringLiteral("bench.v"));
    {
        QFile f(bench_file);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(tb.c_str());
    }
    QString messages;
    const QString program = dir.filePath(QStringLiteral("sim.vvp"));
    if (!run(compiler, {QStringLiteral("-g2001"), QStringLiteral("-o"), program, bench_file, module_file}, &messages)) {
        ADD_FAILURE() << "iverilog: " << messages.toStdString() << "\n" << module_text;
        return {};
    }
    // With -n a $stop ends the run instead of waiting at a prompt.
    if (!run(runner, {QStringLiteral("-n"), program}, &messages)) {
        ADD_FAILURE() << "vvp: " << messages.toStdString();
        return {};
    }
    std::string result;
    for (const QString& line : messages.split(QLatin1Char('\n'))) {
        const QString l = line.trimmed();
        // A sample is the only output taken, a line of one character; longer lines, such as
        // messages of the simulator, are passed over.
        if (l.size() == 1)
            result += l.toStdString();
    }
    // A wrong count is reported but the samples are still returned.
    if (int(result.size()) != cycles)
        ADD_FAILURE() << "vvp gave " << result.size() << " samples for " << cycles << ":\n" << messages.toStdString();
    return result;
}

}  // namespace hdl_sim
