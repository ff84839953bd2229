/*
 * Turns painting into a list of records that a test can compare. A QPainter opened on
 * RECORDING_DEVICE is given the device's RECORDING_ENGINE, which draws nothing and appends a
 * PAINT_OP for each primitive it receives. The engine remembers the pen, brush and font last
 * reported to it and copies them into each new record, so later changes do not touch older ones.
 * The list is in painting order and grows until clear() empties it.
 */
#pragma once
// A paint device that keeps what is painted on it: every primitive with the pen, brush and
// font in force, in model units (no transformation is applied: the painters under test set
// none). Pictures of the host theme are recorded by the host itself (host_test::painted_icons).

#include <QImage>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QTextItem>

#include <vector>

// The kind tells which of the other fields are filled; those that do not belong to it keep their
// default values.
struct PAINT_OP {
    enum KIND { LINE, RECT, ELLIPSE, PATH, POLYGON, TEXT, IMAGE, PIXMAP };
    KIND kind = LINE;
    QPen pen;
    QBrush brush;
    QFont font;
    QLineF line;
    // For PATH and POLYGON this is the bounding box only: the outline itself is not kept.
    QRectF rect;    // RECT, ELLIPSE, IMAGE and PIXMAP targets
    QRectF source;  // IMAGE and PIXMAP
    QPointF point;  // TEXT: the baseline start
    QString text;
    QImage image;
};

class RECORDING_ENGINE : public QPaintEngine {
public:
    // Claiming all features makes QPainter hand its primitives on instead of replacing them with
    // simpler ones.
    RECORDING_ENGINE() : QPaintEngine(QPaintEngine::AllFeatures) {}

    // Returning false here would stop QPainter from becoming active, and nothing would be
    // recorded.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    // QPainter reports only what has changed since the last call. The flags have to be tested, so
    // that a change of pen does not overwrite the remembered brush and font.
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & DirtyPen)
            m_pen = state.pen();
        if (state.state() & DirtyBrush)
            m_brush = state.brush();
        if (state.state() & DirtyFont)
            m_font = state.font();
    }
    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            PAINT_OP op = make(PAINT_OP::LINE);
            op.line = lines[i];
            m_ops.push_back(op);
        }
    }
    // The integer forms convert and pass on to the floating-point ones, so each kind of record is
    // made in one place.
    void drawLines(const QLine* lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QLineF line(lines[i]);
            drawLines(&line, 1);
        }
    }
    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            PAINT_OP op = make(PAINT_OP::RECT);
            op.rect = rects[i];
            m_ops.push_back(op);
        }
    }
    void drawRects(const QRect* rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QRectF rect(rects[i]);
            drawRects(&rect, 1);
        }
    }
    void drawEllipse(const QRectF& rect) override
    {
        PAINT_OP op = make(PAINT_OP::ELLIPSE);
        op.rect = rect;
        m_ops.push_back(op);
    }
    void drawEllipse(const QRect& rect) override { drawEllipse(QRectF(rect)); }
    void drawPath(const QPainterPath& path) override
    {
        PAINT_OP op = make(PAINT_OP::PATH);
        op.rect = path.boundingRect();
        m_ops.push_back(op);
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override
    {
        PAINT_OP op = make(PAINT_OP::POLYGON);
        op.rect = QPolygonF(QList<QPointF>(points, points + count)).boundingRect();
        m_ops.push_back(op);
    }
    void drawTextItem(const QPointF& point, const QTextItem& item) override
    {
        PAINT_OP op = make(PAINT_OP::TEXT);
        op.point = point;
        op.text = item.text();
        m_ops.push_back(op);
    }
    void drawPixmap(const QRectF& rect, const QPixmap& pixmap, const QRectF& source) override
    {
        PAINT_OP op = make(PAINT_OP::PIXMAP);
        op.rect = rect;
        op.source = source;
        // Converted at once, so the record keeps the picture as it was when painted.
        op.image = pixmap.toImage();
        m_ops.push_back(op);
    }
    void drawImage(const QRectF& rect, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags) override
    {
        PAINT_OP op = make(PAINT_OP::IMAGE);
        op.rect = rect;
        op.source = source;
        op.image = image;
        m_ops.push_back(op);
    }

    // Not emptied by begin, so several painters in a row add to the same list.
    std::vector<PAINT_OP> m_ops;

private:
    PAINT_OP make(PAINT_OP::KIND kind) const
    {
        PAINT_OP op;
        op.kind = kind;
        op.pen = m_pen;
        op.brush = m_brush;
        op.font = m_font;
        return op;
    }
    QPen m_pen;
    QBrush m_brush;
    QFont m_font;
};

class RECORDING_DEVICE : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const std::vector<PAINT_OP>& ops() const { return m_engine.m_ops; }
    void clear() { m_engine.m_ops.clear(); }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        // The sizes agree with each other: 4000 pixels at 96 per inch are 4000 / 96 * 25.4 = 1058
        // millimetres.
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 4000;
        case PdmWidthMM:
        case PdmHeightMM:
            return 1058;
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // This metric is the pixel ratio multiplied by the scale, so the scale alone stands
            // for a ratio of 1.
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    // Mutable because paintEngine() is const in QPaintDevice but has to return an engine that can
    // be changed.
    mutable RECORDING_ENGINE m_engine;
};
