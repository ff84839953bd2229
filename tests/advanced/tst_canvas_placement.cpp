// The nearest free place of objects dropped or pasted over others, beside a plain search that
// tries each move the other objects' edges offer, nearest first, each against every object:
// on random layouts of each kind both choose the same place.

#include "ruru_placement.h"

#include <QRect>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// The search the canvas made before it kept the objects in cells: every move of the bounds'
// edges beside the others' edges, sorted by length (then leftmost, then topmost), the first
// one after which no placed rect with its room meets another.
QPoint plain_search(const std::vector<QRect>& placed, const std::vector<QRect>& others, int gap)
{
    const int room = gap - 1;
    const auto overlaps = [&](QPoint offset) {
        for (const QRect& rect : placed) {
            const QRect moved = rect.translated(offset).adjusted(-room, -room, room, room);
            for (const QRect& other : others)
                if (moved.intersects(other))
                    return true;
        }
        return false;
    };
    if (placed.empty() || !overlaps(QPoint(0, 0)))
        return QPoint(0, 0);
    QRect bounds;
    for (const QRect& rect : placed)
        bounds = bounds.united(rect);
    std::vector<int> xs{0};
    std::vector<int> ys{0};
    for (const QRect& other : others) {
        xs.push_back(other.right() + gap - bounds.left());
        xs.push_back(other.left() - gap - bounds.right());
        ys.push_back(other.bottom() + gap - bounds.top());
        ys.push_back(other.top() - gap - bounds.bottom());
    }
    for (std::vector<int>* axis : {&xs, &ys}) {
        std::sort(axis->begin(), axis->end());
        axis->erase(std::unique(axis->begin(), axis->end()), axis->end());
    }
    std::vector<QPoint> moves;
    for (int dx : xs)
        for (int dy : ys)
            moves.emplace_back(dx, dy);
    const auto length = [](const QPoint& m) { return qint64(m.x()) * m.x() + qint64(m.y()) * m.y(); };
    std::stable_sort(moves.begin(), moves.end(), [&](const QPoint& a, const QPoint& b) { return length(a) < length(b); });
    for (const QPoint& move : moves)
        if (!overlaps(move))
            return move;
    return QPoint(0, 0);
}

enum LAYOUT { SCATTERED, CROWDED, GRID, DEGENERATE };

struct LAYOUT_CASE {
    const char* what;
    LAYOUT layout;
    int rounds;
};

// Scattered: a few objects of the canvas's sizes anywhere over a small area. Crowded: many
// over little room, so that a free place lies beyond several of them or in a narrow gap.
// Grid: a group pasted into a grid of objects a little off their places (as the canvas's),
// each edge a move of its own. Degenerate: rects of no width, no height or negative sizes
// among the others, which QRect::intersects reads in its own way.
constexpr LAYOUT_CASE LAYOUT_CASES[] = {
    {"scattered", SCATTERED, 600},
    {"crowded", CROWDED, 300},
    {"grid", GRID, 40},
    {"degenerate", DEGENERATE, 600},
};

TEST(CanvasPlacement, TheNearestFreePlaceIsThePlainSearchsChoice)
{
    for (const LAYOUT_CASE& c : LAYOUT_CASES) {
        SCOPED_TRACE(c.what);
        std::mt19937 random(1234);
        const auto in = [&](int low, int high) { return low + int(random() % unsigned(high - low + 1)); };
        int moved = 0;
        for (int round = 0; round < c.rounds; ++round) {
            std::vector<QRect> placed;
            std::vector<QRect> others;
            const int gap = round % 5 == 4 ? 0 : 10;
            switch (c.layout) {
            case SCATTERED:
            case DEGENERATE: {
                const int span = in(50, 600);
                const auto rect = [&] {
                    const QPoint at(in(0, span), in(0, span));
                    if (c.layout == DEGENERATE) {
                        switch (in(0, 5)) {
                        case 0: return QRect(at, QSize(0, 0));
                        case 1: return QRect(at, QSize(0, in(1, 30)));
                        case 2: return QRect(at, QSize(in(1, 30), 0));
                        case 3: return QRect(at, QSize(in(-30, 30), in(-30, 30)));
                        default: break;
                        }
                    }
                    return QRect(at, QSize(in(1, 130), in(1, 60)));
                };
                for (int i = in(0, 6); i > 0; --i)
                    placed.push_back(rect());
                for (int i = in(0, 40); i > 0; --i)
                    others.push_back(rect());
                break;
            }
            case CROWDED:
                for (int i = in(1, 4); i > 0; --i)
                    placed.push_back(QRect(in(0, 150), in(0, 150), in(10, 120), in(10, 40)));
                for (int i = in(20, 60); i > 0; --i)
                    others.push_back(QRect(in(0, 300), in(0, 300), in(10, 120), in(10, 40)));
                break;
            case GRID: {
                const int count = in(4, 64);
                const int columns = int(std::ceil(std::sqrt(double(count))));
                const int pitch_x = in(110, 180);
                const int pitch_y = in(22, 60);
                const QPoint paste(in(0, columns * pitch_x), in(0, count / columns * pitch_y));
                const int pasted = in(1, count);
                for (int i = 0; i < count; ++i) {
                    const QPoint off(i % columns * pitch_x + i * 7 % 31, i / columns * pitch_y + i * 5 % 13);
                    others.push_back(QRect(off, QSize(108, 21)));
                    if (i < pasted)
                        placed.push_back(QRect(paste + off, QSize(108, 21)));
                }
                break;
            }
            }
            const QPoint plain = plain_search(placed, others, gap);
            moved += plain.isNull() ? 0 : 1;
            ASSERT_EQ(ruru_nearest_free_offset(placed, others, gap), plain)
                << "round " << round << ": " << placed.size() << " placed, " << others.size() << " others, gap " << gap;
        }
        // Most layouts must move the group: a table of layouts that are free already tests little.
        EXPECT_GT(moved, c.rounds / 2);
    }
}

}  // namespace
