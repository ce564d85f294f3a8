#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class ColorPickerDialog;
struct BackgroundToolTipBodyForm;

// The background balloon's content: the image file with browse and remove,
// the scaling choice, the opacity slider and the background colour swatch.
// It changes nothing itself; every choice leaves as a signal.
class BackgroundToolTipBodyWidget : public QWidget
{
    Q_OBJECT
public:
    // Runs the colour dialog, already set up and placed; returns its result
    // code. Tests answer in place of the modal loop.
    using ColorDialogRunner = std::function<int(ColorPickerDialog &dialog)>;

    explicit BackgroundToolTipBodyWidget(QWidget *parent = nullptr);
    ~BackgroundToolTipBodyWidget() override;

    QString backgroundColor() const { return m_backgroundColor; }
    void setColorDialogRunner(ColorDialogRunner runner);
    // The scaling box's index: -1 while it shows no choice.
    int scalingIndex() const;

signals:
    void signalCloseBackgroundToolTip();
    void signalBrowseBackgroundImagePushButtonClicked();
    void signalScalingBackgroundImageOptionChanged(int optionIndex);
    void signalBackgroundImageOpacityChanged(double opacity);
    void signalRemoveBackgroundImage();
    void signalBackgroundColorChanged(QString backgroundColor);

public slots:
    void setBackgroundImageName(QString backgroundImageName);
    // Chooses in the scaling box; a change is passed on like the user's.
    void setScalingIndex(int index);
    void handleBrowseBackgroundImagePushButtonClicked();
    void handleBackgroundImageOpacityChanged(int opacity);

private slots:
    // Connected by name to the buttons' clicked() (the swatch: pressed()).
    void on_opacityMinToolButton_clicked();
    void on_opacityMaxToolButton_clicked();
    void on_removeBackgroundToolButton_clicked();
    void on_colorPickerToolButton_pressed();

private:
    void showColor();
    void emitOpacity(int value);

    BackgroundToolTipBodyForm *ui = nullptr;
    QString m_backgroundColor;
    ColorDialogRunner m_runColorDialog;
};
