/*
 * Draws a speech bubble and hosts the body widget that holds its controls. Choices travel
 * outwards, as the body's signals are connected straight to signals of the same name here, while
 * the image name and scaling index are passed inwards to the body. The body's close signal is the
 * exception: it is handled here and only hides the balloon, so its settings survive until it is
 * shown again.
 */
#include "mapeditor/BackgroundCustomToolButtonToolTip.h"

#include "mapeditor/BackgroundToolTipBodyWidget.h"
#include "mapeditor/MapViewNavigationConstants.h"

#include <QColor>
#include <QPainter>

BackgroundCustomToolButtonToolTip::BackgroundCustomToolButtonToolTip(QWidget *parent)
    : QWidget(parent)
{
    // An explicitly hidden child stays hidden when its parent is shown, so the balloon waits for
    // showBackgroundToolTip.
    hide();
    resize(BalloonLayout::Width, BalloonLayout::Height);
    m_body = new BackgroundToolTipBodyWidget(this);
    m_body->move(0, 0);

    using Body = BackgroundToolTipBodyWidget;
    using Self = BackgroundCustomToolButtonToolTip;
    connect(m_body, &Body::signalCloseBackgroundToolTip, this, &Self::hideBackgroundToolTip);
    connect(m_body, &Body::signalBrowseBackgroundImagePushButtonClicked, this,
            &Self::signalBrowseBackgroundImagePushButtonClicked);
    connect(m_body, &Body::signalScalingBackgroundImageOptionChanged, this,
            &Self::signalScalingBackgroundImageOptionChanged);
    connect(m_body, &Body::signalBackgroundImageOpacityChanged, this,
            &Self::signalBackgroundImageOpacityChanged);
    connect(m_body, &Body::signalRemoveBackgroundImage, this, &Self::signalRemoveBackgroundImage);
    connect(m_body, &Body::signalBackgroundColorChanged, this, &Self::signalBackgroundColorChanged);
}

BackgroundCustomToolButtonToolTip::~BackgroundCustomToolButtonToolTip()
{
    // Deleting a child takes it off the parent's list, so QWidget's destructor won't delete it
    // again.
    delete m_body;
}

void BackgroundCustomToolButtonToolTip::hideBackgroundToolTip()
{
    hide();
}

void BackgroundCustomToolButtonToolTip::showBackgroundToolTip()
{
    show();
}

void BackgroundCustomToolButtonToolTip::setBackgroundImageName(QString backgroundImageName)
{
    m_body->setBackgroundImageName(backgroundImageName);
}

int BackgroundCustomToolButtonToolTip::scalingIndex() const
{
    return m_body->scalingIndex();
}

void BackgroundCustomToolButtonToolTip::setScalingIndex(int index)
{
    m_body->setScalingIndex(index);
}

QPolygon BackgroundCustomToolButtonToolTip::pointerShape(int width, int height)
{
    using namespace BalloonLayout;
    // For a width of 200 the centre is 100 and the base runs from x = 92 to 108; an odd width
    // rounds the centre down.
    const int centre = width / 2;
    const int base = height - PointerHeight;
    return QPolygon({QPoint(centre - PointerHalfWidth, base), QPoint(centre + PointerHalfWidth, base),
                     QPoint(centre, height)});
}

void BackgroundCustomToolButtonToolTip::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    using namespace BalloonLayout;
    const QColor face(Face);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(face);
    // The outline has the face colour, so no line shows where the pointer meets the rounded
    // rectangle.
    painter.setPen(face);
    // The face stops PointerHeight above the bottom edge, which leaves that strip for the pointer.
    painter.drawRoundedRect(QRectF(0, 0, width(), height() - PointerHeight), CornerRadius, CornerRadius,
                            Qt::AbsoluteSize);
    painter.drawPolygon(pointerShape(width(), height()), Qt::OddEvenFill);
}
