/*
 * Gives the timeline's title bar a time field that accepts several notations and a button that
 * paints its own pixmaps. The field checks each keystroke against one pattern for unit, clock or
 * frame notation, but it does not turn the text into a time. It stores its text when focus
 * arrives, and Escape writes that text back before giving the focus up. The button settles its
 * three pixmaps once, in the constructor, and each paint picks one from the down and checked
 * states.
 */
#include "timeline/TimeEdit.h"

#include "timeline/TimelineConstants.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QRegularExpressionValidator>

TimeEdit::TimeEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignCenter);
    setToolTip(tr("Playhead Position"));
    // Each unit may be left out, but the order is fixed from days to seconds: "1h 30m" matches,
    // "30m 1h" does not.
    const QString units = QStringLiteral(
        "(?:\\d*\\.?\\d*\\s*(?:d|ds|day|days))?\\s*(?:\\d*\\.?\\d*\\s*(?:h|hs|hour|hours))?\\s*"
        "(?:\\d*\\.?\\d*\\s*(?:m|min|mins|minute|minutes))?\\s*"
        "(?:\\d*\\.?\\d*\\s*(?:s|sec|secs|second|seconds))?");
    // Up to four numbers with colons between them, such as "1:02:03.5". Every part is optional, so
    // an empty field is acceptable input too.
    const QString clock = QStringLiteral(
        "(?:\\d*[\\.,]?\\d*)?:?\\s*(?:\\d*[\\.,]?\\d*)?:?\\s*(?:\\d*[\\.,]?\\d*)?:?\\s*"
        "(?:\\d*[\\.,]?\\d*)");
    const QString frames = QStringLiteral("(?:\\d*\\.?\\d*\\s*(?:f|fs|frame|frames))");
    // The line edit does not take ownership of a validator, so the parent is what gets it deleted.
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("(%1|%2|%3)").arg(units, clock, frames),
                           QRegularExpression::CaseInsensitiveOption),
        this));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFrame(false);
}

void TimeEdit::focusInEvent(QFocusEvent *event)
{
    m_rememberedText = text();
    QLineEdit::focusInEvent(event);
}

void TimeEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
}

void TimeEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // The old text goes back before the focus leaves, so whatever reacts to the loss of focus
        // reads the restored text and not the abandoned one.
        setText(m_rememberedText);
        clearFocus();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TimeEdit::contextMenuEvent(QContextMenuEvent *event)
{
    if (!isReadOnly())
        QLineEdit::contextMenuEvent(event);
}

// A missing pressed pixmap falls back to the normal one, and a missing checked pixmap to
// m_pressed. The latter reads a member, so m_pressed must stay declared before m_checked.
CustomButton::CustomButton(const QPixmap &normal, const QPixmap &pressed, const QPixmap &checked)
    : m_normal(normal)
    , m_pressed(pressed.isNull() ? normal : pressed)
    , m_checked(checked.isNull() ? m_pressed : checked)
{
    setFixedSize(m_normal.size());
    setIconSize(m_normal.size());
    setIcon(QIcon(m_normal));
    setAutoRaise(true);
}

// The base class is not called, so the icon set in the constructor is not drawn a second time.
// Being held down wins over being checked.
void CustomButton::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    painter.translate((area.width() - m_normal.width()) / 2,
                      (area.height() - m_normal.height()) / 2);
    const QRectF r = rect();
    if (isDown() && m_pressedEffect) {
        painter.drawPixmap(0, 0, m_pressed);
        if (m_roundShadow) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, 75));
            painter.drawRoundedRect(r, 99, 99, Qt::RelativeSize);
        } else {
            QColor edge;
            edge.setRgbF(0.1f, 0.1f, 0.1f, 1.0f);
            // The same colour with no opacity, so the edge fades out without a change of hue.
            QColor clear = edge;
            clear.setAlphaF(0.0f);
            QLinearGradient vertical(r.bottomLeft(), r.topLeft());
            QLinearGradient horizontal(r.topRight(), r.topLeft());
            for (auto *g : {&vertical, &horizontal}) {
                const double extent = g == &vertical ? r.height() : r.width();
                g->setColorAt(0, edge);
                // The shade fades over 6 pixels at both ends, whatever the size: 24 pixels give
                // stops at 0.25 and 0.75.
                g->setColorAt(6 / extent, clear);
                g->setColorAt(1 - 6 / extent, clear);
                g->setColorAt(1, edge);
            }
            painter.fillRect(r, vertical);
            painter.fillRect(r, horizontal);
        }
    } else {
        painter.drawPixmap(0, 0, isChecked() ? m_checked : m_normal);
    }
    if (!text().isEmpty())
        painter.drawText(r.adjusted(6, 6, -6, -6), int(m_alignment), text());
}
