#pragma once
// Host messages: notices, questions, list messages, debug messages and internal-error
// reports. Texts are UTF-8. A format is "text/ID": the ID after the last '/' is the help key.

#include <cstdarg>
#include <string>
#include <vector>

class MSG_REPORT;  // report context; the module always passes null

// One argument of fill_args: "%n!s!" takes a text, "%n!d!" an integer.
struct MSG_ARG {
    MSG_ARG(const char* text) : m_is_int(false), m_int(0), m_text(text ? text : "") {}
    MSG_ARG(const std::string& text) : m_is_int(false), m_int(0), m_text(text) {}
    MSG_ARG(int value) : m_is_int(true), m_int(value) {}
    MSG_ARG(long value) : m_is_int(true), m_int(value) {}
    MSG_ARG(long long value) : m_is_int(true), m_int(value) {}
    MSG_ARG(unsigned value) : m_is_int(true), m_int(value) {}
    bool m_is_int;
    long long m_int;
    std::string m_text;
};

class MSG_BASE {
public:
    // Answers of show(): the host's standard button codes.
    enum { MSG_OK = 1, MSG_CANCEL = 2, MSG_YES = 6, MSG_NO = 7 };
    enum MSG_KIND { KIND_O, KIND_W, KIND_I, KIND_E, KIND_YN, KIND_YNC, KIND_OC, KIND_D };

    virtual ~MSG_BASE();
    MSG_BASE(const MSG_BASE&) = delete;
    MSG_BASE& operator=(const MSG_BASE&) = delete;

    // Fills the text from the format, placeholders numbered in argument order. A missing
    // argument leaves its placeholder as it stands and an extra one is ignored; both, and a
    // text given for "!d!" or a number for "!s!", are recorded as contract warnings.
    template <class... A>
    void fill_args(const char* format, const A&... args)
    {
        fill_args_list(format, std::vector<MSG_ARG>{MSG_ARG(args)...});
    }
    void fill_args_list(const char* format, const std::vector<MSG_ARG>& args);

    // Takes ownership of the sub-message (a list item).
    void add_sub_msg(MSG_BASE* sub);
    // Modal show; returns the answer (notices answer MSG_OK).
    int show(int flags = 0);
    // Sends the message with its sub-messages to the host's Messages window.
    void post(int flags = 0);

    MSG_KIND get_kind() const { return m_kind; }
    const std::string& get_text() const { return m_text; }
    const std::string& get_help_key() const { return m_help_key; }
    const std::vector<MSG_BASE*>& get_sub_msgs() const { return m_sub_msgs; }
    bool is_question() const { return m_kind == KIND_YN || m_kind == KIND_YNC || m_kind == KIND_OC; }

protected:
    MSG_BASE(MSG_REPORT* report, MSG_KIND kind);

private:
    MSG_KIND m_kind;
    std::string m_text;
    std::string m_help_key;
    std::vector<MSG_BASE*> m_sub_msgs;
};

class MSG_O : public MSG_BASE { public: explicit MSG_O(MSG_REPORT* r) : MSG_BASE(r, KIND_O) {} };
class MSG_W : public MSG_BASE { public: explicit MSG_W(MSG_REPORT* r) : MSG_BASE(r, KIND_W) {} };
class MSG_I : public MSG_BASE { public: explicit MSG_I(MSG_REPORT* r) : MSG_BASE(r, KIND_I) {} };
class MSG_E : public MSG_BASE { public: explicit MSG_E(MSG_REPORT* r) : MSG_BASE(r, KIND_E) {} };
class MSG_YN : public MSG_BASE { public: explicit MSG_YN(MSG_REPORT* r) : MSG_BASE(r, KIND_YN) {} };
class MSG_YNC : public MSG_BASE { public: explicit MSG_YNC(MSG_REPORT* r) : MSG_BASE(r, KIND_YNC) {} };
class MSG_OC : public MSG_BASE { public: explicit MSG_OC(MSG_REPORT* r) : MSG_BASE(r, KIND_OC) {} };

typedef int MSG_D_LEVEL;

// Debug message: carries the module name and a level.
class MSG_D : public MSG_BASE {
public:
    MSG_D(MSG_D_LEVEL level, const char* module);
    MSG_D_LEVEL get_level() const { return m_level; }
    const std::string& get_module() const { return m_module; }
    void set_text(const std::string& text);

private:
    MSG_D_LEVEL m_level;
    std::string m_module;
};

// Reports a broken invariant: the failed condition as text, module code, source and line.
void MSG_INTERNAL_ERROR(const char* condition, const char* module, const char* source, int line);

// Host debug printer. Returns the number of characters written.
int msg_local_vdebug(const char* module, int level, const char* format, va_list args);
