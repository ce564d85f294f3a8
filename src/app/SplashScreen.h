#pragma once

#include <QSplashScreen>

// The start-up picture with the legal notice and the version at its foot;
// it stays on top until start-up closes it.
class SplashScreen : public QSplashScreen
{
    Q_OBJECT
public:
    SplashScreen();

public slots:
    void killSplash();

protected:
    void drawContents(QPainter *painter) override;
};
