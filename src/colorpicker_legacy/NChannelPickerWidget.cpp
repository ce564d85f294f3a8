/*
 * Lets the user edit a colour as the channel levels of a fixture profile, with a profile selector
 * and a huelock check box that decide how the colour is converted. Colours coming in through
 * setColor() are converted to the selected profile, stored in m_color and shown on the sliders.
 * Slider edits go the other way: they build a new m_color from the levels. The handlers for user
 * actions report the outcome through emitColor(), which setColor() does not call itself, so a
 * handler that uses setColor() has to emit afterwards.
 */
#include "colorpicker_legacy/NChannelPickerWidget.h"

#include "color/FixtureProfile.h"
#include "color/FixtureProfileDatabase.h"
#include "color/FixtureProfileInfoTable.h"
#include "colorpicker_legacy/ColorDragAndDrop.h"
#include "colorpicker_legacy/DmxSlidersWidget.h"
#include "colorpicker_legacy/LegacyPickerConstants.h"
#include "colorpicker_legacy/LevelControls.h"
#include "colorpicker_legacy/ProfileSelector.h"
#include "guicommon/DialogWindowFlags.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDebug>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <iterator>

namespace VTColorPickerLib {

using namespace LegacyPickerConstants;

namespace {

// True for profiles in the fixed list of those for which the huelock box is switched off and
// disabled.
bool isUncalibrated(int profile)
{
    return std::find(std::begin(UncalibratedProfiles), std::end(UncalibratedProfiles), profile)
            != std::end(UncalibratedProfiles);
}

QStringList channelNames(int profile, int colorType)
{
    // The lookup uses the calibrated variant even when the colour itself is nominal. An unknown
    // profile gives an empty list.
    const FixtureProfile *fixture =
            FixtureProfileDatabase::instance()->profile(profile, colorType, CalibratedVariant);
    return fixture ? fixture->channelNames() : QStringList();
}

} // namespace

// Setting the check box and running the info box go through stored callables, so either behaviour
// can be replaced without touching the handlers that use it.
NChannelPickerWidget::NChannelPickerWidget(QWidget *parent)
    : QWidget(parent),
      m_pickerSpec(VTColor::Rgb),
      m_setHuelockBox([](QCheckBox *box, bool checked, bool enabled) {
          box->setChecked(checked);
          box->setEnabled(enabled);
      }),
      m_runInfo(&NChannelPickerWidget::showInfoBox)
{
    // Creates the child widgets, so it must come before any line that uses them.
    buildForm();
    m_profileSelector->setProfile(0);
    m_backgroundFrame->setStyleSheet(QString::fromLatin1(NChannelBackgroundStyleSheet));
    connect(m_huelockCheckBox, SIGNAL(toggled(bool)), this,
            SLOT(onHuelockCheckBoxStateChanged(bool)));
    connect(m_infoButton, SIGNAL(clicked()), this, SLOT(onInfoButton()));
    connect(m_profileSelector, SIGNAL(selectedProfile(ColorUtils::HuelockProfileID)), this,
            SLOT(onHuelockProfileChanged(ColorUtils::HuelockProfileID)));
    connect(m_dmxSliders, SIGNAL(dmxChanged(QList<int>)), this, SLOT(onDmxChanged(QList<int>)));
    m_infoButton->setIcon(QIcon(QString::fromLatin1(InformationImage)));
    m_infoButton->setIconSize(QSize(InformationIconSide, InformationIconSide));
    m_profileSelector->setProfile(0);
    m_huelockCheckBox->setChecked(false);
    // Labels the sliders for profile 0 before any colour has been set.
    m_dmxSliders->setChannelNames(
            channelNames(0, FixtureProfileInfoTable::instance()->colorType(0)));
}

void NChannelPickerWidget::buildForm()
{
    setObjectName(QLatin1String(NChannelPickerName));
    resize(NChannelFormWidth, NChannelFormHeight);
    setMinimumWidth(NChannelMinimumWidth);
    // Without this, Qt would not deliver the drag and drop events handled at the end of the class.
    setAcceptDrops(true);
    setWindowTitle(QCoreApplication::translate(NChannelPickerName, NChannelPickerName));

    auto *page = new QHBoxLayout(this);
    page->setObjectName(QStringLiteral("horizontalLayout"));
    page->setContentsMargins(0, NChannelTopMargin, 0, NChannelBottomMargin);
    m_backgroundFrame = namedChild<QFrame>(this, "backgroundFrame");
    m_backgroundFrame->setFrameShape(QFrame::StyledPanel);
    m_backgroundFrame->setFrameShadow(QFrame::Raised);
    m_backgroundFrame->setMinimumHeight(NChannelBackgroundMinimumHeight);
    page->addWidget(m_backgroundFrame);

    auto *columns = new QHBoxLayout(m_backgroundFrame);
    columns->setObjectName(QStringLiteral("horizontalLayout_2"));
    columns->setContentsMargins(NChannelFrameMargin, NChannelFrameMargin, NChannelFrameMargin,
                                NChannelFrameMargin);
    auto *left = new QVBoxLayout;
    left->setObjectName(QStringLiteral("verticalLayout"));
    left->setSpacing(NChannelColumnSpacing);
    m_colorModeLabel = namedChild<QLabel>(m_backgroundFrame, "colorModeLabel");
    left->addWidget(m_colorModeLabel);
    auto *profileRow = new QHBoxLayout;
    profileRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    m_profileSelector = new ProfileSelector(m_backgroundFrame, {}, false);
    m_profileSelector->setObjectName(QStringLiteral("huelockProfileComboBox"));
    m_profileSelector->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    profileRow->addWidget(m_profileSelector);
    m_huelockCheckBox = namedChild<QCheckBox>(m_backgroundFrame, "huelockCheckBox");
    profileRow->addWidget(m_huelockCheckBox);
    // Takes up the spare width, so that the selector and the check box stay together on the left.
    profileRow->addStretch();
    left->addLayout(profileRow);
    m_dmxSliders = namedChild<DmxSlidersWidget>(m_backgroundFrame, "dmxSlidersWidget");
    m_dmxSliders->setMinimumWidth(NChannelSlidersMinimumWidth);
    m_dmxSliders->setFocusPolicy(Qt::StrongFocus);
    // The stretch factor gives spare height to the sliders rather than to the label and the
    // profile row.
    left->addWidget(m_dmxSliders, 1);
    columns->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    right->setObjectName(QStringLiteral("verticalLayout_2"));
    m_infoButton = namedChild<QToolButton>(m_backgroundFrame, "infoButton");
    right->addWidget(m_infoButton);
    right->addStretch();
    columns->addLayout(right);

    m_colorModeLabel->setText(QCoreApplication::translate(NChannelPickerName, ColorModeCaption));
    m_huelockCheckBox->setText(QCoreApplication::translate(NChannelPickerName, HuelockCaption));
}

void NChannelPickerWidget::setPickerSpec(int spec)
{
    // The stored colour is not converted. The new spec affects which drops are accepted and how
    // later slider edits are marked.
    m_pickerSpec = spec;
    update();
}

void NChannelPickerWidget::setColor(const VTColor &c)
{
    // The target profile comes from the selector, not from the incoming colour, so a colour made
    // for another profile is converted to the selected one.
    const int profile = m_profileSelector->profile();
    const int type = FixtureProfileInfoTable::instance()->colorType(profile);
    // The calibrated variant needs both a checked box and a profile other than NominalOnlyProfile;
    // in every other case the nominal one is used.
    const int variant = profile == NominalOnlyProfile || !m_huelockCheckBox->isChecked()
            ? NominalVariant
            : CalibratedVariant;
    // The handlers pass m_color itself as c. That works because the conversion has read it before
    // the result is assigned.
    m_color = c.convertTo(VTColor::Nchannel, type, profile, variant);
    updateSliders();
    setMinimumWidth(m_profileSelector->sizeHint().width() + m_infoButton->width()
                    + m_dmxSliders->minimumWidth() + m_huelockCheckBox->width());
}

void NChannelPickerWidget::updateSliders()
{
    // Names and values both come from m_color, so the two describe the same profile even if the
    // selector has moved on.
    m_dmxSliders->setChannelNames(channelNames(m_color.profileId, m_color.colorType));
    QList<int> values = m_color.nchannelValues8();
    // The first channel has no slider here: values of {255, 10, 20} leave {10, 20} to show. The
    // list must not be empty, as removeFirst() requires an element.
    values.removeFirst(); // the intensity
    m_dmxSliders->setValues(values);
    setTabOrder(m_profileSelector, m_dmxSliders);
}

void NChannelPickerWidget::emitColor(VTColor color, QString uid)
{
    emit colorChanged(color, uid);
}

void NChannelPickerWidget::onDmxChanged(QList<int> dmx)
{
    // Puts back the leading intensity that updateSliders() strips, fixed at full. Slider values
    // {255, 0, 51} become {1.0, 1.0, 0.0, 0.2}, so an edit does not keep the intensity of the
    // previous colour.
    QList<double> levels {1.0};
    levels.reserve(dmx.size() + 1);
    for (int value : std::as_const(dmx))
        levels << value / double(LevelMaximum);
    const int profile = m_profileSelector->profile();
    const bool huelock = m_huelockCheckBox->isChecked();
    const int type = FixtureProfileInfoTable::instance()->colorType(profile);
    m_color = VTColor::fromNchannelF(levels, type, profile, huelock);
    // Records which kind of picker made the colour: 0 for RGB, 1 for any other spec.
    // acceptsColor() reads this mark when such a colour is dropped.
    m_color.setFromChromaticity(m_pickerSpec != VTColor::Rgb ? 1 : 0);
    m_color.huelockEnabled = huelock;
    emitColor(m_color, QString());
}

void NChannelPickerWidget::onHuelockCheckBoxStateChanged(bool checked)
{
    // The stored channels were computed under the box's earlier state.
    m_color.huelockEnabled = !checked;
    // The toggled signal arrives after the box has changed, so setColor() picks the target variant
    // from the new state while the flag set above still describes the old one.
    setColor(m_color);
    updateSliders();
    emitColor(m_color, QString());
}

void NChannelPickerWidget::setHuelockBoxFor(int profile)
{
    // One value serves as both the checked and the enabled state. A calibrated profile therefore
    // turns huelock on, even if the user had switched it off for the previous profile; an
    // uncalibrated one turns it off and locks the box.
    const bool calibrated = !isUncalibrated(profile);
    // The one place a called component may throw: what is connected to the
    // check box. The page keeps working with whatever state the box got.
    try {
        // If the checked state changes, toggled runs onHuelockCheckBoxStateChanged() before this
        // call returns, so one profile change can emit colorChanged twice. An exception from there
        // also skips the setEnabled() step.
        m_setHuelockBox(m_huelockCheckBox, calibrated, calibrated);
    } catch (const std::exception &error) {
        qCritical(HuelockErrorLog, error.what());
    } catch (...) {
        qCritical("%s", HuelockUnknownErrorLog);
    }
}

void NChannelPickerWidget::onHuelockProfileChanged(ColorUtils::HuelockProfileID huelockProfileID)
{
    // Compares with the profile of the stored colour, so choosing the one already in use neither
    // converts nor emits anything.
    if (huelockProfileID == m_color.profileId)
        return;
    // Must come before setColor(), which reads the check box to choose the variant.
    setHuelockBoxFor(huelockProfileID);
    setColor(m_color);
    updateSliders();
    emitColor(m_color, QString());
}

void NChannelPickerWidget::onInfoButton()
{
    // An empty callable turns the button into a no-op.
    if (m_runInfo)
        m_runInfo();
}

std::unique_ptr<QMessageBox> NChannelPickerWidget::makeInfoBox()
{
    // The box has no parent widget, so the returned pointer is its only owner.
    auto box = std::make_unique<QMessageBox>(
            QMessageBox::Information, QString(),
            QCoreApplication::translate(NChannelPickerName, InfoTitle), QMessageBox::Close,
            nullptr, DialogWindowFlags);
    box->setInformativeText(QCoreApplication::translate(NChannelPickerName, InfoText));
    return box;
}

void NChannelPickerWidget::showInfoBox()
{
    // The temporary pointer lives until the end of the statement, so the box exists while exec()
    // waits for the user and is destroyed once it returns.
    makeInfoBox()->exec();
}

bool NChannelPickerWidget::acceptsColor(const VTColor &color) const
{
    // A colour in the picker's own spec is accepted at once. An N-channel colour is otherwise
    // judged by its origin mark: an RGB picker takes mark 0 and refuses 1, a Yxy picker does the
    // opposite, and a picker with another spec refuses both.
    if (color.spec == m_pickerSpec)
        return true;
    if (color.spec != VTColor::Nchannel)
        return false;
    return (m_pickerSpec == VTColor::Rgb && color.fromChromaticity() == 0)
            || (m_pickerSpec == VTColor::Yxy && color.fromChromaticity() == 1);
}

void NChannelPickerWidget::dragEnterEvent(QDragEnterEvent *event)
{
    // The acceptance test is passed in as a callback, so the shared drag helper needs no knowledge
    // of picker specs.
    enterColorDrag(event, this, [this](const VTColor &color) { return acceptsColor(color); });
}

void NChannelPickerWidget::dropEvent(QDropEvent *event)
{
    VTColor color;
    QString key;
    // When no colour could be taken from the drop, the current one stays and nothing is emitted.
    if (!takeColorDrop(event, this, color, key))
        return;
    setColor(color);
    // Emits the colour as it was dropped, together with its key, and not the converted m_color
    // that the other handlers send.
    emitColor(color, key);
}

} // namespace VTColorPickerLib
