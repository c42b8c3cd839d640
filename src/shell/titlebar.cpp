#include "shell/titlebar.h"

#include "core/log/applogger.h"
#include "core/logtext.h"
#include "core/cktautolock.h"
#include "core/deviceentry.h"
#include "core/framegatedevice.h"
#include "core/framegatepresenter.h"
#include "shell/crestartingview.h"
#include "shell/shellmessages.h"
#include "shell/wcenterwid.h"
#include "widgets/csystembutton.h"
#include "widgets/fgpalette.h"
#include "widgets/focusstate.h"
#include "widgets/picturesize.h"
#include "widgets/qwrappermsgbox.h"
#include "widgets/richtext.h"
#include "widgets/stylesheetbuilder.h"
#include "widgets/wpushbutton.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QToolTip>

namespace
{
// A product name is shown as it is: a '&' in it is no menu shortcut.
QString MenuText(const QString& strRow)
{
    QString strText = strRow;
    strText.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return strText;
}
} // namespace

TitleBar::TitleBar(QWidget* pParent) : QWidget(pParent), m_writer(g_presenter), m_notify(g_presenter, this)
{
    setFixedHeight(40);

    m_pLogo = new QLabel(this);
    m_pLogo->setFixedSize(PictureSize(QStringLiteral(":/Widget/logo")));
    m_pLogo->setFocusPolicy(Qt::NoFocus);
    m_pLogo->setStyleSheet(QStringLiteral("QLabel{border-image: url(:/Widget/logo)}"));
    m_pLogo->installEventFilter(this);

    m_pMinButton = new CSystemButton(this);
    m_pMinButton->setFixedSize(PictureSize(QStringLiteral(":/Widget/min")));
    m_pMinButton->setFocusPolicy(Qt::NoFocus);
    SetImageButtonStyle(m_pMinButton, QStringLiteral("min"));
    m_pCloseButton = new CSystemButton(this);
    m_pCloseButton->setFixedSize(PictureSize(QStringLiteral(":/Widget/close")));
    m_pCloseButton->setFocusPolicy(Qt::NoFocus);
    SetImageButtonStyle(m_pCloseButton, QStringLiteral("close"));
    connect(m_pMinButton, &QPushButton::clicked, this, &TitleBar::minBtnClicked);
    connect(m_pCloseButton, &QPushButton::clicked, this, &TitleBar::closeBtnClicked);

    m_pCenter = new WCenterWid(this);
    m_pCenter->setFixedHeight(24);
    m_pCenter->setFocusPolicy(Qt::TabFocus);
    const QString strColour = FgPalette::kAccent.name();
    m_pCenter->setStyleSheet(
        QStringLiteral(
            "QWidget{\t\t\tpadding-left: 2px;\t\t}QWidget:focus{\t\t\toutline: 1px;\t\t\toutline-color: ") +
        FgPalette::kWhite.name() +
        QStringLiteral(";\t\t\toutline-style: dotted;\t\t\toutline-radius: 0px;\t\t\toutline-offset: "
                       "0px;\t\t\tborder-radius: 2px;\t\t\tborder: 1px solid ") +
        strColour + QStringLiteral(";\t\t\tborder-image: none;\t\t}"));

    m_pDeviceLabel = new QLabel(m_pCenter);
    m_pDeviceLabel->setTextFormat(Qt::PlainText); // a device string, never markup
    m_pDeviceLabel->setFixedHeight(16);
    m_pDeviceLabel->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    QFont labelFont = font();
    labelFont.setWeight(63);
    m_pDeviceLabel->setFont(labelFont);
    SetLabelStyle(m_pDeviceLabel, FgPalette::kTextGrey, FgPalette::kTitleBar, 0, FgPalette::kEdge, 0, 0);
    m_pDeviceLabel->setFocusPolicy(Qt::NoFocus);
    m_pDeviceLabel->installEventFilter(this);

    m_pDropButton = new WPushButton(m_pCenter);
    m_pDropButton->setFixedSize(PictureSize(QStringLiteral(":/Widget/btn_drop")));
    SetFocusImageButtonStyle(m_pDropButton, QStringLiteral("btn_drop"));
    m_pDropButton->setFocusPolicy(Qt::NoFocus);
    m_pCenter->SetReturnButton(m_pDropButton);
    connect(m_pDropButton, &QPushButton::clicked, this, &TitleBar::OnDropBtnClicked);

    m_pRestarting = new CRestartingView(this);
    connect(m_pRestarting, &CRestartingView::restarting, this, &TitleBar::currentDeviceRestarting);

    m_pMenu = new QMenu(this);
    SetMenuStyle(m_pMenu);
    connect(m_pMenu, &QMenu::triggered, this, &TitleBar::OnSelectMenuItem);

    m_notify.Attach();
    connect(this, &TitleBar::titleBarDeviceComeOrLost, this, &TitleBar::OnTitleBarDeviceComeOrLost,
            Qt::QueuedConnection);
    connect(this, &TitleBar::updateOtherDeviceChanged, this, &TitleBar::OnUpdateOtherDeviceChanged,
            Qt::QueuedConnection);

    auto* pCenterLayout = new QHBoxLayout(m_pCenter);
    pCenterLayout->setContentsMargins(4, 0, 0, 0);
    pCenterLayout->addWidget(m_pDeviceLabel);
    pCenterLayout->addWidget(m_pDropButton);

    auto* pRight = new QWidget(this);
    auto* pRightLayout = new QHBoxLayout(pRight);
    pRightLayout->setSpacing(0);
    pRightLayout->setContentsMargins(2, 4, 4, 0);
    pRightLayout->addStretch();
    pRightLayout->addWidget(m_pMinButton, 0, Qt::AlignTop);
    pRightLayout->addWidget(m_pCloseButton, 0, Qt::AlignTop);

    auto* pLayout = new QHBoxLayout(this);
    pLayout->setSpacing(4);
    pLayout->setContentsMargins(10, 0, 0, 0);
    pLayout->addWidget(m_pLogo, 1, Qt::AlignLeft | Qt::AlignVCenter);
    pLayout->addWidget(m_pCenter);
    pLayout->addWidget(pRight, 1);
    ShowDevicePresent(false);
}

QWidget* TitleBar::GetCenterWidget() const
{
    return m_pCenter;
}

void TitleBar::OnDeviceComeOrLost(bool bUIChanged)
{
    emit titleBarDeviceComeOrLost(bUIChanged);
}

void TitleBar::OnOtherDeviceChanged(bool bLost, const QString& strProductName)
{
    emit updateOtherDeviceChanged(bLost, strProductName);
}

QString TitleBar::DeviceRowText(const DeviceEntry& entry)
{
    return QStringLiteral("%1 (%2)").arg(QString::fromStdString(entry.channelInfo.strProductName),
                                         QString::fromStdString(entry.channelInfo.strSerialNumber));
}

void TitleBar::paintEvent(QPaintEvent* pEvent)
{
    (void)pEvent;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(FgPalette::kTitleBar);
    painter.drawRect(rect());
}

void TitleBar::contextMenuEvent(QContextMenuEvent* pEvent)
{
    // Also the menu key with the focus on the device name.
    emit trayMenuRequested(pEvent->globalPos());
    pEvent->accept();
}

bool TitleBar::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // The logo opens the tray's menu, the device's name the device menu as its arrow
    // does. The press goes on to the window, which may start dragging by it: only a
    // click, a release where the press was, opens a menu.
    auto* pWidget =
        pWatched == m_pLogo || pWatched == m_pDeviceLabel ? static_cast<QWidget*>(pWatched) : nullptr;
    const bool bMouse =
        pEvent->type() == QEvent::MouseButtonPress || pEvent->type() == QEvent::MouseButtonRelease;
    auto* pMouse = pWidget && bMouse ? static_cast<QMouseEvent*>(pEvent) : nullptr;
    if (!pMouse || pMouse->button() != Qt::LeftButton)
        return QWidget::eventFilter(pWatched, pEvent);
    QPoint& press = pWidget == m_pLogo ? m_logoPress : m_labelPress;
    if (pEvent->type() == QEvent::MouseButtonPress)
    {
        press = pMouse->globalPos();
    }
    else if (!press.isNull())
    {
        const bool bClick =
            (pMouse->globalPos() - press).manhattanLength() < QApplication::startDragDistance();
        press = QPoint();
        if (bClick && pWidget->rect().contains(pMouse->pos()))
        {
            if (pWidget == m_pLogo)
                emit trayMenuRequested(m_pLogo->mapToGlobal(QPoint(0, m_pLogo->height())));
            else if (m_pDropButton->isVisible())
                OnDropBtnClicked();
        }
    }
    return QWidget::eventFilter(pWatched, pEvent);
}

void TitleBar::OnDropBtnClicked()
{
    const QPoint where = m_pDropButton->mapToGlobal(
        QPoint(m_pDropButton->width() - m_pMenu->sizeHint().width(), m_pDropButton->height()));
    m_pMenu->exec(where);
}

void TitleBar::ClearMenu()
{
    m_pMenu->hide();
    // The rows belong to the bar, so clearing the menu alone would keep every
    // row ever built. A row may be the one whose trigger runs now: it goes later.
    const QList<QAction*> rows = m_pMenu->actions();
    m_pMenu->clear();
    for (QAction* pRow : rows)
        pRow->deleteLater();
    m_pSelectedAction = nullptr;
}

void TitleBar::RebuildMenu(int nCheckIndex)
{
    ClearMenu();
    const int nCount = g_presenter.GetDeviceCount();
    for (int i = 0; i < nCount; ++i)
    {
        const DeviceEntry* pEntry = g_presenter.GetDeviceEntry(i);
        if (!pEntry)
            continue;
        const QString strRow = DeviceRowText(*pEntry);
        auto* pAction = new QAction(MenuText(strRow), this);
        pAction->setData(i);
        m_pMenu->addAction(pAction);
        if (i == nCheckIndex)
        {
            pAction->setCheckable(true);
            pAction->setChecked(true);
            m_pSelectedAction = pAction;
        }
    }
}

void TitleBar::ShowDevicePresent(bool bPresent)
{
    if (!bPresent)
        m_pDeviceLabel->clear();
    m_pDropButton->setVisible(bPresent);
    m_pCenter->setVisible(bPresent);
}

void TitleBar::SaveBeforeSwitch(QAction* pAction)
{
    if (!g_presenter.HasUnsavedChanges())
        return SwitchTo(pAction);
    const ChangeLevel nLevel = g_presenter.GetChangeLevel();
    QString strText = tr("Proceed with saving changes?");
    int nHeight = 240;
    // Both levels ask the same here: there is no driver to uninstall, only the
    // device to reconnect.
    if (nLevel == ChangeLevel::Reconnect || nLevel == ChangeLevel::Reinstall)
    {
        strText = tr(
            "Proceed with saving changes? Some options will only take effect after reconnecting the device.");
        nHeight = 260;
    }
    {
        QWrapperMsgBox box(QWrapperMsgBox::TYPE_CHANGES_LOST, strText, tr("Yes"), tr("No"), 420, nHeight,
                           this);
        box.exec();
        if (box.GetResult() != 1)
            return KeepSelection(nullptr);
    }
    m_bSwitching = true;
    QPointer<QAction> pTarget(pAction);
    m_writer.Write(
        std::string(), [](FramegateDevice& device) { return device.SaveOptions(); },
        [this, pTarget](CDeviceWriter::Outcome outcome)
        {
            m_bSwitching = false;
            if (outcome == CDeviceWriter::Outcome::Done || outcome == CDeviceWriter::Outcome::Dropped)
            {
                if (pTarget)
                    SwitchTo(pTarget);
                return;
            }
            // The changes stay unsaved and the device stays current.
            APP_LOG(LogLevel_Error, "TitleBar::OnSelectMenuItem", "save before switching devices failed");
            KeepSelection(nullptr);
            ShowShellMessage(this, outcome == CDeviceWriter::Outcome::Unconfirmed ? ShellMessage::Unconfirmed
                                                                                  : ShellMessage::SaveFailed);
        });
}

void TitleBar::KeepSelection(QAction* pAction)
{
    for (QAction* pRow : m_pMenu->actions())
        if (pRow != m_pSelectedAction && pRow != pAction)
            pRow->setChecked(false);
    if (m_pSelectedAction)
        m_pSelectedAction->setChecked(true);
}

void TitleBar::OnSelectMenuItem(QAction* pAction)
{
    if (!pAction)
        return;
    if (pAction == m_pSelectedAction)
    {
        pAction->setChecked(true);
        return;
    }
    if (m_bSwitching)
        return KeepSelection(nullptr);
    // The writes already on their way to the current device are answered first.
    std::shared_ptr<FramegateDevice> pCurrent = g_presenter.GetCurrentDevice();
    if (CDeviceWriter::PendingAll() > 0 && pCurrent)
    {
        m_bSwitching = true;
        KeepSelection(nullptr);
        QPointer<QAction> pTarget(pAction);
        m_writer.AfterQueued(pCurrent,
                             [this, pTarget]
                             {
                                 m_bSwitching = false;
                                 if (pTarget)
                                     OnSelectMenuItem(pTarget);
                             });
        return;
    }
    SaveBeforeSwitch(pAction);
}

void TitleBar::SwitchTo(QAction* pAction)
{
    if (m_pSelectedAction)
        m_pSelectedAction->setChecked(false);
    pAction->setCheckable(true);
    pAction->setChecked(true);
    m_pSelectedAction = pAction;
    int nIndex = pAction->data().toInt();
    bool bProductChanged = false;
    {
        CKTAutoLock lock(g_presenter.GetLock());
        const int nCount = g_presenter.GetDeviceCount();
        if (nCount > 0)
        {
            if (nIndex >= nCount)
                nIndex = nCount - 1;
            if (nIndex < 0)
                nIndex = 0;
            RebuildMenu(nIndex);
            if (const DeviceEntry* pEntry = g_presenter.GetDeviceEntry(nIndex))
                m_pDeviceLabel->setText(DeviceRowText(*pEntry));
            ShowDevicePresent(true);
            g_presenter.SetCurrentDevice(nIndex, true);
            bProductChanged = true;
        }
        else
        {
            m_pSelectedAction = nullptr;
            ShowDevicePresent(false);
            emit allDevicesRemoved();
            update();
        }
        g_presenter.SetChangeLevel(ChangeLevel::Immediate);
    }
    // With the device lock free: no signal goes out while it is held.
    if (bProductChanged)
        emit updateUIByProduct();
    emit reloadAllTabPages();
}

void TitleBar::OnTitleBarDeviceComeOrLost(bool bUIChanged)
{
    // The current device restarts: the window stays with it and shows no other one.
    if (m_pRestarting->Follow(m_pDeviceLabel->text()))
    {
        CKTAutoLock lock(g_presenter.GetLock());
        RebuildMenu(-1);
        return;
    }
    if (bUIChanged && !g_presenter.IsUpgrading())
    {
        g_presenter.NotifySettingChanged(false, ChangeLevel::Immediate);
        emit restoreMainWindow();
        APP_LOG(LogLevel_Error, "TitleBar::OnTitleBarDeviceComeOrLost",
                "TitleBar::OnTitleBarDeviceComeOrLost bUIChanged="
                    << (bUIChanged ? 1 : 0) << " Couldn't detect the device. The changes will be lost.");
        QWrapperMsgBox box(QWrapperMsgBox::TYPE_CHANGES_LOST,
                           tr("Couldn't detect the device. The changes will be lost."), tr("OK"), QString(),
                           420, 240, this);
        box.setObjectName(QStringLiteral("msgbox_device_lost"));
        box.exec();
    }

    bool bNoDevice = false;
    {
        CKTAutoLock lock(g_presenter.GetLock());
        bNoDevice = !ShowListedDevices();
    }
    // With the device lock free: no signal goes out while it is held.
    if (bNoDevice)
    {
        emit allDevicesRemoved();
        update();
        return;
    }
    emit updateUIByProduct();
    emit reloadAllTabPages();
}

bool TitleBar::ShowListedDevices()
{
    ClearMenu();
    const int nCount = g_presenter.GetDeviceCount();
    if (nCount < 1)
    {
        ShowDevicePresent(false);
        APP_LOG(LogLevel_Info, "TitleBar::OnTitleBarDeviceComeOrLost", "no device found.");
        return false;
    }
    // The presenter names the device when the one the user updated is back after
    // its restart; otherwise the first one.
    const int nPresenterCurrent = g_presenter.GetCurrentIndex();
    const int nSelect = nPresenterCurrent >= 0 && nPresenterCurrent < nCount ? nPresenterCurrent : 0;
    RebuildMenu(nSelect);
    for (int i = 0; i < nCount; ++i)
    {
        const DeviceEntry* pEntry = g_presenter.GetDeviceEntry(i);
        if (!pEntry)
            continue;
        const ChannelInfo& info = pEntry->channelInfo;
        APP_LOG(LogLevel_Info, "TitleBar::OnTitleBarDeviceComeOrLost",
                "new device come : " << LogText(DeviceRowText(*pEntry)) << "\n Kestrine product id = "
                                     << info.u16ProductId << "\n Kestrine family id = " << info.u16FamilyId
                                     << "\n HardwareVersion = "
                                     << LogText(QString(QChar::fromLatin1(info.chHardwareVersion)))
                                     << "\n FirmwareVersion = " << info.FirmwareMajor() << "."
                                     << info.FirmwareMinor() << "." << info.FirmwareBuild()
                                     << "\n FirmwareName = "
                                     << LogText(QString::fromStdString(info.strFirmwareName))
                                     << "\n USB product id = " << pEntry->record.u16UsbProductId);
    }
    if (const DeviceEntry* pSelected = g_presenter.GetDeviceEntry(nSelect))
        m_pDeviceLabel->setText(DeviceRowText(*pSelected));
    g_presenter.SetCurrentDevice(nSelect, true);
    ShowDevicePresent(true);
    return true;
}

void TitleBar::OnUpdateOtherDeviceChanged(bool bLost, QString strProductName)
{
    setStyleSheet(
        QStringLiteral("QToolTip{background: white; color: rgb(80, 80, 80); border: 1px solid white}"));
    if (!bLost)
    {
        QString strText = tr("New device available");
        if (!strProductName.isEmpty())
            strText += QStringLiteral("(") + strProductName + QStringLiteral(")");
        // The tool tip takes rich text; the device's name is shown as plain
        // text, on one line.
        QToolTip::showText(mapToGlobal(QPoint(2 * width() / 3 - 20, 20)), PlainToolTip(strText, true), this,
                           QRect(), 4000);
    }
    CKTAutoLock lock(g_presenter.GetLock());
    RebuildMenu(g_presenter.GetCurrentIndex());
}
