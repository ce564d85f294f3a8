#include "controllers/NetworkPage.h"

#include "colorpicker/StyledWidgetPaint.h"

NetworkPage::NetworkPage(QWidget *parent)
    : QWidget(parent)
{
}

void NetworkPage::selectNetwork(const QString &ip)
{
    if (m_listedNetworks.contains(ip))
        m_selectedNetwork = ip;
    else
        m_selectedNetwork = m_listedNetworks.value(0);
}

void NetworkPage::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    ColorPickerLib::paintStyledBackground(this);
}
