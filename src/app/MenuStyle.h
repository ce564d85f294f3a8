#pragma once

#include <QProxyStyle>

// The application style: Alt does not move the focus into the menu bar and
// shortcut letters are never underlined.
class MenuStyle : public QProxyStyle
{
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
};
