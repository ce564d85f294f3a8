/*
 * Tests the effect library's tree with real mouse and drag events, and its drag picture without a
 * view. The tests of the tree go through Library, which owns a shown EffectsTreeView and replaces
 * its drag runner, so that a drag becomes a record instead of a blocking system drag. Rows are
 * looked up by name in the source model and mapped to the proxy, since view positions, sorting and
 * filtering belong to the proxy. Expected trees are lists of "parent/child" strings in display
 * order. No state passes between tests, as each builds its own objects.
 */
#include "TreeRows.h"

#include "guicommon/EffectDragFormat.h"
#include "panels/EffectDragPicture.h"
#include "panels/EffectsTreeView.h"
#include "panels/ItemRoles.h"
#include "panels/TreeViewFilterProxyModel.h"
#include "panels/TreeViewItem.h"
#include "panels/TreeViewModel.h"

#include <QDrag>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// The library shown offscreen, with drags caught instead of run.
struct Library
{
    EffectsTreeView view;
    // Holds plain copies of what the QDrag carried, so that a test can look at a drag after the
    // runner has returned without depending on the QDrag's lifetime.
    struct Drag
    {
        QStringList formats;
        QByteArray payload;
        QString text;
        QImage picture;
        QPoint hotSpot;
        bool cursor = false;
    };
    QList<Drag> drags;

    Library()
    {
        // The runner captures this, so a Library must stay where it was built; the tests keep it
        // as a local variable and do not copy it.
        view.setDragRunner([this](QDrag *drag) {
            // The values fill Drag in the order of its fields, so a field added or moved there
            // must be moved here too.
            drags.append({drag->mimeData()->formats(), drag->mimeData()->data(EffectDrag::MimeType),
                          drag->mimeData()->text(), drag->pixmap().toImage(), drag->hotSpot(),
                          !drag->dragCursor(Qt::CopyAction).isNull()});
        });
        view.resize(260, 700);
        view.show();
        // Row rectangles and mouse positions mean something once the window is exposed and laid
        // out.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }

    // Looks the row up afresh, so a result should not be kept across sorting or searching. The
    // category "Fixed Color " differs from the effect "Fixed Color" by its trailing space alone.
    QModelIndex row(const QString &name) const
    {
        return view.getProxyModel()->mapFromSource(view.getModel()->findIndexByName(name));
    }
    QPoint at(const QString &name) const { return view.visualRect(row(name)).center(); }
    QWidget *viewport() const { return view.viewport(); }

    QStringList shown() const { return TreeRows::shown(&view); }

    // Press on a row and move the held mouse by (dx, dy).
    void pressAndMove(const QString &name, int dx)
    {
        // Taken once, so that press, move and release share one origin even if the press changes
        // the layout.
        const QPoint from = at(name);
        QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(viewport(), from + QPoint(dx, 0));
        QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, from + QPoint(dx, 0));
    }
    void doubleClick(const QString &name)
    {
        // A first click may close a category, but that moves the rows below it and not the
        // category itself, so the same point still hits it.
        const QPoint p = at(name);
        QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseDClick(viewport(), Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, p);
    }
};

// The whole tree, opened, in ascending order: 3 categories with 1, 6 and 5 effects make 15 rows.
// The trailing space in "Fixed Color " is part of the category's name.
const QStringList Everything = {
    "Fixed Color ", "Fixed Color /Fixed Color",
    "One Dimensional", "One Dimensional/Chasing Rainbow", "One Dimensional/Cross Fade",
    "One Dimensional/Custom Rainbow", "One Dimensional/Random Color", "One Dimensional/Streak",
    "One Dimensional/Sweep",
    "Two Dimensional", "Two Dimensional/Animation", "Two Dimensional/Image Scroll",
    "Two Dimensional/Sparkle", "Two Dimensional/XYBurst", "Two Dimensional/XYSpiral"};

} // namespace

class TestEffectsTreeView : public QObject
{
    Q_OBJECT

private slots:
    void threeCategoriesWithTheirEffects();
    void iconsOfTheEffects_data();
    void iconsOfTheEffects();
    void pressOnACategoryOpensAndClosesIt();
    void draggingAnEffect();
    void noDragForCategoriesOrShortMoves();
    void dropOnTheLibraryChangesNothing();
    void search_data();
    void search();
    void sortOrder();
    void highlightFollowsTheTimeline();
    void doubleClicks();
    void dragPicture();
};

void TestEffectsTreeView::threeCategoriesWithTheirEffects()
{
    Library library;
    QCOMPARE(library.view.objectName(), QStringLiteral("effectsTree"));
    QCOMPARE(library.shown(), Everything);
    QCOMPARE(library.row(QStringLiteral("Fixed Color ")).data(ItemRoles::ItemTypeRole).toInt(), TreeItemType::Category);
    QCOMPARE(library.row(QStringLiteral("Sweep")).data(ItemRoles::ItemTypeRole).toInt(), TreeItemType::Effect);
    QCOMPARE(library.view.getProxyModel()->rowCount(library.row(QStringLiteral("One Dimensional"))), 6);
    QCOMPARE(library.view.getProxyModel()->rowCount(library.row(QStringLiteral("Two Dimensional"))), 5);
    QVERIFY(library.row(QStringLiteral("One Dimensional")).data(Qt::DecorationRole).value<QPixmap>().isNull());
    // A count of -1 means that no search is active, as opposed to 0 for a search without a match.
    QCOMPARE(library.view.resultCount(), -1);
}

void TestEffectsTreeView::iconsOfTheEffects_data()
{
    QTest::addColumn<QString>("effect");
    QTest::addColumn<QString>("icon");
    // Written out in full because icon names do not follow from effect names: "Custom Rainbow"
    // uses chasingNodeEffect and "Image Scroll" uses imageFade.
    const QList<std::pair<const char *, const char *>> rows = {
        {"Fixed Color", "fixedColor"}, {"Chasing Rainbow", "chase"}, {"Cross Fade", "crossFade"},
        {"Custom Rainbow", "chasingNodeEffect"}, {"Random Color", "randomColor"}, {"Streak", "streak"},
        {"Sweep", "sweep"}, {"Animation", "videoEffect"}, {"Image Scroll", "imageFade"},
        {"Sparkle", "sparkle"}, {"XYBurst", "burst"}, {"XYSpiral", "spiral"}};
    for (const auto &[effect, icon] : rows)
        QTest::newRow(effect) << effect << QStringLiteral(":/icons/%1.svg").arg(QLatin1String(icon));
}

void TestEffectsTreeView::iconsOfTheEffects()
{
    QFETCH(QString, effect);
    QFETCH(QString, icon);
    Library library;
    // The expected picture takes the same way from path to pixmap as the row's own, so the
    // comparison is about which icon was chosen and not about how it is drawn.
    TreeViewItem reference;
    reference.setData(icon, Qt::DecorationRole);
    const QImage shown = library.row(effect).data(Qt::DecorationRole).value<QPixmap>().toImage();
    // Checked before the contents, because two null images compare equal and an icon missing on
    // both sides would otherwise pass.
    QCOMPARE(shown.size(), QSize(25, 25));
    QCOMPARE(shown, reference.data(Qt::DecorationRole, 0).value<QPixmap>().toImage());
}

void TestEffectsTreeView::pressOnACategoryOpensAndClosesIt()
{
    Library library;
    // Persistent, so that the index still names this category after the clicks have closed and
    // reopened it.
    const QPersistentModelIndex one = library.row(QStringLiteral("One Dimensional"));
    QSignalSpy reset(&library.view, &EffectsTreeView::signalResetProperties);
    QTest::mouseClick(library.viewport(), Qt::LeftButton, Qt::NoModifier, library.at(QStringLiteral("One Dimensional")));
    QVERIFY(!library.view.isExpanded(one));
    QCOMPARE(reset.size(), 1);
    QVERIFY(library.view.selectionModel()->selectedIndexes().isEmpty());
    QTest::mouseClick(library.viewport(), Qt::LeftButton, Qt::NoModifier, library.at(QStringLiteral("One Dimensional")));
    QVERIFY(library.view.isExpanded(one));

    // With Alt the category and everything below it follow together.
    QTest::mouseClick(library.viewport(), Qt::LeftButton, Qt::AltModifier, library.at(QStringLiteral("Two Dimensional")));
    QVERIFY(!library.view.isExpanded(library.row(QStringLiteral("Two Dimensional"))));
    // Only the 5 effects of "Two Dimensional" are hidden, 15 - 5 = 10 rows, which also shows that
    // the plain clicks above left "One Dimensional" open.
    QCOMPARE(library.shown().size(), Everything.size() - 5);
}

void TestEffectsTreeView::draggingAnEffect()
{
    Library library;
    library.pressAndMove(QStringLiteral("Sweep"), QApplication::startDragDistance() + 2);
    QCOMPARE(library.drags.size(), 1);
    const Library::Drag &drag = library.drags.first();
    // The formats have to be checked as well as the payload: data() returns an empty array for a
    // missing format too. The effect's name travels in the text.
    QCOMPARE(drag.formats, QStringList({"data/x-effect-type", "text/plain"}));
    QVERIFY(drag.payload.isEmpty());
    QCOMPARE(drag.text, QStringLiteral("Sweep"));
    // A negative hot spot puts the picture's top left corner 11 pixels right of and below the
    // pointer, clear of it.
    QCOMPARE(drag.hotSpot, QPoint(-11, -11));
    QVERIFY(drag.cursor);
    const QPixmap icon = library.row(QStringLiteral("Sweep")).data(Qt::DecorationRole).value<QPixmap>();
    // QImage equality includes the format, and a pixmap may come back with an alpha channel, so
    // the caught picture is first brought to the format that render() returns.
    QCOMPARE(drag.picture.convertToFormat(QImage::Format_RGB32),
             EffectDragPicture::render(icon, QStringLiteral("Sweep")));
}

void TestEffectsTreeView::noDragForCategoriesOrShortMoves()
{
    Library library;
    // The move is longer than the drag distance, so what holds the drag back here is that the row
    // is a category.
    library.pressAndMove(QStringLiteral("One Dimensional"), QApplication::startDragDistance() + 5);
    library.pressAndMove(QStringLiteral("Sweep"), QApplication::startDragDistance() - 1);
    QVERIFY(library.drags.isEmpty());
}

void TestEffectsTreeView::dropOnTheLibraryChangesNothing()
{
    Library library;
    QMimeData mime;
    // The same two formats as a drag that starts in the library: an empty payload that marks the
    // type, and the name as text.
    mime.setData(EffectDrag::MimeType, QByteArray());
    mime.setText(QStringLiteral("Sweep"));
    const QPoint p = library.at(QStringLiteral("Streak"));
    QDragEnterEvent enter(p, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(library.viewport(), &enter);
    QDragMoveEvent move(p, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(library.viewport(), &move);
    QVERIFY(move.isAccepted());
    QDropEvent drop(p, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(library.viewport(), &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(drop.dropAction(), Qt::CopyAction);
    QCOMPARE(library.shown(), Everything);

    QMimeData other;
    other.setText(QStringLiteral("Sweep"));
    QDragMoveEvent foreign(p, Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    // Starts the event as refused, so the check below fails if the view accepts a drag that has
    // the text but lacks the effect format.
    foreign.ignore();
    QApplication::sendEvent(library.viewport(), &foreign);
    QVERIFY(!foreign.isAccepted());
}

void TestEffectsTreeView::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("count");
    // The category is shown to hold its matching effect but is not counted: two rows, count 1.
    QTest::newRow("a word") << "cross" << QStringList({"One Dimensional", "One Dimensional/Cross Fade"}) << 1;
    QTest::newRow("in capitals") << "CROSS" << QStringList({"One Dimensional", "One Dimensional/Cross Fade"}) << 1;
    QTest::newRow("a wildcard")
            << "*rainbow"
            << QStringList({"One Dimensional", "One Dimensional/Chasing Rainbow", "One Dimensional/Custom Rainbow"})
            << 2;
    // A category that matches by its own name counts, while its effects stay hidden unless they
    // match themselves.
    QTest::newRow("categories by their own names")
            << "dimensional" << QStringList({"One Dimensional", "Two Dimensional"}) << 2;
    QTest::newRow("nothing") << "strobe" << QStringList() << 0;
    QTest::newRow("empty again") << "" << Everything << -1;
}

void TestEffectsTreeView::search()
{
    QFETCH(QString, text);
    QFETCH(QStringList, shown);
    QFETCH(int, count);
    Library library;
    // Starts from closed categories, so that the effects in the expected rows prove that the
    // search opened them.
    library.view.collapseAll();
    QSignalSpy counted(&library.view, &EffectsTreeView::signalResultCountChanged);
    // Searching for something else first makes the tested text a change, which matters for the
    // empty text, since a new view has no search to begin with.
    library.view.handleSearchTextChanged(QStringLiteral("x"));
    library.view.handleSearchTextChanged(text);
    // Every search opens every row.
    QCOMPARE(library.shown(), shown);
    QCOMPARE(library.view.resultCount(), count);
    QCOMPARE(counted.last().at(0).toInt(), count);
}

void TestEffectsTreeView::sortOrder()
{
    Library library;
    // Unchecked reverses both levels, the categories and the effects within them; Checked brings
    // back the ascending order.
    library.view.handleSortOrderChanged(Qt::Unchecked);
    QCOMPARE(library.shown().mid(0, 3), QStringList({"Two Dimensional", "Two Dimensional/XYSpiral",
                                                     "Two Dimensional/XYBurst"}));
    library.view.handleSortOrderChanged(Qt::Checked);
    QCOMPARE(library.shown(), Everything);
}

void TestEffectsTreeView::highlightFollowsTheTimeline()
{
    Library library;
    // Samples one pixel inside the row's box, 8 from its left edge and halfway down, from a fresh
    // rendering, so each call sees the current highlight.
    auto boxColor = [&](const QString &name) {
        const QRect r = library.view.visualRect(library.row(name));
        return library.viewport()->grab().toImage().pixelColor(r.left() + 8, r.center().y());
    };
    QCOMPARE(boxColor(QStringLiteral("Streak")), QColor("#3c3c41"));
    library.view.highlightEffect(QStringLiteral("Fixed Color"));
    QCOMPARE(boxColor(QStringLiteral("Fixed Color")), QColor("#1E67AC"));
    QCOMPARE(boxColor(QStringLiteral("Streak")), QColor("#3c3c41"));
    // The category's name differs by the trailing space alone, so highlighting the effect must not
    // mark its parent.
    QCOMPARE(library.row(QStringLiteral("Fixed Color ")).data(ItemRoles::HighlightRole).toBool(), false);

    // No row has this name; the old highlight still goes, so a timeline effect without a row does
    // not leave a stale one behind.
    library.view.highlightEffect(QStringLiteral("Strobe"));
    QCOMPARE(boxColor(QStringLiteral("Fixed Color")), QColor("#3c3c41"));
    library.view.highlightEffect(QStringLiteral("Streak"));
    QCOMPARE(boxColor(QStringLiteral("Streak")), QColor("#1E67AC"));
    // Any left press in the library clears it.
    QTest::mouseClick(library.viewport(), Qt::LeftButton, Qt::NoModifier, library.at(QStringLiteral("Sweep")));
    QCOMPARE(boxColor(QStringLiteral("Streak")), QColor("#3c3c41"));
}

void TestEffectsTreeView::doubleClicks()
{
    Library library;
    QSignalSpy effect(&library.view, &EffectsTreeView::signalDoubleClickedEffect);
    library.doubleClick(QStringLiteral("One Dimensional"));
    QCOMPARE(effect.size(), 0);
    // The category began open and ends closed: the second half of the double click does not open
    // it again.
    QVERIFY(!library.view.isExpanded(library.row(QStringLiteral("One Dimensional"))));
    // "Streak" lies in the category just closed and would have no rectangle to click on.
    library.view.expandAll();
    library.doubleClick(QStringLiteral("Streak"));
    QCOMPARE(effect.size(), 1);
    QCOMPARE(effect.first().at(0).toString(), QStringLiteral("Streak"));
}

void TestEffectsTreeView::dragPicture()
{
    TreeViewItem item;
    item.setData(QStringLiteral(":/icons/sweep.svg"), Qt::DecorationRole);
    const QPixmap icon = item.data(Qt::DecorationRole, 0).value<QPixmap>();
    const QImage picture = EffectDragPicture::render(icon, QStringLiteral("Sweep"));
    QCOMPARE(picture.size(), QSize(230, 28));
    QCOMPARE(picture.format(), QImage::Format_RGB32);
    QCOMPARE(picture.pixelColor(1, 1), QColor("#1E67AC"));
    QCOMPARE(picture.pixelColor(229, 27), QColor("#1E67AC"));
    // The icon in 20 x 20 at (5, 4): the sweep's blue bar on its left.
    QCOMPARE(picture.pixelColor(9, 14), QColor("#0091FF"));
    // The name in white from x 35, the plus sign from x 202.
    auto whiteIn = [&](const QRect &area) {
        int count = 0;
        // QRect's bottom() and right() are inclusive: QRect(35, 4, 60, 22) covers x 35 to 94 and y
        // 4 to 25. The limit of 240 passes over the blends at the letters' edges.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += picture.pixelColor(x, y).lightness() > 240 ? 1 : 0;
        return count;
    };
    QVERIFY(whiteIn(QRect(35, 4, 60, 22)) > 10);
    // The strip from x 100 to 199 stays free of white, so the name and the plus sign are separate
    // shapes and not one long text.
    QCOMPARE(whiteIn(QRect(100, 0, 100, 28)), 0);
    QVERIFY(whiteIn(QRect(202, 4, 20, 20)) > 10);
}

QTEST_MAIN(TestEffectsTreeView)
#include "tst_effectstreeview.moc"
