/*
 * Checks the values a new colour entry starts with, and that a list of entry pointers passes
 * through a QVariant under its registered type name.
 */
#include "show/ColorEntry.h"

#include <QtTest>

class TestShowColorEntry : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void paletteTravelsAsVariantUnderItsName();
};

void TestShowColorEntry::defaults()
{
    const colorEntry entry;
    QCOMPARE(entry.color, VTColor(Qt::red));
    QCOMPARE(entry.trans, 0.0);
    QCOMPARE(entry.white, 0);
    QCOMPARE(entry.duration, 1.0);
    QCOMPARE(entry.fade, 0.5);
}

void TestShowColorEntry::paletteTravelsAsVariantUnderItsName()
{
    const int id = registerColorEntryMetaType();
    // The lookup by name relies on the registration above and on this exact spelling.
    QCOMPARE(QMetaType::fromName("QList<colorEntry *>").id(), id);

    colorEntry a;
    colorEntry b;
    const QList<colorEntry *> palette {&a, &b};
    const QVariant value = QVariant::fromValue(palette);
    QCOMPARE(value.metaType().id(), id);
    // Pointer lists compare by address, so the same entries come back, not copies.
    QCOMPARE(value.value<QList<colorEntry *>>(), palette);
}

QTEST_GUILESS_MAIN(TestShowColorEntry)
#include "tst_showcolorentry.moc"
