#pragma once

#include "color/VTColor.h"

#include <QDialog>
#include <QList>

class QDialogButtonBox;
class QVBoxLayout;

namespace ColorPickerLib {
class ColorPicker;
}

// The one modal colour dialog of the application: a frame with OK and
// Cancel around the colour picker. Callers create it for one pick, run it
// and read the colour when it was accepted; it remembers nothing itself.
class ColorPickerDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ColorPickerDialog(QWidget *parent = nullptr);
    ~ColorPickerDialog() override;

    void setColor(VTColor color);
    VTColor getColor() const;
    void setFixtureTypes(const QList<int> &profileIds);

    ColorPickerLib::ColorPicker *colorPicker() const { return m_colorPicker; }
    QDialogButtonBox *buttonBox() const { return m_buttonBox; }

private slots:
    // Accepting runs through the button box's connection to accept().
    void on_m_buttonBox_accepted();

private:
    QVBoxLayout *m_verticalLayout = nullptr;
    ColorPickerLib::ColorPicker *m_colorPicker = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
};
