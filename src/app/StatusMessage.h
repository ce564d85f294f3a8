#pragma once

#include "AppConstants.h"
#include "guicommon/StatusMessageType.h"

#include <QWidget>

class QFrame;
class QLabel;
class QTimer;
class QToolButton;

// A transient message strip at the bottom centre of its parent: a coloured
// bar with an icon, the text and a close button. It stays for a while, then
// fades out while sliding down out of the parent, and deletes itself.
class StatusMessage : public QWidget
{
    Q_OBJECT
public:
    // How long the pop-up stays and how long it takes to go.
    struct Timing
    {
        int showIntervalMs = StatusMessageConstants::ShowIntervalMs;
        int fadeDurationMs = StatusMessageConstants::FadeDurationMs;
        int slideDurationMs = StatusMessageConstants::SlideDurationMs;
    };

    StatusMessage(const QString &message, int statusMessageType, QWidget *parent = nullptr);
    StatusMessage(const QString &message, int statusMessageType, QWidget *parent,
                  const Timing &timing);

    QString message() const;

public slots:
    void showStatusMessage(const QString &message, StatusMessageType statusMessageType);
    void handleResize();
    void deleteStatusMessage();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setupForm();
    void retranslateForm();

    Timing m_timing;
    QFrame *m_frame = nullptr;
    QLabel *m_indicator = nullptr;
    QLabel *m_label = nullptr;
    QToolButton *m_closeButton = nullptr;
    QTimer *m_timer = nullptr;
};
