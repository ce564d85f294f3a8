#include "controllers/NetworkPage.h"

#include <QPainter>
#include <QStyleOption>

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
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
