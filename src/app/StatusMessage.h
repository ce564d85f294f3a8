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
// The pop-ups shown at once stack up, the oldest lowest, within the part of
// the parent that can be seen: on its screen and clear of its floating
// panels, also as the window and its panels move. Where that part holds
// too few, the oldest go early.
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
    // The window moving, or a panel floating over it moving, changes the
    // part that can be seen: the pop-ups follow.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Places the parent's pop-ups that are not on their way out.
    static void placeStack(QWidget *parent);
    static QRect visiblePart(const QWidget *parent);
    void startLeaving();
    void setupForm();
    void retranslateForm();

    Timing m_timing;
    QFrame *m_frame = nullptr;
    QLabel *m_indicator = nullptr;
    QLabel *m_label = nullptr;
    QToolButton *m_closeButton = nullptr;
    QTimer *m_timer = nullptr;
    bool m_leaving = false;
};
