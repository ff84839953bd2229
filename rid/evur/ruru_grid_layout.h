#pragma once
// The geometry of the view's grid at one moment, free of widgets: column widths, row heights,
// the horizontal column offset and the node rows scrolled off the top. The view fills one for
// a paint, and printing and image export lay out pages from one the same way, so that every
// cell is found without walking the rows again.

#include <QRect>

#include <vector>

class RURU_GRID_LAYOUT {
public:
    static constexpr int HEADER_ROW_COUNT = 3;

    RURU_GRID_LAYOUT() = default;
    // Widths of all logical columns, heights of all rows (header rows first; 0 = hidden),
    // the offset added to every column's x and the visible node rows scrolled off the top.
    RURU_GRID_LAYOUT(std::vector<int> column_widths, std::vector<int> row_heights, int column_offset,
                     int scrolled_rows);

    int get_column_count() const { return int(m_column_widths.size()); }
    int get_row_count() const { return int(m_row_heights.size()); }
    int get_column_width(int column) const;
    int get_row_height(int row) const;
    int get_column_offset() const { return m_column_offset; }
    int get_scrolled_rows() const { return m_scrolled_rows; }

    // Left edge of a column (its width may be 0), offset included.
    int get_column_left(int column) const;
    // Top of a row in the grid, or -1 for a hidden row or a node row scrolled off the top.
    int get_row_top(int row) const;
    // The rows that take space, top to bottom.
    const std::vector<int>& get_shown_rows() const { return m_shown_rows; }
    // Cell rectangle with the grid lines on both sides (right = x + w + 1, bottom = y + h + 1);
    // false for a hidden or scrolled-off row or a hidden column.
    bool get_item_rect(int row, int column, QRect* rect) const;
    // Sum of the heights of all rows that take space, scrolled ones included.
    int get_total_height() const;

private:
    std::vector<int> m_column_widths;
    std::vector<int> m_row_heights;
    std::vector<int> m_row_tops;
    std::vector<int> m_shown_rows;
    int m_column_offset = 0;
    int m_scrolled_rows = 0;
};
