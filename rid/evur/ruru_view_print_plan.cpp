/*
 * Cuts a printed node list and its samples into a grid of pages and works out the geometry of each
 * page. The constructor does the measuring once: it settles rows and samples per page, then walks
 * the nodes to record where each band ends and how long its names are. The page and row queries
 * only read those results, so a changed setting or node list needs a new plan. get_cells takes the
 * widths that get_page returned, and label_spacing stands apart from the plan's state.
 */
#include "ruru_view_print_plan.h"

#include <algorithm>
#include <cmath>

RURU_PRINT_PLAN::RURU_PRINT_PLAN(const RURU_PRINT_SETTINGS& settings, int sample_depth,
                                 const std::vector<RURU_PRINT_NODE>& nodes)
    : m_settings(settings), m_depth(std::max(sample_depth, 0)), m_nodes(nodes)
{
    // A count of 0 would divide by zero below; such a setting prints as 1.
    m_settings.rows_per_page = std::max(m_settings.rows_per_page, 1);
    m_settings.samples_per_page = std::max(m_settings.samples_per_page, 1);
    m_settings.pages_wide = std::max(m_settings.pages_wide, 1);
    m_settings.pages_tall = std::max(m_settings.pages_tall, 1);

    const int count = int(m_nodes.size());
    // Hidden nodes keep 0 while visible ones count up from 1, so numbering runs on across bands.
    m_row_numbers.assign(std::size_t(count), 0);
    for (int n = 0; n < count; ++n)
        if (m_nodes[std::size_t(n)].visible)
            m_row_numbers[std::size_t(n)] = ++m_visible;

    m_rows_per_page = m_settings.rows_per_page;
    m_samples_per_page = m_settings.samples_per_page;
    // The extra one keeps the page count within the requested grid: 70 visible rows on 2 pages
    // tall give 36 per page and 2 bands. It can also use fewer pages: 4 rows on 4 tall give 2 per
    // page, hence 2 bands.
    if (m_settings.fit == 1) {
        // Integer divisions: an exact division still gets one more.
        m_rows_per_page = m_visible / m_settings.pages_tall + 1;
        m_samples_per_page = m_depth / m_settings.pages_wide + 1;
    }
    // Rounds up, so 70 samples at 30 per page need 3 columns. No samples or no visible rows give 0
    // here or in the bands, and so a page count of 0.
    m_page_columns = (m_depth + m_samples_per_page - 1) / m_samples_per_page;
    m_bands = (m_visible + m_rows_per_page - 1) / m_rows_per_page;
    // The added 1 is room for the header row. With 35 rows the height is 800 / 36 = 22, and the
    // last row starts at 770, still on the page.
    m_row_height = std::min(PAGE_UNITS / (std::min(count, m_rows_per_page) + 1), MAX_ROW_HEIGHT);

    // Bands and the longest name and alias up to the end of each, in one walk: every
    // rows-per-page-th visible node closes a band; the last band runs to the end of the list.
    m_band_start.push_back(0);
    int longest_name = 0;
    int longest_alias = 0;
    int seen = 0;
    // The maxima are not reset between bands and include hidden nodes, so a later band never
    // measures shorter than an earlier one. The walk stops once every band has its end, leaving
    // out hidden nodes that follow a full last band.
    for (int n = 0; n < count && int(m_band_start.size()) <= m_bands; ++n) {
        const RURU_PRINT_NODE& node = m_nodes[std::size_t(n)];
        longest_name = std::max(longest_name, node.name_length);
        if (node.group)
            longest_name = std::max(longest_name, node.name_length + 2);
        if (node.member)
            longest_name = std::max(longest_name, node.name_length + 5);
        longest_alias = std::max(longest_alias, node.alias_length);
        const bool closes = node.visible && ++seen % m_rows_per_page == 0;
        if (closes || n == count - 1) {
            m_band_start.push_back(n + 1);
            m_band_name.push_back(longest_name);
            m_band_alias.push_back(longest_alias);
        }
    }
    // Keeps one more start than there are bands, because readers take entry band + 1 as the end of
    // a band.
    m_band_start.resize(std::size_t(m_bands) + 1, count);
    m_band_name.resize(std::size_t(m_bands), longest_name);
    m_band_alias.resize(std::size_t(m_bands), longest_alias);
}

RURU_PRINT_PLAN::PAGE RURU_PRINT_PLAN::get_page(std::int64_t page) const
{
    PAGE result;
    // Also guards the divisions below: with no page columns the page count is 0, so every page
    // returns here with all fields zero.
    if (page < 0 || page >= get_page_count())
        return result;
    result.band = int(page / m_page_columns);
    result.column = int(page % m_page_columns);
    result.first_sample = result.column * m_samples_per_page;
    // The last column is cut at the sample depth: column 2 of 70 samples at 30 per page covers 60
    // to 69. The sum is 64-bit so that it cannot overflow before the cut.
    result.end_sample = int(std::min<std::int64_t>(std::int64_t(result.first_sample) + m_samples_per_page, m_depth));
    result.first_node = m_band_start[std::size_t(result.band)];
    result.end_node = m_band_start[std::size_t(result.band) + 1];
    result.name_width = name_width(m_band_name[std::size_t(result.band)], m_settings.name_width);
    result.alias_width = alias_width(m_band_alias[std::size_t(result.band)]);
    return result;
}

bool RURU_PRINT_PLAN::is_in_range(std::int64_t page, int from_page, int to_page)
{
    return from_page == 0 || (from_page <= page + 1 && page + 1 <= to_page);
}

std::vector<int> RURU_PRINT_PLAN::get_band_rows(int band) const
{
    std::vector<int> rows;
    if (band < 0 || band >= m_bands)
        return rows;
    // The header row takes the first row; a row whose top falls below the page is not printed.
    int top = m_row_height;
    for (int n = m_band_start[std::size_t(band)]; n < m_band_start[std::size_t(band) + 1]; ++n) {
        if (!m_nodes[std::size_t(n)].visible)
            continue;
        if (top > PAGE_UNITS - 1)
            break;
        rows.push_back(n);
        top += m_row_height;
    }
    return rows;
}

int RURU_PRINT_PLAN::get_row_number(int node) const
{
    return node >= 0 && node < int(m_row_numbers.size()) ? m_row_numbers[std::size_t(node)] : 0;
}

std::vector<RURU_PRINT_CELL> RURU_PRINT_PLAN::get_cells(bool first_column, int name_width, int alias_width) const
{
    std::vector<RURU_PRINT_CELL> cells;
    cells.push_back({0, 51, 1, 24});
    // Pages right of the first have no type, alias or name cells, so the last cell starts at 50
    // and gains their space.
    if (!first_column) {
        cells.push_back({50, 801, 5, 23});
        return cells;
    }
    int x = 50;
    // x and budget move in opposite steps and add up to 800, so the last cell ends at 801. With
    // type shown, alias 45 and name 160, it runs from 305 to 801. Each right edge passes the next
    // left edge by one.
    double budget = 750.0;
    if (m_settings.show_type) {
        cells.push_back({50, 101, 1, 0});
        x = 100;
        budget = 700.0;
    }
    if (m_settings.show_alias) {
        cells.push_back({x, x + alias_width + 1, 1, 1});
        budget -= alias_width;
        x += alias_width;
    }
    cells.push_back({x, x + name_width + 1, 2, 2});
    budget -= name_width;
    x += name_width;
    cells.push_back({x, x + int(budget) + 1, 5, 23});
    return cells;
}

int RURU_PRINT_PLAN::name_width(int longest_name, int percent)
{
    const double wanted = double(UNITS_PER_CHAR) * std::max(longest_name, MIN_NAME_CHARS);
    const double limit = double(percent) * PAGE_UNITS * 0.01;
    // The percentage wins even over the minimum of 4 characters: at 20 percent, 30 characters want
    // 270 units but get 160.
    return int(std::min(wanted, limit));
}

int RURU_PRINT_PLAN::alias_width(int longest_alias)
{
    return UNITS_PER_CHAR * std::max(longest_alias, MIN_ALIAS_CHARS);
}

int RURU_PRINT_PLAN::label_spacing(double units_per_sample, int need)
{
    // Written as a negation so that NaN also returns 0.
    if (!(units_per_sample > 0.0))
        return 0;
    const double exact = need / units_per_sample;
    // Stops here so that the conversion to int and the doubling below stay within range.
    if (exact >= double(1 << 30))
        return 1 << 30;
    int n = int(exact);
    // Rounds up by testing the product: need 40 at 7.5 units gives 5, which covers only 37.5, so n
    // becomes 6 and then 8.
    if (n * units_per_sample < need)
        ++n;
    if (n > 1 && (n & (n - 1)) != 0) {
        int power = 1;
        while (power < n)
            power <<= 1;
        n = power;
    }
    return n;
}
