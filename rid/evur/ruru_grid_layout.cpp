/*
 * Works out where each row lands once, in the constructor, so that later row lookups are a bounds
 * check and an array read; column positions are summed on request. Indices outside the grid give 0
 * or -1, which get_item_rect turns into false.
 */
#include "ruru_grid_layout.h"

#include <utility>

RURU_GRID_LAYOUT::RURU_GRID_LAYOUT(std::vector<int> column_widths, std::vector<int> row_heights,
                                   int column_offset, int scrolled_rows)
    : m_column_widths(std::move(column_widths)), m_row_heights(std::move(row_heights)),
      m_column_offset(column_offset), m_scrolled_rows(scrolled_rows)
{
    // The -1 stays for rows the loop skips. Heights 20, 0, 20, 18, 0, 18 with one scrolled row
    // give tops 0, -1, 20, -1, -1, 40: hidden rows do not count as scrolled.
    m_row_tops.assign(m_row_heights.size(), -1);
    int y = 0;
    int node_rows = 0;
    for (int row = 0; row < int(m_row_heights.size()); ++row) {
        const int h = m_row_heights[std::size_t(row)];
        if (h <= 0)
            continue;
        // The first node rows that take space are scrolled off; header rows never scroll.
        if (row >= HEADER_ROW_COUNT && ++node_rows <= m_scrolled_rows)
            continue;
        m_row_tops[std::size_t(row)] = y;
        m_shown_rows.push_back(row);
        y += h;
    }
}

int RURU_GRID_LAYOUT::get_column_width(int column) const
{
    return column >= 0 && column < get_column_count() ? m_column_widths[std::size_t(column)] : 0;
}

int RURU_GRID_LAYOUT::get_row_height(int row) const
{
    return row >= 0 && row < get_row_count() ? m_row_heights[std::size_t(row)] : 0;
}

int RURU_GRID_LAYOUT::get_column_left(int column) const
{
    int x = m_column_offset;
    for (int c = 0; c < column && c < get_column_count(); ++c)
        x += m_column_widths[std::size_t(c)];
    return x;
}

int RURU_GRID_LAYOUT::get_row_top(int row) const
{
    return row >= 0 && row < get_row_count() ? m_row_tops[std::size_t(row)] : -1;
}

bool RURU_GRID_LAYOUT::get_item_rect(int row, int column, QRect* rect) const
{
    const int top = get_row_top(row);
    const int w = get_column_width(column);
    if (top < 0 || w <= 0)
        return false;
    const int x = get_column_left(column);
    // The right and bottom of setCoords are inclusive, so x = 10 and w = 50 cover 10 to 61, two
    // pixels into the next shown column.
    if (rect != nullptr)
        rect->setCoords(x, top, x + w + 1, top + get_row_height(row) + 1);
    return true;
}

int RURU_GRID_LAYOUT::get_total_height() const
{
    int total = 0;
    for (int h : m_row_heights)
        total += h > 0 ? h : 0;
    return total;
}
