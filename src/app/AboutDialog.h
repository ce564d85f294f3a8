#pragma once

#include <QDialog>

class QLabel;

// The about box: the splash picture with the version line and a legal
// notice at its bottom. Frameless and modal; any click closes it.
class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent = nullptr);

    // "Version: 4.0.1 <yyyymmdd>-<revision>", from the build.
    static QString versionText();
    static QString legalNoticeText();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Shows the one about box, created with the given parent on first use, and
// brings it to the front. It lives as long as that parent.
AboutDialog *showAboutDialog(QWidget *parent);
