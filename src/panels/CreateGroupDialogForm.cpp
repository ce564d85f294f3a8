/*
 * Builds the widgets and layouts of the group dialog in code. setupUi works from top to bottom:
 * the name row, the ordering choice, the re-order panel and the button box. It then creates three
 * button groups, still empty, and has retranslateUi write the texts. CreateGroupDialog does the
 * rest: connectButtons puts the radio buttons into the groups with their ids, and
 * updateOptionIcons draws the option pictures.
 */
#include "panels/CreateGroupDialogForm.h"

#include "panels/FormWidgets.h"
#include "panels/GroupDialogConstants.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using FormWidgets::named;

using namespace GroupDialogLayout;

// The shared fixed width lines up what follows the captions, although the rows belong to separate
// layouts.
QLabel *captionLabel(QWidget *parent, const char *name)
{
    auto *label = named<QLabel>(parent, name);
    label->setFixedWidth(LabelWidth);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QLabel *imageLabel(QWidget *parent, const char *name, const QString &image, const QSize &size)
{
    auto *label = named<QLabel>(parent, name);
    // Sets the size at once, before any layout runs, so updateOptionIcons can read size() while
    // the dialog is still hidden.
    label->setFixedSize(size);
    label->setAlignment(Qt::AlignCenter);
    // An empty path leaves the label without a picture but at its full size.
    if (!image.isEmpty())
        label->setPixmap(QIcon(image).pixmap(size));
    return label;
}

// Starts without a picture, because the picture depends on the starting point chosen later.
QLabel *optionIcon(QWidget *parent, const char *name)
{
    return imageLabel(parent, name, QString(), QSize(OptionIconSize, OptionIconSize));
}

// Uses the same translation context as startingPointName, so the dialog's texts are looked up in
// one place.
QString text(const char *source)
{
    return QCoreApplication::translate(GroupDialogTexts::Context, source);
}

} // namespace

// Meant to run once, on a dialog that has no layout: Qt does not install a second one on the same
// widget.
void CreateGroupDialogForm::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("CreateGroupDialog"));
    // The width is fixed while the height may vary between two limits, which leaves adjustSize
    // room when the re-order panel is shown or hidden.
    dialog->setMinimumSize(Width, MinimumHeight);
    dialog->setMaximumSize(Width, MaximumHeight);
    auto *outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(Margin, Margin, Margin, Margin / 2);
    outer->setSpacing(Spacing);

    auto *nameRow = new QHBoxLayout();
    groupNameLabel = captionLabel(dialog, "groupNameLabel");
    lineEditGroupName = named<QLineEdit>(dialog, "lineEditGroupName");
    lineEditGroupName->setFixedSize(NameFieldWidth, NameFieldHeight);
    nameRow->addWidget(groupNameLabel);
    nameRow->addWidget(lineEditGroupName);
    nameRow->addStretch();
    outer->addLayout(nameRow);

    auto *orderingGrid = new QGridLayout();
    orderingGrid->setHorizontalSpacing(6);
    orderingLabel = captionLabel(dialog, "orderingLabel");
    clickOrderRadioButton = named<QRadioButton>(dialog, "clickOrderRadioButton");
    // Click order is the initial choice; the dialog checks the other button itself when it opens a
    // re-ordered group.
    clickOrderRadioButton->setChecked(true);
    reorderRadioButton = named<QRadioButton>(dialog, "reorderRadioButton");
    orderingGrid->addWidget(orderingLabel, 0, 0);
    orderingGrid->addWidget(clickOrderRadioButton, 0, 1);
    orderingGrid->addWidget(reorderRadioButton, 1, 1);
    orderingGrid->setColumnStretch(1, 1);
    outer->addLayout(orderingGrid);

    // One widget holds the whole re-order panel, so a single setVisible call hides or shows all of
    // it.
    reOrderWidget = named<QWidget>(dialog, "reOrderWidget");
    reOrderWidget->setFixedHeight(ReorderPanelHeight);
    auto *panel = new QVBoxLayout(reOrderWidget);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(Spacing);

    // Starting point: a compass of eight buttons around an empty centre.
    auto *startRow = new QHBoxLayout();
    createSubgroupsLabel = captionLabel(reOrderWidget, "createSubgroupsLabel");
    // Overrides the vertical centring of captionLabel, as this caption stands beside the tall
    // compass and belongs at its top.
    createSubgroupsLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    groupBoxOrder = named<QGroupBox>(reOrderWidget, "groupBoxOrder");
    groupBoxOrder->setFixedSize(CompassSize, CompassSize);
    auto *compass = new QGridLayout(groupBoxOrder);
    compass->setContentsMargins(2, 2, 2, 2);
    compass->setSpacing(0);
    startTopLeftRadioButton = named<QRadioButton>(groupBoxOrder, "startTopLeftRadioButton");
    startTopRadioButton = named<QRadioButton>(groupBoxOrder, "startTopRadioButton");
    startTopRightRadioButton = named<QRadioButton>(groupBoxOrder, "startTopRightRadioButton");
    startLeftRadioButton = named<QRadioButton>(groupBoxOrder, "startLeftRadioButton");
    startRightRadioButton = named<QRadioButton>(groupBoxOrder, "startRightRadioButton");
    startBottomLeftRadioButton = named<QRadioButton>(groupBoxOrder, "startBottomLeftRadioButton");
    startBottomRadioButton = named<QRadioButton>(groupBoxOrder, "startBottomRadioButton");
    startBottomRightRadioButton = named<QRadioButton>(groupBoxOrder, "startBottomRightRadioButton");
    // Laid out as seen on screen, unlike the clockwise order by which connectButtons assigns ids.
    // The null entry is the centre, which the loop skips.
    QRadioButton *const grid[3][3] = {
        {startTopLeftRadioButton, startTopRadioButton, startTopRightRadioButton},
        {startLeftRadioButton, nullptr, startRightRadioButton},
        {startBottomLeftRadioButton, startBottomRadioButton, startBottomRightRadioButton},
    };
    // Buttons go one column to the right of their place in the grid, leaving layout column 0
    // empty: the right button, at row 1 and column 2, lands in cell (1, 3).
    for (int row = 0; row < 3; ++row) {
        compass->setRowStretch(row, 1);
        for (int column = 0; column < 3; ++column) {
            if (grid[row][column])
                compass->addWidget(grid[row][column], row, column + 1, Qt::AlignCenter);
        }
    }
    // Column 0 gets no stretch, and columns 1 to 3 share the width equally.
    for (int column = 0; column < 4; ++column)
        compass->setColumnStretch(column, column == 0 ? 0 : 1);
    // Gets its text from CreateGroupDialog whenever the starting point changes, so retranslateUi
    // does not set it. The minimum width holds room for the name.
    groupBoxOrderLabel = named<QLabel>(reOrderWidget, "groupBoxOrderLabel");
    groupBoxOrderLabel->setMinimumWidth(StartingPointNameMinimumWidth);
    startRow->addWidget(createSubgroupsLabel);
    startRow->addWidget(groupBoxOrder);
    startRow->addWidget(groupBoxOrderLabel, 0, Qt::AlignVCenter);
    startRow->addStretch();
    panel->addLayout(startRow);

    // Re-ordering options: an icon over each button, the four chasing
    // options bracketed by one caption.
    auto *optionRow = new QHBoxLayout();
    reorderingLabel = captionLabel(reOrderWidget, "reorderingLabel");
    reorderingLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *options = new QGridLayout();
    options->setHorizontalSpacing(0);
    options->setVerticalSpacing(4);
    chasingOption1Icon = optionIcon(reOrderWidget, "chasingOption1Icon");
    chasingOption2Icon = optionIcon(reOrderWidget, "chasingOption2Icon");
    chasingOption3Icon = optionIcon(reOrderWidget, "chasingOption3Icon");
    chasingOption4Icon = optionIcon(reOrderWidget, "chasingOption4Icon");
    chasingRadioButton1 = named<QRadioButton>(reOrderWidget, "chasingRadioButton1");
    chasingRadioButton2 = named<QRadioButton>(reOrderWidget, "chasingRadioButton2");
    chasingRadioButton3 = named<QRadioButton>(reOrderWidget, "chasingRadioButton3");
    chasingRadioButton4 = named<QRadioButton>(reOrderWidget, "chasingRadioButton4");
    const QSize lineSize(ChasingLineWidth, ChasingLineHeight);
    label = imageLabel(reOrderWidget, "label", GroupDialogIcons::ChasingLeftLine, lineSize);
    label_2 = named<QLabel>(reOrderWidget, "label_2");
    label_2->setAlignment(Qt::AlignCenter);
    label_3 = imageLabel(reOrderWidget, "label_3", GroupDialogIcons::ChasingRightLine, lineSize);
    synchronizedOptionIcon = optionIcon(reOrderWidget, "synchronizedOptionIcon");
    synchronizedRadioButton = named<QRadioButton>(reOrderWidget, "synchronizedRadioButton");
    synchronizedLabel = named<QLabel>(reOrderWidget, "synchronizedLabel");
    synchronizedLabel->setAlignment(Qt::AlignCenter);
    // Both arrays follow the option ids, with the synchronized option last, so that one index
    // places an icon and its button in the same column.
    QLabel *const icons[] = {chasingOption1Icon, chasingOption2Icon, chasingOption3Icon,
                             chasingOption4Icon, synchronizedOptionIcon};
    QRadioButton *const buttons[] = {chasingRadioButton1, chasingRadioButton2, chasingRadioButton3,
                                     chasingRadioButton4, synchronizedRadioButton};
    for (int column = 0; column < GroupOrdering::OptionCount; ++column) {
        // A gap keeps the synchronized option apart from the chasing ones.
        const int place = column < GroupOrdering::ChasingOptionCount ? column : column + 1;
        // Options 0 to 3 keep their own column, while the synchronized option, 4, moves to column
        // 5 and leaves column 4 free.
        options->addWidget(icons[column], 0, place, Qt::AlignCenter);
        options->addWidget(buttons[column], 1, place, Qt::AlignCenter);
        options->setColumnMinimumWidth(place, ChasingLineWidth);
    }
    // No widget stands in this column, so only the minimum width gives the gap its size.
    options->setColumnMinimumWidth(GroupOrdering::ChasingOptionCount, Spacing);
    // The caption row brackets the chasing options: the left line under column 0, the caption
    // across columns 1 and 2, the right line under column 3.
    options->addWidget(label, 2, 0, Qt::AlignCenter);
    options->addWidget(label_2, 2, 1, 1, 2, Qt::AlignCenter);
    options->addWidget(label_3, 2, 3, Qt::AlignCenter);
    // OptionCount is 5 here, the column that holds the synchronized icon and button.
    options->addWidget(synchronizedLabel, 2, GroupOrdering::OptionCount, Qt::AlignCenter);
    optionRow->addWidget(reorderingLabel);
    optionRow->addLayout(options);
    optionRow->addStretch();
    panel->addLayout(optionRow);
    // Takes up the spare height of the panel, whose height is fixed, and so keeps the rows at its
    // top.
    panel->addStretch();
    outer->addWidget(reOrderWidget);

    buttonBox = named<QDialogButtonBox>(dialog, "buttonBox");
    buttonBox->setFixedHeight(ButtonBoxHeight);
    buttonBox->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    // Keeps the button box at the bottom edge when the dialog is taller than its contents.
    outer->addStretch();
    outer->addWidget(buttonBox);

    // Separate groups let one button be checked in each: an ordering, a starting point and an
    // option. The dialog is their parent and deletes them.
    buttonGroupOrdering = new QButtonGroup(dialog);
    buttonGroupOrdering->setObjectName(QStringLiteral("buttonGroupOrdering"));
    buttonGroupStartingPoint = new QButtonGroup(dialog);
    buttonGroupStartingPoint->setObjectName(QStringLiteral("buttonGroupStartingPoint"));
    buttonGroupReorderingOptions = new QButtonGroup(dialog);
    buttonGroupReorderingOptions->setObjectName(QStringLiteral("buttonGroupReorderingOptions"));

    // Comes last, since it writes to widgets created above.
    retranslateUi(dialog);
}

// Writes the fixed texts only. The window title is the one for create mode, so the
// CreateGroupDialog constructor sets its own title afterwards; a later call here would bring the
// create title back in every mode.
void CreateGroupDialogForm::retranslateUi(QDialog *dialog)
{
    using namespace GroupDialogTexts;
    dialog->setWindowTitle(text(CreateTitle));
    groupNameLabel->setText(text(GroupName));
    orderingLabel->setText(text(Ordering));
    clickOrderRadioButton->setText(text(ClickOrder));
    reorderRadioButton->setText(text(Reorder));
    createSubgroupsLabel->setText(text(StartingPoint));
    reorderingLabel->setText(text(ReorderingOptions));
    label_2->setText(text(Chasing));
    synchronizedLabel->setText(text(Synchronized));
}
