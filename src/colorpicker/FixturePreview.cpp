/*
 * Shows a colour as chosen fixture types would mix it, with the share of each channel.
 * FixturePreviewPanel keeps the colour, the sorted type list and the list of previews; each
 * FixtureWidget keeps one chosen type and its own copy of the colour. A choice on the panel's
 * first page is handed to the first preview and switches to the page of previews. There
 * handleFixtureTypeChanged reads the profile and updatePreview redraws, while the preview's
 * signals tell the panel when to offer another preview or remove one. Types must be filled in
 * before one is selected, since filling collapses the preview.
 */
#include "colorpicker/FixturePreview.h"

#include "color/ColorTranslation.h"
#include "color/FixtureLevels.h"
#include "color/FixtureProfile.h"
#include "color/FixtureProfileDatabase.h"
#include "color/FixtureProfileInfoTable.h"
#include "colorpicker/ColorPickerConstants.h"
#include "colorpicker/PickerPageLayout.h"
#include "colorpicker/StyledWidgetPaint.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPropertyAnimation>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace CPC = ColorPickerConstants;

namespace ColorPickerLib {

namespace {

// Refills a box without telling anyone: the blocker holds back currentIndexChanged until the
// function returns, so neither the panel nor a preview takes the refill for a choice. Each item
// carries its profile id as data, which is what findData and currentData work with later. The
// prompt goes in before the types, and hasSelection and clearSelection rely on it being at index
// 0.
void fillTypeBox(QComboBox *box, const FixtureTypeList &types)
{
    const QSignalBlocker block(box);
    box->clear();
    insertPromptItem(box, QLatin1String(CPC::ChooseFixtureText));
    for (const auto &type : types)
        box->addItem(type.first, type.second);
}

// The object name is what style sheets and findChild use to reach the frame, so changing one can
// silently drop its styling.
QFrame *panelFrame(QWidget *parent, const char *name)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(QFrame::StyledPanel);
    return frame;
}

QToolButton *iconButton(QWidget *parent, const char *name, int size, int iconSize,
                        const char *icon)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(size, size);
    button->setIconSize(QSize(iconSize, iconSize));
    button->setIcon(QIcon(QLatin1String(icon)));
    return button;
}

// Equal stretches on both sides keep the widget in the middle. The returned layout has no parent,
// so the caller must add it to another layout, which then owns it.
QHBoxLayout *centred(QWidget *widget)
{
    auto *row = new QHBoxLayout();
    row->addStretch();
    row->addWidget(widget);
    row->addStretch();
    return row;
}

} // namespace

// ---- FixtureWidget ------------------------------------------------------------

FixtureWidget::FixtureWidget(QWidget *parent) : QWidget(parent)
{
    // The form must exist before the lines below, which use its buttons and box and look up its
    // labels by name.
    buildForm();
    m_removeButton->setIcon(QIcon(QLatin1String(CPC::RemovePreviewIcon)));
    // Counts from 1 because buildForm names the labels with i + 1. Appending in this order puts
    // the label numbered 1 at index 0, so a list index is also a channel index.
    for (int i = 1; i <= CPC::PreviewChannelCells; ++i) {
        if (auto *cell = findChild<QLabel *>(QStringLiteral("%1%2").arg(
                    QLatin1String(CPC::SwatchNamePrefix)).arg(i)))
            m_cells.append(cell);
        if (auto *label = findChild<QLabel *>(QStringLiteral("%1%2").arg(
                    QLatin1String(CPC::ChannelLabelNamePrefix)).arg(i)))
            m_percentLabels.append(label);
    }
    connect(m_typeBox, &QComboBox::currentIndexChanged, this,
            &FixtureWidget::handleFixtureTypeChanged);
    connect(m_removeButton, &QToolButton::clicked, this, &FixtureWidget::handleRemove);
}

void FixtureWidget::buildForm()
{
    setObjectName(QStringLiteral("FixtureWidget"));
    setWindowTitle(QLatin1String(CPC::FormTitle));
    // The widget is 13 pixels wider and higher than the expanded frame, which leaves room for the
    // remove button to hang over the frame's lower right corner.
    setFixedSize(333, 145);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    m_frame = panelFrame(this, "frameFixtureWidget");
    m_frame->setFrameShadow(QFrame::Raised);
    // The frame is placed by hand and not by a layout, so that it can be resized within a widget
    // of fixed size. Its minimum height of 54 is the collapsed state and its maximum of 132 the
    // expanded one; collapse and handleFixtureTypeChanged read both sizes back from here.
    m_frame->setGeometry(0, 0, 320, 132);
    m_frame->setMinimumSize(320, 54);
    m_frame->setMaximumSize(320, 132);
    m_frameLayout = new QVBoxLayout(m_frame);
    m_frameLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_frameLayout->setSpacing(8);
    m_frameLayout->setContentsMargins(14, 12, 14, 7);
    m_typeBox = new QComboBox(m_frame);
    m_typeBox->setObjectName(QStringLiteral("comboBoxFixtureType"));
    m_typeBox->setFixedHeight(26);
    m_frameLayout->addWidget(m_typeBox);

    m_outputWidget = new QWidget(m_frame);
    m_outputWidget->setObjectName(QStringLiteral("outputWidget"));
    auto *grid = new QGridLayout(m_outputWidget);
    grid->setObjectName(QStringLiteral("gridLayoutOutput"));
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnMinimumWidth(1, 204);
    auto *outputLabel = new QLabel(QLatin1String(CPC::OutputColorText), m_outputWidget);
    outputLabel->setObjectName(QStringLiteral("labelOutputColor"));
    outputLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(outputLabel, 0, 0);
    m_outputFrame = panelFrame(m_outputWidget, "frameOutputColor");
    m_outputFrame->setFrameShadow(QFrame::Raised);
    m_outputFrame->setFixedHeight(24);
    m_outputFrame->setMinimumWidth(150);
    m_outputFrame->setMaximumWidth(204);
    grid->addWidget(m_outputFrame, 0, 1);
    auto *mixColumn = new QVBoxLayout();
    mixColumn->setObjectName(QStringLiteral("verticalLayout_2"));
    auto *mixLabel = new QLabel(QLatin1String(CPC::LedMixText), m_outputWidget);
    mixLabel->setObjectName(QStringLiteral("labelColorMix"));
    mixLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    mixColumn->addWidget(mixLabel);
    mixColumn->addStretch();
    grid->addLayout(mixColumn, 1, 0);
    auto *cells = new QGridLayout();
    cells->setObjectName(QStringLiteral("gridLayout_3"));
    // Swatch and percentage of one channel share a column, swatch in row 0 and label in row 1. The
    // constructor finds both again through the names set here, so the prefixes and the numbering
    // from 1 must agree with it.
    for (int i = 0; i < CPC::PreviewChannelCells; ++i) {
        auto *cell = new QLabel(m_outputWidget);
        cell->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(CPC::SwatchNamePrefix)).arg(i + 1));
        cell->setMargin(3);
        cells->addWidget(cell, 0, i);
        auto *label = new QLabel(QString::fromLatin1(CPC::ChannelLabelFormat).arg(i + 1),
                                 m_outputWidget);
        label->setObjectName(QStringLiteral("%1%2")
                                     .arg(QLatin1String(CPC::ChannelLabelNamePrefix))
                                     .arg(i + 1));
        label->setAlignment(Qt::AlignCenter);
        cells->addWidget(label, 1, i);
    }
    grid->addLayout(cells, 1, 1);
    grid->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 0);
    m_frameLayout->addWidget(m_outputWidget);

    // The button is a child of the widget, not of the frame, so the frame does not clip it, and
    // being created later it lies on top. At 306, 118 with a side of 25 it ends at 331, 143,
    // inside the 333 by 145 widget, and covers 14 pixels of the frame in each direction.
    m_removeButton = iconButton(this, "toolButtonRemove", 25, 25, CPC::RemovePreviewIcon);
    m_removeButton->move(306, 118);
}

// The levels are kept even while no type is chosen. updatePreview then returns at once, and the
// stored colour is drawn as soon as a type is selected.
void FixtureWidget::setColor(double red, double green, double blue, double amber, double white)
{
    m_levels = {red, green, blue, amber, white};
    updatePreview();
}

// Filling the box sends no signal, so the old type has to be dropped here by collapse. Any earlier
// choice is lost, and the next one counts as a first selection again.
void FixtureWidget::setFixtureTypes(const FixtureTypeList &types)
{
    fillTypeBox(m_typeBox, types);
    collapse();
}

// Works through the box: the index change emits currentIndexChanged, which runs
// handleFixtureTypeChanged. An id that is not listed leaves everything as it was, and so does
// selecting the index that is already current, as Qt then sends no signal.
void FixtureWidget::selectFixtureType(int profileId)
{
    const int index = m_typeBox->findData(profileId);
    if (index >= 0)
        m_typeBox->setCurrentIndex(index);
}

// Index 0 is the prompt and -1 an empty box, so only a higher index counts as a chosen type.
bool FixtureWidget::hasSelection() const
{
    return m_typeBox->currentIndex() > 0;
}

// Returns to the state without a type: only the box remains visible in the small frame. The box
// itself is not touched, so callers reset or refill it first. Setting the id to -1 stops
// updatePreview and makes the next choice expand the frame again.
void FixtureWidget::collapse()
{
    m_outputWidget->hide();
    m_removeButton->hide();
    m_frame->resize(m_frame->minimumSize());
    m_frameLayout->setContentsMargins(14, 11, 14, 14);
    m_profileId = -1;
    m_channelCount = 0;
}

void FixtureWidget::clearSelection()
{
    {
        // Without the blocker, moving to index 0 would run handleFixtureTypeChanged, which would
        // look up the prompt's data as a profile id. The inner scope ends the blocking before
        // collapse runs.
        const QSignalBlocker block(m_typeBox);
        m_typeBox->setCurrentIndex(0);
    }
    collapse();
}

void FixtureWidget::handleFixtureTypeChanged(int)
{
    const int profileId = m_typeBox->currentData().toInt();
    // An id of -1 marks the first choice since the last collapse; changing from one type to
    // another skips this block. The signal goes out before m_profileId is set, so a directly
    // connected slot still reads -1 from profileId().
    if (m_profileId == -1) {
        m_outputWidget->show();
        m_removeButton->show();
        m_frame->resize(m_frame->maximumSize());
        m_frameLayout->setContentsMargins(14, 12, 14, 7);
        emit signalFirstSelectionMade(this);
    }
    m_profileId = profileId;
    const int colorType = FixtureProfileInfoTable::instance()->colorType(profileId);
    const FixtureProfile *profile =
            FixtureProfileDatabase::instance()->profile(profileId, colorType, 0);
    // A profile that is not found gives a count of 0, which hides every swatch and label and
    // leaves updatePreview no channels to draw.
    m_channelCount = profile ? int(profile->channelNames().size()) : 0;
    // Visibility follows the channel count: with four channels, indices 0 to 3 are shown and the
    // later ones hidden. Channels beyond the number of cells have no swatch. Cells must be shown
    // again here as well, because the previous type may have had fewer channels.
    for (int i = 0; i < m_cells.size(); ++i) {
        m_cells.at(i)->setVisible(i < m_channelCount);
        if (i < m_percentLabels.size())
            m_percentLabels.at(i)->setVisible(i < m_channelCount);
    }
    updatePreview();
}

// Translates a display colour from the universal profile to the chosen type and returns the
// channel values divided by 255. It reads m_profileId and m_channelCount, so it needs a chosen
// type.
QList<double> FixtureWidget::ledMixLevels(double red, double green, double blue) const
{
    // Fractions become whole steps by cutting off, not rounding: 0.5 * 255 is 127.5 and becomes
    // 127. Inputs must not be negative, since the result is converted to an unsigned type.
    const QList<quint16> levels = {quint16(std::trunc(red * 255)), quint16(std::trunc(green * 255)),
                                   quint16(std::trunc(blue * 255))};
    TranslationSide source;
    source.profileId = CPC::UniversalProfile;
    source.huelockEnabled = true;
    source.sixteenBit = false;
    source.dimmingCurve = CPC::PreviewCurveType;
    source.channelCount = CPC::UniversalChannelCount;
    // Copying the source keeps the curve, huelock and bit depth equal on both sides, so only the
    // profile and its channel count differ.
    TranslationSide target = source;
    target.profileId = m_profileId;
    target.channelCount = m_channelCount;
    QList<double> result;
    for (quint16 value : translateChannels(levels, source, target, true, true))
        result.append(value / 255.0);
    return result;
}

void FixtureWidget::updatePreview()
{
    if (m_profileId == -1)
        return;
    const QList<double> mix =
            rgbawToRgbF(m_levels[0], m_levels[1], m_levels[2], m_levels[3], m_levels[4]);
    // The fourth entry scales the channel shares below, while the output swatch uses the first
    // three entries without it. value() yields 0 for a missing entry, so a short list gives dark
    // swatches instead of an invalid access.
    const double peak = mix.value(3);
    m_outputFrame->setStyleSheet(QString::fromLatin1(CPC::OutputColorStyle)
                                         .arg(mix.value(0) * 255)
                                         .arg(mix.value(1) * 255)
                                         .arg(mix.value(2) * 255));
    const QList<double> shares = ledMixLevels(mix.value(0), mix.value(1), mix.value(2));
    // The translation may return more or fewer values than there are cells, so the loop stops at
    // the shortest of the four counts.
    const int shown = std::min({m_channelCount, int(m_cells.size()), int(m_percentLabels.size()),
                                int(shares.size())});
    for (int i = 0; i < shown; ++i) {
        // A share of 0.5 with a peak of 0.5 gives m = 0.25. The label then reads 25, while the
        // swatch gets sqrt(0.25) * 255 = 127.5, as the square root lifts low levels so they stay
        // visible. The percentage is cut off, so 0.999 shows as 99.
        const double m = shares.at(i) * peak;
        m_cells.at(i)->setStyleSheet(CPC::channelCellStyles().at(i).arg(std::sqrt(m) * 255));
        m_percentLabels.at(i)->setText(QString::fromLatin1(CPC::PercentFormat).arg(int(m * 100)));
    }
}

// The preview does not remove itself: the panel decides between deleting it and, if it is the last
// one, only clearing it.
void FixtureWidget::handleRemove()
{
    emit signalRemovePreview();
}

// ---- FixturePreviewPanel --------------------------------------------------------

FixturePreviewPanel::FixturePreviewPanel(QWidget *parent)
    : QWidget(parent), m_fadeMs(CPC::FadeMs)
{
    // Registering the pointer type lets signalFirstSelectionMade carry it through queued
    // connections too.
    qRegisterMetaType<FixtureWidget *>();
    buildForm();
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    // Read after buildForm has resized the window, because showPanel later uses this width to
    // place the panel beside its owner.
    m_widthAtConstruction = width();
    // The list holds the first preview from the start, and handleRemovePreview does not take out
    // the last entry, so it is never empty and first() and last() are valid.
    m_previews.append(m_firstPreview);
    connect(m_closeButton, &QToolButton::clicked, this, &FixturePreviewPanel::handleClose);
    connect(m_typeBox, &QComboBox::currentIndexChanged, this,
            &FixturePreviewPanel::handleFixtureTypeSelected);
    connect(m_addPreviewButton, &QToolButton::clicked, this,
            &FixturePreviewPanel::handleAddPreview);
    connectPreview(m_firstPreview);
}

void FixturePreviewPanel::buildForm()
{
    setObjectName(QStringLiteral("FixturePreviewPanel"));
    setWindowTitle(QLatin1String(CPC::FormTitle));
    resize(CPC::SelectedHeaderWidth, 734);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_3"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    QFrame *panel = panelFrame(this, "frameFixturePanel");
    outer->addWidget(panel);
    auto *layout = new QVBoxLayout(panel);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(20, 15, 8, 0);
    auto *titleRow = new QHBoxLayout();
    titleRow->setSpacing(0);
    auto *title = new QLabel(QLatin1String(CPC::FixturePreviewTitle), panel);
    title->setObjectName(QStringLiteral("labelFixturePreview"));
    title->setIndent(0);
    titleRow->addWidget(title);
    titleRow->addStretch();
    m_closeButton = iconButton(panel, "toolButtonClose", 24, 18, CPC::CloseDarkIcon);
    titleRow->addWidget(m_closeButton);
    titleRow->addItem(new QSpacerItem(8, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    layout->addLayout(titleRow);

    m_stack = new QStackedWidget(panel);
    m_stack->setObjectName(QStringLiteral("stackedWidgetFixturePreview"));
    layout->addWidget(m_stack);

    // Created without a parent, because the stack takes ownership in addWidget. This page is added
    // first and so has index 0; the previews page has index 1, which handleFixtureTypeSelected
    // uses.
    auto *instructions = new QWidget();
    instructions->setObjectName(QStringLiteral("pageInstructions"));
    auto *instructionsLayout = new QVBoxLayout(instructions);
    instructionsLayout->setSpacing(18);
    instructionsLayout->setContentsMargins(0, 21, 12, 0);
    QFrame *select = panelFrame(instructions, "frameFixtureSelect");
    select->setFixedSize(320, 54);
    auto *selectLayout = new QVBoxLayout(select);
    selectLayout->setSpacing(0);
    // Only the top margin keeps the style's own value; the other three are fixed.
    selectLayout->setContentsMargins(14, selectLayout->contentsMargins().top(), 14, 14);
    m_typeBox = new QComboBox(select);
    m_typeBox->setObjectName(QStringLiteral("comboBoxFixtureType"));
    m_typeBox->setFixedSize(290, 26);
    selectLayout->addWidget(m_typeBox);
    instructionsLayout->addWidget(select);
    instructionsLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *finger = new QLabel(instructions);
    finger->setObjectName(QStringLiteral("iconFingerPointUp"));
    finger->setFixedSize(84, 84);
    finger->setIndent(0);
    finger->setPixmap(QIcon(QLatin1String(CPC::FingerUpImage)).pixmap(84, 84));
    instructionsLayout->addLayout(centred(finger));
    for (const char *text : {CPC::InstructionsText1, CPC::InstructionsText2}) {
        auto *label = new QLabel(QLatin1String(text), instructions);
        label->setFixedWidth(232);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        instructionsLayout->addLayout(centred(label));
    }
    instructionsLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_stack->addWidget(instructions);

    auto *previews = new QWidget();
    previews->setObjectName(QStringLiteral("pagePreviews"));
    m_previewsLayout = new QVBoxLayout(previews);
    m_previewsLayout->setObjectName(QStringLiteral("verticalLayoutPreviews"));
    m_previewsLayout->setSpacing(8);
    m_previewsLayout->setContentsMargins(0, 21, 12, 24);
    m_firstPreview = new FixtureWidget(previews);
    m_firstPreview->setObjectName(QStringLiteral("fixtureWidget1"));
    m_previewsLayout->addWidget(m_firstPreview);
    m_addPreviewWidget = new QWidget(previews);
    m_addPreviewWidget->setObjectName(QStringLiteral("addPreviewWidget"));
    m_addPreviewWidget->setMinimumSize(333, 144);
    QFrame *addFrame = panelFrame(m_addPreviewWidget, "frameAddPreview");
    addFrame->setGeometry(0, 0, 320, 132);
    auto *addFrameLayout = new QVBoxLayout(addFrame);
    addFrameLayout->setSpacing(0);
    addFrameLayout->setContentsMargins(0, 0, 0, 0);
    auto *addRow = new QHBoxLayout();
    addRow->addStretch();
    m_addPreviewButton = iconButton(addFrame, "toolButtonAddPreview", 24, 24, CPC::AddPreviewIcon);
    addRow->addWidget(m_addPreviewButton);
    auto *addLabel = new QLabel(QLatin1String(CPC::AddAnotherFixtureText), addFrame);
    addLabel->setObjectName(QStringLiteral("labelAddPreview"));
    addRow->addWidget(addLabel);
    addRow->addStretch();
    addFrameLayout->addLayout(addRow);
    // New previews are inserted in front of this widget, which keeps it below them, and the
    // expanding spacer after it pushes everything to the top.
    m_previewsLayout->addWidget(m_addPreviewWidget);
    m_previewsLayout->addItem(new QSpacerItem(20, 2, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_stack->addWidget(previews);
}

// Every preview must pass through here, whether built with the form or added later; otherwise its
// remove button would do nothing and its first choice would not bring back the add area.
void FixturePreviewPanel::connectPreview(FixtureWidget *preview)
{
    connect(preview, &FixtureWidget::signalRemovePreview, this,
            &FixturePreviewPanel::handleRemovePreview);
    connect(preview, &FixtureWidget::signalFirstSelectionMade, this,
            &FixturePreviewPanel::handleFirstSelectionMade);
}

// The panel keeps the colour as well as passing it on, because previews added later start from
// these fields.
void FixturePreviewPanel::setColor(double red, double green, double blue, double amber,
                                   double white)
{
    m_red = red;
    m_green = green;
    m_blue = blue;
    m_amber = amber;
    m_white = white;
    for (FixtureWidget *preview : std::as_const(m_previews))
        preview->setColor(red, green, blue, amber, white);
}

// Keeps only the types that support colour and fills the first page's box. Existing previews are
// not refilled here; they get the list in handleFixtureTypeSelected or when handleAddPreview
// creates them.
void FixturePreviewPanel::setFixtureTypes(const QList<int> &profileIds)
{
    m_fixtureTypes.clear();
    FixtureProfileInfoTable *table = FixtureProfileInfoTable::instance();
    for (int id : profileIds) {
        if (profileSupportsColor(id))
            m_fixtureTypes.append({table->profileName(id), id});
    }
    // Sorted by name, code unit by code unit; two types sharing a name each
    // keep their own id.
    std::stable_sort(m_fixtureTypes.begin(), m_fixtureTypes.end(),
                     [](const auto &a, const auto &b) {
                         // Comparing code units puts capitals before small letters, so "Zoom"
                         // comes before "apex". With the stable sort, equal names stay in the
                         // order of profileIds.
                         return a.first.compare(b.first, Qt::CaseSensitive) < 0;
                     });
    fillTypeBox(m_typeBox, m_fixtureTypes);
}

void FixturePreviewPanel::fade(bool out)
{
    auto *animation = new QPropertyAnimation(this, "windowOpacity", this);
    animation->setDuration(m_fadeMs);
    animation->setEasingCurve(QEasingCurve::Linear);
    animation->setStartValue(out ? 1.0 : 0.0);
    animation->setEndValue(out ? 0.0 : 1.0);
    // Hiding waits for the end of the animation, as the window would otherwise vanish before the
    // fade could be seen.
    if (out)
        connect(animation, &QPropertyAnimation::finished, this, &QWidget::hide);
    // The animation deletes itself when it stops, so each fade creates a new one and no pointer to
    // it is kept.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Places the panel to the left of its parent, level with its top; without a parent it stays where
// it is. With an owner at x = 900, a recorded width of 360 and a gap of 10, it would go to x =
// 530. The panel is a window and moves in screen coordinates, which owner->pos() matches if the
// owner is a window too.
void FixturePreviewPanel::showPanel()
{
    if (QWidget *owner = parentWidget())
        move(owner->pos().x() - m_widthAtConstruction - CPC::PanelGap, owner->pos().y());
    // Started before show(), so the window is already transparent when it appears and does not
    // flash at full opacity.
    fade(false);
    show();
}

void FixturePreviewPanel::handleClose()
{
    fade(true);
}

// Hands the choice on the first page over to the first preview. The list must be filled before the
// selection, since filling collapses the preview and selectFixtureType can only find listed ids.
// The selection then expands and draws the preview with the colour set just before.
void FixturePreviewPanel::handleFixtureTypeSelected(int)
{
    const int profileId = m_typeBox->currentData().toInt();
    m_firstPreview->setColor(m_red, m_green, m_blue, m_amber, m_white);
    m_firstPreview->setFixtureTypes(m_fixtureTypes);
    m_firstPreview->selectFixtureType(profileId);
    m_stack->setCurrentIndex(1);
}

void FixturePreviewPanel::handleAddPreview()
{
    // Needs no parent, since inserting it into the page's layout gives it one.
    auto *preview = new FixtureWidget();
    preview->setFixtureTypes(m_fixtureTypes);
    preview->setColor(m_red, m_green, m_blue, m_amber, m_white);
    connectPreview(preview);
    const int at = m_previewsLayout->indexOf(m_addPreviewWidget);
    if (at >= 0)
        m_previewsLayout->insertWidget(at, preview);
    else
        m_previewsLayout->addWidget(preview);
    // The add area stays away until the new preview gets a type, when handleFirstSelectionMade
    // shows it again. This keeps empty previews from piling up.
    m_addPreviewWidget->hide();
    m_previewsLayout->update();
    m_previews.append(preview);
}

// Finds the preview through sender(), so it has to be run by a preview's signal. Called directly
// with several previews present, it does nothing.
void FixturePreviewPanel::handleRemovePreview()
{
    auto *preview = qobject_cast<FixtureWidget *>(sender());
    // The last preview is emptied instead of deleted, so the page still has a box to choose from.
    // Its next choice counts as a first selection and brings back the add area.
    if (m_previews.size() == 1) {
        m_previews.first()->clearSelection();
        m_addPreviewWidget->hide();
        return;
    }
    if (!preview || !m_previews.removeOne(preview))
        return;
    m_previewsLayout->removeWidget(preview);
    preview->hide();
    // Deletion is put off to the event loop because the preview's own button click is still being
    // handled further up the call stack. It is hidden at once so that it does not linger until
    // then.
    preview->deleteLater();
    // Room has become free, but the add area returns only if the last preview has a type. With one
    // chosen and one empty preview, removing the chosen one leaves the empty one, and the area
    // stays hidden until a type is picked there.
    if (m_previews.last()->hasSelection() && m_addPreviewWidget->isHidden())
        m_addPreviewWidget->show();
}

void FixturePreviewPanel::handleFirstSelectionMade(FixtureWidget *)
{
    // isHidden() asks whether the area was hidden explicitly, so the test also works while the
    // other page is in front. At the limit it stays hidden: if that is four, a choice in the third
    // preview shows it and one in the fourth does not.
    if (m_previews.size() < CPC::MaximumPreviews && m_addPreviewWidget->isHidden())
        m_addPreviewWidget->show();
}

void FixturePreviewPanel::paintEvent(QPaintEvent *)
{
    // A QWidget subclass does not draw a style sheet background by itself, so it is painted here.
    paintStyledBackground(this);
}

} // namespace ColorPickerLib
