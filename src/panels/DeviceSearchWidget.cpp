/*
 * Wraps a line edit in a styled frame and passes on what happens in it. Text changes travel from
 * the edit through onSearchTextChanged to signalSearchTextChanged, while focus changes are picked
 * up by an event filter and applied to the frame through onFocus.
 */
#include "panels/DeviceSearchWidget.h"

#include "colorpicker/StyledWidgetPaint.h"
#include "panels/DeviceTreeConstants.h"
#include "panels/SearchFieldFocus.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QToolButton>

using namespace DeviceTreeLayout;

DeviceSearchWidget::DeviceSearchWidget(QWidget *parent)
    : QFrame(parent)
    , m_layout(new QHBoxLayout(this))
    , m_searchLineEdit(new QLineEdit(this))
{
    setObjectName(QStringLiteral("SearchWidget"));
    resize(SearchFieldWidth, SearchFieldHeight);
    setFixedHeight(SearchFieldHeight);
    setWindowTitle(QCoreApplication::translate("DeviceSearchWidget", DeviceTreeTexts::FrameTitle));
    m_layout->setObjectName(QStringLiteral("horizontalLayout"));
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(SearchFieldLeft, 0, 0, 0);
    m_searchLineEdit->setObjectName(QStringLiteral("searchLineEdit"));
    m_searchLineEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_searchLineEdit->setLayoutDirection(Qt::LeftToRight);
    m_layout->addWidget(m_searchLineEdit);

    m_searchLineEdit->setPlaceholderText(QCoreApplication::translate("DeviceSearchWidget", DeviceTreeTexts::Search));
    m_searchLineEdit->setClearButtonEnabled(true);
    // The line edit creates its clear button when that is enabled above, so the lookup has to come
    // after that call.
    if (auto *clear = m_searchLineEdit->findChild<QToolButton *>())
        clear->setIcon(QIcon(DeviceTreeIcons::SearchClear));
    m_searchLineEdit->installEventFilter(this);
    setProperty(DeviceTreeTexts::HasFocusProperty, false);
    // textChanged fires for changes made by code as well as for typing, so clearSearchWidget is
    // reported along the same path.
    connect(m_searchLineEdit, &QLineEdit::textChanged, this, &DeviceSearchWidget::onSearchTextChanged);
}

bool DeviceSearchWidget::eventFilter(QObject *watched, QEvent *event)
{
    bool hasFocus = false;
    if (watched == m_searchLineEdit && SearchFieldFocus::focusChange(event, &hasFocus))
        onFocus(hasFocus);
    // The event is only observed: it goes on to the base class, so the line edit still handles its
    // focus itself.
    return QFrame::eventFilter(watched, event);
}

void DeviceSearchWidget::clearSearchWidget()
{
    m_searchLineEdit->clear();
}

void DeviceSearchWidget::onSearchTextChanged()
{
    emit signalSearchTextChanged(m_searchLineEdit->text());
}

void DeviceSearchWidget::onFocus(bool hasFocus)
{
    SearchFieldFocus::apply(this, hasFocus);
}

void DeviceSearchWidget::paintEvent(QPaintEvent *)
{
    ColorPickerLib::paintStyledBackground(this);
}
