/*
 * Lays out a fixed-size dialog with a colour picker above an OK and Cancel box. The colour and the
 * fixture types are passed straight to the picker, which holds them, so getColor returns the
 * picker's current colour whether the dialog was accepted or not.
 */
#include "ColorPickerDialog.h"

#include "PanelConstants.h"
#include "guicommon/DialogWindowFlags.h"
#include "colorpicker/ColorPicker.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

ColorPickerDialog::ColorPickerDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ColorPickerDialog"));
    const QSize size(ColorPickerDialogLayout::Width, ColorPickerDialogLayout::Height);
    resize(size);
    // An equal minimum and maximum keep the user from resizing the dialog.
    setMinimumSize(size);
    setMaximumSize(size);
    setWindowTitle(QString::fromLatin1(ColorPickerDialogTexts::FormTitle));

    m_verticalLayout = new QVBoxLayout(this);
    m_verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_verticalLayout->setSpacing(0);
    m_verticalLayout->setContentsMargins(21, 11, 21, 18);

    m_colorPicker = new ColorPickerLib::ColorPicker(this);
    m_colorPicker->setObjectName(QStringLiteral("m_colorPicker"));
    m_colorPicker->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    m_verticalLayout->addWidget(m_colorPicker);

    m_buttonBox = new QDialogButtonBox(Qt::Horizontal, this);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_verticalLayout->addWidget(m_buttonBox);

    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Matches slots to children by object name: on_m_buttonBox_accepted is found through the name
    // "m_buttonBox". The names must therefore be set before this call, and renaming either side
    // breaks the match.
    QMetaObject::connectSlotsByName(this);

    setWindowFlags(DialogWindowFlags);
    // Replaces the form title set above.
    setWindowTitle(QString::fromLatin1(ColorPickerDialogTexts::Title));
}

ColorPickerDialog::~ColorPickerDialog() = default;

void ColorPickerDialog::setColor(VTColor color)
{
    m_colorPicker->setColor(color);
}

VTColor ColorPickerDialog::getColor() const
{
    return m_colorPicker->color();
}

void ColorPickerDialog::setFixtureTypes(const QList<int> &profileIds)
{
    m_colorPicker->setFixtureTypes(profileIds);
}

void ColorPickerDialog::on_m_buttonBox_accepted()
{
}
