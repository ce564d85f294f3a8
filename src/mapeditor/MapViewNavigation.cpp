/*
 * Builds the map's tool bar in code and passes what the user does on it outwards as signals. The
 * form struct creates and names the widgets and sets their first states; the constructor then
 * connects them, so those states are not signalled. Changes from outside come back in two ways: a
 * new zoom is written into the box with its signals blocked, while grid and snap requests are
 * played as button clicks and take the same path as the user's. From constructor to destructor an
 * application-wide event filter keeps mouse events on the bar's own surface from going further.
 */
#include "mapeditor/MapViewNavigation.h"

#include "mapeditor/BackgroundCustomToolButton.h"
#include "mapeditor/MapViewNavigationConstants.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>

// The bar's widget tree, built in code.
struct MapViewNavigationForm
{
    // Plain pointers: the bar owns these objects through Qt's parent-child tree, so deleting the
    // form does not delete them.
    QHBoxLayout *horizontalLayout_4 = nullptr;
    QFrame *mapViewNavigationLayout = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QToolButton *zoomOut = nullptr;
    QSpinBox *zoomLevel = nullptr;
    QToolButton *zoomIn = nullptr;
    QToolButton *zoomToFit = nullptr;
    QLabel *separator = nullptr;
    QToolButton *selection = nullptr;
    QToolButton *moveToolBtn = nullptr;
    QToolButton *moveCanvas = nullptr;
    BackgroundCustomToolButton *setImage = nullptr;
    QToolButton *toggleGrid = nullptr;
    QToolButton *snapToGrid = nullptr;
    QButtonGroup *moveToolsButtonGroup = nullptr;

    void setupUi(QWidget *bar);
    void retranslateUi(QWidget *bar);
};

namespace {

QToolButton *toolButton(QWidget *parent, QLatin1String name, QSize fixed, QSize icon)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setFixedSize(fixed);
    button->setIconSize(icon);
    return button;
}

} // namespace

void MapViewNavigationForm::setupUi(QWidget *bar)
{
    using namespace NavigationLayout;
    const QSize square(ButtonSide, ButtonSide);
    bar->setObjectName(NavigationNames::Bar);
    bar->resize(FormWidth, FormHeight);
    bar->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    bar->setStyleSheet(QString());

    horizontalLayout_4 = new QHBoxLayout(bar);
    horizontalLayout_4->setObjectName(NavigationNames::OuterLayout);
    horizontalLayout_4->setSpacing(0);
    horizontalLayout_4->setContentsMargins(0, 0, 0, 0);
    mapViewNavigationLayout = new QFrame(bar);
    mapViewNavigationLayout->setObjectName(NavigationNames::Frame);
    mapViewNavigationLayout->setFrameShape(QFrame::StyledPanel);
    mapViewNavigationLayout->setFrameShadow(QFrame::Raised);
    horizontalLayout_4->addWidget(mapViewNavigationLayout);

    QWidget *frame = mapViewNavigationLayout;
    horizontalLayout = new QHBoxLayout(frame);
    horizontalLayout->setObjectName(NavigationNames::FrameLayout);
    horizontalLayout->setSpacing(FrameSpacing);
    horizontalLayout->setContentsMargins(FrameMarginX, FrameMarginY, FrameMarginX, FrameMarginY);

    zoomOut = toolButton(frame, NavigationNames::ZoomOut, square, square);
    zoomOut->setAutoRaise(true);
    horizontalLayout->addWidget(zoomOut);

    zoomLevel = new QSpinBox(frame);
    zoomLevel->setObjectName(NavigationNames::ZoomLevelForm);
    zoomLevel->setFixedSize(ZoomBoxWidth, ButtonSide);
    zoomLevel->setButtonSymbols(QAbstractSpinBox::NoButtons);
    zoomLevel->setFrame(false);
    zoomLevel->setAlignment(Qt::AlignCenter);
    zoomLevel->setWrapping(false);
    horizontalLayout->addWidget(zoomLevel);

    zoomIn = toolButton(frame, NavigationNames::ZoomIn, square, square);
    zoomIn->setAutoRaise(true);
    zoomIn->setAutoRepeat(false);
    horizontalLayout->addWidget(zoomIn);

    zoomToFit = toolButton(frame, NavigationNames::ZoomToFit, square, QSize(16, 17));
    zoomToFit->setAutoRaise(true);
    zoomToFit->setCheckable(false);
    horizontalLayout->addWidget(zoomToFit);

    separator = new QLabel(frame);
    separator->setObjectName(NavigationNames::Separator);
    separator->setFixedSize(SeparatorWidth, SeparatorHeight);
    separator->setPixmap(QPixmap(NavigationIcons::Spacer));
    separator->setScaledContents(true);
    separator->setAlignment(Qt::AlignCenter);
    horizontalLayout->addWidget(separator);

    // Not made by toolButton(), which fixes the size: this button may shrink to 15 by 16, with the
    // square as its upper bound.
    selection = new QToolButton(frame);
    selection->setObjectName(NavigationNames::Selection);
    selection->setMinimumSize(15, 16);
    selection->setMaximumSize(square);
    selection->setIconSize(QSize(15, 16));
    selection->setCheckable(true);
    selection->setChecked(true);
    horizontalLayout->addWidget(selection);

    moveToolBtn = toolButton(frame, NavigationNames::MoveTool, QSize(17, 17), QSize(18, 18));
    moveToolBtn->setCheckable(true);
    horizontalLayout->addWidget(moveToolBtn);

    moveCanvas = toolButton(frame, NavigationNames::MoveCanvas, square, QSize(18, 19));
    moveCanvas->setCheckable(true);
    horizontalLayout->addWidget(moveCanvas);

    setImage = new BackgroundCustomToolButton(frame);
    setImage->setObjectName(NavigationNames::SetImage);
    setImage->setFixedSize(18, ButtonSide);
    setImage->setAutoRaise(true);
    horizontalLayout->addWidget(setImage);

    toggleGrid = toolButton(frame, NavigationNames::ToggleGrid, square, QSize(17, 17));
    toggleGrid->setCheckable(true);
    toggleGrid->setChecked(true);
    horizontalLayout->addWidget(toggleGrid);

    snapToGrid = toolButton(frame, NavigationNames::SnapToGrid, square, QSize(17, 16));
    snapToGrid->setCheckable(true);
    // Agrees with MapView's m_snapToGrid, which also starts true. Nothing is connected yet, so
    // this state is not announced and a change to one default needs the other changed too.
    snapToGrid->setChecked(true);
    horizontalLayout->addWidget(snapToGrid);

    // Exclusive, so checking one of the three pointer tools releases the others, and a click on
    // the checked one leaves it checked. Selection was checked above and is the tool at the start.
    moveToolsButtonGroup = new QButtonGroup(bar);
    moveToolsButtonGroup->setObjectName(NavigationNames::MoveToolsGroup);
    moveToolsButtonGroup->setExclusive(true);
    for (QToolButton *tool : {selection, moveToolBtn, moveCanvas})
        moveToolsButtonGroup->addButton(tool);

    retranslateUi(bar);
}

// The translation context is spelled out because the form is no QObject and has no tr() of its
// own. The shortcuts are translated texts too. This needs the buttons to exist, so setupUi() calls
// it last.
void MapViewNavigationForm::retranslateUi(QWidget *bar)
{
    bar->setWindowTitle(QCoreApplication::translate("MapViewNavigation", NavigationTexts::WindowTitle));
    selection->setShortcut(QKeySequence(
            QCoreApplication::translate("MapViewNavigation", NavigationTexts::SelectionShortcut)));
    moveCanvas->setShortcut(
            QKeySequence(QCoreApplication::translate("MapViewNavigation", NavigationTexts::PanShortcut)));
}

MapViewNavigation::MapViewNavigation(QWidget *parent)
    : QWidget(parent)
    , ui(new MapViewNavigationForm)
{
    using namespace NavigationLayout;
    ui->setupUi(this);
    // Just hidden: the button stays in the exclusive group and keeps its connection below.
    ui->moveToolBtn->hide();

    connect(ui->zoomOut, &QToolButton::clicked, this, &MapViewNavigation::zoomOut);
    connect(ui->zoomIn, &QToolButton::clicked, this, &MapViewNavigation::zoomIn);
    connect(ui->zoomLevel, &QSpinBox::valueChanged, this, &MapViewNavigation::zoomLevelValueChanged);
    connect(ui->zoomToFit, &QToolButton::clicked, this, &MapViewNavigation::zoomToFit);
    connect(ui->moveCanvas, &QToolButton::clicked, this, &MapViewNavigation::moveCanvas);
    connect(ui->setImage, &QToolButton::clicked, this, &MapViewNavigation::setImage);
    connect(ui->setImage, &BackgroundCustomToolButton::signalShowBackgroundToolTip, this,
            &MapViewNavigation::signalShowBackgroundToolTip);
    connect(ui->toggleGrid, &QToolButton::clicked, this, &MapViewNavigation::handleGridToggle);
    connect(ui->selection, &QToolButton::clicked, this, &MapViewNavigation::toggleSelection);
    connect(ui->moveToolBtn, &QToolButton::clicked, this, &MapViewNavigation::toggleMoveTool);
    // Uses toggled, not clicked as the other buttons do, because setChecked() emits toggled alone.
    // A change through setSnapToGridChecked() is therefore announced as well, and setting the
    // state it already has announces nothing.
    connect(ui->snapToGrid, &QToolButton::toggled, this, &MapViewNavigation::handleSnapToGridToggle);

    // The size setupUi() gave the bar. setShowPageMode() works from it until setFullSize()
    // replaces it.
    m_fullSize = size();
    ui->zoomLevel->setObjectName(NavigationNames::ZoomBox);
    {
        // Setting up the box is not a zoom request.
        const QSignalBlocker blocker(ui->zoomLevel);
        // The range comes before the value: a new QSpinBox allows 0 to 99 and would cut a larger
        // value down to that.
        ui->zoomLevel->setRange(MinZoom, MaxZoom);
        ui->zoomLevel->setValue(StartZoom);
    }
    ui->zoomLevel->setSuffix(NavigationTexts::ZoomSuffix);
    ui->zoomLevel->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // A typed percentage zooms once, on Enter or leaving the box, not at
    // every keystroke on the way to it.
    ui->zoomLevel->setKeyboardTracking(false);

    ui->zoomOut->setToolTip(tr(NavigationTexts::ZoomOut));
    ui->zoomIn->setToolTip(tr(NavigationTexts::ZoomIn));
    ui->zoomToFit->setToolTip(tr(NavigationTexts::ZoomToFit));
    ui->selection->setToolTip(tr(NavigationTexts::SelectionTool));
    ui->moveToolBtn->setToolTip(tr(NavigationTexts::MoveTool));
    ui->moveCanvas->setToolTip(tr(NavigationTexts::PanTool));
    // The grid button starts checked, so the first text offers hiding; handleGridToggle() swaps it
    // from then on.
    ui->toggleGrid->setToolTip(tr(NavigationTexts::HideGrid));
    ui->snapToGrid->setToolTip(tr(NavigationTexts::SnapToGrid));

    qApp->installEventFilter(this);
}

MapViewNavigation::~MapViewNavigation()
{
    qApp->removeEventFilter(this);
    delete ui;
}

bool MapViewNavigation::isSnapToGridChecked() const
{
    return ui->snapToGrid->isChecked();
}

void MapViewNavigation::setSnapToGridChecked(bool checked)
{
    ui->snapToGrid->setChecked(checked);
}

QWidget *MapViewNavigation::backgroundButton() const
{
    return ui->setImage;
}

// Only stored: the bar itself is resized at the next setShowPageMode().
void MapViewNavigation::setFullSize(QSize size)
{
    m_fullSize = size;
}

// Show page mode hides two buttons and narrows the bar by their widths and two spacings: widths 20
// and 18 with spacing 5 take 48 off, so a full width of 300 becomes 252. Hidden widgets keep their
// width, so it can still be read. Counting from m_fullSize keeps repeated calls from shrinking the
// bar twice. click() is used instead of setChecked() so that the tool change is also signalled.
void MapViewNavigation::setShowPageMode(bool showPage)
{
    ui->selection->setHidden(showPage);
    ui->snapToGrid->setHidden(showPage);
    int removed = 0;
    if (showPage) {
        removed = ui->snapToGrid->width() + ui->selection->width() + 2 * ui->horizontalLayout->spacing();
        ui->moveCanvas->click();
    } else {
        ui->selection->click();
    }
    resize(m_fullSize.width() - removed, m_fullSize.height());
}

// The range covers press, release, double click and move. An event sent to one of the buttons has
// that button as watched, so it passes and the button works.
bool MapViewNavigation::eventFilter(QObject *watched, QEvent *event)
{
    // Presses between the buttons must not reach the map underneath. This
    // sees every event of the program: one comparison and one range test.
    if (watched == this && event->type() >= QEvent::MouseButtonPress
        && event->type() <= QEvent::MouseMove)
        return true;
    return QWidget::eventFilter(watched, event);
}

// Without the blocker, showing the map's zoom would send it back as a new request, rounded to a
// whole percentage and clamped to the box's range.
void MapViewNavigation::handleZoomChanged(int zoomPercentage)
{
    const QSignalBlocker blocker(ui->zoomLevel);
    ui->zoomLevel->setValue(std::clamp(zoomPercentage, NavigationLayout::MinZoom, NavigationLayout::MaxZoom));
}

// Flips the button whatever checked says, so the sender and the button must agree beforehand. The
// resulting toggled signal carries the new state on.
void MapViewNavigation::handleSnapToGridTriggered(bool checked)
{
    Q_UNUSED(checked);
    ui->snapToGrid->click();
}

void MapViewNavigation::handleActionToggleGrid()
{
    ui->toggleGrid->click();
}

// Runs after the click has changed the button, so isChecked() is already the new state. The signal
// itself carries no state.
void MapViewNavigation::handleGridToggle()
{
    ui->toggleGrid->setToolTip(tr(ui->toggleGrid->isChecked() ? NavigationTexts::HideGrid
                                                               : NavigationTexts::ShowGrid));
    emit toggleGrid();
}

void MapViewNavigation::handleSnapToGridToggle(bool snapToGridToggleStatus)
{
    emit signalSnapToGridStateChanged(snapToGridToggleStatus);
}

// Reads the box instead of taking the value from valueChanged. It runs for user input, as
// handleZoomChanged() blocks the signal.
void MapViewNavigation::zoomLevelValueChanged()
{
    emit signalZoomPercentageChanged(double(ui->zoomLevel->value()));
}
