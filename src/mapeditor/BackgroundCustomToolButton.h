#pragma once

#include <QToolButton>

// The navigation bar's background button: a click asks for the background
// balloon through signalShowBackgroundToolTip.
class BackgroundCustomToolButton : public QToolButton
{
    Q_OBJECT
public:
    explicit BackgroundCustomToolButton(QWidget *parent = nullptr);

signals:
    void signalShowBackgroundToolTip();
};
