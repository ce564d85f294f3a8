#include "panels/PropertiesWidget.h"

#include "colorpicker/StyledWidgetPaint.h"
#include "panels/PanelConstants.h"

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
    ColorPickerLib::paintStyledBackground(this);
}
