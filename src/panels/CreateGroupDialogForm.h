/*
 * Holds the pointers through which a group dialog reaches its labels, radio buttons, button groups
 * and button box, with two functions that take the dialog to work on. Every pointer starts out
 * null, so setupUi has to run before any member is used. The Qt classes are only forward-declared,
 * since pointers need no more; code that calls into one of the widgets must include that widget's
 * own header.
 */
#pragma once

class QButtonGroup;
class QDialog;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

// The group dialog's widget tree, built in code: pointers to every piece the
// dialog reaches. The widgets belong to the dialog; this structure only
// points at them.
struct CreateGroupDialogForm
{
    QLabel *groupNameLabel = nullptr;
    QLineEdit *lineEditGroupName = nullptr;
    QLabel *orderingLabel = nullptr;
    QRadioButton *clickOrderRadioButton = nullptr;
    QRadioButton *reorderRadioButton = nullptr;
    QWidget *reOrderWidget = nullptr;
    QLabel *createSubgroupsLabel = nullptr;
    QGroupBox *groupBoxOrder = nullptr;
    QRadioButton *startTopRadioButton = nullptr;
    QRadioButton *startTopRightRadioButton = nullptr;
    QRadioButton *startRightRadioButton = nullptr;
    QRadioButton *startBottomRightRadioButton = nullptr;
    QRadioButton *startBottomRadioButton = nullptr;
    QRadioButton *startBottomLeftRadioButton = nullptr;
    QRadioButton *startLeftRadioButton = nullptr;
    QRadioButton *startTopLeftRadioButton = nullptr;
    QLabel *groupBoxOrderLabel = nullptr;
    QLabel *reorderingLabel = nullptr;
    QLabel *chasingOption1Icon = nullptr;
    QLabel *chasingOption2Icon = nullptr;
    QLabel *chasingOption3Icon = nullptr;
    QLabel *chasingOption4Icon = nullptr;
    QRadioButton *chasingRadioButton1 = nullptr;
    QRadioButton *chasingRadioButton2 = nullptr;
    QRadioButton *chasingRadioButton3 = nullptr;
    QRadioButton *chasingRadioButton4 = nullptr;
    QLabel *label = nullptr;
    QLabel *label_2 = nullptr;
    QLabel *label_3 = nullptr;
    QLabel *synchronizedOptionIcon = nullptr;
    QRadioButton *synchronizedRadioButton = nullptr;
    QLabel *synchronizedLabel = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    // A QButtonGroup is no widget: it draws nothing and takes no room in a layout. It ties radio
    // buttons together logically, wherever they sit in the widget tree, and is exclusive unless
    // told otherwise.
    QButtonGroup *buttonGroupOrdering = nullptr;
    QButtonGroup *buttonGroupStartingPoint = nullptr;
    QButtonGroup *buttonGroupReorderingOptions = nullptr;

    // Builds the widgets into the dialog and sets their texts.
    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);
};
