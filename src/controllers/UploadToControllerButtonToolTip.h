#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;

// The balloon of the Upload button: a white speech bubble above the button
// whose pointer points down at it, with one text. Its one link, to the
// controller firmware, opens in the desktop's web browser, and only when it
// is an https address.
class UploadToControllerButtonToolTip : public QWidget
{
    Q_OBJECT
public:
    explicit UploadToControllerButtonToolTip(QWidget *parent = nullptr);

    QLabel *label() const { return m_label; }
    void setText(const QString &text, Qt::TextFormat format);

    // Hands a followed link to the desktop; tests record it instead.
    using LinkOpener = std::function<void(const QUrl &url)>;
    void setLinkOpener(LinkOpener opener) { m_openLink = std::move(opener); }

    // The firmware page from the settings when it is an https address with
    // a host, else the built-in one.
    static QUrl firmwareUpdateUrl();
    static bool isHttpsAddress(const QUrl &url);

signals:
    void signalPointerLeft();

public slots:
    void handleLinkActivated(const QString &link);

protected:
    void paintEvent(QPaintEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QLabel *m_label;
    LinkOpener m_openLink;
};
