/*
 * Finds plain text or a regular expression in a list of text targets. The engine turns the typed
 * text and options into one expression, then visits the targets from the caller's index up or
 * down, skipping null ones and those outside the categories, and stops at the first non-empty hit
 * without wrapping round the list. Only a hit changes the caller's index and positions, and the
 * target is then told through find_action.
 */
#include "uib_find.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <climits>

UIB_FIND_TARGET::UIB_FIND_TARGET() = default;

UIB_FIND_TARGET::~UIB_FIND_TARGET() = default;

std::string UIB_FIND_TARGET::get_string()
{
    const char* text = get_text();
    return text != nullptr ? std::string(text) : std::string();
}

std::string UIB_FIND_TARGET::get_replacement_string(unsigned long)
{
    return get_string();
}

namespace {

// Positions are bytes of the UTF-8 text outside, UTF-16 units inside.
qsizetype to_index(const QByteArray& bytes, unsigned long position)
{
    // A position past the end counts as the end. The prefix is decoded and its units counted: in
    // "éa" byte 2 gives index 1, since "é" takes two bytes.
    const qsizetype limited = qsizetype(std::min<unsigned long>(position, static_cast<unsigned long>(bytes.size())));
    return QString::fromUtf8(bytes.constData(), limited).size();
}

unsigned long to_byte(const QString& text, qsizetype index)
{
    return static_cast<unsigned long>(text.left(index).toUtf8().size());
}

struct HIT {
    qsizetype start = -1;
    qsizetype end = -1;
};

// The first non-empty match beginning at or after from.
HIT find_forward(const QRegularExpression& expression, const QString& text, qsizetype from)
{
    // An empty match is stepped over by one unit: "x*" on "abx" matches empty at 0 and 1, then
    // returns 2 to 3.
    for (qsizetype at = from; at <= text.size();) {
        const QRegularExpressionMatch match = expression.match(text, at);
        if (!match.hasMatch())
            return {};
        if (match.capturedLength() > 0)
            return {match.capturedStart(), match.capturedEnd()};
        at = match.capturedStart() + 1;
    }
    return {};
}

// The non-empty match beginning at the last position at or before from.
HIT find_backward(const QRegularExpression& expression, const QString& text, qsizetype from)
{
    // Each start is tried on its own, anchored, from right to left, so the hit may reach past
    // from. An empty text starts at -1 and skips the loop.
    for (qsizetype at = std::min(from, text.size() - 1); at >= 0; --at) {
        const QRegularExpressionMatch match =
            expression.match(text, at, QRegularExpression::NormalMatch,
                             QRegularExpression::AnchorAtOffsetMatchOption);
        if (match.hasMatch() && match.capturedLength() > 0)
            return {match.capturedStart(), match.capturedEnd()};
    }
    return {};
}

}  // namespace

UIB_FIND_ENGINE::UIB_FIND_ENGINE(UIB_FIND_TARGET_LIST* targets) : m_targets(targets) {}

UIB_FIND_ENGINE::~UIB_FIND_ENGINE() = default;

unsigned long UIB_FIND_ENGINE::find(const char* text, GEN_BITSET<unsigned int> categories,
                                    GEN_ENUM_FLAG<OPTIONS, unsigned int> options, DIRECTION direction,
                                    unsigned long* target_index, unsigned long* start, unsigned long* end)
{
    if (m_targets == nullptr || m_targets->empty() || text == nullptr || *text == '\0')
        return 0;
    if (target_index == nullptr || start == nullptr || end == nullptr)
        return 0;
    const unsigned long count = m_targets->size();
    if (*target_index >= count)
        return 0;

    const QString typed = QString::fromUtf8(text);
    QString pattern = options.is_set(OPTION_REGULAR_EXPRESSION) ? typed : QRegularExpression::escape(typed);
    // The group keeps an alternation inside both word checks; without it "a|b" would guard only
    // the left of a and the right of b.
    if (options.is_set(OPTION_WHOLE_WORD))
        pattern = QStringLiteral("(?<!\\w)(?:") + pattern + QStringLiteral(")(?!\\w)");
    QRegularExpression expression(pattern, QRegularExpression::UseUnicodePropertiesOption);
    if (!options.is_set(OPTION_MATCH_CASE))
        expression.setPatternOptions(expression.patternOptions() | QRegularExpression::CaseInsensitiveOption);
    if (!expression.isValid())
        return 0;

    const bool backwards = direction == DIRECTION_UP;
    const unsigned long first = *target_index;
    for (unsigned long step = 0; step < count; ++step) {
        // The index is unsigned, so first - step must not be formed once step passes first.
        if (backwards && step > first)
            break;
        const unsigned long index = backwards ? first - step : first + step;
        if (index >= count)
            break;
        UIB_FIND_TARGET* target = (*m_targets)[index];
        if (target == nullptr || !target->get_type().intersects(categories))
            continue;
        const QByteArray bytes(target->get_string().c_str());
        const QString subject = QString::fromUtf8(bytes);
        HIT hit;
        if (backwards) {
            const qsizetype from = step == 0 ? to_index(bytes, *start) : subject.size();
            hit = find_backward(expression, subject, from);
        } else {
            // Starting from the larger position goes on behind the current hit: with 3 to 6
            // selected, the search begins at byte 6.
            const qsizetype from = step == 0 ? to_index(bytes, std::max(*start, *end)) : 0;
            hit = find_forward(expression, subject, from);
        }
        if (hit.start < 0)
            continue;
        *target_index = index;
        *start = to_byte(subject, hit.start);
        *end = to_byte(subject, hit.end);
        target->find_action(*start, *end);
        return 1;
    }
    return 0;
}
