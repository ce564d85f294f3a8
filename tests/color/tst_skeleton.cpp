/*
 * Holds one check that cannot fail, so a pass shows only that a QtTest program builds, links and
 * starts.
 */
#include <QtTest>

class tst_Skeleton : public QObject
{
    Q_OBJECT
private slots:
    void builds() { QVERIFY(true); }
};

QTEST_GUILESS_MAIN(tst_Skeleton)
#include "tst_skeleton.moc"
