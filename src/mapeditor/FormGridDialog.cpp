/*
 * Builds a dialog of three spin boxes and hands out their values. Form creates the rows inside an
 * inner layout and nests that in the dialog's outer layout, followed by the buttons. The getters
 * read the boxes directly, so they stay usable after the dialog closes, for as long as the object
 * lives.
 */
#include "mapeditor/FormGridDialog.h"

#include "guicommon/DialogWindowFlags.h"
#include "mapeditor/ArrangeConstants.h"
#include "mapeditor/ArrangeWidgetParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

// The widget tree, as a designer form would build it. The spin boxes keep
// their default range, 0 to 99.
struct FormGridDialog::Form
{
    QVBoxLayout *verticalLayout_2 = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QSpinBox *rowsSpinBox = nullptr;
    QSpinBox *columnsSpinBox = nullptr;
    QSpinBox *spacingSpinBox = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    // Appends a caption and spin box to verticalLayout, which must therefore exist before the
    // first call.
    QSpinBox *addRow(QDialog *dialog, const char *layoutName, const char *labelName, QLatin1String text,
                     const char *spinBoxName)
    {
        auto *row = new QHBoxLayout();
        row->setObjectName(QLatin1String(layoutName));
        auto *label = new QLabel(text, dialog);
        label->setObjectName(QLatin1String(labelName));
        auto *spinBox = new QSpinBox(dialog);
        spinBox->setObjectName(QLatin1String(spinBoxName));
        // Equal minimum and maximum fix the height while the width stays free to stretch.
        spinBox->setMinimumHeight(FormGridLayout::SpinBoxHeight);
        spinBox->setMaximumHeight(FormGridLayout::SpinBoxHeight);
        row->addWidget(label);
        row->addWidget(spinBox);
        verticalLayout->addLayout(row);
        return spinBox;
    }

    void setupUi(QDialog *dialog)
    {
        using namespace FormGridLayout;
        dialog->setObjectName(QStringLiteral("FormGridDialog"));
        dialog->resize(Size);
        dialog->setMinimumSize(MinimumSize);
        verticalLayout_2 = new QVBoxLayout(dialog);
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
        verticalLayout_2->setSpacing(OuterSpacing);
        // A margin of -1 leaves that side to the widget style's default.
        verticalLayout_2->setContentsMargins(LeftMargin, -1, RightMargin, -1);
        verticalLayout = new QVBoxLayout();
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSpacing(InnerSpacing);
        rowsSpinBox = addRow(dialog, "horizontalLayout", "label", FormGridTexts::Rows, "rowsSpinBox");
        columnsSpinBox = addRow(dialog, "horizontalLayout_2", "label_2", FormGridTexts::Columns, "columnsSpinBox");
        spacingSpinBox = addRow(dialog, "horizontalLayout_3", "label_3", FormGridTexts::Spacing, "spacingSpinBox");
        // Index 2 is the third row added, the spacing one. Inserting or reordering rows above
        // means changing this index.
        verticalLayout->itemAt(2)->layout()->setSpacing(SpacingRowSpacing);
        verticalLayout_2->addLayout(verticalLayout);
        buttonBox = addOkCancelButtons(dialog, verticalLayout_2);
    }
};

FormGridDialog::FormGridDialog(QWidget *parent)
    : QDialog(parent)
    , m_form(std::make_unique<Form>())
{
    m_form->setupUi(this);
    setStyleSheet(arrangeStyleSheet());
    // Setting window flags hides a widget already on screen, so this belongs here, before the
    // dialog is shown.
    setWindowFlags(DialogWindowFlags);
    setWindowTitle(FormGridTexts::Title);
}

FormGridDialog::~FormGridDialog() = default;

// The box's range starts at 0, so callers have to cope with a grid of no rows.
int FormGridDialog::getRows() const
{
    return m_form->rowsSpinBox->value();
}

int FormGridDialog::getColumns() const
{
    return m_form->columnsSpinBox->value();
}

int FormGridDialog::getSpacing() const
{
    return m_form->spacingSpinBox->value();
}
