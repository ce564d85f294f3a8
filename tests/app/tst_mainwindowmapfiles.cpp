#include "MainWindowTestSupport.h"

#include "app/Lumaweave4Form.h"
#include "app/WidgetShowFileDialogs.h"
#include "controllers/NetworkPage.h"
#include "controllers/NetworkPageDialogs.h"
#include "controllers/UploadToController.h"
#include "mapeditor/BackgroundImageSettings.h"
#include "mapeditor/MapGraphicsScene.h"
#include "mapeditor/MapView.h"
#include "model/Group.h"
#include "model/MapModel.h"
#include "panels/ElementsWidget.h"
#include "panels/ItemRoles.h"
#include "panels/TreeViewFilterProxyModel.h"
#include "panels/TreeViewWidget.h"
#include "show/ShowFileHandler.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

// Map and show files as a designer keeps them: a map saved elsewhere still
// shows its stage plan after a restart, a failed save says why, and a file
// opened from the examples is not offered its own folder to be saved over.

namespace {

const QString ExampleMap = QStringLiteral(LW_EXAMPLES_DIR "/stage/stage.map");
const QString ExampleShow = QStringLiteral(LW_EXAMPLES_DIR "/stage/stage.sho");

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A map of one fixture whose background picture has the given name.
bool writeMapNaming(const QString &path, const QString &picture)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QStringLiteral("<map>\n <imagefile>%1</imagefile>\n <l>\n  <s>1</s>\n  <n>Wash</n>\n"
                              "  <x>100</x>\n  <y>100</y>\n </l>\n</map>\n")
                       .arg(picture.toHtmlEscaped())
                       .toUtf8());
    return true;
}

bool writePicture(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    return picture.save(path);
}

QString writtenPictureName(const QString &mapPath)
{
    QFile file(mapPath);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("(no file)");
    const QRegularExpression element(QStringLiteral("<imagefile>(.*)</imagefile>"));
    return element.match(QString::fromUtf8(file.readAll())).captured(1);
}

// The network page's save dialog, remembering where it would have started.
class RecordingNetworkDialogs : public NetworkPageDialogs
{
public:
    int runModal(QDialog *) override { return 0; }
    bool confirm(QWidget *, QMessageBox::Icon, const QString &, const QString &, const QString &) override
    {
        return false;
    }
    void showWarning(QWidget *, const QString &, const QString &) override {}
    QString getSaveFileName(QWidget *, const QString &, const QString &proposedPath, const QString &) override
    {
        proposed.append(proposedPath);
        return {};
    }
    QStringList proposed;
};

// The save dialog as the real one behaves, without a window: the name typed
// comes back as the real dialog returns it, and the file of that name is
// asked about when the real dialog asks before replacing files. No keeps
// the dialog open: the next name typed, or cancel when none is left.
class LikeTheRealSaveDialog : public ScriptedDialogs
{
public:
    QString getSaveFileName(const QString &caption, const QString &directory, const QString &filter) override
    {
        ScriptedDialogs::getSaveFileName(caption, directory, filter);
        while (!typed.isEmpty()) {
            const QFileInfo name(typed.takeFirst());
            const auto dialog = WidgetShowFileDialogs::createFileDialog(nullptr, caption, name.absolutePath(),
                                                                        filter, QFileDialog::AcceptSave);
            dialog->selectFile(name.fileName());
            const QString chosen = dialog->selectedFiles().value(0);
            const QFileInfo file(chosen);
            const QString question = QStringLiteral("%1 already exists.\nDo you want to replace it?");
            if (!file.exists() || dialog->testOption(QFileDialog::DontConfirmOverwrite)
                || askYesNo(caption, question.arg(file.fileName())))
                return chosen;
        }
        return {};
    }
    bool askYesNo(const QString &title, const QString &text) override
    {
        questions.append(text);
        return ScriptedDialogs::askYesNo(title, text);
    }

    QStringList typed;
    QStringList questions;
};

// Every row of a tree, at any depth: its uid, and its name after its
// parent's.
void collectRows(const QAbstractItemModel &model, const QModelIndex &parent, QList<quint64> &uids,
                 QStringList &paths)
{
    for (int r = 0; r < model.rowCount(parent); ++r) {
        const QModelIndex index = model.index(r, 0, parent);
        uids.append(index.data(ItemRoles::UidRole).toULongLong());
        paths.append((parent.isValid() ? parent.data().toString() + QLatin1Char('/') : QString())
                     + index.data().toString());
        collectRows(model, index, uids, paths);
    }
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Files may grow to a few bytes only while it lives: a disk that is full.
class FullDisk
{
public:
    FullDisk()
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit small = m_saved;
        small.rlim_cur = 64;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, SIG_DFL);
    }

private:
    rlimit m_saved {};
};

} // namespace

class TestMainWindowMapFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void aMapSavedElsewhereStillShowsItsPicture_data();
    void aMapSavedElsewhereStillShowsItsPicture();
    void aRelativePictureIsFoundBesideTheMap();
    void aMissingPictureIsNamedInAWarning();
    void aFailedSaveSaysWhy_data();
    void aFailedSaveSaysWhy();
    void aMapThatCannotBeOpenedSaysWhy_data();
    void aMapThatCannotBeOpenedSaysWhy();
    void saveDialogsStayOutOfTheExamples_data();
    void saveDialogsStayOutOfTheExamples();
    void aNameTypedWithoutItsExtensionGetsIt_data();
    void aNameTypedWithoutItsExtensionGetsIt();
    void theSaveDialogLeavesTheReplaceQuestionToTheWindow();
    void saveAsAsksBeforeReplacingTheFileItWrites_data();
    void saveAsAsksBeforeReplacingTheFileItWrites();
    void theStageSavedAndOpenedAgainShowsEachGroupOnce();

private:
    Lumaweave4Form *form() const { return m_window->ui(); }
    QString sandboxPath(const QString &name) const { return m_sandbox->dir.filePath(name); }
    void openMap(const QString &path)
    {
        m_dialogs.openAnswer = path;
        form()->actionLoad_Map->trigger();
    }
    // The example map, and with show the example show on the Show page.
    void openExample(bool show)
    {
        openMap(ExampleMap);
        if (!show)
            return;
        form()->actionShow->trigger();
        m_dialogs.openAnswer = ExampleShow;
        form()->actionOpen_show->trigger();
    }
    void restart()
    {
        m_window.reset();
        m_dialogs = ScriptedDialogs();
        m_window = std::make_unique<Lumaweave4>(nullptr, &m_dialogs);
    }
    bool pictureShown() const
    {
        return form()->MapViewWidget->scene()->backgroundSettings().image() != nullptr;
    }
    QStringList warnings() const { return statusWarnings(*m_window); }

    std::unique_ptr<SettingsSandbox> m_sandbox;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<Lumaweave4> m_window;
    QString m_workingFolder;
};

void TestMainWindowMapFiles::init()
{
    m_workingFolder = QDir::currentPath();
    m_sandbox = std::make_unique<SettingsSandbox>();
    m_dialogs = ScriptedDialogs();
    m_window = std::make_unique<Lumaweave4>(nullptr, &m_dialogs);
}

void TestMainWindowMapFiles::cleanup()
{
    m_window.reset();
    m_sandbox.reset();
    QDir::setCurrent(m_workingFolder);
}

void TestMainWindowMapFiles::aMapSavedElsewhereStillShowsItsPicture_data()
{
    QTest::addColumn<QString>("source");      // in the sandbox unless absolute
    QTest::addColumn<QString>("picture");     // the name the source map gives
    QTest::addColumn<QString>("pictureFile"); // where the picture is, in the sandbox
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("written");     // relative to the sandbox unless absolute

    QTest::newRow("the stage example into another folder")
            << ExampleMap << QString() << QString() << "elsewhere/stage.map"
            << QStringLiteral(LW_EXAMPLES_DIR "/stage/stage-plan.png");
    QTest::newRow("into the folder above the picture")
            << "site/plans/site.map" << "plan.png" << "site/plans/plan.png" << "site/site.map"
            << "plans/plan.png";
    QTest::newRow("into the picture's own folder")
            << "site/maps/site.map" << "../pics/plan.png" << "site/pics/plan.png" << "site/pics/site.map"
            << "plan.png";
}

// Saved as into another folder, the map names its picture so that it is
// found from there, also after the program was started again.
void TestMainWindowMapFiles::aMapSavedElsewhereStillShowsItsPicture()
{
    QFETCH(QString, source);
    QFETCH(QString, picture);
    QFETCH(QString, pictureFile);
    QFETCH(QString, target);
    QFETCH(QString, written);

    if (!QDir::isAbsolutePath(source)) {
        source = sandboxPath(source);
        QVERIFY(writeMapNaming(source, picture));
        QVERIFY(writePicture(sandboxPath(pictureFile)));
    }
    openMap(source);
    QVERIFY(pictureShown());

    target = sandboxPath(target);
    QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
    m_dialogs.saveAnswer = target;
    form()->actionSave_Map_As->trigger();
    m_window->finishMapWrites();
    QVERIFY2(m_dialogs.errors.isEmpty(), qPrintable(m_dialogs.errors.join(QLatin1Char('\n'))));
    QCOMPARE(writtenPictureName(target), written);

    restart();
    openMap(target);
    QVERIFY(pictureShown());
    QVERIFY(warnings().isEmpty());
}

// The picture a map names relative to itself is found beside the map,
// wherever the working folder is.
void TestMainWindowMapFiles::aRelativePictureIsFoundBesideTheMap()
{
    const QString map = sandboxPath(QStringLiteral("site/site.map"));
    QVERIFY(writeMapNaming(map, QStringLiteral("plan.png")));
    QVERIFY(writePicture(sandboxPath(QStringLiteral("site/plan.png"))));
    QVERIFY(QDir::setCurrent(m_sandbox->dir.path()));
    QVERIFY(m_window->loadMapFile(map));
    QVERIFY(pictureShown());
}

void TestMainWindowMapFiles::aMissingPictureIsNamedInAWarning()
{
    const QString map = sandboxPath(QStringLiteral("site/site.map"));
    QVERIFY(writeMapNaming(map, QStringLiteral("gone.png")));
    openMap(map);
    QVERIFY(!pictureShown());
    const QString missing = QDir::toNativeSeparators(sandboxPath(QStringLiteral("site/gone.png")));
    QCOMPARE(warnings(), QStringList({QStringLiteral("Background image not found: %1").arg(missing)}));
}

void TestMainWindowMapFiles::aFailedSaveSaysWhy_data()
{
    QTest::addColumn<bool>("show");
    QTest::addColumn<bool>("diskFull");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");
    QTest::newRow("map, disk full") << false << true << "full.map" << systemText(EFBIG);
    QTest::newRow("map, no such folder") << false << false << "gone/x.map" << systemText(ENOENT);
    QTest::newRow("show, disk full") << true << true << "full.sho" << systemText(EFBIG);
}

// The user hears the system's reason, for the map as for the show.
void TestMainWindowMapFiles::aFailedSaveSaysWhy()
{
    QFETCH(bool, show);
    QFETCH(bool, diskFull);
    QFETCH(QString, target);
    QFETCH(QString, reason);

    openExample(show);
    m_dialogs.errors.clear();
    m_dialogs.saveAnswer = sandboxPath(target);
    {
        std::unique_ptr<FullDisk> full;
        if (diskFull)
            full = std::make_unique<FullDisk>();
        (show ? form()->actionSave_as : form()->actionSave_Map_As)->trigger();
        m_window->finishMapWrites();
    }
    QCOMPARE(m_dialogs.errors.size(), 1);
    QVERIFY2(m_dialogs.errors.first().contains(reason), qPrintable(m_dialogs.errors.first()));
    QVERIFY(!QFileInfo::exists(sandboxPath(target)));
}

void TestMainWindowMapFiles::aMapThatCannotBeOpenedSaysWhy_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");   // null: no file at all
    QTest::addColumn<QString>("reason");       // a pattern of the reason given
    QFile example(ExampleMap);
    QVERIFY(example.open(QIODevice::ReadOnly));
    const QByteArray cut = example.read(40000);
    QByteArray png;
    QBuffer buffer(&png);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(&buffer, "PNG"));
    const QString whereAndWhat = QStringLiteral("line %1, column \\d+: \\S.*");

    QTest::newRow("a picture") << "plan.png" << png << whereAndWhat.arg(1);
    QTest::newRow("an empty map") << "empty.map" << QByteArray("") << whereAndWhat.arg(1);
    QTest::newRow("a map cut at 40,000 bytes") << "cut.map" << cut << whereAndWhat.arg(cut.count('\n') + 1);
    QTest::newRow("no such file") << "gone.map" << QByteArray()
                                  << QRegularExpression::escape(systemText(ENOENT));
}

// The user hears which file could not be opened and why: where in the file
// and what was wrong, or the system's error.
void TestMainWindowMapFiles::aMapThatCannotBeOpenedSaysWhy()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    const QString path = sandboxPath(name);
    if (!content.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    }
    openMap(path);
    QCOMPARE(m_dialogs.asked, QStringList({"Select a Map", "Invalid File"}));
    // In a warning box, as a show that cannot be opened is told.
    QCOMPARE(m_dialogs.messages, QStringList());
    QCOMPARE(m_dialogs.errors.size(), 1);
    const QString told = QRegularExpression::escape(QStringLiteral("This is not a valid map. Please try again.\n"
                                                                   "The file %1 cannot be read: ")
                                                            .arg(QDir::toNativeSeparators(path)));
    const QRegularExpression expected(QRegularExpression::anchoredPattern(told + reason));
    QVERIFY2(expected.match(m_dialogs.errors.first()).hasMatch(), qPrintable(m_dialogs.errors.first()));
    QVERIFY(m_window->mapFilePath().isEmpty());
}

void TestMainWindowMapFiles::saveDialogsStayOutOfTheExamples_data()
{
    QTest::addColumn<bool>("example");
    QTest::addColumn<bool>("documentsFolder");
    QTest::addColumn<QString>("expected"); // in the sandbox
    QTest::newRow("opened from the examples") << true << true << "home/Documents";
    QTest::newRow("opened from the examples, no documents folder") << true << false << "home";
    QTest::newRow("opened from the user's folder") << false << true << "site";
}

// After an example was opened, the map's and the show's save dialogs and the
// network page's download dialog start in the user's documents (at home
// when there is no such folder); after the user's own files, in their
// folder.
void TestMainWindowMapFiles::saveDialogsStayOutOfTheExamples()
{
    QFETCH(bool, example);
    QFETCH(bool, documentsFolder);
    QFETCH(QString, expected);
    const QByteArray home = qgetenv("HOME");
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    const auto restoreHome = qScopeGuard([&] {
        qputenv("HOME", home);
        qputenv("XDG_CONFIG_HOME", configHome);
    });
    qputenv("HOME", QFile::encodeName(sandboxPath(QStringLiteral("home"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(sandboxPath(QStringLiteral("home/.config"))));
    QVERIFY(QDir().mkpath(sandboxPath(documentsFolder ? QStringLiteral("home/Documents") : QStringLiteral("home"))));
    expected = sandboxPath(expected);

    QString map = ExampleMap;
    QString show = ExampleShow;
    if (!example) {
        map = sandboxPath(QStringLiteral("site/stage.map"));
        show = sandboxPath(QStringLiteral("site/stage.sho"));
        QVERIFY(QDir().mkpath(QFileInfo(map).absolutePath()));
        QVERIFY(QFile::copy(ExampleMap, map));
        QVERIFY(QFile::copy(ExampleShow, show));
    }

    openMap(map);
    form()->actionSave_Map_As->trigger();
    m_window->finishMapWrites();
    form()->actionShow->trigger();
    m_dialogs.openAnswer = show;
    form()->actionOpen_show->trigger();
    form()->actionSave_as->trigger();
    QCOMPARE(m_dialogs.saveDirectories, QStringList({expected, expected}));

    RecordingNetworkDialogs networkDialogs;
    form()->networkWidget->setDialogs(&networkDialogs);
    auto *download = form()->networkWidget->findChild<QToolButton *>(QStringLiteral("downloadToolButton"));
    QVERIFY(download);
    download->click();
    QCOMPARE(networkDialogs.proposed.size(), 1);
    QVERIFY2(networkDialogs.proposed.first().startsWith(expected + QLatin1Char('/')),
             qPrintable(networkDialogs.proposed.first()));
    // Nothing was written next to the example.
    QVERIFY(QFileInfo(ExampleMap).exists());
}

void TestMainWindowMapFiles::aNameTypedWithoutItsExtensionGetsIt_data()
{
    QTest::addColumn<bool>("show");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("map") << false << "renamed" << "renamed.map";
    QTest::newRow("map with its extension") << false << "renamed.map" << "renamed.map";
    QTest::newRow("map with dots") << false << "my.map.v2" << "my.map.v2.map";
    QTest::newRow("show") << true << "renamed" << "renamed.sho";
    QTest::newRow("show with its extension") << true << "renamed.sho" << "renamed.sho";
    QTest::newRow("show with dots") << true << "my.sho.v2" << "my.sho.v2.sho";
}

// Saved as under a name typed without the file type's extension, the map or
// show is written with it: the open dialogs list it, and the upload dialog
// lists it by the name it is uploaded under.
void TestMainWindowMapFiles::aNameTypedWithoutItsExtensionGetsIt()
{
    QFETCH(bool, show);
    QFETCH(QString, typed);
    QFETCH(QString, written);

    openExample(show);
    m_dialogs.saveAnswer = sandboxPath(typed);
    (show ? form()->actionSave_as : form()->actionSave_Map_As)->trigger();
    m_window->finishMapWrites();
    QVERIFY2(m_dialogs.errors.isEmpty(), qPrintable(m_dialogs.errors.join(QLatin1Char('\n'))));

    const QString filter = show ? QStringLiteral("*.sho") : QStringLiteral("*.map");
    const QDir sandbox(m_sandbox->dir.path());
    QCOMPARE(sandbox.entryList({filter}, QDir::Files), QStringList{written});
    QCOMPARE(sandbox.exists(typed), typed == written);
    const QString path = sandboxPath(written);
    QCOMPARE(show ? m_window->showFileHandler()->showFilePath() : m_window->mapFilePath(), path);

    const UploadToController *upload = form()->networkWidget->uploadToController();
    QCOMPARE(show ? upload->showPath() : upload->mapPath(), path);
    const QLabel *listed = show ? upload->ui()->showNamelabel : upload->ui()->mapNamelabel;
    QCOMPARE(listed->text(), written);
}

// The real dialogs return a name as typed, and the save dialog, accepted on
// a file that exists, asks nothing: the window asks about the file it
// writes, the extension added.
void TestMainWindowMapFiles::theSaveDialogLeavesTheReplaceQuestionToTheWindow()
{
    const QDir folder(m_sandbox->dir.path());
    QFile existing(folder.filePath(QStringLiteral("my.v2")));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    for (const auto mode : {QFileDialog::AcceptSave, QFileDialog::AcceptOpen}) {
        const auto dialog = WidgetShowFileDialogs::createFileDialog(
                nullptr, QStringLiteral("Save map"), folder.path(), QStringLiteral("Map(*.map)"), mode);
        dialog->selectFile(QStringLiteral("my.v2"));
        QCOMPARE(dialog->selectedFiles(), QStringList{existing.fileName()});
        QString asked;
        QTimer::singleShot(0, dialog.get(), [&asked] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                asked = box->text();
                box->reject();
            }
        });
        // The dialog's own accept, as its Save or Open button calls it.
        static_cast<QDialog *>(dialog.get())->accept();
        QCOMPARE(asked, QString());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
    }
}

void TestMainWindowMapFiles::saveAsAsksBeforeReplacingTheFileItWrites_data()
{
    QTest::addColumn<bool>("show");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<bool>("replace"); // the answer to every question
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("named"); // in the question; empty: no question

    for (const bool show : {false, true}) {
        const QString extension = show ? QStringLiteral(".sho") : QStringLiteral(".map");
        const QString upper = show ? QStringLiteral("UPPER.SHO") : QStringLiteral("UPPER.MAP");
        const QString dotted = QStringLiteral("my.v2");
        for (const bool replace : {true, false}) {
            const QString what = QLatin1String(show ? "show, " : "map, ");
            const QString answer = QLatin1String(replace ? ", yes" : ", no");
            QTest::addRow("%s", qPrintable(what + dotted + " over " + dotted + extension + answer))
                    << show << dotted << QStringList{dotted + extension} << replace << dotted + extension
                    << dotted + extension;
            QTest::addRow("%s", qPrintable(what + upper + " over " + upper + extension + answer))
                    << show << upper << QStringList{upper + extension} << replace << upper + extension
                    << upper + extension;
            QTest::addRow("%s", qPrintable(what + dotted + " over both " + dotted + " and " + dotted + extension
                                           + answer))
                    << show << dotted << QStringList{dotted, dotted + extension} << replace
                    << dotted + extension << dotted + extension;
            QTest::addRow("%s", qPrintable(what + dotted + " beside " + dotted + answer))
                    << show << dotted << QStringList{dotted} << replace << dotted + extension << QString();
        }
    }
}

// Saved as under a name that gets the extension, the file asked about is the
// file written: an existing one is replaced only after Yes to the question
// naming it; No goes back to the dialog at the name typed and, cancelled
// there, writes nothing. A file of the name as typed is never touched.
void TestMainWindowMapFiles::saveAsAsksBeforeReplacingTheFileItWrites()
{
    QFETCH(bool, show);
    QFETCH(QString, typed);
    QFETCH(QStringList, existing);
    QFETCH(bool, replace);
    QFETCH(QString, written);
    QFETCH(QString, named);

    const QDir folder(sandboxPath(QStringLiteral("saved")));
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    const auto kept = [](const QString &name) { return QByteArray("kept: ") + name.toUtf8(); };
    for (const QString &name : existing) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(kept(name)) > 0);
    }

    m_window.reset();
    LikeTheRealSaveDialog dialogs;
    Lumaweave4 window(nullptr, &dialogs);
    dialogs.openAnswer = ExampleMap;
    window.ui()->actionLoad_Map->trigger();
    if (show) {
        window.ui()->actionShow->trigger();
        dialogs.openAnswer = ExampleShow;
        window.ui()->actionOpen_show->trigger();
    }
    const auto path = [&] { return show ? window.showFileHandler()->showFilePath() : window.mapFilePath(); };
    const QString before = path();
    dialogs.yesNoAnswer = replace;
    dialogs.typed = QStringList{folder.filePath(typed)};
    (show ? window.ui()->actionSave_as : window.ui()->actionSave_Map_As)->trigger();
    window.finishMapWrites();

    QVERIFY2(dialogs.errors.isEmpty(), qPrintable(dialogs.errors.join(QLatin1Char('\n'))));
    const bool writes = named.isEmpty() || replace;
    QStringList files = existing;
    if (writes && !files.contains(written))
        files.append(written);
    files.sort();
    QCOMPARE(folder.entryList(QDir::Files, QDir::Name), files);
    for (const QString &name : existing) {
        if (!writes || name != written)
            QCOMPARE(readAll(folder.filePath(name)), kept(name));
    }
    if (writes)
        QVERIFY(readAll(folder.filePath(written)).startsWith('<'));
    QCOMPARE(path(), writes ? folder.filePath(written) : before);
    const QStringList questions = named.isEmpty()
            ? QStringList()
            : QStringList{QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(named)};
    QCOMPARE(dialogs.questions, questions);
    // Only No opens the dialog again, where the name typed was.
    QCOMPARE(dialogs.saveDirectories.size(), writes ? 1 : 2);
    if (!writes)
        QCOMPARE(dialogs.saveDirectories.last(), folder.filePath(typed));
}

// A saved map lists its groups by uid, the holders of the stage's wall rows
// before the rows: opened again through the menus, the Groups tree shows
// each group once, the rows beneath their holder once each.
void TestMainWindowMapFiles::theStageSavedAndOpenedAgainShowsEachGroupOnce()
{
    const QString copy = sandboxPath(QStringLiteral("stage/stage.map"));
    QVERIFY(QDir().mkpath(QFileInfo(copy).absolutePath()));
    QVERIFY(QFile::copy(ExampleMap, copy));
    QVERIFY(QFile::copy(QFileInfo(ExampleMap).dir().filePath(QStringLiteral("stage-plan.png")),
                        QFileInfo(copy).dir().filePath(QStringLiteral("stage-plan.png"))));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    openMap(copy);
    form()->actionSave_Map->trigger();
    m_window->finishMapWrites();
    openMap(copy);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    const MapModel *model = m_window->mapModel();
    int groups = 0;
    const QHash<quint64, Group *> all = model->groups();
    for (const Group *group : all)
        groups += group->type() == Group::SingleLight ? 0 : 1;
    TreeViewWidget *tree = m_window->elementsWidget()->groupsTree();
    QList<quint64> uids;
    QStringList paths;
    collectRows(*tree->getProxyModel(), QModelIndex(), uids, paths);
    QCOMPARE(uids.size(), groups);
    QCOMPARE(QSet<quint64>(uids.cbegin(), uids.cend()).size(), groups);
    QStringList wallRows;
    for (const QString &path : std::as_const(paths)) {
        if (path.startsWith(QLatin1String("LED Wall Rows/")))
            wallRows.append(path.mid(14));
    }
    QCOMPARE(wallRows, QStringList({"Wall Row 1", "Wall Row 2", "Wall Row 3", "Wall Row 4", "Wall Row 5",
                                    "Wall Row 6", "Wall Row 7", "Wall Row 8"}));
    // What the user sees, the holder opened.
    QTreeView *view = tree->getTreeView();
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        if (view->model()->index(r, 0).data().toString() == QLatin1String("LED Wall Rows"))
            view->expand(view->model()->index(r, 0));
    }
    QStringList shown;
    for (QModelIndex i = view->model()->index(0, 0); i.isValid(); i = view->indexBelow(i))
        shown.append(i.data().toString());
    QCOMPARE(shown.count(QStringLiteral("Wall Row 1")), 1);
    QCOMPARE(shown.size(), QSet<QString>(shown.cbegin(), shown.cend()).size());
}

QTEST_MAIN(TestMainWindowMapFiles)
#include "tst_mainwindowmapfiles.moc"
