#pragma once

#include <QPointer>
#include <QWidget>

class MusicTrack;
class QLabel;

// The waveform strip's caption beside the rows: the music's file name (the
// whole path in its tooltip) and a note another part may put beside it (the
// tempo, say). A press selects the music.
class WaveformCaption : public QWidget
{
    Q_OBJECT
public:
    explicit WaveformCaption(MusicTrack *track, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QString name() const;
    void setNote(const QString &note);
    QString note() const;

signals:
    void selected();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void follow();

    QPointer<MusicTrack> m_track;
    QLabel *m_name;
    QLabel *m_note;
};
