// The host theme: each id paints differently from every other, fonts are the fixed DejaVu
// faces, and icons are pictures of what they stand for that keep their shape.

#include "afcq_action.h"

#include "host_fixture.h"

#include <QAction>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QSet>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

class AfcqThemeTest : public HostFixture {};

// Every icon id the editor's panes, view and canvas name.
const std::vector<int>& named_icons()
{
    static const std::vector<int> ids = [] {
        std::vector<int> v = {
            5,   6,   9,   15,  17,  29,  32,  34,  48,  49,  50,  53,  54,  55,  56,  82,
            135, 137, 146, 148, 149, 150, 164, 165, 168, 170, 174, 176, 291, 293, 329, 335,
            337, 354, 367, 417, 420, 421, 422, 423, 457, 458, 459, 460, 461, 462, 463, 464,
            465, 466, 467, 468, 471, 486,
        };
        // Canvas: bodies, highlights and expand boxes.
        for (int id = 204; id <= 286; ++id)
            if (id != 210 && id != 275)
                v.push_back(id);
        return v;
    }();
    return ids;
}

QImage render(const QIcon& icon, QSize size, QIcon::Mode mode = QIcon::Normal)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, QRect(QPoint(0, 0), size), Qt::AlignCenter, mode, QIcon::Off);
    return image;
}

// Columns and rows that hold a visible pixel.
QRect painted_area(const QImage& image)
{
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                area |= QRect(x, y, 1, 1);
    return area;
}

TEST_F(AfcqThemeTest, ColoursPensAndBrushesNeverMatchAcrossKinds)
{
    // Hues repeat after 360 ids; every id the editor paints with lies below.
    std::map<QRgb, std::string> seen;
    for (int id = 0; id < 360; ++id) {
        const std::pair<QRgb, std::string> values[] = {
            {AFCQ_COLOR(id).rgb(), "colour " + std::to_string(id)},
            {AFCQ_PEN(id).color().rgb(), "pen " + std::to_string(id)},
            {AFCQ_BRUSH(id).color().rgb(), "brush " + std::to_string(id)},
        };
        for (const auto& [rgb, what] : values) {
            const auto [it, inserted] = seen.emplace(rgb, what);
            EXPECT_TRUE(inserted) << what << " looks like " << it->second;
        }
    }
}

TEST_F(AfcqThemeTest, OptionsPageFontsAreDistinctDejaVuFaces)
{
    std::vector<QFont> fonts;
    for (int id = 53; id <= 64; ++id)
        fonts.push_back(AFCQ_FONT(id));
    fonts.push_back(AFCQ_FONT(5));  // an id of no options page
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(fonts[i].family().startsWith(QStringLiteral("DejaVu Sans")));
        // The face the font database really gives: no fallback to another family.
        EXPECT_TRUE(QFontInfo(fonts[i]).family().startsWith(QStringLiteral("DejaVu Sans")))
            << QFontInfo(fonts[i]).family().toStdString();
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(fonts[i], fonts[j]) << j;
    }
    // Titles, column headers and group names are bold; the bus values monospaced.
    for (int id : {53, 54, 57})
        EXPECT_TRUE(AFCQ_FONT(id).bold()) << id;
    EXPECT_FALSE(AFCQ_FONT(55).bold());
    EXPECT_TRUE(AFCQ_FONT(56).italic());
    EXPECT_TRUE(QFontInfo(AFCQ_FONT(64)).fixedPitch());
}

TEST_F(AfcqThemeTest, EveryNamedIconIsItsOwnPicture)
{
    std::map<QByteArray, int> pictures;
    const QImage unknown = render(afcq_get_icon(9999), QSize(16, 16));
    for (int id : named_icons()) {
        SCOPED_TRACE(id);
        const QImage image = render(afcq_get_icon(id), QSize(16, 16));
        // A picture, not a colour square.
        std::set<QRgb> colours;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                colours.insert(image.pixel(x, y));
        EXPECT_GE(colours.size(), 3u);
        EXPECT_NE(image, unknown);
        const QByteArray bytes(reinterpret_cast<const char*>(image.constBits()), int(image.sizeInBytes()));
        const auto [it, inserted] = pictures.emplace(bytes, id);
        EXPECT_TRUE(inserted) << "same picture as " << it->second;
    }
}

TEST_F(AfcqThemeTest, IconWithoutPictureIsBorderedSquareOfItsColour)
{
    const QImage image = afcq_get_icon(9999).pixmap(16, 16).toImage();
    ASSERT_EQ(image.size(), QSize(16, 16));
    EXPECT_EQ(image.pixel(8, 8), AFCQ_COLOR(9999).rgb());
    EXPECT_EQ(image.pixel(0, 0), QColor(Qt::black).rgb());
    EXPECT_EQ(image.pixel(15, 8), QColor(Qt::black).rgb());
}

TEST_F(AfcqThemeTest, IconsAreCachedPerId)
{
    EXPECT_EQ(afcq_get_icon(460).cacheKey(), afcq_get_icon(460).cacheKey());
    EXPECT_NE(afcq_get_icon(460).cacheKey(), afcq_get_icon(461).cacheKey());
}

// A node-type icon in a wide cell stays a centred square; a logic object's body is scaled
// into its whole rectangle, as the canvas paints it.
TEST_F(AfcqThemeTest, PicturesKeepTheirShapeBodiesFillTheirRectangle)
{
    const QImage cell = render(afcq_get_icon(148), QSize(60, 16));
    const QRect drawn = painted_area(cell);
    EXPECT_GE(drawn.left(), 22);
    EXPECT_LE(drawn.right(), 37);

    const QImage body = render(afcq_get_icon(230), QSize(100, 100));
    const QRect filled = painted_area(body);
    EXPECT_LE(filled.left(), 3);
    EXPECT_GE(filled.right(), 96);
    EXPECT_LE(filled.top(), 3);
    EXPECT_GE(filled.bottom(), 96);
    EXPECT_EQ(afcq_get_icon(230).actualSize(QSize(100, 33)), QSize(100, 33));
    EXPECT_EQ(afcq_get_icon(148).actualSize(QSize(100, 33)), QSize(33, 33));
}

TEST_F(AfcqThemeTest, DisabledIconsLookWashedOut)
{
    const QImage normal = render(afcq_get_icon(354), QSize(16, 16));
    const QImage disabled = render(afcq_get_icon(354), QSize(16, 16), QIcon::Disabled);
    EXPECT_NE(normal, disabled);
    EXPECT_EQ(painted_area(normal), painted_area(disabled));
}

TEST_F(AfcqThemeTest, ActionPicturesAreThoseOfTheirCommands)
{
    struct Case {
        int action;
        int icon;
    };
    // The acquisition commands and attaching a programming file show what the panes show.
    constexpr Case cases[] = {{22, 354}, {19, 9}, {23, 417}, {21, 329}, {522, 82}, {323, 460}};
    for (const Case& c : cases) {
        std::unique_ptr<QAction> action(afcq_create_action(c.action, nullptr));
        EXPECT_EQ(render(action->icon(), QSize(16, 16)), render(afcq_get_icon(c.icon), QSize(16, 16))) << c.action;
    }
    // No action borrows the picture of a node kind (168 is Find Next, and the head of a state
    // machine's group).
    std::unique_ptr<QAction> find_next(afcq_create_action(168, nullptr));
    EXPECT_NE(render(find_next->icon(), QSize(16, 16)), render(afcq_get_icon(168), QSize(16, 16)));
}

}  // namespace
