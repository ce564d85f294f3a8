#pragma once

#include <QLineEdit>
#include <QPixmap>
#include <QToolButton>

// The line edit of the title bar's time fields: Escape puts back the text it
// had when it got the focus.
class TimeEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TimeEdit(QWidget *parent = nullptr);
    QString rememberedText() const { return m_rememberedText; }
    void restoreRememberedText() { setText(m_rememberedText); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QString m_rememberedText;
};

// A pixmap button: the pressed pixmap with a dark inner edge while held.
class CustomButton : public QToolButton
{
    Q_OBJECT
public:
    explicit CustomButton(const QPixmap &normal, const QPixmap &pressed = QPixmap(),
                          const QPixmap &checked = QPixmap());

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_normal;
    QPixmap m_pressed;
    QPixmap m_checked;
    bool m_pressedEffect = true;
    bool m_roundShadow = false;
    Qt::Alignment m_alignment = Qt::AlignCenter;
};
