/*
 * Wraps a line edit in a styled frame and passes each text change on as a signal. The constructor
 * builds the controls first, then adjusts the line edit and connects it. Focus events are watched
 * through an event filter, so that the frame around the field can be restyled, not just the field.
 */
#include "panels/SearchWidget.h"

#include "panels/SearchFieldFocus.h"
#include "panels/TreeViewConstants.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>

using namespace TreeViewLayout;

using TreeViewTexts::text;

SearchWidget::SearchWidget(QWidget *parent)
    : QFrame(parent)
{
    // Must come first: it creates the line edit that the lines below use.
    setupUi();
    m_lineEdit->setPlaceholderText(text(TreeViewTexts::SearchPlaceholder));
    // Enabling the clear button makes Qt add a tool button inside the line edit, so the search for
    // that child has to follow. If none is found, the standard icon stays.
    m_lineEdit->setClearButtonEnabled(true);
    if (auto *clear = m_lineEdit->findChild<QToolButton *>())
        clear->setIcon(QIcon(TreeViewIcons::SearchClear));
    m_lineEdit->installEventFilter(this);
    setProperty(SearchFieldFocus::Property, false);
    connect(m_lineEdit, &QLineEdit::textChanged, this, &SearchWidget::onSearchTextChanged);
}

void SearchWidget::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QLatin1String(TreeViewObjectNames::SearchFrame));
    resize(SearchFrameWidth, SearchFrameHeight);
    setFixedHeight(SearchFrameHeight);
    m_layout = new QHBoxLayout(this);
    m_layout->setObjectName(QLatin1String(TreeViewObjectNames::SearchLayout));
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(SearchLeftMargin, 0, 0, 0);
    m_lineEdit = new QLineEdit(this);
    m_lineEdit->setObjectName(QLatin1String(TreeViewObjectNames::SearchLineEdit));
    m_lineEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Set explicitly, so the field does not take over a right-to-left direction from its parents.
    m_lineEdit->setLayoutDirection(Qt::LeftToRight);
    m_layout->addWidget(m_lineEdit);
    retranslateUi();
}

void SearchWidget::retranslateUi()
{
    setWindowTitle(text(TreeViewTexts::SearchFrameTitle));
}

void SearchWidget::clearSearchWidget()
{
    // Listeners hear of this through textChanged, which fires only if there was text to remove.
    m_lineEdit->clear();
}

void SearchWidget::onSearchTextChanged()
{
    emit signalSearchTextChanged(m_lineEdit->text());
}

void SearchWidget::onFocus(bool hasFocus)
{
    SearchFieldFocus::apply(this, hasFocus);
}

bool SearchWidget::eventFilter(QObject *watched, QEvent *event)
{
    bool hasFocus = false;
    if (watched == m_lineEdit && SearchFieldFocus::focusChange(event, &hasFocus))
        onFocus(hasFocus);
    return QFrame::eventFilter(watched, event);
}

void SearchWidget::paintEvent(QPaintEvent *)
{
    // The base class is not called, so this primitive is all the frame paints. Passing the widget
    // lets a style sheet find the rules that apply to it.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Frame, &option, &painter, this);
}
