#include "MainWindowTestSupport.h"

#include "app/Lumaweave4Form.h"
#include "undo/UndoFramework.h"
#include "color/VTColor.h"
#include "model/Group.h"
#include "model/MapModel.h"
#include "panels/EffectPropertyModel.h"
#include "panels/GroupPropertyModel.h"
#include "panels/PropertiesWidget.h"
#include "panels/PropertySortFilterProxyModel.h"
#include "show/Effect.h"
#include "show/MetaEffect.h"
#include "show/Show.h"

#include <QDir>
#include <QSignalSpy>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QUndoStack>
#include <QtTest>

// The window's map sends its frames through the process-wide NetworkManager
// to loopback fixtures, so these tests hold the lighting ports like the
// network tests do.

namespace {
const QString StageMap = QDir::cleanPath(QStringLiteral(LW_TEST_DATA_DIR "/../../show/data/show13_stage.map"));
const QString LinksShow = QDir::cleanPath(QStringLiteral(LW_TEST_DATA_DIR "/../../show/data/show13_links.sho"));
constexpr int CrossFadeEid = 2;
} // namespace

// Selecting an effect block shows its properties in the panel, and an edit
// in the panel is an undoable change of the effect.
class TestMainWindowProperties : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void selectingAnEffectShowsItsPropertiesAndAnEditIsUndoable();
    void selectionOffTheShowPageLeavesThePanel();
    void aSelectedGroupShowsItsProperties();
    void singleGroupFlagSwitchesThePage_data();
    void singleGroupFlagSwitchesThePage();
    void typedTimes_data();
    void typedTimes();

private:
    QString shownValue(const QString &caption) const;

    std::unique_ptr<SettingsSandbox> m_sandbox;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<Lumaweave4> m_window;
};

void TestMainWindowProperties::init()
{
    m_sandbox = std::make_unique<SettingsSandbox>();
    m_dialogs = ScriptedDialogs();
    m_window = std::make_unique<Lumaweave4>(nullptr, &m_dialogs);
    m_dialogs.openAnswer = StageMap;
    m_window->ui()->actionLoad_Map->trigger();
    m_window->ui()->actionShow->trigger();
    m_dialogs.openAnswer = LinksShow;
    m_window->ui()->actionOpen_show->trigger();
    QVERIFY(m_window->currentShow()->rootEffect()->childByEid(CrossFadeEid));
}

void TestMainWindowProperties::cleanup()
{
    m_window.reset();
    m_sandbox.reset();
}

QString TestMainWindowProperties::shownValue(const QString &caption) const
{
    const QAbstractItemModel *model = m_window->propertiesWidget()->tableView()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data().toString() == caption)
            return model->index(row, 1).data().toString();
    }
    return QStringLiteral("<none>");
}

void TestMainWindowProperties::selectingAnEffectShowsItsPropertiesAndAnEditIsUndoable()
{
    Show *show = m_window->currentShow();
    Effect *effect = show->rootEffect()->childByEid(CrossFadeEid);
    PropertiesWidget *panel = m_window->propertiesWidget();
    QSignalSpy highlighted(m_window.get(), &Lumaweave4::signalSelectEffect);

    show->handleEffectItemSelected(CrossFadeEid);
    QCOMPARE(panel->currentPage(), PropertiesWidget::PropertiesPage);
    auto *model = qobject_cast<EffectPropertyModel *>(panel->proxyModel()->sourceModel());
    QVERIFY(model);
    QCOMPARE(model->effect(), effect);
    QCOMPARE(shownValue(QStringLiteral("Effect Type")), QStringLiteral("Cross Fade"));
    QCOMPARE(highlighted.last().at(0).toString(), QStringLiteral("Cross Fade"));

    // An edit typed into the table goes through the show's history.
    QUndoStack *history = UndoFramework::instance()->history(UndoFramework::ShowPage);
    const int steps = history->count();
    const double before = effect->property("m_time").toDouble();
    QTableView *view = panel->tableView();
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        if (view->model()->index(row, 0).data().toString() == QLatin1String("Cycle Time"))
            QVERIFY(view->model()->setData(view->model()->index(row, 1), QStringLiteral("0:07.5")));
    }
    QCOMPARE(effect->property("m_time").toDouble(), 7.5);
    QCOMPARE(history->count(), steps + 1);
    QCOMPARE(shownValue(QStringLiteral("Cycle Time")), QStringLiteral("0:07.50"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    history->undo();
    QCOMPARE(effect->property("m_time").toDouble(), before);

    // No effect selected: the info page.
    show->handleEffectItemSelected(999);
    QCOMPARE(panel->currentPage(), PropertiesWidget::InfoPage);
    QCOMPARE(highlighted.last().at(0).toString(), QString());
}

void TestMainWindowProperties::selectionOffTheShowPageLeavesThePanel()
{
    m_window->ui()->actionLayout->trigger();
    PropertiesWidget *panel = m_window->propertiesWidget();
    panel->setPropertiesPage(PropertiesWidget::InfoPage);
    m_window->currentShow()->handleEffectItemSelected(CrossFadeEid);
    QCOMPARE(panel->currentPage(), PropertiesWidget::InfoPage);
    QVERIFY(!panel->proxyModel()->sourceModel()
            || !qobject_cast<EffectPropertyModel *>(panel->proxyModel()->sourceModel()));
}

void TestMainWindowProperties::aSelectedGroupShowsItsProperties()
{
    Group *group = m_window->mapModel()->groups().begin().value();
    PropertiesWidget *panel = m_window->propertiesWidget();
    QSignalSpy highlighted(m_window.get(), &Lumaweave4::signalSelectEffect);
    m_window->handleGroupSelection(new GroupPropertyModel(group, false));
    QCOMPARE(panel->currentPage(), PropertiesWidget::PropertiesPage);
    QVERIFY(!panel->deleteGroupButton()->isHidden());
    QCOMPARE(panel->tableView()->model()->index(0, 1).data().toString(), group->getName());
    QCOMPARE(highlighted.last().at(0).toString(), QString());

    // The map deleting any group sends the panel back to its info page.
    emit m_window->mapModel()->deletedGroup(quint64(0x7777));
    QCOMPARE(panel->currentPage(), PropertiesWidget::InfoPage);
}

void TestMainWindowProperties::singleGroupFlagSwitchesThePage_data()
{
    QTest::addColumn<bool>("single");
    QTest::addColumn<int>("page");
    QTest::newRow("one group") << true << int(PropertiesWidget::PropertiesPage);
    QTest::newRow("none or several") << false << int(PropertiesWidget::InfoPage);
}

void TestMainWindowProperties::singleGroupFlagSwitchesThePage()
{
    QFETCH(bool, single);
    QFETCH(int, page);
    m_window->handleSingleGroupSelected(single);
    QCOMPARE(int(m_window->propertiesWidget()->currentPage()), page);
}

void TestMainWindowProperties::typedTimes_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value"); // invalid: refused, the effect as it was
    QTest::newRow("no time: refused, not 0") << "Cycle Time" << "abc" << "m_time" << QVariant();
    QTest::newRow("50 days: held at the longest time") << "Fade out" << "50d" << "m_fadeout"
                                                       << QVariant(2147483647u);
}

// A time typed into the panel of the running window: what is no time
// changes nothing; what is longer than an effect can hold is held.
void TestMainWindowProperties::typedTimes()
{
    QFETCH(QString, caption);
    QFETCH(QString, typed);
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    Show *show = m_window->currentShow();
    Effect *effect = show->rootEffect()->childByEid(CrossFadeEid);
    show->handleEffectItemSelected(CrossFadeEid);
    QUndoStack *history = UndoFramework::instance()->history(UndoFramework::ShowPage);
    const int steps = history->count();
    const QVariant before = effect->property(qPrintable(property));
    QTableView *view = m_window->propertiesWidget()->tableView();
    const QString shownBefore = shownValue(caption);
    if (!value.isValid())
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Failed to parse simplified time string: "));
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        if (view->model()->index(row, 0).data().toString() == caption)
            QCOMPARE(view->model()->setData(view->model()->index(row, 1), typed), value.isValid());
    }
    if (value.isValid()) {
        QCOMPARE(effect->property(qPrintable(property)).toUInt(), value.toUInt());
        QCOMPARE(history->count(), steps + 1);
    } else {
        QCOMPARE(effect->property(qPrintable(property)), before);
        QCOMPARE(history->count(), steps);
        QCOMPARE(shownValue(caption), shownBefore);
    }
}

QTEST_MAIN(TestMainWindowProperties)
#include "tst_mainwindowproperties.moc"
