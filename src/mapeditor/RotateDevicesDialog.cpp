/*
 * Shows a spin box for an angle and keeps its value for the caller. The constructor builds the
 * widgets through Form, then styles them and connects the spin box. From then on
 * handleAngleChanged() copies each new value into m_angle, which getAngle() returns even after the
 * dialog has closed.
 */
#include "mapeditor/RotateDevicesDialog.h"

#include "guicommon/DialogWindowFlags.h"
#include "mapeditor/ArrangeConstants.h"
#include "mapeditor/ArrangeWidgetParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

// The widget tree, as a designer form would build it; the constructor sets
// the label text.
struct RotateDevicesDialog::Form
{
    QVBoxLayout *verticalLayout = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QLabel *angleLabel = nullptr;
    QSpinBox *spinBox = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    void setupUi(QDialog *dialog)
    {
        using namespace RotateDevicesLayout;
        dialog->setObjectName(QStringLiteral("RotateDevicesDialog"));
        dialog->resize(Size);
        dialog->setMinimumSize(MinimumSize);
        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSpacing(Spacing);
        verticalLayout->setContentsMargins(MarginLeft, MarginTop, MarginRight, MarginBottom);
        // Created without a parent; addLayout() below hands it to the vertical layout.
        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        // This spacer and its twin after the spin box expand equally, which keeps the label and
        // the box centred.
        horizontalLayout->addItem(
                new QSpacerItem(SpacerSize.width(), SpacerSize.height(), QSizePolicy::Expanding, QSizePolicy::Minimum));
        angleLabel = new QLabel(dialog);
        angleLabel->setObjectName(QStringLiteral("angleLabel"));
        horizontalLayout->addWidget(angleLabel);
        spinBox = new QSpinBox(dialog);
        spinBox->setObjectName(QStringLiteral("spinBox"));
        spinBox->setFixedSize(SpinBoxSize);
        spinBox->setAlignment(Qt::AlignCenter);
        // Set before the value, because a spin box clamps to its range, which is 0 to 99 by
        // default.
        spinBox->setRange(MinimumAngle, MaximumAngle);
        spinBox->setValue(0);
        spinBox->setSuffix(QString(QChar(RotateDevicesTexts::DegreeSuffix)));
        horizontalLayout->addWidget(spinBox);
        horizontalLayout->addItem(
                new QSpacerItem(SpacerSize.width(), SpacerSize.height(), QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout->addLayout(horizontalLayout);
        buttonBox = addOkCancelButtons(dialog, verticalLayout);
    }
};

RotateDevicesDialog::RotateDevicesDialog(QWidget *parent)
    : QDialog(parent)
    , m_form(std::make_unique<Form>())
{
    m_form->setupUi(this);
    setStyleSheet(arrangeStyleSheet());
    setWindowFlags(DialogWindowFlags);
    setWindowTitle(RotateDevicesTexts::Title);
    m_form->angleLabel->setText(RotateDevicesTexts::Angle);
    // Connected after setupUi() has set the box to 0, the value m_angle also starts with, so the
    // two agree from the beginning.
    connect(m_form->spinBox, &QSpinBox::valueChanged, this, &RotateDevicesDialog::handleAngleChanged);
}

// Defined here, where Form is complete, as the unique_ptr needs that to delete it.
RotateDevicesDialog::~RotateDevicesDialog() = default;

void RotateDevicesDialog::handleAngleChanged(int angle)
{
    // Cancelling does not restore the old value, so the caller has to check the dialog's result
    // before using the angle.
    m_angle = angle;
}
