// Draws the main window's pictures into resources/app and, given a second folder, the
// program's icon at the desktop's icon sizes in the hicolor layout (<size>x<size>/apps/).
// Run once after changing a drawing; the PNG files are kept in the repository.
//   g++ -std=c++20 -fPIC DrawIcons.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/drawicons
//   QT_QPA_PLATFORM=offscreen /tmp/drawicons resources/app packaging/icons/hicolor
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace {

// Shared by the drawings: Ink for outlines, and LightBlue to Blue as the top-to-bottom fill of the
// blue shapes.
const QColor Ink(40, 62, 96);
const QColor Blue(52, 108, 180);
const QColor LightBlue(120, 170, 226);

// Each drawing works in a 64 by 64 space. The scale maps it onto `size` pixels, so 256 gives a
// factor of 4 and 16 gives 0.25, with pen widths scaled too.
void Save(const QString& folder, const QString& name, int size, const std::function<void(QPainter&)>& draw) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A transparent start keeps everything outside the drawn shapes see-through in the PNG.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    draw(p);
    // Painting is ended so that the whole drawing is in the image before it is written.
    p.end();
    image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The triangle is 26 wide and runs from y 14 to 50, with its tip at y 32. With `right` the tip is
// at x + 26; otherwise the tip is at x and the flat side at x + 26.
QPainterPath Triangle(qreal x, bool right) {
    QPainterPath path;
    if (right) {
        path.moveTo(x, 14);
        path.lineTo(x + 26, 32);
        path.lineTo(x, 50);
    } else {
        path.moveTo(x + 26, 14);
        path.lineTo(x, 32);
        path.lineTo(x + 26, 50);
    }
    path.closeSubpath();
    return path;
}

void Arrow(QPainter& p, qreal x, bool right, bool bar) {
    // The gradient spans y 14 to 50, the same height as the triangle and the bar, so both shade
    // from light at the top to full blue at the bottom.
    QLinearGradient g(0, 14, 0, 50);
    g.setColorAt(0, LightBlue);
    g.setColorAt(1, Blue);
    p.setPen(QPen(Ink, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(g);
    p.drawPath(Triangle(x, right));
    if (bar) {
        // The bar stands behind the tip. For first, Triangle(26, false) covers 26 to 52 and the
        // bar 16 to 24. For last, Triangle(12, true) covers 12 to 38 and the bar 42 to 50. Both
        // leave a gap of 2.
        const qreal bx = right ? x + 30 : x - 10;
        p.drawRoundedRect(QRectF(bx, 14, 8, 36), 2, 2);
    }
}

// The program's icon: a licence card with a key.
void ProgramIcon(QPainter& p) {
    p.setPen(QPen(Ink, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QLinearGradient g(0, 6, 0, 58);
    g.setColorAt(0, QColor(255, 252, 240));
    g.setColorAt(1, QColor(226, 218, 196));
    p.setBrush(g);
    // The card runs from x 6 to 58 and y 10 to 54; the two grey lines below are its text.
    p.drawRoundedRect(QRectF(6, 10, 52, 44), 6, 6);
    p.setPen(QPen(QColor(150, 140, 120), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14, 22), QPointF(40, 22));
    p.drawLine(QPointF(14, 31), QPointF(34, 31));
    p.setPen(QPen(QColor(180, 130, 20), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(240, 196, 60));
    // The key: a bow of radius 7 at (22, 44), a shaft starting at the bow's right edge (22 + 7 =
    // 29), and two teeth hanging down at x 46 and 51.
    p.drawEllipse(QPointF(22, 44), 7, 7);
    p.drawLine(QPointF(29, 44), QPointF(52, 44));
    p.drawLine(QPointF(46, 44), QPointF(46, 50));
    p.drawLine(QPointF(51, 44), QPointF(51, 49));
}

} // namespace

int main(int argc, char** argv) {
    // Kept for the whole run so painting has a GUI application; the command in the header runs it
    // on the offscreen platform, which needs no display.
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const int size = 64;

    // The start points centre each shape in the 64 width: back at 18 covers 18 to 44, and next at
    // 20 covers 20 to 46.
    Save(out, QStringLiteral("first"), size, [](QPainter& p) { Arrow(p, 26, false, true); });
    Save(out, QStringLiteral("back"), size, [](QPainter& p) { Arrow(p, 18, false, false); });
    Save(out, QStringLiteral("next"), size, [](QPainter& p) { Arrow(p, 20, true, false); });
    Save(out, QStringLiteral("last"), size, [](QPainter& p) { Arrow(p, 12, true, true); });

    // A disk: the top right corner is cut from (46, 8) to (56, 18), with a light shutter and dark
    // slot at the top and a white label with two lines below.
    Save(out, QStringLiteral("save"), size, [](QPainter& p) {
        p.setPen(QPen(Ink, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QLinearGradient g(0, 8, 0, 56);
        g.setColorAt(0, LightBlue);
        g.setColorAt(1, Blue);
        p.setBrush(g);
        QPainterPath body;
        body.moveTo(10, 8);
        body.lineTo(46, 8);
        body.lineTo(56, 18);
        body.lineTo(56, 56);
        body.lineTo(10, 56);
        body.closeSubpath();
        p.drawPath(body);
        p.setBrush(QColor(245, 245, 245));
        p.drawRect(QRectF(18, 8, 24, 16));
        p.setBrush(QColor(60, 60, 70));
        p.drawRect(QRectF(33, 11, 6, 10));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(17, 33, 32, 23), 2, 2);
        p.setPen(QPen(QColor(150, 160, 175), 2));
        p.drawLine(QPointF(22, 41), QPointF(44, 41));
        p.drawLine(QPointF(22, 48), QPointF(44, 48));
    });

    // A page with a folded corner, marked by the two crease lines. A green circle without outline
    // sits over its lower right corner, reaching x 60, and carries a white plus 16 long.
    Save(out, QStringLiteral("new"), size, [](QPainter& p) {
        p.setPen(QPen(Ink, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::white);
        QPainterPath page;
        page.moveTo(12, 6);
        page.lineTo(38, 6);
        page.lineTo(50, 18);
        page.lineTo(50, 58);
        page.lineTo(12, 58);
        page.closeSubpath();
        p.drawPath(page);
        p.drawLine(QPointF(38, 6), QPointF(38, 18));
        p.drawLine(QPointF(38, 18), QPointF(50, 18));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(46, 150, 70));
        p.drawEllipse(QPointF(46, 46), 14, 14);
        p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(46, 38), QPointF(46, 54));
        p.drawLine(QPointF(38, 46), QPointF(54, 46));
    });

    // A bin that narrows from 36 wide at the top to 28 at the bottom, with a lid, a handle and a
    // red cross.
    Save(out, QStringLiteral("delete"), size, [](QPainter& p) {
        p.setPen(QPen(Ink, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QLinearGradient g(0, 18, 0, 58);
        g.setColorAt(0, QColor(236, 236, 240));
        g.setColorAt(1, QColor(170, 174, 184));
        p.setBrush(g);
        QPainterPath bin;
        bin.moveTo(14, 18);
        bin.lineTo(50, 18);
        bin.lineTo(46, 58);
        bin.lineTo(18, 58);
        bin.closeSubpath();
        p.drawPath(bin);
        p.drawRoundedRect(QRectF(10, 11, 44, 7), 2, 2);
        p.drawRoundedRect(QRectF(25, 5, 14, 6), 2, 2);
        p.setPen(QPen(QColor(200, 40, 40), 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(23, 28), QPointF(41, 48));
        p.drawLine(QPointF(41, 28), QPointF(23, 48));
    });

    // Three bars 16 apart; the round caps with width 7 make them end in half circles.
    Save(out, QStringLiteral("menu"), size, [](QPainter& p) {
        p.setPen(QPen(Ink, 7, Qt::SolidLine, Qt::RoundCap));
        for (int y : {16, 32, 48})
            p.drawLine(QPointF(12, y), QPointF(52, y));
    });

    Save(out, QStringLiteral("mail"), size, [](QPainter& p) {
        p.setPen(QPen(Ink, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(250, 246, 226));
        p.drawRoundedRect(QRectF(5, 14, 54, 38), 4, 4);
        QPainterPath flap;
        flap.moveTo(7, 17);
        flap.lineTo(32, 37);
        flap.lineTo(57, 17);
        // Without the brush being cleared, the open V of the flap would be filled as a triangle.
        p.setBrush(Qt::NoBrush);
        p.drawPath(flap);
    });

    Save(out, QStringLiteral("web"), size, [](QPainter& p) {
        p.setPen(QPen(Ink, 4));
        // The centre (24, 22) lies up and to the left of the globe's centre (32, 32), which puts
        // the light patch there.
        QRadialGradient g(24, 22, 36);
        g.setColorAt(0, QColor(170, 214, 250));
        g.setColorAt(1, Blue);
        p.setBrush(g);
        p.drawEllipse(QPointF(32, 32), 26, 26);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, 3));
        p.drawEllipse(QPointF(32, 32), 11, 26);
        p.drawLine(QPointF(32, 6), QPointF(32, 58));
        p.drawLine(QPointF(6, 32), QPointF(58, 32));
        // At y 19, 13 above the centre, the circle of radius 26 is about 22.5 to each side, from
        // 9.5 to 54.5. The lines from 11 to 53 therefore end inside the outline.
        p.drawLine(QPointF(11, 19), QPointF(53, 19));
        p.drawLine(QPointF(11, 45), QPointF(53, 45));
    });

    Save(out, QStringLiteral("quilo"), 256, ProgramIcon);

    // The desktop's copies of the program's icon, named after the program's desktop id.
    if (argc > 2) {
        const QString hicolor = QString::fromLocal8Bit(argv[2]);
        // Each size is drawn afresh through Save's scale instead of shrinking the 256 image. Size
        // 16, for example, uses a factor of 0.25 and lands in <hicolor>/16x16/apps.
        for (const int iconSize : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const QString folder = hicolor + QStringLiteral("/%1x%1/apps").arg(iconSize);
            QDir().mkpath(folder);
            Save(folder, QStringLiteral("org.example.quilo"), iconSize, ProgramIcon);
        }
    }
    return 0;
}
