/*
 * Lays out a bar with a stack of pages, one per activity, and a connection status area beside it
 * that stays in view on each page. Buttons are created from the constant table into an array
 * indexed by the enum, and the later steps (texts, visibility, groups, connections) work through
 * that array, so creation must come first. Clicks on grouped buttons leave as one signal carrying
 * the button's id, while the map buttons have signals of their own. An event filter on the whole
 * application also lights a selection mode while Ctrl or Alt is held.
 */
#include "ActivityToolsWidget.h"

#include "AppConstants.h"
#include "NetworkConnectionsStatusWidget.h"
#include "colorpicker/StyledWidgetPaint.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPixmap>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace ActivityTools;

namespace {

constexpr const char *TranslationContext = "ActivityToolsWidget";

QString translated(const char *text)
{
    // Uses the fixed context instead of tr(), because the texts live in a table outside the class.
    // Without a matching translation the source text comes back unchanged.
    return QCoreApplication::translate(TranslationContext, text);
}

// The platform's name of a modifier, as shown in a tooltip ("Ctrl", "Alt").
QString modifierName(Qt::Modifier modifier)
{
    // A key sequence made of a modifier alone is written with a trailing plus, such as "Ctrl+",
    // which is cut to "Ctrl".
    return QKeySequence(modifier).toString(QKeySequence::NativeText).remove(QLatin1Char('+'));
}

// The layout has no parent yet; the caller must pass it to setLayout() or addLayout(), which take
// ownership.
QHBoxLayout *rowLayout(const char *objectName, int spacing)
{
    auto *layout = new QHBoxLayout;
    layout->setObjectName(QLatin1String(objectName));
    layout->setSpacing(spacing);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

} // namespace

ActivityToolsWidget::ActivityToolsWidget(QWidget *parent)
    : QWidget(parent)
{
    // Fills m_buttons, m_stack and m_status, which the calls below use without a null check.
    setupForm();
    retranslateForm();

    m_stack->setCurrentIndex(LayoutPageIndex);
    for (Button hidden : { NewMap, SaveMap, AddFixture, AddInterface })
        m_buttons[hidden]->hide();
    // Together with the loop above, this leaves just the Open Map button on the layout page until
    // setLayoutButtonsVisible(true) is called.
    setLayoutButtonsVisible(false);
    setShowButtonsEnabled(false);

    assignButtonGroups();

    connect(m_buttons[OpenMap], &QToolButton::clicked, this,
            &ActivityToolsWidget::signalActionOpenMapTriggered);
    connect(m_buttons[SaveMap], &QToolButton::clicked, this,
            &ActivityToolsWidget::signalActionSaveMapTriggered);
    // This button is in no group, so nothing else would report its click; the handler sends its id
    // through the common signal.
    connect(m_buttons[ClearSelection], &QToolButton::clicked, this,
            &ActivityToolsWidget::handleClearSelectedNodes);
    connect(this, &ActivityToolsWidget::signalNetworkConnectionsStatusChanged, m_status,
            &NetworkConnectionsStatusWidget::handleStatusChanged);

    // Installed on the application because key events go to the widget with the focus, which is
    // seldom this bar.
    qApp->installEventFilter(this);
}

ActivityToolsWidget::~ActivityToolsWidget()
{
    // qApp is null when the application object is destroyed before this widget.
    if (qApp)
        qApp->removeEventFilter(this);
}

void ActivityToolsWidget::setupForm()
{
    setObjectName(QStringLiteral("ActivityToolsWidget"));
    resize(InitialSize);
    setFixedHeight(WidgetHeight);

    auto *mainLayout = new QHBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("horizontalLayout_6"));
    mainLayout->setSpacing(0);
    mainLayout->setContentsMargins(LeftMargin, 0, 0, 0);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("activityToolsStackedWidget"));
    m_stack->setFixedHeight(StackHeight);
    mainLayout->addWidget(m_stack);

    // Layout page: map file buttons, add buttons, selection tools, modes.
    auto *layoutPage = new QWidget;
    layoutPage->setObjectName(QStringLiteral("devicesAndGroupsActivityToolsPage"));
    auto *layoutPageLayout = rowLayout("horizontalLayout_7", PageSpacing);
    layoutPage->setLayout(layoutPageLayout);

    // Creates the buttons in the order listed, left to right, and files each in m_buttons. They
    // are children of the page, while the row layout belongs to the page's layout.
    auto addRow = [&](const char *name, std::initializer_list<Button> buttons) {
        QHBoxLayout *row = rowLayout(name, PageSpacing);
        for (Button b : buttons)
            row->addWidget(createButton(b, layoutPage));
        layoutPageLayout->addLayout(row);
        return row;
    };
    addRow("horizontalLayout_3", { NewMap, SaveMap, OpenMap });
    m_dividers[0] = createDivider("spliter_0", layoutPage);
    layoutPageLayout->addWidget(m_dividers[0]);
    addRow("horizontalLayout_5", { AddFixture, AddInterface, CloneSelection });
    m_dividers[1] = createDivider("spliter_1", layoutPage);
    layoutPageLayout->addWidget(m_dividers[1]);
    addRow("selectionToolsLayout", { RectangleSelection, CircleSelection, PolygonSelection,
                                     ArcSelection, LassoSelection, FreeSelection });
    m_dividers[2] = createDivider("spliter_2", layoutPage);
    layoutPageLayout->addWidget(m_dividers[2]);
    addRow("addativeModesLayout",
           { SingleSelection, AddToSelection, ExcludeSelection, InvertSelection, ClearSelection });
    // The expanding spacer absorbs the spare width and keeps the buttons packed to the left.
    layoutPageLayout->addSpacerItem(
            new QSpacerItem(401, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // The stack takes ownership of the page. This first call gives it index 0; the calls further
    // down must keep to the order show, triggers, network to match the page constants.
    m_stack->addWidget(layoutPage);

    // Show page: the show file buttons.
    auto *showPage = new QWidget;
    showPage->setObjectName(QStringLiteral("effectsActivityToolsPage"));
    auto *showPageLayout = rowLayout("horizontalLayout_4", PageSpacing);
    showPage->setLayout(showPageLayout);
    for (Button b : { NewShow, SaveShow, OpenShow })
        showPageLayout->addWidget(createButton(b, showPage));
    showPageLayout->addSpacerItem(
            new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_stack->addWidget(showPage);

    // The triggers and network pages hold no widgets; they exist so that indexes 2 and 3 select a
    // blank page.
    auto *triggersPage = new QWidget;
    triggersPage->setObjectName(QStringLiteral("triggersPage"));
    m_stack->addWidget(triggersPage);
    auto *networkPage = new QWidget;
    networkPage->setObjectName(QStringLiteral("networkPage"));
    m_stack->addWidget(networkPage);

    auto *statusContainer = new QWidget(this);
    statusContainer->setObjectName(QStringLiteral("connectToControllerWidget"));
    auto *statusLayout = new QVBoxLayout(statusContainer);
    statusLayout->setObjectName(QStringLiteral("verticalLayout"));
    statusLayout->setSpacing(0);
    statusLayout->setContentsMargins(0, 0, StatusRightMargin, 0);
    m_status = new NetworkConnectionsStatusWidget(statusContainer);
    m_status->setObjectName(QStringLiteral("networkConnectionsStatusWidget"));
    statusLayout->addWidget(m_status);
    // Added to the main layout and not to a page, so switching pages does not hide it.
    mainLayout->addWidget(statusContainer, 0, Qt::AlignRight | Qt::AlignVCenter);
}

// Sets all that does not depend on the language; text and tooltip follow in retranslateForm().
// That function visits each enum value, so setupForm() must call this once for each of them.
QToolButton *ActivityToolsWidget::createButton(Button which, QWidget *page)
{
    const ButtonSpec &spec = Buttons[which];
    auto *button = new QToolButton(page);
    button->setObjectName(QLatin1String(spec.objectName));
    button->setFixedSize(ButtonSize);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIcon(QIcon(AppResources::Root + QLatin1String(spec.icon)));
    if (!spec.iconSize.isEmpty())
        button->setIconSize(spec.iconSize);
    // Must come before setChecked(), which does nothing on a button that is not yet checkable.
    button->setCheckable(spec.checkable);
    button->setChecked(spec.checked);
    m_buttons[which] = button;
    return button;
}

QLabel *ActivityToolsWidget::createDivider(const char *objectName, QWidget *page)
{
    auto *divider = new QLabel(page);
    divider->setObjectName(QLatin1String(objectName));
    divider->setPixmap(QPixmap(AppResources::DividingLine));
    return divider;
}

// Runs at construction and again on each language change, so it must give the same result however
// often it is called.
void ActivityToolsWidget::retranslateForm()
{
    setWindowTitle(translated(AppTexts::FormTitle));
    for (int i = 0; i < ButtonCount; ++i) {
        m_buttons[i]->setText(translated(Buttons[i].text));
        m_buttons[i]->setToolTip(translated(Buttons[i].toolTip));
    }
    // The loop has just set these two tooltips with a bare %1. They are set again with the key's
    // name, so that "Hold %1 to enable this" reads "Hold Ctrl to enable this".
    m_buttons[AddToSelection]->setToolTip(
            translated(Buttons[AddToSelection].toolTip).arg(modifierName(Qt::CTRL)));
    m_buttons[ExcludeSelection]->setToolTip(
            translated(Buttons[ExcludeSelection].toolTip).arg(modifierName(Qt::ALT)));
    // After the texts: a button's new text replaces its shortcut.
    m_buttons[ClearSelection]->setShortcut(QKeySequence(Qt::Key_Escape));
}

void ActivityToolsWidget::assignButtonGroups()
{
    // Creates a group owned by this widget and gives each button its id from the table. idClicked
    // follows clicks and not setChecked(), so the changes made in eventFilter() send no signal
    // from here.
    auto makeGroup = [this](const char *name, bool exclusive, std::initializer_list<Button> buttons) {
        auto *group = new QButtonGroup(this);
        group->setObjectName(QLatin1String(name));
        group->setExclusive(exclusive);
        for (Button b : buttons)
            group->addButton(m_buttons[b], Buttons[b].id);
        connect(group, &QButtonGroup::idClicked, this,
                &ActivityToolsWidget::signalActivityToolButtonClicked);
        return group;
    };
    m_showButtonGroup = makeGroup("showButtonGroup", false, { NewShow, SaveShow, OpenShow });
    m_selectionModesButtonGroup = makeGroup("selectionModesButtonGroup", false,
                                            { AddFixture, AddInterface, CloneSelection });
    // Exclusive: choosing one tool releases the one before, and the chosen tool cannot be switched
    // off by clicking it again.
    m_selectionToolsButtonGroup =
            makeGroup("selectionToolsButtonGroup", true,
                      { RectangleSelection, CircleSelection, PolygonSelection, ArcSelection,
                        LassoSelection, FreeSelection });
    // InvertSelection is not checkable, so a click on it reports its id and leaves the current
    // mode checked. SingleSelection starts checked, which eventFilter() relies on.
    m_additiveModesButtonGroup =
            makeGroup("additiveModesButtonGroup", true,
                      { AddToSelection, ExcludeSelection, SingleSelection, InvertSelection });
}

bool ActivityToolsWidget::isFreeSelectionChecked() const
{
    return m_buttons[FreeSelection]->isChecked();
}

int ActivityToolsWidget::currentPage() const
{
    return m_stack->currentIndex();
}

void ActivityToolsWidget::setShowButtonsEnabled(bool enabled)
{
    for (Button b : { NewShow, SaveShow, OpenShow })
        m_buttons[b]->setEnabled(enabled);
    // Save Map shares this switch but is hidden rather than greyed out. The constructor's call
    // with false therefore keeps it hidden until the first call with true.
    m_buttons[SaveMap]->setVisible(enabled);
}

// Covers the selection tools, the modes, Clone and Clear with the dividers between the rows. The
// map file buttons and the two add buttons are left as they are.
void ActivityToolsWidget::setLayoutButtonsVisible(bool visible)
{
    for (QLabel *divider : m_dividers)
        divider->setVisible(visible);
    for (Button b : { CloneSelection, RectangleSelection, CircleSelection, PolygonSelection,
                      ArcSelection, LassoSelection, FreeSelection, SingleSelection, AddToSelection,
                      ExcludeSelection, InvertSelection, ClearSelection })
        m_buttons[b]->setVisible(visible);
}

void ActivityToolsWidget::onLayout(const QString &mapFileName)
{
    // The file name is part of the slot's signature but has no influence on the page shown.
    Q_UNUSED(mapFileName)
    m_stack->setCurrentIndex(LayoutPageIndex);
}

void ActivityToolsWidget::onShow()
{
    m_stack->setCurrentIndex(ShowPageIndex);
}

void ActivityToolsWidget::onNetwork()
{
    m_stack->setCurrentIndex(NetworkPageIndex);
}

void ActivityToolsWidget::handleClearSelectedNodes()
{
    emit signalActivityToolButtonClicked(ClearSelectionButtonId);
}

// Takes no state: each call enables the buttons, and handleMoveToolToggled() is the counterpart
// that disables them.
void ActivityToolsWidget::handleSelectionToggled()
{
    setSelectionButtonsEnabled(true);
}

void ActivityToolsWidget::handleMoveToolToggled()
{
    setSelectionButtonsEnabled(false);
}

// Greys buttons out without changing which are checked, so the chosen tool and mode are still
// there when they are enabled again. The file buttons for maps and shows are not touched.
void ActivityToolsWidget::setSelectionButtonsEnabled(bool enabled)
{
    for (QButtonGroup *group :
         { m_selectionModesButtonGroup, m_additiveModesButtonGroup, m_selectionToolsButtonGroup }) {
        for (QAbstractButton *button : group->buttons())
            button->setEnabled(enabled);
    }
    // Belongs to none of the groups above, so it needs its own line. Disabling it also stops its
    // Escape shortcut.
    m_buttons[ClearSelection]->setEnabled(enabled);
}

bool ActivityToolsWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Sees every event of the application: only Control and Alt key events
    // matter, everything else returns at once.
    const QEvent::Type type = event->type();
    // The type must be tested before the cast below, which is valid only for key events.
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Control && key != Qt::Key_Alt)
        return QWidget::eventFilter(watched, event);

    const bool press = type == QEvent::KeyPress;
    // Ignores a press while Ctrl or Alt is already reported as held: with Ctrl down, pressing Alt
    // does not light Exclude as well. Releases skip this test, so a held mode can be switched off
    // again.
    if (press && (QGuiApplication::keyboardModifiers() & (Qt::AltModifier | Qt::ControlModifier)))
        return QWidget::eventFilter(watched, event);
    // A mode the user chose by a click is not overridden by a held key.
    if (!m_buttons[SingleSelection]->isChecked())
        return QWidget::eventFilter(watched, event);

    // Single stays on beside the held mode, so both show while the key is down.
    QToolButton *mode = key == Qt::Key_Control ? m_buttons[AddToSelection] : m_buttons[ExcludeSelection];
    // In an exclusive group, checking the mode would uncheck Single, and Qt would refuse to
    // uncheck the group's checked button on release. With exclusivity off, pressing Ctrl checks
    // Add to Selection beside Single and releasing it unchecks Add to Selection alone.
    m_additiveModesButtonGroup->setExclusive(false);
    mode->setChecked(press);
    // Switching exclusivity back on does not uncheck anything by itself, so both buttons stay lit
    // until the key is released.
    m_additiveModesButtonGroup->setExclusive(true);
    return QWidget::eventFilter(watched, event);
}

// A QWidget subclass does not draw a style sheet background by itself, so the painting is handed
// to a helper here.
void ActivityToolsWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    ColorPickerLib::paintStyledBackground(this);
}

void ActivityToolsWidget::changeEvent(QEvent *event)
{
    // Qt sends this event when a translator is installed or removed. The whole form is redone,
    // including the two filled tooltips and the Escape shortcut that new texts would drop.
    if (event->type() == QEvent::LanguageChange)
        retranslateForm();
    QWidget::changeEvent(event);
}
