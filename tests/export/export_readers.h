#pragma once
// What other tools make of an exported file: a small VCD reader, and runs of the waveform
// tools and of Python's csv module. scripts/setup installs the tools; a missing one fails
// the test.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Runs a tool to its end; its standard output, or a failure.
inline bool run_tool(const QString& program, const QStringList& args, QByteArray* out, std::string* error)
{
    // The system's own first: a user's shims on the path may lack a configuration in CI.
    QString found = QStandardPaths::findExecutable(program, {QStringLiteral("/usr/bin")});
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(program);
    if (found.isEmpty()) {
        *error = program.toStdString() + " is not installed (scripts/setup installs it)";
        return false;
    }
    QProcess process;
    process.start(found, args);
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        *error = program.toStdString() + " failed: " + process.readAllStandardError().toStdString();
        return false;
    }
    *out = process.readAllStandardOutput();
    return true;
}

// A VCD as a reader sees it: each variable by its full name (scopes joined with '|', the
// reference's parts joined without blanks) with its width and changes in time order.
struct VCD_READ {
    struct VAR {
        int width = 0;
        std::vector<std::pair<long long, std::string>> changes;
    };
    std::string timescale;
    std::map<std::string, VAR> vars;
    std::vector<std::string> order;  // names as declared
    long long last_time = -1;
    std::vector<std::pair<long long, std::string>> comments;  // of the value changes, with their time

    // The value at a time: the last change at or before it ("" before the first).
    std::string at(const std::string& name, long long time) const
    {
        auto it = vars.find(name);
        if (it == vars.end())
            return "?";
        std::string value;
        for (const auto& change : it->second.changes) {
            if (change.first > time)
                break;
            value = change.second;
        }
        return value;
    }
};

inline bool read_vcd(const QByteArray& text, VCD_READ* vcd, std::string* error)
{
    std::istringstream in(text.toStdString());
    std::string token;
    std::vector<std::string> scopes;
    std::map<std::string, std::vector<std::string>> names_of_code;
    bool definitions = true;
    long long time = 0;
    auto skip_to_end = [&](std::string* body) {
        std::string t;
        while (in >> t && t != "$end")
            *body += (body->empty() ? "" : " ") + t;
    };
    auto set = [&](const std::string& code, std::string value) {
        auto it = names_of_code.find(code);
        if (it == names_of_code.end())
            return false;
        for (const std::string& name : it->second) {
            VCD_READ::VAR& var = vcd->vars[name];
            // Left-extended as the standard says: x fills with x, 0 and 1 with 0.
            while (int(value.size()) < var.width)
                value.insert(value.begin(), value[0] == 'x' || value[0] == 'X' ? 'x' : '0');
            var.changes.emplace_back(time, value);
        }
        return true;
    };
    while (in >> token) {
        if (definitions) {
            std::string body;
            if (token == "$scope") {
                std::string kind, name;
                in >> kind >> name;
                scopes.push_back(name);
                skip_to_end(&body);
            } else if (token == "$upscope") {
                if (!scopes.empty())
                    scopes.pop_back();
                skip_to_end(&body);
            } else if (token == "$var") {
                std::string type, code;
                int width = 0;
                in >> type >> width >> code;
                std::string reference;
                std::string part;
                while (in >> part && part != "$end")
                    reference += part;
                std::string name;
                for (const std::string& s : scopes)
                    name += s + "|";
                name += reference;
                vcd->vars[name].width = width;
                vcd->order.push_back(name);
                names_of_code[code].push_back(name);
            } else if (token == "$timescale") {
                skip_to_end(&body);
                vcd->timescale = body;
            } else if (token == "$enddefinitions") {
                skip_to_end(&body);
                definitions = false;
            } else if (token[0] == '$') {
                skip_to_end(&body);
            } else {
                *error = "unexpected " + token + " in the header";
                return false;
            }
            continue;
        }
        if (token == "$dumpvars" || token == "$end" || token == "$dumpall")
            continue;
        if (token == "$comment") {
            std::string body;
            skip_to_end(&body);
            vcd->comments.emplace_back(time, body);
            continue;
        }
        if (token[0] == '#') {
            const long long next = std::stoll(token.substr(1));
            if (next < time) {
                *error = "time goes back at " + token;
                return false;
            }
            time = next;
            vcd->last_time = time;
        } else if (token[0] == 'b' || token[0] == 'B') {
            std::string code;
            in >> code;
            if (!set(code, token.substr(1))) {
                *error = "unknown code " + code;
                return false;
            }
        } else if (!set(token.substr(1), token.substr(0, 1))) {
            *error = "unknown code in " + token;
            return false;
        }
    }
    return !definitions || (*error = "no $enddefinitions", false);
}

// The file read back through vcd2fst and fst2vcd.
inline bool read_vcd_through_fst(const QString& file, const QString& scratch, VCD_READ* vcd, std::string* error)
{
    QByteArray ignored;
    const QString fst = scratch + QStringLiteral("/readback.fst");
    if (!run_tool(QStringLiteral("vcd2fst"), {file, fst}, &ignored, error))
        return false;
    QByteArray text;
    if (!run_tool(QStringLiteral("fst2vcd"), {fst}, &text, error))
        return false;
    return read_vcd(text, vcd, error);
}

// The rows of a CSV file as Python's csv module reads it with strict=True.
inline bool read_csv_strictly(const QString& file, std::vector<std::vector<std::string>>* rows, std::string* error)
{
    const QString script = QStringLiteral(
        "import csv, json, sys\n"
        "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
        "    rows = list(csv.reader(f, strict=True))\n"
        "print(json.dumps(rows))\n");
    QByteArray out;
    if (!run_tool(QStringLiteral("python3"), {QStringLiteral("-c"), script, file}, &out, error))
        return false;
    const QJsonDocument doc = QJsonDocument::fromJson(out);
    if (!doc.isArray()) {
        *error = "python gave no rows";
        return false;
    }
    for (const QJsonValue& row : doc.array()) {
        std::vector<std::string> fields;
        for (const QJsonValue& field : row.toArray())
            fields.push_back(field.toString().toStdString());
        rows->push_back(std::move(fields));
    }
    return true;
}
