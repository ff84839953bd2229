#include "ruru_config_widget.h"

#include "ruru_assert.h"
#include "ruru_frame_wnd.h"

#include <QAction>
#include <QLabel>
#include <QVBoxLayout>

namespace {
const char* const SOURCE = "rid/evur/ruru_config_widget";
}  // namespace

RURU_SEGMENT_COMBO_BOX::RURU_SEGMENT_COMBO_BOX(QWidget* parent) : QComboBox(parent) {}

RURU_SEGMENT_COMBO_BOX::~RURU_SEGMENT_COMBO_BOX() = default;

void RURU_SEGMENT_COMBO_BOX::sample_depth_changed(int index)
{
    clear();
    if (index <= 0) {
        addItem(QStringLiteral("0 segments"));
        setEnabled(false);
        return;
    }
    if (index > 12)
        RURU_REPORT("index <= 12", SOURCE);
    // Enabling again is the form's, when it refreshes its controls.
    const long long depth = 32LL << index;
    for (long long n = 2; n <= depth; n *= 2) {
        const long long s = depth / n;
        const bool n_k = n >= 1024;
        const bool s_k = s >= 1024;
        const QString format = n_k ? (s_k ? QStringLiteral("%1 K  %2 K sample segments")
                                          : QStringLiteral("%1 K  %2 sample segments"))
                                   : (s_k ? QStringLiteral("%1  %2 K sample segments")
                                          : QStringLiteral("%1  %2 sample segments"));
        addItem(format.arg(n_k ? n / 1024 : n).arg(s_k ? s / 1024 : s));
    }
}

RURU_SAMPLE_DEPTH_COMBO_BOX::RURU_SAMPLE_DEPTH_COMBO_BOX(QWidget* parent) : QComboBox(parent) {}

RURU_SAMPLE_DEPTH_COMBO_BOX::~RURU_SAMPLE_DEPTH_COMBO_BOX() = default;

void RURU_SAMPLE_DEPTH_COMBO_BOX::current_index_changed(int index)
{
    emit sample_depth_selected(index >= 1);
    if (index == 0)
        emit zero_sample_depth_selected(false);
}

RURU_STORAGE_COMBO_BOX::RURU_STORAGE_COMBO_BOX(QWidget* parent) : QComboBox(parent) {}

RURU_STORAGE_COMBO_BOX::~RURU_STORAGE_COMBO_BOX() = default;

void RURU_STORAGE_COMBO_BOX::current_index_changed(QString text)
{
    emit input_port_selected(text == QLatin1String("Input port"));
    emit storage_qualifier_selected(text != QLatin1String("Continuous"));
}

RURU_LINE_EDIT::RURU_LINE_EDIT(QWidget* parent) : QLineEdit(parent) {}

RURU_LINE_EDIT::~RURU_LINE_EDIT() = default;

void RURU_LINE_EDIT::on_editing_finished()
{
    emit editing_finished(text());
}

RURU_CONFIG_WIDGET::RURU_CONFIG_WIDGET(QWidget* parent, int instance, RURU_FRAME_WND* frame)
    : QFrame(parent), m_instance(instance), m_frame_wnd(frame)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(new QLabel(QStringLiteral("Signal Configuration:"), this));
    layout->addStretch(1);
    connect(frame->get_pane_action(596), &QAction::toggled, this, &QWidget::setVisible);
}

RURU_CONFIG_WIDGET::~RURU_CONFIG_WIDGET() = default;
