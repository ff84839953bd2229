// Fuzz target of advanced-trigger expressions: any bytes go through the host's parser; a text
// that parses is rebuilt into a condition's objects, whose text must parse again; when that
// text has no error, rebuilding it gives it back unchanged. The parsed tree is also evaluated
// for a few cycles. A check that fails aborts, so that libFuzzer keeps the input.

#include "host_test.h"
#include "ruru_object.h"
#include "ruru_trigger_object.h"
#include "sci_advanced_trigger.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void require(bool holds, const char* what, const std::string& text)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz_expression: %s\n%s\n", what, text.c_str());
        std::abort();
    }
}

// The text of a condition rebuilt from the tree; whether it has no error.
bool rebuilt_text(SCI_ADVANCED_TRIGGER_FACTORY* factory, std::string* text)
{
    RURU_TRIGGER_OBJECT condition;
    condition.create_child_object(SDR_TX_TREE_OBJECT::CHILD_TRIGGER_CONDITION)->generate_tree(factory);
    return condition.get_equation(text, nullptr, nullptr, 1, false);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    static QTemporaryDir settings;
    host_test::set_settings_dir(settings.path().toStdString());
    host_test::enable();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    host_test::reset();  // the rebuild reports codes without a mapping; keep the records small
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    SCI_ADVANCED_TRIGGER_FACTORY factory;
    if (!factory.parse(bytes.c_str())) {
        require(factory.get_root() == nullptr, "a refused text left a tree", bytes);
        require(factory.get_error_column() >= 1, "a refusal without a column", bytes);
        require(!factory.get_error().empty(), "a refusal without a message", bytes);
        return 0;
    }
    require(factory.get_root() != nullptr, "a parsed text without a tree", bytes);

    // A few cycles of evaluation over node values made from the names.
    SCI_ADVANCED_TRIGGER_EVALUATOR evaluator(factory, [](const std::string& name, std::int64_t t) {
        return int((std::hash<std::string>()(name) >> (t & 31)) & 1);
    });
    evaluator.find_first(0, 16);

    std::string first;
    const bool valid = rebuilt_text(&factory, &first);
    SCI_ADVANCED_TRIGGER_FACTORY again;
    require(again.parse(first.c_str()), "the rebuilt text does not parse", bytes + "\n" + first + "\n" + again.get_error());
    std::string second;
    rebuilt_text(&again, &second);
    if (valid)
        require(second == first, "a valid text changed when rebuilt", bytes + "\n" + first + "\n" + second);
    return 0;
}
