/*
 * Hands map and show files to a real main window by a simulated drop, by openDocuments and by
 * openDocumentsWhenIdle, and checks what it opens. init gives every test a new settings sandbox,
 * scripted dialogs and window, and copies a map and a show into the sandbox folder. The outcome is
 * read from the window's map path, the show handler's path, the current page and the questions and
 * errors the dialogs recorded. An empty map path means that no map is open, and "Default.sho" that
 * no show file was opened.
 */
#include "MainWindowTestSupport.h"

#include "app/desktop/Documents.h"
#include "mapeditor/MapGraphicsView.h"
#include "mapeditor/MapView.h"
#include "model/MapModel.h"
#include "show/ShowFileHandler.h"
#include "undo/UndoFramework.h"

#include <QDialog>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QtTest>

// Files the window opens from outside its file dialogs (a drop from the
// file manager, the command line, a later start): as the File menu opens
// them, with its questions, the map before the show on it.
class TestMainWindowOpenFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void droppedFilesOpenAsFromTheFileMenu_data();
    void droppedFilesOpenAsFromTheFileMenu();
    void dropOfOtherThingsIsRefused_data();
    void dropOfOtherThingsIsRefused();
    void unsavedChangesAreAskedAbout();
    void showWithoutMapIsTold();
    void filesWaitWhileAQuestionIsOpen();

private:
    QString copy(const QString &source, const QString &name) const
    {
        // QFile::copy does not overwrite, so each copy made within a test needs its own name: init
        // takes stage.map and basic.sho, the unsaved changes test adds other.map.
        const QString path = m_sandbox->dir.filePath(name);
        QFile::copy(source, path);
        return path;
    }
    // The caller owns the returned object; the tests put it straight into a unique_ptr.
    static QMimeData *urls(const QStringList &paths)
    {
        auto *mime = new QMimeData;
        QList<QUrl> list;
        // An entry with "://" is already a complete URL and keeps its scheme, so the https row
        // stays remote. fromLocalFile would make a file URL of it.
        for (const QString &path : paths)
            list.append(path.contains(QLatin1String("://")) ? QUrl(path) : QUrl::fromLocalFile(path));
        mime->setUrls(list);
        return mime;
    }

    std::unique_ptr<SettingsSandbox> m_sandbox;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<Lumaweave4> m_window;
    QString m_map;
    QString m_show;
};

void TestMainWindowOpenFiles::init()
{
    m_sandbox = std::make_unique<SettingsSandbox>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_window = std::make_unique<Lumaweave4>(nullptr, m_dialogs.get());
    m_window->resize(1400, 900);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_map = copy(stageMapPath(), QStringLiteral("stage.map"));
    m_show = copy(QFileInfo(stageMapPath()).absolutePath() + QStringLiteral("/show13_basic.sho"),
                  QStringLiteral("basic.sho"));
}

void TestMainWindowOpenFiles::cleanup()
{
    // The window was given a bare pointer to the dialogs, so it goes before them, and the sandbox
    // with the opened files goes last.
    m_window.reset();
    m_dialogs.reset();
    m_sandbox.reset();
}

void TestMainWindowOpenFiles::droppedFilesOpenAsFromTheFileMenu_data()
{
    QTest::addColumn<bool>("onTheMap");
    QTest::addColumn<bool>("showFirst");
    QTest::newRow("on the map, the map first") << true << false;
    QTest::newRow("on the window, the show first") << false << true;
}

// From the Network page: each file opens on its own page, the map first.
void TestMainWindowOpenFiles::droppedFilesOpenAsFromTheFileMenu()
{
    QFETCH(bool, onTheMap);
    QFETCH(bool, showFirst);
    m_window->ui()->actionNetwork->trigger();
    QWidget *target = onTheMap ? static_cast<QWidget *>(m_window->ui()->MapViewWidget->graphicsView()->viewport()) : m_window.get();
    // The map row has to leave the Network page for its drop target to be on screen. The window
    // row stays on the Network page, so there the drop itself has to change the page.
    if (onTheMap)
        m_window->ui()->actionLayout->trigger();
    const std::unique_ptr<QMimeData> mime(urls(showFirst ? QStringList({m_show, m_map}) : QStringList({m_map, m_show})));
    QVERIFY(dropAt(target, target->rect().center(), mime.get()));
    // The files may open after the drop has returned, hence the wait. The show comes last, so once
    // its path is there the map can be compared without waiting.
    QTRY_COMPARE(m_window->showFileHandler()->showFilePath(), m_show);
    QCOMPARE(m_window->mapFilePath(), m_map);
    QCOMPARE(Lumaweave4::currentPage, int(ShowPageId));
    QVERIFY(m_window->showFileHandler()->isSaved());
    QVERIFY(m_dialogs->asked.isEmpty());
}

void TestMainWindowOpenFiles::dropOfOtherThingsIsRefused_data()
{
    // Qt Test calls a data function before init, when m_map is not yet set, so the rows hold
    // placeholders that the test replaces with paths.
    QTest::addColumn<QStringList>("paths");
    QTest::newRow("a text") << QStringList(QStringLiteral("@notes"));
    QTest::newRow("a file not on this machine") << QStringList(QStringLiteral("https://vantrell.example/stage.map"));
    QTest::newRow("a map and a folder") << QStringList({QStringLiteral("@map"), QStringLiteral("@folder")});
    QTest::newRow("two maps") << QStringList({QStringLiteral("@map"), QStringLiteral("@map")});
    QTest::newRow("nothing") << QStringList();
}

void TestMainWindowOpenFiles::dropOfOtherThingsIsRefused()
{
    QFETCH(QStringList, paths);
    const QString notes = m_sandbox->dir.filePath(QStringLiteral("notes.txt"));
    QFile file(notes);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The text file really exists, so its refusal comes from what it is and not from a missing
    // file.
    file.write("a show for Friday\n");
    file.close();
    // Every entry is replaced, so the row of two maps becomes the same existing map path twice.
    paths.replaceInStrings(QStringLiteral("@map"), m_map);
    paths.replaceInStrings(QStringLiteral("@notes"), notes);
    paths.replaceInStrings(QStringLiteral("@folder"), m_sandbox->dir.path());
    const std::unique_ptr<QMimeData> mime(urls(paths));
    QVERIFY(!dropAt(m_window.get(), m_window->rect().center(), mime.get()));
    // Files can be opened later than the drop, so the event loop runs for a moment before the map
    // path is checked to be still empty.
    QTest::qWait(50);
    QCOMPARE(m_window->mapFilePath(), QString());
    QVERIFY(m_dialogs->asked.isEmpty());
}

// Changes to the open map are asked about as the File menu asks; kept, they
// stay with their map, and the show given with the new map is not opened
// on the old one.
void TestMainWindowOpenFiles::unsavedChangesAreAskedAbout()
{
    const QString other = copy(stageMapPath(), QStringLiteral("other.map"));
    QVERIFY(m_window->openMapFile(m_map));
    // Marks the map as changed without editing it, which is enough for the window to ask before
    // replacing it.
    UndoFramework::instance()->noteUnrecordedChange(UndoFramework::MapDocument);
    QVERIFY(!m_window->isMapSaved());
    m_dialogs->unsavedAnswers = {ScriptedDialogs::KeepChanges};
    m_window->openDocuments(Documents{other, m_show});
    // The whole list is compared, so this also shows that no second question, such as one about
    // the show, was asked.
    QCOMPARE(m_dialogs->asked, QStringList(QString::fromUtf8(MainWindowTexts::MapUnsavedTitle)));
    QCOMPARE(m_window->mapFilePath(), m_map);
    QVERIFY(!m_window->isMapSaved());
    QCOMPARE(m_window->showFileHandler()->showFilePath(), QStringLiteral("Default.sho"));

    // The map is still marked as changed, so the same request asks again; with the changes
    // discarded, both files open.
    m_dialogs->unsavedAnswers = {ScriptedDialogs::DiscardChanges};
    m_window->openDocuments(Documents{other, m_show});
    QCOMPARE(m_window->mapFilePath(), other);
    QCOMPARE(m_window->showFileHandler()->showFilePath(), m_show);
}

void TestMainWindowOpenFiles::showWithoutMapIsTold()
{
    m_window->openDocuments(Documents{QString(), m_show});
    QCOMPARE(m_dialogs->asked, QStringList({"No Map Open"}));
    QCOMPARE(m_dialogs->errors, QStringList("The show " + QDir::toNativeSeparators(m_show)
                                            + " lights the fixtures of a map: open its map first."));
    QCOMPARE(Lumaweave4::currentPage, int(LayoutPageId));
    QCOMPARE(m_window->showFileHandler()->showFilePath(), QStringLiteral("Default.sho"));
}

// A file handed over while the user answers a dialog opens once it is
// answered, not inside it.
void TestMainWindowOpenFiles::filesWaitWhileAQuestionIsOpen()
{
    QDialog question(m_window.get());
    bool openedWhileAsked = false;
    // The timer fires inside the event loop of question.exec(), so the files are handed over while
    // the dialog is open.
    QTimer::singleShot(0, &question, [&] {
        m_window->openDocumentsWhenIdle(Documents{m_map, QString()});
        // Spins the event loop with the dialog still open, giving a too early opening 300 ms to
        // show itself.
        QTest::qWait(300);
        // The result is stored and checked after exec: a failing QVERIFY in here would leave just
        // the lambda, and the dialog would never be accepted.
        openedWhileAsked = !m_window->mapFilePath().isEmpty();
        question.accept();
    });
    question.exec();
    QVERIFY(!openedWhileAsked);
    QTRY_COMPARE(m_window->mapFilePath(), m_map);
}

QTEST_MAIN(TestMainWindowOpenFiles)
#include "tst_mainwindowopenfiles.moc"
