/*
 * Runs the page on which the user picks a network adapter, finds or adds controllers, logs into
 * one and then uploads to it, downloads from it or formats it. Adapter records with their
 * discovered controllers live in interfaces, hand-added controllers in manualControllers, and the
 * list rows are rebuilt from both. A click on a controller leads, with or without the login
 * dialog, to createClient, which replaces the single client in api; its answers come back as
 * signals to the handlers below. What is selected and what the client was made for are separate:
 * selectedControllerIp may move on while m_clientIp still names the client's controller.
 */
#include "controllers/NetworkPage.h"

#include "colorpicker/StyledWidgetPaint.h"
#include "controllers/AddLocalControllerDialog.h"
#include "controllers/ControllerAddress.h"
#include "controllers/ControllerConstants.h"
#include "controllers/ControllerDisplayText.h"
#include "controllers/ControllerHttpMessages.h"
#include "controllers/DeviceManagementWidget.h"
#include "controllers/HalvoInterface.h"
#include "controllers/LocalControllersModel.h"
#include "controllers/LocalControllersWidget.h"
#include "controllers/LoginToController.h"
#include "controllers/NetworkPageConstants.h"
#include "controllers/NetworkPageDialogs.h"
#include "controllers/NetworkPageFiles.h"
#include "controllers/NetworkPageForm.h"
#include "controllers/UploadToController.h"
#include "controllers/VTLightControlAPI.h"
#include "controllers/Vistro4Interface.h"
#include "guicommon/SaveFolder.h"
#include "network/NetworkManager.h"
#include "network/SocketConstants.h"
#include "panels/DeviceModel.h"
#include "panels/DeviceTreeWidget.h"
#include "panels/ItemRoles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>

using namespace NetworkPagePanels;
using namespace NetworkPageTexts;

namespace {

// The constants of the page hold source texts, and the lookup happens at the call. Where no
// translation is found, Qt returns the source text itself, so the result can be shown either way.
QString translated(const char *text)
{
    return QCoreApplication::translate(Context, text);
}

// These two are what the type of a record is compared with. createClient tests for Vistro4Type
// alone, so a type that matches neither ends up with the Halvo client.
const QString HalvoType = QString::fromLatin1(ControllerConstants::HalvoType);
const QString Vistro4Type = QString::fromLatin1(ControllerConstants::Vistro4Type);

// What a failed request of the controller client came to, for the user.
enum class Failure { None, Unreachable, Certificate, Refused, Cancelled, CutShort, Other };

// A controller that closed the connection after it has answered the client
// is there: that is no sign it cannot be reached. Nothing coming back at all
// (a refusal, silence) still is, even after answers: it may have gone since.
Failure failureOf(QNetworkReply::NetworkError error, const QString &errorString,
                  const VTLightControlAPI *client)
{
    // Whatever the controller did with a request whose answer was cut, it
    // was there to begin answering.
    if (ControllerHttp::isCutShort(error, errorString))
        return Failure::CutShort;
    // The cut-short test comes first and wins over whatever code the error carries; otherwise an
    // answer broken off halfway could be told as a controller that cannot be reached.
    switch (error) {
    case QNetworkReply::NoError:
        return Failure::None;
    // A null client counts as one that has not answered. handleAuthenticated passes null on
    // purpose, so a connection closed during a login comes out as Unreachable and not as refused
    // credentials.
    case QNetworkReply::RemoteHostClosedError:
        return client && client->hasAnswered() ? Failure::Other : Failure::Unreachable;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return Failure::Unreachable;
    case QNetworkReply::SslHandshakeFailedError:
        return Failure::Certificate;
    case QNetworkReply::AuthenticationRequiredError:
        return Failure::Refused;
    case QNetworkReply::OperationCanceledError:
        return Failure::Cancelled;
    // HTTP errors such as a missing page (ContentNotFoundError) land here. handleAuthenticated
    // counts Other as a refusal of the login, and the format handler treats it as a failure
    // without a reason of its own.
    default:
        return Failure::Other;
    }
}

// Gives the untranslated text, which callers pass through translated(). None yields the same
// general reason as Other, so a caller to whom the difference matters has to test for None
// beforehand, as the upload handler does.
const char *reasonOf(Failure failure)
{
    switch (failure) {
    case Failure::Unreachable:
        return ReasonUnreachable;
    case Failure::Certificate:
        return ReasonCertificate;
    case Failure::Refused:
        return ReasonRefused;
    case Failure::Cancelled:
        return ReasonCancelled;
    case Failure::CutShort:
        return ReasonCutShort;
    case Failure::None:
    case Failure::Other:
        break;
    }
    return ReasonOther;
}

} // namespace

// Sets up what lasts as long as the page: the widgets, the one upload dialog and the connections
// between them. Connections to a client are not made here, since clients come and go;
// connectControllerApi makes them for each new one.
NetworkPage::NetworkPage(QWidget *parent)
    : QWidget(parent), form(new NetworkPageForm), m_trustQuestion(this, m_retired)
{
    form->setupUi(this);
    halvoInterface = HalvoInterface::instance();
    vistro4Interface = Vistro4Interface::instance();
    networkManager = NetworkManager::instance();

    DeviceTreeWidget *adapters = form->networkTreeWidget;
    adapters->setNetworkPageMode(true);
    adapters->hideSearchAndSort();
    adapters->setDragEnabled(false);

    // Nothing of the cloud is offered.
    form->iconLabel_loginInfoFrame->hide();
    form->titleLabel_loginInfoFrame->hide();
    form->textLabel_loginInfoFrame->hide();
    form->loginPushButton_loginInfoFrame_2->hide();
    form->loginInfoFrame->hide();
    form->downstreamConnectionStackedWidget->setCurrentIndex(HintPage);
    form->selectLocalControllerStackedWidget->setCurrentIndex(HintPage);
    form->deviceManagementStackedWidget->setCurrentIndex(HintPage);
    form->addControllerToolButton->hide();
    form->refreshNICButton->setToolTip(translated(Refresh));
    form->refreshControllersButton->setToolTip(translated(Refresh));
    form->downloadToolButton->setToolTip(translated(DownloadLogs));
    form->loginToSkyloomPushButton->hide();
    form->titleLabel_4->hide();
    form->textLabel_3->hide();

    selectedNetworkIp.clear();
    // One dialog serves all clients in turn. Its upload and cancel signals are tied to the current
    // client in connectControllerApi and cut again in retireClient.
    uploadDialog = new UploadToController(this);
    // Unless others have been set, these calls create the page's own dialogs and trust store.
    // setDialogs and setTrustStore hand a later replacement on to the trust question as well.
    m_trustQuestion.setDialogs(dialogs());
    m_trustQuestion.setTrustStore(trustStore());

    connect(form->refreshNICButton, &QToolButton::clicked, this, &NetworkPage::refreshNIC);
    connect(halvoInterface, &DiscoveryInterface::signalDiscoveredController, this,
            &NetworkPage::handleDiscoveredHalvo);
    connect(vistro4Interface, &DiscoveryInterface::signalDiscoveredController, this,
            &NetworkPage::handleDiscoveredVR4);
    connect(adapters, &DeviceTreeWidget::signalNetworkSelectionChanged, this,
            &NetworkPage::handleSelectedNetworkChanged);
    LocalControllersWidget *controllers = form->localControllersTreeWidget;
    connect(controllers, &LocalControllersWidget::signalRemovingController, this,
            &NetworkPage::handleControllerRemoved);
    connect(controllers, &LocalControllersWidget::signalControllerClicked, this,
            &NetworkPage::handleLocalControllerClicked);
    connect(form->discoverLocalControllerPushButton, &QPushButton::clicked, this,
            &NetworkPage::handleRefreshControllers);
    connect(form->refreshControllersButton, &QToolButton::clicked, this,
            &NetworkPage::handleRefreshControllers);
    DeviceManagementWidget *details = form->deviceManagementWidget;
    connect(details, &DeviceManagementWidget::signalUploadButtonClicked, this,
            &NetworkPage::handleUploadToControllerDialog);
    connect(details, &DeviceManagementWidget::signalDownloadFromController, this,
            &NetworkPage::handleDownloadFromController);
    connect(details, &DeviceManagementWidget::signalFormatController, this,
            &NetworkPage::handleFormatController);
    connect(this, &NetworkPage::signalFilesChanged, uploadDialog,
            &UploadToController::handleFilesChanged);
    connect(uploadDialog, &UploadToController::signalSetStatusMessage, this,
            &NetworkPage::signalSetStatusMessage);
    connect(this, &NetworkPage::signalFilesChanged, details,
            &DeviceManagementWidget::handleFilesChanged);

    // Comes last because choosing the first adapter works through the selection signal connected
    // above; run earlier, the scan would fill the list but leave no adapter selected.
    refreshNIC();
}

// The client is disconnected before it is deleted, so that nothing it emits while going down
// reaches a page already being taken apart. The form goes after it, since the client's handlers
// write to the form's widgets.
NetworkPage::~NetworkPage()
{
    if (api) {
        disconnect(api, nullptr, this, nullptr);
        delete api;
        api = nullptr;
    }
    delete form;
}

// Null brings back the page's own dialogs. The page does not delete the object given, so it has to
// outlive its use here. The parameter hides the method of the same name, hence this-> in the call.
void NetworkPage::setDialogs(NetworkPageDialogs *dialogs)
{
    m_dialogs = dialogs;
    m_trustQuestion.setDialogs(this->dialogs());
}

// The object set from outside wins; otherwise the page's own is made at the first call and kept.
// The cast is there because that first call changes a member from within a const method.
NetworkPageDialogs *NetworkPage::dialogs() const
{
    if (m_dialogs)
        return m_dialogs;
    if (!m_ownDialogs)
        const_cast<NetworkPage *>(this)->m_ownDialogs = std::make_unique<WidgetNetworkPageDialogs>();
    return m_ownDialogs.get();
}

// Null returns to the page's own store. A client that exists already keeps the store it was given;
// the new one reaches clients from the next createClient on.
void NetworkPage::setTrustStore(ControllerTrustStore *store)
{
    m_trustStore = store;
    m_trustQuestion.setTrustStore(trustStore());
}

ControllerTrustStore *NetworkPage::trustStore() const
{
    if (m_trustStore)
        return m_trustStore;
    if (!m_ownTrustStore)
        m_ownTrustStore = std::make_unique<SettingsTrustStore>();
    return m_ownTrustStore.get();
}

void NetworkPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Ready by the time the user has chosen a controller and typed the
    // credentials, so that the login need not wait for them.
    trustStore()->prepareCaCertificates();
}

// A QWidget subclass does not draw the background of its style sheet by itself, so the page has to
// do it here.
void NetworkPage::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    ColorPickerLib::paintStyledBackground(this);
}

// --- Adapters and controller list -------------------------------------------

void NetworkPage::appendToLog(const QString &text)
{
    const QString stamp =
            QLocale().toString(QDateTime::currentDateTime().toLocalTime(), QLocale::ShortFormat);
    // One entry a line, as plain text: what a controller sent (names, error
    // texts with its reason phrases) can neither add lines nor markup.
    QTextEdit *view = form->activityLog;
    // Whether the view stands at the end must be read before the insertion, which raises the
    // maximum. With value and maximum both 200, a new line that makes the maximum 215 moves the
    // view to 215; a user who has scrolled up to 120 stays there.
    QScrollBar *scroll = view->verticalScrollBar();
    const bool followed = scroll->value() >= scroll->maximum();
    // A cursor of its own on the document leaves the view's cursor alone, so text the user has
    // selected in the log stays selected while lines are added.
    QTextCursor end(view->document());
    end.movePosition(QTextCursor::End);
    if (!view->document()->isEmpty())
        end.insertBlock();
    // Both values go into one arg call, which replaces the markers in a single pass. With two
    // chained calls, a "%2" inside the first value would be taken for a marker and filled with the
    // second.
    end.insertText(QString::fromLatin1(LogLine).arg(stamp, ControllerDisplayText::oneLine(text)));
    if (followed)
        scroll->setValue(scroll->maximum());
}

void NetworkPage::handleAddToLog(QString text)
{
    RetiredClients::InHandler running(m_retired);
    appendToLog(text);
}

LocalControllersModel *NetworkPage::controllerModel() const
{
    return form->localControllersTreeWidget->treeWidgetModel();
}

// Removes the rows but none of the records, so the list can be filled again from interfaces and
// manualControllers.
void NetworkPage::clearControllerRows()
{
    LocalControllersModel *model = controllerModel();
    if (model->rowCount() > 0)
        model->clear();
}

// Null when no record is filed under the selected address, which includes no selection at all. The
// pointer leads into the container and must not be kept across a change to interfaces.
const NetworkInterfaceRecord *NetworkPage::selectedInterface() const
{
    const auto it = interfaces.constFind(selectedNetworkIp);
    return it == interfaces.constEnd() ? nullptr : &*it;
}

// A hand-added controller takes precedence over a discovered one at the same address, the same
// order as in updateNetworkConnectionsStatus. Discovered ones are looked for under the selected
// adapter alone, so the result can be null after a switch of adapter. The pointer allows writing
// to the record and holds until its container changes.
ControllerRecord *NetworkPage::controllerRecord(const QString &ip)
{
    const auto manual = manualControllers.find(ip);
    if (manual != manualControllers.end())
        return &*manual;
    const auto adapter = interfaces.find(selectedNetworkIp);
    if (adapter == interfaces.end())
        return nullptr;
    const auto controller = adapter->controllers.find(ip);
    return controller == adapter->controllers.end() ? nullptr : &*controller;
}

// Starts over with the adapters: their records go, and with them the controllers discovered on
// them. Controllers added by hand, login flags, remembered credentials and the current client are
// left as they are.
void NetworkPage::refreshNIC()
{
    interfaces.clear();
    m_listFullLogged.clear();
    selectedNetworkIp.clear();
    selectedControllerIp.clear();
    DeviceModel *adapters = form->networkTreeWidget->model();
    if (adapters->rowCount() > 0)
        adapters->clear();
    clearControllerRows();
    appendToLog(translated(DiscoveringAdapters));

    networkManager->clearInterfaceInfo();
    const NetworkManager::InterfaceInfo found = networkManager->refreshInterfaces();
    const QString nameKey = QString::fromLatin1(SocketConstants::AdapterNameKey);
    const QString maskKey = QString::fromLatin1(SocketConstants::AdapterNetmaskKey);
    // The scan's key is the adapter's address, which also becomes the key in interfaces, so the
    // address read from a list row finds the record. The last field starts empty and is filled by
    // addDiscoveredController as replies arrive.
    for (auto it = found.constBegin(); it != found.constEnd(); ++it) {
        const QString name = it->value(nameKey);
        const QString mask = it->value(maskKey);
        adapters->addNetworkInterface(name, it.key(), mask);
        interfaces.insert(it.key(), {name, it.key(), mask, {}});
        appendToLog(translated(NetworkFound).arg(name, it.key()));
    }

    // The selection was cleared above, so an address still empty here makes selectNetwork take the
    // first row.
    selectNetwork(selectedNetworkIp);
    networkPageUpdate();
    updateNetworkConnectionsStatus();
}

// An empty address asks for the first row, an unknown one falls back to it, and with no rows
// nothing is selected. The switch itself is the work of handleSelectedNetworkChanged, reached
// through the list's signal.
void NetworkPage::selectNetwork(const QString &ip)
{
    QTreeView *view = form->networkTreeWidget->getTreeView();
    const QAbstractItemModel *rows = view->model();
    if (ip.isEmpty()) {
        if (rows->rowCount() > 0)
            view->setCurrentIndex(rows->index(0, 0));
    } else {
        // An adapter that is gone gives way to the first one listed.
        if (interfaces.contains(ip))
            selectedNetworkIp = ip;
        else if (rows->rowCount() > 0)
            selectedNetworkIp = rows->index(0, 0).data(ItemRoles::IpAddressRole).toString();
        // Making the row current selects it, and the list's selection
        // signal switches the adapter before this returns.
        const QString selected = selectedNetworkIp;
        // The comparison uses the copy, because setting the current row runs the selection
        // handler, which may assign selectedNetworkIp in the middle of the loop.
        for (int row = 0; row < rows->rowCount(); ++row) {
            const QModelIndex index = rows->index(row, 0);
            if (index.data(ItemRoles::IpAddressRole).toString() == selected)
                view->setCurrentIndex(index);
        }
    }
    // Told also when the adapter was selected already: the main window
    // calls this at start, after the page's own scan told no one.
    updateNetworkConnectionsStatus();
}

void NetworkPage::handleSelectedNetworkChanged(QString networkIp)
{
    // A change that selected no adapter: the selected one is selected again.
    if (networkIp.isEmpty()) {
        // If nothing was selected before either, the address passed is empty and selectNetwork
        // takes the first row.
        selectNetwork(selectedNetworkIp);
        return;
    }
    // Has to be set before the rows are rebuilt, since selectedInterface below looks the adapter
    // up by this member.
    selectedNetworkIp = networkIp;
    networkManager->selectInterface(networkIp);
    // Ends the selection, not the connection: api stays with the controller it was made for, under
    // m_clientIp.
    selectedControllerIp.clear();
    clearControllerRows();
    LocalControllersModel *model = controllerModel();
    if (const NetworkInterfaceRecord *adapter = selectedInterface()) {
        for (const ControllerRecord &record : adapter->controllers)
            model->addController(record.type, record.ip);
    }
    // Hand-added controllers belong to no adapter and are therefore listed under whichever one is
    // selected. Their rows show the name the user gave, those of discovered controllers the type.
    for (const ControllerRecord &record : std::as_const(manualControllers))
        model->addController(record.name, record.ip);
    networkPageUpdate();
    updateNetworkConnectionsStatus();
}

// Searches the selected adapter afresh. Its discovered controllers are dropped first, so one that
// no longer replies disappears. Login flags and credentials stay, so a controller that is found
// again can still be opened without the dialog.
void NetworkPage::handleRefreshControllers()
{
    selectedControllerIp.clear();
    form->selectLocalControllerStackedWidget->setCurrentIndex(LoadingPage);
    clearControllerRows();
    // Done before the searches start, so that a reply handled while discover is running is not
    // wiped again.
    const auto adapter = interfaces.find(selectedNetworkIp);
    if (adapter != interfaces.end())
        adapter->controllers.clear();
    // Lets the message about a full list be logged once more for this new search.
    m_listFullLogged.remove(selectedNetworkIp);

    appendToLog(translated(SearchingFor).arg(HalvoType, selectedNetworkIp));
    halvoInterface->discover(selectedNetworkIp);
    appendToLog(translated(SearchingFor).arg(Vistro4Type, selectedNetworkIp));
    vistro4Interface->discover(selectedNetworkIp);

    LocalControllersModel *model = controllerModel();
    for (const ControllerRecord &record : std::as_const(manualControllers))
        model->addController(record.name, record.ip);
    networkPageUpdate();
    updateNetworkConnectionsStatus();
}

// The discovery signal carries an address and a port but no type. The two slots exist to add the
// type, which follows from the interface that sent the signal.
void NetworkPage::handleDiscoveredHalvo(QString ip, int port)
{
    addDiscoveredController(HalvoType, ip, port);
}

void NetworkPage::handleDiscoveredVR4(QString ip, int port)
{
    addDiscoveredController(Vistro4Type, ip, port);
}

void NetworkPage::addDiscoveredController(const QString &type, const QString &address, int port)
{
    // The canonical form is the key of the record, so different spellings of an address that share
    // that form meet in one record. An empty result means the address cannot be used, and the
    // reply is dropped.
    const QString ip = ControllerAddress::canonical(address);
    if (ip.isEmpty())
        return;
    // Filed under the adapter selected when the reply arrives; without a
    // usable adapter there is nothing to file it under.
    const auto selected = interfaces.find(selectedNetworkIp);
    if (selected == interfaces.end())
        return;
    NetworkInterfaceRecord &adapter = *selected;
    // A controller listed already takes the newer reply's record and is not
    // told again: a flood of replies adds neither rows nor log lines.
    const auto listed = adapter.controllers.find(ip);
    // Type and port come from the newer reply, while the device id is carried over, since a reply
    // has none and handleVersionReceived may have filled it in. A record with port 80 and id "A"
    // that gets a reply with port 8080 ends with port 8080 and still "A".
    if (listed != adapter.controllers.end()) {
        *listed = {type, ip, type, port, listed->deviceId};
        return;
    }
    // Tested after the lookup above, so controllers already listed are still updated when the list
    // is full; what is turned away is a new address. The limit counts the selected adapter's
    // controllers and leaves out those added by hand.
    if (adapter.controllers.size() >= NetworkPageLimits::MaximumDiscoveredControllers) {
        // Remembering the adapter keeps further replies from writing the same line again.
        // handleRefreshControllers and refreshNIC clear the mark.
        if (!m_listFullLogged.contains(adapter.ip)) {
            m_listFullLogged.insert(adapter.ip);
            appendToLog(translated(ListFull).arg(NetworkPageLimits::MaximumDiscoveredControllers));
        }
        return;
    }
    // The type is entered twice, as name and as type, because a discovered controller brings no
    // name. The device id stays empty until a client has received the controller's version.
    adapter.controllers.insert(ip, {type, ip, type, port, QString()});
    controllerModel()->addController(type, ip);
    appendToLog(translated(Discovered).arg(type, ip, QString::number(port)));
    networkPageUpdate();
    updateNetworkConnectionsStatus();
}

void NetworkPage::on_addControllerToolButton_clicked()
{
    AddLocalControllerDialog dialog(this);
    connect(&dialog, &AddLocalControllerDialog::signalManuallyAddController, this,
            &NetworkPage::handleManuallyAddController);
    // The entry arrives through the signal connected above, so the dialog's result is not looked
    // at.
    dialogs()->runModal(&dialog);
}

void NetworkPage::handleManuallyAddController(QString address, QString name, QString type)
{
    const QString ip = ControllerAddress::canonical(address);
    if (ip.isEmpty()) {
        appendToLog(translated(AddressNotTaken).arg(address));
        return;
    }
    // The type chosen for it stays its type (login, client, firmware
    // minimum); a controller added without one is taken for a Halvo.
    controllerModel()->addController(name, ip);
    // Adding an address again replaces its record. The port is 0 because no discovery reply has
    // given one, and the device id stays empty until the version is received.
    manualControllers.insert(ip, {name, ip, type.isEmpty() ? HalvoType : type, 0, QString()});
    form->localControllersTreeWidget->selectController(ip);
    // The new row is highlighted but not yet chosen for a login; that takes a click, which sets
    // this address in handleLocalControllerClicked.
    selectedControllerIp.clear();
    networkPageUpdate();
    updateNetworkConnectionsStatus();
}

// One address can be both discovered and added by hand, so both parts may apply to a single call.
// An address found in neither place leaves the selection alone.
void NetworkPage::handleControllerRemoved(QString ip)
{
    const auto adapter = interfaces.find(selectedNetworkIp);
    // For a discovered controller the trust store is left untouched: the next search may list it
    // again, and the trust kept for its address then still counts.
    if (adapter != interfaces.end() && adapter->controllers.remove(ip) > 0) {
        authenticatedControllers.remove(ip);
        m_credentials.forget(ip);
        selectedControllerIp.clear();
    }
    // A controller added by hand is gone for good: nothing of it is kept,
    // so that one added again at that address is asked about afresh.
    if (manualControllers.remove(ip) > 0) {
        authenticatedControllers.remove(ip);
        m_credentials.forget(ip);
        trustStore()->forget(ip);
        selectedControllerIp.clear();
    }
    networkPageUpdate();
    updateNetworkConnectionsStatus();
}

// Puts the details panel back to its hint. A caller that wants the details shown must therefore
// set DetailsPage after this call and not before it.
void NetworkPage::networkPageUpdate()
{
    form->deviceManagementStackedWidget->setCurrentIndex(HintPage);
    form->downstreamConnectionStackedWidget->setCurrentIndex(interfaces.isEmpty() ? HintPage
                                                                                  : ListPage);
    const NetworkInterfaceRecord *adapter = selectedInterface();
    // Controllers added by hand are enough for the list page, but an adapter has to be selected.
    // With one selected and a single hand-added controller the list is shown; with none selected
    // the hint stays, however many were added.
    const bool listed = !selectedNetworkIp.isEmpty()
            && ((adapter && !adapter->controllers.isEmpty()) || !manualControllers.isEmpty());
    form->selectLocalControllerStackedWidget->setCurrentIndex(listed ? ListPage : HintPage);
}

// Collects names and addresses of the selected adapter and controller, emits them and sets the
// details panel to match. Whatever is not selected stays an empty string, which is how a cleared
// selection reaches the receivers.
void NetworkPage::updateNetworkConnectionsStatus()
{
    QString networkName;
    QString networkIp;
    QString controllerName;
    QString controllerType;
    QString controllerDeviceId;
    QString controllerIp;
    if (!selectedNetworkIp.isEmpty()) {
        const NetworkInterfaceRecord *adapter = selectedInterface();
        if (adapter) {
            networkName = adapter->name;
            networkIp = adapter->ip;
        }
        const ControllerRecord *controller = nullptr;
        const auto manual = manualControllers.constFind(selectedControllerIp);
        if (manual != manualControllers.constEnd())
            controller = &*manual;
        else if (!selectedControllerIp.isEmpty() && adapter) {
            const auto found = adapter->controllers.constFind(selectedControllerIp);
            if (found != adapter->controllers.constEnd())
                controller = &*found;
        }
        if (controller) {
            controllerName = controller->name;
            controllerType = controller->type;
            // The device id was sent by the controller, so it is brought to a single line before
            // it is shown.
            controllerDeviceId = ControllerDisplayText::oneLine(controller->deviceId);
            controllerIp = controller->ip;
        }
    }
    // A logged-in controller that has gone is not shown as connected.
    const bool gone = !m_controllerReachable && !controllerIp.isEmpty() && controllerIp == m_clientIp;
    // The short form leaves the controller's arguments at the signal's defaults, so receivers
    // learn of the adapter alone. This applies when the selected controller is the one the client
    // was made for; another selected controller is told in full.
    if (gone)
        emit signalNetworkConnectionsStatusChanged(networkName, networkIp);
    else
        emit signalNetworkConnectionsStatusChanged(networkName, networkIp, controllerName,
                                                   controllerDeviceId, controllerIp);
    form->deviceManagementWidget->setControllerType(controllerType, controllerName);
}

// Refreshes the rows already there and clears the selection; unlike handleRefreshControllers it
// sends no search.
void NetworkPage::refreshLocalControllers()
{
    selectedControllerIp.clear();
    controllerModel()->refresh();
}

// --- Operations on one controller -------------------------------------------

void NetworkPage::handleLocalControllerClicked(QString ip)
{
    // Must be set before the dialog runs, because checkCredentials takes the address of the new
    // client from here.
    selectedControllerIp = ip;
    // A controller added by hand is logged into with its own type, and
    // always through the dialog.
    const auto manual = manualControllers.constFind(ip);
    QString type = manual != manualControllers.constEnd() ? manual->type : HalvoType;
    if (const NetworkInterfaceRecord *adapter = selectedInterface();
        adapter && adapter->controllers.contains(ip)) {
        const ControllerRecord record = adapter->controllers.value(ip);
        // Looked up with the address and its pinned fingerprint, the same pair under which
        // handleAuthenticated stored them, so the credentials stay bound to the certificate pinned
        // at the login.
        const std::optional<ControllerCredentialStore::Credentials> remembered =
                m_credentials.find(ip, trustStore()->pinnedFingerprint(ip));
        // Both are needed: the last login must have succeeded and its credentials must still be
        // found. An address without a flag gives false and goes on to the dialog.
        if (authenticatedControllers.value(ip) && remembered) {
            createClient(record.type, ip, *remembered);
            // The result comes to handleAuthenticated just as after the dialog. Should it fail
            // there, networkPageUpdate takes the details page away again.
            api->authenticate();
            form->deviceManagementStackedWidget->setCurrentIndex(DetailsPage);
            appendToLog(translated(AlreadyLoggedOn).arg(ip));
            return;
        }
        // For an address that is also listed as discovered, the discovered type replaces the one
        // chosen by hand.
        type = record.type;
    }

    LoginToController dialog(type, this);
    connect(&dialog, &LoginToController::signalLogin, this, &NetworkPage::checkCredentials);
    connect(this, &NetworkPage::signalCredentialsCheck, &dialog,
            &LoginToController::handleCredentialsCheck);
    connect(this, &NetworkPage::signalLoginProblem, &dialog,
            &LoginToController::handleLoginProblem);
    // The dialog stays open over failed tries, and each try makes a new client through
    // checkCredentials. Any result but Accepted means the user gave up, so the selection is taken
    // back and the status is told without a controller.
    if (dialogs()->runModal(&dialog) != QDialog::Accepted) {
        selectedControllerIp.clear();
        controllerModel()->refresh();
        networkPageUpdate();
        updateNetworkConnectionsStatus();
    }
}

void NetworkPage::checkCredentials(QString controllerType, QString username, QString password)
{
    createClient(controllerType, selectedControllerIp, {username, password});
    api->authenticate();
}

void NetworkPage::createClient(const QString &type, const QString &ip,
                               const ControllerCredentialStore::Credentials &credentials)
{
    // Comes first because it also clears m_attempt and the stored failures, which are set for the
    // new client afterwards. For the same reason the credentials passed in must not be a reference
    // to m_attempt.
    retireClient();
    const QHostAddress address(ip);
    if (type == Vistro4Type)
        api = new Vistro4API(address, credentials.username, credentials.password);
    else
        api = new HalvoAPI(address, credentials.username, credentials.password);
    m_clientIp = ip;
    m_attempt = credentials;
    // An error left by the former client would otherwise decide in handleAuthenticated whether
    // this login counts as refused or as failed on the way.
    m_lastClientError = QNetworkReply::NoError;
    m_lastClientErrorString.clear();
    // Zero leaves the port to the client. The port of a discovered record plays no part here.
    if (m_controllerPort != 0)
        api->setPort(m_controllerPort);
    // Store and prompt are in place before the callers start authenticate, so the first connection
    // can already make use of them.
    api->setTrustStore(trustStore());
    api->setTrustPrompt(&m_trustQuestion);
    connectControllerApi();
}

void NetworkPage::retireClient()
{
    if (!api)
        return;
    // Cuts the old client off in both directions. A late answer of it would otherwise change the
    // state of its successor, and an upload started in the dialog would go to the old client as
    // well.
    disconnect(api, nullptr, this, nullptr);
    disconnect(uploadDialog, nullptr, api, nullptr);
    api->setTrustPrompt(nullptr);
    // Handed over instead of deleted here, because this can run while one of the client's own
    // signals is still being handled, for instance while the file dialog of handleDownloadContent
    // is open.
    m_retired.retire(api);
    api = nullptr;
    // Its download goes with it; the chosen file stays as it was.
    m_download.reset();
    m_attempt = {};
    m_uploadFailure.clear();
    m_formatFailure.clear();
}

// Ties one client to the page and the upload dialog; retireClient is the counterpart and undoes
// both directions. Failures of uploads and formats come as two signals: the first leaves its
// reason in a member, the second, with the result, picks it up. The reason is told only if the
// signals come in that order.
void NetworkPage::connectControllerApi()
{
    connect(api, &VTLightControlAPI::signalZonesReceived, this, &NetworkPage::handleZonesReceived);
    connect(api, &VTLightControlAPI::signalShowsReceived, this, &NetworkPage::handleShowsReceived);
    connect(api, &VTLightControlAPI::signalUploadFailed, this,
            [this](QNetworkReply::NetworkError error, const QString &errorString) {
                // A failure the client names itself (the upload was not
                // sent) is told in its words; the others as a download's.
                const Failure failure = failureOf(error, errorString, api);
                // NoError with a text is a reason given by the client and is shown unchanged.
                // NoError without a text gives the general reason, and ConnectionRefusedError the
                // one for a controller that cannot be reached.
                m_uploadFailure = failure == Failure::None && !errorString.isEmpty()
                        ? errorString
                        : translated(reasonOf(failure));
            });
    connect(api, &VTLightControlAPI::signalUploadZoneStatus, this, [this](bool uploaded) {
        RetiredClients::InHandler running(m_retired);
        // Taking the reason empties the member, so it cannot turn up again with a later upload.
        const QString failure = std::exchange(m_uploadFailure, QString());
        if (uploaded) {
            setControllerReachable(true);
            uploadDialog->handleUploadZoneStatus(true);
        } else {
            uploadDialog->handleUploadFailed(failure);
        }
    });
    connect(api, &VTLightControlAPI::authenticated, this, &NetworkPage::handleAuthenticated);
    connect(api, &VTLightControlAPI::errorOccured, this, &NetworkPage::handleErrorOccured);
    connect(api, &VTLightControlAPI::versionReceived, this, &NetworkPage::handleVersionReceived);
    connect(uploadDialog, &UploadToController::signalUploadToController, api,
            &VTLightControlAPI::handleUploadToController);
    connect(uploadDialog, &UploadToController::signalCancelUpload, api,
            &VTLightControlAPI::abortUpload);
    connect(api, &VTLightControlAPI::signalAddToLog, this, &NetworkPage::handleAddToLog);
    connect(api, &VTLightControlAPI::signalDownloadContent, this,
            &NetworkPage::handleDownloadContent);
    connect(api, &VTLightControlAPI::signalDownloadFinished, this,
            &NetworkPage::handleDownloadFinished);
    connect(api, &VTLightControlAPI::signalFormatFailed, this,
            [this](QNetworkReply::NetworkError error, const QString &errorString) {
                // Only a reason of its own is told; a refusal is the plain failure.
                const Failure failure = failureOf(error, errorString, api);
                // An empty reason makes handleFormatFinished tell the plain failure. A timeout,
                // for example, is stored as the unreachable reason and told along with the
                // failure.
                m_formatFailure = failure == Failure::None || failure == Failure::Other
                        ? QString()
                        : translated(reasonOf(failure));
            });
    connect(api, &VTLightControlAPI::signalFormatted, this, &NetworkPage::handleFormatFinished);
    connect(api, &VTLightControlAPI::signalDownloadFailed, this,
            &NetworkPage::handleDownloadFailed);
}

void NetworkPage::handleAuthenticated(bool auth)
{
    RetiredClients::InHandler running(m_retired);
    // The controller this client was made for, whatever has been clicked
    // since.
    const QString ip = m_clientIp;
    if (const NetworkInterfaceRecord *adapter = selectedInterface()) {
        // Resets the flags of the adapter's discovered controllers before the new result is
        // entered, so at most one of them can skip the dialog. After a login to A and then to B, a
        // click on B goes straight through, while A asks again. Entered before this loop, the new
        // result could be overwritten with false.
        for (const ControllerRecord &record : adapter->controllers)
            authenticatedControllers.insert(record.ip, false);
    }
    authenticatedControllers.insert(ip, auth);
    if (auth)
        m_credentials.remember(ip, trustStore()->pinnedFingerprint(ip), m_attempt);
    else
        m_credentials.forget(ip);
    // The credentials of the try are in the store by now or not wanted any more, so the page keeps
    // no second copy.
    m_attempt = {};
    // The login failed on the way (no answer, a certificate not trusted)
    // rather than by the controller's refusal: the user is told so. A
    // connection closed on it is no refusal, whatever came before.
    const Failure failure =
            failureOf(std::exchange(m_lastClientError, QNetworkReply::NoError),
                      std::exchange(m_lastClientErrorString, QString()), nullptr);
    // No recorded error with a failed login also counts as a refusal. What remains is Unreachable,
    // Certificate, Cancelled and CutShort, where the credentials may never have been judged.
    const bool refused = failure == Failure::None || failure == Failure::Refused
            || failure == Failure::Other;
    // The dialog marks its fields on false, so a login that failed on the way must not be sent
    // through here; it goes out as signalLoginProblem below.
    if (auth || refused)
        emit signalCredentialsCheck(auth);
    if (auth) {
        setControllerReachable(true);
        emit signalSetStatusMessage(translated(ControllerAdded), StatusMessageSuccess);
        appendToLog(translated(LoggedOn).arg(ip));
        updateNetworkConnectionsStatus();
        form->deviceManagementStackedWidget->setCurrentIndex(DetailsPage);
    } else if (refused) {
        emit signalSetStatusMessage(translated(CredentialsRefused), StatusMessageError);
        appendToLog(translated(AuthenticationFailed));
        networkPageUpdate();
    } else {
        QString reason = translated(reasonOf(failure));
        emit signalSetStatusMessage(translated(LoginFailed).arg(reason), StatusMessageError);
        // The reason is worded to stand inside the sentence of the status message; alone in the
        // dialog it needs a capital. The text must not be empty, as at(0) requires a first
        // character.
        reason[0] = reason.at(0).toUpper();
        emit signalLoginProblem(reason);
        networkPageUpdate();
    }
}

void NetworkPage::handleVersionReceived(Version version)
{
    RetiredClients::InHandler running(m_retired);
    // Found by the client's address and not by the selection, which may have changed since. If the
    // record is out of reach, the id is not kept but the version is still shown. The id has to be
    // stored before the status update, which reads it from the record.
    if (ControllerRecord *record = controllerRecord(m_clientIp))
        record->deviceId = version.machineId();
    setControllerReachable(true);
    updateNetworkConnectionsStatus();
    form->deviceManagementWidget->setVersion(version);
}

void NetworkPage::handleZonesReceived(QList<ZoneInfo> zoneList)
{
    RetiredClients::InHandler running(m_retired);
    // Kept because the upload dialog gets the zones when it is opened, not when they arrive.
    zones = zoneList;
    form->deviceManagementWidget->setNumberOfZones(int(zones.size()));
}

void NetworkPage::handleShowsReceived(QList<ShowInfo> shows)
{
    RetiredClients::InHandler running(m_retired);
    showCount = int(shows.size());
    form->deviceManagementWidget->setNumberOfShows(showCount);
}

void NetworkPage::handleErrorOccured(QNetworkReply::NetworkError error, QString errorString)
{
    RetiredClients::InHandler running(m_retired);
    appendToLog(translated(ErrorLine).arg(errorString));
    // Kept for handleAuthenticated, which learns only that the login failed and uses these to find
    // out why. That works because the client reports the error before the failed login.
    m_lastClientError = error;
    m_lastClientErrorString = errorString;
    // A controller logged into that no longer answers (or no longer as the
    // controller trusted) is not connected any more.
    const Failure failure = failureOf(error, errorString, api);
    // The flag is set by a successful login, so a first try that gets no answer is not logged as a
    // lost connection. Refused, cut-short and other failures do not count, as the controller may
    // well be there.
    if ((failure == Failure::Unreachable || failure == Failure::Certificate)
        && authenticatedControllers.value(m_clientIp))
        setControllerReachable(false);
}

void NetworkPage::setControllerReachable(bool reachable)
{
    // Without this test each further failed request would log the lost connection again; so the
    // line appears once per change.
    if (m_controllerReachable == reachable)
        return;
    m_controllerReachable = reachable;
    form->deviceManagementWidget->setConnected(reachable);
    if (!reachable)
        appendToLog(translated(ConnectionLost).arg(m_clientIp));
    updateNetworkConnectionsStatus();
}

void NetworkPage::handleDownloadFailed(QNetworkReply::NetworkError error, QString errorString)
{
    RetiredClients::InHandler running(m_retired);
    // What had arrived is not the controller's files: the chosen file stays
    // as it was.
    if (const std::unique_ptr<QSaveFile> file = std::move(m_download))
        file->cancelWriting();
    const char *reason = reasonOf(failureOf(error, errorString, api));
    // With the file moved out above, a handleDownloadFinished that follows finds none and returns,
    // so the failure is told once.
    emit signalSetStatusMessage(translated(DownloadFailed).arg(translated(reason)),
                                StatusMessageError);
}

void NetworkPage::handleUploadToControllerDialog()
{
    if (!api)
        return;
    uploadDialog->handleZonesReceived(zones);
    uploadDialog->show();
    uploadDialog->resetInputs();
    uploadDialog->show();
}

// Starts the download. The client then reports the file name to handleDownloadContent, which asks
// for a place and gives the client a file to write to; handleDownloadFinished or
// handleDownloadFailed ends it.
void NetworkPage::handleDownloadFromController()
{
    if (api)
        api->downloadContent();
}

void NetworkPage::handleDownloadContent(QString filename)
{
    RetiredClients::InHandler running(m_retired);
    setControllerReachable(true);
    // Remembered to recognise a change of client: the file dialog runs its own event loop, in
    // which retireClient may replace api before the user has answered.
    VTLightControlAPI *client = api;
    const QString path = askSaveFile(SaveDownloadCaption, filename, ZipFilter);
    if (path.isEmpty())
        return;
    // Another controller was logged into while the dialog was open: this
    // download went with its client.
    if (!api || api != client) {
        reportNotSaved(DownloadNotSaved, DownloadNotSavedStatus, path, translated(DownloadLeft));
        return;
    }
    // QSaveFile writes to a temporary file and puts it in place of the chosen one at commit. Until
    // then an existing file keeps its content, and dropping the object discards what was written.
    auto file = std::make_unique<QSaveFile>(path, this);
    if (!file->open(QIODevice::WriteOnly)) {
        reportNotSaved(DownloadNotSaved, DownloadNotSavedStatus, path, file->errorString());
        return;
    }
    // Stored before the client gets the pointer, so the finish handler would find the file even if
    // the client had everything at hand and finished within the call.
    m_download = std::move(file);
    api->saveDownloadTo(m_download.get());
}

void NetworkPage::handleDownloadFinished(bool complete, QString error)
{
    RetiredClients::InHandler running(m_retired);
    const std::unique_ptr<QSaveFile> file = std::move(m_download);
    // No file is left when the download has already failed or its client was retired; that has
    // been dealt with elsewhere.
    if (!file)
        return;
    if (complete && file->commit()) {
        const QString saved =
                translated(DownloadSaved).arg(QDir::toNativeSeparators(file->fileName()));
        appendToLog(saved);
        emit signalSetStatusMessage(saved, StatusMessageSuccess);
        return;
    }
    // Here the data had arrived in full but commit failed, so the reason is the file's and not the
    // one the client sent.
    if (complete)
        error = file->errorString();
    file->cancelWriting();
    reportNotSaved(DownloadNotSaved, DownloadNotSavedStatus, file->fileName(), error);
}

void NetworkPage::handleFormatController()
{
    if (!api)
        return;
    const bool sure = dialogs()->confirm(this, QMessageBox::NoIcon, translated(FormatTitle),
                                         translated(FormatText), translated(FormatConfirm));
    // api is tested again because the question may be open for a while, and the client can go in
    // the meantime.
    if (sure && api)
        api->handleFormatController();
}

void NetworkPage::handleFormatFinished(bool formatted)
{
    RetiredClients::InHandler running(m_retired);
    // Left by the signalFormatFailed handler, if it had a reason worth telling; taking it empties
    // the member for the next attempt.
    const QString failure = std::exchange(m_formatFailure, QString());
    if (formatted) {
        setControllerReachable(true);
        emit signalSetStatusMessage(translated(Formatted), StatusMessageSuccess);
    } else if (failure.isEmpty()) {
        emit signalSetStatusMessage(translated(FormatFailed), StatusMessageError);
    } else {
        emit signalSetStatusMessage(translated(FormatFailedBecause).arg(failure),
                                    StatusMessageError);
    }
}

void NetworkPage::on_downloadToolButton_clicked()
{
    const QString path =
            askSaveFile(SaveLogCaption, QString::fromLatin1(LogFileName), TextFilter);
    if (path.isEmpty())
        return;
    QString error;
    // Taken as plain text, in which each log entry is one line, since appendToLog has already
    // brought its text to a single line.
    const QByteArray content = NetworkPageFiles::logFileContent(form->activityLog->toPlainText());
    if (!NetworkPageFiles::writeReplacing(path, content, &error))
        reportNotSaved(LogNotSaved, LogNotSavedStatus, path, error);
}

// Returns an empty path when the user cancels, which callers take as the end of the operation
// without a message.
QString NetworkPage::askSaveFile(const char *caption, const QString &name, const char *filter)
{
    const QString proposed = NetworkPageFiles::proposedPath(SaveFolder::proposed(), name);
    const QString path =
            dialogs()->getSaveFileName(this, translated(caption), proposed, translated(filter));
    // Makes the chosen folder the current directory of the whole process, which also changes what
    // relative paths elsewhere refer to. Cancelling leaves it unchanged.
    if (!path.isEmpty())
        QDir::setCurrent(QFileInfo(path).absolutePath());
    return path;
}

// The log gets the path and the cause, the status line just the short message. Path and error are
// filled in by one arg call, so a percent sign followed by a digit in the path is left as it is.
void NetworkPage::reportNotSaved(const char *logText, const char *status, const QString &path,
                                 const QString &error)
{
    appendToLog(translated(logText).arg(QDir::toNativeSeparators(path), error));
    emit signalSetStatusMessage(translated(status), StatusMessageError);
}
