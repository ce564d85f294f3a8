#pragma once

#include <QMargins>
#include <QString>

class QComboBox;
class QFrame;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace ColorPickerLib {

// The scrolling frame shared by the RGB, HSV and White pages: the page's
// layout, its scroll area and the layout of the scrolled contents.
struct ScrollingPage {
    QScrollArea *scrollArea = nullptr;
    QWidget *contents = nullptr;
    QVBoxLayout *contentsLayout = nullptr;
};
ScrollingPage buildScrollingPage(QWidget *page, const QString &objectName);

// A styled-panel frame appended to `into`, with a vertical layout inside.
QVBoxLayout *addPanelFrame(QWidget *parent, QVBoxLayout *into, const QString &frameName,
                           const QString &layoutName, int spacing, const QMargins &margins);

// Names and sizes a form and gives it its one frame, filling the form
// through a margin-less vertical layout; returns the frame.
QFrame *buildFramedForm(QWidget *form, const QString &objectName, int width, int height,
                        const QString &layoutName, const QString &frameName);

// Puts a prompt entry without data at the top of a combo box that the
// user cannot choose.
void insertPromptItem(QComboBox *box, const QString &text);

// The "Resolution: 8 bit" / "Resolution: 16 bit" entries with their data 0 and 1.
void fillResolutionBox(QComboBox *box);

} // namespace ColorPickerLib
