// Paints the main window's 320 x 180 background picture and saves it as raw RGB, three bytes
// a pixel, row by row: the program shows it without decoding anything, which keeps its
// start quick.
// The picture is our own: a dusk sky, two mountain ranges, a walled town on a hill
// and a faint map grid, drawn with QPainter. Build and run it by hand:
//   g++ -std=c++17 -fPIC tools/make_background.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/mkbg
//   QT_QPA_PLATFORM=offscreen /tmp/mkbg src/app/resources/background.rgb
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

namespace {

QPainterPath ridge(double baseY, double amplitude, quint32 seed, double width, double height)
{
    QRandomGenerator random(seed);
    QPainterPath path(QPointF(0, height));
    double y = baseY;
    path.lineTo(0, y);
    for (double x = 0; x <= width; x += 8) {
        y += (random.generateDouble() - 0.5) * amplitude;
        y = qBound(baseY - amplitude * 2, y, baseY + amplitude);
        path.lineTo(x, y);
    }
    path.lineTo(width, height);
    path.closeSubpath();
    return path;
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("background.rgb");
    const int w = 320;
    const int h = 180;
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0.0, QColor(24, 30, 72));
    sky.setColorAt(0.55, QColor(122, 70, 110));
    sky.setColorAt(0.8, QColor(236, 150, 92));
    p.fillRect(image.rect(), sky);

    QRadialGradient sun(QPointF(230, 118), 60);
    sun.setColorAt(0.0, QColor(255, 226, 160, 230));
    sun.setColorAt(0.25, QColor(255, 196, 120, 150));
    sun.setColorAt(1.0, QColor(255, 160, 90, 0));
    p.fillRect(image.rect(), sun);

    QRandomGenerator stars(7);
    for (int i = 0; i < 60; ++i) {
        const QPointF at(stars.bounded(w), stars.bounded(70));
        p.setPen(QPen(QColor(255, 255, 240, 60 + stars.bounded(150)), stars.bounded(2) ? 1.2 : 0.8));
        p.drawPoint(at);
    }

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 58, 96));
    p.drawPath(ridge(112, 10, 11, w, h));
    p.setBrush(QColor(44, 40, 70));
    p.drawPath(ridge(132, 7, 23, w, h));

    // A walled town on a hill to the left.
    QPainterPath hill(QPointF(0, h));
    hill.lineTo(0, 138);
    hill.cubicTo(40, 122, 95, 120, 150, 142);
    hill.lineTo(150, h);
    hill.closeSubpath();
    p.setBrush(QColor(28, 26, 46));
    p.drawPath(hill);
    p.setBrush(QColor(20, 18, 34));
    p.drawRect(QRectF(38, 106, 64, 22));
    for (double x = 38; x < 102; x += 8)
        p.drawRect(QRectF(x, 102, 5, 5));
    p.drawRect(QRectF(58, 84, 18, 24));
    p.drawPolygon(QPolygonF({QPointF(55, 86), QPointF(67, 70), QPointF(79, 86)}));
    p.drawRect(QRectF(90, 94, 10, 14));
    p.drawPolygon(QPolygonF({QPointF(88, 96), QPointF(95, 86), QPointF(102, 96)}));
    p.setBrush(QColor(255, 206, 120));
    for (const QPointF at : {QPointF(64, 92), QPointF(70, 98), QPointF(46, 114), QPointF(84, 116), QPointF(94, 100)})
        p.drawRect(QRectF(at, QSizeF(2, 3)));

    // A faint map grid over the plain, like a battlefield seen from above.
    p.setPen(QPen(QColor(255, 220, 170, 38), 1));
    for (int y = 146; y < h; y += 8)
        p.drawLine(QPointF(0, y), QPointF(w, y));
    for (int x = -200; x < w + 200; x += 16)
        p.drawLine(QPointF(160 + (x - 160) * 0.35, 146), QPointF(x, h));

    QFont title(QStringLiteral("DejaVu Serif"), 22, QFont::Bold);
    p.setFont(title);
    p.setPen(QColor(0, 0, 0, 120));
    p.drawText(QRectF(2, 18, w, 40), Qt::AlignHCenter, QStringLiteral("Quarvel"));
    p.setPen(QColor(250, 232, 196));
    p.drawText(QRectF(0, 16, w, 40), Qt::AlignHCenter, QStringLiteral("Quarvel"));
    QFont sub(QStringLiteral("DejaVu Sans"), 8);
    sub.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    p.setFont(sub);
    p.setPen(QColor(250, 232, 196, 200));
    p.drawText(QRectF(0, 52, w, 16), Qt::AlignHCenter, QStringLiteral("GAME DATA EDITOR"));
    p.end();

    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    QFile file(out);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    for (int y = 0; y < h; ++y)
        if (file.write(reinterpret_cast<const char*>(rgb.constScanLine(y)), w * 3) != w * 3)
            return 1;
    return 0;
}
