/*
 * Builds a form of three picture choices with OK and Cancel, and reports which of them are ticked.
 * The constructor creates the Form, setupUi fills its pointers and lays out the widgets, and
 * retranslateUi then sets the texts; the query methods read the check boxes and so rely on that
 * setup. The ticks are independent of each other and of the buttons, so a caller learns only from
 * the dialog's result whether the user confirmed them.
 */
#include "panels/GenerateGroupsDialog.h"

#include "guicommon/DialogWindowFlags.h"
#include "panels/ElementsConstants.h"
#include "panels/FormWidgets.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

QString text(const char *source)
{
    // The check box captions go through this context too, although their source texts are defined
    // in another namespace, so their translations must be filed under it.
    return QCoreApplication::translate(GenerateGroupsTexts::Context, source);
}

// One choice: a titleless box with the picture of the groups above the
// check box that asks for them.
QGroupBox *choiceBox(QDialog *dialog, const char *boxName, const char *layoutName, const char *pictureName,
                     const QLatin1String &picture, const char *checkName, QLabel **pictureLabel,
                     QCheckBox **check)
{
    using namespace GenerateGroupsLayout;
    // The box owns its layout, picture and check box, so deleting it takes them along. Both out
    // pointers are written without a test and must not be null.
    auto *box = new QGroupBox(dialog);
    box->setObjectName(QLatin1String(boxName));
    box->setFixedWidth(BoxWidth);
    box->setMaximumHeight(BoxMaximumHeight);
    auto *layout = new QVBoxLayout(box);
    layout->setObjectName(QLatin1String(layoutName));
    *pictureLabel = new QLabel(box);
    (*pictureLabel)->setObjectName(QLatin1String(pictureName));
    (*pictureLabel)->setFixedSize(PictureWidth, PictureHeight);
    (*pictureLabel)->setPixmap(QPixmap(picture));
    (*pictureLabel)->setScaledContents(true);
    (*pictureLabel)->setAlignment(Qt::AlignCenter);
    // The pixmap is stretched to the label's fixed size without keeping its proportions; the
    // alignment centres that label in the wider box.
    layout->addWidget(*pictureLabel, 0, Qt::AlignHCenter);
    *check = new QCheckBox(box);
    (*check)->setObjectName(QLatin1String(checkName));
    (*check)->setChecked(false);
    layout->addWidget(*check, 0, Qt::AlignHCenter);
    return box;
}

} // namespace

// Call it once, on a dialog without a layout: a second call would build another set of widgets and
// point the fields at those.
void GenerateGroupsDialog::Form::setupUi(QDialog *dialog)
{
    using namespace GenerateGroupsLayout;
    using namespace GenerateGroupsObjectNames;
    // A name set beforehand is kept; when called from the constructor there is none yet.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QLatin1String(Dialog));
    dialog->resize(Width, Height);
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QLatin1String(Layout));

    labelInstructions = new QLabel(dialog);
    labelInstructions->setObjectName(QLatin1String(Instructions));
    labelInstructions->setMinimumWidth(InstructionsMinimumWidth);
    labelInstructions->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    labelInstructions->setWordWrap(true);
    verticalLayout->addWidget(labelInstructions);

    // Created without a parent: addLayout hands it to the vertical layout below.
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QLatin1String(BoxRow));
    horizontalLayout->setSpacing(BoxSpacing);
    groupBoxAll = choiceBox(dialog, AllBox, AllBoxLayout, AllPicture, GenerateGroupsIcons::AllNodes, AllCheck,
                            &labelAllNodes, &checkBoxAllNodes);
    groupBoxRows = choiceBox(dialog, RowsBox, RowsBoxLayout, RowsPicture, GenerateGroupsIcons::AllRows, RowsCheck,
                             &labelAllRows_2, &checkBoxAllRows);
    groupBoxColumns = choiceBox(dialog, ColumnsBox, ColumnsBoxLayout, ColumnsPicture, GenerateGroupsIcons::AllColumns,
                                ColumnsCheck, &labelAllColumns, &checkBoxAllColumns);
    horizontalLayout->addWidget(groupBoxAll);
    horizontalLayout->addWidget(groupBoxRows);
    horizontalLayout->addWidget(groupBoxColumns);
    verticalLayout->addLayout(horizontalLayout);
    // What the dialog has to spare goes above the buttons, not between the
    // text and the choices.
    verticalLayout->addStretch();

    buttonBox = FormWidgets::okCancelButtons(dialog, Buttons);
    verticalLayout->addWidget(buttonBox);
    // The texts come last because retranslateUi writes through the fields set above.
    retranslateUi(dialog);
}

// Can be called again after a change of language. The button captions are left to Qt, which
// supplies them for standard buttons.
void GenerateGroupsDialog::Form::retranslateUi(QDialog *dialog)
{
    dialog->setWindowTitle(text(GenerateGroupsTexts::Title));
    labelInstructions->setText(text(GenerateGroupsTexts::Instructions));
    checkBoxAllNodes->setText(text(GroupGenerationTexts::AllNodes));
    checkBoxAllRows->setText(text(GroupGenerationTexts::AllRows));
    checkBoxAllColumns->setText(text(GroupGenerationTexts::AllColumns));
}

GenerateGroupsDialog::GenerateGroupsDialog(QWidget *parent)
    : QDialog(parent)
    , form(std::make_unique<Form>())
{
    form->setupUi(this);
    // Replaces all window flags rather than adding to them, and comes before the first show
    // because changing them hides a visible window.
    setWindowFlags(DialogWindowFlags);
}

// Frees only the Form struct; the widgets are deleted by the base class as children of the dialog.
GenerateGroupsDialog::~GenerateGroupsDialog() = default;

bool GenerateGroupsDialog::allNodesChecked() const
{
    return form->checkBoxAllNodes->checkState() == Qt::Checked;
}

bool GenerateGroupsDialog::allRowsChecked() const
{
    return form->checkBoxAllRows->checkState() == Qt::Checked;
}

bool GenerateGroupsDialog::allColumnsChecked() const
{
    return form->checkBoxAllColumns->checkState() == Qt::Checked;
}
