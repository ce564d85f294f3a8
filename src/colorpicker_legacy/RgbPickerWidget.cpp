/*
 * Builds the page and keeps its five colour views on one colour. A pick in a view arrives at that
 * view's slot, goes through takeViewColor(), which stores it, hands it to the other four and emits
 * it. setColor() is the silent way in from outside, and a drop uses it before reporting. Zoom
 * requests from wheel and shortcuts go to the zoom control, whose signal sets the grid's level;
 * the spectrum then outlines the area the grid covers. Cell size and margin also come from the
 * grid, so it has to be set up before the others copy from it.
 */
#include "colorpicker_legacy/RgbPickerWidget.h"

#include "colorpicker_legacy/ColorDragAndDrop.h"
#include "colorpicker_legacy/HsbSlidersWidget.h"
#include "colorpicker_legacy/HsbSpectrumWidget.h"
#include "colorpicker_legacy/HsbSpectrumZoomWidget.h"
#include "colorpicker_legacy/HsbTintsAndShadesWidget.h"
#include "colorpicker_legacy/LegacyPickerConstants.h"
#include "colorpicker_legacy/LevelControls.h"
#include "colorpicker_legacy/PickerShortcuts.h"
#include "colorpicker_legacy/RgbSlidersWidget.h"
#include "colorpicker_legacy/ZoomControlWidget.h"
#include "guicommon/SplitterState.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QSettings>
#include <QSplitter>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cstdlib>

namespace VTColorPickerLib {

using namespace LegacyPickerConstants;

namespace {

// The minimum side keeps the splitter from squeezing a selector away, and strong focus lets it be
// reached by Tab as well as by a click.
template<typename T>
T *selector(QWidget *parent, const char *name)
{
    auto *widget = namedChild<T>(parent, name);
    widget->setMinimumSize(SelectorMinimumSide, SelectorMinimumSide);
    widget->setFocusPolicy(Qt::StrongFocus);
    return widget;
}

template<typename T>
T *sliderGroup(QWidget *parent, const char *name)
{
    auto *widget = namedChild<T>(parent, name);
    widget->setFixedHeight(ControlsFrameHeight);
    widget->setFocusPolicy(Qt::NoFocus);
    return widget;
}

// Works on a copy, so the caller's colour keeps its own alpha.
VTColor opaque(const VTColor &color)
{
    VTColor result = color;
    result.setAlpha8(LevelMaximum);
    return result;
}

} // namespace

RgbPickerWidget::RgbPickerWidget(QWidget *parent) : QWidget(parent)
{
    // Has to run first: the steps below use the child pointers it sets.
    buildForm();
    setAcceptDrops(true);
    m_splitter->setVisible(true);
    m_spectrum->setVisible(true);
    m_grid->setVisible(true);
    m_zoomControl->setVisible(true);
    m_spectrum->setShowZoomArea(true);
    syncCellSizes();
    m_tintsAndShades->setVisible(true);
    connectViews();
    createShortcuts();
    // Gives page and views a common starting colour without emitting colorChanged.
    setColor(VTColor(Qt::red));
}

void RgbPickerWidget::buildForm()
{
    setObjectName(QLatin1String(RgbPickerName));
    setWindowTitle(QCoreApplication::translate(RgbPickerName, RgbPickerName));
    resize(RgbPickerFormWidth, RgbPickerFormHeight);

    auto *page = new QVBoxLayout(this);
    page->setObjectName(QStringLiteral("verticalLayout_2"));
    page->setSpacing(0);
    page->setContentsMargins(0, 0, 0, 0);

    auto *top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout_6"));
    top->setSpacing(0);
    m_zoomControl = namedChild<ZoomControlWidget>(this, "zoomControlWidget");
    m_zoomControl->setFixedWidth(ZoomControlWidth);
    m_zoomControl->setMinimumHeight(ZoomControlMinimumHeight);
    m_zoomControl->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_zoomControl->setFocusPolicy(Qt::NoFocus);
    top->addWidget(m_zoomControl);

    auto *splitterRow = new QHBoxLayout;
    splitterRow->setObjectName(QStringLiteral("horizontalLayout_7"));
    splitterRow->setSpacing(0);
    m_splitter = namedChild<QSplitter>(this, "splitter");
    m_splitter->setOrientation(Qt::Horizontal);
    m_splitter->setOpaqueResize(true);
    m_splitter->setHandleWidth(SplitterHandleWidth);
    // Without this the user could drag a selector down to zero width.
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_spectrum = selector<HsbSpectrumWidget>(m_splitter, "hsbSpectrumWidget");
    m_grid = selector<HsbSpectrumZoomWidget>(m_splitter, "hsbSpectrumZoomWidget");
    m_tintsAndShades = selector<HsbTintsAndShadesWidget>(m_splitter, "hsbTintsAndShadesWidget");
    // The order added is the order on screen, and the saved splitter state lists its sizes in that
    // order, so a changed order would give stored sizes to the wrong selectors.
    m_splitter->addWidget(m_spectrum);
    m_splitter->addWidget(m_grid);
    m_splitter->addWidget(m_tintsAndShades);
    splitterRow->addWidget(m_splitter);
    top->addLayout(splitterRow);
    page->addLayout(top);

    m_controlsFrame = namedChild<QFrame>(this, "rgbControlsFrame");
    m_controlsFrame->setFrameShape(QFrame::NoFrame);
    m_controlsFrame->setFixedHeight(ControlsFrameHeight);
    auto *controls = new QVBoxLayout(m_controlsFrame);
    controls->setObjectName(QStringLiteral("verticalLayout"));
    controls->setSpacing(0);
    controls->setContentsMargins(0, 0, 0, ControlsBottomMargin);
    auto *sliders = new QHBoxLayout;
    sliders->setObjectName(QStringLiteral("horizontalLayout_5"));
    sliders->setSpacing(ControlsSpacing);
    sliders->setContentsMargins(ControlsSideMargin, 0, ControlsSideMargin, 0);
    m_rgbSliders = sliderGroup<RgbSlidersWidget>(m_controlsFrame, "rgbSlidersWidget");
    m_hsbSliders = sliderGroup<HsbSlidersWidget>(m_controlsFrame, "hsbSlidersWidget");
    sliders->addWidget(m_rgbSliders);
    sliders->addWidget(m_hsbSliders);
    controls->addLayout(sliders);
    page->addWidget(m_controlsFrame);
}

void RgbPickerWidget::connectViews()
{
    // These connections are matched by signature text at run time; a renamed slot or a changed
    // parameter type still compiles but no longer connects.
    connect(m_spectrum, SIGNAL(colorChanged(VTColor)), this, SLOT(onSpectrumColorChanged(VTColor)));
    connect(m_tintsAndShades, SIGNAL(colorChanged(VTColor)), this,
            SLOT(onTintsAndShadesColorChanged(VTColor)));
    connect(m_grid, SIGNAL(colorChanged(VTColor)), this, SLOT(onSpectrumZoomColorChanged(VTColor)));
    connect(m_zoomControl, SIGNAL(zoomLevelChanged(int)), this,
            SLOT(onSpectrumZoomLevelChanged(int)));
    connect(m_rgbSliders, SIGNAL(colorChanged(VTColor)), this, SLOT(onRgbSlidersChanged(VTColor)));
    connect(m_hsbSliders, SIGNAL(colorChanged(VTColor)), this, SLOT(onHsbSlidersChanged(VTColor)));
    // The grid tells the spectrum about a moved area directly, without a slot of the page in
    // between.
    connect(m_grid, SIGNAL(zoomAreaChanged(QRectF)), m_spectrum, SLOT(setZoomArea(QRectF)));
}

void RgbPickerWidget::createShortcuts()
{
    static constexpr ShortcutBinding<RgbPickerWidget> bindings[] = {
        {ZoomInShortcut, &RgbPickerWidget::zoomIn},
        {ZoomInPlusShortcut, &RgbPickerWidget::zoomIn},
        {ZoomOutShortcut, &RgbPickerWidget::zoomOut}};
    addWindowShortcuts(this, bindings);
}

void RgbPickerWidget::syncCellSizes()
{
    // The values are copied, not bound: if the grid's cell size or margin changes, this has to be
    // called again, as restoreSettings() does.
    m_spectrum->setCellSize(m_grid->cellSize());
    m_spectrum->setMargin(m_grid->gridMargin());
    m_tintsAndShades->setCellSize(m_grid->cellSize());
    m_tintsAndShades->setMargin(m_grid->gridMargin());
}

void RgbPickerWidget::setColor(const VTColor &color)
{
    // The colour is kept in two forms: m_color stays in the representation it came in, while the
    // views get its RGB conversion. An HSV colour thus comes back as HSV from color(), and as RGB
    // from shownColor(). Alpha is set again after the conversion, so the shown colour is opaque
    // whatever toRgb() returns.
    m_color = opaque(color);
    m_shownColor = opaque(m_color.toRgb());
    showInViews(m_shownColor, nullptr);
}

void RgbPickerWidget::showInViews(const VTColor &color, const QObject *source)
{
    // The source is skipped because it already shows the colour; writing it back could disturb
    // what the user is working on. A null source matches no view, so all five are updated.
    if (source != m_spectrum)
        m_spectrum->setColor(color);
    if (source != m_tintsAndShades)
        m_tintsAndShades->setColor(color);
    // A colour picked in the grid leaves its centre and selection alone.
    if (source != m_grid)
        m_grid->setCenterColor(color);
    if (source != m_rgbSliders)
        m_rgbSliders->setColor(color);
    if (source != m_hsbSliders)
        m_hsbSliders->setColor(color);
    // Read only now, since a new centre colour can move the area the grid covers.
    m_spectrum->setZoomArea(m_grid->zoomArea());
}

void RgbPickerWidget::takeViewColor(const VTColor &color, const QObject *source)
{
    // Both members and the other views are updated before the signal, so a listener that asks the
    // page for its colour gets the new one. Unlike setColor(), this stores the view's colour as it
    // is, with no conversion.
    m_color = color;
    m_shownColor = color;
    showInViews(color, source);
    emit colorChanged(color, QString());
}

void RgbPickerWidget::onSpectrumColorChanged(VTColor color)
{
    takeViewColor(color, m_spectrum);
}

void RgbPickerWidget::onTintsAndShadesColorChanged(VTColor color)
{
    takeViewColor(color, m_tintsAndShades);
}

void RgbPickerWidget::onSpectrumZoomColorChanged(VTColor color)
{
    takeViewColor(color, m_grid);
}

void RgbPickerWidget::onRgbSlidersChanged(VTColor color)
{
    takeViewColor(color, m_rgbSliders);
}

void RgbPickerWidget::onHsbSlidersChanged(VTColor color)
{
    takeViewColor(color, m_hsbSliders);
}

void RgbPickerWidget::onSpectrumZoomLevelChanged(int level)
{
    // The level goes in first, because the area read next depends on it.
    m_grid->setZoomLevel(level);
    m_spectrum->setZoomArea(m_grid->zoomArea());
}

void RgbPickerWidget::zoomIn()
{
    m_zoomControl->zoomIn();
}

void RgbPickerWidget::zoomOut()
{
    m_zoomControl->zoomOut();
}

void RgbPickerWidget::restoreSettings()
{
    QSettings settings;
    const QByteArray state = settings.value(QLatin1String(TopSplitterStateKey)).toByteArray();
    // A state that does not fit the present splitter is passed over, and the sizes it already has
    // stay.
    if (SplitterState::fits(state, m_splitter->saveState()))
        m_splitter->restoreState(state);
    m_grid->setCompanionWidget(m_zoomControl);
    // The limits belong to the grid, so the control takes them over before it is given a level.
    m_zoomControl->setRange(m_grid->minZoomLevel(), m_grid->maxZoomLevel());
    // With nothing stored yet, the grid's lowest level is used.
    const int level = settings.value(QLatin1String(ZoomLevelKey), m_grid->minZoomLevel()).toInt();
    m_zoomControl->setLevel(level);
    // The grid is set explicitly too, so it does not depend on the control sending a signal for
    // this level.
    m_grid->setZoomLevel(level);
    m_spectrum->setZoomArea(m_grid->zoomArea());
    syncCellSizes();
}

void RgbPickerWidget::setRgbSlidersVisible(bool visible)
{
    m_rgbSliders->setVisible(visible);
}

bool RgbPickerWidget::acceptsColor(const VTColor &color)
{
    switch (color.spec) {
    case VTColor::Rgb:
    case VTColor::Hsv:
        return true;
    case VTColor::Nchannel:
        return color.fromChromaticity() == 0;
    default:
        return false;
    }
}

void RgbPickerWidget::dragEnterEvent(QDragEnterEvent *event)
{
    // The check is static, so it can be passed along as a plain function.
    enterColorDrag(event, this, &RgbPickerWidget::acceptsColor);
}

void RgbPickerWidget::dropEvent(QDropEvent *event)
{
    VTColor color;
    QString key;
    // When no colour is taken, the page stays as it was and nothing is reported.
    if (!takeColorDrop(event, this, color, key))
        return;
    setColor(color);
    // Listeners get the colour as dropped, with its alpha, while the page itself holds the opaque
    // copy.
    emit colorChanged(color, key);
}

void RgbPickerWidget::wheelEvent(QWheelEvent *event)
{
    // Qt gives the turn in eighths of a degree. Both divisions drop the remainder, so a turn of
    // less than a notch does nothing and is not carried over to the next event.
    const int degrees = event->angleDelta().y() / WheelEighths;
    const int notches = std::abs(degrees / WheelNotchDegrees);
    for (int i = 0; i < notches; ++i) {
        if (degrees > 0)
            m_zoomControl->zoomIn();
        else
            m_zoomControl->zoomOut();
    }
    // Accepted even when nothing was zoomed, so the wheel does not also scroll a parent.
    event->accept();
}

} // namespace VTColorPickerLib
