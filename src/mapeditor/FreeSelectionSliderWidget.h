#pragma once

#include <QWidget>

#include <memory>

// The free selection tool's brush size, 1 to 10, on a slider between a small
// and a big dot.
class FreeSelectionSliderWidget : public QWidget
{
    Q_OBJECT
public:
    explicit FreeSelectionSliderWidget(QWidget *parent = nullptr);
    ~FreeSelectionSliderWidget() override;

signals:
    void signalSliderValueChanged(int value);

private:
    struct Form;
    std::unique_ptr<Form> m_form;
};
