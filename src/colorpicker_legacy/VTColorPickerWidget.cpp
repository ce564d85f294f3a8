/*
 * Keeps one main colour in step between a page picker, a channel picker, the opacity and intensity
 * sliders and a row of swatches. Swatch 0 is the main one, and swatches 1 to ComparisonCount are
 * for comparison. Both pages share this single set, so each page's colours are saved in m_pages
 * and put back on a page switch. Most colour changes meet in the three-argument setColor, which
 * picks the page, updates the widgets and emits mainColorChanged. Swatch 0 must be set before that
 * signal, because emitMainColor reads it.
 */
#include "colorpicker_legacy/VTColorPickerWidget.h"

#include "color/WhiteGamutModel.h"
#include "colorpicker_legacy/ColorViewWidget.h"
#include "colorpicker_legacy/IntensitySliderWidget.h"
#include "colorpicker_legacy/LegacyPickerConstants.h"
#include "colorpicker_legacy/LevelControls.h"
#include "colorpicker_legacy/NChannelPickerWidget.h"
#include "colorpicker_legacy/OpacitySliderWidget.h"
#include "colorpicker_legacy/PickerShortcuts.h"
#include "colorpicker_legacy/RgbPickerWidget.h"
#include "colorpicker_legacy/WhitePickerWidget.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>


namespace VTColorPickerLib {

using namespace LegacyPickerConstants;

namespace {

// The swatches of both pages as the first body of the process found them;
// every later body starts from them.
struct DefaultPageSwatches
{
    // Indexed by the page constants. Only the colours are filled in, so the uids keep their
    // initial value.
    std::array<PageSwatches, 2> pages {};
    bool filled = false;
};

// Built on the first call and shared by all bodies of the process.
DefaultPageSwatches &defaultPageSwatches()
{
    static DefaultPageSwatches defaults;
    return defaults;
}

// Given a parent, a Qt layout installs itself on it, so that widget must not have a layout yet.
template<typename Layout>
Layout *bareLayout(QWidget *parent, const char *name, int spacing)
{
    auto *layout = new Layout(parent);
    layout->setObjectName(QLatin1String(name));
    layout->setSpacing(spacing);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// A stacked-widget page holding one widget.
template<typename Layout, typename T>
T *stackPage(QStackedWidget *stack, const char *pageName, const char *layoutName, int spacing,
             const char *widgetName)
{
    // A page's index in the stack is the order of these calls, so the RGB page has to be built
    // before the white one to match RgbPickerPage and WhitePickerPage.
    auto *page = namedChild<QWidget>(stack, pageName);
    auto *layout = bareLayout<Layout>(page, layoutName, spacing);
    auto *widget = namedChild<T>(page, widgetName);
    layout->addWidget(widget);
    stack->addWidget(page);
    return widget;
}

} // namespace

// The order counts: buildForm creates the children that the later calls use, and initPageSwatches
// fills the swatches for the RGB page made current here. m_color starts as red, while the swatches
// take the colours of the page record.
VTColorPickerWidget::VTColorPickerWidget(QWidget *parent)
    : QWidget(parent), m_color(VTColor::fromRgb(255, 0, 0))
{
    buildForm();
    setAcceptDrops(false);
    setMouseTracking(true);
    m_pageStack->setCurrentIndex(RgbPickerPage);
    m_channelStack->setCurrentIndex(RgbPickerPage);
    m_intensitySlider->setRange(0, LevelMaximum);
    m_swatches[0]->setSelected(true);
    for (int i = 1; i <= ComparisonCount; ++i)
        m_swatches[i]->setSelected(false);
    connectChildren();
    createShortcuts();
    m_rgbNChannelPicker->setPickerSpec(VTColor::Rgb);
    m_whiteNChannelPicker->setPickerSpec(VTColor::Yxy);
    initPageSwatches();
    m_swatches[0]->setMainView(true);
    m_rgbPicker->restoreSettings();
}

// Stacks five rows from top to bottom: pages, common sliders, channel pickers, main swatch,
// comparison swatches. PickerBodyStretches holds their factors in that order, so moving a row
// means moving its factor too.
void VTColorPickerWidget::buildForm()
{
    setObjectName(QLatin1String(PickerBodyName));
    resize(PickerBodyWidth, PickerBodyHeight);
    setMinimumSize(PickerBodyMinimumWidth, PickerBodyMinimumHeight);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    setWindowTitle(QCoreApplication::translate(PickerBodyName, PickerBodyName));

    auto *main = bareLayout<QVBoxLayout>(this, "mainLayout", PickerBodySpacing);

    m_pageStack = namedChild<QStackedWidget>(this, "stackedWidget");
    m_rgbPicker = stackPage<QHBoxLayout, RgbPickerWidget>(m_pageStack, "rgbPickerPage",
                                                          "horizontalLayout_8", 0,
                                                          "rgbPickerWidget");
    // sizePolicy returns a copy, so the changed policy has to be set back to take effect.
    QSizePolicy rgbPolicy = m_rgbPicker->sizePolicy();
    rgbPolicy.setVerticalStretch(RgbPageVerticalStretch);
    m_rgbPicker->setSizePolicy(rgbPolicy);
    m_rgbPicker->setMinimumHeight(RgbPageMinimumHeight);
    m_whitePicker = stackPage<QVBoxLayout, WhitePickerWidget>(
            m_pageStack, "whitePickerPage", "verticalLayout_5", 0, "whitePickerWidget");
    main->addWidget(m_pageStack, PickerBodyStretches[0]);

    m_commonSliders = namedChild<QFrame>(this, "commonSlidersFrame");
    m_commonSliders->setFrameShape(QFrame::NoFrame);
    m_commonSliders->setMaximumHeight(CommonSlidersMaximumHeight);
    auto *slidersColumn = new QVBoxLayout(m_commonSliders);
    slidersColumn->setObjectName(QStringLiteral("verticalLayout_4"));
    slidersColumn->setContentsMargins(0, 0, 0, 0);
    auto *slidersRow = new QHBoxLayout;
    slidersRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    slidersRow->setSpacing(0);
    m_opacitySlider = namedChild<OpacitySliderWidget>(m_commonSliders, "opacitySliderWidget");
    m_opacitySlider->setFixedHeight(OpacitySliderHeight);
    m_opacitySlider->setFocusPolicy(Qt::NoFocus);
    slidersRow->addWidget(m_opacitySlider);
    m_intensitySlider =
            namedChild<IntensitySliderWidget>(m_commonSliders, "intensitySliderWidget");
    slidersRow->addWidget(m_intensitySlider);
    slidersColumn->addLayout(slidersRow);
    main->addWidget(m_commonSliders, PickerBodyStretches[1]);

    // Filled in the same order as m_pageStack, so one page number serves both stacks.
    m_channelStack = namedChild<QStackedWidget>(this, "nChannelPickerStackedWidget");
    m_rgbNChannelPicker = stackPage<QVBoxLayout, NChannelPickerWidget>(
            m_channelStack, "rgbNChannelPickerPage", "verticalLayout", ChannelPickerSpacing,
            "rgbNChannelPickerWidget");
    m_whiteNChannelPicker = stackPage<QVBoxLayout, NChannelPickerWidget>(
            m_channelStack, "whiteNChannelPickerPage", "verticalLayout_3", ChannelPickerSpacing,
            "whiteNChannelPickerWidget");
    for (NChannelPickerWidget *picker : {m_rgbNChannelPicker, m_whiteNChannelPicker}) {
        picker->setFixedHeight(ChannelPickerHeight);
        picker->setStyleSheet(QString::fromLatin1(ChannelPickerStyleSheet));
    }
    main->addWidget(m_channelStack, PickerBodyStretches[2]);

    m_swatches[0] = namedChild<ColorViewWidget>(this, "mainColorView");
    m_swatches[0]->setMinimumSize(MainSwatchMinimumSide, MainSwatchMinimumSide);
    m_swatches[0]->setMaximumHeight(MainSwatchMaximumHeight);
    m_swatches[0]->setAcceptDrops(true);
    main->addWidget(m_swatches[0], PickerBodyStretches[3]);

    m_comparisonFrame = namedChild<QFrame>(this, "colorComparisonFrame");
    m_comparisonFrame->setFrameShape(QFrame::NoFrame);
    m_comparisonFrame->setMinimumSize(ComparisonFrameMinimumWidth, ComparisonMinimumHeight);
    m_comparisonFrame->setMaximumHeight(ComparisonMaximumHeight);
    auto *comparisonColumn = new QVBoxLayout(m_comparisonFrame);
    comparisonColumn->setObjectName(QStringLiteral("verticalLayout_2"));
    comparisonColumn->setContentsMargins(0, 0, 0, 0);
    auto *comparisonRow = new QHBoxLayout;
    comparisonRow->setObjectName(QStringLiteral("horizontalLayout"));
    comparisonRow->setSpacing(ComparisonSpacing);
    static constexpr const char *comparisonNames[] = {"colorComparison1", "colorComparison2",
                                                      "colorComparison3"};
    // Swatch numbers start at 1 and the name table at 0: i = 1 takes colorComparison1 and lands in
    // m_swatches[1], since slot 0 holds the main swatch.
    for (int i = 1; i <= ComparisonCount; ++i) {
        auto *swatch = namedChild<ColorViewWidget>(m_comparisonFrame, comparisonNames[i - 1]);
        swatch->setMinimumSize(ComparisonMinimumWidth, ComparisonMinimumHeight);
        swatch->setMaximumHeight(ComparisonMaximumHeight);
        swatch->setAcceptDrops(true);
        comparisonRow->addWidget(swatch);
        m_swatches[i] = swatch;
    }
    comparisonColumn->addLayout(comparisonRow);
    main->addWidget(m_comparisonFrame, PickerBodyStretches[4]);
}

// Connects by signature text, which Qt checks only at run time: after a slot is renamed or its
// parameters change, this still compiles, but the connection fails with a warning. The texts must
// follow the declarations, down to the references in VTColor&.
void VTColorPickerWidget::connectChildren()
{
    connect(m_rgbPicker, SIGNAL(colorChanged(VTColor,QString)), this,
            SLOT(onRgbPickerColorChanged(VTColor,QString)));
    connect(m_whitePicker, SIGNAL(colorChanged(VTColor,QString)), this,
            SLOT(onWhitePickerColorChanged(VTColor,QString)));
    connect(m_whitePicker, SIGNAL(intensityChanged(double)), this, SLOT(setIntensity(double)));
    connect(m_opacitySlider, SIGNAL(opacityChanged(int)), this, SLOT(onOpacityChanged(int)));
    connect(m_intensitySlider, SIGNAL(intensityChanged(int)), this, SLOT(onIntensityChanged(int)));
    for (NChannelPickerWidget *picker : {m_rgbNChannelPicker, m_whiteNChannelPicker})
        connect(picker, SIGNAL(colorChanged(VTColor&,QString&)), this,
                SLOT(onNChannelPickerColorChanged(VTColor&,QString&)));

    ColorViewWidget *main = m_swatches[0];
    connect(main, SIGNAL(selected()), this, SLOT(onMainSwatchSelected()));
    connect(main, SIGNAL(addToFavorites(VTColor)), this, SLOT(onAddColorToFavorites(VTColor)));
    // This request and the next end in the same slot, where pageOf chooses the page from the
    // colour that arrives, not from the signal.
    connect(main, SIGNAL(openInRGBPicker(VTColor,QString)), this, SLOT(setColor(VTColor,QString)));
    connect(main, SIGNAL(openInWhitePicker(VTColor,QString)), this,
            SLOT(setColor(VTColor,QString)));

    // Pairs the slot texts for one comparison swatch. The signals carry no swatch number, so each
    // swatch has slots of its own that add it.
    struct ComparisonSlots
    {
        const char *selected;
        const char *changed;
    };
    const ComparisonSlots comparisonSlots[] = {
        {SLOT(onComparisonSwatch1Selected()), SLOT(onComparisonSwatch1Changed(VTColor,QString))},
        {SLOT(onComparisonSwatch2Selected()), SLOT(onComparisonSwatch2Changed(VTColor,QString))},
        {SLOT(onComparisonSwatch3Selected()), SLOT(onComparisonSwatch3Changed(VTColor,QString))}};
    for (int i = 1; i <= ComparisonCount; ++i) {
        ColorViewWidget *swatch = m_swatches[i];
        connect(swatch, SIGNAL(addToFavorites(VTColor)), this,
                SLOT(onAddColorToFavorites(VTColor)));
        connect(swatch, SIGNAL(copyToMainColor(VTColor,QString)), this,
                SLOT(onCopyColorToMainSwatch(VTColor,QString)));
        connect(swatch, SIGNAL(openInRGBPicker(VTColor,QString)), this,
                SLOT(setColor(VTColor,QString)));
        connect(swatch, SIGNAL(openInWhitePicker(VTColor,QString)), this,
                SLOT(setColor(VTColor,QString)));
        connect(swatch, SIGNAL(selected()), this, comparisonSlots[i - 1].selected);
        connect(swatch, SIGNAL(colorChanged(VTColor,QString)), this,
                comparisonSlots[i - 1].changed);
    }
}

// Each shortcut calls the same method as the matching swatch's selected signal, so key and mouse
// have one effect.
void VTColorPickerWidget::createShortcuts()
{
    static constexpr ShortcutBinding<VTColorPickerWidget> bindings[] = {
        {Comparison1Shortcut, &VTColorPickerWidget::onComparisonSwatch1Selected},
        {Comparison2Shortcut, &VTColorPickerWidget::onComparisonSwatch2Selected},
        {Comparison3Shortcut, &VTColorPickerWidget::onComparisonSwatch3Selected}};
    addWindowShortcuts(this, bindings);
}

// The first body records the colours its page pickers hold, with the model's defaults for the
// comparison swatches. Later bodies copy that record instead. Either way the swatches then show
// the RGB entry, for the page the constructor opened.
void VTColorPickerWidget::initPageSwatches()
{
    DefaultPageSwatches &defaults = defaultPageSwatches();
    // Read before the flag is set, since the last step needs to know whether this body filled the
    // record.
    const bool wereFilled = defaults.filled;
    if (!wereFilled) {
        const WhiteGamutModel *model = WhiteGamutModel::instance();
        defaults.pages[RgbPickerPage].colors = {m_rgbPicker->color(), model->defaultColor(),
                                                model->defaultColor(), model->defaultColor()};
        defaults.pages[WhitePickerPage].colors = {m_whitePicker->color(), model->defaultWhite(),
                                                  model->defaultWhite(), model->defaultWhite()};
        defaults.filled = true;
    }
    m_pages = defaults.pages;
    restoreRecord(RgbPickerPage);
    // Only a later body has to load its pickers: in the first one the main colours were read from
    // those very pickers.
    if (wereFilled) {
        m_rgbPicker->setColor(defaults.pages[RgbPickerPage].colors[0]);
        m_whitePicker->setColor(defaults.pages[WhitePickerPage].colors[0], true);
    }
}

// ---- Pages ------------------------------------------------------------------------------

int VTColorPickerWidget::currentPage() const
{
    return m_pageStack->currentIndex();
}

// Gives the record as last saved. For the page in view it can lag behind the swatches, which are
// written back only when the page is left. A page number outside the array makes at() throw.
PageSwatches VTColorPickerWidget::pageSwatches(int page) const
{
    return m_pages.at(page);
}

// The RGB test comes first, so a colour that passed both tests would open the RGB page.
int VTColorPickerWidget::pageOf(const VTColor &color)
{
    // Each page takes the colours that may be dropped on it.
    if (RgbPickerWidget::acceptsColor(color))
        return RgbPickerPage;
    if (WhiteGamutModel::isChromaticityColor(color))
        return WhitePickerPage;
    // Neither page takes the colour; setColor then stays on the current page.
    return -1;
}

// Any number but RgbPickerPage gives the white channel picker, including the -1 of pageOf.
NChannelPickerWidget *VTColorPickerWidget::channelPicker(int page) const
{
    return page == RgbPickerPage ? m_rgbNChannelPicker : m_whiteNChannelPicker;
}

// Until this runs, edits to a page's swatches live only in the widgets, and loading another record
// over them would lose them.
void VTColorPickerWidget::saveRecord(int page)
{
    PageSwatches &record = m_pages[page];
    for (int i = 0; i < int(m_swatches.size()); ++i) {
        record.colors[i] = m_swatches[i]->color();
        record.uids[i] = m_swatches[i]->uid();
    }
}

// The opacity slider belongs to the main colour, so it follows the alpha of entry 0.
void VTColorPickerWidget::restoreRecord(int page)
{
    const PageSwatches &record = m_pages[page];
    for (int i = 0; i < int(m_swatches.size()); ++i)
        m_swatches[i]->setColor(record.colors[i], record.uids[i]);
    m_opacitySlider->setOpacity(alpha8(record.colors[0]));
}

void VTColorPickerWidget::setSwatchColorMode(int mode)
{
    for (ColorViewWidget *swatch : m_swatches)
        swatch->setColorMode(mode);
}

// saveRecord comes first: once the stack has moved, currentPage names the new page, and the old
// swatches would go into the wrong record. Going from RGB to white, for example, stores the
// swatches under RGB and then loads the white set. Callers announce the new main colour
// themselves.
void VTColorPickerWidget::switchToPage(int page)
{
    saveRecord(currentPage());
    m_pageStack->setCurrentIndex(page);
    m_channelStack->setCurrentIndex(page);
    setSwatchColorMode(page == RgbPickerPage ? RgbMode : WhiteMode);
    restoreRecord(page);
    m_intensitySlider->setVisible(page == WhitePickerPage);
}

void VTColorPickerWidget::showRgbPage()
{
    // The constructor starts on this page without hiding the intensity slider, so the call has to
    // hide it even when there is no page to switch.
    if (currentPage() == RgbPickerPage) {
        m_intensitySlider->setVisible(false);
        return;
    }
    switchToPage(RgbPickerPage);
    m_rgbNChannelPicker->setColor(m_rgbPicker->color());
    emitMainColor();
}

void VTColorPickerWidget::showWhitePage()
{
    if (currentPage() == WhitePickerPage) {
        m_intensitySlider->setVisible(true);
        return;
    }
    switchToPage(WhitePickerPage);
    m_whiteNChannelPicker->setColor(m_whitePicker->color());
    emitMainColor();
}

// The RGB page's own sliders and the channel pickers take turns: showing one hides the other. Both
// channel pickers are set, so the choice outlasts a page switch.
void VTColorPickerWidget::setNChannelPickersVisible(bool visible)
{
    m_rgbNChannelPicker->setVisible(visible);
    m_whiteNChannelPicker->setVisible(visible);
    m_rgbPicker->setRgbSlidersVisible(!visible);
}

// Reads the main swatch rather than m_color, so callers must update the swatch first.
void VTColorPickerWidget::emitMainColor()
{
    emit mainColorChanged(m_swatches[0]->color(), m_swatches[0]->uid());
}

// Only an Nchannel colour is tested against the white range; others count as in range. The picker
// gets the Yxy form, while the slider takes the luminance of the colour as passed in.
void VTColorPickerWidget::showOnWhitePage(const VTColor &color)
{
    const bool inRange = color.spec == VTColor::Nchannel
            ? WhiteGamutModel::instance()->isInWhiteRange(color)
            : true;
    m_whitePicker->setColor(color.toYxy(0, -1), inRange);
    setSwatchColorMode(WhiteMode);
    m_intensitySlider->setIntensity(level8(color.luminance()));
}

// ---- Colours --------------------------------------------------------------------------------

void VTColorPickerWidget::setColor(VTColor color, QString uid, bool isLocalColorChange)
{
    // isLocalColorChange is true when a page picker sent the colour; that picker already shows it,
    // so it isn't loaded again. A colour of neither page skips the page switch and
    // pickerSetOnSetColor, yet still reaches the main swatch and mainColorChanged.
    m_color = color;
    m_uid = uid;
    const int page = pageOf(color);
    if (page >= 0) {
        // The switch also brings back the page's saved swatches. The comparison ones stay, while
        // the main one is replaced by the new colour further down.
        if (currentPage() != page)
            switchToPage(page);
        if (!isLocalColorChange) {
            if (page == RgbPickerPage) {
                m_rgbPicker->setColor(color);
                setSwatchColorMode(RgbMode);
            } else {
                showOnWhitePage(color);
            }
        }
        // isVisibleTo asks whether the picker would show if this body were shown, so the answer
        // doesn't depend on the body being on screen. It has to come after the switch, as a stack
        // hides the pages that aren't current.
        const bool isNChannel =
                channelPicker(page)->isVisibleTo(this) || color.spec == VTColor::Nchannel;
        emit pickerSetOnSetColor(page, isNChannel);
    }
    // A colour picked on a page takes the opacity slider's alpha; one that
    // comes with a key, or from outside, shows its own.
    if (isLocalColorChange && uid.isEmpty())
        m_color.setAlpha8(m_opacitySlider->opacity());
    else
        m_opacitySlider->setOpacity(alpha8(m_color));
    channelPicker(page == RgbPickerPage ? RgbPickerPage : WhitePickerPage)->setColor(color);
    m_swatches[0]->setColor(m_color, m_uid);
    emitMainColor();
}

// Serves the signal connections, whose signature has no third parameter, and treats the colour as
// coming from outside.
void VTColorPickerWidget::setColor(VTColor color, QString uid)
{
    setColor(color, uid, false);
}

// setColor doesn't touch the selection marks, so they are moved here, before mainColorChanged goes
// out.
void VTColorPickerWidget::selectMainSwatchAndSetColor(VTColor color, QString uid)
{
    m_swatches[0]->setSelected(true);
    for (int i = 1; i <= ComparisonCount; ++i)
        m_swatches[i]->setSelected(false);
    setColor(color, uid, false);
}

// Here clearPreviousSelection follows mainColorChanged, the reverse of the order in
// VTColorPicker::setColorAndSelectMainPreview.
void VTColorPickerWidget::onRgbPickerColorChanged(VTColor color, QString uid)
{
    setColor(color, uid, true);
    emit clearPreviousSelection();
}

void VTColorPickerWidget::onWhitePickerColorChanged(VTColor color, QString uid)
{
    setColor(color, uid, true);
    emit clearPreviousSelection();
}

// Goes round setColor: it works on the page in view and doesn't load the colour back into the
// channel picker that sent it. Colour and uid are copied before the alpha is taken from the
// opacity slider, so the sender's variables stay as they were.
void VTColorPickerWidget::onNChannelPickerColorChanged(VTColor &color, QString &uid)
{
    m_color = color;
    m_color.setAlpha8(m_opacitySlider->opacity());
    m_uid = uid;
    if (currentPage() == RgbPickerPage) {
        m_rgbPicker->setColor(m_color);
        setSwatchColorMode(RgbMode);
    } else {
        showOnWhitePage(m_color);
    }
    m_swatches[0]->setColor(m_color, m_uid);
    emitMainColor();
    emit clearPreviousSelection();
}

// Changes the swatch alone and leaves m_color as it was; emitMainColor then reads the new alpha
// from the swatch.
void VTColorPickerWidget::onOpacityChanged(int opacity)
{
    m_swatches[0]->setOpacity(opacity);
    emitMainColor();
}

// Turns the slider's whole number into a fraction: 0 gives 0.0 and LevelMaximum gives 1.0. The
// cast to double matters, since whole-number division would give 0 for levels below the maximum.
void VTColorPickerWidget::onIntensityChanged(int intensity)
{
    if (currentPage() == WhitePickerPage)
        m_whitePicker->onIntensityChanged(intensity / double(LevelMaximum));
}

// The way back from the white picker: its fraction becomes a slider level through level8.
void VTColorPickerWidget::setIntensity(double intensity)
{
    m_intensitySlider->setIntensity(level8(intensity));
}

// Loads the swatch's colour into the page's picker again as a change from outside, so the opacity
// slider takes the swatch's own alpha.
void VTColorPickerWidget::onMainSwatchSelected()
{
    setColor(m_swatches[0]->color(), m_swatches[0]->uid(), false);
}

// The number runs from 1 to ComparisonCount; 0 would be the main swatch. Colour and uid are passed
// by value, so they survive a page switch inside setColor, which rewrites the swatches.
void VTColorPickerWidget::selectComparison(int number)
{
    setColor(m_swatches[number]->color(), m_swatches[number]->uid(), false);
}

void VTColorPickerWidget::onComparisonSwatch1Selected()
{
    selectComparison(1);
}

void VTColorPickerWidget::onComparisonSwatch2Selected()
{
    selectComparison(2);
}

void VTColorPickerWidget::onComparisonSwatch3Selected()
{
    selectComparison(3);
}

// The copied colour counts as coming from outside, so the page may change to the one that takes
// it.
void VTColorPickerWidget::onCopyColorToMainSwatch(VTColor color, QString uid)
{
    setColor(color, uid, false);
    emit mainColorChanged(color, uid);
}

void VTColorPickerWidget::comparisonChanged(int number, const VTColor &color, const QString &uid)
{
    // Only a swatch with the selection mark reports, and comparison
    // swatches never carry it.
    if (m_swatches[number]->isSelected())
        emit comparisonColorChanged(color, uid);
}

// The number is the slot in m_swatches and must match the swatch that connectChildren ties to this
// method.
void VTColorPickerWidget::onComparisonSwatch1Changed(VTColor color, QString uid)
{
    comparisonChanged(1, color, uid);
}

void VTColorPickerWidget::onComparisonSwatch2Changed(VTColor color, QString uid)
{
    comparisonChanged(2, color, uid);
}

void VTColorPickerWidget::onComparisonSwatch3Changed(VTColor color, QString uid)
{
    comparisonChanged(3, color, uid);
}

void VTColorPickerWidget::onAddColorToFavorites(VTColor color)
{
    emit colorAddedToFavorites(color);
}

// Takes the swatch's colour, not m_color, because onOpacityChanged updates only the swatch.
void VTColorPickerWidget::addMainColorToFavorites()
{
    emit colorAddedToFavorites(m_swatches[0]->color());
}

} // namespace VTColorPickerLib
