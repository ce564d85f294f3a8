#pragma once

class QBoxLayout;
class QDialog;
class QDialogButtonBox;
class QString;

// The OK and Cancel row closing every arrange dialog: they only end exec()
// with accepted or rejected.
QDialogButtonBox *addOkCancelButtons(QDialog *dialog, QBoxLayout *layout);

// The look of the align tool bar, the brush slider and the arrange dialogs,
// keyed on their object names; each of them sets it on itself.
const QString &arrangeStyleSheet();
