#pragma once

class QMessageBox;

// Gives each button of the box at least the width of its text. The style
// sheet's min-width becomes a button's own minimum, which the box then takes
// in place of its text's width when it fixes its size: a long text such as
// "Exit & discard changes" came out clipped.
void fitButtonsToTheirTexts(QMessageBox &box);
