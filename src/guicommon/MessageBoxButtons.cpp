#include "guicommon/MessageBoxButtons.h"

#include <QAbstractButton>
#include <QMessageBox>

#include <algorithm>

void fitButtonsToTheirTexts(QMessageBox &box)
{
    // Polished first, so that the style sheet's font and padding count.
    box.ensurePolished();
    const QList<QAbstractButton *> buttons = box.buttons();
    for (QAbstractButton *button : buttons)
        button->setMinimumWidth(std::max(button->minimumWidth(), button->sizeHint().width()));
}
