#pragma once

#include <QDialog>

#include <memory>

class QCheckBox;
class QDialogButtonBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// The small dialog behind "Generate Groups": which basic groups to make of
// the map's fixtures (all of them, one per row, one per column). It only
// collects the choice; the elements panel makes the groups.
class GenerateGroupsDialog : public QDialog
{
public:
    struct Form
    {
        QVBoxLayout *verticalLayout = nullptr;
        QLabel *labelInstructions = nullptr;
        QHBoxLayout *horizontalLayout = nullptr;
        QGroupBox *groupBoxAll = nullptr;
        QLabel *labelAllNodes = nullptr;
        QCheckBox *checkBoxAllNodes = nullptr;
        QGroupBox *groupBoxRows = nullptr;
        QLabel *labelAllRows_2 = nullptr;
        QCheckBox *checkBoxAllRows = nullptr;
        QGroupBox *groupBoxColumns = nullptr;
        QLabel *labelAllColumns = nullptr;
        QCheckBox *checkBoxAllColumns = nullptr;
        QDialogButtonBox *buttonBox = nullptr;

        void setupUi(QDialog *dialog);
        void retranslateUi(QDialog *dialog);
    };

    explicit GenerateGroupsDialog(QWidget *parent = nullptr);
    ~GenerateGroupsDialog() override;

    bool allNodesChecked() const;
    bool allRowsChecked() const;
    bool allColumnsChecked() const;
    const Form *ui() const { return form.get(); }

private:
    std::unique_ptr<Form> form;
};
