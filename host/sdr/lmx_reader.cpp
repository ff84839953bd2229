// Reads setup files into an empty data session, streaming. Every value is checked, so that a
// file that opens leaves the model as consistent as the editing operations do; the first fault
// ends the read with a reason. Unknown elements and attributes are skipped. A few values that
// earlier versions let through and the editor cannot show (a symbolic group without its table,
// a group wider than a bus value, a data list that does not follow its trigger) open as the
// nearest the editor shows, and each such change is reported.

#include "lmx_schema.h"
#include "sdr_flow.h"
#include "sdr_model.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

namespace sdr {

namespace {

// Bounds the recursion of tree(), which takes a stack frame for each nested object. flow() passes
// this same number as its starting depth, which leaves no room for objects there.
constexpr int MAX_TREE_DEPTH = 256;

// The value of each base64 digit of the standard alphabet by its code; -1 for any other.
constexpr std::array<std::int8_t, 128> BASE64_DIGIT = [] {
    // Starts as zeros because a constexpr function may not leave a variable uninitialised before
    // C++20. The loop then sets -1, since 0 is a real digit value (that of "A").
    std::array<std::int8_t, 128> t{};
    for (auto& d : t)
        d = -1;
    const char* const alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // The position in the alphabet is the digit's value: "A" (code 65) gets 0, "a" (code 97) gets
    // 26 and "/" (code 47) gets 63.
    for (int i = 0; i < 64; ++i)
        t[std::size_t(alphabet[i])] = std::int8_t(i);
    return t;
}();

// The comparison is case-sensitive and takes the expected name as Latin-1, so the schema's names
// must stay within that set.
bool is(QStringView name, const char* expected)
{
    return name == QLatin1String(expected);
}

// Reads one file into one session and is used once. The element methods fill the model as they go
// and return false on the first fault, and their callers pass that up to read(), which turns it
// into the reason. A false without a call of fail() is allowed when the XML reader itself holds an
// error, because read() then takes the text from there.
class READER {
public:
    // The reader keeps a pointer to the device and a reference to the session, so both must
    // outlive it.
    READER(QIODevice& device, SDR_SESSION_DATA& session) : m_x(&device), m_s(session) {}

    bool read(std::string* reason);
    const std::vector<std::string>& changes() const { return m_changes; }

private:
    // Always returns false, so that a caller can write "return fail(...)". The first text wins: a
    // caller may report a fault again in more general words without hiding the precise one. The
    // line is where the XML reader stands at the moment of the call, so report before reading on.
    bool fail(const std::string& text)
    {
        if (m_error.empty())
            m_error = text + " (line " + std::to_string(m_x.lineNumber()) + ")";
        return false;
    }
    // Also takes an element's name, where the fault lies in the element's text.
    bool bad(const char* attribute) { return fail(std::string("invalid value of \"") + attribute + "\""); }
    void change(const std::string& text) { m_changes.push_back(text); }

    // Both bounds are inclusive and *out is untouched on failure. An absent attribute arrives as
    // an empty view, which is no number and fails, so calling this without looking for the
    // attribute first makes it mandatory.
    bool to_int(QStringView v, const char* attribute, int low, int high, int* out)
    {
        bool ok = false;
        const int n = v.toInt(&ok);
        if (!ok || n < low || n > high)
            return bad(attribute);
        *out = n;
        return true;
    }
    // Takes "1" and "0" alone; "true", "01" or an empty value is an error.
    bool to_bool(QStringView v, const char* attribute, bool* out)
    {
        if (v == QLatin1String("1"))
            *out = true;
        else if (v == QLatin1String("0"))
            *out = false;
        else
            return bad(attribute);
        return true;
    }
    // Exactly one letter. A character outside Latin-1 becomes 0 in toLatin1() and is then looked
    // up like any other code.
    bool to_condition(QStringView v, const char* attribute, int* out)
    {
        if (v.size() != 1)
            return bad(attribute);
        const int c = condition_from_letter(char(v[0].toLatin1()));
        if (c < 0)
            return bad(attribute);
        *out = c;
        return true;
    }
    // One letter for each slot, from the first slot on. Fewer letters than count are allowed and
    // leave the later slots at what they held, so "out" must have room for count values and hold
    // its defaults already.
    bool to_conditions(QStringView v, const char* attribute, std::uint8_t* out, int count)
    {
        if (v.size() > count)
            return bad(attribute);
        for (int i = 0; i < v.size(); ++i) {
            const int c = condition_from_letter(char(v[i].toLatin1()));
            if (c < 0)
                return bad(attribute);
            out[i] = std::uint8_t(c);
        }
        return true;
    }
    // An empty or absent value gives an empty list and succeeds, and several spaces in a row count
    // as one. Callers that need a value must check the list themselves. The list is cleared first,
    // so one vector can serve several calls.
    bool to_ints(QStringView v, const char* attribute, std::vector<int>* out)
    {
        out->clear();
        for (QStringView part : v.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            bool ok = false;
            out->push_back(part.toInt(&ok));
            if (!ok)
                return bad(attribute);
        }
        return true;
    }
    // Captured bits: base64 read as strictly as QByteArray::fromBase64Encoding reads it with
    // AbortOnBase64DecodingErrors once the text is trimmed (the standard alphabet only, "=" only
    // as one or two closing pads of a length that is a multiple of 4). Decoded straight from
    // the text into the bits, with no Latin-1 and decoded copies per wire: the wires are most
    // of a setup with captured data.
    bool to_packed(QStringView text, int size, const char* what, std::vector<std::uint8_t>* out)
    {
        // Files may indent the text or put it on a line of its own. The blanks must go before the
        // length is taken, because the pad rule counts in whole quads.
        text = text.trimmed();
        const qsizetype length = text.size();
        const char16_t* c = text.utf16();
        // The buffer gets its final size at once and "filled" counts the bytes written. Each write
        // below is preceded by a check against size, as the text may hold more than the log needs.
        out->resize(std::size_t(size));
        std::uint8_t* bytes = out->data();
        int filled = 0;
        // The table has 128 entries, so the code is compared before it is used as an index;
        // anything above counts as no digit.
        auto digit = [c](qsizetype i) { return c[i] < 128 ? int(BASE64_DIGIT[c[i]]) : -1; };
        // Whole quads of digits, three bytes each; a pad or a stray character ends them.
        qsizetype i = 0;
        // Full quads leave no bits over, so the loop below can start with an empty bit store at
        // whatever i this one stops at.
        for (; i + 4 <= length; i += 4) {
            const int d0 = digit(i), d1 = digit(i + 1), d2 = digit(i + 2), d3 = digit(i + 3);
            // A missing digit is -1, whose sign bit survives the OR, so one comparison tests four
            // digits. On a break i still points at the start of this quad, which the loop below
            // reads again digit by digit.
            if ((d0 | d1 | d2 | d3) < 0)
                break;
            // A quad of four digits always yields three bytes, so with less room than that the
            // text is too long for the log.
            if (size - filled < 3)
                return bad(what);
            // Four digits of 6 bits make 24 bits, the first digit highest. Digits 19, 22, 5 and 46
            // give 0x4D616E, written as the bytes 0x4D, 0x61 and 0x6E.
            const unsigned int quad = unsigned(d0) << 18 | unsigned(d1) << 12 | unsigned(d2) << 6 | unsigned(d3);
            bytes[filled] = std::uint8_t(quad >> 16);
            bytes[filled + 1] = std::uint8_t(quad >> 8);
            bytes[filled + 2] = std::uint8_t(quad);
            filled += 3;
        }
        // The tail: what is left after the last full quad. "bits" holds the digits not yet written
        // out and "pending" says how many of its bits count. For "TQ==" the digits 19 and 16 give
        // 12 bits, the top 8 become the byte 77, 4 stay over, and the pads end the text.
        unsigned int bits = 0;
        int pending = 0;
        for (; i < length; ++i) {
            const int d = digit(i);
            if (d < 0) {
                // Pads end the text: "=" last, or "==" last, in a length of whole quads.
                const bool pad = c[i] == u'=' && length % 4 == 0
                                 && (i == length - 1 || (i == length - 2 && c[i + 1] == u'='));
                if (!pad)
                    return bad(what);
                break;
            }
            bits = (bits << 6) | unsigned(d);
            pending += 6;
            if (pending >= 8) {
                pending -= 8;
                // The room is checked before each byte, since a tail can be too long even when the
                // quads before it fitted.
                if (filled == size)
                    return bad(what);
                bytes[filled++] = std::uint8_t(bits >> pending);
                // Drops the bits just written, so that the store stays small and the next byte is
                // not mixed with old ones.
                bits &= (1u << pending) - 1;
            }
        }
        // Too few bytes is as much a fault as too many: the bits must cover the log's samples
        // exactly. With a size of 0 an empty text passes.
        return filled == size || bad(what);
    }
    // Gives UTF-8. An absent attribute comes out as an empty string, so a test for an empty name
    // catches a missing one as well.
    static std::string str(QStringView v) { return v.toString().toStdString(); }
    // The current element's text into m_text, as QXmlStreamReader::readElementText gives it;
    // the one buffer serves every wire of a log instead of a new string each. False on an
    // error of the XML or an element inside the text.
    bool element_text()
    {
        // resize(0) keeps the storage of the previous text, which is what makes the shared buffer
        // pay; a fresh string would allocate again.
        m_text.resize(0);
        for (;;) {
            switch (m_x.readNext()) {
            case QXmlStreamReader::Characters:
            case QXmlStreamReader::EntityReference:
                // The reader may hand over one text in several pieces, with entities or comments
                // between them, so the pieces are joined until the end tag.
                m_text.append(m_x.text());
                break;
            case QXmlStreamReader::EndElement:
                return true;
            case QXmlStreamReader::ProcessingInstruction:
            case QXmlStreamReader::Comment:
                break;
            default:
                // A start tag in the text is no error to the XML reader, so one is raised here.
                // With it, read() finds a reason although this method does not call fail(). An
                // error that is already there, such as a file cut short, is kept.
                if (!m_x.hasError())
                    m_x.raiseError(QStringLiteral("Expected character data."));
                return false;
            }
        }
    }

    // Each of the element methods is entered with the reader on its start tag and leaves it on the
    // matching end tag when it succeeds. The loops rely on this: a method that stopped earlier or
    // later would make its caller take the wrong element for the next one. tree() follows the same
    // rule for the element whose children it reads.
    bool session();
    bool value(NAMED_VALUES* values);
    bool mnemonics();
    bool embedded_sif();
    bool instance();
    bool signal_set(SDR_INSTANCE_DATA* inst);
    bool trigger(SDR_SIGNAL_SET_DATA* set);
    bool row(NODE_ROWS* rows);
    bool plugin(SDR_TX_PLUGIN_MNEMONICS_INFO* info);
    bool check_rows(NODE_ROWS& rows, const std::string& list);
    void check_data_list(SDR_SIGNAL_SET_DATA* set, SDR_TRIGGER_DATA* trigger);
    bool level(SDR_TRIGGER_DATA* t, bool sq);
    bool tree(TREE_RECORD* record, int depth);
    bool flow(SDR_TRIGGER_DATA* t);
    bool log(SDR_LOG_DATA* log);

    QXmlStreamReader m_x;
    // Filled directly while reading, with no copy to fall back on: after a failed read it holds
    // whatever came before the fault.
    SDR_SESSION_DATA& m_s;
    // Empty as long as nothing has called fail(), so it is both the reason and the mark of a
    // failure.
    std::string m_error;
    // Overwritten by the next element_text(), so its content must be decoded before another text
    // is read.
    QString m_text;
    std::vector<std::string> m_changes;
};

// Checks the outer shell of the file, hands the session element to session() and then settles the
// result from m_error and the XML reader's own error. Control reaches that end part on each path,
// so an XML error found deep inside a nested method still gets its text here.
bool READER::read(std::string* reason)
{
    bool ok = false;
    // Empty by what it holds, not by its size: a file under /proc reads 0 and holds text.
    char first = 0;
    // peek() leaves the byte in place for the XML reader. Only a result of 0 means empty; a device
    // that cannot be read gives -1 and goes on to the XML reader, which reports it.
    if (m_x.device() && m_x.device()->peek(&first, 1) == 0) {
        ok = fail("the file is empty");
    } else if (!m_x.readNextStartElement()) {
        // No start tag can mean broken XML or merely no element, and the two get different
        // reasons.
        ok = fail(m_x.hasError() ? m_x.errorString().toStdString() : "the file holds no setup");
    } else if (!is(m_x.name(), lmx::E_ROOT)) {
        ok = fail("the file is not a Lumiscope setup");
    } else {
        int format = 0;
        const auto a = m_x.attributes();
        // Asked apart from to_int(), which would call an absent format an invalid one.
        if (!a.hasAttribute(QLatin1String(lmx::A_FORMAT))) {
            ok = fail("the file does not state its format");
        } else if (!to_int(a.value(QLatin1String(lmx::A_FORMAT)), lmx::A_FORMAT, 0, 1 << 30, &format)) {
            // to_int() has already stored the reason.
            ok = false;
        } else if (format > lmx::FORMAT) {
            // Unknown elements are skipped without a report, so a newer file could open with parts
            // of it silently lost. It is refused before anything reaches the session. Lower
            // numbers are accepted and read by the same code.
            ok = fail("format " + std::to_string(format) + " is newer than this software reads");
        } else {
            bool seen = false;
            ok = true;
            while (ok && m_x.readNextStartElement()) {
                // The first session counts; a later one is skipped like an unknown element.
                if (is(m_x.name(), lmx::E_SESSION) && !seen) {
                    seen = true;
                    ok = session();
                } else {
                    m_x.skipCurrentElement();
                }
            }
            // A missing session is reported only for sound XML; otherwise the XML error is the
            // better explanation and is picked up below.
            if (ok && !m_x.hasError() && !seen)
                ok = fail("the file holds no session");
        }
    }
    if (ok && !m_x.hasError()) {
        // Whatever follows the root must be well-formed too.
        while (!m_x.atEnd())
            m_x.readNext();
    }
    // Covers the methods that returned false without a reason of their own, and faults found after
    // the root. A reason already stored is more specific and stays.
    if (m_x.hasError() && m_error.empty())
        fail(m_x.errorString().toStdString());
    if (!m_error.empty()) {
        *reason = m_error;
        return false;
    }
    // Comes last, after the whole file has been accepted, so a session that failed to load is not
    // marked.
    m_s.mark_saved();
    return true;
}

bool READER::session()
{
    // Attributes are taken in whatever order the file has them, and one that is absent leaves the
    // session's default in place.
    for (const QXmlStreamAttribute& a : m_x.attributes()) {
        const QStringView n = a.name();
        if (is(n, lmx::A_GUI_LOGGING)) {
            if (!to_bool(a.value(), lmx::A_GUI_LOGGING, &m_s.m_gui_logging))
                return false;
        } else if (is(n, lmx::A_JTAG_HARDWARE)) {
            m_s.m_jtag_hardware = str(a.value());
        } else if (is(n, lmx::A_JTAG_DEVICE)) {
            m_s.m_jtag_device = str(a.value());
        } else if (is(n, lmx::A_SIF_FILE)) {
            m_s.m_sif_file = str(a.value());
        }
    }
    while (m_x.readNextStartElement()) {
        // The name is a view into the reader's own storage, so it is compared before a handler
        // moves the reader on, and not used afterwards.
        const QStringView n = m_x.name();
        bool ok = true;
        if (is(n, lmx::E_VALUE))
            ok = value(&m_s.m_values);
        else if (is(n, lmx::E_MNEMONICS))
            ok = mnemonics();
        else if (is(n, lmx::E_INSTANCE))
            ok = instance();
        else if (is(n, lmx::E_EMBEDDED_SIF))
            ok = embedded_sif();
        else
            m_x.skipCurrentElement();
        if (!ok)
            return false;
    }
    // readNextStartElement() returns false both at the end tag and on an error, so the loop's end
    // alone does not mean success. The other element loops end with the same test.
    return !m_x.hasError();
}

// Reads a named list of integers for the session or for an instance, depending on the map passed.
// The name is copied before the text is read, because reading the text leaves the start tag and
// its attributes behind.
bool READER::value(NAMED_VALUES* values)
{
    const std::string name = str(m_x.attributes().value(QLatin1String(lmx::A_NAME)));
    if (name.empty())
        return bad(lmx::A_NAME);
    // Raises an XML error if the element has child elements, which is why hasError() is asked
    // next.
    const QString text = m_x.readElementText();
    if (m_x.hasError())
        return false;
    // Parsed into a local list first, so a bad number leaves the map unchanged. If a name comes
    // twice the later list replaces the earlier one, and an empty text stores an empty list.
    std::vector<int> list;
    if (!to_ints(text, lmx::E_VALUE, &list))
        return false;
    (*values)[name] = std::move(list);
    return true;
}

bool READER::mnemonics()
{
    while (m_x.readNextStartElement()) {
        if (!is(m_x.name(), lmx::E_TABLE)) {
            m_x.skipCurrentElement();
            continue;
        }
        const auto a = m_x.attributes();
        const std::string name = str(a.value(QLatin1String(lmx::A_NAME)));
        int width = 0;
        // The width has no default here: a table without it is refused.
        if (!to_int(a.value(QLatin1String(lmx::A_WIDTH)), lmx::A_WIDTH, 0, MAX_TABLE_WIDTH, &width))
            return false;
        // The table is created before its entries are read, since add_entry() works on the table
        // itself. A null result is the refusal of the name.
        SDR_DATA_MNEMONICS_TABLE* table = m_s.mnemonics().create_table(name.c_str(), width);
        if (table == nullptr)
            return fail("mnemonic table \"" + name + "\" is unnamed or repeated");
        while (m_x.readNextStartElement()) {
            if (!is(m_x.name(), lmx::E_ENTRY)) {
                m_x.skipCurrentElement();
                continue;
            }
            const auto e = m_x.attributes();
            const std::string symbol = str(e.value(QLatin1String(lmx::A_SYMBOL)));
            const std::string pattern = str(e.value(QLatin1String(lmx::A_PATTERN)));
            if (!table->add_entry(symbol.c_str(), pattern.c_str()))
                return fail("bad entry \"" + symbol + "\" in mnemonic table \"" + name + "\"");
            // Moves on to the entry's end tag. Without it the next readNextStartElement() would
            // meet that end tag, return false and end the table after one entry.
            m_x.skipCurrentElement();
        }
        if (m_x.hasError())
            return false;
    }
    return !m_x.hasError();
}

bool READER::embedded_sif()
{
    const auto a = m_x.attributes();
    EMBEDDED_SIF sif;
    // The attributes must be read before the text, which moves the reader past them.
    sif.name = str(a.value(QLatin1String(lmx::A_NAME)));
    sif.id = str(a.value(QLatin1String(lmx::A_SIF_ID)));
    if (sif.name.empty())
        return bad(lmx::A_NAME);
    const QString text = m_x.readElementText();
    if (m_x.hasError())
        return false;
    // The size is not known in advance here, so Qt decodes the whole text, unlike the wires, which
    // must fill a given size. The strict option also rejects blanks, hence the trimming.
    const auto decoded = QByteArray::fromBase64Encoding(text.trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return bad(lmx::E_EMBEDDED_SIF);
    // The length is passed along because the content is binary and may hold zero bytes, at which a
    // plain C string would end.
    sif.bytes.assign(decoded.decoded.constData(), std::size_t(decoded.decoded.size()));
    m_s.m_embedded_sifs.push_back(std::move(sif));
    return true;
}

// Adds the instance first and fills it in place. The names of the active set, trigger and log are
// only noted with the attributes, and resolved at the end, once the objects they name have been
// read.
bool READER::instance()
{
    const auto a = m_x.attributes();
    const std::string name = str(a.value(QLatin1String(lmx::A_NAME)));
    SDR_INSTANCE_DATA* inst = m_s.add_instance(name);
    if (inst == nullptr)
        return fail("instance \"" + name + "\" is unnamed or repeated");
    // Clears whatever add_instance() set, so that a file without the attribute gives an instance
    // without a version.
    inst->m_version.reset();
    std::string active_set, active_trigger, active_log;
    bool temp_active = false;
    for (const QXmlStreamAttribute& at : a) {
        const QStringView n = at.name();
        const QStringView v = at.value();
        if (is(n, lmx::A_VERSION)) {
            int version = 0;
            if (!to_int(v, lmx::A_VERSION, 0, 1 << 30, &version))
                return false;
            inst->m_version = version;
        } else if (is(n, lmx::A_NODE_INFO)) {
            // Needs five numbers with commas between them. split() keeps empty parts, so
            // "1,2,,4,5" has the right count but fails on its third number.
            const auto parts = v.split(QLatin1Char(','));
            int f[5];
            if (parts.size() != 5)
                return bad(lmx::A_NODE_INFO);
            for (int i = 0; i < 5; ++i) {
                bool ok = false;
                f[i] = parts[i].toInt(&ok);
                if (!ok)
                    return bad(lmx::A_NODE_INFO);
            }
            inst->m_info = SDR_DATA_INSTANCE_INFO{f[0], f[1], f[2], f[3], f[4]};
        } else if (is(n, lmx::A_POWER_UP)) {
            if (!to_bool(v, lmx::A_POWER_UP, &inst->m_power_up))
                return false;
        } else if (is(n, lmx::A_ACTIVE_SET)) {
            active_set = str(v);
        } else if (is(n, lmx::A_ACTIVE_TRIGGER)) {
            active_trigger = str(v);
        } else if (is(n, lmx::A_ACTIVE_LOG)) {
            active_log = str(v);
        } else if (is(n, lmx::A_TEMP_LOG_ACTIVE)) {
            if (!to_bool(v, lmx::A_TEMP_LOG_ACTIVE, &temp_active))
                return false;
        } else if (is(n, lmx::A_INCREMENTAL_AVAILABLE)) {
            if (!to_bool(v, lmx::A_INCREMENTAL_AVAILABLE, &inst->m_incremental_available))
                return false;
        } else if (is(n, lmx::A_EXPANDED)) {
            bool b = false;
            if (!to_bool(v, lmx::A_EXPANDED, &b))
                return false;
            inst->set_expanded(b);
        }
    }
    while (m_x.readNextStartElement()) {
        const QStringView n = m_x.name();
        bool ok = true;
        if (is(n, lmx::E_VALUE))
            ok = value(&inst->m_values);
        else if (is(n, lmx::E_SIGNAL_SET))
            ok = signal_set(inst);
        else if (is(n, lmx::E_TEMP_LOG))
            ok = !inst->has_temp_log() ? log(inst->temp_log()) : fail("second temporary log");
        else
            m_x.skipCurrentElement();
        if (!ok)
            return false;
    }
    if (m_x.hasError())
        return false;
    // Active objects by name; a name that is not there falls back to the first.
    inst->m_active_set = inst->find_set_data(active_set);
    // An empty or unknown name ends here too, so an instance with at least one set always has an
    // active one.
    if (inst->m_active_set == nullptr && !inst->sets().empty())
        inst->m_active_set = inst->sets().front().get();
    // The trigger is looked for in the active set alone; one of the same name in another set does
    // not count.
    if (SDR_SIGNAL_SET_DATA* set = inst->m_active_set) {
        inst->m_active_trigger = set->find_trigger_data(active_trigger);
        if (inst->m_active_trigger == nullptr && !set->triggers().empty())
            inst->m_active_trigger = set->triggers().front().get();
    }
    // Unlike the set and the trigger, the log does not fall back to the first one of the trigger.
    if (inst->m_active_trigger && !active_log.empty())
        inst->m_active_log = inst->m_active_trigger->find_log_data(active_log);
    // Comes after the named log and so wins over it. The flag has no effect if the file holds no
    // temporary log.
    if (temp_active && inst->has_temp_log())
        inst->m_active_log = inst->temp_log();
    // The data list belongs to the set, while a set can have several triggers, so it is compared
    // with the active trigger alone. That needs the active objects settled and the rows of both
    // already read.
    if (inst->m_active_set != nullptr && inst->m_active_trigger != nullptr)
        check_data_list(inst->m_active_set, inst->m_active_trigger);
    return true;
}

bool READER::signal_set(SDR_INSTANCE_DATA* inst)
{
    const auto a = m_x.attributes();
    const std::string name = str(a.value(QLatin1String(lmx::A_NAME)));
    SDR_SIGNAL_SET_DATA* set = inst->add_set(name);
    if (set == nullptr)
        return fail("signal set \"" + name + "\" is unnamed or repeated");
    // A reference into the set, so the attributes and rows below land in the model directly.
    SIGNAL_SET_STATE& s = set->state();
    for (const QXmlStreamAttribute& at : a) {
        const QStringView n = at.name();
        const QStringView v = at.value();
        bool ok = true;
        if (is(n, lmx::A_CLOCK))
            s.clock = str(v);
        else if (is(n, lmx::A_CLOCK_POST_FITTING))
            ok = to_bool(v, lmx::A_CLOCK_POST_FITTING, &s.clock_post_fitting);
        else if (is(n, lmx::A_CLOCK_INVALID))
            ok = to_bool(v, lmx::A_CLOCK_INVALID, &s.clock_invalid);
        else if (is(n, lmx::A_DEPTH))
            ok = to_int(v, lmx::A_DEPTH, 0, MAX_DEPTH, &s.depth) && (s.depth == 0 || s.depth >= 64 || bad(lmx::A_DEPTH));
        else if (is(n, lmx::A_RAM))
            ok = to_int(v, lmx::A_RAM, SDR_RAM_AUTO, SDR_RAM_LAKE, &s.ram);
        else if (is(n, lmx::A_RESERVED_DATA))
            ok = to_int(v, lmx::A_RESERVED_DATA, 0, MAX_ROWS, &s.reserved_data);
        else if (is(n, lmx::A_RESERVED_TRIGGER))
            ok = to_int(v, lmx::A_RESERVED_TRIGGER, 0, MAX_ROWS, &s.reserved_trigger);
        else if (is(n, lmx::A_WIZARD_DATA))
            ok = to_int(v, lmx::A_WIZARD_DATA, 0, MAX_ROWS, &s.wizard_data);
        else if (is(n, lmx::A_WIZARD_TRIGGER))
            ok = to_int(v, lmx::A_WIZARD_TRIGGER, 0, MAX_ROWS, &s.wizard_trigger);
        else if (is(n, lmx::A_TRIGGER_IN))
            ok = to_bool(v, lmx::A_TRIGGER_IN, &s.trigger_in);
        else if (is(n, lmx::A_TRIGGER_IN_SOURCE))
            s.trigger_in_source = str(v);
        else if (is(n, lmx::A_TRIGGER_IN_NODE))
            ok = to_bool(v, lmx::A_TRIGGER_IN_NODE, &s.trigger_in_node);
        else if (is(n, lmx::A_TRIGGER_IN_POST_FITTING))
            ok = to_bool(v, lmx::A_TRIGGER_IN_POST_FITTING, &s.trigger_in_post_fitting);
        else if (is(n, lmx::A_TRIGGER_OUT))
            ok = to_bool(v, lmx::A_TRIGGER_OUT, &s.trigger_out);
        else if (is(n, lmx::A_TRIGGER_OUT_TARGET))
            s.trigger_out_target = str(v);
        else if (is(n, lmx::A_TRIGGER_OUT_NODE))
            ok = to_bool(v, lmx::A_TRIGGER_OUT_NODE, &s.trigger_out_node);
        else if (is(n, lmx::A_TOP))
            s.top = str(v);
        else if (is(n, lmx::A_EXPANDED)) {
            bool b = false;
            ok = to_bool(v, lmx::A_EXPANDED, &b);
            set->set_expanded(b);
        }
        if (!ok)
            return false;
    }
    // The clock may be absent, but if it is stated it must have a name. An attribute with an empty
    // value is therefore different from no attribute.
    if (s.clock && s.clock->empty())
        return bad(lmx::A_CLOCK);
    while (m_x.readNextStartElement()) {
        const QStringView n = m_x.name();
        bool ok = true;
        if (is(n, lmx::E_ROW))
            ok = row(&s.rows);
        else if (is(n, lmx::E_TRIGGER))
            ok = trigger(set);
        else
            m_x.skipCurrentElement();
        if (!ok)
            return false;
    }
    // row() appends to the list directly, without telling the set, so the set is told once after
    // the last row.
    set->rows_changed();
    return !m_x.hasError() && check_rows(s.rows, "signal set \"" + name + "\"");
}

// Reads one row for a signal set's list or for a trigger's list; the rules are the same for both.
// The row is built apart and appended at the end, so a faulty one never enters the list. What
// depends on several rows together is left to check_rows().
bool READER::row(NODE_ROWS* rows)
{
    // Tested before the row is read, so the list can reach MAX_ROWS but not pass it.
    if (int(rows->size()) >= MAX_ROWS)
        return fail("more than " + std::to_string(MAX_ROWS) + " rows");
    NODE_ROW r;
    int v = 0;
    // Tells a display type stated in the file from the default of a new row, which gtype alone
    // cannot show.
    bool has_gtype = false;
    // Noted now because the child elements move the reader on, and the report below should name
    // the line of the row.
    const qint64 line = m_x.lineNumber();
    for (const QXmlStreamAttribute& at : m_x.attributes()) {
        const QStringView n = at.name();
        const QStringView value = at.value();
        bool ok = true;
        if (is(n, lmx::A_NAME)) {
            r.name = str(value);
        } else if (is(n, lmx::A_KIND)) {
            ok = to_int(value, lmx::A_KIND, 0, SDR_NODE_LAST_GROUP_MEMBER, &v);
            // The cast to one byte follows the range check. After a failed check v may still hold
            // an earlier attribute's value, which does not matter because the row is dropped.
            r.kind = std::uint8_t(v);
        } else if (is(n, lmx::A_TYPE)) {
            // Printing and the node's properties read it as the enum.
            ok = to_int(value, lmx::A_TYPE, 0, MAX_SIGNAL_TYPE, &r.signal_type);
        } else if (is(n, lmx::A_TAP)) {
            // Accepts 0 and 2. A 1 is within the range and is refused by the second test.
            ok = to_int(value, lmx::A_TAP, 0, 2, &v) && (v != 1 || bad(lmx::A_TAP));
            r.tap = std::uint8_t(v);
        } else if (is(n, lmx::A_CAPTURE)) {
            ok = to_int(value, lmx::A_CAPTURE, SDR_CAPTURE_DATA, SDR_CAPTURE_NONE, &v);
            r.capture = std::uint8_t(v);
        } else if (is(n, lmx::A_ALIAS)) {
            r.alias = str(value);
        } else if (is(n, lmx::A_INVALID)) {
            ok = to_bool(value, lmx::A_INVALID, &r.invalid);
        } else if (is(n, lmx::A_GTYPE)) {
            // The invalid type only marks a row without a display type; no setup stores it.
            ok = to_int(value, lmx::A_GTYPE, SDR_GTYPE_MNEMONICS, SDR_GTYPE_PLUGIN, &v);
            r.gtype = std::uint8_t(v);
            has_gtype = true;
        } else if (is(n, lmx::A_LSB_TO_MSB)) {
            ok = to_bool(value, lmx::A_LSB_TO_MSB, &r.lsb_to_msb);
        } else if (is(n, lmx::A_MNEMONIC_TABLE)) {
            r.table = str(value);
        } else if (is(n, lmx::A_LINK)) {
            ok = to_int(value, lmx::A_LINK, 0, 15, &r.link);
        } else if (is(n, lmx::A_DEBUG_PORT)) {
            r.debug_port = str(value);
        } else if (is(n, lmx::A_INVERTED)) {
            ok = to_bool(value, lmx::A_INVERTED, &r.inverted);
        } else if (is(n, lmx::A_SQ_INPUT)) {
            ok = to_bool(value, lmx::A_SQ_INPUT, &r.sq_input);
        } else if (is(n, lmx::A_TRANSITIONAL)) {
            ok = to_bool(value, lmx::A_TRANSITIONAL, &r.transitional);
        } else if (is(n, lmx::A_COND)) {
            // One array holds two kinds of conditions: the first SDR_MAX_TRIGGER_LEVELS slots are
            // for the trigger levels, and those of the storage qualifier start right after them.
            // The offset in the calls below must match this layout.
            ok = to_conditions(value, lmx::A_COND, r.cond.data(), SDR_MAX_TRIGGER_LEVELS);
        } else if (is(n, lmx::A_P_COND)) {
            ok = to_conditions(value, lmx::A_P_COND, r.pcond.data(), SDR_MAX_TRIGGER_LEVELS);
        } else if (is(n, lmx::A_SQ_COND)) {
            ok = to_conditions(value, lmx::A_SQ_COND, r.cond.data() + SDR_MAX_TRIGGER_LEVELS, SDR_NUM_SQ_CONDITIONS);
        } else if (is(n, lmx::A_P_SQ_COND)) {
            ok = to_conditions(value, lmx::A_P_SQ_COND, r.pcond.data() + SDR_MAX_TRIGGER_LEVELS, SDR_NUM_SQ_CONDITIONS);
        }
        if (!ok)
            return false;
    }
    if (r.name.empty())
        return bad(lmx::A_NAME);
    // A group always has a display type: without one it shows as a new group does.
    if (is_group_kind(r.kind) && !has_gtype)
        r.gtype = SDR_GTYPE_HEXADECIMAL;
    while (m_x.readNextStartElement()) {
        if (is(m_x.name(), lmx::E_PLUGIN)) {
            // By now the attributes have been read, so the kind is final whatever their order was.
            // A second binding is refused as well, since it would overwrite the first.
            if (!is_group_kind(r.kind) || r.plugin)
                return fail("a plug-in binding belongs to one group row");
            if (!plugin(&r.plugin.make()))
                return false;
        } else {
            m_x.skipCurrentElement();
        }
    }
    // A group shown by symbols needs their table: a mnemonic table by name, a plug-in's by its
    // binding. Without one it shows as a new group does.
    const bool no_table = (r.gtype == SDR_GTYPE_MNEMONICS && r.table.empty())
                          || (r.gtype == SDR_GTYPE_PLUGIN && !r.plugin);
    // The test is limited to groups: a single wire may carry such a display type without a table
    // and stays as it is.
    if (is_group_kind(r.kind) && no_table) {
        change("group \"" + r.name + "\" (line " + std::to_string(line) + ") names no "
               + (r.gtype == SDR_GTYPE_MNEMONICS ? "mnemonic table" : "plug-in table")
               + " and shows hexadecimal values");
        r.gtype = SDR_GTYPE_HEXADECIMAL;
    }
    rows->push_back(std::move(r));
    return !m_x.hasError();
}

bool READER::plugin(SDR_TX_PLUGIN_MNEMONICS_INFO* info)
{
    const auto a = m_x.attributes();
    int v = 0;
    // The names are not checked: an absent attribute sets an empty name.
    info->set_plugin_name(str(a.value(QLatin1String(lmx::A_NAME))).c_str());
    info->set_table_name(str(a.value(QLatin1String(lmx::A_MNEMONIC_TABLE))).c_str());
    // The width and the table id are optional, so their presence is tested first; to_int() would
    // reject an absent one.
    if (a.hasAttribute(QLatin1String(lmx::A_WIDTH))) {
        if (!to_int(a.value(QLatin1String(lmx::A_WIDTH)), lmx::A_WIDTH, 0, MAX_TABLE_WIDTH, &v))
            return false;
        info->set_width(v);
    }
    if (a.hasAttribute(QLatin1String(lmx::A_STATIC_TABLE))) {
        // -1 is allowed here besides the ids from 0 up.
        if (!to_int(a.value(QLatin1String(lmx::A_STATIC_TABLE)), lmx::A_STATIC_TABLE, -1, 1 << 30, &v))
            return false;
        info->set_static_plugin_mnemonics_table_id(v);
    }
    while (m_x.readNextStartElement()) {
        const QStringView n = m_x.name();
        const auto at = m_x.attributes();
        const std::string name = str(at.value(QLatin1String(lmx::A_NAME)));
        const std::string value = str(at.value(QLatin1String(lmx::A_V)));
        if (is(n, lmx::E_PLUGIN_SYMBOL)) {
            // The index is mandatory and picks one of the trigger levels, counted from 0.
            if (!to_int(at.value(QLatin1String(lmx::A_INDEX)), lmx::A_INDEX, 0, SDR_MAX_TRIGGER_LEVELS - 1, &v))
                return false;
            info->set_trigger_condition_symbol(v, value.c_str());
        } else if (is(n, lmx::E_PLUGIN_OPTION)) {
            // An option without a type is a string. v is shared by several attributes of this
            // method, so it must be set anew for each option.
            v = SDR_PLUGIN_OPTION_STRING;
            if (at.hasAttribute(QLatin1String(lmx::A_TYPE))
                && !to_int(at.value(QLatin1String(lmx::A_TYPE)), lmx::A_TYPE, SDR_PLUGIN_OPTION_STRING,
                           SDR_PLUGIN_OPTION_FILE, &v))
                return false;
            info->add_user_option(name.c_str(), value.c_str(), SDR_DATA_MNEMONICS_PLUGIN_OPTION_TYPE(v),
                                  str(at.value(QLatin1String(lmx::A_DESCRIPTION))).c_str());
        } else if (is(n, lmx::E_PLUGIN_INTERNAL)) {
            info->add_internal_option(name.c_str(), value.c_str());
        }
        // One skip serves the known and the unknown elements alike, as they carry their content in
        // attributes.
        m_x.skipCurrentElement();
    }
    return !m_x.hasError();
}

// Run on a list after its last row, because a group and its members can only be compared as a
// whole. Mismatched groups and repeated aliases are refused; groups that are too wide are cut and
// reported.
bool READER::check_rows(NODE_ROWS& rows, const std::string& list)
{
    // Normalising a copy and comparing it tests the list without a second set of rules: a
    // consistent list comes out unchanged. A difference is refused, not repaired, so the file's
    // rows are never regrouped silently.
    NODE_ROWS normal = rows;
    normalise_rows(normal);
    if (normal != rows)
        return fail("group rows and members do not match");
    // An alias must be unique within this one list. Rows without an alias are not compared.
    std::unordered_set<std::string> aliases;
    for (const NODE_ROW& r : rows)
        if (!r.alias.empty() && !aliases.insert(r.alias).second)
            return fail("alias \"" + r.alias + "\" is used twice");
    // No bus value holds more bits than MAX_GROUP_MEMBERS: a wider group keeps that many
    // members and the others stand alone, each with its settings.
    for (int g = 0; g < int(rows.size()); ++g) {
        if (!is_group_kind(rows[std::size_t(g)].kind))
            continue;
        // group_end() gives the index after the last member. A group at row 3 with an end of 8 has
        // 8 - 3 - 1 = 4 members, in rows 4 to 7.
        const int end = group_end(rows, g);
        const int members = end - g - 1;
        if (members <= MAX_GROUP_MEMBERS)
            continue;
        change("group \"" + rows[std::size_t(g)].name + "\" of " + list + " has " + std::to_string(members)
               + " members, more than the " + std::to_string(MAX_GROUP_MEMBERS)
               + " a bus value holds; the members after the " + std::to_string(MAX_GROUP_MEMBERS)
               + "th stand alone");
        // The member at g + MAX_GROUP_MEMBERS is the last one kept and has to close the group.
        // With a limit of 4, a group at row 10 with six members keeps rows 11 to 14, row 14
        // becomes the last member, and rows 15 and 16 stand alone.
        rows[std::size_t(g + MAX_GROUP_MEMBERS)].kind = SDR_NODE_LAST_GROUP_MEMBER;
        for (int m = g + MAX_GROUP_MEMBERS + 1; m < end; ++m)
            rows[std::size_t(m)].kind = SDR_NODE_STANDALONE;
        // Continues after the old end of the group; the loop's own increment makes up for the 1.
        g = end - 1;
    }
    return true;
}

// The data list holds the wires its trigger captures as data, with the trigger's capture
// types. A stored list that holds other wires, lacks some or gives them other capture types is
// made again from its trigger, in the trigger's order and groups (the Data tab reads a row's
// group structure from the trigger's list and its display from the data list, by the same
// index), each row keeping what the list held of it. A list of the right wires keeps its own
// grouping.
void READER::check_data_list(SDR_SIGNAL_SET_DATA* set, SDR_TRIGGER_DATA* trigger)
{
    NODE_ROWS& d = set->state().rows;
    const NODE_ROWS& t = trigger->state().rows;
    // The name and capture type of each wire the trigger captures as data. If a name comes twice,
    // emplace() keeps the first.
    std::unordered_map<std::string, int> captured;
    for (const NODE_ROW& r : t)
        if (!is_group_kind(r.kind) && is_data_capture(r.capture))
            captured.emplace(r.name, r.capture);
    std::unordered_set<std::string> listed;
    bool follows = true;
    for (const NODE_ROW& r : d) {
        if (is_group_kind(r.kind))
            continue;
        const auto it = captured.find(r.name);
        // Turns false at the first wire that is not captured or has another type, and stays false.
        follows = follows && it != captured.end() && it->second == r.capture;
        listed.insert(r.name);
    }
    // If each listed wire is captured, equal counts mean the same wires. A trigger that captures
    // a, b and c with a list of a and b passes the first test, but 2 is not 3, so the list is made
    // again. Names are counted, not rows, so a wire listed twice does not hide a missing one.
    if (follows && listed.size() == captured.size())
        return;
    // The pointers lead into d, so d must not change until the new list is complete. Groups and
    // wires have separate maps because one of each may share a name.
    std::unordered_map<std::string, const NODE_ROW*> stored_leaves, stored_groups;
    for (const NODE_ROW& r : d)
        (is_group_kind(r.kind) ? stored_groups : stored_leaves).emplace(r.name, &r);
    NODE_ROWS made;
    std::unordered_set<std::string> placed;
    for (const NODE_ROW& r : t) {
        const bool group = is_group_kind(r.kind);
        // The insert is part of the test: it records the wire and is false for a name already
        // placed, so a captured wire enters the new list once. Group rows pass regardless.
        if (!group && (!is_data_capture(r.capture) || !placed.insert(r.name).second))
            continue;
        auto& stored = group ? stored_groups : stored_leaves;
        const auto it = stored.find(r.name);
        NODE_ROW row = it != stored.end() ? *it->second : r;
        if (it == stored.end()) {
            // As the editor copies a row into the data list: the trigger's own settings go.
            row.cond.fill(SDR_COND_DONT_CARE);
            row.pcond.fill(SDR_COND_DONT_CARE);
            row.sq_input = false;
            row.transitional = false;
        }
        // A group keeps how the list shows it (expanded or not); a wire takes its place.
        if (!group || it == stored.end())
            row.kind = r.kind;
        if (!group)
            row.capture = r.capture;
        made.push_back(std::move(row));
    }
    // Leaving out wires can take a group's last member or all its members away while the group row
    // was copied, so the structure has to be put in order again.
    normalise_rows(made);
    if (made == d)
        return;
    // Ends the life of the rows that the two maps point to; neither map may be used from here on.
    d = std::move(made);
    set->rows_changed();
    change(std::string("the data nodes of signal set \"") + set->get_name() + "\" differ from those trigger \""
           + trigger->get_name() + "\" captures as data, and follow the trigger");
}

// Reads a trigger with its rows, levels, flow and logs into the object that add_trigger() made.
// What the file does not state keeps the value it has there.
bool READER::trigger(SDR_SIGNAL_SET_DATA* set)
{
    const auto a = m_x.attributes();
    const std::string name = str(a.value(QLatin1String(lmx::A_NAME)));
    SDR_TRIGGER_DATA* t = set->add_trigger(name);
    if (t == nullptr)
        return fail("trigger \"" + name + "\" is unnamed or repeated");
    TRIGGER_STATE& s = t->state();
    // row() appends, so rows that a new trigger may start with would otherwise stay in front of
    // those of the file.
    s.rows.clear();
    for (const QXmlStreamAttribute& at : a) {
        const QStringView n = at.name();
        const QStringView v = at.value();
        bool ok = true;
        int b = 0;
        if (is(n, lmx::A_LEVELS)) {
            ok = to_int(v, lmx::A_LEVELS, 1, SDR_MAX_TRIGGER_LEVELS, &s.levels);
        } else if (is(n, lmx::A_POSITION)) {
            ok = to_int(v, lmx::A_POSITION, SDR_POSITION_PRE, SDR_POSITION_CONTINUOUS, &s.position);
        } else if (is(n, lmx::A_SQ)) {
            // The invalid type only marks an unknown choice inside the host; no setup holds it.
            ok = to_int(v, lmx::A_SQ, SDR_SQTYPE_CONTINUOUS, SDR_SQTYPE_INPUT_PORT, &s.sq_type);
        } else if (is(n, lmx::A_FLOW)) {
            ok = to_int(v, lmx::A_FLOW, 0, 1, &b);
            s.state_based = b == 1;
        } else if (is(n, lmx::A_SEGMENTED)) {
            ok = to_bool(v, lmx::A_SEGMENTED, &s.segmented);
        } else if (is(n, lmx::A_SEGMENT_SIZE)) {
            ok = to_int(v, lmx::A_SEGMENT_SIZE, 0, MAX_DEPTH, &s.segment_size);
        } else if (is(n, lmx::A_SQ_PORT)) {
            s.sq_port = str(v);
            // A stated port needs a name; a trigger without one leaves the attribute out.
            ok = !s.sq_port->empty() || bad(lmx::A_SQ_PORT);
        } else if (is(n, lmx::A_SQ_PORT_POST_FITTING)) {
            ok = to_bool(v, lmx::A_SQ_PORT_POST_FITTING, &s.sq_port_post_fitting);
        } else if (is(n, lmx::A_SQ_PORT_INVALID)) {
            ok = to_bool(v, lmx::A_SQ_PORT_INVALID, &s.sq_port_invalid);
        } else if (is(n, lmx::A_SQ_DISABLED)) {
            ok = to_bool(v, lmx::A_SQ_DISABLED, &s.sq_disabled);
        } else if (is(n, lmx::A_GAP_RECORD)) {
            ok = to_bool(v, lmx::A_GAP_RECORD, &s.gap_record);
        } else if (is(n, lmx::A_IN_COND)) {
            ok = to_condition(v, lmx::A_IN_COND, &s.in_cond[0]);
        } else if (is(n, lmx::A_OUT_COND)) {
            ok = to_condition(v, lmx::A_OUT_COND, &s.out_cond[0]);
        } else if (is(n, lmx::A_P_IN_COND)) {
            ok = to_condition(v, lmx::A_P_IN_COND, &s.in_cond[1]);
        } else if (is(n, lmx::A_P_OUT_COND)) {
            ok = to_condition(v, lmx::A_P_OUT_COND, &s.out_cond[1]);
        } else if (is(n, lmx::A_CONFIGURABLE)) {
            ok = to_int(v, lmx::A_CONFIGURABLE, 0, 15, &s.configurable);
        } else if (is(n, lmx::A_CRC_COMPILED)) {
            // Hexadecimal at its full width of eight characters: "00001a2b" is taken, while "1a2b"
            // is refused although it is a number.
            const uint crc = v.toUInt(&ok, 16);
            ok = (ok && v.size() == 8) || bad(lmx::A_CRC_COMPILED);
            t->m_compiled_crc = crc;
        } else if (is(n, lmx::A_INCREMENTAL)) {
            ok = to_bool(v, lmx::A_INCREMENTAL, &t->m_incremental_route);
        } else if (is(n, lmx::A_OUT_LATENCY)) {
            // -1 is allowed besides the latencies from 0 up.
            ok = to_int(v, lmx::A_OUT_LATENCY, -1, 1 << 30, &t->m_out_latency);
        } else if (is(n, lmx::A_EXPANDED)) {
            bool e = false;
            ok = to_bool(v, lmx::A_EXPANDED, &e);
            t->set_expanded(e);
        }
        if (!ok)
            return false;
    }
    while (m_x.readNextStartElement()) {
        const QStringView n = m_x.name();
        bool ok = true;
        if (is(n, lmx::E_ROW)) {
            ok = row(&s.rows);
        } else if (is(n, lmx::E_LEVEL)) {
            ok = level(t, false);
        } else if (is(n, lmx::E_SQ_LEVEL)) {
            ok = level(t, true);
        } else if (is(n, lmx::E_FLOW)) {
            ok = flow(t);
        } else if (is(n, lmx::E_LOG)) {
            // The name is copied before log() reads on. The log has to exist first, because log()
            // fills it in place.
            const std::string log_name = str(m_x.attributes().value(QLatin1String(lmx::A_NAME)));
            SDR_LOG_DATA* l = t->add_log(log_name);
            ok = l ? log(l) : fail("log \"" + log_name + "\" is unnamed or repeated");
        } else {
            m_x.skipCurrentElement();
        }
        if (!ok)
            return false;
    }
    return !m_x.hasError() && check_rows(s.rows, "trigger \"" + name + "\"");
}

// Serves both kinds of level. The flag chooses the range of the index, the fields to fill and the
// slot of the object tree.
bool READER::level(SDR_TRIGGER_DATA* t, bool sq)
{
    TRIGGER_STATE& s = t->state();
    const auto a = m_x.attributes();
    int index = 0;
    // Read ahead of the loop because the other attributes need it to find their slot and may stand
    // before it in the file. It is mandatory, and its range keeps the array accesses below within
    // bounds.
    if (!to_int(a.value(QLatin1String(lmx::A_INDEX)), lmx::A_INDEX, 0,
                sq ? SDR_NUM_SQ_CONDITIONS - 1 : SDR_MAX_TRIGGER_LEVELS - 1, &index))
        return false;
    for (const QXmlStreamAttribute& at : a) {
        const QStringView n = at.name();
        const QStringView v = at.value();
        bool ok = true;
        if (sq) {
            auto& b = s.sq_basic[std::size_t(index)];
            if (is(n, lmx::A_BASIC))
                ok = to_bool(v, lmx::A_BASIC, &b[0]);
            else if (is(n, lmx::A_P_BASIC))
                ok = to_bool(v, lmx::A_P_BASIC, &b[1]);
            else if (is(n, lmx::A_EXPRESSION))
                s.sq_expression[std::size_t(index)] = str(v);
        } else {
            LEVEL_STATE& l = s.level[std::size_t(index)];
            if (is(n, lmx::A_NAME)) {
                l.name = str(v);
                // A level without the attribute keeps its default name; an empty one is refused.
                ok = !l.name.empty() || bad(lmx::A_NAME);
            } else if (is(n, lmx::A_BASIC)) {
                ok = to_bool(v, lmx::A_BASIC, &l.basic[0]);
            } else if (is(n, lmx::A_P_BASIC)) {
                ok = to_bool(v, lmx::A_P_BASIC, &l.basic[1]);
            } else if (is(n, lmx::A_ENABLED)) {
                ok = to_bool(v, lmx::A_ENABLED, &l.enabled[0]);
            } else if (is(n, lmx::A_P_ENABLED)) {
                ok = to_bool(v, lmx::A_P_ENABLED, &l.enabled[1]);
            } else if (is(n, lmx::A_EXPRESSION)) {
                l.expression = str(v);
            }
        }
        if (!ok)
            return false;
    }
    TREE_RECORD record;
    if (!tree(&record, 0))
        return false;
    // Both kinds share one numbering, with the trigger levels first: storage qualifier level 2
    // goes to slot SDR_MAX_TRIGGER_LEVELS + 2.
    t->set_stored_tree(sq ? SDR_MAX_TRIGGER_LEVELS + index : index, std::move(record));
    return true;
}

// Reads the children of the current element into a record: attribute elements become pairs and
// object elements become child records by recursion. The record is generic and its content is not
// interpreted here.
bool READER::tree(TREE_RECORD* record, int depth)
{
    if (depth > MAX_TREE_DEPTH)
        return fail("objects nested too deep");
    while (m_x.readNextStartElement()) {
        const QStringView n = m_x.name();
        if (is(n, lmx::E_ATTR)) {
            const auto a = m_x.attributes();
            const std::string k = str(a.value(QLatin1String(lmx::A_K)));
            // The key is mandatory. An absent value is stored as an empty one.
            if (k.empty())
                return bad(lmx::A_K);
            record->attrs.emplace_back(k, str(a.value(QLatin1String(lmx::A_V))));
            m_x.skipCurrentElement();
        } else if (is(n, lmx::E_OBJECT)) {
            record->children.emplace_back();
            // The reference to the new child stays valid during the call, because the recursion
            // appends to the child's own list and not to this one.
            if (!tree(&record->children.back(), depth + 1))
                return false;
        } else {
            m_x.skipCurrentElement();
        }
    }
    return !m_x.hasError();
}

bool READER::flow(SDR_TRIGGER_DATA* t)
{
    TRIGGER_STATE& s = t->state();
    const auto a = m_x.attributes();
    // Shared by the flags and the counters, so a counter cannot take the name of a flag either.
    std::unordered_set<std::string> names;
    for (QStringView item : a.value(QLatin1String(lmx::A_FLAGS)).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const auto parts = item.split(QLatin1Char(':'));
        FLOW_ITEM f;
        int initial = 0;
        // Each item is "name:start", with items separated by blanks: "armed:0 seen:1" gives two
        // flags of one bit. A name can therefore hold neither a blank nor a colon.
        if (parts.size() != 2 || parts[0].isEmpty() || !to_int(parts[1], lmx::A_FLAGS, 0, 1, &initial))
            return bad(lmx::A_FLAGS);
        f.name = str(parts[0]);
        f.width = 1;
        f.initial = unsigned(initial);
        // The insert fails for a name already used. The limit is tested before the item is added,
        // so the list can reach MAX_FLOW_ITEMS but not pass it.
        if (!names.insert(f.name).second || int(s.flags.size()) >= MAX_FLOW_ITEMS)
            return bad(lmx::A_FLAGS);
        s.flags.push_back(f);
    }
    for (QStringView item : a.value(QLatin1String(lmx::A_COUNTERS)).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const auto parts = item.split(QLatin1Char(':'));
        FLOW_ITEM c;
        bool ok = false;
        // Here the item is "name:width:start". "hits:4:20" asks for a counter of 4 bits that
        // starts at 20, and is lowered below to 15.
        if (parts.size() != 3 || parts[0].isEmpty() || !to_int(parts[1], lmx::A_COUNTERS, 1, 32, &c.width))
            return bad(lmx::A_COUNTERS);
        c.name = str(parts[0]);
        // toUInt() also refuses a negative number and one beyond 32 bits, so what gets past it is
        // at worst too large for the width.
        c.initial = parts[2].toUInt(&ok);
        if (!ok || !names.insert(c.name).second || int(s.counters.size()) >= MAX_FLOW_ITEMS)
            return bad(lmx::A_COUNTERS);
        // A start value the width cannot hold (an earlier version saved what was typed) opens as
        // the largest one it can, as the resources pane takes it.
        if (c.initial > flow_counter_max(c.width)) {
            change("counter \"" + c.name + "\" (line " + std::to_string(m_x.lineNumber()) + ") of "
                   + std::to_string(c.width) + " bits cannot start at " + std::to_string(c.initial)
                   + " and starts at " + std::to_string(flow_counter_max(c.width)));
            c.initial = flow_counter_max(c.width);
        }
        s.counters.push_back(c);
    }
    TREE_RECORD record;
    // Starting at the depth limit lets the flow's own attributes be read, while the first object
    // inside it would exceed the limit and end the read.
    if (!tree(&record, MAX_TREE_DEPTH))
        return false;
    if (!record.children.empty())
        return fail("objects inside the flow");
    s.flow_attrs = std::move(record.attrs);
    return true;
}

bool READER::log(SDR_LOG_DATA* l)
{
    const auto a = m_x.attributes();
    int depth = 0;
    // Read before the loop because the trigger position is checked against it, whatever the order
    // in the file. It is mandatory.
    if (!to_int(a.value(QLatin1String(lmx::A_DEPTH)), lmx::A_DEPTH, 0, MAX_DEPTH, &depth))
        return false;
    // Must come before the child elements, whose texts are decoded to the size the log reports and
    // whose marks must lie within the depth.
    l->set_sample_depth(depth);
    for (const QXmlStreamAttribute& at : a) {
        const QStringView n = at.name();
        const QStringView v = at.value();
        bool ok = true;
        int value = 0;
        if (is(n, lmx::A_SEGMENT)) {
            ok = to_int(v, lmx::A_SEGMENT, 0, MAX_DEPTH, &value);
            l->set_segment_size(value);
        } else if (is(n, lmx::A_TRIGGER)) {
            // -1 is allowed besides the samples of the log: a depth of 128 permits -1 to 127, and
            // an empty log permits -1 alone.
            ok = to_int(v, lmx::A_TRIGGER, -1, depth - 1, &value);
            if (ok)
                l->set_data_trigger_position(value);
        } else if (is(n, lmx::A_STATE)) {
            ok = to_int(v, lmx::A_STATE, -(1 << 30), 1 << 30, &value);
            l->set_state_value(value);
        } else if (is(n, lmx::A_POWER_UP)) {
            bool b = false;
            ok = to_bool(v, lmx::A_POWER_UP, &b);
            l->set_power_up_trigger(b);
        } else if (is(n, lmx::A_FLAG_VALUES)) {
            std::vector<int> values;
            ok = to_ints(v, lmx::A_FLAG_VALUES, &values);
            l->set_flag_values(values);
        } else if (is(n, lmx::A_COUNTER_VALUES)) {
            std::vector<unsigned> values;
            // Parsed apart from to_ints() because these values are unsigned and may exceed the
            // range of int.
            for (QStringView part : v.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                values.push_back(part.toUInt(&ok));
                if (!ok)
                    return bad(lmx::A_COUNTER_VALUES);
            }
            l->set_counter_values(values);
        }
        if (!ok)
            return false;
    }
    while (m_x.readNextStartElement()) {
        const QStringView n = m_x.name();
        if (is(n, lmx::E_WIRE)) {
            const std::string name = str(m_x.attributes().value(QLatin1String(lmx::A_NAME)));
            std::vector<std::uint8_t> bits;
            // The size comes from the log and not from the text, so a wire with too few or too
            // many samples is refused.
            if (!element_text() || !to_packed(m_text, l->packed_size(), lmx::E_WIRE, &bits))
                return false;
            // The bits are handed over without a copy. The log itself refuses an empty or repeated
            // name.
            if (!l->add_wire(name, std::move(bits)))
                return fail("wire \"" + name + "\" is unnamed or repeated");
        } else if (is(n, lmx::E_VALID)) {
            std::vector<std::uint8_t> bits;
            if (!element_text() || !to_packed(m_text, l->packed_size(), lmx::E_VALID, &bits))
                return false;
            l->set_valid_bits(std::move(bits));
        } else if (is(n, lmx::E_MARKS)) {
            const auto m = m_x.attributes();
            std::vector<int> marks;
            // An absent attribute gives an empty list, so each of the three kinds of mark is
            // optional.
            if (!to_ints(m.value(QLatin1String(lmx::A_TRIGGER)), lmx::A_TRIGGER, &marks))
                return false;
            for (int s : marks)
                if (s < 0 || s >= depth || !l->add_trigger_mark(s))
                    return bad(lmx::E_MARKS);
            if (!to_ints(m.value(QLatin1String(lmx::A_BREAK)), lmx::A_BREAK, &marks))
                return false;
            for (int s : marks)
                if (s < 0 || s >= depth || !l->add_break_mark(s))
                    return bad(lmx::E_MARKS);
            if (!to_ints(m.value(QLatin1String(lmx::A_LEFT_OUT)), lmx::A_LEFT_OUT, &marks))
                return false;
            // The list holds pairs of a sample and its count of cycles: "5 3 9 10" means 3 cycles
            // at sample 5 and 10 at sample 9. An odd number of values has an incomplete pair.
            if (marks.size() % 2 != 0)
                return bad(lmx::E_MARKS);
            for (std::size_t i = 0; i < marks.size(); i += 2) {
                const int s = marks[i];
                const auto& known = l->get_cycles_left_out();
                // Samples must rise strictly, so each is compared with the last one the log
                // already holds; "9 10 5 3" fails at its second pair. The entry is added only
                // after the other tests have passed.
                if (s < 0 || s >= depth || marks[i + 1] < 0 || (!known.empty() && s <= known.back().first)
                    || !l->add_cycles_left_out(s, marks[i + 1]))
                    return bad(lmx::E_MARKS);
            }
            m_x.skipCurrentElement();
        } else {
            m_x.skipCurrentElement();
        }
    }
    return !m_x.hasError();
}

}  // namespace

// Expects an open device and an empty session. On failure the session may be partly filled and
// should be discarded. Both output pointers may be null.
bool read_lmx(QIODevice& device, SDR_SESSION_DATA& session, std::string* reason, std::vector<std::string>* changes)
{
    READER r(device, session);
    // read() writes its reason without testing the pointer, so it gets a place to write even if
    // the caller wants none.
    std::string dummy;
    const bool ok = r.read(reason ? reason : &dummy);
    // The list replaces what the caller had in it, and is left alone after a failed read, where
    // changes to a setup that did not open would mean nothing.
    if (ok && changes != nullptr)
        *changes = r.changes();
    return ok;
}

}  // namespace sdr
