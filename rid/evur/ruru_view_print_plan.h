#pragma once
// The page plan of a printed Data tab: how the node rows and the samples are cut into pages
// (a band of rows times a column of samples), the row height, the widths of the name and
// alias columns and the cells of a printed row, all in the 800 x 800 units a page is laid out
// in. Plain data, worked out once per job from the settings and the node list.

#include <cstdint>
#include <vector>

// The user's print settings as the manager holds them.
struct RURU_PRINT_SETTINGS {
    int rows_per_page = 35;
    int samples_per_page = 30;
    int pages_wide = 1;
    int pages_tall = 1;
    int fit = 0;          // 1: rows and samples per page follow pages tall and wide
    int name_width = 20;  // upper limit of the name column, percent of the page width
    bool show_type = true;
    bool show_alias = true;
};

// What the plan needs of one node of the list.
struct RURU_PRINT_NODE {
    bool visible = true;  // its row height is not 0
    bool group = false;   // display type 1 or 2
    bool member = false;  // a member row of a group
    int name_length = 0;  // characters
    int alias_length = 0;
};

// One cell of a printed row: left and right inclusive, the frame kind and the view column
// whose content it takes.
struct RURU_PRINT_CELL {
    int left = 0;
    int right = 0;
    int kind = 0;
    int column = 0;
};

class RURU_PRINT_PLAN {
public:
    static constexpr int PAGE_UNITS = 800;
    static constexpr int MAX_ROW_HEIGHT = 30;
    static constexpr int UNITS_PER_CHAR = 9;
    static constexpr int MIN_NAME_CHARS = 4;
    static constexpr int MIN_ALIAS_CHARS = 5;

    // One page: its band and page column, the samples first..end - 1, the band's nodes
    // first_node..end_node - 1 (hidden ones included) and the widths of the name and alias
    // columns measured over the nodes up to the band's end.
    struct PAGE {
        int band = 0;
        int column = 0;
        int first_sample = 0;
        int end_sample = 0;
        int first_node = 0;
        int end_node = 0;
        int name_width = 0;
        int alias_width = 0;
    };

    RURU_PRINT_PLAN() = default;
    // Counts below 1 among rows and samples per page, pages wide and tall are taken as 1.
    RURU_PRINT_PLAN(const RURU_PRINT_SETTINGS& settings, int sample_depth, const std::vector<RURU_PRINT_NODE>& nodes);

    const RURU_PRINT_SETTINGS& get_settings() const { return m_settings; }
    int get_sample_depth() const { return m_depth; }
    int get_node_count() const { return int(m_nodes.size()); }
    int get_visible_count() const { return m_visible; }
    int get_rows_per_page() const { return m_rows_per_page; }
    int get_samples_per_page() const { return m_samples_per_page; }
    int get_page_columns() const { return m_page_columns; }
    int get_bands() const { return m_bands; }
    std::int64_t get_page_count() const { return std::int64_t(m_bands) * m_page_columns; }
    // min(800 / (min(nodes, rows per page) + 1), 30).
    int get_row_height() const { return m_row_height; }

    // Page p of the job (0 first), band by band.
    PAGE get_page(std::int64_t page) const;
    // Whether page p is printed with the printer's page range (numbered from 1; from 0 all).
    static bool is_in_range(std::int64_t page, int from_page, int to_page);
    // The nodes of the band's rows in print order, as many as fit below the header row.
    std::vector<int> get_band_rows(int band) const;
    // The row number a node's row prints: its place among the visible rows, from 1; 0 for a
    // hidden node.
    int get_row_number(int node) const;
    // The cells of a row: with the type, alias and name columns on a band's first page.
    std::vector<RURU_PRINT_CELL> get_cells(bool first_column, int name_width, int alias_width) const;

    // min(9 x max(longest, 4), percent of 800), truncated.
    static int name_width(int longest_name, int percent);
    static int alias_width(int longest_alias);
    // Samples between ruler labels for a label that needs `need` units, at units_per_sample:
    // need / units rounded up, then up to a power of two; 0 when a sample takes no units.
    static int label_spacing(double units_per_sample, int need);

private:
    RURU_PRINT_SETTINGS m_settings;
    int m_depth = 0;
    std::vector<RURU_PRINT_NODE> m_nodes;
    std::vector<int> m_row_numbers;
    std::vector<int> m_band_start;  // first node of each band, and the node count after the last
    std::vector<int> m_band_name;   // longest name and alias up to each band's end, in characters
    std::vector<int> m_band_alias;
    int m_visible = 0;
    int m_rows_per_page = 1;
    int m_samples_per_page = 1;
    int m_page_columns = 0;
    int m_bands = 0;
    int m_row_height = MAX_ROW_HEIGHT;
};
