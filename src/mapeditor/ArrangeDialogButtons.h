#pragma once

class QBoxLayout;
class QDialog;
class QDialogButtonBox;

// The OK and Cancel row closing every arrange dialog: they only end exec()
// with accepted or rejected.
QDialogButtonBox *addOkCancelButtons(QDialog *dialog, QBoxLayout *layout);
