// The paint entry of the view and what the three header rows show: the title, the lock-mode
// label, column titles, storage-qualifier and trigger-level headers with the level check box;
// and the primitives every cell uses: the three cell frames, the icon and the check box.

#include "ruru_view.h"

#include "afcq_action.h"
#include "ruru_frame_wnd.h"
#include "ruru_layout_widget.h"
#include "ruru_tx_manager.h"
#include "ruru_util.h"

#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <qdrawutil.h>

#include <algorithm>

namespace {

constexpr int TITLE_FONT = 53;
constexpr int HEADER_FONT = 54;
constexpr int HEADER_TEXT_COLOR = 289;

}  // namespace

void RURU_VIEW::paintEvent(QPaintEvent*)
{
    // A frame's instance tab is still being built until its hierarchy pane exists. Without a
    // current instance there is no tab to build (and no pane to ask for).
    if (m_frame_wnd != nullptr) {
        if (m_tx_manager->get_current_instance() == -1)
            return;
        RURU_LAYOUT_WIDGET* layout = m_tx_manager->get_layout_widget();
        if (layout == nullptr || layout->get_hierarchy_widget() == nullptr)
            return;
    }
    QStylePainter painter(this);
    paint(&painter, nullptr, this, QRect(0, 0, width(), height()), true);
}

bool RURU_VIEW::draw_title(QRect rect, QPainter* painter)
{
    painter->save();
    QRect r = rect;
    r.setRight(width() - 1);
    r.setLeft(r.left() - 2);
    r.setTop(r.top() - 2);
    painter->fillRect(r, AFCQ_BRUSH(26));
    painter->fillRect(r.adjusted(0, 0, 0, -1), AFCQ_BRUSH(22));

    // Names of any length: read only as far as shown.
    const auto text_of = [](const char* name) { return ruru_shown_name(name); };
    QString title;
    if (m_tx_manager->is_advanced_mode(nullptr))
        title = QStringLiteral("Node List:");
    else if (!m_tx_manager->is_setup_mode())
        title = text_of(m_tx_manager->get_log());
    if (title.isEmpty())
        title = text_of(m_tx_manager->get_trigger());
    if (title.isEmpty())
        title = text_of(m_tx_manager->get_signal_set());
    if (title.isEmpty())
        title = text_of(m_tx_manager->get_instance());
    if (title.isEmpty()) {
        m_tx_manager->get_top_entity_name(&title);
        title = ruru_shown_name(title);
    }

    painter->setFont(AFCQ_FONT(TITLE_FONT));
    painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("   ") + title);
    painter->restore();
    return true;
}

bool RURU_VIEW::draw_lock_mode_title(const QRect& rect, QPainter* painter)
{
    if (!m_tx_manager->is_setup_mode())
        return true;
    QRect r = rect;
    r.setRight(width() - 1);
    r.setLeft(r.left() - 2);
    r.setTop(r.top() - 2);
    painter->save();
    painter->fillRect(r.adjusted(0, 0, 0, -1), AFCQ_BRUSH(22));
    painter->setPen(AFCQ_BRUSH(26).color());
    painter->drawLine(r.left(), r.top(), r.left(), r.bottom());
    r.setLeft(r.left() + 6);
    painter->setPen(AFCQ_PEN(18));
    painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Lock mode:"));
    painter->restore();
    return true;
}

bool RURU_VIEW::draw_column_text(const QRect& rect, QPainter* painter, const QString& text, QColor)
{
    // Every title takes the theme's header colour, whatever the caller asks for.
    painter->save();
    painter->setPen(AFCQ_COLOR(HEADER_TEXT_COLOR));
    painter->setFont(AFCQ_FONT(HEADER_FONT));
    painter->drawText(rect, Qt::AlignCenter, text);
    painter->restore();
    return true;
}

bool RURU_VIEW::draw_storage_qualifier_header(int column, const QRect& rect, QPainter* painter)
{
    painter->save();
    painter->setPen(AFCQ_COLOR(HEADER_TEXT_COLOR));
    painter->setFont(AFCQ_FONT(HEADER_FONT));
    painter->drawText(rect.translated(2, 1), Qt::AlignLeft | Qt::AlignVCenter,
                      column == 10 ? QStringLiteral("Start") : QStringLiteral("Stop"));
    painter->restore();
    return true;
}

bool RURU_VIEW::draw_pattern_header(int level, QRect* rect, QPainter* painter, bool hit_test, bool enabled,
                                    bool powerup)
{
    // Painting and hit testing share this one routine, so the clickable box is the drawn box.
    const QRect r = rect->translated(2, 0);
    const QFont font = AFCQ_FONT(HEADER_FONT);
    const QFontMetrics metrics(font);
    if (painter != nullptr) {
        painter->save();
        painter->setFont(font);
    }
    if (is_segment_trigger_header(level)) {
        if (hit_test)
            *rect = QRect();
        else if (painter != nullptr)
            painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Seg"));
        if (painter != nullptr)
            painter->restore();
        return true;
    }
    const QString label = QString::number(level + 1);
    const int w = metrics.boundingRect(label).width();
    QRect label_rect = r;
    label_rect.setRight(r.left() + w - 1);
    const QRect box(QPoint(r.left() + w + 1, rect->top() - 2), QPoint(r.left() + w + 18, rect->bottom() + 1));
    if (hit_test) {
        *rect = box;
    } else if (painter != nullptr) {
        painter->drawText(label_rect, Qt::AlignLeft | Qt::AlignVCenter, label);
        // Without sequential flow every level is in use: ticked and not to be changed.
        const bool sequential = m_tx_manager->is_sequential_mode(-1);
        const bool ticked = !sequential || m_tx_manager->is_pattern_enabled(level);
        draw_checkbox(ticked, box, painter, true, sequential && enabled, false, powerup);
    }
    if (painter != nullptr)
        painter->restore();
    return true;
}

bool RURU_VIEW::is_segment_trigger_header(int level)
{
    return m_tx_manager->is_sequential_mode(-1) && m_tx_manager->is_segmented_acquisition_trigger(level)
           && !m_tx_manager->is_zero_sample_depth();
}

int RURU_VIEW::get_pattern_header_width(int level)
{
    // The label starts 4 pixels into the column (the cell's content rectangle, moved 2 right).
    if (is_segment_trigger_header(level)) {
        const QFontMetrics metrics(AFCQ_FONT(HEADER_FONT));
        const QString label = QStringLiteral("Seg");
        return 4 + std::max(metrics.horizontalAdvance(label), metrics.boundingRect(label).width()) + 4;
    }
    return QFontMetrics(font()).horizontalAdvance(QString::number(level + 1)) + 18;
}

bool RURU_VIEW::draw_condition_header(const QString& text, const QRect& rect, QPainter* painter, bool setup_enabled)
{
    painter->save();
    if (!setup_enabled)
        painter->fillRect(rect.adjusted(-1, -1, 0, 0), AFCQ_BRUSH(22));
    painter->setPen(RURU_CONDITION_NAME_PEN);
    painter->drawText(rect, Qt::AlignCenter, ruru_shown_name(text));
    painter->restore();
    return true;
}

// ---- Cell frames ----

namespace {

void draw_shaded_rect(const QRect& rect, QPainter* painter, bool sunken)
{
    painter->fillRect(QRect(rect.topLeft(), QPoint(rect.right() - 1, rect.bottom() - 1)), AFCQ_COLOR(1));
    const QBrush face = AFCQ_BRUSH(22);
    qDrawShadeRect(painter, QRect(QPoint(rect.left() + 1, rect.top() + 1), QPoint(rect.right() - 2, rect.bottom() - 2)),
                   QPalette(), sunken, 1, 0, &face);
}

}  // namespace

bool RURU_VIEW::draw_sunken_rect(const QRect& rect, QPainter* painter)
{
    draw_shaded_rect(rect, painter, true);
    return true;
}

bool RURU_VIEW::draw_raised_rect(const QRect& rect, QPainter* painter)
{
    draw_shaded_rect(rect, painter, false);
    return true;
}

bool RURU_VIEW::draw_plain_rect(const QRect& rect, QPainter* painter)
{
    qDrawPlainRect(painter, QRect(rect.topLeft(), QPoint(rect.right() - 1, rect.bottom() - 1)),
                   AFCQ_BRUSH(26).color(), 1, nullptr);
    return true;
}

bool RURU_VIEW::draw_bitmap(AFCQ_ICON_ENUM icon, const QRect& rect, QPainter* painter, bool, bool enabled,
                            bool selected, bool, bool, bool focus_only, bool)
{
    const QIcon picture = afcq_get_icon(icon);
    const bool highlighted = enabled && selected && (!focus_only || hasFocus());
    if (!highlighted) {
        picture.paint(painter, rect, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
        return true;
    }
    // The icon inverted on white, then tinted with the selection colour.
    painter->save();
    painter->fillRect(rect, Qt::white);
    picture.paint(painter, rect, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    painter->setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    painter->fillRect(rect, Qt::black);
    painter->setCompositionMode(QPainter::RasterOp_SourceOrDestination);
    painter->fillRect(rect, AFCQ_COLOR(284));
    painter->restore();
    return true;
}

bool RURU_VIEW::draw_checkbox(bool ticked, const QRect& rect, QPainter* painter, bool, bool enabled, bool partial,
                              bool)
{
    QStyleOptionButton option;
    option.initFrom(this);
    QRect box(0, 0, 13, 13);
    box.moveCenter(QPoint((rect.left() + rect.right()) / 2, (rect.top() + rect.bottom()) / 2));
    option.rect = box;
    // A group whose members differ looks disabled; its tick shows the combined value.
    if (partial || !enabled) {
        option.palette.setCurrentColorGroup(QPalette::Disabled);
        option.state = QStyle::State_None;
    } else {
        option.state = QStyle::State_Enabled;
    }
    option.state |= ticked ? QStyle::State_On : QStyle::State_Off;
    style()->drawControl(QStyle::CE_CheckBox, &option, painter, this);
    return true;
}
