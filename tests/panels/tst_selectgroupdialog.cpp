/*
 * Checks the dialog in which the user picks one group of a map, by driving a real, shown window
 * with simulated clicks. A Chooser fills a map model, opens the dialog on it and expands the tree,
 * since a row inside a collapsed parent has no place to click. The tests then compare three things
 * that must agree: the rows on view, the state of the OK button, and the chosen uid as told by the
 * signal and by the getter. Expected rows are written as "parent/name" with the nearest parent
 * alone, so Spots reads "Truss/Spots" although Truss itself stands under Stage.
 */
#include "TreeRows.h"

#include "guicommon/DialogWindowFlags.h"
#include "model/Group.h"
#include "model/MapModel.h"
#include "panels/SelectGroupDialog.h"
#include "panels/TreeViewFilterProxyModel.h"
#include "panels/TreeViewModel.h"
#include "panels/TreeViewWidget.h"
#include "panels/TreeViewWidgetForm.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpacerItem>
#include <QTreeView>
#include <QtTest>

namespace {

constexpr quint64 Stage = 0x100;
constexpr quint64 Truss = 0x101;
constexpr quint64 Spots = 0x102;
constexpr quint64 Zones = 0x103;

// Two fixtures' own groups; "Stage" holds both and "Truss"; "Truss" holds
// "Spots"; the nested "Zones" holds "Truss" as well. A mark left by another
// tree on "Zones" says it is a sub-group, which it is not.
void fill(MapModel &model)
{
    // The fixtures' own groups take uids 1 and 2, which Stage and Spots name as children below.
    // They are there to prove that a held fixture group gets no row.
    for (quint64 light : {1, 2})
        model.addGroup(new Group(Group::SingleLight, light, QStringLiteral("Light %1").arg(light)));
    // Children are given as uids, not pointers, so Stage can name Truss before Truss has been
    // added.
    auto add = [&](quint64 uid, const char *name, QList<quint64> children, int type = Group::Plain) {
        auto *group = new Group(type, uid, QLatin1String(name));
        group->setChildren(children);
        model.addGroup(group);
        return group;
    };
    add(Stage, "Stage", {1, 2, Truss});
    add(Truss, "Truss", {Spots});
    add(Spots, "Spots", {2});
    // The false mark is set on purpose: a tree that trusted it would leave Zones out of the top
    // level.
    add(Zones, "Zones", {Truss}, Group::Nested)->setProperty("child", true);
}

struct Chooser
{
    // The dialog keeps the address of this model, so the model is declared first and is destroyed
    // last.
    MapModel model;
    std::unique_ptr<SelectGroupDialog> dialog;

    explicit Chooser(bool withGroups = true)
    {
        if (withGroups)
            fill(model);
        dialog = std::make_unique<SelectGroupDialog>(&model);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        // Without this, only the top level rows would be visible, and neither shown() nor at()
        // could reach "Stage/Truss".
        tree()->getTreeView()->expandAll();
    }

    TreeViewWidget *tree() const { return dialog->ui()->treeViewWidget; }
    QPushButton *ok() const { return dialog->ui()->buttonBox->button(QDialogButtonBox::Ok); }
    QWidget *viewport() const { return tree()->getTreeView()->viewport(); }

    QStringList shown() const { return TreeRows::shown(tree()->getTreeView()); }
    QPoint at(const QString &row) const { return TreeRows::centre(tree()->getTreeView(), row); }
};

} // namespace

class TestSelectGroupDialog : public QObject
{
    Q_OBJECT

private slots:
    void formAndTree();
    void clicksChooseAGroup();
    void doubleClickAccepts();
    void aMapWithoutGroupsCanOnlyBeCancelled();
};

void TestSelectGroupDialog::formAndTree()
{
    Chooser chooser;
    SelectGroupDialog &dialog = *chooser.dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Select a group to add the effect to..."));
    QCOMPARE(dialog.windowFlags() & DialogWindowFlags, DialogWindowFlags);
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    QCOMPARE(dialog.minimumWidth(), 330);
    QCOMPARE(dialog.ui()->treeViewWidget->objectName(), QStringLiteral("treeViewWidget"));
    QCOMPARE(dialog.ui()->treeViewWidget->minimumSize(), QSize(281, 281));
    QCOMPARE(dialog.ui()->buttonBox->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(chooser.tree()->getTreeView()->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(chooser.tree()->ui()->searchSpacer->sizeHint().width(), 0);

    // As the elements panel shows them, worked out from the map alone: each
    // group once, a held one beneath its holder with the lowest uid, at any
    // depth; fixtures' own groups never.
    QCOMPARE(chooser.shown(), QStringList({"Stage", "Stage/Truss", "Truss/Spots", "Zones"}));
    // Opening the dialog also puts the marks right: the false one on Zones is cleared, and Spots
    // gets one because Truss holds it.
    QVERIFY(!chooser.model.getGroup(Zones)->property("child").toBool());
    QVERIFY(chooser.model.getGroup(Spots)->property("child").toBool());
    QVERIFY(!chooser.ok()->isEnabled());
    QVERIFY(dialog.ui()->buttonBox->button(QDialogButtonBox::Cancel)->isEnabled());
    // With nothing chosen the id is zero, in step with the disabled OK button.
    QVERIFY(!dialog.getSelectedGroupId());
}

void TestSelectGroupDialog::clicksChooseAGroup()
{
    Chooser chooser;
    QSignalSpy chosen(chooser.dialog.get(), &SelectGroupDialog::signalGroupSelected);
    QTest::mouseClick(chooser.viewport(), Qt::LeftButton, Qt::NoModifier, chooser.at(QStringLiteral("Stage/Truss")));
    QVERIFY(chooser.ok()->isEnabled());
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.last().at(0).toULongLong(), Truss);
    QCOMPARE(chooser.dialog->getSelectedGroupId(), Truss);

    // Moving the choice to another row brings one more signal, not a separate one for the row that
    // was left.
    QTest::mouseClick(chooser.viewport(), Qt::LeftButton, Qt::NoModifier, chooser.at(QStringLiteral("Stage")));
    QCOMPARE(chosen.size(), 2);
    QCOMPARE(chosen.last().at(0).toULongLong(), Stage);
    // The chosen id must outlast the closing of the dialog, because the caller reads it after
    // accepting.
    chooser.ok()->click();
    QCOMPARE(chooser.dialog->result(), int(QDialog::Accepted));
    QCOMPARE(chooser.dialog->getSelectedGroupId(), Stage);
}

void TestSelectGroupDialog::doubleClickAccepts()
{
    Chooser chooser;
    QSignalSpy chosen(chooser.dialog.get(), &SelectGroupDialog::signalGroupSelected);
    // The point is taken while the dialog is open and serves both clicks, so they land on the same
    // row.
    const QPoint zones = chooser.at(QStringLiteral("Zones"));
    QTest::mouseClick(chooser.viewport(), Qt::LeftButton, Qt::NoModifier, zones);
    QTest::mouseDClick(chooser.viewport(), Qt::LeftButton, Qt::NoModifier, zones);
    QCOMPARE(chooser.dialog->result(), int(QDialog::Accepted));
    QVERIFY(!chooser.dialog->isVisible());
    QCOMPARE(chooser.dialog->getSelectedGroupId(), Zones);
    QCOMPARE(chosen.size(), 1); // the click, not the double click
}

void TestSelectGroupDialog::aMapWithoutGroupsCanOnlyBeCancelled()
{
    Chooser chooser(false);
    // This group arrives after the dialog was opened. The open tree must stay empty, and so must
    // the second dialog, which finds the group already in the map.
    chooser.model.addGroup(new Group(Group::SingleLight, 1, QStringLiteral("Light 1")));
    QVERIFY(chooser.shown().isEmpty());
    SelectGroupDialog again(&chooser.model);
    QCOMPARE(again.ui()->treeViewWidget->getProxyModel()->rowCount(), 0);
    QVERIFY(!again.ui()->buttonBox->button(QDialogButtonBox::Ok)->isEnabled());
    again.ui()->buttonBox->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(again.result(), int(QDialog::Rejected));
}

QTEST_MAIN(TestSelectGroupDialog)
#include "tst_selectgroupdialog.moc"
