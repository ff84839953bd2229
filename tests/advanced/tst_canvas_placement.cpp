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

// Layouts that only the tie rule or the large object decide, each with the move it must give.
// Of free places at equal distance the leftmost wins, then the topmost. A rect of 40 by 40 over
// one like it may move 49 (its size and the gap) left, up, right or down. The cells are sized
// by the average rect: a rect far larger than the others touches more cells than any is filed
// in, and must still be seen.
TEST(CanvasPlacement, TiesGoLeftmostThenTopmostAndALargeObjectIsSeen)
{
    const QRect square(100, 100, 40, 40);
    const QRect bar(100, 100, 60, 20);
    std::vector<QRect> far_and_small;
    for (int i = 0; i < 100; ++i)
        far_and_small.push_back(QRect(5000 + i * 20, 5000, 10, 10));
    std::vector<QRect> large_among_small = far_and_small;
    large_among_small.push_back(QRect(-1000, -1000, 2000, 2000));
    const struct {
        const char* what;
        std::vector<QRect> placed;
        std::vector<QRect> others;
        QPoint move;
    } cases[] = {
        {"left, up, right and down as near: left", {square}, {square}, QPoint(-49, 0)},
        {"left taken; up, right and down as near: up", {square}, {square, QRect(20, 100, 40, 40)}, QPoint(0, -49)},
        {"left and up taken; right and down as near: down", {square},
         {square, QRect(20, 100, 40, 40), QRect(100, 20, 40, 40)}, QPoint(0, 49)},
        {"up and down as near, left and right further: up", {bar}, {bar}, QPoint(0, -29)},
        {"inside a large object among small ones: out of it", {QRect(0, 0, 40, 40)}, large_among_small,
         QPoint(0, 1009)},
        {"the small ones alone: where it stands", {QRect(0, 0, 40, 40)}, far_and_small, QPoint(0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ruru_nearest_free_offset(c.placed, c.others, 10), c.move);
        EXPECT_EQ(plain_search(c.placed, c.others, 10), c.move) << "the plain search agrees";
    }
}

}  // namespace
