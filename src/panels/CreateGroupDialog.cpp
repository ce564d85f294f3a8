/*
 * Turns the choices made in the dialog into group edits recorded for undo. The public constructors
 * share a private one that builds and connects the form, then add the lights, uid and name of
 * their mode. Clicks update m_startingPoint and m_reorderingOption, and OK leads through
 * on_buttonBox_accepted to the accept method of the mode. Re-ordering in all modes ends in
 * runReorderPass, which stores the order code, measures the lights into rows, transforms the rows
 * and fills the group. That pass needs a group the model already holds.
 */
#include "panels/CreateGroupDialog.h"

#include "guicommon/DialogWindowFlags.h"
#include "model/GroupUndoCommands.h"
#include "undo/UndoFramework.h"
#include "model/Group.h"
#include "model/MapModel.h"
#include "model/StorableText.h"
#include "panels/CreateGroupDialogForm.h"
#include "panels/GroupDialogConstants.h"
#include "show/RowData.h"
#include "show/TimelineRows.h"
#include "show/WaitCursor.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>

namespace {

using namespace GroupOrdering;

// The id indexes the name table directly, so it is tested first; one that is no starting point
// gives an empty name.
QString startingPointName(int id)
{
    return isStartingPoint(id) ? QCoreApplication::translate(GroupDialogTexts::Context,
                                                             startingPointNames[size_t(id)])
                               : QString();
}

// Option numbers in the file names count from 1, while the button ids count from 0. The starting
// point is not checked here; updateOptionIcons does that before it calls.
QString chasingIcon(int startingPoint, int optionNumber)
{
    using namespace GroupDialogIcons;
    return Root + ChasingFolder + QLatin1String(stems[size_t(startingPoint)]) + OptionWord
            + QString::number(optionNumber) + Extension;
}

// The synchronized icons carry the stem after a prefix, with its first letter in upper case.
// Writing stem[0] needs a stem that is not empty.
QString synchronizedIcon(int startingPoint)
{
    using namespace GroupDialogIcons;
    QString stem = QLatin1String(stems[size_t(startingPoint)]);
    stem[0] = stem[0].toUpper();
    return Root + SynchronizedFolder + SynchronizedPrefix + stem + Extension;
}

const char *titleOf(int mode)
{
    switch (mode) {
    case GroupDialogMode::Modify: return GroupDialogTexts::ModifyTitle;
    case GroupDialogMode::Update: return GroupDialogTexts::UpdateTitle;
    default: return GroupDialogTexts::CreateTitle;
    }
}

} // namespace

CreateGroupDialog::CreateGroupDialog(MapModel *model, int mode, QWidget *parent)
    : QDialog(parent)
    , form(std::make_unique<CreateGroupDialogForm>())
    , m_mapModel(model)
    , m_startingPoint(ClickOrderButtonId)
    , m_dialogMode(mode)
{
    // Has to come first: the calls below work on widgets that setupUi creates.
    form->setupUi(this);
    connectButtons();
    setWindowFlags(DialogWindowFlags);
    // Replaces the create title that setupUi has put on the dialog.
    setWindowTitle(tr(titleOf(mode)));
    setModal(true);
    // Every mode opens on Top and the first chasing option, so that a
    // switch to re-ordering always shows a choice.
    checkOrderButtons(Top, Chasing1);
    // Follows checkOrderButtons because the pictures depend on which starting point is checked.
    updateOptionIcons();
    showReorderWidget(false);
}

CreateGroupDialog::CreateGroupDialog(MapModel *model, QList<quint64> lightIds, QWidget *parent)
    : CreateGroupDialog(model, GroupDialogMode::Create, parent)
{
    m_lightIds = std::move(lightIds);
    // The uid is taken when the dialog opens, so groupUid() can name the group before OK is
    // pressed. Without a model it is 0, and OK then does nothing.
    m_groupUid = model ? model->newUid() : 0;
    form->lineEditGroupName->setText(tr(GroupDialogTexts::DefaultName));
}

CreateGroupDialog::CreateGroupDialog(MapModel *model, Group *group, QList<quint64> lightIds,
                                     QWidget *parent)
    : CreateGroupDialog(model, GroupDialogMode::Update, parent)
{
    m_lightIds = std::move(lightIds);
    // Without a group the uid stays 0 and the name field keeps what the form gave it.
    if (group) {
        m_groupUid = group->uid();
        form->lineEditGroupName->setText(group->getName());
    }
}

CreateGroupDialog::CreateGroupDialog(MapModel *model, Group *group, QWidget *parent)
    : CreateGroupDialog(model, GroupDialogMode::Modify, parent)
{
    if (!group)
        return;
    m_lightIds = group->lightIds();
    m_groupUid = group->uid();
    form->lineEditGroupName->setText(group->getName());
    const int code = group->order();
    m_reorderingOption = code;
    // Click order, and codes no starting point owns (from files written
    // elsewhere), open in click order; keeping it leaves the code as it is.
    if (code < 0 || code >= ClickOrder)
        return;
    // Splits the order code into its two parts. A code of 2 * CodesPerStartingPoint + 1 opens on
    // starting point 2, the right, with option 1, the second chasing button.
    m_startingPoint = code / CodesPerStartingPoint;
    // A group that is already re-ordered cannot go back to click order here. The disabled button
    // also tells handleReorderButtonClicked that there is nothing left to ask.
    form->clickOrderRadioButton->setEnabled(false);
    // setChecked does not emit buttonClicked, so no handler runs and the panel has to be shown
    // explicitly below.
    form->reorderRadioButton->setChecked(true);
    checkOrderButtons(m_startingPoint, code % CodesPerStartingPoint);
    // Overwrites the plain starting point name that checkOrderButtons has just written, so it must
    // come after that call.
    form->groupBoxOrderLabel->setText(group->orderName());
    updateOptionIcons();
    showReorderWidget(true);
}

CreateGroupDialog::~CreateGroupDialog()
{
    // A dialog closed while the name field has the focus hides in the base
    // class's destructor, and the field then reports the end of editing to
    // a dialog that is gone.
    disconnect(form->lineEditGroupName, nullptr, this, nullptr);
}

// Gives the radio buttons their ids and connects the signals. The ids are more than labels:
// checkedId() is passed on as a starting point or option and ends up in the order code of the
// group.
void CreateGroupDialog::connectButtons()
{
    form->buttonGroupOrdering->addButton(form->clickOrderRadioButton, ClickOrderButtonId);
    form->buttonGroupOrdering->addButton(form->reorderRadioButton, ReorderButtonId);
    // The position in this array is the starting point id, clockwise from the top: top is 0, right
    // is 2, top left is 7. Moving an entry would change what stored order codes mean.
    QRadioButton *const points[StartingPointCount] = {
        form->startTopRadioButton,        form->startTopRightRadioButton,
        form->startRightRadioButton,      form->startBottomRightRadioButton,
        form->startBottomRadioButton,     form->startBottomLeftRadioButton,
        form->startLeftRadioButton,       form->startTopLeftRadioButton,
    };
    for (int id = 0; id < StartingPointCount; ++id)
        form->buttonGroupStartingPoint->addButton(points[id], id);
    // Here too the position is the id: the chasing options are 0 to 3 and the synchronized one is
    // 4.
    QRadioButton *const options[OptionCount] = {
        form->chasingRadioButton1, form->chasingRadioButton2, form->chasingRadioButton3,
        form->chasingRadioButton4, form->synchronizedRadioButton,
    };
    for (int id = 0; id < OptionCount; ++id)
        form->buttonGroupReorderingOptions->addButton(options[id], id);

    // buttonClicked reports clicks, not setChecked, so the dialog can set buttons from code
    // without re-entering its handlers.
    connect(form->buttonGroupOrdering, &QButtonGroup::buttonClicked, this,
            &CreateGroupDialog::handleReorderButtonClicked);
    connect(form->buttonGroupStartingPoint, &QButtonGroup::buttonClicked, this,
            &CreateGroupDialog::handleStartingPointButtonClicked);
    connect(form->buttonGroupReorderingOptions, &QButtonGroup::buttonClicked, this,
            &CreateGroupDialog::handleReorderingOptionsButtonClicked);
    connect(form->lineEditGroupName, &QLineEdit::editingFinished, this,
            &CreateGroupDialog::handleEditingFinished);
    // The dialog is accepted first, then the group is made.
    connect(form->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Qt calls the slots in the order they were connected. If the dialog runs in exec(), that call
    // returns only after this slot is done, so its caller finds the group already made. The slot
    // also has a name that connectSlotsByName would match; calling that as well would run it twice
    // for one OK.
    connect(form->buttonBox, &QDialogButtonBox::accepted, this,
            &CreateGroupDialog::on_buttonBox_accepted);
    connect(form->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CreateGroupDialog::showReorderWidget(bool shown)
{
    form->reOrderWidget->setVisible(shown);
    // Lets the dialog shrink or grow with the panel, within the height limits set by the form.
    adjustSize();
}

// Changes only the buttons and the label. m_startingPoint and m_reorderingOption stay as they are,
// so callers set them where needed. An id without a button leaves the current check alone.
void CreateGroupDialog::checkOrderButtons(int startingPointId, int optionId)
{
    if (QAbstractButton *button = form->buttonGroupStartingPoint->button(startingPointId))
        button->setChecked(true);
    if (QAbstractButton *button = form->buttonGroupReorderingOptions->button(optionId))
        button->setChecked(true);
    form->groupBoxOrderLabel->setText(startingPointName(startingPointId));
}

void CreateGroupDialog::updateOptionIcons()
{
    // Asks the button group and not m_startingPoint, which can hold the id of an ordering button
    // instead of a starting point.
    const int point = form->buttonGroupStartingPoint->checkedId();
    if (!isStartingPoint(point))
        return;
    const QSize size = form->chasingOption1Icon->size();
    QLabel *const chasing[ChasingOptionCount] = {form->chasingOption1Icon, form->chasingOption2Icon,
                                                 form->chasingOption3Icon, form->chasingOption4Icon};
    for (int i = 0; i < ChasingOptionCount; ++i)
        chasing[i]->setPixmap(QIcon(chasingIcon(point, i + 1)).pixmap(size));
    form->synchronizedOptionIcon->setPixmap(QIcon(synchronizedIcon(point)).pixmap(size));
}

// Switches between click order and re-ordering. Create and update mode show the panel at once,
// since their group is filled on OK anyway; modify mode asks first, as going on will replace an
// existing group.
void CreateGroupDialog::handleReorderButtonClicked(QAbstractButton *button)
{
    const int id = form->buttonGroupOrdering->id(button);
    // For click order this id is what acceptModify later tests for. For re-ordering it is a
    // placeholder until a starting point is read from the buttons.
    m_startingPoint = id;
    if (id == ClickOrderButtonId) {
        showReorderWidget(false);
        return;
    }
    if (id != ReorderButtonId)
        return;
    if (m_dialogMode != GroupDialogMode::Modify) {
        m_startingPoint = form->buttonGroupStartingPoint->checkedId();
        form->groupBoxOrderLabel->setText(startingPointName(m_startingPoint));
        // In modify mode an enabled click order button means the group is still in click order, so
        // the question is due. Once confirmed, or when the group opened re-ordered, the button is
        // disabled and a further click asks nothing.
        showReorderWidget(true);
    } else if (form->clickOrderRadioButton->isEnabled()) {
        confirmReorder();
    }
}

// Asks before a click-order group is re-ordered. On yes, click order is closed for the rest of the
// dialog and the panel opens on its first choices; on no, both the member and the radio button
// return to click order, so that OK only renames the group.
void CreateGroupDialog::confirmReorder()
{
    const QString title = tr(GroupDialogTexts::ReorderQuestionTitle);
    const QString text = tr(GroupDialogTexts::ReorderQuestion);
    bool confirmed = false;
    if (m_askReorder) {
        confirmed = m_askReorder(title, text);
    } else {
        QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok | QMessageBox::Cancel,
                        parentWidget(), DialogWindowFlags);
        // Enter pressed without thought then cancels instead of confirming.
        box.setDefaultButton(QMessageBox::Cancel);
        confirmed = box.exec() == QMessageBox::Ok;
    }
    if (confirmed) {
        form->clickOrderRadioButton->setEnabled(false);
        checkOrderButtons(Top, Chasing1);
        m_reorderingOption = Chasing1;
        updateOptionIcons();
        form->reOrderWidget->show();
    } else {
        // handleReorderButtonClicked has already stored the re-order id. Without this reset
        // acceptModify would rebuild the group although the user declined.
        m_startingPoint = ClickOrderButtonId;
        form->clickOrderRadioButton->setChecked(true);
        form->reOrderWidget->hide();
    }
    adjustSize();
}

void CreateGroupDialog::handleStartingPointButtonClicked(QAbstractButton *button)
{
    m_startingPoint = form->buttonGroupStartingPoint->id(button);
    form->groupBoxOrderLabel->setText(startingPointName(m_startingPoint));
    // Each starting point has its own set of option pictures.
    updateOptionIcons();
}

void CreateGroupDialog::handleReorderingOptionsButtonClicked(QAbstractButton *button)
{
    m_reorderingOption = form->buttonGroupReorderingOptions->id(button);
}

void CreateGroupDialog::handleEditingFinished()
{
    // What a map file cannot hold is left out when the name is stored, so a
    // name of nothing else is as blank as an empty one.
    QString name = StorableText::forXml(form->lineEditGroupName->text());
    // Works on a copy: a name that is not blank stays in the field exactly as typed.
    name.remove(QRegularExpression(GroupDialogTexts::LeadingSpace));
    if (name.isEmpty())
        form->lineEditGroupName->setText(tr(GroupDialogTexts::DefaultName));
}

// Reads both choices from the buttons again, because the members may hold something else by now:
// m_startingPoint the id of the re-order button, m_reorderingOption the whole order code with
// which modify mode opened. If either group has no valid check, the order of the group is left as
// it was.
void CreateGroupDialog::applyOrderSetting(Group *group)
{
    m_startingPoint = form->buttonGroupStartingPoint->checkedId();
    m_reorderingOption = form->buttonGroupReorderingOptions->checkedId();
    if (isStartingPoint(m_startingPoint) && isOption(m_reorderingOption))
        group->setOrder(orderCode(m_startingPoint, m_reorderingOption));
}

void CreateGroupDialog::calculatLightDistances(GroupReordering::LightRows &reorderLightList)
{
    if (!m_mapModel)
        return;
    // Adds to the list instead of replacing it, so runReorderPass passes in an empty one.
    reorderLightList.append(GroupReordering::calculatLightDistances(
            GroupReordering::placesOf(*m_mapModel, m_lightIds), m_startingPoint));
}

void CreateGroupDialog::rotateColomnsOrRows(GroupReordering::LightRows &lidList)
{
    lidList = GroupReordering::rotateColomnsOrRows(lidList);
}

void CreateGroupDialog::transformIntoSnake(GroupReordering::LightRows &lidList)
{
    lidList = GroupReordering::transformIntoSnake(lidList);
}

void CreateGroupDialog::reorderGroup(GroupReordering::LightRows &reorderLightList)
{
    reorderLightList = GroupReordering::reorderGroup(reorderLightList, m_startingPoint,
                                                     m_reorderingOption);
}

// The steps depend on their order: applyOrderSetting refreshes the two members that the distance
// and re-order steps read, and filling needs the finished rows. The model is used unchecked, as
// on_buttonBox_accepted has already returned when there is none.
void CreateGroupDialog::runReorderPass(Group *group)
{
    applyOrderSetting(group);
    GroupReordering::LightRows rows;
    calculatLightDistances(rows);
    reorderGroup(rows);
    GroupReordering::fillGroup(*m_mapModel, *group, rows,
                               form->synchronizedRadioButton->isChecked(),
                               form->lineEditGroupName->text());
}

void CreateGroupDialog::on_buttonBox_accepted()
{
    if (!m_mapModel)
        return;
    const QString name = form->lineEditGroupName->text();
    const bool clickOrder = form->clickOrderRadioButton->isChecked();
    // Each mode edits the group around the command it pushes.
    const UndoFramework::Recording recording;
    // The recording object lives until this method returns and so spans the whole accept call.
    switch (m_dialogMode) {
    case GroupDialogMode::Create: acceptCreate(name, clickOrder); break;
    case GroupDialogMode::Modify: acceptModify(name); break;
    case GroupDialogMode::Update: acceptUpdate(name, clickOrder); break;
    }
}

void CreateGroupDialog::acceptCreate(const QString &name, bool clickOrder)
{
    auto *group = new Group(Group::Nested, m_groupUid, name);
    if (clickOrder) {
        group->setOrder(ClickOrder);
        group->setChildren(m_lightIds);
    }
    // In click order the group is complete before it is pushed. Re-ordering works on a group in
    // the model, so there an empty group is pushed first and filled afterwards.
    UndoFramework::instance()->push(new CreateGroupCommand(m_mapModel, group, false));
    // Re-ordering fills the group where it is; a command that was not run
    // (no history to take it) has already freed it.
    if (!clickOrder && m_mapModel->getGroup(m_groupUid) == group) {
        WaitCursor wait;
        runReorderPass(group);
    }
}

void CreateGroupDialog::acceptModify(const QString &name)
{
    Group *group = m_mapModel->getGroup(m_groupUid);
    if (!group)
        return;
    // In click order only the name changes; children and order code are not touched. Any other
    // value rebuilds the group, even if the user changed nothing but the name of a re-ordered
    // group.
    if (m_startingPoint == ClickOrderButtonId) {
        auto *command = new ModifyGroupCommand(m_mapModel);
        // The two snapshots must enclose the change, or the command would hold no difference to
        // undo.
        command->takeBeforeSnapshot(group);
        group->setName(name);
        command->takeAfterSnapshot(group);
        UndoFramework::instance()->push(command);
        return;
    }
    rebuildModifiedGroup(name);
}

// Collects the children of the other groups, lights and sub-groups alike. If group 7 holds 8 and 9
// and group 10 holds 9, a call with 7 returns a set with 9 in it but not 8.
QSet<quint64> CreateGroupDialog::heldByOtherGroups(quint64 except) const
{
    // Single-light groups hold only their light, never a group.
    QSet<quint64> held;
    const QHash<quint64, Group *> groups = m_mapModel->groups();
    for (const Group *group : groups) {
        if (group->uid() == except || group->type() == Group::SingleLight)
            continue;
        for (quint64 child : group->children())
            held.insert(child);
    }
    return held;
}

void CreateGroupDialog::rebuildModifiedGroup(const QString &name)
{
    WaitCursor wait;
    // A group that another group holds stays as it is there; the rebuilt
    // one is a new group, undone as a creation.
    const QSet<quint64> held = heldByOtherGroups(m_groupUid);
    if (held.contains(m_groupUid)) {
        // From here groupUid() names the new group, and the old one keeps its uid, children and
        // name.
        m_groupUid = m_mapModel->newUid();
        auto *group = new Group(Group::Nested, m_groupUid, name);
        UndoFramework::instance()->push(new CreateGroupCommand(m_mapModel, group, false));
        if (m_mapModel->getGroup(m_groupUid) == group)
            runReorderPass(group);
        return;
    }
    // Not null: acceptModify has looked up the same uid just before.
    Group *old = m_mapModel->getGroup(m_groupUid);
    auto *command = new ModifyGroupCommand(m_mapModel);
    // Taken before anything is deleted, while the old group and its sub-groups are still in the
    // model.
    command->takeBeforeSnapshot(old);
    // The old sub-groups go with the old group; one that another group
    // shares stays, or that group would lose it, and so does one that rows
    // of the show play on, or the rows would name a group that is gone.
    QSet<quint64> played;
    // Rows without a target group add nothing.
    for (const RowData *row : std::as_const(timelineRows)) {
        if (const TargetGroupId id = row->getGroupId())
            played.insert(*id);
    }
    // A list of its own, so the loop does not depend on the old group while the model is being
    // changed.
    const QList<quint64> children = old->children();
    for (quint64 child : children) {
        // All three tests must pass. Of sub-groups 21, 22 and 23, where another group holds 22 and
        // a row plays 23, only 21 is deleted.
        if (holdsGroups(m_mapModel->getGroup(child)) && !held.contains(child) && !played.contains(child))
            m_mapModel->deleteGroup(child);
    }
    // Frees the uid for the rebuilt group, which keeps it so that references by uid still find a
    // group. The pointer in old must not be used after this.
    m_mapModel->deleteGroup(m_groupUid);
    auto *group = new Group(Group::Nested, m_groupUid, name);
    if (!m_mapModel->addGroup(group)) {
        delete group;
        delete command;
        return;
    }
    runReorderPass(group);
    // Comes after the pass so that the snapshot includes the filled group.
    command->takeAfterSnapshot(group);
    UndoFramework::instance()->push(command);
}

void CreateGroupDialog::acceptUpdate(const QString &name, bool clickOrder)
{
    Group *group = m_mapModel->getGroup(m_groupUid);
    if (!group)
        return;
    auto *command = new ModifyGroupCommand(m_mapModel);
    command->takeBeforeSnapshot(group);
    group->setName(name);
    // Empties the group for both branches, so the old lights do not mix with the new ones.
    group->clearChildren();
    if (clickOrder) {
        // A copy, so m_lightIds stays intact whatever replaceChildren does to its argument.
        QList<quint64> lights = m_lightIds;
        group->replaceChildren(lights);
        group->setOrder(ClickOrder);
    } else {
        WaitCursor wait;
        runReorderPass(group);
    }
    command->takeAfterSnapshot(group);
    UndoFramework::instance()->push(command);
}
