#pragma once

#include "color/ColorUtils.h"
#include "color/VTColor.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QMessageBox;
class QToolButton;

namespace VTColorPickerLib {

class DmxSlidersWidget;
class ProfileSelector;

// The fixture-channel page: the current colour as the channel values a
// chosen fixture colour profile receives, one slider per channel. The user
// picks the profile, switches its colour-consistency calibration
// ("+ Huelock") and moves the sliders; every change becomes an N-channel
// colour and is reported. The page serves either the RGB page
// (pickerSpec 1) or the white page (pickerSpec 3): its colours are marked
// as made from a chromaticity on the latter, and it takes drops only of
// colours that suit its page.
class NChannelPickerWidget : public QWidget
{
    Q_OBJECT
public:
    // Sets the check box's state and enabled state; the page's own default
    // calls the check box. A call from here may throw (the check box runs
    // what is connected to it); the page survives that.
    using HuelockBoxSetter = std::function<void(QCheckBox *box, bool checked, bool enabled)>;
    // Shows the information box and returns when it is closed.
    using InfoRunner = std::function<void()>;

    Q_INVOKABLE explicit NChannelPickerWidget(QWidget *parent = nullptr);

    VTColor color() const { return m_color; }
    int pickerSpec() const { return m_pickerSpec; }
    void setPickerSpec(int spec);
    // Shows a colour converted for the selected profile; reports nothing.
    void setColor(const VTColor &c);
    // Whether a colour suits the page (drops of others are refused).
    bool acceptsColor(const VTColor &color) const;

    ProfileSelector *profileSelector() const { return m_profileSelector; }
    QCheckBox *huelockCheckBox() const { return m_huelockCheckBox; }
    DmxSlidersWidget *dmxSliders() const { return m_dmxSliders; }
    QToolButton *infoButton() const { return m_infoButton; }
    void setHuelockBoxSetter(HuelockBoxSetter setter) { m_setHuelockBox = std::move(setter); }
    void setInfoRunner(InfoRunner runner) { m_runInfo = std::move(runner); }

    // The information button's box, and showing it until it is closed.
    static std::unique_ptr<QMessageBox> makeInfoBox();
    static void showInfoBox();

signals:
    void colorChanged(VTColor &color, QString &uid);

public slots:
    void onHuelockProfileChanged(ColorUtils::HuelockProfileID huelockProfileID);
    void onDmxChanged(QList<int> dmx);
    void onInfoButton();
    void onHuelockCheckBoxStateChanged(bool checked);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void buildForm();
    void updateSliders();
    void emitColor(VTColor color, QString uid);
    // The check box as a profile wants it; a throw from it is logged.
    void setHuelockBoxFor(int profile);

    int m_pickerSpec;
    VTColor m_color;
    QFrame *m_backgroundFrame = nullptr;
    QLabel *m_colorModeLabel = nullptr;
    ProfileSelector *m_profileSelector = nullptr;
    QCheckBox *m_huelockCheckBox = nullptr;
    DmxSlidersWidget *m_dmxSliders = nullptr;
    QToolButton *m_infoButton = nullptr;
    HuelockBoxSetter m_setHuelockBox;
    InfoRunner m_runInfo;
};

} // namespace VTColorPickerLib
