/*
 * Qt Test cases drive the create, modify and update modes of a group dialog by clicking its
 * widgets, and then check both the map model and the undo history. Before each case a fresh model
 * with a three by three grid of lights is loaded and the shared history is emptied, so step counts
 * start at zero. Cases mostly build a starting group through the dialog itself, open a second
 * dialog on it, press a button and compare the children as letters. Many then undo, and some redo,
 * to prove that one press makes one reversible step.
 */
#include "ShowTestMap.h"

#include "model/GroupUndoCommands.h"
#include "undo/UndoFramework.h"
#include "model/Group.h"
#include "model/MapModel.h"
#include "panels/CreateGroupDialog.h"
#include "panels/CreateGroupDialogForm.h"
#include "panels/GroupDialogConstants.h"
#include "show/RowData.h"
#include "show/TimelineRows.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUndoStack>
#include <QtTest>

#include <memory>

#include <memory>

namespace {

using namespace GroupOrdering;

// The stack belongs to the framework's single instance, so it outlives every test and every model.
// Its counts and indexes mean something only because init() clears it.
QUndoStack *mapHistory()
{
    return UndoFramework::instance()->history(UndoFramework::LayoutPage);
}

// Lights as letters (uid 1 is a); a sub-group as its lights' letters; a
// child the model does not know as "?".
QString childrenText(const MapModel &model, const Group &group)
{
    // Words from sub-groups keep their order, but lights held directly are gathered into one word
    // that goes first, wherever they stand among the children. A group made of light a, a
    // sub-group of b and c, and then light d reads "ad bc".
    QStringList words;
    QString lights;
    for (quint64 uid : group.children()) {
        // A single-light group counts as a light here, so it gives a letter instead of a word of
        // its own.
        if (const Group *sub = model.getGroup(uid); sub && sub->type() != Group::SingleLight) {
            words.append(childrenText(model, *sub));
        } else {
            // Uid 1 gives a and uid 9 gives i, so the letters are readable only for small uids
            // such as those of the test grid.
            lights += model.getLight(uid) ? QChar(char16_t(u'a' + uid - 1)) : QChar(u'?');
        }
    }
    // Without this check a group made only of sub-groups would start with an empty word, and the
    // joined text would get a leading space.
    if (!lights.isEmpty())
        words.prepend(lights);
    return words.join(QLatin1Char(' '));
}

// The dialog is never run with exec(); click() calls the connected slots before it returns, so the
// result, the model and the history can be read on the next line.
void clickOk(CreateGroupDialog &dialog)
{
    dialog.ui()->buttonBox->button(QDialogButtonBox::Ok)->click();
}

// The re-order button has to come first: when a click-order group is being modified, choosing it
// sets the panel back to Top and the first option, which would wipe out earlier choices. Both
// numbers must be ids known to the button groups, since button() returns null for others.
void chooseReorder(CreateGroupDialog &dialog, int startingPoint, int option)
{
    dialog.ui()->reorderRadioButton->click();
    dialog.ui()->buttonGroupStartingPoint->button(startingPoint)->click();
    dialog.ui()->buttonGroupReorderingOptions->button(option)->click();
}

// Click order here equals reading order on the grid, so a group made with it and left in click
// order reads "abcdefghi".
const QList<quint64> AllNine = {1, 2, 3, 4, 5, 6, 7, 8, 9};

} // namespace

// Qt Test runs each private slot as a case, with init() before and cleanup() after it. A slot
// ending in _data feeds rows to the slot of the same name, and init() and cleanup() then run
// around each row.
class TestGroupDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void formTextsAndNames();
    void optionIconsFollowTheStartingPoint();
    void createWithClickOrder();
    void createReordered_data();
    void createReordered();
    void createSynchronizedFromTopLeft();
    void modifyKeepingClickOrderOnlyRenames();
    void modifyAsksBeforeLeavingClickOrder_data();
    void modifyAsksBeforeLeavingClickOrder();
    void modifyReorderedGroupRebuildsIt();
    void modifyKeepsASharedSubgroup();
    void modifyKeepsASubgroupThatRowsPlayOn();
    void modifyOfAHeldGroupMakesANewGroup();
    void modifyWithAForeignOrderCode();
    void updateWithClickOrder();
    void updateReordered();
    void emptyNameBecomesNewGroup_data();
    void emptyNameBecomesNewGroup();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void closingWhileTheNameIsEditedIsSafe();

private:
    // A nested group of the lights made through the create dialog.
    Group *createGroup(const QString &name, const QList<quint64> &lights, int startingPoint = -1,
                       int option = 0);
    // Sub-groups count too, so comparing this before a change and after its undo also reveals
    // sub-groups left behind. The cast gives QCOMPARE the same type on both sides.
    int groupCount() const { return int(m_model->groups().size()); }

    // Replaced for each case, so Group pointers must not be kept from one case to the next.
    std::unique_ptr<MapModel> m_model;
};

// The page is made active before any dialog can push a command, because the tests look for the
// steps on that page's stack. If loading the grid fails, Qt Test skips the case.
void TestGroupDialog::init()
{
    UndoFramework::instance()->setActivePage(UndoFramework::LayoutPage);
    mapHistory()->clear();
    m_model = std::make_unique<MapModel>();
    // a b c / d e f / g h i, 12 units apart.
    QVERIFY(ShowTestMap::load(*m_model, ShowTestMap::grid(3, 3, 12)));
}

// The history goes before the model: undo() is given no model, so commands have to reach it by
// themselves, and ones left on the stack would outlive what they act on.
void TestGroupDialog::cleanup()
{
    mapHistory()->clear();
    m_model.reset();
}

// Goes through a real create dialog, so it adds one step to the history, and the next step in a
// test is command 1. The default starting point of -1 is not a valid one and leaves the dialog on
// click order. The result is null if the dialog added no group.
Group *TestGroupDialog::createGroup(const QString &name, const QList<quint64> &lights,
                                    int startingPoint, int option)
{
    CreateGroupDialog dialog(m_model.get(), lights);
    dialog.ui()->lineEditGroupName->setText(name);
    if (isStartingPoint(startingPoint))
        chooseReorder(dialog, startingPoint, option);
    clickOk(dialog);
    return m_model->getGroup(dialog.groupUid());
}

// Texts and object names are compared literally, so renaming a widget or rewording a label means
// changing this test as well.
void TestGroupDialog::formTextsAndNames()
{
    CreateGroupDialog create(m_model.get(), AllNine);
    const CreateGroupDialogForm *ui = create.ui();
    QCOMPARE(create.objectName(), QStringLiteral("CreateGroupDialog"));
    QCOMPARE(create.windowTitle(), QStringLiteral("Create Group"));
    QCOMPARE(create.minimumSize(), QSize(486, 250));
    QCOMPARE(create.maximumSize(), QSize(486, 458));
    QCOMPARE(ui->groupNameLabel->text(), QStringLiteral("Group Name"));
    QCOMPARE(ui->lineEditGroupName->text(), QStringLiteral("New Group"));
    QCOMPARE(ui->orderingLabel->text(), QStringLiteral("Ordering"));
    QCOMPARE(ui->clickOrderRadioButton->text(), QStringLiteral("Click Order"));
    QCOMPARE(ui->reorderRadioButton->text(), QStringLiteral("Re-order starting from:"));
    QCOMPARE(ui->createSubgroupsLabel->text(), QStringLiteral("Starting Point"));
    QCOMPARE(ui->reorderingLabel->text(), QStringLiteral("Re-ordering\nOptions"));
    QCOMPARE(ui->label_2->text(), QStringLiteral("Chasing"));
    QCOMPARE(ui->synchronizedLabel->text(), QStringLiteral("Synchronized"));
    QCOMPARE(ui->groupBoxOrderLabel->text(), QStringLiteral("Top"));
    QVERIFY(ui->groupBoxOrder->title().isEmpty());
    QVERIFY(ui->clickOrderRadioButton->isChecked());
    // isHidden() is used because the dialog is never shown: isVisible() would be false for the
    // panel in either state.
    QVERIFY(ui->reOrderWidget->isHidden());
    QCOMPARE(create.dialogMode(), int(GroupDialogMode::Create));
    QCOMPARE(create.startingPoint(), ClickOrderButtonId);
    // The uid is fixed when the dialog opens, but no group has it until OK. That lets the tests
    // ask for groupUid() before and after the press.
    QVERIFY(create.groupUid() != 0 && !m_model->getGroup(create.groupUid()));
    for (const char *name : {"lineEditGroupName", "reOrderWidget", "groupBoxOrder", "startTopRadioButton",
                             "startTopRightRadioButton", "startRightRadioButton", "startBottomRightRadioButton",
                             "startBottomRadioButton", "startBottomLeftRadioButton", "startLeftRadioButton",
                             "startTopLeftRadioButton", "chasingOption1Icon", "chasingOption4Icon",
                             "chasingRadioButton1", "chasingRadioButton4", "synchronizedOptionIcon",
                             "synchronizedRadioButton", "label", "label_3", "buttonBox"})
        QVERIFY2(create.findChild<QWidget *>(QLatin1String(name)), name);
    // Ids of the button groups are the order code's parts.
    QCOMPARE(ui->buttonGroupOrdering->id(ui->clickOrderRadioButton), 40);
    QCOMPARE(ui->buttonGroupOrdering->id(ui->reorderRadioButton), 41);
    QCOMPARE(ui->buttonGroupStartingPoint->id(ui->startBottomLeftRadioButton), 5);
    QCOMPARE(ui->buttonGroupStartingPoint->id(ui->startTopLeftRadioButton), 7);
    QCOMPARE(ui->buttonGroupReorderingOptions->id(ui->synchronizedRadioButton), 4);

    // Choosing re-ordering shows the panel and grows the dialog within its bounds.
    const int closedHeight = create.height();
    // A click, not setChecked(), takes the same path as a user's choice. The upper bound of 458
    // checked below is the maximum height set for the dialog.
    ui->reorderRadioButton->click();
    QVERIFY(!ui->reOrderWidget->isHidden());
    QCOMPARE(create.startingPoint(), int(Top));
    QVERIFY(create.height() > closedHeight && create.height() <= 458);
    ui->startBottomRightRadioButton->click();
    QCOMPARE(ui->groupBoxOrderLabel->text(), QStringLiteral("Bottom Right"));
    ui->clickOrderRadioButton->click();
    QVERIFY(ui->reOrderWidget->isHidden());
    QCOMPARE(create.startingPoint(), ClickOrderButtonId);

    // Added straight to the model, without a history step. The constructor arguments then decide
    // the mode: a group alone means modify, a group with a list of lights means update.
    auto *group = new Group(Group::Nested, 0x5000, QStringLiteral("Hall"));
    QVERIFY(m_model->addGroup(group));
    CreateGroupDialog modify(m_model.get(), group);
    QCOMPARE(modify.windowTitle(), QStringLiteral("Modify Group"));
    QCOMPARE(modify.dialogMode(), int(GroupDialogMode::Modify));
    CreateGroupDialog update(m_model.get(), group, {1});
    QCOMPARE(update.windowTitle(), QStringLiteral("Update Group"));
    QCOMPARE(update.dialogMode(), int(GroupDialogMode::Update));
    QCOMPARE(update.ui()->lineEditGroupName->text(), QStringLiteral("Hall"));
}

void TestGroupDialog::optionIconsFollowTheStartingPoint()
{
    CreateGroupDialog dialog(m_model.get(), AllNine);
    const CreateGroupDialogForm *ui = dialog.ui();
    ui->reorderRadioButton->click();
    QLabel *const icons[] = {ui->chasingOption1Icon, ui->chasingOption2Icon, ui->chasingOption3Icon,
                             ui->chasingOption4Icon, ui->synchronizedOptionIcon};
    // Keyed by raw pixel bytes. The byte array makes its own copy, which is needed because the
    // image is gone at the end of each pass.
    QSet<QByteArray> seen;
    for (int point = 0; point < StartingPointCount; ++point) {
        ui->buttonGroupStartingPoint->button(point)->click();
        QCOMPARE(ui->groupBoxOrderLabel->text(), QLatin1String(startingPointNames[size_t(point)]));
        for (QLabel *icon : icons) {
            // Every icon of every starting point exists and differs from the others.
            const QPixmap pixmap = icon->pixmap();
            QVERIFY2(!pixmap.isNull(), qPrintable(icon->objectName()));
            const QImage image = pixmap.toImage();
            seen.insert(QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()));
        }
    }
    // A set drops duplicates, so the full product is reached only if no two pictures are alike: 8
    // starting points with 5 options give 40.
    QCOMPARE(int(seen.size()), StartingPointCount * OptionCount);
}

void TestGroupDialog::createWithClickOrder()
{
    // No light has this uid. It must still be stored in its place among the children, and survive
    // undo and redo.
    const quint64 unknown = 0xBADBAD;
    const int groups = groupCount();
    CreateGroupDialog dialog(m_model.get(), {5, 1, unknown, 9, 3});
    clickOk(dialog);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    Group *group = m_model->getGroup(dialog.groupUid());
    QVERIFY(group);
    QCOMPARE(group->children(), (QList<quint64>{5, 1, unknown, 9, 3}));
    QCOMPARE(group->order(), 40);
    QCOMPARE(group->type(), int(Group::Nested));
    QCOMPARE(group->getName(), QStringLiteral("New Group"));
    QCOMPARE(mapHistory()->count(), 1);
    QVERIFY(dynamic_cast<const CreateGroupCommand *>(UndoFramework::commandOf(mapHistory()->command(0))));
    mapHistory()->undo();
    QVERIFY(!m_model->getGroup(dialog.groupUid()));
    QCOMPARE(groupCount(), groups);
    mapHistory()->redo();
    // The group is looked up again by uid, because the pointer taken before the undo need not be
    // valid after the redo.
    QCOMPARE(m_model->getGroup(dialog.groupUid())->children(), (QList<quint64>{5, 1, unknown, 9, 3}));
}

void TestGroupDialog::createReordered_data()
{
    QTest::addColumn<int>("startingPoint");
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("children");
    // The code is the starting point's id times 5 plus the option's id. Right is 2 and Chasing 2
    // is 1, so 2 * 5 + 1 = 11; the highest, Top Left synchronized, is 7 * 5 + 4 = 39, just below
    // the 40 of click order.
    QTest::addColumn<int>("code");
    // Rows run from the top and every second one is reversed: abc, then fed, then ghi.
    QTest::newRow("Top, chasing 1") << int(Top) << int(Chasing1) << "abcfedghi" << 0;
    // Columns run from the right, the first one upwards and then turning each time: ifc, beh, gda.
    QTest::newRow("Right, chasing 2") << int(Right) << int(Chasing2) << "ifcbehgda" << 11;
    // Rows run from the bottom, and each goes right to left without turning: ihg, fed, cba.
    QTest::newRow("Bottom, chasing 4") << int(Bottom) << int(Chasing4) << "ihgfedcba" << 23;
    // Lights equally far from the corner form one sub-group, so the diagonals hold 1, 2, 3, 2 and
    // 1 lights.
    QTest::newRow("Bottom Left, synchronized") << int(BottomLeft) << int(Synchronized)
                                               << "g hd iea fb c" << 29;
    QTest::newRow("Left, synchronized") << int(Left) << int(Synchronized) << "gda heb ifc" << 34;
}

// The result must depend on the lights' positions and not on the click order. Light 2 is given
// twice, yet b appears once in each expected text.
void TestGroupDialog::createReordered()
{
    QFETCH(int, startingPoint);
    QFETCH(int, option);
    QFETCH(QString, children);
    QFETCH(int, code);
    const int groups = groupCount();
    // Given in a scrambled click order, with one light twice.
    Group *group = createGroup(QStringLiteral("Hall"), {9, 2, 4, 1, 7, 3, 5, 8, 6, 2}, startingPoint, option);
    QVERIFY(group);
    QCOMPARE(childrenText(*m_model, *group), children);
    QCOMPARE(group->order(), code);
    QCOMPARE(mapHistory()->count(), 1);
    // For the synchronized rows this one undo must remove the sub-groups as well, or the count
    // would stay above its old value.
    mapHistory()->undo();
    QCOMPARE(groupCount(), groups);
}

void TestGroupDialog::createSynchronizedFromTopLeft()
{
    Group *group = createGroup(QStringLiteral("Hall"), AllNine, TopLeft, Synchronized);
    QVERIFY(group);
    QCOMPARE(group->type(), int(Group::Nested));
    QCOMPARE(group->order(), 39);
    // A three by three grid has 3 + 3 - 1 = 5 diagonals seen from a corner.
    QCOMPARE(group->children().size(), 5);
    QStringList names;
    for (quint64 uid : group->children()) {
        const Group *sub = m_model->getGroup(uid);
        QVERIFY(sub);
        // The outer group is nested, while the sub-groups that hold the lights are plain.
        QCOMPARE(sub->type(), int(Group::Plain));
        names.append(sub->getName());
    }
    QCOMPARE(names, (QStringList{"Hall Subgroup 1", "Hall Subgroup 2", "Hall Subgroup 3",
                                 "Hall Subgroup 4", "Hall Subgroup 5"}));
    QCOMPARE(childrenText(*m_model, *group), QStringLiteral("a db gec hf i"));
    // One undo step takes the group and its sub-groups; redo brings them back.
    const QList<quint64> subs = group->children();
    // Kept for the lookup after redo, when the group pointer can no longer be relied on. The loop
    // below has its own uid, which hides this one.
    const quint64 uid = group->uid();
    mapHistory()->undo();
    for (quint64 uid : subs)
        QVERIFY(!m_model->getGroup(uid));
    mapHistory()->redo();
    QCOMPARE(childrenText(*m_model, *m_model->getGroup(uid)), QStringLiteral("a db gec hf i"));
}

void TestGroupDialog::modifyKeepingClickOrderOnlyRenames()
{
    Group *group = createGroup(QStringLiteral("Hall"), {3, 1, 2});
    CreateGroupDialog dialog(m_model.get(), group);
    QCOMPARE(dialog.lightIds(), (QList<quint64>{3, 1, 2}));
    QVERIFY(dialog.ui()->clickOrderRadioButton->isEnabled());
    QVERIFY(dialog.ui()->reOrderWidget->isHidden());
    dialog.ui()->lineEditGroupName->setText(QStringLiteral("Stage"));
    clickOk(dialog);
    // The same object must remain, not just a group with the same uid: a rename changes the group
    // in place.
    QCOMPARE(m_model->getGroup(dialog.groupUid()), group);
    QCOMPARE(group->getName(), QStringLiteral("Stage"));
    QCOMPARE(group->children(), (QList<quint64>{3, 1, 2}));
    QCOMPARE(group->order(), 40);
    // Step 0 is the creation in createGroup() and step 1 the rename, which is why command(1) is
    // examined.
    QCOMPARE(mapHistory()->count(), 2);
    QVERIFY(dynamic_cast<const ModifyGroupCommand *>(UndoFramework::commandOf(mapHistory()->command(1))));
    mapHistory()->undo();
    QCOMPARE(group->getName(), QStringLiteral("Hall"));
}

void TestGroupDialog::modifyAsksBeforeLeavingClickOrder_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("Cancel") << false;
    QTest::newRow("OK") << true;
}

// Leaving click order loses it for good, so the dialog asks first. The answer decides whether the
// click is taken back or the panel opens with its defaults.
void TestGroupDialog::modifyAsksBeforeLeavingClickOrder()
{
    QFETCH(bool, answer);
    Group *group = createGroup(QStringLiteral("Hall"), AllNine);
    CreateGroupDialog dialog(m_model.get(), group);
    const CreateGroupDialogForm *ui = dialog.ui();
    // Away from the defaults, so that OK visibly resets them.
    ui->startBottomRadioButton->setChecked(true);
    ui->synchronizedRadioButton->setChecked(true);
    QStringList asked;
    // Stands in for the message box, which would otherwise wait for a user. It captures local
    // variables by reference, so it may be called only while this function runs.
    dialog.setReorderQuestion([&](const QString &title, const QString &text) {
        asked << title << text;
        return answer;
    });
    ui->reorderRadioButton->click();
    // Comparing the whole list also proves that the question came exactly once, as a second one
    // would add two more entries.
    QCOMPARE(asked, (QStringList{"Reorder option",
                                 "If you switch to reordering, you won't be able to return to the click "
                                 "order, and you'll need to recreate the group if you want to use the "
                                 "click order."}));
    // After a refusal the button must jump back to click order, and OK must then leave order and
    // children as they were.
    if (!answer) {
        QVERIFY(ui->clickOrderRadioButton->isChecked());
        QVERIFY(ui->clickOrderRadioButton->isEnabled());
        QVERIFY(ui->reOrderWidget->isHidden());
        QCOMPARE(dialog.startingPoint(), ClickOrderButtonId);
        clickOk(dialog);
        QCOMPARE(group->order(), 40);
        QCOMPARE(childrenText(*m_model, *group), QStringLiteral("abcdefghi"));
        return;
    }
    QVERIFY(!ui->clickOrderRadioButton->isEnabled());
    QVERIFY(ui->reorderRadioButton->isChecked());
    QVERIFY(!ui->reOrderWidget->isHidden());
    QVERIFY(ui->startTopRadioButton->isChecked());
    QVERIFY(ui->chasingRadioButton1->isChecked());
    QCOMPARE(ui->groupBoxOrderLabel->text(), QStringLiteral("Top"));
    QCOMPARE(dialog.reorderingOption(), 0);
    clickOk(dialog);
    // Looked up by uid, since re-ordering may replace the group instead of changing it in place.
    Group *rebuilt = m_model->getGroup(dialog.groupUid());
    QVERIFY(rebuilt);
    QCOMPARE(rebuilt->order(), 0);
    QCOMPARE(childrenText(*m_model, *rebuilt), QStringLiteral("abcfedghi"));
}

void TestGroupDialog::modifyReorderedGroupRebuildsIt()
{
    Group *group = createGroup(QStringLiteral("Hall"), AllNine, BottomLeft, Synchronized);
    const quint64 uid = group->uid();
    const QList<quint64> oldSubs = group->children();
    CreateGroupDialog dialog(m_model.get(), group);
    const CreateGroupDialogForm *ui = dialog.ui();
    // The group was saved re-ordered and its click order is gone, so that choice is closed from
    // the start and no question is needed.
    QVERIFY(!ui->clickOrderRadioButton->isEnabled());
    QVERIFY(ui->reorderRadioButton->isChecked());
    QVERIFY(!ui->reOrderWidget->isHidden());
    QVERIFY(ui->startBottomLeftRadioButton->isChecked());
    QVERIFY(ui->synchronizedRadioButton->isChecked());
    QCOMPARE(ui->groupBoxOrderLabel->text(), QStringLiteral("Bottom Left"));
    QCOMPARE(dialog.startingPoint(), int(BottomLeft));
    // The children are five sub-groups; the dialog has to go down into them to collect the nine
    // lights.
    QCOMPARE(dialog.lightIds().size(), 9);

    ui->startTopRadioButton->click();
    ui->chasingRadioButton3->click();
    dialog.ui()->lineEditGroupName->setText(QStringLiteral("Stage"));
    clickOk(dialog);
    Group *rebuilt = m_model->getGroup(uid);
    QVERIFY(rebuilt);
    QCOMPARE(rebuilt->getName(), QStringLiteral("Stage"));
    // Top is 0 and Chasing 3 is 2, so the code is 0 * 5 + 2 = 2.
    QCOMPARE(rebuilt->order(), 2);
    QCOMPARE(childrenText(*m_model, *rebuilt), QStringLiteral("abcdefghi"));
    for (quint64 sub : oldSubs)
        QVERIFY(!m_model->getGroup(sub));
    // Removing five sub-groups, re-ordering and renaming together make one step on top of the
    // creation.
    QCOMPARE(mapHistory()->count(), 2);

    mapHistory()->undo();
    Group *restored = m_model->getGroup(uid);
    QCOMPARE(restored->getName(), QStringLiteral("Hall"));
    QCOMPARE(restored->order(), 29);
    // The old sub-groups must return under their old uids, because the restored children refer to
    // them by uid.
    QCOMPARE(restored->children(), oldSubs);
    QCOMPARE(childrenText(*m_model, *restored), QStringLiteral("g hd iea fb c"));
    mapHistory()->redo();
    QCOMPARE(childrenText(*m_model, *m_model->getGroup(uid)), QStringLiteral("abcdefghi"));
}

// A rebuild removes the group's old sub-groups, but one that another group also holds has to stay,
// or that group would be left with a child the model does not know.
void TestGroupDialog::modifyKeepsASharedSubgroup()
{
    Group *group = createGroup(QStringLiteral("Hall"), AllNine, Top, Synchronized);
    const quint64 shared = group->children().first();
    auto *other = new Group(Group::Nested, 0x7000, QStringLiteral("Other"));
    other->setChildren({shared});
    QVERIFY(m_model->addGroup(other));
    CreateGroupDialog dialog(m_model.get(), group);
    dialog.ui()->chasingRadioButton3->click();
    clickOk(dialog);
    // The other group still holds its row; the rebuilt group does not.
    QVERIFY(m_model->getGroup(shared));
    QCOMPARE(other->children(), QList<quint64>{shared});
    QCOMPARE(childrenText(*m_model, *m_model->getGroup(dialog.groupUid())), QStringLiteral("abcdefghi"));
}

// A row of the show plays on an old sub-group: the rebuild keeps it, so
// that the row still names a group, and takes the others.
void TestGroupDialog::modifyKeepsASubgroupThatRowsPlayOn()
{
    Group *group = createGroup(QStringLiteral("Hall"), AllNine, Top, Synchronized);
    const quint64 uid = group->uid();
    const QList<quint64> oldSubs = group->children();
    QCOMPARE(oldSubs.size(), 3);
    auto row = std::make_unique<RowData>(oldSubs[1], 1, QStringLiteral("On the middle row"));
    // The list holds a plain pointer while the unique_ptr owns the row. The row must be listed
    // before OK, as that is when the sub-groups to remove are chosen.
    timelineRows.append(row.get());
    CreateGroupDialog dialog(m_model.get(), group);
    dialog.ui()->chasingRadioButton3->click();
    clickOk(dialog);
    // Taken out before the first check: a failing QVERIFY returns at once, which would leave the
    // global list pointing to a destroyed row.
    timelineRows.removeOne(row.get());
    QVERIFY(!m_model->getGroup(oldSubs[0]));
    QVERIFY(m_model->getGroup(oldSubs[1]));
    QVERIFY(!m_model->getGroup(oldSubs[2]));
    QCOMPARE(childrenText(*m_model, *m_model->getGroup(uid)), QStringLiteral("abcdefghi"));
    QVERIFY(!m_model->getGroup(uid)->children().contains(oldSubs[1]));
    mapHistory()->undo();
    QCOMPARE(m_model->getGroup(uid)->children(), oldSubs);
    // The row has left the list by now, yet redo keeps the middle sub-group just as the first run
    // did.
    mapHistory()->redo();
    QVERIFY(m_model->getGroup(oldSubs[1]));
    QVERIFY(!m_model->getGroup(oldSubs[0]));
}

// When a parent group holds the group being re-ordered, changing it would also change the parent's
// content. The dialog therefore makes a separate group under a new uid.
void TestGroupDialog::modifyOfAHeldGroupMakesANewGroup()
{
    Group *group = createGroup(QStringLiteral("Hall"), {1, 2, 3}, Top, Chasing3);
    const quint64 uid = group->uid();
    auto *parent = new Group(Group::Nested, 0x7000, QStringLiteral("Parent"));
    parent->setChildren({uid});
    QVERIFY(m_model->addGroup(parent));
    const int groups = groupCount();
    CreateGroupDialog dialog(m_model.get(), group);
    // Only the starting point changes. Chasing 3 carries over from the old group, which gives the
    // code 2 * 5 + 2 = 12.
    dialog.ui()->startRightRadioButton->click();
    clickOk(dialog);
    // The held group stays as it was; the re-ordered one is new.
    QVERIFY(dialog.groupUid() != uid);
    QCOMPARE(m_model->getGroup(uid), group);
    QCOMPARE(childrenText(*m_model, *group), QStringLiteral("abc"));
    QCOMPARE(parent->children(), QList<quint64>{uid});
    Group *made = m_model->getGroup(dialog.groupUid());
    QVERIFY(made);
    QCOMPARE(childrenText(*m_model, *made), QStringLiteral("cba"));
    QCOMPARE(made->order(), 12);
    mapHistory()->undo();
    QVERIFY(!m_model->getGroup(dialog.groupUid()));
    // The parent was added without a history step, so the undo takes back only the new group.
    QCOMPARE(groupCount(), groups);
    QCOMPARE(childrenText(*m_model, *group), QStringLiteral("abc"));
}

void TestGroupDialog::modifyWithAForeignOrderCode()
{
    auto *group = new Group(Group::Nested, 0x6000, QStringLiteral("Odd"));
    group->setChildren({2, 1});
    // Above 40, so it is neither a re-order code nor click order. The dialog shows click order for
    // it, and OK must hand the number back unchanged instead of writing 40.
    group->setOrder(57);
    QVERIFY(m_model->addGroup(group));
    CreateGroupDialog dialog(m_model.get(), group);
    QVERIFY(dialog.ui()->clickOrderRadioButton->isChecked());
    clickOk(dialog);
    QCOMPARE(group->order(), 57);
    QCOMPARE(group->children(), (QList<quint64>{2, 1}));
}

// Updating replaces the lights as well as the name, and starts on click order even though the
// group was synchronized before. The group object stays the same, and undo returns its three
// sub-groups.
void TestGroupDialog::updateWithClickOrder()
{
    Group *group = createGroup(QStringLiteral("Hall"), AllNine, Top, Synchronized);
    const quint64 uid = group->uid();
    CreateGroupDialog dialog(m_model.get(), group, {8, 2, 5});
    QVERIFY(dialog.ui()->clickOrderRadioButton->isChecked());
    dialog.ui()->lineEditGroupName->setText(QStringLiteral("Centre"));
    clickOk(dialog);
    QCOMPARE(m_model->getGroup(uid), group);
    QCOMPARE(group->getName(), QStringLiteral("Centre"));
    QCOMPARE(group->children(), (QList<quint64>{8, 2, 5}));
    QCOMPARE(group->order(), 40);
    QVERIFY(dynamic_cast<const ModifyGroupCommand *>(UndoFramework::commandOf(mapHistory()->command(1))));
    mapHistory()->undo();
    QCOMPARE(group->getName(), QStringLiteral("Hall"));
    QCOMPARE(childrenText(*m_model, *group), QStringLiteral("abc def ghi"));
}

void TestGroupDialog::updateReordered()
{
    Group *group = createGroup(QStringLiteral("Hall"), {1, 2});
    CreateGroupDialog dialog(m_model.get(), group, {3, 6, 9, 2});
    chooseReorder(dialog, Right, Synchronized);
    clickOk(dialog);
    // From the right, the column c, f, i comes first and the lone b of the middle column second. A
    // single light still gets a sub-group of its own, hence "Hall Subgroup 2".
    QCOMPARE(childrenText(*m_model, *group), QStringLiteral("cfi b"));
    // Right is 2 and synchronized is 4, so the code is 2 * 5 + 4 = 14.
    QCOMPARE(group->order(), 14);
    QCOMPARE(m_model->getGroup(group->children().last())->getName(), QStringLiteral("Hall Subgroup 2"));
    mapHistory()->undo();
    QCOMPARE(group->children(), (QList<quint64>{1, 2}));
    QCOMPARE(group->order(), 40);
}

void TestGroupDialog::emptyNameBecomesNewGroup_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty") << "" << "New Group";
    QTest::newRow("blanks") << "   \t" << "New Group";
    // Blanks are not trimmed from a name that has other characters; only a name with nothing else
    // in it is replaced.
    QTest::newRow("leading blanks kept") << "  Hall" << "  Hall";
    QTest::newRow("only what a map cannot hold") << QStringLiteral("\x01\x0b\x1f") << "New Group";
}

void TestGroupDialog::emptyNameBecomesNewGroup()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    CreateGroupDialog dialog(m_model.get(), AllNine);
    QLineEdit *field = dialog.ui()->lineEditGroupName;
    field->setText(typed);
    // Return ends the editing, and the field itself must show the replaced name at that point,
    // before OK is pressed.
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(field->text(), shown);
    clickOk(dialog);
    // One step shows that Return and OK together create the group only once.
    QCOMPARE(mapHistory()->count(), 1);
    QCOMPARE(m_model->getGroup(dialog.groupUid())->getName(), shown);
}

void TestGroupDialog::cancelChangesNothing_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("create") << int(GroupDialogMode::Create);
    QTest::newRow("modify") << int(GroupDialogMode::Modify);
    QTest::newRow("update") << int(GroupDialogMode::Update);
}

void TestGroupDialog::cancelChangesNothing()
{
    QFETCH(int, mode);
    Group *group = createGroup(QStringLiteral("Hall"), {1, 2, 3}, Left, Chasing3);
    const int groups = groupCount();
    const int steps = mapHistory()->count();
    // Set up after createGroup(), so it counts only signals that come from the cancelled dialog.
    QSignalSpy changes(m_model.get(), &MapModel::updatedGroup);
    std::unique_ptr<CreateGroupDialog> dialog;
    if (mode == GroupDialogMode::Create)
        dialog = std::make_unique<CreateGroupDialog>(m_model.get(), AllNine);
    else if (mode == GroupDialogMode::Modify)
        dialog = std::make_unique<CreateGroupDialog>(m_model.get(), group);
    else
        dialog = std::make_unique<CreateGroupDialog>(m_model.get(), group, AllNine);
    dialog->ui()->lineEditGroupName->setText(QStringLiteral("Changed"));
    // click() works on widgets of a hidden panel too, so the same lines serve all three modes,
    // including those that open on click order.
    dialog->ui()->startBottomRadioButton->click();
    dialog->ui()->synchronizedRadioButton->click();
    dialog->ui()->buttonBox->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(groupCount(), groups);
    QCOMPARE(mapHistory()->count(), steps);
    QCOMPARE(changes.size(), 0);
    QCOMPARE(group->getName(), QStringLiteral("Hall"));
    QCOMPARE(childrenText(*m_model, *group), QStringLiteral("abc"));
}

// Needs a real, active window, because only a field that has the focus is still being edited when
// its dialog goes away.
void TestGroupDialog::closingWhileTheNameIsEditedIsSafe()
{
    // The field's end of editing comes while the dialog is destroyed.
    auto dialog = std::make_unique<CreateGroupDialog>(m_model.get(), AllNine);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    dialog->activateWindow();
    dialog->ui()->lineEditGroupName->setFocus();
    // Focus arrives through the window system some time after the request, so the check is
    // repeated until it holds or times out.
    QTRY_VERIFY(dialog->ui()->lineEditGroupName->hasFocus());
    dialog->ui()->lineEditGroupName->clear();
    // Destroyed with an empty name in the field, the case in which the end of editing would put in
    // the default name. No group may come of it.
    dialog.reset();
    QCOMPARE(mapHistory()->count(), 0);
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestGroupDialog)
#include "tst_groupdialog.moc"
