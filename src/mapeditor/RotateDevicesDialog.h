#pragma once

#include <QDialog>

#include <memory>

// Asks for the angle, -360 to 360 degrees, the selection is turned by.
class RotateDevicesDialog : public QDialog
{
    Q_OBJECT
public:
    explicit RotateDevicesDialog(QWidget *parent = nullptr);
    ~RotateDevicesDialog() override;

    int getAngle() const { return m_angle; }

public slots:
    void handleAngleChanged(int angle);

private:
    struct Form;
    std::unique_ptr<Form> m_form;
    int m_angle = 0;
};
