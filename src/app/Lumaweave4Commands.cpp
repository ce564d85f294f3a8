/*
 * Carries out the window's commands on groups, timeline rows, effects and the background picture,
 * and words the warnings shown after a show is loaded or a time change is refused. A command
 * typically asks through m_dialogs first, then changes the model or the show, and last brings the
 * panels into line. Group deletions and changes of the map's picture go through the UndoFramework,
 * with macros joining several changes into one step. The group chooser is shared by adding a row,
 * moving a row to another group and dropping an effect. Warnings all end in showStatusMessage,
 * which opens a popup over the window.
 */
#include "app/Lumaweave4.h"
#include "app/Lumaweave4Form.h"
#include "app/MainWindowConstants.h"
#include "app/MainWindowDialogs.h"
#include "app/StatusMessage.h"
#include "undo/UndoFramework.h"
#include "model/GroupUndoCommands.h"
#include "mapeditor/BackgroundCustomToolButtonToolTip.h"
#include "mapeditor/BackgroundImageSettings.h"
#include "mapeditor/MapUndoCommands.h"
#include "mapeditor/MapView.h"
#include "model/Group.h"
#include "model/MapModel.h"
#include "panels/CreateGroupDialog.h"
#include "panels/EffectPropertyModel.h"
#include "panels/EffectsTreeView.h"
#include "panels/ElementsWidget.h"
#include "panels/PropertiesWidget.h"
#include "panels/SelectGroupDialog.h"
#include "show/Effect.h"
#include "show/MetaEffect.h"
#include "show/RowData.h"
#include "show/Show.h"
#include "show/ShowFileHandler.h"
#include "show/TimelineRows.h"
#include "show/effects/XYTextEffect.h"
#include "timeline/TimelineDockWidget.h"
#include "timeline/TimelineTitleWidget.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {
// Whether rows of the show play on the group or on a sub-group that goes
// with it.
bool removalTouchesEffects(MapModel *model, Show *show, quint64 groupId)
{
    // An empty list gives false, so the plain question is asked when nothing would be removed from
    // the show.
    const QList<quint64> removed = CreateGroupCommand::groupsRemovedWith(model, groupId);
    return std::any_of(removed.cbegin(), removed.cend(),
                       [show](quint64 uid) { return show->groupHasEffects(uid); });
}

// One undo step per group: the timeline rows (with their effects) of the
// group and of the sub-groups that go with it go too.
void deleteGroup(MapModel *model, Show *show, quint64 groupId)
{
    Group *group = model->getGroup(groupId);
    if (!group)
        return; // already gone with a parent deleted earlier in the same pass
    // The rows are gathered while the group is still in the model, because groupsRemovedWith looks
    // its sub-groups up there; after the removal the list could no longer be worked out.
    UndoFramework *undo = UndoFramework::instance();
    QList<QUuid> rows;
    for (quint64 uid : CreateGroupCommand::groupsRemovedWith(model, groupId))
        rows.append(show->getRowIdsForGroup(uid));
    // Without rows the group's own command is already a single step, so no macro is opened around
    // it. The last argument, true, makes CreateGroupCommand remove the group instead of creating
    // it.
    if (rows.isEmpty()) {
        undo->push(new CreateGroupCommand(model, group, true));
        return;
    }
    // The rows go before the group they play on. An undone macro runs its steps backwards, so the
    // group is back in the map before the rows that refer to it. Two rows and the group thus come
    // back with one undo.
    undo->beginMacro(QString());
    for (const QUuid &row : rows)
        show->handleRemoveRow(row);
    undo->push(new CreateGroupCommand(model, group, true));
    undo->endMacro();
}
} // namespace

void Lumaweave4::handleCreateNewGroup()
{
    // A group is made from the lights selected on the map, so with none selected the dialog does
    // not open.
    if (form->MapViewWidget->selectedCount() <= 0)
        return;
    // The dialog pushes the new group's undo step itself.
    CreateGroupDialog dialog(m_mapModel, form->MapViewWidget->selectedLightIds(), this);
    if (m_dialogs->runGroupDialog(&dialog))
        qDebug().noquote() << GroupCommandTexts::CreatedGroup;
}

void Lumaweave4::handleDeleteSelectedGroups()
{
    deleteGroups(m_elementsWidget->getSelectedGroupIds());
}

void Lumaweave4::deleteGroups(const QList<quint64> &selected)
{
    using namespace GroupCommandTexts;
    // A single group gets its own path: it can be refused as a sub-group, and its question speaks
    // of one group. An empty list falls through to the path for several, so callers should pass at
    // least one id.
    if (selected.size() == 1) {
        const quint64 groupId = selected.first();
        // A sub-group chosen alone is not deleted here; the elements panel shows a message and
        // neither the question nor the undo history is reached.
        if (m_elementsWidget->isSubgroup(groupId)) {
            m_elementsWidget->showMessage(DeleteGroupTitle, SubgroupText);
            return;
        }
        const char *text = removalTouchesEffects(m_mapModel, m_show, groupId) ? GroupWithEffects
                                                                               : DeleteGroupQuestion;
        if (!m_dialogs->askDeleteQuestion(tr(DeleteGroupTitle), tr(text), tr(DeleteThisGroup)))
            return;
        deleteGroup(m_mapModel, m_show, groupId);
        m_propertiesWidget->setPropertiesPage(PropertiesWidget::InfoPage);
        return;
    }
    // Just the groups whose removal would take effects along are named. With three groups selected
    // and effects on one of them, the question names that one, though all three are deleted on a
    // yes.
    QStringList names;
    for (quint64 groupId : selected) {
        const Group *group = m_mapModel->getGroup(groupId);
        if (group && removalTouchesEffects(m_mapModel, m_show, groupId))
            names.append(group->getName());
    }
    const QString text = names.isEmpty()
            ? tr(DeleteGroupsQuestion)
            : tr(GroupsWithEffects).arg(names.join(QLatin1String(NameSeparator)));
    if (!m_dialogs->askDeleteQuestion(tr(DeleteGroupsTitle), text, tr(DeleteTheseGroups)))
        return;
    // The outer macro encloses the step each deleteGroup call makes, so one undo brings the whole
    // selection back. If the selection holds a parent and then its sub-group, the parent takes the
    // sub-group with it and the later call finds no group and returns.
    UndoFramework::instance()->beginMacro(QString());
    for (quint64 groupId : selected)
        deleteGroup(m_mapModel, m_show, groupId);
    UndoFramework::instance()->endMacro();
    m_elementsWidget->clearSelectionAndInfoPage();
}

std::optional<quint64> Lumaweave4::chooseGroup(const QString &title)
{
    SelectGroupDialog dialog(m_mapModel, this);
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    // Each group clicked in the chooser shows on the map as well.
    connect(&dialog, &SelectGroupDialog::signalGroupSelected, form->MapViewWidget,
            &MapView::handleSelectGroupFromShowPage);
    // A cancelled chooser gives no value at all, which callers can tell apart from every group id,
    // 0 included.
    if (!m_dialogs->runGroupChooser(&dialog))
        return std::nullopt;
    return dialog.getSelectedGroupId();
}

void Lumaweave4::handleAddNewRow()
{
    const std::optional<quint64> groupId = chooseGroup(tr(GroupCommandTexts::AddRowTitle));
    // This tests whether a group was chosen, not whether its id is nonzero.
    if (groupId)
        m_show->handleAddRow(*groupId);
}

void Lumaweave4::handleChangeRowGroup(QUuid rowID)
{
    const std::optional<quint64> groupId = chooseGroup(tr(GroupCommandTexts::ChangeRowTitle));
    if (groupId)
        m_show->handleChangeRowGroup(rowID, *groupId);
}

void Lumaweave4::openSelectGroupDialog(bool droppedOnMap)
{
    // The empty title leaves the chooser the one it sets itself.
    const std::optional<quint64> groupId = chooseGroup(QString());
    if (groupId) {
        // An effect dropped on the map is added to the chosen group; otherwise a new row is made
        // for the group together with the effect.
        if (droppedOnMap)
            m_timelineDock->handleAddNewEffectToGroup(*groupId);
        else
            m_timelineDock->addRowAndEffect(*groupId);
        return;
    }
    if (droppedOnMap)
        return;
    // Cancelling a drop that was to create a row has to take back what the timeline began, and
    // then clears the effect's traces elsewhere: its properties page, the focus in the effects
    // tree and the selected type.
    m_timelineDock->cancelEffectDropAndRowCreate();
    m_propertiesWidget->setPropertiesPage(PropertiesWidget::InfoPage);
    m_elementsWidget->effectsTreeView()->clearFocus();
    emit signalSelectEffect(QString());
}

void Lumaweave4::handleEffectsSelection(Effect *effect)
{
    // Selections that arrive while another page is shown are ignored, so they cannot replace that
    // page's properties.
    if (currentPage != ShowPageId)
        return;
    // A null effect means that nothing is selected: the properties are cleared and the empty type
    // tells listeners that no effect is current.
    if (!effect) {
        m_propertiesWidget->handleDeletedGroup();
        emit signalSelectEffect(QString());
        return;
    }
    // A new model is made for each selection. It is connected to the show before the panel
    // receives it, so that an edit made in the panel reaches handleEffectPropertyChanged from the
    // start.
    auto *model = new EffectPropertyModel(effect);
    connect(model, &EffectPropertyModel::signalPropertyChanged, m_show,
            &Show::handleEffectPropertyChanged);
    m_propertiesWidget->showEffectProperties(model);
    emit signalSelectEffect(effect->type());
}

void Lumaweave4::handleGroupSelection(QAbstractItemModel *groupModel)
{
    m_propertiesWidget->showGroupProperties(groupModel);
    emit signalSelectEffect(QString());
}

void Lumaweave4::handleSingleGroupSelected(bool singleGroupIsSelected)
{
    m_propertiesWidget->setPropertiesPage(singleGroupIsSelected ? PropertiesWidget::PropertiesPage
                                                                : PropertiesWidget::InfoPage);
}

// A picture that cannot be read is refused as on opening a map: the map
// keeps the one it has. The change is one step of the map's history.
void Lumaweave4::handleBrowseBackgroundImage()
{
    using namespace GroupCommandTexts;
    const QString path = m_dialogs->getOpenFileName(tr(BackgroundCaption), QDir::currentPath(),
                                                    tr(BackgroundFilter));
    if (path.isEmpty())
        return;
    // The working directory is moved to the picture's folder, where the next browse starts. It
    // happens before the picture is tried, so a refused picture moves it too, and relative paths
    // anywhere in the process are read against the new folder.
    QDir::setCurrent(QFileInfo(path).absolutePath());
    if (!BackgroundImageSettings::readImage(path)) {
        showStatusMessage(tr(MainWindowTexts::BackgroundNotReadable).arg(QDir::toNativeSeparators(path)),
                          StatusMessageWarning);
        return;
    }
    // The picture the map already shows changes nothing.
    if (m_mapModel && QFileInfo(path) != QFileInfo(m_mapModel->imageFilePath()))
        UndoFramework::instance()->push(
                new BackgroundImageCommand(m_mapModel, path, [this](bool restored) {
                    // The command calls back whenever the picture changes: restored tells an undo
                    // or redo, which also puts back the old placement, from the first change. The
                    // callback holds the window's pointer, so the command must not run once the
                    // window is gone.
                    restored ? showRestoredBackground() : showBackgroundOfMap();
                }));
}

void Lumaweave4::handleRemoveBackgroundImage()
{
    // Removing is a step of the history only when the map has a picture. Otherwise just the view
    // is cleared and the history stays as it was.
    if (m_mapModel && !m_mapModel->imageFile().isEmpty())
        UndoFramework::instance()->push(
                new BackgroundImageCommand(m_mapModel, QString(), [this](bool restored) {
                    restored ? showRestoredBackground() : showBackgroundOfMap();
                }));
    else
        form->MapViewWidget->setBackgroundImage(QString());
}

void Lumaweave4::handleScalingBackgroundImageOptionChanged(int optionIndex)
{
    // NoScaling is passed to the view but not remembered. After Fill and then NoScaling,
    // m_pictureScaling is still Fill.
    if (optionIndex != BackgroundImage::NoScaling)
        m_pictureScaling = optionIndex;
    form->MapViewWidget->setBackgroundImageScaling(optionIndex);
}

void Lumaweave4::handleBackgroundImageOpacityChanged(double opacity)
{
    form->MapViewWidget->setBackgroundImageOpacity(opacity);
}

void Lumaweave4::handleBackgroundColorChanged(QString backgroundColor)
{
    form->MapViewWidget->setBackgroundColor(backgroundColor);
}

void Lumaweave4::handleTimeChangeRefused(const Effect *effect, const Effect *overlapped, bool endChanged)
{
    using namespace ShowWarningTexts;
    const RowData *row = m_show->rowById(m_show->rowIdOfEffect(effect));
    // Rows are numbered from 1 for the user: the row at index 2 is told as 3. A row not in the
    // list has index -1 and gives 0, and a null row gives an empty name below.
    const qsizetype number = timelineRows.indexOf(row) + 1;
    // All ten values go in with one arg call, which replaces the markers in a single pass, so a
    // percent sign in an effect's name is not taken for a marker.
    showStatusMessage(tr(endChanged ? EndRefused : StartRefused)
                              .arg(effect->name(), effect->type(), TimelineTitleWidget::timeText(effect->beginU()),
                                   TimelineTitleWidget::timeText(effect->endU()), overlapped->name(),
                                   overlapped->type(), TimelineTitleWidget::timeText(overlapped->beginU()),
                                   TimelineTitleWidget::timeText(overlapped->endU()), QString::number(number),
                                   row ? row->getName() : QString()),
                      StatusMessageWarning);
}

// Rows of groups the map does not hold (or of no group) still load, as
// placeholders, a text too large to draw loads without its raster, and rows
// and effects whose ids were repeated or no ids load with new ones: the user
// hears how many groups are missing, how many texts are not drawn and how
// many rows and effects were renumbered.
void Lumaweave4::handleShowLoaded()
{
    const MetaEffect *root = m_show->rootEffect();
    if (!root)
        return;
    // A set counts each missing group once: five rows and eight effects on the same missing group
    // make one.
    QSet<TargetGroupKey> missing;
    const auto noteMissing = [&](const TargetGroupId &group) {
        if (!group || !m_mapModel->getGroup(*group))
            missing.insert(targetGroupKey(group));
    };
    int refusedTexts = 0;
    for (const Effect *effect : root->children()) {
        // Effects and rows are both looked at, since either can refer to a group the map does not
        // hold.
        if (!effect)
            continue;
        noteMissing(effect->groupId());
        const auto *text = qobject_cast<const XYTextEffect *>(effect);
        if (text && text->rasterRefused())
            ++refusedTexts;
    }
    for (const RowData *row : std::as_const(timelineRows))
        noteMissing(row->getGroupId());
    using namespace ShowWarningTexts;
    // A count of zero shows nothing; one uses the singular text as it stands, and more put the
    // count into the plural text.
    const auto tell = [this](qsizetype count, const char *one, const char *many) {
        if (count > 0)
            showStatusMessage(count == 1 ? tr(one) : tr(many).arg(count), StatusMessageWarning);
    };
    tell(missing.size(), GroupMissing, GroupsMissing);
    tell(refusedTexts, TextRefused, TextsRefused);
    const int repeated = m_showFileHandler->rowsRepeatingIds();
    tell(repeated, RowRenumbered, RowsRenumbered);
    // The rows that repeated an id are part of the renumbered ones, so the rest are those that had
    // none: with 5 renumbered and 3 repeating, 2 are told as having no id.
    tell(m_showFileHandler->renumberedRows() - repeated, RowWithoutId, RowsWithoutIds);
    tell(m_showFileHandler->renumberedEffects(), EffectRenumbered, EffectsRenumbered);
    tellUnreadable(m_showFileHandler->unreadableValues(), ValueUnreadable, ValuesUnreadable);
    tellUnreadEntities(m_showFileHandler->unreadEntities(), EntityUnread, EntitiesUnread);

    // A file may name thousands: the message names the first few.
    const auto listed = [](QStringList items) {
        // The list is a copy, so dropping duplicates and cutting it leaves the caller's list
        // whole. The count in the message below is therefore that of the full list, even where the
        // names end in an ellipsis.
        items.removeDuplicates();
        if (items.size() > ShowWarningLimits::ListedItems)
            items = items.mid(0, ShowWarningLimits::ListedItems) << QStringLiteral("\u2026");
        return items.join(QLatin1String(", "));
    };
    const QStringList unknown = m_showFileHandler->unknownEffectTypes();
    if (!unknown.isEmpty()) {
        QStringList names;
        for (const QString &type : unknown)
            names.append(QLatin1Char('"') + type + QLatin1Char('"'));
        // The count is filled in before the names, because a chained arg searches the text already
        // filled in: a type name from the file containing a marker would otherwise be replaced.
        showStatusMessage(unknown.size() == 1 ? tr(UnknownType).arg(listed(names))
                                              : tr(UnknownTypes).arg(unknown.size()).arg(listed(names)),
                          StatusMessageWarning);
    }
    // A single ambiguous effect is told with its number and the text kept beside it; several are
    // told by their numbers alone, cut short like the names above.
    const QList<QPair<int, QString>> ambiguous = m_showFileHandler->ambiguousEffectTypes();
    if (ambiguous.size() == 1) {
        showStatusMessage(tr(AmbiguousType).arg(ambiguous.first().first).arg(ambiguous.first().second),
                          StatusMessageWarning);
    } else if (!ambiguous.isEmpty()) {
        QStringList numbers;
        for (const auto &effect : ambiguous)
            numbers.append(QString::number(effect.first));
        showStatusMessage(tr(AmbiguousTypes).arg(listed(numbers)), StatusMessageWarning);
    }
}

// The count of values a file gave that could not be read, and the first
// one's element and line.
void Lumaweave4::tellUnreadable(const XmlText::UnreadableValues &unreadable, const char *one, const char *many)
{
    // Both texts end with the first element and its line, and the plural one takes the count ahead
    // of them. A count of zero shows nothing.
    if (unreadable.count() == 1) {
        showStatusMessage(tr(one).arg(unreadable.firstElement()).arg(unreadable.firstLine()), StatusMessageWarning);
    } else if (unreadable.count() > 1) {
        showStatusMessage(
                tr(many).arg(unreadable.count()).arg(unreadable.firstElement()).arg(unreadable.firstLine()),
                StatusMessageWarning);
    }
}

// The count of references to entities a file's reader did not read, and
// the first one's entity, element and line.
void Lumaweave4::tellUnreadEntities(const XmlText::UnreadEntities &entities, const char *one, const char *many)
{
    // The values fill the markers in order: entity, element and line for one reference, with the
    // count in front for several.
    if (entities.count == 1) {
        showStatusMessage(tr(one).arg(entities.firstName, entities.firstElement).arg(entities.firstLine),
                          StatusMessageWarning);
    } else if (entities.count > 1) {
        showStatusMessage(tr(many)
                                  .arg(entities.count)
                                  .arg(entities.firstName, entities.firstElement)
                                  .arg(entities.firstLine),
                          StatusMessageWarning);
    }
}

void Lumaweave4::showStatusMessage(QString message, StatusMessageType statusMessageType)
{
    auto *popup = new StatusMessage(message, statusMessageType, this);
    // The popup is the receiver, so Qt drops the connection when the popup is destroyed and a
    // later resize does not reach it.
    connect(this, &Lumaweave4::signalResize, popup, &StatusMessage::handleResize);
}
