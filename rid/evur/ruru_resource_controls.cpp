#include "ruru_resource_controls.h"

#include <QMouseEvent>
#include <QSignalBlocker>

#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace {

// A decimal entry clamped into [low, high]: a number of any length counts by its sign and
// size, so that one too long for an integer is clamped like any other out of range; text that
// is no number gives `other`.
long long clamp_entry(const QString& text, long long low, long long high, long long other)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?)0*(\\d+)\\s*$"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return other;
    const bool negative = match.captured(1) == QLatin1String("-");
    bool ok = false;
    const long long magnitude = match.captured(2).toLongLong(&ok);
    if (!ok)
        return negative ? low : high;
    return std::clamp(negative ? -magnitude : magnitude, low, high);
}

}  // namespace

void RURU_INT_COMBO_BOX::set_current_count(int count)
{
    const int index = findText(QString::number(count), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        setCurrentIndex(index);
}

void RURU_INT_COMBO_BOX::on_current_index_changed(int index)
{
    emit current_count_changed(itemText(index).toInt());
}

RURU_CONFIG_CHECK_BOX::RURU_CONFIG_CHECK_BOX(const QString& text, SCI_FLOW_CONTROL_RUNTIME_CONFIG_OPTION option,
                                             QWidget* parent)
    : QCheckBox(text, parent), m_option(option)
{
}

void RURU_CONFIG_CHECK_BOX::on_toggled(bool checked)
{
    emit toggled(m_option, checked);
}

QWidget* RURU_ITEM_DELEGATE::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    return QStyledItemDelegate::createEditor(parent, option, index);
}

RURU_TREE_WIDGET::RURU_TREE_WIDGET(QWidget* parent)
    : QTreeWidget(parent), m_delegate(new RURU_ITEM_DELEGATE(this))
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAllColumnsShowFocus(true);
    setRootIsDecorated(false);
    setMouseTracking(true);
    setItemDelegate(m_delegate);
}

RURU_TREE_WIDGET::~RURU_TREE_WIDGET()
{
    setItemDelegate(nullptr);
    delete m_delegate;
}

void RURU_TREE_WIDGET::set_limits(int column_one_min, int column_one_max, unsigned int column_two_max)
{
    m_column_one_min = column_one_min;
    m_column_one_max = column_one_max;
    m_column_two_max = column_two_max;
}

unsigned int RURU_TREE_WIDGET::get_column_two_max(const QTreeWidgetItem* item) const
{
    if (!m_column_one_is_width || item == nullptr)
        return m_column_two_max;
    const int width = item->text(1).toInt();
    const unsigned int bits = width <= 0 ? 0u : width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1u;
    return std::min(m_column_two_max, bits);
}

void RURU_TREE_WIDGET::on_item_changed(QTreeWidgetItem* item, int column)
{
    if (item == nullptr || (column != 1 && column != 2))
        return;
    const int index = indexOfTopLevelItem(item);
    if (column == 1) {
        const int value = int(clamp_entry(item->text(1), m_column_one_min, std::max(m_column_one_min, m_column_one_max),
                                          m_column_one_min));
        {
            // The clamped text must not come back here: the value is reported once.
            const QSignalBlocker blocker(this);
            item->setText(1, QString::number(value));
            // The manager narrows the stored value with the width, in the same step.
            if (m_column_one_is_width && item->text(2).toUInt() > get_column_two_max(item))
                item->setText(2, QString::number(get_column_two_max(item)));
        }
        emit column_one_changed(index, value);
    } else {
        const auto value = static_cast<unsigned int>(clamp_entry(item->text(2), 0, get_column_two_max(item), 0));
        {
            const QSignalBlocker blocker(this);
            item->setText(2, QString::number(value));
        }
        emit column_two_changed(index, value);
    }
}

void RURU_TREE_WIDGET::mouseMoveEvent(QMouseEvent* event)
{
    // Not passed on: a drag over the list neither selects nor scrolls.
    const QPoint pos = event->position().toPoint();
    const bool over_value = itemAt(pos) != nullptr && is_value_column(columnAt(pos.x()));
    setCursor(over_value ? Qt::IBeamCursor : Qt::ArrowCursor);
}

void RURU_TREE_WIDGET::mousePressEvent(QMouseEvent* event)
{
    QTreeWidget::mousePressEvent(event);
    if (cursor().shape() != Qt::IBeamCursor)
        return;
    const QPoint pos = event->position().toPoint();
    if (QTreeWidgetItem* item = itemAt(pos))
        editItem(item, columnAt(pos.x()));
}

bool RURU_TREE_WIDGET::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // A name or a value read from the target is no entry of the user's.
    if (index.isValid() && !is_value_column(index.column()))
        return false;
    return QTreeWidget::edit(index, trigger, event);
}
