#pragma once

#include <QObject>
#include <QRect>

class QWidget;

// Dialogs and pop-ups lie within the available area of the screen they
// open on (the screen less its task bars and docks), whatever place their
// opener asks for: moved in, and where one is larger than that area, made
// as large as it is with its content scrolling, so that every control
// (OK and Cancel too) can be reached.
namespace ScreenFit {

// The frame moved the least that puts it inside available; a frame larger
// than available first loses what it has too much on the right and at the
// bottom, so that its title bar stays in reach.
QRect fitted(const QRect &frame, const QRect &available);

// Fits a shown top-level widget, its frame included, into its screen's
// available area. A window whose minimum size is larger gets its layout into
// a scroll area first; a dialog button box at the end of that layout stays
// below it, in view. A window a window manager has not framed yet is fitted
// with its parent's frame in place of its own.
void fitToScreen(QWidget *window);

// Keeps a shown main window to what its screen holds: its minimum size is
// cut to the available area less its frame (the minimum it had at its first
// fitting is kept for larger screens), and a frame that reaches out of the
// area is moved in and, where it must, made smaller. A maximized or
// full-screen window is left to the window system.
void fitMainWindow(QWidget *window);

// Whether the window system now reports a frame for the window other than
// the one it was last fitted with: a window manager has framed it since.
bool frameChanged(const QWidget *window);

// Whether windows of this kind are fitted: dialogs, tool windows, pop-ups
// and splash windows, not tooltips or the main windows.
bool isFitted(const QWidget *widget);

// Whether the widget is a main window of the application.
bool isMainWindow(const QWidget *widget);

} // namespace ScreenFit

// Fits every dialog and pop-up of the application as it is shown, a shown
// one again when it grows, and once more when a window manager has framed
// it; a main window as it is shown and once framed, never while the user
// sizes it. Installed on the application object.
class ScreenFitFilter : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fit(QWidget *window);

    bool m_fitting = false;
};
