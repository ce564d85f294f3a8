#include "panels/ElementsWidget.h"

#include "guicommon/DialogWindowFlags.h"
#include "colorpicker/StyledWidgetPaint.h"
#include "model/Group.h"
#include "model/MapModel.h"
#include "panels/EffectsTreeView.h"
#include "panels/PanelConstants.h"

#include <QAction>
#include <QMessageBox>
#include <QVBoxLayout>

ElementsWidget::ElementsWidget(QWidget *parent)
    : QWidget(parent)
    , m_effectsTreeView(new EffectsTreeView(this))
{
    setObjectName(QStringLiteral("ElementsWidget"));
    setMinimumWidth(PanelLayout::MinimumWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_effectsTreeView);
    for (const char *text : {PanelTexts::ModifyGroup, PanelTexts::DeleteGroup,
                             PanelTexts::DeleteGroups}) {
        auto *action = new QAction(tr(text), this);
        action->setVisible(false);
        m_groupActions.append(action);
    }
}

void ElementsWidget::setMapModel(MapModel *model)
{
    m_mapModel = model;
}

void ElementsWidget::updateGroupActions()
{
    // No group can be selected in the empty panel.
    for (QAction *action : std::as_const(m_groupActions))
        action->setVisible(false);
}

QList<quint64> ElementsWidget::getSelectedGroupIds() const
{
    return {};
}

bool ElementsWidget::isSubgroup(quint64 groupId) const
{
    if (!m_mapModel)
        return false;
    const auto groups = m_mapModel->groups();
    for (const Group *group : groups) {
        if (group->uid() != groupId && group->children().contains(groupId))
            return true;
    }
    return false;
}

void ElementsWidget::clearSelectionAndInfoPage()
{
    emit signalClearSelection();
    emit signalSetPropertiesInfoPage();
}

void ElementsWidget::showMessage(const QString &title, const QString &text)
{
    if (m_showMessage) {
        m_showMessage(tr(qPrintable(title)), tr(qPrintable(text)));
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, tr(qPrintable(title)), tr(qPrintable(text)),
                    QMessageBox::Ok, this, DialogWindowFlags);
    box.exec();
}

void ElementsWidget::onLayout(QString mapFileName)
{
    Q_UNUSED(mapFileName);
}

void ElementsWidget::onShow() {}

void ElementsWidget::setElementsButtonsEnabled(bool enabled)
{
    Q_UNUSED(enabled);
}

void ElementsWidget::hideButtonClicked() {}

void ElementsWidget::handleMapCleared() {}

void ElementsWidget::handleNewGroup(qulonglong groupID)
{
    Q_UNUSED(groupID);
}

void ElementsWidget::handleClearDeviceTreeSelection() {}

void ElementsWidget::handleClearGroupTreeSelection() {}

void ElementsWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    ColorPickerLib::paintStyledBackground(this);
}
