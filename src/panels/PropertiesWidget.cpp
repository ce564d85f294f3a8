#include "panels/PropertiesWidget.h"

#include "panels/PanelConstants.h"

#include <QPainter>
#include <QStyleOption>

PropertiesWidget::PropertiesWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PropertiesWidget"));
    setMinimumWidth(PanelLayout::MinimumWidth);
}

void PropertiesWidget::showGroupProperties(QAbstractItemModel *groupModel)
{
    Q_UNUSED(groupModel);
    setPropertiesPage(PropertiesPage);
}

void PropertiesWidget::setPropertiesPage(PageIndex pageIndex)
{
    m_page = pageIndex;
}

void PropertiesWidget::updateModel() {}

void PropertiesWidget::handleDeletedGroup()
{
    handleReset();
}

void PropertiesWidget::handleReset()
{
    setPropertiesPage(InfoPage);
}

void PropertiesWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
