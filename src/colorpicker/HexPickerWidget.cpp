/*
 * Draws a hexagon of round colour swatches and reports the one the user selects. The widget
 * computes each swatch's place and colour once, in its constructor, and hands the items to the
 * scene; the scene's selection change then leads to signalSelectedColor. The check box drives the
 * gamut filter: its signal reaches every swatch, and those outside the gamut triangle fade and
 * stop being selectable. Within a swatch, hover and selection each animate an opacity of their
 * own, and showRing() merges the two into one ring, shadow and stacking order.
 */
#include "colorpicker/HexPickerWidget.h"

#include "color/FixtureProfile.h"
#include "color/FixtureProfileDatabase.h"
#include "colorpicker/ColorPickerConstants.h"
#include "colorpicker/PickerPageLayout.h"
#include "colorpicker/StyledWidgetPaint.h"

#include <QCheckBox>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsEllipseItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace CPC = ColorPickerConstants;

// ---- SwatchItem -----------------------------------------------------------

SwatchItem::SwatchItem(double angle, double saturation)
    : m_angle(angle), m_saturation(saturation), m_brush(m_color)
{
    // m_brush was built from m_color in the initializer list, which works because m_color is
    // declared first in the class and already has its default.
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setFlags(QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemClipsToShape);

    const double ring = CPC::SwatchRingRadius;
    // As a child item the ring moves with the swatch, is deleted with it, and takes on its opacity
    // when the gamut filter dims it.
    m_ring = new QGraphicsEllipseItem(-ring, -ring, 2 * ring, 2 * ring, this);
    m_ringPen = QPen(Qt::white, CPC::SwatchRingWidth);
    m_ring->setPen(m_ringPen);
    // The ring is filled with the swatch's colour, so setColor() has to update this brush as well
    // as m_brush.
    m_ring->setBrush(m_brush);
    m_ring->setZValue(1);
    m_ring->hide();

    m_shadow = new QGraphicsDropShadowEffect();
    m_shadow->setBlurRadius(0);
    m_shadow->setColor(Qt::black);
    m_shadow->setOffset(0, 0);
    setGraphicsEffect(m_shadow); // the item owns the effect from here on
}

void SwatchItem::setColor(QColor color)
{
    m_color = color;
    m_brush = QBrush(color);
    m_ring->setBrush(m_brush);
    // The verdict is worked out once per colour; handleShowGamutGuaranteed() and hoverSuppressed()
    // only read it.
    m_gamutGuaranteed = insideGamutTriangle(chromaticity(color));
    update();
}

QPointF SwatchItem::chromaticity(const QColor &color)
{
    // Without a profile holding at least three entries per axis there is nothing to compute with,
    // and the result is the null point (0, 0).
    const FixtureProfile *profile = FixtureProfileDatabase::instance()->profile(
            CPC::GamutReferenceProfile, 1, 0);
    if (!profile || profile->xValues().size() < 3 || profile->yValues().size() < 3
        || profile->zValues().size() < 3)
        return QPointF();
    const double rgb[3] = {color.redF(), color.greenF(), color.blueF()};
    double sum[3] = {0, 0, 0};
    const QList<double> *tristimulus[3] = {&profile->xValues(), &profile->yValues(),
                                           &profile->zValues()};
    // Each of X, Y and Z is the sum of the three channels weighted by the profile's values. Pure
    // red keeps just the entries at index 0, so its result is the chromaticity of the first
    // primary.
    for (int axis = 0; axis < 3; ++axis)
        for (int channel = 0; channel < 3; ++channel)
            sum[axis] += rgb[channel] * tristimulus[axis]->at(channel);
    // Black adds up to 0, and the check below keeps it from dividing by that.
    const double total = sum[0] + sum[1] + sum[2];
    if (total <= 0)
        return QPointF();
    return QPointF(sum[0] / total, sum[1] / total);
}

bool SwatchItem::insideGamutTriangle(QPointF xy)
{
    // A point is inside when it lies on or below the first two lines and on or above the third;
    // points exactly on an edge count as inside.
    const auto &line = CPC::GamutTriangle;
    if (xy.y() > line[0].slope * xy.x() + line[0].intercept)
        return false;
    if (xy.y() > line[1].slope * xy.x() + line[1].intercept)
        return false;
    return xy.y() >= line[2].slope * xy.x() + line[2].intercept;
}

QRectF SwatchItem::boundingRect() const
{
    const double r = CPC::SwatchRadius;
    return QRectF(-r, -r, 2 * r, 2 * r);
}

void SwatchItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(m_brush);
    painter->setPen(QPen(QColor(CPC::SwatchOutlineColor), 1));
    painter->drawEllipse(boundingRect());
}

void SwatchItem::showRing()
{
    // One ring shows both: the stronger of the two, raised as selected
    // from the moment of selection until its ring has faded.
    const double value = std::max(m_selectedOpacity, m_hoverOpacity);
    // With the selection at 0.3 and the hover at 0.8, for example, ring and shadow are drawn at
    // 0.8 of their full strength.
    m_ring->setOpacity(value);
    m_shadow->setBlurRadius(CPC::SwatchShadowBlur * value);
    m_ring->setVisible(value != 0);
    // isSelected() covers the start of the selection fade, when the opacity is still 0; the
    // opacity covers the fade-out, when the swatch is no longer selected.
    const bool raised = isSelected() || m_selectedOpacity != 0;
    setZValue(raised ? CPC::SwatchSelectedZ : m_hoverOpacity != 0 ? CPC::SwatchHoverZ : 0);
}

void SwatchItem::setSelectedOpacity(double value)
{
    m_selectedOpacity = value;
    showRing();
}

void SwatchItem::setHoverOpacity(double value)
{
    m_hoverOpacity = value;
    showRing();
}

QPropertyAnimation *SwatchItem::animate(const char *property, int durationMs, double from, double to)
{
    // The name must be one of the class's Q_PROPERTY names, as the animation writes each step
    // through that property's setter.
    auto *animation = new QPropertyAnimation(this, property);
    animation->setDuration(durationMs);
    animation->setStartValue(from);
    animation->setEndValue(to);
    // The animation deletes itself once stopped, so a caller may keep it only in something like
    // the QPointer m_hoverAnimation, which then turns null.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

bool SwatchItem::hoverSuppressed() const
{
    // A swatch dimmed by the filter or already selected gives no hover feedback.
    return (m_showGamutGuaranteed && !m_gamutGuaranteed) || isSelected();
}

void SwatchItem::followHover()
{
    const double target = m_hovered && !hoverSuppressed() ? 1.0 : 0.0;
    // Deletion after a stop is deferred, so a non-null pointer alone does not prove that the fade
    // is still running.
    const bool running = m_hoverAnimation && m_hoverAnimation->state() == QAbstractAnimation::Running;
    // A running fade is judged by where it is heading, an idle ring by where it stands; if either
    // already matches the target, nothing is restarted.
    if (running ? target == m_hoverTarget : target == m_hoverOpacity)
        return;
    // A fade in the wrong direction is cut short and the new one starts from the opacity reached.
    // If the pointer leaves at 0.4 on the way to 1, the ring fades from 0.4 to 0 without a jump.
    if (m_hoverAnimation)
        m_hoverAnimation->stop();
    m_hoverTarget = target;
    // Stopped where it was to end: nothing to fade.
    if (m_hoverOpacity != target)
        m_hoverAnimation = animate("m_hoverOpacity", CPC::SwatchHoverMs, m_hoverOpacity, target);
    update();
}

void SwatchItem::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    m_hovered = true;
    followHover();
    QGraphicsItem::hoverEnterEvent(event);
}

void SwatchItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    m_hovered = false;
    followHover();
    QGraphicsItem::hoverLeaveEvent(event);
}

QVariant SwatchItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // This notice comes before the selection changes, and value holds the state to come.
    if (change == ItemSelectedChange) {
        if (value.toBool())
            animate("m_selectedOpacity", CPC::SwatchSelectMs, 0.0, 1.0);
        else
            animate("m_selectedOpacity", CPC::SwatchSelectMs, 1.0, 0.0);
        // isSelected() still gives the old state here, so showRing() may not yet count the swatch
        // as raised; setting the height after animate() makes sure of it.
        setZValue(CPC::SwatchSelectedZ);
        update();
    } else if (change == ItemSelectedHasChanged) {
        // Only now does isSelected(), which hoverSuppressed() relies on, give the new state. A
        // newly selected swatch loses its hover ring, and one unselected under the pointer can get
        // it back.
        followHover();
    }
    return QGraphicsItem::itemChange(change, value);
}

void SwatchItem::handleShowGamutGuaranteed(bool showGamutGuaranteed)
{
    // Recorded even for swatches inside the gamut, which need no other change.
    m_showGamutGuaranteed = showGamutGuaranteed;
    if (m_gamutGuaranteed)
        return;
    // Taking the flag away from a selected swatch also unselects it, so the scene's selection can
    // become empty through the filter alone.
    setFlag(QGraphicsItem::ItemIsSelectable, !showGamutGuaranteed);
    if (showGamutGuaranteed)
        animate("opacity", CPC::SwatchFadeMs, 1.0, CPC::SwatchDimmedOpacity);
    else
        animate("opacity", CPC::SwatchFadeMs, CPC::SwatchDimmedOpacity, 1.0);
    // A dimmed swatch shows no hover ring; one the pointer rests on gets it
    // back when the filter goes.
    followHover();
}

// ---- HexPickerWidget ------------------------------------------------------

HexPickerWidget::HexPickerWidget(QWidget *parent) : QWidget(parent)
{
    // The form comes first because it creates the label, view and check box used below.
    buildForm();
    m_label->setTextFormat(Qt::RichText);
    m_label->setText(QLatin1String(CPC::GamutGuaranteedText));

    m_scene = new QGraphicsScene(this);
    m_view->setScene(m_scene);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);

    connect(m_scene, &QGraphicsScene::selectionChanged, this,
            &HexPickerWidget::handleSelectionChanged);
    connect(m_checkBox, &QCheckBox::stateChanged, this, &HexPickerWidget::onShowGuaranteedChanged);
    // The swatches must exist before the loop that connects them to the filter signal.
    createSwatches();
    for (SwatchItem *swatch : std::as_const(m_swatches))
        connect(this, &HexPickerWidget::signalShowGamutGuaranteed, swatch,
                &SwatchItem::handleShowGamutGuaranteed);
}

HexPickerWidget::~HexPickerWidget()
{
    // The scene unselects its items while it deletes them; by then this
    // widget is half destroyed and must hear nothing.
    m_scene->disconnect(this);
}

void HexPickerWidget::buildForm()
{
    QFrame *frame = ColorPickerLib::buildFramedForm(this, QStringLiteral("HexPickerWidget"), CPC::HexPickerWidth,
                                    CPC::HexPickerHeight, QStringLiteral("verticalLayoutWidget"),
                                    QStringLiteral("frame"));
    // The widget and its frame share one fixed height, while the width may grow beyond its
    // minimum.
    for (QWidget *widget : {static_cast<QWidget *>(this), static_cast<QWidget *>(frame)}) {
        widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        widget->setMinimumSize(CPC::HexPickerWidth, CPC::HexPickerHeight);
        widget->setMaximumSize(QWIDGETSIZE_MAX, CPC::HexPickerHeight);
    }
    frame->setLineWidth(0);

    auto *column = new QVBoxLayout(frame);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(13, 16, 13, 0);

    auto *boxRow = new QHBoxLayout();
    boxRow->setObjectName(QStringLiteral("horizontalLayoutGuaranteed"));
    boxRow->setSpacing(0);
    boxRow->setContentsMargins(0, 0, 0, 0);
    m_checkBox = new QCheckBox(frame);
    m_checkBox->setObjectName(QStringLiteral("checkBoxGuaranteed"));
    m_checkBox->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    m_checkBox->setFixedSize(CPC::GuaranteedBoxWidth, CPC::GuaranteedRowHeight);
    boxRow->addWidget(m_checkBox);
    boxRow->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_label = new QLabel(frame);
    m_label->setObjectName(QStringLiteral("labelGuaranteed"));
    m_label->setFixedHeight(CPC::GuaranteedRowHeight);
    m_label->setLineWidth(0);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    boxRow->addWidget(m_label);
    boxRow->addItem(new QSpacerItem(1, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(boxRow);

    auto *viewRow = new QHBoxLayout();
    viewRow->setObjectName(QStringLiteral("horizontalLayoutGraphics"));
    viewRow->setSpacing(0);
    // Equal expanding spacers on both sides keep the fixed-size view centred when the widget is
    // wider.
    viewRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_view = new QGraphicsView(frame);
    m_view->setObjectName(QStringLiteral("graphicsViewSimple"));
    m_view->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_view->setFixedSize(CPC::HexViewWidth, CPC::HexViewHeight);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setFrameShadow(QFrame::Plain);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContentsOnFirstShow);
    viewRow->addWidget(m_view);
    viewRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(viewRow);
}

void HexPickerWidget::addSwatch(SwatchItem *swatch, QPointF position)
{
    swatch->setPos(position);
    swatch->setColor(swatchColor(swatch->angle(), swatch->saturation()));
    // The scene owns the swatch from here on; m_swatches only lists it.
    m_scene->addItem(swatch);
    m_swatches.append(swatch);
}

void HexPickerWidget::createSwatches()
{
    const double d = CPC::SwatchSpacing;
    // Height of an equilateral triangle with side d: rows this far apart, each shifted by half a
    // spacing, leave every neighbour at distance d.
    const double r = d * std::sqrt(3.0) / 2.0;

    // The centre belongs to no sector and has saturation 0, which swatchColor() turns into white.
    addSwatch(new SwatchItem(0.0, 0.0), QPointF(0, 0));

    struct Seed {
        QPointF position;
        double angle;
        double saturation;
    };
    // One sector is laid out by hand and the others are turned copies of it. With 5 rings it holds
    // 5+4+3+2+1 = 15 swatches, so six sectors and the centre make 91.
    QList<Seed> sector;
    // b counts rows and j places within a row; b + j - 1 is the ring. For b = 2, j = 1 the
    // position is (1.5d, r), the angle 30 degrees and the ring 2, which with 5 rings gives
    // saturation 0.4.
    for (int b = 1; b <= CPC::SwatchRings; ++b) {
        for (int j = 1; j <= CPC::SwatchRings + 1 - b; ++j) {
            // x is always above 0, so the division in atan() is sound. The angles stay below 60
            // degrees, so the turned copies do not overlap.
            const double x = (j + (b - 1) * 0.5) * d;
            const double y = (b - 1) * r;
            sector.append({QPointF(x, y), std::atan(y / x), (b + j - 1) / double(CPC::SwatchRings)});
        }
    }
    for (const Seed &seed : std::as_const(sector))
        addSwatch(new SwatchItem(seed.angle, seed.saturation), seed.position);
    for (int c = 1; c < CPC::SwatchSectors; ++c) {
        const double phi = c * M_PI / 3.0;
        const double cosPhi = std::cos(phi);
        const double sinPhi = std::sin(phi);
        for (const Seed &seed : std::as_const(sector)) {
            const QPointF p = seed.position;
            // The position is rotated by phi and the angle raised by the same amount, which keeps
            // hue and place together.
            addSwatch(new SwatchItem(seed.angle + phi, seed.saturation),
                      QPointF(p.x() * cosPhi - p.y() * sinPhi, p.x() * sinPhi + p.y() * cosPhi));
        }
    }
}

QColor HexPickerWidget::swatchColor(double angle, double saturation)
{
    // Turns the angle into sixths of a circle, from 0 up to 6.
    const double h = angle * 3.0 / M_PI;
    // c climbs from 0 at even h to 1 at odd h and falls again; e follows it but bulges upwards,
    // reaching 0.75 where c is 0.5.
    const double c = 1.0 - std::fabs(std::fmod(h, 2.0) - 1.0);
    const double e = 2 * c - c * c;
    const double low = 1.0 - saturation;
    const double high = low + saturation;
    // The middle channel mixes both curves, with more of the bulge in the first half of the circle
    // (m1) than in the second (m2). At h = 0.5 and saturation 1, m1 is 0.65 and m2 would be 0.575,
    // so the colour is red 1, green 0.65, blue 0.
    const double m1 = low + saturation * (0.6 * e + 0.4 * c);
    const double m2 = low + saturation * (0.3 * e + 0.7 * c);
    double red, green, blue;
    // Neighbouring branches agree at their borders, where the middle channel equals high or low,
    // so rounding of h there does no harm.
    if (h <= 1) {
        red = high; green = m1; blue = low;
    } else if (h <= 2) {
        red = m1; green = high; blue = low;
    } else if (h <= 3) {
        red = low; green = high; blue = m1;
    } else if (h <= 4) {
        red = low; green = m2; blue = high;
    } else if (h <= 5) {
        red = m2; green = low; blue = high;
    } else {
        red = high; green = low; blue = m2;
    }
    QColor color;
    color.setRgbF(float(red), float(green), float(blue), 1.0f);
    return color;
}

void HexPickerWidget::handleSelectionChanged()
{
    const QList<QGraphicsItem *> selected = m_scene->selectedItems();
    // An emptied selection sends no colour and leaves m_currentSwatch as it was.
    if (selected.isEmpty())
        return;
    auto *swatch = dynamic_cast<SwatchItem *>(selected.first());
    if (!swatch)
        return;
    m_currentSwatch = swatch;
    emit signalSelectedColor(VTColor(m_currentSwatch->color()));
}

void HexPickerWidget::onShowGuaranteedChanged(int on)
{
    // The box passes its Qt::CheckState as an int, so it is compared with Checked rather than
    // taken as a bool.
    emit signalShowGamutGuaranteed(on == Qt::Checked);
}

void HexPickerWidget::clearSelection()
{
    // The scene reports the emptied selection, but handleSelectionChanged() returns early, so no
    // colour goes out.
    if (m_currentSwatch)
        m_currentSwatch->setSelected(false);
    // If the box was checked, this also switches the filter off and fades the dimmed swatches back
    // in.
    m_checkBox->setChecked(false);
}

void HexPickerWidget::paintEvent(QPaintEvent *)
{
    ColorPickerLib::paintStyledBackground(this);
}
