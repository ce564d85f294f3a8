/*
 * Runs the elements panel: a stack of pages for devices, groups, effects and two introductions,
 * with tab buttons that choose among them. The map model feeds the device tree directly and the
 * group tree through GroupTreeFollower, which reports back when the tree has been updated.
 * Selections in the trees leave as signals, and selections made elsewhere come in through signals
 * of this same class that are wired to the trees. Groups are created through undo commands or
 * dialogs, while deletion is only requested by signal. setMapModel has to supply a map before
 * group dialogs or generation do anything.
 */
#include "panels/ElementsWidget.h"

#include "colorpicker/StyledWidgetPaint.h"
#include "model/Group.h"
#include "model/GroupUndoCommands.h"
#include "model/MapModel.h"
#include "panels/CreateGroupDialog.h"
#include "panels/DeviceModel.h"
#include "panels/DeviceTreeWidget.h"
#include "panels/EffectsTreeView.h"
#include "panels/ElementsConstants.h"
#include "panels/ElementsWidgetDialogs.h"
#include "panels/ElementsWidgetForm.h"
#include "panels/GenerateGroupsDialog.h"
#include "panels/GroupGeneration.h"
#include "panels/GroupPropertyModel.h"
#include "panels/GroupTreeFollower.h"
#include "panels/SearchWidget.h"
#include "panels/SortWidget.h"
#include "panels/TreeViewFilterProxyModel.h"
#include "panels/TreeViewItem.h"
#include "panels/TreeViewModel.h"
#include "panels/TreeViewWidget.h"
#include "undo/UndoFramework.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Looks a caption up in the panel's translation context; a string without a translation there
// comes back as it is.
QString text(const char *source)
{
    return QCoreApplication::translate(ElementsTexts::Context, source);
}

// The style sheet draws the chosen tab by the property: it reads it when
// the button is polished.
void setSelectedLook(QPushButton *button, bool selected)
{
    button->setProperty(ElementsProperties::Selected, selected);
    button->style()->unpolish(button);
    button->style()->polish(button);
}

} // namespace

// The order matters: the form makes the layouts that the trees go into, the follower needs the
// finished group tree, and the connections come last, so nothing emitted during set-up reaches
// this panel's slots.
ElementsWidget::ElementsWidget(QWidget *parent)
    : QWidget(parent)
    , m_form(std::make_unique<ElementsWidgetForm>())
    , m_ownDialogs(std::make_unique<WidgetElementsDialogs>())
{
    m_dialogs = m_ownDialogs.get();
    m_form->setupUi(this);
    // The trees do not exist yet. This works because setPage asks for a tree only on the Devices,
    // Groups and Effects pages.
    setPage(ElementsPages::First);
    m_layoutPageActive = true;

    m_effectLibrary = new EffectsTreeView(this);
    m_form->effectsTreeView->addWidget(m_effectLibrary);
    m_form->labelTextPart1->setText(text(ElementsTexts::NoGroups));
    m_form->generateGroupsButton->setText(text(ElementsTexts::GenerateGroups));
    m_form->labelTextPart2->setText(text(ElementsTexts::HighlightFixtures));

    // Created without a parent: adding the tree to the page's layout makes the page its parent.
    m_groupsTree = new TreeViewWidget();
    m_form->groupsPageLayout->addWidget(m_groupsTree);
    m_deviceTree = new DeviceTreeWidget();
    m_form->devicesPageLayout->addWidget(m_deviceTree);
    m_deviceTree->setNetworkPageMode(false);

    m_form->effectsButton->hide();
    m_modifyGroupAction = new QAction(text(ElementsTexts::ModifyGroup), this);
    m_deleteGroupAction = new QAction(text(ElementsTexts::DeleteGroup), this);
    m_deleteMultipleGroupsAction = new QAction(text(ElementsTexts::DeleteMultipleGroups), this);
    // The actions start hidden and are shown according to the selection, by updateGroupActions or
    // by the context menu.
    for (QAction *action : getGroupActions())
        action->setVisible(false);
    setTabButtonsEnabled(false);

    m_groupFollower = new GroupTreeFollower(m_groupsTree, this);

    selectTab(Tab::None);
    setPage(ElementsPages::First);
    connectParts();
}

ElementsWidget::~ElementsWidget()
{
    // The trees go first, while this panel is whole: what they tell on their
    // way out must not reach it.
    const QList<QObject *> children = findChildren<QObject *>();
    // Cuts the connections from each descendant to this panel and leaves those among the
    // descendants alone.
    for (QObject *child : children)
        disconnect(child, nullptr, this, nullptr);
    // The follower works on the group tree and so goes before it. Left to the QWidget destructor,
    // the trees would die after m_form and the other members had already gone.
    delete m_groupFollower;
    delete m_deviceTree;
    delete m_groupsTree;
}

void ElementsWidget::connectParts()
{
    ElementsWidgetForm *form = m_form.get();
    connect(form->sortWidget, &SortWidget::signalSortOrderChanged, m_effectLibrary,
            &EffectsTreeView::handleSortOrderChanged);
    connect(form->searchEffectsWidget, &SearchWidget::signalSearchTextChanged, m_effectLibrary,
            &EffectsTreeView::handleSearchTextChanged);
    connect(m_effectLibrary, &EffectsTreeView::signalResultCountChanged, form->sortWidget,
            &SortWidget::setResultCount);

    // These signals of the panel act as inputs: emitting one, from inside or outside, passes the
    // selection on to the device tree. The tree's own changes go the other way as
    // signalLightSelectionChanged.
    connect(this, &ElementsWidget::signalSelectFixture, m_deviceTree, &DeviceTreeWidget::selectLight);
    connect(this, &ElementsWidget::signalDeselectFixture, m_deviceTree, &DeviceTreeWidget::deselectLight);
    connect(this, &ElementsWidget::signalSelectFixtures, m_deviceTree, &DeviceTreeWidget::selectLights);
    connect(this, &ElementsWidget::signalDeselectFixtures, m_deviceTree, &DeviceTreeWidget::deselectLights);
    connect(this, &ElementsWidget::signalSelectAll, m_deviceTree, &DeviceTreeWidget::handleSelectAll);
    connect(m_deviceTree, &DeviceTreeWidget::signalFixtureSelectionChanged, this,
            &ElementsWidget::signalLightSelectionChanged);
    // One signal empties both trees. The connections are direct within one thread, so code that
    // emits signalClearSelection finds the selections cleared on the next line, which
    // handleGroupTreeUpdated relies on.
    connect(this, &ElementsWidget::signalClearSelection, m_groupsTree, &TreeViewWidget::resetSelection);
    connect(this, &ElementsWidget::signalClearSelection, m_deviceTree, &DeviceTreeWidget::clearSelection);

    connect(m_groupsTree, &TreeViewWidget::signalSelectedGroups, this, &ElementsWidget::handleGroupsSelected);
    connect(m_groupFollower, &GroupTreeFollower::treeUpdated, this, &ElementsWidget::handleGroupTreeUpdated);
    connect(m_groupsTree, &TreeViewWidget::signalTreeItemDblClicked, this,
            &ElementsWidget::handleGroupDoubleClicked);
    connect(m_groupsTree, &TreeViewWidget::signalItemRightClickReleaseEvent, this,
            &ElementsWidget::handleTreeItemRightClickReleaseEvent);

    connect(form->devicesButton, &QPushButton::clicked, this, &ElementsWidget::devicesButtonClicked);
    connect(form->effectsButton, &QPushButton::clicked, this, &ElementsWidget::effectsButtonClicked);
    connect(form->groupsButton, &QPushButton::clicked, this, &ElementsWidget::groupsButtonClicked);
    connect(form->generateGroupsButton, &QPushButton::clicked, this,
            &ElementsWidget::generateGroupsButtonClicked);

    connect(m_modifyGroupAction, &QAction::triggered, this, &ElementsWidget::handleModifyGroup);
    // Both delete actions only pass the request on, like the delete keys in keyPressEvent. The
    // receiver reads which groups are meant from the selection, for example through
    // getSelectedGroupIds.
    connect(m_deleteGroupAction, &QAction::triggered, this, &ElementsWidget::signalDeleteGroups);
    connect(m_deleteMultipleGroupsAction, &QAction::triggered, this, &ElementsWidget::signalDeleteGroups);
}

void ElementsWidget::setMapModel(MapModel *model)
{
    // Stored first, as the slots reached below look groups up in m_mapModel. The follower comes
    // next because groupsButtonClicked chooses between tree and invitation by the follower's group
    // count.
    m_mapModel = model;
    // The follower takes the map's groups at once and follows them.
    m_groupFollower->setMapModel(model);
    if (!model)
        return;
    const int page = currentPage();
    if (page == ElementsPages::Groups || page == ElementsPages::GroupsInfo)
        groupsButtonClicked();
    m_deviceTree->model()->setMapModel(model);
}

void ElementsWidget::setDialogs(ElementsWidgetDialogs *dialogs)
{
    // A dialogs object passed in is not owned and must outlive its use here; null brings the
    // panel's own dialogs back.
    m_dialogs = dialogs ? dialogs : m_ownDialogs.get();
}

QList<QAction *> ElementsWidget::getGroupActions() const
{
    return {m_modifyGroupAction, m_deleteGroupAction, m_deleteMultipleGroupsAction};
}

QList<quint64> ElementsWidget::getSelectedGroupIds() const
{
    return m_groupsTree->getSelectedGroupIds();
}

bool ElementsWidget::isSubgroup(quint64 groupID) const
{
    // A group of the tree is one where the tree shows it; a fixture's own
    // group, which the tree does not show, wherever a group holds it.
    if (m_groupFollower->shows(groupID))
        return m_groupFollower->standsBeneathAHolder(groupID);
    return m_mapModel && !m_mapModel->groupsHolding(groupID).isEmpty();
}

void ElementsWidget::updateGroupActions()
{
    // Starts from nothing shown and adds what fits: one group gives modify and delete, three give
    // only the joint delete. A single sub-group anywhere in the selection leaves all of them
    // hidden.
    for (QAction *action : getGroupActions())
        action->setVisible(false);
    const QList<quint64> ids = getSelectedGroupIds();
    for (quint64 uid : ids) {
        if (isSubgroup(uid))
            return;
    }
    if (ids.size() == 1) {
        m_modifyGroupAction->setVisible(true);
        m_deleteGroupAction->setVisible(true);
    } else if (ids.size() > 1) {
        m_deleteMultipleGroupsAction->setVisible(true);
    }
}

void ElementsWidget::clearSelectionAndInfoPage()
{
    emit signalClearSelection();
    emit signalSetPropertiesInfoPage();
}

void ElementsWidget::showMessage(const char *title, const char *message)
{
    m_dialogs->showMessage(parentWidget(), text(title), text(message));
}

// --- Pages and tabs ------------------------------------------------------------------

int ElementsWidget::currentPage() const
{
    return m_form->stackedWidget->currentIndex();
}

void ElementsWidget::setPage(int page)
{
    QStackedWidget *pages = m_form->stackedWidget;
    // Has to be asked before the switch: afterwards the old page is hidden, its focus has moved
    // on, and currentWidget is the new page.
    const QWidget *focus = window()->focusWidget();
    const bool focusLeaves = focus && pages->currentWidget() && pages->currentWidget()->isAncestorOf(focus);
    pages->setCurrentIndex(page);
    // The keyboard focus on a page that goes (a Generate Groups button the
    // groups replace) goes to the new page's tree: the stack would give it
    // to the first field, the search, which takes the page's undo and redo
    // keys for its own.
    QWidget *tree = page == ElementsPages::Groups    ? m_groupsTree->getTreeView()
                  : page == ElementsPages::Devices ? m_deviceTree->getTreeView()
                  : page == ElementsPages::Effects ? static_cast<QWidget *>(m_effectLibrary)
                                                    : nullptr;
    // The stack ignores an index it does not have, so the comparison keeps focus from going to the
    // tree of a page that is not showing.
    if (focusLeaves && tree && pages->currentIndex() == page)
        tree->setFocus(Qt::OtherFocusReason);
}

void ElementsWidget::setTabButtonsEnabled(bool enabled)
{
    m_form->groupsButton->setEnabled(enabled);
    m_form->devicesButton->setEnabled(enabled);
    m_form->effectsButton->setEnabled(enabled);
}

// Sets the three flags together so that one tab at most is chosen; Tab::None clears them all. The
// page is not changed here, so callers set it themselves.
void ElementsWidget::selectTab(Tab tab)
{
    m_devicesTabSelected = tab == Tab::Devices;
    m_effectsTabSelected = tab == Tab::Effects;
    m_groupsTabSelected = tab == Tab::Groups;
    updateTabButtons();
}

void ElementsWidget::updateTabButtons()
{
    setSelectedLook(m_form->effectsButton, m_effectsTabSelected);
    setSelectedLook(m_form->devicesButton, m_devicesTabSelected);
    setSelectedLook(m_form->groupsButton, m_groupsTabSelected);
}

void ElementsWidget::showGroupsPage()
{
    // Goes by the groups the follower has brought into the tree, not by the map, so the tree page
    // does not appear empty while changes are still waiting.
    setPage(m_groupFollower->groupCount() > 0 ? ElementsPages::Groups : ElementsPages::GroupsInfo);
}

void ElementsWidget::onLayout(QString mapFileName)
{
    m_form->effectsButton->hide();
    m_form->devicesButton->show();
    m_form->groupsButton->show();
    m_layoutPageActive = true;
    m_effectsTabSelected = false;
    emit signalHideElementsPropertiesWidget();
    // No file name means no map: the tabs are switched off, the choice is forgotten and the first
    // page appears.
    if (mapFileName.isEmpty()) {
        setTabButtonsEnabled(false);
        m_devicesTabSelected = m_effectsTabSelected = m_groupsTabSelected = false;
        setPage(ElementsPages::First);
    } else {
        // Devices is the default. If the groups tab was chosen before, for instance before onShow
        // hid the tabs, that choice is restored with the page that suits the number of groups.
        setPage(ElementsPages::Devices);
        if (m_groupsTabSelected)
            showGroupsPage();
    }
    updateTabButtons();
    emit signalSetPropertiesInfoPage();
}

void ElementsWidget::onShow()
{
    // Only the effect library is offered here, so the tabs are hidden. The devices and groups
    // flags keep their values, which lets onLayout return to the earlier tab.
    setPage(ElementsPages::Effects);
    m_form->effectsButton->hide();
    m_form->devicesButton->hide();
    m_form->groupsButton->hide();
    m_layoutPageActive = false;
    updateTabButtons();
}

void ElementsWidget::setElementsButtonsEnabled(bool enabled)
{
    setTabButtonsEnabled(enabled);
    // Enabling opens the groups tab only on the layout page. While the effect library is showing,
    // the buttons are enabled without changing the page.
    if (enabled && m_layoutPageActive) {
        groupsButtonClicked();
    } else if (!enabled) {
        m_devicesTabSelected = m_effectsTabSelected = m_groupsTabSelected = false;
        setPage(ElementsPages::First);
    }
    updateTabButtons();
}

void ElementsWidget::hideButtonClicked()
{
    // A toggle. isHidden tells whether this widget itself was hidden, so the result is right even
    // while a parent window is not showing.
    setVisible(isHidden());
}

void ElementsWidget::devicesButtonClicked()
{
    setPage(ElementsPages::Devices);
    emit signalHideElementsPropertiesWidget();
    emit signalSetPropertiesInfoPage();
    selectTab(Tab::Devices);
}

void ElementsWidget::effectsButtonClicked()
{
    setPage(ElementsPages::Effects);
    emit signalSetPropertiesInfoPage();
    selectTab(Tab::Effects);
}

void ElementsWidget::groupsButtonClicked()
{
    // Also called by setMapModel and setElementsButtonsEnabled, not only by a click, so the page,
    // the tab look and the single-group state are brought up to date together.
    showGroupsPage();
    selectTab(Tab::Groups);
    emit signalSingleGroupIsSelected(getSelectedGroupIds().size() == 1);
}

// --- The group tree following the map --------------------------------------------

// The slots the map's group signals reach: the follower brings the tree in
// once the changes of this turn are all in.
void ElementsWidget::handleNewGroup(qulonglong groupID)
{
    // New, updated and deleted groups take the same path: only the id is noted, not what happened
    // to it.
    m_groupFollower->noteGroup(groupID);
}

void ElementsWidget::handleUpdatedGroup(qulonglong groupID)
{
    m_groupFollower->noteGroup(groupID);
}

void ElementsWidget::handleDeletedGroup(qulonglong groupID)
{
    m_groupFollower->noteGroup(groupID);
}

// Rows that go with their group are no choice of the user's: the map view
// must not record a selection step for them. A selection that loses rows is
// cleared as a whole instead.
void ElementsWidget::handleGroupTreeUpdated(bool rowsWent, const QList<quint64> &selectionLost)
{
    // Example: groups 4 and 7 are selected and 7 goes. The list is not empty, so 4 is deselected
    // as well, the selection is then found empty, and the info page is requested below.
    if (!selectionLost.isEmpty())
        emit signalClearSelection();
    // Rows that went without touching the selection leave the chosen group's properties on
    // display.
    if ((rowsWent || !selectionLost.isEmpty()) && getSelectedGroupIds().isEmpty())
        emit signalSetPropertiesInfoPage();
    // The first group brings the tree, the last one gone the invitation.
    const int page = currentPage();
    // Only a visible groups page is exchanged; a user on the Devices or Effects page is not pulled
    // away.
    if (page == ElementsPages::Groups || page == ElementsPages::GroupsInfo)
        showGroupsPage();
}

void ElementsWidget::handleMapCleared()
{
    // Sorting and search are reset before the library is expanded, so categories that come back
    // once the filter is gone are opened too.
    m_form->sortWidget->resetSortWidget();
    m_form->searchEffectsWidget->clearSearchWidget();
    m_effectLibrary->expandAll();
    m_groupsTree->handleMapCleared();
    m_deviceTree->handleMapCleared();
    m_groupFollower->noteMapCleared();
}

// --- Selections ------------------------------------------------------------------

void ElementsWidget::handleGroupsSelected(QList<quint64> groupIDs, bool selected)
{
    Q_UNUSED(groupIDs);
    // The selection as it is now, whatever part of it changed.
    const QList<quint64> ids = getSelectedGroupIds();
    // Deselecting one of two groups ends up here as well, and the properties of the remaining one
    // are shown. The new GroupPropertyModel is handed over through the signal, and the panel keeps
    // no pointer to it.
    if (ids.size() == 1) {
        if (Group *group = m_mapModel ? m_mapModel->getGroup(ids.first()) : nullptr)
            emit sendGroupModel(new GroupPropertyModel(group, isSubgroup(ids.first())));
    } else if (ids.size() > 1 || !selected) {
        emit signalSetPropertiesInfoPage();
    }
    // Sent in each case, with an empty list when nothing is selected any more.
    emit signalGroupSelectionChanged(ids);
}

void ElementsWidget::handleClearDeviceTreeSelection()
{
    m_deviceTree->clearSelection();
}

void ElementsWidget::handleClearGroupTreeSelection()
{
    m_groupsTree->resetSelection();
    emit signalSetPropertiesInfoPage();
}

void ElementsWidget::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Keys that the focused child does not use come up to this widget. The delete keys count only
    // while groups are selected, and accepting each key keeps it from travelling on to the parent.
    if ((key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Clear)
        && !getSelectedGroupIds().isEmpty())
        emit signalDeleteGroups();
    event->accept();
}

// --- Group dialogs and the context menu ---------------------------------------------

void ElementsWidget::handleModifyGroup()
{
    // Works on exactly one selected group; with none or several, nothing happens.
    const QList<quint64> ids = getSelectedGroupIds();
    if (ids.size() != 1)
        return;
    // The menu action is hidden for sub-groups, but a double click still leads here, so the
    // refusal needs its own message.
    if (isSubgroup(ids.first())) {
        showMessage(ElementsTexts::ModifyGroup, ElementsTexts::SubgroupModifyText);
        return;
    }
    Group *group = m_mapModel ? m_mapModel->getGroup(ids.first()) : nullptr;
    if (!group)
        return;
    // The dialog lives on the stack, so runGroupDialog has to be finished with it before
    // returning.
    CreateGroupDialog dialog(m_mapModel, group, this);
    m_dialogs->runGroupDialog(&dialog);
}

void ElementsWidget::handleGroupDoubleClicked(QModelIndex index)
{
    Q_UNUSED(index);
    // The index is not needed: handleModifyGroup takes the group from the selection.
    handleModifyGroup();
}

void ElementsWidget::handleTreeItemRightClickReleaseEvent(QModelIndex index, QPoint pos)
{
    // The index comes from the filtered view, whereas itemFromIndex belongs to the source model. A
    // click beside the rows maps to an invalid index and brings no menu.
    const QModelIndex source = m_groupsTree->getProxyModel()->mapToSource(index);
    if (!source.isValid() || !m_mapModel)
        return;
    const quint64 uid = m_groupsTree->getModel()->itemFromIndex(source)->uid();
    const Group *group = m_mapModel->getGroup(uid);
    if (!group)
        return;
    const QList<quint64> ids = getSelectedGroupIds();
    // A sub-group under the mouse or anywhere in the selection means no menu at all, in line with
    // updateGroupActions.
    if (isSubgroup(uid))
        return;
    for (quint64 selected : ids) {
        if (isSubgroup(selected))
            return;
    }
    // Example: with A and B selected, a right click on B offers to delete both. A right click on C
    // falls to the other branch, which makes C the selection and offers its single-group actions.
    const bool amongSeveral = ids.size() > 1 && ids.contains(uid);
    bool offerUpdate = false;
    const QList<quint64> fixtures = m_deviceTree->selectedFixtureIds();
    if (!fixtures.isEmpty() && !amongSeveral) {
        const QList<quint64> lights = group->lightIds();
        // Compared as sets, so order and repeats do not count: fixtures 3, 1, 2 against a group of
        // 1, 2, 3 are equal, and no update is offered.
        offerUpdate = QSet<quint64>(lights.cbegin(), lights.cend()) != QSet<quint64>(fixtures.cbegin(), fixtures.cend());
    }

    QMenu menu;
    // Belongs to the menu and goes with it. It is created even when not offered, so the comparison
    // after runMenu has a valid pointer to test against.
    auto *update = new QAction(text(ElementsTexts::UpdateGroupToSelection), &menu);
    if (amongSeveral) {
        m_deleteMultipleGroupsAction->setVisible(true);
        menu.addAction(m_deleteMultipleGroupsAction);
    } else {
        // Modify and delete act on the selection, so the clicked group must be selected before the
        // menu runs. The actions are made visible by hand because a hidden action would not appear
        // in the menu.
        m_groupsTree->selectGroup(uid);
        m_modifyGroupAction->setVisible(true);
        m_deleteGroupAction->setVisible(true);
        menu.addAction(m_modifyGroupAction);
        menu.addAction(m_deleteGroupAction);
        if (offerUpdate)
            menu.addAction(update);
    }
    // The modify and delete actions do their work through their triggered connections. The update
    // needs the group's uid and is therefore recognised by the returned action; a null result
    // matches nothing.
    if (m_dialogs->runMenu(&menu, pos) == update)
        updateGroupToSelection(uid);
}

void ElementsWidget::updateGroupToSelection(quint64 uid)
{
    // The group is looked up again by uid, so this does not depend on a pointer fetched before the
    // menu was open.
    Group *group = m_mapModel ? m_mapModel->getGroup(uid) : nullptr;
    if (!group)
        return;
    // The former sub-groups the update keeps stand alone in the tree as the
    // map then has them.
    CreateGroupDialog dialog(m_mapModel, group, m_deviceTree->selectedFixtureIds(), this);
    m_dialogs->runGroupDialog(&dialog);
}

// --- Group generation --------------------------------------------------------------

void ElementsWidget::generateGroupsButtonClicked()
{
    GenerateGroupsDialog dialog(parentWidget());
    if (!m_dialogs->runGenerateGroupsDialog(&dialog))
        return;
    // The choices are read while the dialog is still at hand; cancelling returns before this. Each
    // ticked box makes a command of its own, so ticking all three gives three steps to undo.
    const bool nodes = dialog.allNodesChecked();
    const bool rows = dialog.allRowsChecked();
    const bool columns = dialog.allColumnsChecked();
    if (!m_mapModel)
        return;
    if (nodes)
        generateAllNodesGroup();
    if (rows)
        generateAllRowsGroup();
    if (columns)
        generateAllColumnsGroup();
    if (nodes || rows || columns)
        setPage(ElementsPages::Groups);
}

void ElementsWidget::generateAllNodesGroup()
{
    if (!m_mapModel)
        return;
    // The group takes the map's fixtures as its children, in the order given by readingOrder. It
    // reaches the map through the command and not by a direct call, which is what makes it
    // undoable.
    auto *group = new Group(Group::Nested, m_mapModel->newUid(), text(GroupGenerationTexts::AllNodes));
    group->setChildren(GroupGeneration::readingOrder(m_mapModel->lights()));
    UndoFramework::instance()->push(new CreateGroupCommand(m_mapModel, group, false));
}

void ElementsWidget::generateAllRowsGroup()
{
    if (m_mapModel)
        generateRunGroups(GroupGenerationTexts::AllRows, GroupGenerationTexts::RowPrefix,
                          GroupGeneration::rows(m_mapModel->lights()));
}

void ElementsWidget::generateAllColumnsGroup()
{
    if (m_mapModel)
        generateRunGroups(GroupGenerationTexts::AllColumns, GroupGenerationTexts::ColumnPrefix,
                          GroupGeneration::columns(m_mapModel->lights()));
}

// The parent and its sub-groups are made first and handed to the model by
// one command: undoing it takes them all away again.
void ElementsWidget::generateRunGroups(const char *name, QLatin1String prefix, const QList<QList<quint64>> &runs)
{
    // Needs a map: both callers test m_mapModel first. The parent is a nested group that holds the
    // sub-groups, and each of those is a plain group holding the fixtures of one run.
    auto *parent = new Group(Group::Nested, m_mapModel->newUid(), text(name));
    QList<Group *> subGroups;
    QList<quint64> subGroupUids;
    subGroups.reserve(runs.size());
    subGroupUids.reserve(runs.size());
    for (int k = 0; k < runs.size(); ++k) {
        // Numbers start at 1, and the total is passed along to set the padding: for 12 runs, k = 2
        // gives number 03.
        const QString subName = GroupGeneration::subGroupName(prefix, k + 1, int(runs.size()));
        auto *subGroup = new Group(Group::Plain, m_mapModel->newUid(), subName);
        subGroup->setChildren(runs.at(k));
        subGroups.append(subGroup);
        subGroupUids.append(subGroup->uid());
    }
    // Only possible after the loop, once the sub-groups have their uids. The parent lists them in
    // the order of the runs, and without runs it has no children.
    parent->setChildren(subGroupUids);
    UndoFramework::instance()->push(new CreateGroupCommand(m_mapModel, parent, subGroups));
}

void ElementsWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    // A plain QWidget subclass does not draw its style sheet background by itself, so without this
    // the panel's background rule would have no effect.
    ColorPickerLib::paintStyledBackground(this);
}
