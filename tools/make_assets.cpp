// Draws the program's built-in pictures and its icon into an assets folder. The generated files
// are committed; this tool is run by hand (target veltrino_assets) when the artwork changes.
//
// usage: veltrino_make_assets ASSETS_FOLDER
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

// The face for the Chinese texts: a CJK face that Debian installs with fonts-wqy-microhei.
QString g_chineseFace;

// Tries the three named faces in order, then falls back to any face listed for Simplified Chinese;
// false only when there is none, which main reports before stopping.
bool findChineseFace() {
    const QStringList families = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    for (const char* wanted : {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Droid Sans Fallback"}) {
        if (families.contains(QString::fromLatin1(wanted))) {
            g_chineseFace = QString::fromLatin1(wanted);
            return true;
        }
    }
    if (families.isEmpty())
        return false;
    g_chineseFace = families.first();
    return true;
}

// The pixel size is rounded to whole pixels, so a size of 9.6 would become 10; full hinting keeps
// glyph stems on the pixel grid.
QFont chineseFont(qreal pixelSize, int weight = QFont::Normal) {
    QFont font(g_chineseFace);
    font.setPixelSize(qRound(pixelSize));
    font.setWeight(QFont::Weight(weight));
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QImage newImage(int width, int height, QColor fill = Qt::white) {
    // RGB32 has no alpha, so every picture made here is opaque, and the fill sets every pixel
    // before anything is drawn.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

bool writeJpeg(const QImage& image, const QString& path, bool progressive) {
    QImageWriter writer(path, "jpeg");
    // Each JPEG uses quality 88 and optimised tables; only the default capture picture asks for
    // progressive scans.
    writer.setQuality(88);
    writer.setOptimizedWrite(true);
    writer.setProgressiveScanWrite(progressive);
    if (writer.write(image))
        return true;
    std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path),
                 qPrintable(writer.errorString()));
    return false;
}

bool writePng(const QImage& image, const QString& path) {
    QImageWriter writer(path, "png");
    writer.setQuality(0); // the PNG writer takes a low quality as its strongest compression
    if (writer.write(image))
        return true;
    std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path),
                 qPrintable(writer.errorString()));
    return false;
}

// A head-and-shoulders outline in the box: head on top, shoulders reaching the box's bottom.
QPainterPath headAndShoulders(const QRectF& box) {
    // Maps fractions of the box to points, so (0, 0) is the box's top-left corner and (1, 1) its
    // bottom-right.
    const auto at = [&](qreal x, qreal y) {
        return QPointF(box.left() + x * box.width(), box.top() + y * box.height());
    };
    QPainterPath path;
    // The head spans 29% to 71% of the width and 9% to 50% of the height; in a 100 x 100 box it is
    // 42 wide and 41 tall.
    path.addEllipse(QRectF(at(0.29, 0.09), at(0.71, 0.50)));
    QPainterPath body;
    body.moveTo(at(0.02, 1.0));
    // The body rises from 2% across at the bottom to the neck at mid-width, 57% down, then falls
    // in a mirrored curve to 98% across; the union returns head and body as one path for one
    // brush.
    body.cubicTo(at(0.02, 0.76), at(0.18, 0.58), at(0.5, 0.57));
    body.cubicTo(at(0.82, 0.58), at(0.98, 0.76), at(0.98, 1.0));
    body.closeSubpath();
    return path.united(body);
}

// A soft shadow under a rounded rectangle, drawn as a few widening translucent outlines.
void softShadow(QPainter& p, const QRectF& rect, qreal radius, int spread, QColor colour) {
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = spread; i >= 1; --i) {
        QColor c = colour;
        // Alpha falls off toward the outer rings. With spread 6 and alpha 60/255, ring 1 gets
        // about 17/255 and ring 6 about 3/255. Inner rings overlap the outer ones, so the shadow
        // deepens toward the rectangle.
        c.setAlphaF(colour.alphaF() * (1.0 - qreal(i) / (spread + 1)) / spread * 2.0);
        p.setBrush(c);
        // Every ring is shifted 2 pixels down so that the shadow falls below the rectangle, and
        // its corner radius grows with it to stay concentric.
        p.drawRoundedRect(rect.adjusted(-i, -i + 2, i, i + 2), radius + i, radius + i);
    }
    p.restore();
}

// ---- the default capture picture: what the operator sees before any photo is taken ----
QImage defaultCapture() {
    QImage image = newImage(372, 238);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // The diagonal gradient runs from corner to corner over the 372 x 238 picture, then a white
    // radial glow centred in the upper middle lightens it.
    QLinearGradient sky(0, 0, 372, 238);
    sky.setColorAt(0.0, QColor(0xf4, 0xf7, 0xfb));
    sky.setColorAt(1.0, QColor(0xdf, 0xe7, 0xf2));
    p.fillRect(image.rect(), sky);
    QRadialGradient glow(QPointF(186, 96), 170);
    glow.setColorAt(0.0, QColor(255, 255, 255, 200));
    glow.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(image.rect(), glow);

    // A portrait frame with a person in it, and camera corner marks around it.
    const QRectF frame(186 - 58, 24, 116, 142);
    // The 116 x 142 frame is centred on x 186, half the picture's width, so its left edge is 186 -
    // 58 = 128. The shadow is drawn first so that the card covers its middle.
    softShadow(p, frame, 10, 6, QColor(40, 70, 120, 60));
    QLinearGradient card(frame.topLeft(), frame.bottomLeft());
    card.setColorAt(0.0, QColor(0xfd, 0xfe, 0xff));
    card.setColorAt(1.0, QColor(0xed, 0xf2, 0xf8));
    p.setPen(QPen(QColor(0xcd, 0xd8, 0xe6), 1));
    p.setBrush(card);
    p.drawRoundedRect(frame, 10, 10);

    p.save();
    QPainterPath clip;
    // The clip lies one pixel inside the frame with a radius one smaller, so the person never
    // paints over the frame's border.
    clip.addRoundedRect(frame.adjusted(1, 1, -1, -1), 9, 9);
    p.setClipPath(clip);
    QLinearGradient person(frame.topLeft(), frame.bottomLeft());
    person.setColorAt(0.0, QColor(0xb9, 0xc8, 0xdc));
    person.setColorAt(1.0, QColor(0x98, 0xab, 0xc6));
    p.setPen(Qt::NoPen);
    p.setBrush(person);
    // The person's box is inset 10 at each side and 14 at the top, and its height is cut by only
    // 13, so it ends 1 past the frame's bottom and the clip trims the shoulders there.
    p.drawPath(headAndShoulders(
        QRectF(frame.left() + 10, frame.top() + 14, frame.width() - 20, frame.height() - 13)));
    p.restore();

    // The box for the marks lies 12 outside the frame at the sides and 10 outside at the top and
    // bottom.
    const QRectF marks = frame.adjusted(-12, -10, 12, 10);
    const qreal arm = 16;
    QPen markPen(QColor(0x4f, 0x86, 0xd0), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(markPen);
    p.setBrush(Qt::NoBrush);
    const QPointF corners[4] = {marks.topLeft(), marks.topRight(), marks.bottomRight(),
                                marks.bottomLeft()};
    // sx and sy point each arm from its corner toward the inside: +1 rightwards or downwards at
    // the left or top corners, -1 at the others.
    const int sx[4] = {1, -1, -1, 1}, sy[4] = {1, 1, -1, -1};
    for (int i = 0; i < 4; ++i) {
        const QPointF c = corners[i];
        QPainterPath corner;
        // Each mark starts 16 along the vertical arm, runs to 4 from the corner, rounds the corner
        // with a quadratic curve, and ends 16 along the horizontal arm.
        corner.moveTo(c.x(), c.y() + sy[i] * arm);
        corner.lineTo(c.x(), c.y() + sy[i] * 4);
        corner.quadTo(c, QPointF(c.x() + sx[i] * 4, c.y()));
        corner.lineTo(c.x() + sx[i] * arm, c.y());
        p.drawPath(corner);
    }

    p.setFont(chineseFont(17));
    p.setPen(QColor(0x4a, 0x5d, 0x78));
    // The text band spans y 186 to 222, below the lower marks, which sit at 24 + 142 + 10 = 176.
    p.drawText(QRectF(0, 186, 372, 36), Qt::AlignCenter, QStringLiteral("请拍照或载入图片"));
    return image;
}

// ---- the capture windows' background: light and quiet, seamless when tiled ----
QImage windowBackground() {
    const int w = 800, h = 600;
    QImage image = newImage(w, h, QColor(0xee, 0xf2, 0xf7));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Every shape is drawn again one picture-width and -height away, so edges meet when tiled.
    const auto wrapped = [&](auto draw) {
        // Nine copies, offset by -w, 0 or w across and -h, 0 or h down: a shape crossing one edge
        // also shows at the opposite edge, so tiles meet without seams.
        for (int dx : {-w, 0, w})
            for (int dy : {-h, 0, h})
                draw(QPointF(dx, dy));
    };
    struct Glow {
        qreal x, y, r;
        QColor colour;
    };
    const Glow glows[] = {
        {160, 120, 360, QColor(255, 255, 255, 150)},
        {640, 430, 400, QColor(255, 255, 255, 120)},
        {620, 90, 300, QColor(0xd6, 0xe2, 0xf1, 110)},
        {170, 520, 320, QColor(0xdc, 0xe6, 0xf2, 110)},
    };
    for (const Glow& g : glows) {
        wrapped([&](QPointF o) {
            QRadialGradient grad(QPointF(g.x, g.y) + o, g.r);
            QColor clear = g.colour;
            // The outer stop keeps the glow's colour but with zero alpha, so the glow fades out
            // without darkening toward grey.
            clear.setAlpha(0);
            grad.setColorAt(0.0, g.colour);
            grad.setColorAt(1.0, clear);
            // The fill covers only the glow's bounding square, 2r on each side around its centre,
            // because the gradient is fully transparent beyond radius r.
            p.fillRect(QRectF(QPointF(g.x - g.r, g.y - g.r) + o, QSizeF(2 * g.r, 2 * g.r)), grad);
        });
    }

    // A few faint waves, periodic across the width.
    struct Wave {
        qreal y, amplitude, phase;
        int periods;
        QColor colour;
        qreal width;
    };
    const Wave waves[] = {
        {210, 34, 0.0, 1, QColor(255, 255, 255, 170), 26},
        {232, 30, 0.7, 1, QColor(0xc8, 0xd7, 0xea, 70), 1.5},
        {455, 26, 2.1, 2, QColor(255, 255, 255, 140), 18},
        {470, 22, 2.6, 2, QColor(0xc8, 0xd7, 0xea, 60), 1.2},
    };
    p.setBrush(Qt::NoBrush);
    for (const Wave& wave : waves) {
        QPainterPath path;
        // The path spans three widths, from -w to 2w in 4-pixel steps, so the horizontal copies
        // are part of the one path and only the vertical copies need translating.
        for (int x = -w; x <= 2 * w; x += 4) {
            const qreal y =
                wave.y + wave.amplitude * std::sin(2 * M_PI * wave.periods * x / w + wave.phase);
            // The first point starts the path, and every later one joins it with a straight
            // segment.
            if (x == -w)
                path.moveTo(x, y);
            else
                path.lineTo(x, y);
        }
        p.setPen(QPen(wave.colour, wave.width, Qt::SolidLine, Qt::RoundCap));
        for (int dy : {-h, 0, h})
            p.drawPath(path.translated(0, dy));
    }
    return image;
}

// ---- the built-in card background: drawn on a 400 x 260 card, stored at 1024 x 707 ----
void drawBook(QPainter& p, const QPointF& centre, qreal size, QColor colour) {
    // An open book: two pages bending from the spine.
    const qreal w = size, h = size * 0.62;
    // The spine top sits 0.35 of the height above the centre; the page tops curve up to 0.25 h
    // above it, and the bottom edges lie 0.75 to 0.8 h below it.
    const QPointF top(centre.x(), centre.y() - h * 0.35);
    QPainterPath left, right;
    left.moveTo(top);
    left.cubicTo(top + QPointF(-w * 0.2, -h * 0.25), top + QPointF(-w * 0.4, -h * 0.2),
                 top + QPointF(-w * 0.5, -h * 0.05));
    left.lineTo(top + QPointF(-w * 0.5, h * 0.75));
    left.cubicTo(top + QPointF(-w * 0.4, h * 0.6), top + QPointF(-w * 0.2, h * 0.6),
                 top + QPointF(0, h * 0.8));
    left.closeSubpath();
    // The transform reflects about the vertical line through the centre: it moves that line to x
    // 0, flips x, then moves back, so the right page is the left one reversed.
    QTransform mirror;
    mirror.translate(centre.x(), 0);
    mirror.scale(-1, 1);
    mirror.translate(-centre.x(), 0);
    right = mirror.map(left);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(left);
    p.drawPath(right);
}

QImage cardBackground() {
    const int cardW = 400, cardH = 260;
    // The card is laid out in 400 x 260 units and scaled to 1024 x 707; the factors are 2.56
    // across and about 2.72 down, so a unit is slightly taller than it is wide.
    QImage image = newImage(1024, 707);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(1024.0 / cardW, 707.0 / cardH);

    const QColor deep(0x1d, 0x4a, 0x93), bright(0x2f, 0x6d, 0xc2), gold(0xe2, 0xb1, 0x4c);

    QLinearGradient body(0, 0, 0, cardH);
    body.setColorAt(0.0, QColor(0xfd, 0xfe, 0xff));
    body.setColorAt(1.0, QColor(0xf1, 0xf5, 0xfa));
    p.fillRect(QRectF(0, 0, cardW, cardH), body);

    // Header band with a gold rule under it.
    const qreal bandH = 60;
    // The band gradient runs from the band's top-left toward (400, 60), from deep to bright; the
    // same gradient object fills the footer too.
    QLinearGradient band(0, 0, cardW, bandH);
    band.setColorAt(0.0, deep);
    band.setColorAt(1.0, bright);
    p.fillRect(QRectF(0, 0, cardW, bandH), band);
    p.save();
    // Clipped to the band, so the translucent circles, which reach past its top and bottom, show
    // only inside it.
    p.setClipRect(QRectF(0, 0, cardW, bandH));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 18));
    p.drawEllipse(QPointF(360, -10), 70, 70);
    p.drawEllipse(QPointF(395, 55), 45, 45);
    p.setBrush(QColor(255, 255, 255, 12));
    p.drawEllipse(QPointF(300, 70), 40, 40);
    p.restore();
    // A 3-unit gold rule lies directly under the band, from y 60 to 63.
    p.fillRect(QRectF(0, bandH, cardW, 3), gold);

    // Emblem: a white ring holding an open book.
    const QPointF emblem(36, bandH / 2);
    // The emblem is centred at (36, 30), halfway down the band, with an outer ring of radius 19
    // and a fainter inner ring of 15.5.
    p.setPen(QPen(QColor(255, 255, 255, 235), 2));
    p.setBrush(QColor(255, 255, 255, 30));
    p.drawEllipse(emblem, 19, 19);
    p.setPen(QPen(QColor(255, 255, 255, 120), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(emblem, 15.5, 15.5);
    // The book is nudged 1 unit down inside the ring and sized 19, the outer ring's radius.
    drawBook(p, emblem + QPointF(0, 1), 19, QColor(255, 255, 255, 235));

    QFont title = chineseFont(25, QFont::Bold);
    // An absolute spacing of 7 units spreads the title's characters apart.
    title.setLetterSpacing(QFont::AbsoluteSpacing, 7);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(66, 6, 200, 32), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("学生证"));
    QFont subtitle = chineseFont(9);
    subtitle.setLetterSpacing(QFont::AbsoluteSpacing, 2.2);
    p.setFont(subtitle);
    p.setPen(QColor(255, 255, 255, 200));
    p.drawText(QRectF(67, 36, 220, 16), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("STUDENT  ID  CARD"));

    // Photo frame: a thin border just outside the 128 x 160 photo at (16, 80).
    const QRectF photo(16, 80, 128, 160);
    // Only a shadow and a rectangle 2.5 units larger on each side are drawn, so a 128 x 160
    // picture placed at (16, 80) still leaves a 2.5-unit border showing.
    softShadow(p, photo, 2, 3, QColor(30, 60, 110, 40));
    p.setPen(QPen(QColor(0xc3, 0xcf, 0xdf), 1));
    p.setBrush(QColor(0xee, 0xf2, 0xf7));
    p.drawRect(photo.adjusted(-2.5, -2.5, 2.5, 2.5));

    // Labels to the left of where the three texts stand.
    p.setFont(chineseFont(13));
    p.setPen(QColor(0x55, 0x66, 0x80));
    // The labels start at x 174 with tops at 105, 148 and 187, each in a 62 x 22 box; the
    // full-width space inside each spreads its two characters apart.
    const struct {
        qreal top;
        const char* text;
    } labels[] = {{105, "姓　名"}, {148, "班　级"}, {187, "编　号"}};
    for (const auto& label : labels)
        p.drawText(QRectF(174, label.top, 62, 22), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromUtf8(label.text));
    p.setPen(QPen(QColor(0xd3, 0xdc, 0xe8), 1));
    // A thin divider at x 170, from y 96 to 222, lies between the photo side and the labels.
    p.drawLine(QPointF(170, 96), QPointF(170, 222));

    // Footer band.
    p.fillRect(QRectF(0, cardH - 9, cardW, 9), band);
    // The 1-unit gold line at y 250 sits directly above the 9-unit footer band, which fills y 251
    // to 260.
    p.fillRect(QRectF(0, cardH - 10, cardW, 1), gold);
    return image;
}

// ---- the photo frame's placeholder ----
QImage photoPlaceholder() {
    const int w = 261, h = 319;
    QImage image = newImage(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient back(0, 0, 0, h);
    back.setColorAt(0.0, QColor(0xf1, 0xf3, 0xf6));
    back.setColorAt(1.0, QColor(0xe1, 0xe5, 0xea));
    p.fillRect(image.rect(), back);
    QLinearGradient person(0, 40, 0, h);
    person.setColorAt(0.0, QColor(0xc4, 0xcb, 0xd4));
    person.setColorAt(1.0, QColor(0xae, 0xb6, 0xc1));
    p.setPen(Qt::NoPen);
    p.setBrush(person);
    // The person's box is inset 34 at each side and starts 46 down, reaching the bottom, so the
    // shoulders end at the picture's lower edge.
    p.drawPath(headAndShoulders(QRectF(34, 46, w - 68, h - 46)));
    return image;
}

// ---- the program icon: an ID card with a person on it, laid out afresh for each size ----

// Where the parts of the icon stand at one size, in whole pixels so that every edge is sharp.
struct IconLayout {
    QRectF card;
    // radius is the card's corner radius; border is the width of the dark rim left around the
    // white inside.
    qreal radius = 0, border = 1;
    qreal bandBottom = 0, goldHeight = 0; // no gold rule when 0
    QRectF photo;
    // Every text line starts at lineLeft and is lineHeight thick; each entry of lines gives one
    // line's top and right edge.
    qreal lineLeft = 0, lineHeight = 1;
    std::vector<std::pair<qreal, qreal>> lines; // top, right
    bool shadow = false;
    std::vector<const char*> pixelPerson; // drawn pixel by pixel where a curve would only blur
};

IconLayout iconLayout(int size) {
    IconLayout l;
    // Only 16 and 24 pixels take fixed layouts and a pixel-drawn person; every other size uses the
    // scaled grid below.
    if (size == 16) {
        l.card = QRectF(0, 2, 16, 12);
        l.radius = 1.5;
        l.bandBottom = 6;
        l.photo = QRectF(2, 7, 5, 5);
        l.lineLeft = 8;
        l.lines = {{7, 14}, {9, 14}, {11, 12}};
        // Five rows of five characters fill the 5 x 5 photo exactly; at 24 pixels, eight rows of
        // seven fill the 7 x 8 photo.
        l.pixelPerson = {".+#+.", ".###.", ".+#+.", "+###+", "#####"};
        return l;
    }
    if (size == 24) {
        l.card = QRectF(0, 3, 24, 18);
        l.radius = 2;
        l.bandBottom = 8;
        l.photo = QRectF(3, 10, 7, 8);
        l.lineLeft = 12;
        l.lineHeight = 2;
        l.lines = {{10, 20}, {13, 21}, {16, 18}};
        l.pixelPerson = {"..+#+..", ".+###+.", ".#####.", ".+###+.",
                         "..+#+..", ".+###+.", "+#####+", "#######"};
        return l;
    }
    // Larger sizes follow one layout on a 64-unit grid, snapped to whole pixels.
    const qreal unit = size / 64.0;
    // snap maps a grid coordinate to the nearest whole pixel: at 32 pixels, unit is 0.5 and
    // snap(9) is lround(4.5) = 5.
    const auto snap = [&](qreal v) { return qreal(std::lround(v * unit)); };
    l.card = QRectF(QPointF(snap(3), snap(9)), QPointF(snap(61), snap(55)));
    // The radius alone is left unsnapped, since a corner radius need not be a whole number of
    // pixels.
    l.radius = 5 * unit;
    // snap(1.5) is lround(0.75) = 1 at 32 pixels and 6 at 256 pixels; the max keeps the border and
    // the gold rule at least one pixel wide.
    l.border = std::max<qreal>(1, snap(1.5));
    l.bandBottom = snap(22);
    l.goldHeight = std::max<qreal>(1, snap(1.5));
    l.photo = QRectF(QPointF(snap(9), snap(28)), QPointF(snap(27), snap(50)));
    l.lineLeft = snap(32);
    l.lineHeight = snap(3);
    l.lines = {{snap(31), snap(53)}, {snap(38), snap(56)}, {snap(45), snap(48)}};
    l.shadow = size >= 48;
    return l;
}

QImage programIcon(int size) {
    // Premultiplied ARGB starting fully transparent leaves the area outside the card see-through.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const IconLayout l = iconLayout(size);
    const QColor deep(0x1d, 0x4a, 0x93), bright(0x35, 0x76, 0xcc), gold(0xe2, 0xb1, 0x4c);
    const QColor person(0x3d, 0x6c, 0xb5), photoBack(0xd9, 0xe5, 0xf5);

    // The spread is size / 32 but at least 2, so 48 gives 2 and 256 gives 8.
    if (l.shadow)
        softShadow(p, l.card, l.radius, std::max(2, size / 32), QColor(0, 20, 60, 70));

    QPainterPath outer;
    outer.addRoundedRect(l.card, l.radius, l.radius);
    p.fillPath(outer, deep);
    QPainterPath inner;
    // The inner radius is smaller by 0.6 of the border, and never below 0.5: radius 2 with border
    // 1 gives 1.4.
    const qreal innerRadius = std::max<qreal>(0.5, l.radius - l.border * 0.6);
    inner.addRoundedRect(l.card.adjusted(l.border, l.border, -l.border, -l.border), innerRadius,
                         innerRadius);
    p.fillPath(inner, Qt::white);

    // Header band across the card's top, with a gold rule under it where there is room.
    p.save();
    // Clipped to the outer card so that the band's top corners follow its rounding; the band
    // covers the white inside from the card's top down to bandBottom.
    p.setClipPath(outer);
    QLinearGradient band(l.card.topLeft(), l.card.topRight());
    band.setColorAt(0.0, deep);
    band.setColorAt(1.0, bright);
    p.fillRect(QRectF(l.card.left(), l.card.top(), l.card.width(), l.bandBottom - l.card.top()),
               band);
    if (l.goldHeight > 0)
        p.fillRect(QRectF(l.card.left() + l.border, l.bandBottom, l.card.width() - 2 * l.border,
                          l.goldHeight),
                   gold);
    p.restore();

    // The photo with a person on it.
    p.fillRect(l.photo, photoBack);
    if (!l.pixelPerson.empty()) {
        // '#' a full pixel of the person, '+' a half-covered one at a rounded edge.
        for (std::size_t row = 0; row < l.pixelPerson.size(); ++row) {
            const QString line = QString::fromLatin1(l.pixelPerson[row]);
            for (int col = 0; col < line.size(); ++col) {
                if (line[col] == QLatin1Char('.'))
                    continue;
                QColor c = person;
                if (line[col] == QLatin1Char('+'))
                    c.setAlphaF(0.5);
                // Each character paints one 1 x 1 pixel at the photo's top-left corner offset by
                // its column and row.
                p.fillRect(QRectF(l.photo.left() + col, l.photo.top() + qreal(row), 1, 1), c);
            }
        }
    } else {
        p.save();
        p.setClipRect(l.photo);
        p.setPen(Qt::NoPen);
        p.setBrush(person);
        // The person fills the photo minus 6% of its width at each side and 4% of its height at
        // the top; the clip trims the shoulders at the photo's edges.
        const qreal pad = l.photo.width() * 0.06;
        p.drawPath(headAndShoulders(l.photo.adjusted(pad, l.photo.height() * 0.04, -pad, 0)));
        p.restore();
    }

    // Text lines beside the photo: the first one darker, like a name above smaller details.
    for (std::size_t i = 0; i < l.lines.size(); ++i) {
        // Each line runs from lineLeft to its own right edge; at 16 pixels, the first spans x 8 to
        // 14 at y 7 and is one pixel tall.
        const QRectF r(l.lineLeft, l.lines[i].first, l.lines[i].second - l.lineLeft, l.lineHeight);
        const QColor colour = i == 0 ? QColor(0x5a, 0x74, 0x9c) : QColor(0xa5, 0xb5, 0xcb);
        // Lines thinner than 3 pixels are filled with square ends; thicker ones get round ends
        // with a radius of half their height.
        if (l.lineHeight < 3) {
            p.fillRect(r, colour);
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawRoundedRect(r, l.lineHeight / 2, l.lineHeight / 2);
        }
    }
    return image;
}

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets the tool run without a display; a platform already set in the
    // environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application object must exist before fonts can be listed or text drawn.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: veltrino_make_assets ASSETS_FOLDER\n");
        // Exit status 2 marks wrong usage; every other failure gives 1.
        return 2;
    }
    if (!findChineseFace()) {
        std::fprintf(stderr, "no Chinese font installed (install fonts-wqy-microhei)\n");
        return 1;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // mkpath also makes the assets folder itself when it is missing, and succeeds when both
    // folders already exist.
    if (!folder.mkpath(QStringLiteral("icon"))) {
        std::fprintf(stderr, "cannot make %s/icon\n", argv[1]);
        return 1;
    }
    // ok stands last in each && so every later picture is still written after an earlier one
    // fails; the exit status then reports whether all of them succeeded.
    bool ok =
        writeJpeg(defaultCapture(), folder.filePath(QStringLiteral("default_capture.jpg")), true);
    ok = writeJpeg(windowBackground(), folder.filePath(QStringLiteral("window_background.jpg")),
                   false) &&
         ok;
    ok = writeJpeg(cardBackground(), folder.filePath(QStringLiteral("card_background.jpg")),
                   false) &&
         ok;
    ok = writeJpeg(photoPlaceholder(), folder.filePath(QStringLiteral("photo_placeholder.jpg")),
                   false) &&
         ok;
    // Each size is drawn afresh from its own iconLayout rather than scaled down from one large
    // picture.
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        ok = writePng(programIcon(size),
                      folder.filePath(QStringLiteral("icon/veltrino-%1.png").arg(size))) &&
             ok;
    return ok ? 0 : 1;
}
