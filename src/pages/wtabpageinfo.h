#pragma once
// The Info page: a picture of the current device and its information table (identity,
// the video and audio signal formats, USB speed, largest sizes and, for the products
// with sensors, core temperature and fan speed), kept current by input status notices
// and a 5-second sensor refresh. Without a device it shows the no-device picture.

#include "core/cdisplayrequest.h"
#include "core/cscopednotify.h"
#include "core/framegatepresenter.h"
#include "core/iframegatenotify.h"
#include "widgets/wpagebase.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <memory>

class CFirmwareUpdateRow;
class FramegateDevice;
class PictureLabel;
class QTimer;
class QWrapperTableWidgetForPageInfo;
struct ChannelInfo;
struct VideoSignalStatus;
struct AudioSignalStatus;

class WTabPageInfo : public QWidget, public WPageBase, public IFramegateNotify
{
    Q_OBJECT
public:
    // Rows of the information table.
    enum Row
    {
        ROW_FAMILY = 0,
        ROW_PRODUCT,
        ROW_SERIAL,
        ROW_FIRMWARE,
        ROW_HARDWARE,
        ROW_VIDEO,
        ROW_AUDIO,
        ROW_USB,
        ROW_MAX_INPUT,
        ROW_MAX_CAPTURE,
        ROW_TEMPERATURE,
        ROW_FAN,
        ROW_COUNT
    };

    explicit WTabPageInfo(QWidget* pParent = nullptr);
    ~WTabPageInfo() override;

    // Refills the picture and the table; with true also resets the firmware update row.
    void InitPage(bool bResetUpdateRow);
    void InitPage_Base(bool bResetUpdateRow, bool bClearSelection);
    void SetDeviceImage(const ChannelInfo& info);
    QString GetReportHtml() override;
    void OnInputStatusChanged(uint64_t ullStatusBits) override;

    // Reads the sensors: temperature as "45.3 ℃" (one sign for a reading below zero),
    // fan as "1200 rpm"; each left as it was when its read fails.
    static void GetFanSpeedAndCoreTemperature(FramegateDevice* pDevice, QString& strTemperature,
                                              QString& strFan, uint16_t& u16Rpm);
    // The texts of the signal rows, as this page writes them.
    static QString VideoText(const VideoSignalStatus& status);
    static QString AudioText(const AudioSignalStatus& status);
    static QString TemperatureText(int16_t s16Tenths);

    // The 5-second sensor refresh and the 30-second frame-rate log.
    void StartTimers();
    void StopTimers();
    bool AreTimersActive() const;
    bool IsRefreshTimerActive() const;

    // What the table shows.
    QString ValueText(int nRow) const;
    bool IsRowShown(int nRow) const;
    int TableHeight() const;
    QString ImagePath() const;
    QString SerialText() const { return ValueText(ROW_SERIAL); }
    QString VideoSignalText() const { return ValueText(ROW_VIDEO); }
    QWrapperTableWidgetForPageInfo* GetTable() const { return m_pTable; }
    // What drives the firmware update row of the table.
    CFirmwareUpdateRow* GetUpdateRow() const { return m_pUpdateRow; }

signals:
    void inputStatusChanged(qulonglong ullStatusBits);
    // 1 a firmware update starts, 2 it is over or was declined, 3 minimise request.
    void sigUpgradeStatus(int nStatus);

private slots:
    void OnInputStatusChanged2(qulonglong ullStatusBits);
    void OnTimeoutUpdate();
    void OnTimeoutFps();

private:
    void ShowInputStatusChange();
    void ShowSensors();
    void LogFps();
    void SetImage(const QString& strPath);
    QStringList RowNames() const;

    // The 5 s sensor refresh: one read of the sensor report on the request thread.
    CDisplayRequest m_sensorReads{"info sensors", g_presenter};
    CDisplayRequest m_fpsReads{"info frame rate", g_presenter};
    QTimer* m_pRefreshTimer = nullptr;
    QTimer* m_pFpsTimer = nullptr;
    const int m_nRowHeightSensors = 28;
    const int m_nRowHeightPlain = 32;
    const int m_nTableHeightPlain = 355;
    const int m_nTableHeightSensors = 370;
    PictureLabel* m_pImage = nullptr;
    QWrapperTableWidgetForPageInfo* m_pTable = nullptr;
    CFirmwareUpdateRow* m_pUpdateRow = nullptr;
    QString m_strFirmwareVersion;
    // Last member: the registration ends before the rest of the listener goes.
    CScopedNotify m_notify;
};
