/*
 * Checks the about box through showAboutDialog, which returns one dialog per parent window and
 * shows that same one again when called later. Each test function and data row gets a fresh parent
 * window, and as the dialog is the window's child, deleting the window in cleanup removes the
 * dialog too. The tests cover its text, its fixed size, how it closes and how it is reused, and
 * one renders it to an image.
 */
#include "AppWidgetTestSupport.h"
#include "app/AboutDialog.h"
#include "app/BuildInfo.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QtTest>

class TestAboutDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void versionLineNamesTheBuild();
    void framelessModalPictureSized();
    void openingTwiceShowsOneWindow();
    void aClickAnywhereClosesIt_data();
    void aClickAnywhereClosesIt();
    void aNewParentGetsANewBox();
    void screenshot();

private:
    QWidget *m_window = nullptr;
};

void TestAboutDialog::initTestCase()
{
    // Done once, before any window exists, so that all the dialogs here are made with the same
    // look.
    installApplicationLook();
}

void TestAboutDialog::init()
{
    m_window = new QWidget;
    m_window->resize(800, 500);
    m_window->show();
}

void TestAboutDialog::cleanup()
{
    delete m_window;
    m_window = nullptr;
}

void TestAboutDialog::versionLineNamesTheBuild()
{
    const QString text = AboutDialog::versionText();
    // Eight digits for the build date, then a full 40-digit revision or the word unknown. The
    // version number is spelled out here, so it has to change along with the program's.
    const QRegularExpression form(QStringLiteral("^Version: 4\\.0\\.1 (\\d{8})-([0-9a-f]{40}|unknown)$"));
    const QRegularExpressionMatch match = form.match(text);
    QVERIFY2(match.hasMatch(), qPrintable(text));
    QCOMPARE(match.captured(1), QLatin1String(BuildInfo::BuildDate));
    QCOMPARE(match.captured(2), QLatin1String(BuildInfo::Revision));
    const QDate built = QDate::fromString(match.captured(1), QStringLiteral("yyyyMMdd"));
    QVERIFY(built.isValid());
    // A day of grace, as the build date may have been taken in a time zone that is already a day
    // ahead of this one.
    QVERIFY(built <= QDate::currentDate().addDays(1));

    AboutDialog *dialog = showAboutDialog(m_window);
    auto *version = dialog->findChild<QLabel *>(QStringLiteral("versionLabel"));
    QCOMPARE(version->text(), text);
    QCOMPARE(version->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(version->font().family(), QStringLiteral("Verdana"));
    QCOMPARE(version->font().pointSize(), 8);
    auto *notice = dialog->findChild<QLabel *>(QStringLiteral("legalNoticeLabel"));
    // The first four of the date's eight digits are the year, which the legal notice must mention.
    QVERIFY(notice->text().contains(match.captured(1).left(4)));
    // The two labels must not overlap: the version line ends above the notice, which itself
    // reaches into the lowest 30 pixels of the box.
    QVERIFY(version->geometry().bottom() <= notice->geometry().top());
    QVERIFY(notice->geometry().bottom() >= dialog->height() - 30);
}

void TestAboutDialog::framelessModalPictureSized()
{
    AboutDialog *dialog = showAboutDialog(m_window);
    QVERIFY(dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(dialog->windowType(), Qt::SplashScreen);
    QVERIFY(dialog->isModal());
    QVERIFY(dialog->findChildren<QAbstractButton *>().isEmpty());
    const QSize picture = QPixmap(AppResources::Splash).size();
    QVERIFY(!picture.isEmpty());
    // Equal minimum and maximum sizes keep the box from being resized, so the picture always fits
    // it exactly.
    QCOMPARE(dialog->minimumSize(), picture);
    QCOMPARE(dialog->maximumSize(), picture);
    QCOMPARE(dialog->size(), picture);
}

void TestAboutDialog::openingTwiceShowsOneWindow()
{
    AboutDialog *first = showAboutDialog(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(first));
    // Sent behind other windows, so that the second call has to bring it back to the front and not
    // merely return it.
    first->lower();
    AboutDialog *second = showAboutDialog(m_window);
    QCOMPARE(second, first);
    QCOMPARE(m_window->findChildren<AboutDialog *>().size(), 1);
    QVERIFY(second->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(second));
}

void TestAboutDialog::aClickAnywhereClosesIt_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("picture") << QString();
    QTest::newRow("version line") << "versionLabel";
    QTest::newRow("legal notice") << "legalNoticeLabel";
}

void TestAboutDialog::aClickAnywhereClosesIt()
{
    QFETCH(QString, target);
    AboutDialog *dialog = showAboutDialog(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // An empty target stands for the dialog itself. A click on either label must close the box as
    // well, so labels may not swallow it; the right button shows that closing does not depend on
    // the left one.
    QWidget *clicked = target.isEmpty() ? dialog : dialog->findChild<QWidget *>(target);
    QTest::mouseClick(clicked, Qt::RightButton);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    // Reopening brings back the same box.
    QCOMPARE(showAboutDialog(m_window), dialog);
    QVERIFY(dialog->isVisible());
}

void TestAboutDialog::aNewParentGetsANewBox()
{
    // A QPointer turns null when its object is destroyed, which shows that the dialog went with
    // its parent. The next call must then build a new box instead of returning the deleted one.
    QPointer<AboutDialog> dialog = showAboutDialog(m_window);
    delete m_window;
    QVERIFY(dialog.isNull());
    // Put into the member, so that cleanup deletes this window and the new dialog with it.
    m_window = new QWidget;
    AboutDialog *again = showAboutDialog(m_window);
    QVERIFY(again);
    QCOMPARE(again->parentWidget(), m_window);
}

void TestAboutDialog::screenshot()
{
    AboutDialog *dialog = showAboutDialog(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    const QImage image = renderWidget(dialog, QStringLiteral("aboutdialog"));
    // The picture fills the box: its dark top corner, not the plain window colour.
    QCOMPARE(image.size(), dialog->size());
    const QImage picture = QPixmap(AppResources::Splash).toImage();
    // One pixel near the corner is enough: a box that left its background unpainted would show the
    // window colour there.
    QCOMPARE(image.pixelColor(3, 3), picture.pixelColor(3, 3));
    dialog->close();
}

QTEST_MAIN(TestAboutDialog)
#include "tst_aboutdialog.moc"
