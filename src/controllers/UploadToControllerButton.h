#pragma once

#include "controllers/UploadToControllerButtonToolTip.h"

#include <QPointer>
#include <QPushButton>
#include <QTimer>

// The device management panel's Upload button. It keeps why it may be
// disabled, firmware too old or files not saved, and explains it in a
// balloon above itself while the pointer rests on it disabled.
class UploadToControllerButton : public QPushButton
{
    Q_OBJECT
public:
    explicit UploadToControllerButton(QWidget *parent = nullptr);
    ~UploadToControllerButton() override;

    bool lowerVersion() const { return m_lowerVersion; }
    bool filesUnsaved() const { return m_filesUnsaved; }
    void setFilesUnsaved(bool filesUnsaved);
    UploadToControllerButtonToolTip *balloon() const { return m_balloon; }

    // Shows the balloon above the button, while the button is disabled for
    // a reason it knows.
    virtual void showBalloon();

public slots:
    void handleLowerVersion(bool lowerVersion);

protected:
    bool event(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void updateBalloonText();
    void hideBalloonUnlessPointedAt();

    // A child of the button's parent, beside the button; the button deletes it.
    QPointer<UploadToControllerButtonToolTip> m_balloon;
    bool m_lowerVersion = false;
    bool m_filesUnsaved = true;
    QTimer m_hideTimer;
};
