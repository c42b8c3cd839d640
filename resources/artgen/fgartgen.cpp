// Draws every picture of the program's resources: one dark theme, one accent
// colour, drawn with QPainter so the set stays consistent. Writes the PNG files
// and the resource file that lists them under the paths the code uses. The files
// are written with libpng, every row unfiltered: flat drawn art packs as small that
// way (smaller than with the adaptive filters Qt's writer leaves to libpng), and the
// program, which reads several of them as it starts, then has no row to unfilter and
// less to inflate (about half the decoding of a device's picture).
//   fgartgen <output folder>            pictures and images.qrc
//   fgartgen --frames <folder> <size>   frames of the "checking" animation

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <QtMath>
#include <cstdio>
#include <functional>
#include <memory>
#include <png.h>

namespace
{
const QColor kAccent("#1b9dff");
const QColor kAccentDark("#236495");
const QColor kLight("#ececec");
const QColor kGrey("#9da1a6");
const QColor kDim("#565759");
const QColor kRed("#dd3737");
const QColor kGreen("#3fbf6f");
const QColor kPanel("#2b2b2b");

// One written picture. group is both its folder below g_outDir and its resource prefix; name is
// the file's name without ".png".
struct Entry
{
    QString group;
    QString name;
};

// Filled by Save in drawing order and read once by WriteQrc, which therefore has to run after the
// last picture.
QList<Entry> g_entries;
QString g_outDir;

// A transparent canvas in premultiplied form, a format QPainter blends in directly. The fill is
// needed because a new QImage holds undefined pixels, which would show wherever nothing is drawn.
QImage NewImage(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The pixels Qt's own writer stores (ARGB32, not premultiplied) and its resolution
// chunk, in a file whose rows are all unfiltered and packed at zlib's best level.
bool WritePng(const QImage& picture, const QString& path)
{
    // A PNG stores straight alpha, so premultiplied pixels would come out too dark at soft edges:
    // half-transparent white is 128,128,128 with alpha 128 before this step and 255,255,255 with
    // alpha 128 after it.
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return false;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(QFile::encodeName(path).constData(), "wb"),
                                               &std::fclose);
    if (!file)
        return false;
    png_structp pPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop pInfo = pPng ? png_create_info_struct(pPng) : nullptr;
    if (!pInfo)
    {
        png_destroy_write_struct(&pPng, nullptr);
        return false;
    }
    // libpng reports an error by jumping back to here with a nonzero value. pPng and pInfo are not
    // changed between this point and such a jump, so their values still hold, and no object with a
    // destructor is created below that a jump would skip.
    if (setjmp(png_jmpbuf(pPng)))
    {
        png_destroy_write_struct(&pPng, &pInfo);
        return false;
    }
    png_init_io(pPng, file.get());
    png_set_IHDR(pPng, pInfo, png_uint_32(image.width()), png_uint_32(image.height()), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_pHYs(pPng, pInfo, png_uint_32(image.dotsPerMeterX()), png_uint_32(image.dotsPerMeterY()),
                 PNG_RESOLUTION_METER);
    png_set_filter(pPng, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(pPng, 9);
    png_write_info(pPng, pInfo);
    // An ARGB32 pixel is one 32-bit word: B, G, R, A in memory on a little-endian
    // machine, A, R, G, B on a big-endian one; the file wants R, G, B, A.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    png_set_bgr(pPng);
#else
    png_set_swap_alpha(pPng);
#endif
    for (int y = 0; y < image.height(); ++y)
        png_write_row(pPng, image.constScanLine(y));
    png_write_end(pPng, pInfo);
    png_destroy_write_struct(&pPng, &pInfo);
    // The last bytes may still sit in stdio's buffer, and the closing done by the unique_ptr has
    // no way to report a failure. Flushing here lets a full disk show as false.
    return std::fflush(file.get()) == 0;
}

bool Save(const QString& group, const QString& name, const QImage& image)
{
    QDir().mkpath(g_outDir + QLatin1Char('/') + group);
    const QString path =
        g_outDir + QLatin1Char('/') + group + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!WritePng(image, path))
    {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    // Reached only after WritePng has succeeded, so images.qrc does not list a picture whose
    // writing failed.
    g_entries.append({group, name});
    return true;
}

// The common frame of the drawing functions: makes the canvas, runs paint on it and saves the
// result. paint is called before Draw returns and is not kept, so the callers' lambdas can capture
// loop variables and other locals by reference.
void Draw(const QString& group, const QString& name, int w, int h,
          const std::function<void(QPainter&)>& paint)
{
    QImage image = NewImage(w, h);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    paint(painter);
    painter.end();
    Save(group, name, image);
}

// --- shapes -------------------------------------------------------------

enum class Corners
{
    All,
    // Left and Right name the side that is rounded; the other side gets square corners, so that
    // neighbouring tabs meet flush.
    Left,
    Right,
    None
};

// Builds a half-rounded shape by joining a fully rounded rectangle with a plain one over the half
// that stays square. For Left and r from 0.5 to 95.5, the plain part starts at the centre, 48, and
// is 47.5 wide, so it ends exactly at 95.5 and fills both right corners.
QPainterPath RoundedPath(const QRectF& r, qreal radius, Corners corners)
{
    QPainterPath path;
    if (corners == Corners::All)
    {
        path.addRoundedRect(r, radius, radius);
        return path;
    }
    if (corners == Corners::None)
    {
        path.addRect(r);
        return path;
    }
    path.addRoundedRect(r, radius, radius);
    QPainterPath square;
    if (corners == Corners::Left)
        square.addRect(QRectF(r.center().x(), r.top(), r.width() / 2, r.height()));
    else
        square.addRect(QRectF(r.left(), r.top(), r.width() / 2, r.height()));
    return path.united(square);
}

// A button face: a soft vertical gradient inside a 1-px border.
void Face(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom, const QColor& border,
          qreal radius, Corners corners = Corners::All)
{
    QLinearGradient gradient(r.topLeft(), r.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    // A pen is centred on its path, so a 1-px border on whole coordinates would be smeared over
    // two pixels. Half a pixel inwards, the left edge at 0.5 covers just the pixel from 0 to 1.
    const QRectF inner = r.adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(border, 1));
    p.setBrush(gradient);
    p.drawPath(RoundedPath(inner, radius, corners));
}

void FocusRing(QPainter& p, const QRectF& r, qreal radius, Corners corners = Corners::All)
{
    QPen pen(kAccent, 1.5);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(RoundedPath(r.adjusted(1, 1, -1, -1), radius, corners));
}

// An open V around centre, 2 * size wide and size high. At angle 0 it points down, as y grows
// downwards; Qt turns clockwise for positive angles, so 90 points left, 180 up and -90 right. save
// and restore keep the shift, the turn and the pen away from what the caller draws next.
void Chevron(QPainter& p, const QPointF& centre, qreal size, qreal angleDeg, const QColor& colour,
             qreal width)
{
    p.save();
    p.translate(centre);
    p.rotate(angleDeg);
    QPen pen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(-size, -size / 2);
    path.lineTo(0, size / 2);
    path.lineTo(size, -size / 2);
    p.drawPath(path);
    p.restore();
}

// s is half the side of the cross: centre 14 and s 5 give lines from 9 to 19. The painter's state
// is not saved, so this pen stays set for later drawing.
void Cross(QPainter& p, const QPointF& c, qreal s, const QColor& colour, qreal width)
{
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(c.x() - s, c.y() - s), QPointF(c.x() + s, c.y() + s));
    p.drawLine(QPointF(c.x() - s, c.y() + s), QPointF(c.x() + s, c.y() - s));
}

// The three points are fractions of r, so the mark scales with its box: for a box at 2,2 of 10 by
// 10 they are 3.5,7.2, then 6.2,9.8, then 10.6,4.5. Like Cross, it leaves its own pen set.
void Tick(QPainter& p, const QRectF& r, const QColor& colour, qreal width)
{
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(r.left() + r.width() * 0.15, r.top() + r.height() * 0.52);
    path.lineTo(r.left() + r.width() * 0.42, r.top() + r.height() * 0.78);
    path.lineTo(r.left() + r.width() * 0.86, r.top() + r.height() * 0.25);
    p.drawPath(path);
}

// Points up at angle 0 and down at 180; c is the middle of the shaft. With len 18 the shaft runs
// from -9 to 9 and the head's arms start 6 px to the sides at -3. The painter is restored at the
// end, so the caller's pen and brush are back in force.
void Arrow(QPainter& p, const QPointF& c, qreal len, qreal angleDeg, const QColor& colour, qreal width)
{
    p.save();
    p.translate(c);
    p.rotate(angleDeg);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(0, -len / 2), QPointF(0, len / 2));
    QPainterPath head;
    head.moveTo(-len / 3, -len / 2 + len / 3);
    head.lineTo(0, -len / 2);
    head.lineTo(len / 3, -len / 2 + len / 3);
    p.setBrush(Qt::NoBrush);
    p.drawPath(head);
    p.restore();
}

void Text(QPainter& p, const QRectF& r, const QString& text, const QColor& colour, int pixelSize, bool bold,
          int flags = Qt::AlignCenter)
{
    QFont font(QStringLiteral("Liberation Sans"));
    // A size in pixels keeps the lettering the same whatever resolution the screen reports. If the
    // font is not installed, Qt puts another in its place and the pictures differ.
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(r, flags, text);
}

// --- families ------------------------------------------------------------

struct ButtonLook
{
    QColor top, bottom, border, text;
};

// Sliced border-image buttons: normal, hover, pressed, disabled and the two
// focus forms (keyboard: accent ring; mouse: accent border only).
void ButtonSet(const QString& group, const QString& base, int w, int h, const ButtonLook& normal,
               qreal radius)
{
    // lighter(125) raises the brightness by a quarter: the grey 61 of #3d3d3d becomes about 76.
    const ButtonLook hover{normal.top.lighter(125), normal.bottom.lighter(125), kAccent, normal.text};
    // Top and bottom change places and get darker, which turns the gradient round and makes the
    // face look pushed in.
    const ButtonLook pressed{normal.bottom.darker(115), normal.top.darker(115), kAccent, normal.text};
    // Fixed greys, the same for each set, so a disabled accent-coloured button loses its colour as
    // well.
    const ButtonLook disabled{QColor("#333333"), QColor("#303030"), QColor("#3c3c3c"), kDim};
    const QRectF r(0, 0, w, h);
    auto face = [&](const QString& suffix, const ButtonLook& look, bool ring, bool accentBorder)
    {
        Draw(group, base + suffix, w, h,
             [&](QPainter& p)
             {
                 Face(p, r, look.top, look.bottom, accentBorder ? kAccent : look.border, radius);
                 if (ring)
                     FocusRing(p, r.adjusted(1, 1, -1, -1), radius - 1);
             });
    };
    face(QString(), normal, false, false);
    face(QStringLiteral("_hover"), hover, false, true);
    face(QStringLiteral("_pressed"), pressed, false, true);
    face(QStringLiteral("_disabled"), disabled, false, false);
    face(QStringLiteral("_focus"), normal, true, true);
    face(QStringLiteral("_focus_hover"), hover, true, true);
    face(QStringLiteral("_focus_pressed"), pressed, true, true);
    face(QStringLiteral("_focus_mouse"), normal, false, true);
}

// The close and min pictures share one layout: a 28-px square with a rounded patch 2 px in from
// the edge and the glyph on top. In the normal and disabled states the patch is transparent, so
// only the glyph shows.
void SystemButtons()
{
    const int s = 28;
    struct State
    {
        QString suffix;
        QColor back;
        QColor glyph;
    };
    const QList<State> close{{QString(), Qt::transparent, kGrey},
                             {QStringLiteral("_hover"), kRed, Qt::white},
                             {QStringLiteral("_pressed"), kRed.darker(130), Qt::white},
                             {QStringLiteral("_disabled"), Qt::transparent, kDim}};
    for (const State& st : close)
        Draw(QStringLiteral("Widget"), QStringLiteral("close") + st.suffix, s, s,
             [&](QPainter& p)
             {
                 p.setPen(Qt::NoPen);
                 p.setBrush(st.back);
                 p.drawRoundedRect(QRectF(2, 2, s - 4, s - 4), 4, 4);
                 Cross(p, QPointF(s / 2.0, s / 2.0), 5, st.glyph, 1.6);
             });
    const QList<State> min{{QString(), Qt::transparent, kGrey},
                           {QStringLiteral("_hover"), QColor("#4a4a4a"), Qt::white},
                           {QStringLiteral("_pressed"), QColor("#3a3a3a"), Qt::white},
                           {QStringLiteral("_disabled"), Qt::transparent, kDim}};
    for (const State& st : min)
        Draw(QStringLiteral("Widget"), QStringLiteral("min") + st.suffix, s, s,
             [&](QPainter& p)
             {
                 p.setPen(Qt::NoPen);
                 p.setBrush(st.back);
                 p.drawRoundedRect(QRectF(2, 2, s - 4, s - 4), 4, 4);
                 p.setPen(QPen(st.glyph, 1.6, Qt::SolidLine, Qt::RoundCap));
                 p.drawLine(QPointF(s / 2.0 - 6, s / 2.0 + 1), QPointF(s / 2.0 + 6, s / 2.0 + 1));
             });
}

// Four directions in four states give 16 pictures named like "left_arrow_hover", all the same
// chevron turned by the angle in dirs. The btn_drop pictures use the downward chevron again,
// larger and with other colours for hover and pressed.
void Arrows()
{
    struct State
    {
        QString suffix;
        QColor colour;
    };
    const QList<State> states{{QString(), kGrey},
                              {QStringLiteral("_hover"), kAccent},
                              {QStringLiteral("_pressed"), kAccentDark},
                              {QStringLiteral("_disabled"), kDim}};
    const QList<QPair<QString, qreal>> dirs{{QStringLiteral("down"), 0},
                                            {QStringLiteral("up"), 180},
                                            {QStringLiteral("left"), 90},
                                            {QStringLiteral("right"), -90}};
    for (const auto& dir : dirs)
        for (const State& st : states)
            Draw(QStringLiteral("Widget"), dir.first + QStringLiteral("_arrow") + st.suffix, 16, 14,
                 [&](QPainter& p) { Chevron(p, QPointF(8, 7), 3.5, dir.second, st.colour, 1.6); });
    const QList<State> drop{{QString(), kGrey},
                            {QStringLiteral("_hover"), kLight},
                            {QStringLiteral("_pressed"), kAccent},
                            {QStringLiteral("_disabled"), kDim}};
    for (const State& st : drop)
        Draw(QStringLiteral("Widget"), QStringLiteral("btn_drop") + st.suffix, 20, 20,
             [&](QPainter& p) { Chevron(p, QPointF(10, 10), 4, 0, st.colour, 1.8); });
}

// The six box states differ in border, fill and tick alone, so the box does not shift when the
// state changes. The two menu_checked pictures are the bare tick without a box.
void CheckBoxes()
{
    struct State
    {
        QString name;
        bool checked;
        QColor border;
        QColor fill;
    };
    const QList<State> states{
        {QStringLiteral("checkbox_unchecked"), false, QColor("#6a6a6a"), QColor("#212121")},
        {QStringLiteral("checkbox_unchecked_hover"), false, kAccent, QColor("#262626")},
        {QStringLiteral("checkbox_unchecked_disabled"), false, QColor("#404040"), QColor("#2a2a2a")},
        {QStringLiteral("checkbox_checked"), true, kAccent, kAccent},
        {QStringLiteral("checkbox_checked_hover"), true, QColor("#6cc0ff"), QColor("#3aabff")},
        {QStringLiteral("checkbox_checked_disabled"), true, QColor("#4a4a4a"), QColor("#4a4a4a")}};
    for (const State& st : states)
        Draw(QStringLiteral("Widget"), st.name, 14, 14,
             [&](QPainter& p)
             {
                 p.setPen(QPen(st.border, 1));
                 p.setBrush(st.fill);
                 p.drawRoundedRect(QRectF(0.5, 0.5, 13, 13), 2, 2);
                 // The tick's colour hangs on the end of the name: a checked state whose name does
                 // not end in "disabled" gets a white tick.
                 if (st.checked)
                     Tick(p, QRectF(2, 2, 10, 10),
                          st.name.endsWith(QLatin1String("disabled")) ? kGrey : Qt::white, 1.8);
             });
    Draw(QStringLiteral("Widget"), QStringLiteral("menu_checked"), 16, 16,
         [](QPainter& p) { Tick(p, QRectF(2, 2, 12, 12), kAccent, 1.8); });
    Draw(QStringLiteral("Widget"), QStringLiteral("menu_checked_hover"), 16, 16,
         [](QPainter& p) { Tick(p, QRectF(2, 2, 12, 12), Qt::white, 1.8); });
}

// A disc with a smaller dot, both centred on 10,10: the disc spans 2.5 to 17.5 and the dot 7 to
// 13, which leaves a transparent margin of 2 px outside the border.
void SliderHandles()
{
    const QList<QPair<QString, QColor>> states{{QStringLiteral("slider_handle"), kLight},
                                               {QStringLiteral("slider_handle_hover"), Qt::white},
                                               {QStringLiteral("slider_handle_disable"), QColor("#6a6a6a")}};
    for (const auto& st : states)
        Draw(QStringLiteral("Widget"), st.first, 20, 20,
             [&](QPainter& p)
             {
                 p.setPen(QPen(QColor("#1a1a1a"), 1));
                 p.setBrush(st.second);
                 p.drawEllipse(QRectF(2.5, 2.5, 15, 15));
                 p.setPen(Qt::NoPen);
                 // The suffix here is "disable", as in the table above, not "disabled" as for the
                 // check boxes; test and table must agree, or the dot stays in the accent colour.
                 p.setBrush(st.first.endsWith(QLatin1String("disable")) ? QColor("#4a4a4a") : kAccent);
                 p.drawEllipse(QRectF(7, 7, 6, 6));
             });
}

void CellButtons()
{
    // "default" toggle: a star, hollow when off.
    auto star = [](QPainter& p, bool filled)
    {
        // Ten points, 36 degrees apart, alternate between radius 7 and 3. Starting at -90 puts the
        // first at the top, 8,1.5, and the second at about 9.8,6.1. The lower tips reach only 5.7
        // below the centre, so with the centre at 8.5 the star spans about 1.5 to 14.2.
        QPainterPath path;
        for (int i = 0; i < 10; ++i)
        {
            const qreal radius = (i % 2 == 0) ? 7 : 3;
            const qreal angle = qDegreesToRadians(-90.0 + i * 36.0);
            const QPointF point(8 + radius * qCos(angle), 8.5 + radius * qSin(angle));
            if (i == 0)
                path.moveTo(point);
            else
                path.lineTo(point);
        }
        path.closeSubpath();
        p.setPen(QPen(filled ? kAccent : kGrey, 1.2));
        p.setBrush(filled ? kAccent : Qt::transparent);
        p.drawPath(path);
    };
    Draw(QStringLiteral("Widget"), QStringLiteral("default_off"), 16, 16,
         [&](QPainter& p) { star(p, false); });
    Draw(QStringLiteral("Widget"), QStringLiteral("default_on"), 16, 16, [&](QPainter& p) { star(p, true); });
    // "remove" button: a cross in a circle, grey when it cannot be used.
    auto remove = [](QPainter& p, const QColor& colour)
    {
        p.setPen(QPen(colour, 1.3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        Cross(p, QPointF(8, 8), 3, colour, 1.4);
    };
    Draw(QStringLiteral("Widget"), QStringLiteral("common_off"), 16, 16,
         [&](QPainter& p) { remove(p, kRed); });
    Draw(QStringLiteral("Widget"), QStringLiteral("common_on"), 16, 16,
         [&](QPainter& p) { remove(p, kDim); });
}

void Warning(const QString& group, const QString& name, int size)
{
    Draw(group, name, size, size,
         [&](QPainter& p)
         {
             const qreal s = size;
             QPainterPath tri;
             tri.moveTo(s / 2, s * 0.08);
             tri.lineTo(s * 0.95, s * 0.9);
             tri.lineTo(s * 0.05, s * 0.9);
             tri.closeSubpath();
             // The lower limits keep thin lines visible: at size 16 the outline would be 0.8 wide
             // and is raised to 1, while at 41 it is 2.05.
             p.setPen(QPen(QColor("#f0a020"), qMax(1.0, s / 20), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.setBrush(QColor("#f5b031"));
             p.drawPath(tri);
             p.setPen(QPen(QColor("#2b2b2b"), qMax(1.5, s / 11), Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(s / 2, s * 0.36), QPointF(s / 2, s * 0.62));
             p.drawPoint(QPointF(s / 2, s * 0.76));
         });
}

// Glyphs of the update buttons and the update dialogs, drawn in a square.
void Glyph(QPainter& p, const QString& kind, qreal s, const QColor& colour)
{
    const QPointF c(s / 2, s / 2);
    // At s = 16 the line is 1.45 wide; the lower limit of 1.2 takes over below 13.2. A kind that
    // no branch below knows draws nothing.
    const qreal w = qMax(1.2, s / 11);
    p.setPen(QPen(colour, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (kind == QLatin1String("check") || kind == QLatin1String("retry"))
    {
        // A circular arrow.
        const QRectF ring(s * 0.18, s * 0.18, s * 0.64, s * 0.64);
        // Qt counts arcs in sixteenths of a degree, counter-clockwise from the right. This one
        // starts at 60 degrees and runs 270, so it ends at 330 and leaves a gap of 90 on the right
        // for the arrowhead.
        p.drawArc(ring, 60 * 16, 270 * 16);
        // The point of the ring where the arc begins; 0.32 is the ring's radius. y is subtracted
        // because arc angles go up and pixel rows go down: for s = 16 the tip is at about
        // 10.6,3.6.
        const QPointF tip(c.x() + s * 0.32 * qCos(qDegreesToRadians(60.0)),
                          c.y() - s * 0.32 * qSin(qDegreesToRadians(60.0)));
        p.drawLine(tip, tip + QPointF(-s * 0.2, -s * 0.04));
        p.drawLine(tip, tip + QPointF(s * 0.02, s * 0.2));
        // The dot in the middle is the one difference between check and retry.
        if (kind == QLatin1String("check"))
            p.drawPoint(c);
    }
    else if (kind == QLatin1String("download"))
    {
        // Arrow restores the painter, so the base line below is drawn with the round-capped pen
        // set at the top of Glyph.
        Arrow(p, QPointF(c.x(), c.y() - s * 0.06), s * 0.55, 180, colour, w);
        p.drawLine(QPointF(s * 0.2, s * 0.85), QPointF(s * 0.8, s * 0.85));
    }
    else if (kind == QLatin1String("update"))
    {
        Arrow(p, QPointF(c.x(), c.y() + s * 0.04), s * 0.55, 0, colour, w);
        p.drawLine(QPointF(s * 0.2, s * 0.85), QPointF(s * 0.8, s * 0.85));
    }
    else if (kind == QLatin1String("cancel"))
    {
        p.drawEllipse(QRectF(s * 0.12, s * 0.12, s * 0.76, s * 0.76));
        Cross(p, c, s * 0.17, colour, w);
    }
    else if (kind == QLatin1String("help") || kind == QLatin1String("info"))
    {
        p.drawEllipse(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.8));
        Text(p, QRectF(0, 0, s, s), kind == QLatin1String("help") ? QStringLiteral("?") : QStringLiteral("i"),
             colour, qRound(s * 0.62), true);
    }
}

// Seven kinds in three states give 21 small pictures, then come the larger result badges and two
// arrows. The pressed suffix here is "_press", not "_pressed" as in ButtonSet.
void UpdateButtons()
{
    const QStringList kinds{QStringLiteral("check"),  QStringLiteral("download"), QStringLiteral("cancel"),
                            QStringLiteral("update"), QStringLiteral("retry"),    QStringLiteral("help"),
                            QStringLiteral("info")};
    for (const QString& kind : kinds)
    {
        Draw(QStringLiteral("Widget"), QStringLiteral("update_") + kind, 16, 16,
             [&](QPainter& p) { Glyph(p, kind, 16, kGrey); });
        Draw(QStringLiteral("Widget"), QStringLiteral("update_") + kind + QStringLiteral("_hover"), 16, 16,
             [&](QPainter& p) { Glyph(p, kind, 16, kAccent); });
        Draw(QStringLiteral("Widget"), QStringLiteral("update_") + kind + QStringLiteral("_press"), 16, 16,
             [&](QPainter& p) { Glyph(p, kind, 16, kAccentDark); });
    }
    auto badge = [](QPainter& p, qreal s, const QColor& colour, bool success)
    {
        p.setPen(QPen(colour, s / 18));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88));
        if (success)
            Tick(p, QRectF(s * 0.25, s * 0.25, s * 0.5, s * 0.5), colour, s / 12);
        else
            Cross(p, QPointF(s / 2, s / 2), s * 0.17, colour, s / 12);
    };
    Draw(QStringLiteral("Widget"), QStringLiteral("update_failed"), 88, 88,
         [&](QPainter& p) { badge(p, 88, kRed, false); });
    Draw(QStringLiteral("Widget"), QStringLiteral("update_success"), 88, 88,
         [&](QPainter& p) { badge(p, 88, kGreen, true); });
    Draw(QStringLiteral("Widget"), QStringLiteral("update_uparrow"), 23, 27,
         [](QPainter& p)
         {
             Arrow(p, QPointF(11.5, 12), 18, 0, kAccent, 2.4);
             p.setPen(QPen(kAccent, 2.4, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(4, 25), QPointF(19, 25));
         });
    Draw(QStringLiteral("Widget"), QStringLiteral("update_rightarrow"), 10, 10,
         [](QPainter& p)
         {
             QPainterPath tri;
             tri.moveTo(2, 1);
             tri.lineTo(9, 5);
             tri.lineTo(2, 9);
             tri.closeSubpath();
             p.setPen(Qt::NoPen);
             p.setBrush(kAccent);
             p.drawPath(tri);
         });
}

void Logos()
{
    auto mark = [](QPainter& p, const QRectF& r)
    {
        // A gate: a frame with a bright opening.
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawRoundedRect(r, r.width() * 0.18, r.width() * 0.18);
        p.setBrush(QColor("#24272c"));
        // There is no inset at the bottom, so the opening cuts through the lower edge of the
        // frame. For the 20-px mark at 1,2 it starts at 5.4,6.4 and is 11.2 by 15.6, ending at 22
        // together with the frame.
        const QRectF inner = r.adjusted(r.width() * 0.22, r.height() * 0.22, -r.width() * 0.22, 0);
        p.drawRect(inner);
        p.setBrush(kLight);
        p.drawRect(QRectF(inner.left() + inner.width() * 0.3, inner.top() + inner.height() * 0.25,
                          inner.width() * 0.4, inner.height() * 0.75));
    };
    Draw(QStringLiteral("Widget"), QStringLiteral("logo"), 150, 24,
         [&](QPainter& p)
         {
             mark(p, QRectF(1, 2, 20, 20));
             Text(p, QRectF(28, 0, 122, 24), QStringLiteral("FRAMEGATE"), kLight, 15, true,
                  Qt::AlignLeft | Qt::AlignVCenter);
         });
    Draw(QStringLiteral("Widget"), QStringLiteral("logo2"), 220, 48,
         [&](QPainter& p)
         {
             mark(p, QRectF(2, 6, 36, 36));
             Text(p, QRectF(48, 0, 172, 30), QStringLiteral("FRAMEGATE"), kLight, 24, true,
                  Qt::AlignLeft | Qt::AlignBottom);
             Text(p, QRectF(49, 30, 172, 16), QStringLiteral("UTILITY"), kGrey, 11, true,
                  Qt::AlignLeft | Qt::AlignTop);
         });
    for (int s : {24, 48, 256})
        Draw(QStringLiteral("FramegateUtility"), QStringLiteral("framegateutility_%1").arg(s), s, s,
             [&](QPainter& p) { mark(p, QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92)); });
}

// Draws one picture per table row on a common layout; only the label and the name of the input
// port differ. A new model needs one more row, with a label short enough for its 142-px field.
void DevicePictures()
{
    struct Model
    {
        QString name;
        QString label;
        QString port;
    };
    const QList<Model> models{{QStringLiteral("h0"), QStringLiteral("H0"), QStringLiteral("HDMI")},
                              {QStringLiteral("h1"), QStringLiteral("H1"), QStringLiteral("HDMI")},
                              {QStringLiteral("h2"), QStringLiteral("H2"), QStringLiteral("HDMI")},
                              {QStringLiteral("h3"), QStringLiteral("H3"), QStringLiteral("HDMI")},
                              {QStringLiteral("h4"), QStringLiteral("H4"), QStringLiteral("HDMI")},
                              {QStringLiteral("s1"), QStringLiteral("S1"), QStringLiteral("SDI")},
                              {QStringLiteral("s2"), QStringLiteral("S2"), QStringLiteral("SDI")},
                              {QStringLiteral("s3"), QStringLiteral("S3"), QStringLiteral("SDI")},
                              {QStringLiteral("s4"), QStringLiteral("S4"), QStringLiteral("SDI")},
                              {QStringLiteral("d2"), QStringLiteral("D2"), QStringLiteral("DVI")},
                              {QStringLiteral("m1"), QStringLiteral("M1"), QStringLiteral("MULTI")},
                              {QStringLiteral("m3"), QStringLiteral("M3"), QStringLiteral("MULTI")}};
    for (const Model& m : models)
        Draw(QStringLiteral("Widget"), QStringLiteral("framegate_") + m.name, 320, 150,
             [&](QPainter& p)
             {
                 const QRectF body(40, 35, 240, 80);
                 QLinearGradient g(body.topLeft(), body.bottomLeft());
                 g.setColorAt(0, QColor("#4a4d52"));
                 g.setColorAt(1, QColor("#2e3034"));
                 // This outline pen stays set for the body and for both port shapes; it is
                 // switched off only before the status light.
                 p.setPen(QPen(QColor("#5c6066"), 1));
                 p.setBrush(g);
                 p.drawRoundedRect(body, 10, 10);
                 // Input port on the left, USB on the right, a status light on top.
                 p.setBrush(QColor("#15161a"));
                 p.drawRoundedRect(QRectF(52, 62, 34, 20), 3, 3);
                 p.drawRoundedRect(QRectF(240, 64, 26, 14), 3, 3);
                 p.setPen(Qt::NoPen);
                 p.setBrush(kAccent);
                 p.drawEllipse(QRectF(258, 45, 7, 7));
                 Text(p, QRectF(52, 84, 34, 14), m.port, kGrey, 9, true);
                 Text(p, QRectF(238, 80, 30, 14), QStringLiteral("USB"), kGrey, 9, true);
                 Text(p, QRectF(92, 42, 142, 16), QStringLiteral("FRAMEGATE"), kGrey, 11, true);
                 Text(p, QRectF(92, 56, 142, 44), m.label, kLight, 30, true);
             });
    Draw(QStringLiteral("Widget"), QStringLiteral("framegate_no_device"), 320, 150,
         [](QPainter& p)
         {
             // The same rectangle as a device's body, so the dashed outline lies just where the
             // device would be.
             const QRectF body(40, 35, 240, 80);
             p.setPen(QPen(QColor("#5c6066"), 1.5, Qt::DashLine));
             p.setBrush(Qt::NoBrush);
             p.drawRoundedRect(body, 10, 10);
             Text(p, body, QStringLiteral("NO DEVICE"), kGrey, 18, true);
         });
}

// A dotted outline with nothing behind it. Its edges lie on half pixels, 3.5 to 92.5 and 4.5 to
// 27.5, so the 1-px pen fills whole pixels and opposite margins are equal.
void TabFocus()
{
    Draw(QStringLiteral("Widget"), QStringLiteral("tab_focus"), 96, 32,
         [](QPainter& p)
         {
             QPen pen(kAccent, 1, Qt::DotLine);
             p.setPen(pen);
             p.setBrush(Qt::NoBrush);
             p.drawRoundedRect(QRectF(3.5, 4.5, 89, 23), 3, 3);
         });
}

// Four positions in seven states give 28 pictures. The position decides which corners are round:
// the first tab is round on the left, the last on the right, a middle one nowhere and a single tab
// all round, so a row of tabs looks like one bar.
void TabButtons()
{
    struct Pos
    {
        QString name;
        Corners corners;
    };
    const QList<Pos> positions{{QStringLiteral("btn_tab_first"), Corners::Left},
                               {QStringLiteral("btn_tab_middle"), Corners::None},
                               {QStringLiteral("btn_tab_last"), Corners::Right},
                               {QStringLiteral("btn_tab_only"), Corners::All}};
    struct State
    {
        QString suffix;
        QColor top, bottom, border;
        bool ring;
    };
    // The focus rows repeat the colours of the normal and checked rows and add the ring, so a
    // change to one of these has to be made in its partner too.
    const QList<State> states{
        {QString(), QColor("#3a3a3a"), QColor("#333333"), QColor("#4a4a4a"), false},
        {QStringLiteral("_hover"), QColor("#464646"), QColor("#3e3e3e"), QColor("#5a5a5a"), false},
        {QStringLiteral("_pressed"), QColor("#2e2e2e"), QColor("#333333"), QColor("#4a4a4a"), false},
        {QStringLiteral("_checked"), QColor("#2b8fe0"), QColor("#1b7fd0"), QColor("#1b9dff"), false},
        {QStringLiteral("_focus"), QColor("#3a3a3a"), QColor("#333333"), QColor("#4a4a4a"), true},
        {QStringLiteral("_checked_focus"), QColor("#2b8fe0"), QColor("#1b7fd0"), QColor("#1b9dff"), true},
        {QStringLiteral("_disabled"), QColor("#303030"), QColor("#2d2d2d"), QColor("#3a3a3a"), false}};
    for (const Pos& pos : positions)
        for (const State& st : states)
            Draw(QStringLiteral("TabButton"), pos.name + st.suffix, 96, 32,
                 [&](QPainter& p)
                 {
                     const QRectF r(0, 0, 96, 32);
                     Face(p, r, st.top, st.bottom, st.border, 6, pos.corners);
                     if (st.ring)
                     {
                         // White and dotted, since the accent colour of FocusRing would hardly
                         // show on the blue face of a checked tab.
                         QPen pen(Qt::white, 1, Qt::DotLine);
                         p.setPen(pen);
                         p.setBrush(Qt::NoBrush);
                         p.drawPath(RoundedPath(r.adjusted(3.5, 3.5, -3.5, -3.5), 4, pos.corners));
                     }
                 });
}

// Draws 24 pictures per call, four directions in six states. suffixName comes between direction
// and state, as in "btn_move_up_small_hover".
void MoveButtons(const QString& group, const QString& suffixName, int w, int h)
{
    const QList<QPair<QString, qreal>> dirs{{QStringLiteral("up"), 180},
                                            {QStringLiteral("down"), 0},
                                            {QStringLiteral("left"), 90},
                                            {QStringLiteral("right"), -90}};
    struct State
    {
        QString suffix;
        QColor top, bottom, border, glyph;
        bool ring;
    };
    const QList<State> states{
        {QString(), QColor("#3d3d3d"), QColor("#353535"), QColor("#505050"), kLight, false},
        {QStringLiteral("_hover"), QColor("#474747"), QColor("#3f3f3f"), kAccent, Qt::white, false},
        {QStringLiteral("_pressed"), QColor("#2f2f2f"), QColor("#383838"), kAccent, kAccent, false},
        {QStringLiteral("_disabled"), QColor("#303030"), QColor("#2d2d2d"), QColor("#3a3a3a"), kDim, false},
        {QStringLiteral("_focus"), QColor("#3d3d3d"), QColor("#353535"), kAccent, kLight, true},
        {QStringLiteral("_focus_mouse"), QColor("#3d3d3d"), QColor("#353535"), kAccent, kLight, false}};
    for (const auto& dir : dirs)
        for (const State& st : states)
            Draw(group, QStringLiteral("btn_move_") + dir.first + suffixName + st.suffix, w, h,
                 [&](QPainter& p)
                 {
                     const QRectF r(0, 0, w, h);
                     Face(p, r, st.top, st.bottom, st.border, 4);
                     if (st.ring)
                         FocusRing(p, r.adjusted(1, 1, -1, -1), 3);
                     // Two chevrons 5 px to each side of the middle: at 35 and 45 in the 80-px
                     // button, at 15 and 25 in the 40-px one. They stand side by side for up and
                     // down as well.
                     Chevron(p, QPointF(w / 2.0 - 5, h / 2.0), 3.5, dir.second, st.glyph, 1.8);
                     Chevron(p, QPointF(w / 2.0 + 5, h / 2.0), 3.5, dir.second, st.glyph, 1.8);
                 });
}

void MuteButtons()
{
    auto speaker = [](QPainter& p, const QColor& colour, bool muted)
    {
        // The outline of the speaker, symmetrical about height 16, the middle of the 32-px
        // picture, where the waves and the cross are centred too.
        QPainterPath body;
        body.moveTo(7, 13);
        body.lineTo(11, 13);
        body.lineTo(17, 8);
        body.lineTo(17, 24);
        body.lineTo(11, 19);
        body.lineTo(7, 19);
        body.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPath(body);
        p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        if (muted)
        {
            // Red in each state, disabled included; just the speaker takes the state's colour.
            Cross(p, QPointF(23, 16), 3.2, kRed, 1.8);
        }
        else
        {
            // Starting at -50 and running 100 degrees centres the arc on the right-hand side of
            // its ellipse. The inner wave reaches x 23 and the outer one 27.
            p.drawArc(QRectF(15, 11, 8, 10), -50 * 16, 100 * 16);
            p.drawArc(QRectF(14, 7, 13, 18), -50 * 16, 100 * 16);
        }
    };
    struct State
    {
        QString suffix;
        QColor back, border, glyph;
        bool ring;
    };
    const QList<State> states{
        {QString(), QColor("#3a3a3a"), QColor("#4a4a4a"), kLight, false},
        {QStringLiteral("_hover"), QColor("#454545"), kAccent, Qt::white, false},
        {QStringLiteral("_pressed"), QColor("#2e2e2e"), kAccent, kAccent, false},
        {QStringLiteral("_focus"), QColor("#3a3a3a"), kAccent, kLight, true},
        {QStringLiteral("_disabled"), QColor("#303030"), QColor("#3a3a3a"), kDim, false}};
    for (bool muted : {false, true})
        for (const State& st : states)
            Draw(QStringLiteral("MuteButton"),
                 QStringLiteral("btn_mute") + (muted ? QStringLiteral("_checked") : QString()) + st.suffix,
                 32, 32,
                 [&](QPainter& p)
                 {
                     const QRectF r(0, 0, 32, 32);
                     Face(p, r, st.back, st.back.darker(110), st.border, 5);
                     if (st.ring)
                         FocusRing(p, r.adjusted(1, 1, -1, -1), 4);
                     speaker(p, st.glyph, muted);
                 });
}

// The large signs draw their circle with a 5-px pen before they call Cross or Tick, as both of
// these leave their own 6-px pen set.
void UpgradeDialogPictures()
{
    Draw(QStringLiteral("app_upgrade"), QStringLiteral("check"), 16, 16,
         [](QPainter& p) { Tick(p, QRectF(2, 2, 12, 12), kAccent, 1.8); });
    Draw(QStringLiteral("app_upgrade"), QStringLiteral("update_tips"), 16, 16,
         [](QPainter& p)
         {
             p.setPen(Qt::NoPen);
             p.setBrush(kRed);
             p.drawEllipse(QRectF(4, 4, 8, 8));
         });
    Warning(QStringLiteral("app_upgrade"), QStringLiteral("warning"), 16);
    Draw(QStringLiteral("app_upgrade"), QStringLiteral("check_failed"), 96, 96,
         [](QPainter& p)
         {
             p.setPen(QPen(kRed, 5));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QRectF(6, 6, 84, 84));
             Cross(p, QPointF(48, 48), 16, kRed, 6);
         });
    Draw(QStringLiteral("app_upgrade"), QStringLiteral("check_latest"), 96, 96,
         [](QPainter& p)
         {
             p.setPen(QPen(kGreen, 5));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QRectF(6, 6, 84, 84));
             Tick(p, QRectF(24, 24, 48, 48), kGreen, 6);
         });
    Draw(QStringLiteral("app_upgrade"), QStringLiteral("download"), 23, 27,
         [](QPainter& p)
         {
             Arrow(p, QPointF(11.5, 11), 18, 180, kAccent, 2.4);
             p.setPen(QPen(kAccent, 2.4, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(4, 25), QPointF(19, 25));
         });
    Draw(QStringLiteral("app_upgrade"), QStringLiteral("download_failed"), 109, 109,
         [](QPainter& p)
         {
             p.setPen(QPen(kRed, 5));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QRectF(7, 7, 95, 95));
             Arrow(p, QPointF(54.5, 50), 40, 180, kRed, 6);
             // Arrow has put back the painter's state, so this bar gets the 5-px pen of the circle
             // and not the arrow's 6-px one.
             p.drawLine(QPointF(34, 80), QPointF(75, 80));
         });
}

// Lists the written pictures in images.qrc, in one block per run of pictures with the same group.
// A group that comes back later, as Widget does after FramegateUtility, gets a second block with
// the same prefix, which the resource compiler accepts.
void WriteQrc()
{
    QFile file(g_outDir + QStringLiteral("/images.qrc"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    // out is declared after file and so destroyed before it: its buffer is flushed while the file
    // is still open.
    QTextStream out(&file);
    out << "<RCC>\n";
    QString group;
    for (const Entry& e : g_entries)
    {
        if (e.group != group)
        {
            if (!group.isEmpty())
                out << "  </qresource>\n";
            group = e.group;
            out << "  <qresource prefix=\"/" << group << "\">\n";
        }
        // The file path is relative to the folder of images.qrc, and the alias drops ".png": the
        // picture close of group Widget is loaded as ":/Widget/close".
        out << "    <file alias=\"" << e.name << "\">" << e.group << '/' << e.name << ".png</file>\n";
    }
    if (!group.isEmpty())
        out << "  </qresource>\n";
    out << "</RCC>\n";
}

// Draws twelve frames of a ring of twelve spokes, where the brightest spoke moves on by one per
// frame, so the last frame leads back into the first. The files go straight through WritePng and
// are not listed in images.qrc.
void SpinnerFrames(const QString& dir, int size)
{
    QDir().mkpath(dir);
    const int nFrames = 12;
    for (int f = 0; f < nFrames; ++f)
    {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // GIF has no partial transparency: draw on the panel colour.
        image.fill(QColor("#2b2b2b"));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        const qreal c = size / 2.0;
        for (int i = 0; i < nFrames; ++i)
        {
            // Spoke 0 stands at the top, and the others follow clockwise 30 degrees apart, so
            // spoke 3 is on the right.
            const qreal angle = qDegreesToRadians(i * 360.0 / nFrames - 90);
            // How many frames ago the brightest spoke was at i. nFrames is added because % of a
            // negative number is not positive in C++: frame 2 and spoke 5 give (2 - 5 + 12) % 12 =
            // 9.
            const int age = (f - i + nFrames) % nFrames;
            QColor colour = kAccent;
            // Mixes the accent with the background; 0.169 is 0x2b / 255, the colour filled in
            // above, and has to change with it. Age 0 is the full accent, age 6 lies halfway (blue
            // 0.58) and age 11 keeps a twelfth.
            colour = QColor::fromRgbF(0.169 + (colour.redF() - 0.169) * (1 - age / qreal(nFrames)),
                                      0.169 + (colour.greenF() - 0.169) * (1 - age / qreal(nFrames)),
                                      0.169 + (colour.blueF() - 0.169) * (1 - age / qreal(nFrames)));
            p.setPen(QPen(colour, qMax(1.5, size / 10.0), Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(c + c * 0.45 * qCos(angle), c + c * 0.45 * qSin(angle)),
                       QPointF(c + c * 0.8 * qCos(angle), c + c * 0.8 * qSin(angle)));
        }
        p.end();
        // Two digits with a leading zero, "frame00.png" to "frame11.png", so that sorting by name
        // gives the playing order.
        WritePng(image, QStringLiteral("%1/frame%2.png").arg(dir).arg(f, 2, 10, QLatin1Char('0')));
    }
}
} // namespace

int main(int argc, char** argv)
{
    // Must exist before the pictures are drawn, since drawing text needs a QGuiApplication. It
    // also takes Qt's own options, such as -platform, out of the list, so the counts below cover
    // the program's name and its own arguments.
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--frames"))
    {
        SpinnerFrames(args[2], args[3].toInt());
        return 0;
    }
    if (args.size() != 2)
    {
        std::fprintf(stderr, "usage: fgartgen <output folder> | --frames <folder> <size>\n");
        return 2;
    }
    g_outDir = args[1];

    SystemButtons();
    Arrows();
    CheckBoxes();
    SliderHandles();
    CellButtons();
    Warning(QStringLiteral("Widget"), QStringLiteral("msg_warning"), 41);
    UpdateButtons();
    Logos();
    DevicePictures();
    TabFocus();
    ButtonSet(QStringLiteral("SettingsButton"), QStringLiteral("btn_settings"), 150, 32,
              {QColor("#3d3d3d"), QColor("#343434"), QColor("#505050"), kLight}, 4);
    ButtonSet(QStringLiteral("DialogButton"), QStringLiteral("btn_dialog"), 124, 32,
              {QColor("#3d3d3d"), QColor("#343434"), QColor("#505050"), kLight}, 4);
    ButtonSet(QStringLiteral("DialogButton"), QStringLiteral("btn_upgrade"), 124, 32,
              {QColor("#2b9cf5"), QColor("#1b86dc"), QColor("#1b9dff"), Qt::white}, 4);
    ButtonSet(QStringLiteral("PaneButton"), QStringLiteral("btn_pane"), 76, 24,
              {QColor("#3d3d3d"), QColor("#343434"), QColor("#505050"), kLight}, 4);
    ButtonSet(QStringLiteral("PaneButton"), QStringLiteral("btn_menu"), 76, 24,
              {QColor("#333333"), QColor("#2d2d2d"), QColor("#4a4a4a"), kLight}, 4);
    TabButtons();
    MoveButtons(QStringLiteral("MoveButton"), QString(), 80, 24);
    MoveButtons(QStringLiteral("MoveButtonSmall"), QStringLiteral("_small"), 40, 24);
    MuteButtons();
    UpgradeDialogPictures();
    WriteQrc();
    return 0;
}
