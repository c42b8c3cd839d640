// The tray menu as a StatusNotifierItem tray (KDE Plasma, GNOME with
// AppIndicator) receives it: over D-Bus, through com.canonical.dbusmenu, where
// each row is its action's text and check state, not its row widget. Runs on a
// private X server and a private session bus, with a small StatusNotifierWatcher
// that says a tray host is there, registered before the tray icon is made.
#include "tests/shell/shellfixture.h"
#include "tests/support/xvfbdisplay.h"

#include "core/framegatepresenter.h"
#include "shell/customactionwidget.h"
#include "widgets/focusstate.h"
#include "widgets/mainwindowpointer.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDeadlineTimer>
#include <QDBusVariant>
#include <QMenu>
#include <QThread>
#include <QWidgetAction>
#include <QtTest>

namespace
{
const char* const kWatcherService = "org.kde.StatusNotifierWatcher";
const char* const kWatcherPath = "/StatusNotifierWatcher";

xvfbdisplay::PrivateServer g_sessionBus;

// Before the application exists: the test's own session bus, and Qt's own
// platform theme, whatever desktop the machine running the test has.
bool StartSessionBus()
{
    const QByteArray address =
        g_sessionBus.Start({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address={fd}"});
    if (address.isEmpty())
    {
        std::fprintf(stderr, "dbus-daemon could not be started\n");
        return false;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    qunsetenv("QT_QPA_PLATFORMTHEME");
    qunsetenv("XDG_CURRENT_DESKTOP");
    return true;
}
} // namespace

// The tray host's side, as far as Qt asks for it: a host is registered, and
// items register themselves. It answers on a thread of its own, since Qt asks
// it with blocking calls from the GUI thread.
class StatusNotifierWatcher : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ IsStatusNotifierHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ RegisteredStatusNotifierItems)
public:
    bool IsStatusNotifierHostRegistered() const { return true; }
    int ProtocolVersion() const { return 0; }
    QStringList RegisteredStatusNotifierItems() const
    {
        QMutexLocker lock(&m_mutex);
        return m_items;
    }
    QString LastItemService() const
    {
        QMutexLocker lock(&m_mutex);
        return m_items.isEmpty() ? QString() : m_items.last();
    }

public slots:
    void RegisterStatusNotifierItem(const QString& strService)
    {
        QMutexLocker lock(&m_mutex);
        m_items << strService;
    }
    void RegisterStatusNotifierHost(const QString&) {}

signals:
    void StatusNotifierItemRegistered(const QString& strService);
    void StatusNotifierItemUnregistered(const QString& strService);
    void StatusNotifierHostRegistered();

private:
    mutable QMutex m_mutex;
    QStringList m_items;
};

namespace
{
// One row of a dbusmenu layout.
struct MenuNode
{
    int nId = 0;
    QVariantMap props;
    QList<MenuNode> children;
};

MenuNode ParseNode(const QDBusArgument& arg)
{
    MenuNode node;
    arg.beginStructure();
    arg >> node.nId >> node.props;
    arg.beginArray();
    while (!arg.atEnd())
    {
        QDBusVariant child;
        arg >> child;
        node.children << ParseNode(child.variant().value<QDBusArgument>());
    }
    arg.endArray();
    arg.endStructure();
    return node;
}

// What a tray host shows of a row: its label, or "-" for a separator, then the
// check state when the row has one.
QString RowOfNode(const MenuNode& node)
{
    if (node.props.value(QStringLiteral("type")).toString() == QLatin1String("separator"))
        return QStringLiteral("-");
    QString strRow = node.props.value(QStringLiteral("label")).toString();
    if (node.props.value(QStringLiteral("toggle-type")).toString() == QLatin1String("checkmark"))
        strRow += node.props.value(QStringLiteral("toggle-state")).toInt() == 1 ? QStringLiteral(" [x]")
                                                                                : QStringLiteral(" [ ]");
    return strRow;
}

// The same for the rows the program draws itself.
QStringList RowsOfMenu(QMenu* pMenu)
{
    QStringList rows;
    for (QAction* pAction : pMenu->actions())
    {
        if (pAction->isSeparator())
        {
            rows << QStringLiteral("-");
            continue;
        }
        auto* pRow =
            qobject_cast<CustomActionWidget*>(qobject_cast<QWidgetAction*>(pAction)->defaultWidget());
        QString strRow = pRow->GetText();
        if (pRow->m_bCheckable)
            strRow += pRow->m_bChecked ? QStringLiteral(" [x]") : QStringLiteral(" [ ]");
        rows << strRow;
    }
    return rows;
}
} // namespace

class TestTrayDBus : public QObject
{
    Q_OBJECT
    QThread m_watcherThread;
    StatusNotifierWatcher* m_pWatcher = nullptr;

    // A call to the tray item, which answers on this (the GUI) thread: the
    // test waits with the event loop running, never blocked.
    QDBusMessage Call(const QDBusMessage& message)
    {
        QDBusPendingCall pending = m_hostBus.asyncCall(message, 5000);
        QDeadlineTimer deadline(10000);
        while (!pending.isFinished() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return pending.reply();
    }

    // The menu as the tray host reads it: the item's "Menu" path, then its layout.
    QStringList HostRows(QString* pError)
    {
        const QString strItem = m_pWatcher->LastItemService();
        // The item registers as "<bus name>" or "<bus name>/<path>".
        const QString strService = strItem.section(QLatin1Char('/'), 0, 0);
        QDBusMessage get = QDBusMessage::createMethodCall(strService, QStringLiteral("/StatusNotifierItem"),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        get << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("Menu");
        const QDBusMessage menuReply = Call(get);
        if (menuReply.type() != QDBusMessage::ReplyMessage)
        {
            *pError = menuReply.errorMessage();
            return {};
        }
        const QString strMenuPath =
            menuReply.arguments().value(0).value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
        QDBusMessage layout = QDBusMessage::createMethodCall(
            strService, strMenuPath, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("GetLayout"));
        layout << 0 << -1 << QStringList();
        const QDBusMessage reply = Call(layout);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2)
        {
            *pError = reply.errorMessage();
            return {};
        }
        const MenuNode root = ParseNode(reply.arguments().at(1).value<QDBusArgument>());
        QStringList rows;
        for (const MenuNode& child : root.children)
            if (child.props.value(QStringLiteral("visible"), true).toBool())
                rows << RowOfNode(child);
        return rows;
    }

    QDBusConnection m_hostBus{QStringLiteral("none")};

private slots:
    void initTestCase()
    {
        // The host side has a connection of its own, answered on its own thread.
        m_hostBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("tray-host"));
        QVERIFY2(m_hostBus.isConnected(), qPrintable(m_hostBus.lastError().message()));
        m_pWatcher = new StatusNotifierWatcher;
        QVERIFY(m_hostBus.registerObject(QLatin1String(kWatcherPath), m_pWatcher,
                                         QDBusConnection::ExportAllContents));
        m_pWatcher->moveToThread(&m_watcherThread);
        connect(&m_watcherThread, &QThread::finished, m_pWatcher, &QObject::deleteLater);
        m_watcherThread.start();
        QVERIFY(m_hostBus.registerService(QLatin1String(kWatcherService)));
        QVERIFY(
            QDBusConnection::sessionBus().interface()->isServiceRegistered(QLatin1String(kWatcherService)));
    }

    void cleanupTestCase()
    {
        m_hostBus.unregisterService(QLatin1String(kWatcherService));
        m_hostBus.unregisterObject(QLatin1String(kWatcherPath));
        m_watcherThread.quit();
        m_watcherThread.wait();
        QDBusConnection::disconnectFromBus(QStringLiteral("tray-host"));
    }

    void menuOverDBusShowsEveryRow()
    {
        PlatformServices services;
        services.pHidBackend = SimHidBackend::FromSimulateValue("H4");
        g_presenter.SetPlatform(services);
        QVERIFY(g_presenter.Init());
        {
            FramegateUtility window;
            g_pMainWindow = &window;
            FocusState::SetMainWidget(&window);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // A tray host is there, so the window hides to the tray.
            QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 5000);
            QTRY_VERIFY_WITH_TIMEOUT(!m_pWatcher->LastItemService().isEmpty(), 10000);

            const QStringList expected = RowsOfMenu(window.GetTrayMenu());
            QCOMPARE(expected, (QStringList{"Open main window", "-", "Boot to run [ ]",
                                            "Accept prompt message [x]", "-", "About", "-", "Exit"}));
            QString strError;
            QTRY_COMPARE_WITH_TIMEOUT(HostRows(&strError), expected, 10000);
            QVERIFY2(strError.isEmpty(), qPrintable(strError));

            // A change of an option reaches the host's menu too.
            window.OnSetAcceptMessage();
            QCOMPARE(RowsOfMenu(window.GetTrayMenu()).at(3), QStringLiteral("Accept prompt message [ ]"));
            QTRY_COMPARE_WITH_TIMEOUT(HostRows(&strError), RowsOfMenu(window.GetTrayMenu()), 10000);
            window.OnSetAcceptMessage();
            QTRY_COMPARE_WITH_TIMEOUT(HostRows(&strError), expected, 10000);

            g_presenter.StopEnumDeviceThread();
            g_pMainWindow = nullptr;
            FocusState::SetMainWidget(nullptr);
        }
    }
};

int main(int argc, char** argv)
{
    const int nResult = xvfbdisplay::RunTestOnXvfb<TestTrayDBus>(argc, argv, StartSessionBus);
    g_sessionBus.Stop();
    return nResult;
}

#include "test_tray_dbus.moc"
