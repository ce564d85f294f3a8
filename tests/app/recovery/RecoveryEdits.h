#pragma once

// Edits of both pages as the designer's tools make them, and what Save would
// write, for the recovery tests: in a window of the test's own, and in the
// real program driven from a test.

#include "app/Lumaweave4.h"
#include "app/Lumaweave4Form.h"
#include "app/StatusMessage.h"
#include "mapeditor/MapGraphicsView.h"
#include "mapeditor/MapView.h"
#include "model/MapModel.h"
#include "model/MapSnapshot.h"
#include "panels/CreateGroupDialog.h"
#include "panels/CreateGroupDialogForm.h"
#include "show/MetaEffect.h"
#include "show/RowData.h"
#include "show/Show.h"
#include "show/ShowFile.h"
#include "show/ShowFileHandler.h"
#include "show/TimelineRows.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include <algorithm>

namespace RecoveryEdits {

// The first count fixtures by uid, selected on the Layout page and moved
// with the arrow key, steps presses to the right.
inline void moveFixtures(Lumaweave4 &window, int count, int steps)
{
    window.ui()->actionLayout->trigger();
    QList<quint64> ids = window.mapModel()->lights().keys();
    std::sort(ids.begin(), ids.end());
    MapView *view = window.ui()->MapViewWidget;
    view->setLightsSelected(ids.mid(0, count), true, false);
    for (int i = 0; i < steps; ++i)
        QTest::keyClick(view->graphicsView()->viewport(), Qt::Key_Right);
}

// The group dialog answered as a designer does: named, and made in the
// order the fixtures were chosen.
inline void answerGroupDialog(CreateGroupDialog *dialog, const QString &name)
{
    dialog->ui()->lineEditGroupName->setText(name);
    dialog->ui()->clickOrderRadioButton->setChecked(true);
    dialog->ui()->buttonBox->button(QDialogButtonBox::Ok)->click();
}

// The row at index removed with its effects, as its menu removes it.
inline void removeRow(Lumaweave4 &window, int index)
{
    window.ui()->actionShow->trigger();
    window.currentShow()->handleRemoveRow(timelineRows.at(index)->getRowId());
}

// The fade-in of the show's effect at index set, as the properties panel
// sets it.
inline void setFadeIn(Lumaweave4 &window, int index, uint ms)
{
    window.ui()->actionShow->trigger();
    Effect *effect = window.currentShow()->rootEffect()->children().at(index);
    window.currentShow()->handleEffectPropertyChanged(effect, QVariant(ms), -1, QStringLiteral("m_fadein"));
}

// What Save would write now, without saving: the map's save code writing
// beside its file (so it names its picture as there), and the show's file
// text.
inline QByteArray mapAsSaved(Lumaweave4 &window)
{
    return MapSnapshot::take(*window.mapModel(), QFileInfo(window.mapFilePath()).absolutePath()).toByteArray();
}

inline QByteArray showAsSaved(Lumaweave4 &window)
{
    const ShowFileHandler *handler = window.showFileHandler();
    return ShowFile::write(*window.currentShow()->rootEffect(), timelineRows, handler->extras(),
                           handler->showFilePath());
}

// The warnings of the window's status pop-ups, each noted once while it is
// up: a pop-up goes by itself after a few seconds.
class NotedWarnings : public QObject
{
public:
    explicit NotedWarnings(Lumaweave4 *window, std::function<void(const QString &)> told = {})
        : m_window(window), m_told(std::move(told))
    {
        connect(&m_poll, &QTimer::timeout, this, &NotedWarnings::note);
        m_poll.start(10);
        note();
    }
    QStringList texts()
    {
        note();
        return m_texts;
    }

private:
    void note()
    {
        m_seen.removeAll(QPointer<StatusMessage>());
        for (StatusMessage *message : m_window->findChildren<StatusMessage *>()) {
            if (m_seen.contains(message))
                continue;
            m_seen.append(message);
            const auto *bar = message->findChild<QFrame *>();
            if (!bar || !bar->property("warning_message").toBool())
                continue;
            m_texts.append(message->message());
            if (m_told)
                m_told(message->message());
        }
    }

    QPointer<Lumaweave4> m_window;
    std::function<void(const QString &)> m_told;
    QTimer m_poll;
    QList<QPointer<StatusMessage>> m_seen;
    QStringList m_texts;
};

} // namespace RecoveryEdits
