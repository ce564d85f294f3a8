/*
 * Shows the music's file name, shortened to the room there is, with an optional note beside it.
 * follow is the one place that writes the name: it reads the track afresh and runs on the track's
 * signals, on a new note and on a resize. A left press on the caption of existing music emits
 * selected and leaves the rest to the listener.
 */
#include "app/sound/WaveformCaption.h"

#include "app/sound/MusicTrack.h"
#include "app/sound/SoundConstants.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace {
constexpr QLatin1String CaptionStyle("QWidget#waveformCaption { background: #202020; }"
                                     " QLabel { color: #D0D0D0; background: transparent; }");
}

WaveformCaption::WaveformCaption(MusicTrack *track, QWidget *parent)
    : QWidget(parent)
    , m_track(track)
    , m_name(new QLabel)
    , m_note(new QLabel)
{
    setObjectName(QStringLiteral("waveformCaption"));
    // Without this attribute a subclass of QWidget does not paint the background its style sheet
    // gives it.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(CaptionStyle);
    m_name->setObjectName(QStringLiteral("musicName"));
    m_note->setObjectName(QStringLiteral("musicNote"));
    m_note->hide();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 0);
    layout->setSpacing(6);
    // The stretch gives the name the room that the note leaves over.
    layout->addWidget(m_name, 1);
    layout->addWidget(m_note);
    connect(track, &MusicTrack::stateChanged, this, &WaveformCaption::follow);
    connect(track, &MusicTrack::musicChanged, this, &WaveformCaption::follow);
    follow();
}

QSize WaveformCaption::sizeHint() const
{
    return QSize(100, MusicStripGeometry::Height);
}

QString WaveformCaption::name() const
{
    return m_track ? QFileInfo(m_track->state().path).fileName() : QString();
}

void WaveformCaption::setNote(const QString &note)
{
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
    follow();
}

QString WaveformCaption::note() const
{
    return m_note->text();
}

void WaveformCaption::follow()
{
    // The track may be deleted before the caption; the last text then stays.
    if (!m_track)
        return;
    QString name = this->name();
    // Put in front here and not in name(), which goes on returning the bare file name.
    if (m_track->status() == MusicTrack::Status::Failed)
        name = QCoreApplication::translate(MusicTexts::Context, MusicTexts::Missing) + QStringLiteral(": ") + name;
    const int room = std::max(20, m_name->width());
    m_name->setText(m_name->fontMetrics().elidedText(name, Qt::ElideMiddle, room));
    setToolTip(QDir::toNativeSeparators(m_track->state().path));
}

void WaveformCaption::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_track && m_track->state().hasMusic())
        emit selected();
}

void WaveformCaption::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Cut again from the track's path, not from the shortened text, so widening brings letters
    // back.
    follow();
}
