/*
 * Shows one text full of markup through several parts of the program and judges by its width
 * whether it was drawn literally. Each data row holds a function that brings the text up in its
 * own way, finds the label that carries it and returns the measured widths. The test compares the
 * width of the ink in the picture with the width the font gives for the raw text. Markup that was
 * interpreted loses its tags and comes out clearly narrower.
 */
#include "AppWidgetTestSupport.h"

#include "app/MainWindowDialogs.h"
#include "app/StatusMessage.h"
#include "app/WidgetShowFileDialogs.h"
#include "panels/TreeViewDelegate.h"

#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <functional>

// Names and texts that come from files, controllers or the designer are
// shown as they are written wherever the program shows them: a name that
// looks like markup ("<b>x</b>") is not drawn as a bold "x".

namespace {

// How wide a text is drawn, and how wide it is written out in the label's font.
struct Seen {
    // Stays at -1 when no label could be shown or found. A label that was drawn blank gives 0, so
    // the two failures can be told apart.
    int drawn = -1;
    int written = 0;
};

// From the leftmost to the rightmost column holding a pixel far from the
// background (the image's most frequent colour).
int inkWidth(const QImage &image)
{
    const QRgb background = backgroundOf(colourCounts(image));
    int left = image.width();
    int right = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (colourDistance(image.pixel(x, y), background) > 120) {
                left = std::min(left, x);
                right = std::max(right, x);
                // One such pixel is enough for a column to count.
                break;
            }
        }
    }
    // Both ends are included: columns 10 to 109 give a width of 100. Without any ink, right is
    // still -1 and the result is 0.
    return right < left ? 0 : right - left + 1;
}

Seen seen(QLabel *label, const QString &text)
{
    if (!label)
        return {};
    QCoreApplication::processEvents();
    const QImage image = renderWidget(label, QLatin1String(QTest::currentDataTag()));
    return {inkWidth(image), label->fontMetrics().horizontalAdvance(text)};
}

QLabel *shownToolTip()
{
    // Qt shows a tool tip in a top-level label of its own with this object name, so it is not
    // found among the view's children.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("qtooltip_label") && widget->isVisible())
            return qobject_cast<QLabel *>(widget);
    }
    return nullptr;
}

// Shows the text the way one part of the program does, and says how it
// was drawn.
using Showing = std::function<Seen(QWidget *window, const QString &text)>;

} // namespace

Q_DECLARE_METATYPE(Showing)

class TestTextsAsWritten : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void markupIsShownAsWritten_data();
    void markupIsShownAsWritten();
};

void TestTextsAsWritten::initTestCase()
{
    installApplicationLook();
}

void TestTextsAsWritten::markupIsShownAsWritten_data()
{
    QTest::addColumn<Showing>("showing");
    QTest::newRow("status pop-up") << Showing([](QWidget *window, const QString &text) {
        StatusMessage message(text, StatusMessageWarning, window);
        return seen(message.findChild<QLabel *>(QStringLiteral("m_statusMessageLabel")), text);
    });
    const auto box = [](QMessageBox *message, const QString &text) {
        message->show();
        if (!QTest::qWaitForWindowExposed(message))
            return Seen();
        return seen(message->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")), text);
    };
    QTest::newRow("error box") << Showing([box](QWidget *window, const QString &text) {
        // The object that owns the box is a temporary that lives until the end of this full
        // expression, so the box exists while it is measured.
        return box(WidgetShowFileDialogs::createErrorBox(window, QStringLiteral("Error"), text).get(), text);
    });
    QTest::newRow("question box") << Showing([box](QWidget *window, const QString &text) {
        return box(WidgetShowFileDialogs::createQuestionBox(window, QStringLiteral("Question"), text).get(), text);
    });
    QTest::newRow("delete question") << Showing([](QWidget *window, const QString &text) {
        Seen result;
        // askDeleteQuestion does not return until the question is answered, so the measuring is
        // queued beforehand and runs while the dialog is open. The captured locals outlive it,
        // because closing the dialog is what lets the call return.
        QTimer::singleShot(0, window, [&] {
            QWidget *modal = nullptr;
            if (!QTest::qWaitFor([&] { return (modal = QApplication::activeModalWidget()) != nullptr; })
                || !QTest::qWaitForWindowExposed(modal)) {
                // Even when the wait fails, an open dialog must be closed, or the call below would
                // wait on.
                if (modal)
                    modal->close();
                return;
            }
            result = seen(modal->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")), text);
            modal->close();
        });
        WidgetMainWindowDialogs(window).askDeleteQuestion(QStringLiteral("Delete Group"), text,
                                                          QStringLiteral("Delete"));
        return result;
    });
    QTest::newRow("tree tool tip") << Showing([](QWidget *window, const QString &text) {
        QStandardItemModel model;
        auto *item = new QStandardItem(QStringLiteral("Group"));
        item->setToolTip(text);
        model.appendRow(item);
        QTreeView view(window);
        view.setModel(&model);
        view.setItemDelegate(new TreeViewDelegate(&view));
        view.show();
        if (!QTest::qWaitForWindowExposed(window))
            return Seen();
        const QPoint at = view.visualRect(model.index(0, 0)).center();
        // A help event sent by hand stands for the mouse resting on the item, with no need for a
        // real pointer or the tool tip delay.
        QHelpEvent help(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
        QApplication::sendEvent(view.viewport(), &help);
        QLabel *tip = nullptr;
        if (!QTest::qWaitFor([&] { return (tip = shownToolTip()) != nullptr; }))
            return Seen();
        const Seen result = seen(tip, text);
        if (tip)
            tip->hide();
        return result;
    });
}

void TestTextsAsWritten::markupIsShownAsWritten()
{
    QFETCH(Showing, showing);
    QWidget window;
    window.resize(900, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString text = QStringLiteral("<b>Stage</b> &amp; <i>Truss</i>");
    const Seen shown = showing(&window, text);
    // A tenth is allowed for the gap between ink and advance width: written 200 pixels wide, the
    // text must be drawn at least 180 wide.
    QVERIFY2(shown.drawn >= 0, "nothing shown");
    // Drawn as markup, the text is "Stage & Truss", a good deal narrower.
    QVERIFY2(shown.drawn >= shown.written * 9 / 10,
             qPrintable(QStringLiteral("drawn %1 px wide, written %2 px").arg(shown.drawn).arg(shown.written)));
}

QTEST_MAIN(TestTextsAsWritten)
#include "tst_textsaswritten.moc"
