#include "ruru_export_dlg.h"

#include "sdr_data.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

RURU_EXPORT_DLG::RURU_EXPORT_DLG(SDR_DATA_LOG* log, RURU_FRAME_WND* frame, QWidget* parent)
    : AFCQ_DIALOG(parent), m_log(log), m_frame_wnd(frame)
{
    setWindowTitle(QStringLiteral("Export"));
    auto* layout = new QVBoxLayout(this);
    const QString name = m_log != nullptr ? QString::fromUtf8(m_log->get_name()) : QString();
    layout->addWidget(new QLabel(QStringLiteral("Data log: %1").arg(name), this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

RURU_EXPORT_DLG::~RURU_EXPORT_DLG() = default;
