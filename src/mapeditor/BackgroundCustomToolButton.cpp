#include "mapeditor/BackgroundCustomToolButton.h"

BackgroundCustomToolButton::BackgroundCustomToolButton(QWidget *parent)
    : QToolButton(parent)
{
    // The balloon is reached from this button alone.
    connect(this, &QToolButton::clicked, this, &BackgroundCustomToolButton::signalShowBackgroundToolTip);
}
