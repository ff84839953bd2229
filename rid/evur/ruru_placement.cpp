// The nearest free place of objects dropped or pasted over others. The moves tried are those
// the other objects' edges offer, a few per object: n objects offer about 4n^2 moves, and a
// test of one looks at each placed object. So the other objects stand in a grid of cells (a
// test looks only at those near each placed object), the moves across are taken nearest first
// and for each the moves up and down from the nearest out, and a test that finds two objects
// meeting rules out every move up or down that keeps them meeting, not only the one tried.

#include "ruru_placement.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace {

// A rect as QRect::intersects reads it: each span runs from its lower to its higher edge (a
// rect of negative width spans to the left of its left edge), and one of no width and no
// height meets nothing.
struct SPANS {
    int left = 0;
    int right = -1;
    int top = 0;
    int bottom = -1;
};

bool spans_of(const QRect& rect, SPANS* spans)
{
    if (rect.isNull())
        return false;
    spans->left = rect.left();
    spans->right = rect.left() - 1;
    if (rect.right() < rect.left() - 1)
        spans->left = rect.right() + 1;
    else
        spans->right = rect.right();
    spans->top = rect.top();
    spans->bottom = rect.top() - 1;
    if (rect.bottom() < rect.top() - 1)
        spans->top = rect.bottom() + 1;
    else
        spans->bottom = rect.bottom();
    return true;
}

// A placed rect (room included) moved by (dx, dy) meets another.
bool meet(const SPANS& placed, std::int64_t dx, std::int64_t dy, const SPANS& other)
{
    return placed.left + dx <= other.right && other.left <= placed.right + dx && placed.top + dy <= other.bottom
           && other.top <= placed.bottom + dy;
}

// The other rects in square cells: each in every cell its spans touch (the few that touch
// very many cells are kept apart and looked at every time).
class CELLS {
public:
    explicit CELLS(const std::vector<SPANS>& rects) : m_rects(rects)
    {
        // Cells about twice the size of an average rect hold a few rects each.
        std::int64_t extent = 0;
        for (const SPANS& r : rects)
            extent += std::int64_t(r.right) - r.left + 1 + std::int64_t(r.bottom) - r.top + 1;
        m_size = rects.empty() ? 64 : std::clamp<std::int64_t>(extent / std::int64_t(rects.size()), 16, 1 << 20);
        m_cells.reserve(rects.size() * 2);
        for (int i = 0; i < int(rects.size()); ++i) {
            const RANGE range = range_of(rects[std::size_t(i)], 0, 0);
            if ((range.x1 - range.x0 + 1) * (range.y1 - range.y0 + 1) > MAX_CELLS) {
                m_wide.push_back(i);
                continue;
            }
            for (std::int64_t x = range.x0; x <= range.x1; ++x)
                for (std::int64_t y = range.y0; y <= range.y1; ++y)
                    m_cells[key(x, y)].push_back(i);
        }
    }

    // The index of an other rect that the placed one, moved by (dx, dy), meets; -1 for none.
    int meeting(const SPANS& placed, std::int64_t dx, std::int64_t dy) const
    {
        for (int i : m_wide)
            if (meet(placed, dx, dy, m_rects[std::size_t(i)]))
                return i;
        const RANGE range = range_of(placed, dx, dy);
        if ((range.x1 - range.x0 + 1) * (range.y1 - range.y0 + 1) > std::int64_t(m_cells.size())) {
            // A placed rect wider than the canvas's crowd: every rect is nearer than its cells.
            for (int i = 0; i < int(m_rects.size()); ++i)
                if (meet(placed, dx, dy, m_rects[std::size_t(i)]))
                    return i;
            return -1;
        }
        for (std::int64_t x = range.x0; x <= range.x1; ++x)
            for (std::int64_t y = range.y0; y <= range.y1; ++y) {
                const auto cell = m_cells.find(key(x, y));
                if (cell == m_cells.end())
                    continue;
                for (int i : cell->second)
                    if (meet(placed, dx, dy, m_rects[std::size_t(i)]))
                        return i;
            }
        return -1;
    }

private:
    static constexpr std::int64_t MAX_CELLS = 64;

    struct RANGE {
        std::int64_t x0, x1, y0, y1;
    };

    std::int64_t cell_of(std::int64_t v) const { return v >= 0 ? v / m_size : -((-v + m_size - 1) / m_size); }

    // The cells a rect moved by (dx, dy) touches: its spans from their lower to their higher
    // edge, both included (a span of no width still meets what covers both its edges).
    RANGE range_of(const SPANS& r, std::int64_t dx, std::int64_t dy) const
    {
        return {cell_of(std::min<std::int64_t>(r.left, r.right) + dx),
                cell_of(std::max<std::int64_t>(r.left, r.right) + dx),
                cell_of(std::min<std::int64_t>(r.top, r.bottom) + dy),
                cell_of(std::max<std::int64_t>(r.top, r.bottom) + dy)};
    }

    static std::uint64_t key(std::int64_t x, std::int64_t y)
    {
        return (std::uint64_t(std::uint32_t(x)) << 32) | std::uint32_t(y);
    }

    const std::vector<SPANS>& m_rects;
    std::int64_t m_size = 64;
    std::unordered_map<std::uint64_t, std::vector<int>> m_cells;
    std::vector<int> m_wide;
};

// A move and its squared length, ordered as the moves are tried: shortest first, then
// leftmost, then topmost.
struct MOVE {
    std::int64_t distance;
    int dx;
    int dy;
    bool operator<(const MOVE& o) const
    {
        return distance != o.distance ? distance < o.distance : dx != o.dx ? dx < o.dx : dy < o.dy;
    }
};

MOVE move_of(int dx, int dy)
{
    return {std::int64_t(dx) * dx + std::int64_t(dy) * dy, dx, dy};
}

}  // namespace

QPoint ruru_nearest_free_offset(const std::vector<QRect>& placed, const std::vector<QRect>& others, int gap)
{
    if (placed.empty())
        return QPoint(0, 0);
    const int room = gap - 1;
    std::vector<SPANS> moving;
    moving.reserve(placed.size());
    QRect bounds;
    for (const QRect& rect : placed) {
        bounds = bounds.united(rect);
        SPANS spans;
        if (spans_of(rect.adjusted(-room, -room, room, room), &spans))
            moving.push_back(spans);
    }
    std::vector<SPANS> standing;
    standing.reserve(others.size());
    // The moves tried: where an edge of the bounds comes `gap` beside an edge of another.
    std::vector<int> xs{0};
    std::vector<int> ys{0};
    for (const QRect& other : others) {
        SPANS spans;
        if (spans_of(other, &spans))
            standing.push_back(spans);
        xs.push_back(other.right() + gap - bounds.left());
        xs.push_back(other.left() - gap - bounds.right());
        ys.push_back(other.bottom() + gap - bounds.top());
        ys.push_back(other.top() - gap - bounds.bottom());
    }
    for (std::vector<int>* axis : {&xs, &ys}) {
        std::sort(axis->begin(), axis->end());
        axis->erase(std::unique(axis->begin(), axis->end()), axis->end());
    }
    const CELLS cells(standing);
    // The placed rect and the other that meet after the move, if any.
    const auto meeting = [&](int dx, int dy, const SPANS** placed_rect, const SPANS** other) {
        for (const SPANS& p : moving) {
            const int i = cells.meeting(p, dx, dy);
            if (i >= 0) {
                *placed_rect = &p;
                *other = &standing[std::size_t(i)];
                return true;
            }
        }
        return false;
    };

    // The moves across, nearest first; for each, the nearest free move up or down. A shorter
    // move found bounds every later search.
    std::vector<int> across = xs;
    std::stable_sort(across.begin(), across.end(), [](int a, int b) {
        return std::int64_t(a) * a != std::int64_t(b) * b ? std::int64_t(a) * a < std::int64_t(b) * b : a < b;
    });
    bool found = false;
    MOVE best {};
    const std::ptrdiff_t zero = std::lower_bound(ys.begin(), ys.end(), 0) - ys.begin();
    for (int dx : across) {
        if (found && std::int64_t(dx) * dx > best.distance)
            break;
        // The moves up (negative) and down merged, nearest first, up first of two as near.
        std::ptrdiff_t down = zero;
        std::ptrdiff_t up = zero - 1;
        const std::ptrdiff_t count = std::ptrdiff_t(ys.size());
        while (down < count || up >= 0) {
            const int above = up >= 0 ? ys[std::size_t(up)] : 0;
            const int below = down < count ? ys[std::size_t(down)] : 0;
            const bool take_up =
                up >= 0 && (down >= count || std::int64_t(above) * above <= std::int64_t(below) * below);
            const int dy = take_up ? above : below;
            const MOVE move = move_of(dx, dy);
            if (found && !(move < best))
                break;
            const SPANS* p = nullptr;
            const SPANS* o = nullptr;
            if (!meeting(dx, dy, &p, &o)) {
                best = move;
                found = true;
                break;
            }
            // The two meet for every move up or down between these, at this move across.
            const std::int64_t low = std::int64_t(o->top) - p->bottom;
            const std::int64_t high = std::int64_t(o->bottom) - p->top;
            if (down < count && ys[std::size_t(down)] <= high)
                down = std::upper_bound(ys.begin() + down, ys.end(), high,
                                        [](std::int64_t v, int y) { return v < y; }) - ys.begin();
            if (up >= 0 && ys[std::size_t(up)] >= low)
                up = std::lower_bound(ys.begin(), ys.begin() + up + 1, low,
                                      [](int y, std::int64_t v) { return y < v; }) - ys.begin() - 1;
        }
    }
    return found ? QPoint(best.dx, best.dy) : QPoint(0, 0);
}
