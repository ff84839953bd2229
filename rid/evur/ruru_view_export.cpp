// Image export of the grid: the view is resized (and, for a full export, zoomed out and
// scrolled to the start) only while it paints into the image, then put back.

#include "ruru_view.h"

#include "fio_safe_write.h"
#include "ruru_image_export_option.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QScrollBar>

namespace {

// Widest image painted without asking, and the width of a forced fit.
constexpr int MAX_IMAGE_WIDTH = 32765;

}  // namespace

bool RURU_VIEW::export_image(const QString& file_name, QString* reason)
{
    auto fail = [reason](const QString& why) {
        if (reason != nullptr)
            *reason = why;
        return false;
    };
    const int needed_width = calculate_needed_horizontal_pixels();
    const int needed_height = calculate_needed_vertical_pixels();
    bool full = true;
    int width = needed_width;
    if (needed_width > MAX_IMAGE_WIDTH) {
        RURU_IMAGE_EXPORT_OPTION option(this);
        if (option.exec() == 0)
            return false;
        full = option.is_force_fit();
        width = full ? MAX_IMAGE_WIDTH : this->width();
    }
    const QString too_large = QStringLiteral("an image of %1 x %2 pixels is too large").arg(width).arg(needed_height);
    // The height is not bounded by the grid: refuse before a picture of gigabytes is made.
    if (qint64(width) * qint64(needed_height) > MAX_IMAGE_PIXELS || width <= 0 || needed_height <= 0)
        return fail(too_large);
    const QByteArray format = QFileInfo(file_name).suffix().toLower().toLatin1();
    if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format))
        return fail(QStringLiteral("\"%1\" names no image format").arg(QString::fromLatin1(format)));

    const QRect old_geometry = geometry();
    const int old_scroll = m_horizontal_scroll_bar->value();
    const RURU_DOUBLE old_level = m_zoom_level;
    const RURU_DOUBLE old_offset = m_fudge_factor;
    setGeometry(0, 0, width, needed_height);
    resizeEvent(nullptr);
    if (full) {
        m_zoom_level = RURU_DOUBLE(1.0);
        resizeEvent(nullptr);
        m_horizontal_scroll_bar->setValue(0);
    }

    QImage image(size(), QImage::Format_RGB32);
    QString why = too_large;
    if (!image.isNull()) {
        {
            QPainter painter(&image);
            paint(&painter, nullptr, this, QRect(0, 0, image.width(), image.height()), true);
        }
        // Encoded in memory, then written through the safe write: a failed write keeps the
        // old file whole.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, format.constData()))
            why = QStringLiteral("the image cannot be encoded as %1").arg(QString::fromLatin1(format));
        else if (fio_safe_write_file(file_name, bytes, &why))
            why.clear();
    }

    setGeometry(0, 0, old_geometry.width(), old_geometry.height());
    if (full) {
        m_zoom_level = old_level;
        m_fudge_factor = old_offset;
    }
    resizeEvent(nullptr);
    m_horizontal_scroll_bar->setValue(old_scroll);
    return why.isEmpty() || fail(why);
}
