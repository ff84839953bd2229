// Painting and printing of the grid. The cells are laid out by the grid geometry; what each
// cell shows is still the plain form: titles, names, enable marks and condition names.

#include "ruru_view.h"

#include "afcq_action.h"
#include "ruru_grid_layout.h"
#include "ruru_tx_manager.h"
#include "ruru_util.h"
#include "sdr_data.h"

#include <QPainter>
#include <QPrinter>

namespace {

constexpr int HEADER_FONT = 54;
constexpr int TITLE_FONT = 53;
constexpr int NAME_FONT = 55;
constexpr int GROUP_NAME_FONT = 57;

// Titles of header rows 1 and 2 (column 2 also names the header of columns 0 to 2).
struct HEADER_TITLE {
    const char* row1;
    const char* row2;
};
constexpr HEADER_TITLE HEADER_TITLES[] = {
    {"Node", "Type"},
    {"Node", "Alias"},
    {"Node", "Name"},
    {"Incremental\nRoute", "Incremental\nRoute"},
    {"Debug Port\nOut", "Debug Port\nOut"},
    {"Data Enable", ""},
    {"Trigger Enable", ""},
    {"Storage Enable", ""},
    {"Storage Qualifier", "Transitional"},
    {"Storage Qualifier", ""},
    {"Storage Qualifier", "Start"},
    {"Storage Qualifier", "Stop"},
};

}  // namespace

void RURU_VIEW::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    paint(&painter, event, this, rect(), false);
}

void RURU_VIEW::on_print(QPrinter* printer)
{
    if (printer == nullptr)
        return;
    QPainter painter;
    if (!painter.begin(printer))
        return;
    paint(&painter, nullptr, this, painter.viewport(), true);
    painter.end();
}

void RURU_VIEW::paint(QPainter* painter, QPaintEvent*, QWidget*, QRect rect, bool)
{
    painter->save();
    const bool empty = m_tx_manager->is_empty();
    painter->fillRect(rect, empty ? AFCQ_BRUSH(22) : QBrush(AFCQ_COLOR(285)));
    const bool setup = m_tx_manager->is_setup_mode();
    const bool data = m_tx_manager->is_data_mode(-1);
    const RURU_GRID_LAYOUT layout = get_grid_layout();

    int painted_rows = 0;
    for (int row : layout.get_shown_rows()) {
        const int top = layout.get_row_top(row);
        if (top > rect.bottom())
            break;
        const bool node_row = row >= HEADER_ROW_COUNT;
        const int node = row - HEADER_ROW_COUNT;
        if (node_row)
            ++painted_rows;
        SDR_DATA_NODE_DISPLAY_TYPE kind = SDR_DATA_NODE_DISPLAY_TYPE(0);
        QString name, alias;
        bool data_enabled = false, trigger_enabled = false;
        if (node_row)
            m_tx_manager->get_node(node, &kind, &name, nullptr, &alias, nullptr, &data_enabled,
                                   &trigger_enabled, 0, nullptr);
        const bool group = int(kind) == 1 || int(kind) == 2;
        const bool selected = node_row && is_item_selected(node);

        for (int column = 0; column < layout.get_column_count(); ++column) {
            QRect cell;
            if (!layout.get_item_rect(row, column, &cell))
                continue;
            // Header row 0 never scrolls sideways.
            if (row == 0)
                cell.translate(-layout.get_column_offset(), 0);
            if (row > 0) {
                painter->setPen(AFCQ_COLOR(node_row ? 290 : 288));
                painter->drawRect(cell.adjusted(0, 0, -1, -1));
            }
            if (selected && column >= 2)
                painter->fillRect(cell.adjusted(1, 1, -2, -2),
                                  hasFocus() ? QBrush(AFCQ_COLOR(284)) : AFCQ_BRUSH(22));
            const QRect content = cell.adjusted(2, 2, -2, -2);
            QString text;
            int flags = Qt::AlignCenter;
            if (row == 0) {
                if (column == 0) {
                    painter->setFont(AFCQ_FONT(TITLE_FONT));
                    painter->setPen(AFCQ_COLOR(291));
                    text = data ? QStringLiteral("Data") : QStringLiteral("Setup");
                    if (const char* instance = m_tx_manager->get_instance())
                        text += QStringLiteral(": ") + ruru_shown_name(instance);
                    painter->drawText(content.adjusted(4, 0, 400, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
                } else if (column == 5 && setup && m_lock_mode_combo.isVisibleTo(this)) {
                    painter->setFont(font());
                    painter->setPen(AFCQ_COLOR(289));
                    painter->drawText(QRect(m_lock_mode_combo.x() - 90, cell.top(), 84, get_row_height(0)),
                                      Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Lock mode:"));
                }
                continue;
            }
            painter->setPen(AFCQ_COLOR(289));
            if (!node_row) {
                painter->setFont(AFCQ_FONT(HEADER_FONT));
                if (column < int(std::size(HEADER_TITLES)))
                    text = QString::fromLatin1(row == 1 ? HEADER_TITLES[column].row1 : HEADER_TITLES[column].row2);
                else if (column <= 21 && row == 1)
                    text = QStringLiteral("Trigger Conditions");
                else if (column <= 21 && row == 2) {
                    QRect header = cell;
                    draw_pattern_header(column - 12, &header, painter, false, true, false);
                } else if (column == 22)
                    text = QStringLiteral("Value");
            } else if (paint_node_cell(node, column, cell, content, painter, selected)) {
                continue;
            } else {
                painter->setFont(AFCQ_FONT(group ? GROUP_NAME_FONT : NAME_FONT));
                if (column == 5)
                    text = data_enabled ? QStringLiteral("\u2713") : QString();
                else if (column == 6)
                    text = trigger_enabled ? QStringLiteral("\u2713") : QString();
            }
            if (text.isEmpty())
                continue;
            // Header titles wrap onto a second line where the column is narrow.
            if (!node_row)
                painter->drawText(content, flags | Qt::TextWordWrap, text);
            else
                ruru_draw_text_if_it_fits(painter, content, flags, text);
        }
    }
    m_painted_row_count = painted_rows + layout.get_scrolled_rows();
    if (painted_rows == 0 && !layout.get_shown_rows().empty()) {
        const int bottom = layout.get_row_top(2) + layout.get_row_height(2);
        painter->setPen(AFCQ_PEN(27));
        painter->setFont(font());
        const QString message = empty ? QStringLiteral("No nodes")
                                      : m_tx_manager->get_node_count(-1) != 0 ? QStringLiteral("All nodes hidden")
                                                                              : QStringLiteral("Double-click to add nodes");
        painter->drawText(QRect(10, bottom + 4, std::max(width() - 10, 0), 40), Qt::AlignLeft | Qt::AlignTop,
                          message);
    }
    painter->restore();
}

QSize RURU_VIEW::sizeHint() const
{
    // Small enough for the 258-pixel node pane of the advanced pages; the view takes any
    // room it is given.
    return QSize(240, 320);
}
