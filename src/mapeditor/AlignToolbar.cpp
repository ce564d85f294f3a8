/*
 * Builds a strip of tool buttons and turns their clicks into signals; it moves no fixtures itself.
 * Form makes the widgets, then the constructor adds the distribute menu, numbers the align buttons
 * and connects the handlers, which needs the widgets to exist. The six align buttons share one
 * handler that reads the alignment from the button's id in their group. The distribute handlers
 * also make the chosen action the button's default, so that the next plain click repeats it.
 */
#include "mapeditor/AlignToolbar.h"

#include "mapeditor/ArrangeConstants.h"
#include "mapeditor/ArrangeWidgetParts.h"
#include "mapeditor/InputState.h"

#include <QAction>
#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QToolButton>

namespace {

// Sets no icon. The object name lets a style sheet rule pick out the single button, so a changed
// name can lose it its styling.
QToolButton *imageButton(QWidget *parent, QLatin1String name, QLatin1String toolTip)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setMaximumSize(AlignToolbarLayout::ButtonSize);
    button->setIconSize(AlignToolbarLayout::ButtonSize);
    button->setToolTip(toolTip);
    return button;
}

// The row has no parent yet: until gridLayout takes it with addLayout(), nothing owns it.
QHBoxLayout *buttonRow(QLatin1String name)
{
    auto *layout = new QHBoxLayout();
    layout->setObjectName(name);
    layout->setSpacing(AlignToolbarLayout::ButtonSpacing);
    return layout;
}

} // namespace

// The widget tree, as a designer form would build it.
struct AlignToolbar::Form
{
    // Plain pointers, since Qt's parents own what they point to: destroying the toolbar widget
    // deletes the tree, and Form must not delete any of it.
    QFrame *frameAlignToolbar = nullptr;
    QGridLayout *gridLayout = nullptr;
    QToolButton *rotateDevicesToolButton = nullptr;
    QHBoxLayout *horizontalLayoutHAlign = nullptr;
    QToolButton *toolButtonAlignLeft = nullptr;
    QToolButton *toolButtonAlignVCenter = nullptr;
    QToolButton *toolButtonAlignRight = nullptr;
    QHBoxLayout *horizontalLayoutVAlign = nullptr;
    QToolButton *toolButtonAlignTop = nullptr;
    QToolButton *toolButtonAlignHCenter = nullptr;
    QToolButton *toolButtonAlignBottom = nullptr;
    QToolButton *toolButtonSpacing = nullptr;
    QButtonGroup *buttonGroupAlign = nullptr;

    // Needs frameAlignToolbar to exist, as it becomes the button's parent. Buttons stand in the
    // row in the order of the calls.
    QToolButton *rowButton(QHBoxLayout *row, QLatin1String name, QLatin1String toolTip)
    {
        QToolButton *button = imageButton(frameAlignToolbar, name, toolTip);
        row->addWidget(button);
        return button;
    }

    void setupUi(QWidget *widget)
    {
        using namespace AlignToolbarLayout;
        namespace Names = AlignToolbarNames;
        namespace Texts = AlignToolbarTexts;
        widget->setObjectName(Names::Widget);
        widget->resize(Size);
        widget->setMaximumSize(Size);
        widget->setWindowTitle(Texts::WindowTitle);

        frameAlignToolbar = new QFrame(widget);
        frameAlignToolbar->setObjectName(Names::Frame);
        // The frame is in no layout of the widget, so it is placed by hand; the same Size as the
        // widget's maximum keeps the two congruent.
        frameAlignToolbar->setGeometry(QRect(QPoint(0, 0), Size));
        frameAlignToolbar->setMaximumSize(Size);
        frameAlignToolbar->setFrameShape(QFrame::StyledPanel);
        frameAlignToolbar->setFrameShadow(QFrame::Raised);
        gridLayout = new QGridLayout(frameAlignToolbar);
        gridLayout->setObjectName(Names::Layout);
        gridLayout->setHorizontalSpacing(HorizontalSpacing);
        gridLayout->setVerticalSpacing(0);
        gridLayout->setContentsMargins(SideMargin, 0, SideMargin, 0);

        rotateDevicesToolButton = imageButton(frameAlignToolbar, Names::Rotate, Texts::Rotate);
        rotateDevicesToolButton->setCheckable(true);
        gridLayout->addWidget(rotateDevicesToolButton, 0, 0);

        horizontalLayoutHAlign = buttonRow(Names::HAlignLayout);
        toolButtonAlignLeft = rowButton(horizontalLayoutHAlign, Names::AlignLeft, Texts::AlignLeft);
        toolButtonAlignVCenter = rowButton(horizontalLayoutHAlign, Names::AlignVCenter, Texts::AlignVCenter);
        toolButtonAlignRight = rowButton(horizontalLayoutHAlign, Names::AlignRight, Texts::AlignRight);
        gridLayout->addLayout(horizontalLayoutHAlign, 0, 1);

        horizontalLayoutVAlign = buttonRow(Names::VAlignLayout);
        toolButtonAlignTop = rowButton(horizontalLayoutVAlign, Names::AlignTop, Texts::AlignTop);
        toolButtonAlignHCenter = rowButton(horizontalLayoutVAlign, Names::AlignHCenter, Texts::AlignHCenter);
        toolButtonAlignBottom = rowButton(horizontalLayoutVAlign, Names::AlignBottom, Texts::AlignBottom);
        gridLayout->addLayout(horizontalLayoutVAlign, 0, 2);

        // Made without imageButton(): it has a maximum size of its own, and its icon and tool tip
        // come from the default action set later.
        toolButtonSpacing = new QToolButton(frameAlignToolbar);
        toolButtonSpacing->setObjectName(Names::Distribute);
        toolButtonSpacing->setMaximumSize(DistributeButtonSize);
        toolButtonSpacing->setIconSize(ButtonSize);
        // Splits the button: its main part triggers the default action, its arrow opens the menu.
        toolButtonSpacing->setPopupMode(QToolButton::MenuButtonPopup);
        gridLayout->addWidget(toolButtonSpacing, 0, 3);

        // Gives the six buttons one common signal and an id each. They are not checkable, so the
        // group's exclusiveness has no effect.
        buttonGroupAlign = new QButtonGroup(widget);
        buttonGroupAlign->setObjectName(Names::ButtonGroup);
        for (QToolButton *button : {toolButtonAlignLeft, toolButtonAlignVCenter, toolButtonAlignRight,
                                    toolButtonAlignTop, toolButtonAlignHCenter, toolButtonAlignBottom})
            buttonGroupAlign->addButton(button);
    }
};

AlignToolbar::AlignToolbar(QWidget *parent)
    : QWidget(parent)
    , m_form(std::make_unique<Form>())
{
    m_form->setupUi(this);
    setStyleSheet(arrangeStyleSheet());

    m_menu = new QMenu(this);
    m_menu->setWindowFlag(Qt::NoDropShadowWindowHint);
    // The toolbar is the action's parent and owns it; adding it to the menu does not hand it over.
    auto addAction = [this](QLatin1String text, QLatin1String icon) {
        auto *action = new QAction(QIcon(icon), text, this);
        action->setToolTip(text);
        // Overrides an application-wide setting that hides icons in menus.
        action->setIconVisibleInMenu(true);
        m_menu->addAction(action);
        return action;
    };
    m_formGridAction = addAction(AlignToolbarTexts::DistributeToGrid, AlignToolbarResources::DistributeToGrid);
    m_distributeHorizontalAction =
            addAction(AlignToolbarTexts::DistributeHorizontally, AlignToolbarResources::DistributeHorizontally);
    m_distributeVerticalAction =
            addAction(AlignToolbarTexts::DistributeVertically, AlignToolbarResources::DistributeVertically);
    m_form->toolButtonSpacing->setMenu(m_menu);
    // Until the user picks another entry, a click on the main part forms the grid.
    m_form->toolButtonSpacing->setDefaultAction(m_formGridAction);

    QButtonGroup *group = m_form->buttonGroupAlign;
    // The ids are Qt's alignment flags, so the handler needs no table. They replace the negative
    // ids that addButton() gave out, and a button left without one here would send a meaningless
    // alignment.
    group->setId(m_form->toolButtonAlignLeft, Qt::AlignLeft);
    group->setId(m_form->toolButtonAlignVCenter, Qt::AlignVCenter);
    group->setId(m_form->toolButtonAlignRight, Qt::AlignRight);
    group->setId(m_form->toolButtonAlignTop, Qt::AlignTop);
    group->setId(m_form->toolButtonAlignHCenter, Qt::AlignHCenter);
    group->setId(m_form->toolButtonAlignBottom, Qt::AlignBottom);

    connect(group, &QButtonGroup::buttonClicked, this, &AlignToolbar::handleAlignButtonClicked);
    connect(m_formGridAction, &QAction::triggered, this, &AlignToolbar::handleFormGrid);
    connect(m_distributeHorizontalAction, &QAction::triggered, this, &AlignToolbar::handleDistributeHorizontal);
    connect(m_distributeVerticalAction, &QAction::triggered, this, &AlignToolbar::handleDistributeVertical);
    // The button is checkable, and clicked() comes when it turns checked as well as unchecked: two
    // clicks ask for two rotations.
    connect(m_form->rotateDevicesToolButton, &QToolButton::clicked, this, &AlignToolbar::handleRotateDirection);
}

// Defined here, where Form is complete, because the unique_ptr must be able to delete it.
AlignToolbar::~AlignToolbar() = default;

void AlignToolbar::handleAlignButtonClicked(QAbstractButton *button)
{
    // A click on the right-align button finds id 2, which is Qt::AlignRight, and sends that.
    emit signalAlignFixtures(Qt::Alignment(m_form->buttonGroupAlign->id(button)));
}

void AlignToolbar::handleFormGrid()
{
    // Changes the button's face without triggering the action, so the handler is not entered
    // again. After a click on the main part, this action is the default already.
    m_form->toolButtonSpacing->setDefaultAction(m_formGridAction);
    emit signalFormGridOfSelectedFixtures();
}

void AlignToolbar::handleDistributeHorizontal()
{
    m_form->toolButtonSpacing->setDefaultAction(m_distributeHorizontalAction);
    emit signalDistributeFixtures(Qt::Horizontal);
}

void AlignToolbar::handleDistributeVertical()
{
    m_form->toolButtonSpacing->setDefaultAction(m_distributeVerticalAction);
    emit signalDistributeFixtures(Qt::Vertical);
}

void AlignToolbar::handleRotateDirection()
{
    // clicked() does not carry the modifiers, so they are asked for here, while the click is
    // handled. One bit is tested: Ctrl+Shift counts as Ctrl too.
    if (InputState::current().keyboardModifiers() & Qt::ControlModifier)
        emit signalCounterClockwiseRotation();
    else
        emit signalClockWiseRotation();
}
