#pragma once
// Where objects dropped or pasted over others go: the nearest place where they cover none.

#include <QPoint>
#include <QRect>

#include <vector>

// The shortest move that takes the rects `placed` (moving as one) off every rect of `others`,
// keeping `gap` between them: after it no placed rect, widened by gap - 1 on each side,
// intersects another. (0, 0) when they are clear already or nothing is placed.
// Only moves that put an edge of the placed rects' bounds `gap` beside an edge of another rect
// (or keep it where it is) are taken: the nearest free place is always one of them. Of the
// free ones the shortest wins; of equally short ones the one leftmost, then topmost.
QPoint ruru_nearest_free_offset(const std::vector<QRect>& placed, const std::vector<QRect>& others, int gap);
