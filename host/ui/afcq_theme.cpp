// The host theme: every colour, pen, brush, font, icon and cursor the editor paints with,
// by numeric id. Values are computed, not configured, so renders are reproducible.

#include "afcq_action.h"

#include "host_test.h"

#include <QBitmap>
#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace {

struct COLOR_ROW {
    AFCQ_COLOR_RESOURCE id;
    QRgb rgb;
};

// The colours of the editor's options page (display colours of the view and panes).
constexpr COLOR_ROW COLORS[] = {
    {284, 0x3399FF}, {285, 0xFFFFFF}, {286, 0x0000FF}, {287, 0xFF0000}, {288, 0x7F7F7F},
    {289, 0x202020}, {290, 0xC0C0C0}, {291, 0x000080}, {292, 0x004000}, {293, 0x800000},
    {294, 0x400040}, {295, 0x804000}, {296, 0x008080}, {297, 0x404040}, {298, 0x606000},
    {299, 0x00A000}, {300, 0x006000}, {301, 0x000060},
};

// The fonts of the editor's options page, each id its own look so that a recorded paint
// tells which one drew; DejaVu, so that renders match on every machine.
struct FONT_ROW {
    AFCQ_FONT_RESOURCE id;
    bool mono;
    int points;
    QFont::Weight weight;
    bool italic;
};
constexpr FONT_ROW FONTS[] = {
    {53, false, 9, QFont::Bold, false},       // Data/Setup Window titles
    {54, false, 9, QFont::DemiBold, false},   // Column headers
    {55, false, 9, QFont::Normal, false},     // Pre-synthesis node names
    {56, false, 9, QFont::Normal, true},      // Post-fitting node names
    {57, false, 9, QFont::ExtraBold, false},  // Group names
    {58, true, 9, QFont::Normal, true},       // Trigger mnemonics
    {59, true, 9, QFont::Bold, false},        // Data mnemonics
    {60, false, 8, QFont::Bold, false},       // Master time bar sample number
    {61, false, 8, QFont::Normal, false},     // Sample numbers
    {62, false, 8, QFont::Bold, true},        // Master time bar segment numbers
    {63, false, 8, QFont::Normal, true},      // Segment numbers
    {64, true, 9, QFont::Normal, false},      // Bus values
};
constexpr int DOTTED_PEN = 6;

int hue(long long id, int factor, int offset)
{
    const long long h = (id * factor + offset) % 360;
    return int(h < 0 ? h + 360 : h);
}

// A 16x16 bitmap cursor: a "+" or a "-" centred on the hot spot.
QCursor sign_cursor(bool plus)
{
    QBitmap bits(16, 16);
    bits.fill(Qt::color0);
    {
        QPainter p(&bits);
        p.setPen(QPen(Qt::color1, 2));
        p.drawLine(2, 8, 13, 8);
        if (plus)
            p.drawLine(8, 2, 8, 13);
    }
    return QCursor(bits, bits, 8, 8);
}

}  // namespace

QColor AFCQ_COLOR(AFCQ_COLOR_RESOURCE id)
{
    for (const COLOR_ROW& row : COLORS)
        if (row.id == id)
            return QColor::fromRgb(row.rgb);
    if (id == 1)
        return QColor(Qt::black);
    const int saturation = 160 + int(((id % 64) + 64) % 64);
    return QColor::fromHsv(hue(id, 37, 0), saturation, 200).toRgb();
}

QPen AFCQ_PEN(int id)
{
    // Value 150: no colour of the table above has its brightest channel there, so no pen
    // matches a theme colour (brushes, at value 235 and lighter, match neither).
    QPen pen(QColor::fromHsv(hue(id, 53, 17), 255, 150).toRgb(), 1);
    if (id == DOTTED_PEN)
        pen.setStyle(Qt::DotLine);
    return pen;
}

QBrush AFCQ_BRUSH(int id)
{
    return QBrush(QColor::fromHsv(hue(id, 71, 29), 90, 235).toRgb(), Qt::SolidPattern);
}

QFont AFCQ_FONT(AFCQ_FONT_RESOURCE id)
{
    for (const FONT_ROW& row : FONTS) {
        if (row.id != id)
            continue;
        QFont font(QString::fromLatin1(row.mono ? "DejaVu Sans Mono" : "DejaVu Sans"), row.points, row.weight,
                   row.italic);
        if (row.mono)
            font.setStyleHint(QFont::Monospace);
        return font;
    }
    // Any other id: the plain text font, medium weight (drawn like normal with DejaVu).
    return QFont(QStringLiteral("DejaVu Sans"), 9, QFont::Medium);
}

QCursor afcq_get_cursor(AFCQ_CURSOR_ENUM id)
{
    static auto* s_plus = new QCursor(sign_cursor(true));
    static auto* s_minus = new QCursor(sign_cursor(false));
    if (id == 1)
        return *s_plus;
    if (id == 2)
        return *s_minus;
    host_test::contract_warning("afcq_get_cursor: unknown id " + std::to_string(id));
    return QCursor(Qt::ArrowCursor);
}
