// The align tool bar, the brush slider and the arrange dialogs drawn under
// the application's style sheet. Set LW_SCREENSHOT_DIR to a folder to keep
// the pictures (never the source tree).

#include "mapeditor/AlignToolbar.h"
#include "mapeditor/CloningSelectionDialog.h"
#include "mapeditor/FormGridDialog.h"
#include "mapeditor/FreeSelectionSliderWidget.h"
#include "mapeditor/RotateDevicesDialog.h"

#include <QApplication>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QToolButton>

class TestAlignRender : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void toolbar();
    void slider();
    void dialogs();
};

namespace {

QImage render(QWidget *widget, const char *name)
{
    const QImage image = widget->grab().toImage();
    const QString dir = qEnvironmentVariable("LW_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        image.save(dir + QStringLiteral("/align-%1.png").arg(QLatin1String(name)));
    return image;
}

// The colour drawn at `point` of `child`, inside the picture of `root`.
QColor colourAt(const QImage &image, const QWidget *root, const QWidget *child, QPoint point)
{
    const QPoint inRoot = child->mapTo(root, point) * image.devicePixelRatio();
    return image.pixelColor(inRoot);
}

QColor colourAt(const QImage &image, const QWidget *root, const char *child, QPoint point)
{
    return colourAt(image, root, root->findChild<QWidget *>(QLatin1String(child)), point);
}

// Whether any pixel of the child's area has the colour.
bool shows(const QImage &image, const QWidget *root, const QWidget *child, const QColor &colour)
{
    for (int y = 0; y < child->height(); ++y) {
        for (int x = 0; x < child->width(); ++x) {
            if (colourAt(image, root, child, QPoint(x, y)) == colour)
                return true;
        }
    }
    return false;
}

} // namespace

void TestAlignRender::initTestCase()
{
    QFile sheet(QStringLiteral(":/Lumaweave4/Resources/LW4StyleSheet.qss"));
    QVERIFY(sheet.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
}

void TestAlignRender::toolbar()
{
    QWidget map;
    map.setStyleSheet(QStringLiteral("background: #121212;"));
    map.resize(260, 48);
    AlignToolbar toolbar(&map);
    toolbar.move(18, 10);
    map.show();
    QVERIFY(QTest::qWaitForWindowExposed(&map));
    const QImage image = render(&map, "toolbar");
    // A dark rounded frame over the map: corners show the map.
    QCOMPARE(colourAt(image, &map, &toolbar, QPoint(0, 0)), QColor(0x12, 0x12, 0x12));
    QCOMPARE(colourAt(image, &map, &toolbar, QPoint(112, 2)), QColor(0x22, 0x22, 0x22));
    // Every button shows its picture.
    for (QToolButton *button : toolbar.findChildren<QToolButton *>())
        QVERIFY2(shows(image, &map, button, QColor(0xC8, 0xC8, 0xC8)), qPrintable(button->objectName()));
    QMenu *menu = toolbar.distributeMenu();
    menu->popup(QPoint(0, 0));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    render(menu, "menu");
    menu->hide();
}

void TestAlignRender::slider()
{
    FreeSelectionSliderWidget widget;
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    const QImage image = render(&widget, "slider");
    auto *slider = widget.findChild<QWidget *>(QStringLiteral("freeSelectionSlider"));
    QVERIFY(shows(image, &widget, slider, QColor(0xFF, 0x96, 0x00))); // the knob
}

void TestAlignRender::dialogs()
{
    FormGridDialog grid;
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QImage image = render(&grid, "formgrid");
    const QColor dialogColour(0xEF, 0xEF, 0xEF);
    QCOMPARE(colourAt(image, &grid, &grid, QPoint(2, 2)), dialogColour);
    QCOMPARE(colourAt(image, &grid, "columnsSpinBox", QPoint(30, 4)), QColor(Qt::white));
    CloningSelectionDialog clone;
    clone.show();
    QVERIFY(QTest::qWaitForWindowExposed(&clone));
    image = render(&clone, "clone");
    // The field frames take the dialog's colour, not the panels' dark one.
    QCOMPARE(colourAt(image, &clone, "frameContents", QPoint(2, 2)), dialogColour);
    QCOMPARE(colourAt(image, &clone, "frameSpaceBetween", QPoint(2, 2)), dialogColour);
    auto *edit = clone.findChild<QWidget *>(QStringLiteral("columnsSpaceLineEdit"));
    QVERIFY(edit->geometry().right() < edit->parentWidget()->width()); // not cut off
    RotateDevicesDialog rotate;
    rotate.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rotate));
    image = render(&rotate, "rotate");
    QCOMPARE(colourAt(image, &rotate, "spinBox", QPoint(6, 4)), QColor(Qt::white));
}

QTEST_MAIN(TestAlignRender)
#include "tst_alignrender.moc"
