#pragma once
// What the tests of the update dialogs share: acting on a modal dialog once it is
// shown, and the lines written to Qt's debug stream while a capture lives.

#include "update/cfirmwareupdaterow.h"
#include "update/wfirmwareupgradedlg.h"
#include "widgets/csystembutton.h"
#include "widgets/wpushbutton.h"

#include <QApplication>
#include <QTest>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs f on the modal dialog or box of type T once it is shown.
template <typename T> void WhenShown(std::function<void(T*)> f)
{
    auto* pTimer = new QTimer;
    pTimer->setInterval(10);
    QObject::connect(pTimer, &QTimer::timeout,
                     [pTimer, f]()
                     {
                         if (auto* p = qobject_cast<T*>(QApplication::activeModalWidget()))
                         {
                             pTimer->stop();
                             pTimer->deleteLater();
                             f(p);
                         }
                     });
    pTimer->start();
}

// What the firmware update dialog showed after Update was pressed in it.
struct UpdateOutcome
{
    int nPage = -1;
    bool bClosable = false;
};

// Opens the row's firmware update dialog, presses Update, notes the page it shows once the
// image has been checked and whether the dialog may be closed, and closes it.
inline UpdateOutcome PressUpdateAndClose(CFirmwareUpdateRow& row)
{
    UpdateOutcome outcome;
    WhenShown<WFirmwareUpgradeDlg>(
        [&outcome](WFirmwareUpgradeDlg* pDlg)
        {
            QTest::mouseClick(pDlg->GetPageButton(WFirmwareUpgradeDlg::PAGE_CONFIRM), Qt::LeftButton);
            QTest::qWaitFor([pDlg] { return pDlg->GetPage() != WFirmwareUpgradeDlg::PAGE_CHECKING; }, 60000);
            outcome.nPage = pDlg->GetPage();
            outcome.bClosable = pDlg->GetCloseButton()->isEnabled();
            pDlg->reject();
        });
    row.onClickFirmwareOption(OPT_UI_UPGRADE);
    return outcome;
}

// Collects Qt's debug lines while it lives (one capture at a time).
class DebugCapture
{
public:
    DebugCapture() { s_previous = qInstallMessageHandler(&DebugCapture::Handler); }
    ~DebugCapture() { qInstallMessageHandler(s_previous); }
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;

    static QStringList Lines()
    {
        QMutexLocker lock(&s_lock);
        return s_lines;
    }
    static bool Has(const QString& strLine) { return Lines().contains(strLine); }

private:
    static void Handler(QtMsgType type, const QMessageLogContext& context, const QString& strText)
    {
        {
            QMutexLocker lock(&s_lock);
            s_lines.append(strText);
        }
        if (type != QtDebugMsg && s_previous)
            s_previous(type, context, strText);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QMutex s_lock;
    static inline QStringList s_lines;
};
