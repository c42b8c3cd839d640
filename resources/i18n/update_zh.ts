<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AppUpgradeDialog</name>
    <message>
        <source>Framegate Utility</source>
        <translation>Framegate 工具</translation>
    </message>
</context>
<context>
    <name>CFirmwareUpdateRow</name>
    <message>
        <source>Do you really want to stop downloading the new version?</source>
        <translation>确定要停止下载新版本吗？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>###Version </source>
        <translation>###版本 </translation>
    </message>
    <message>
        <source>The device may have been damaged. For further information,click the &apos;Help&apos; button.</source>
        <translation>设备可能已损坏。如需更多信息，请点击“帮助”按钮。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
</context>
<context>
    <name>CheckWindow</name>
    <message>
        <source>Checking for updates...</source>
        <translation>正在检查更新...</translation>
    </message>
    <message>
        <source>Connect failed. Please try again.</source>
        <translation>连接失败，请重试。</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Your software is up to date.
Current version: %1</source>
        <translation>您的软件已是最新版本。
当前版本：%1</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>DownloadWindow</name>
    <message>
        <source>DO NOT shut down the computer during update.</source>
        <translation>更新期间请勿关闭计算机。</translation>
    </message>
    <message>
        <source>Current version:</source>
        <translation>当前版本：</translation>
    </message>
    <message>
        <source>New version:</source>
        <translation>新版本：</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>Downloading...</source>
        <translation>正在下载...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>The update server gave no valid digest for this package, so it cannot be checked and was not downloaded.</source>
        <translation>更新服务器未给出此软件包的有效摘要，无法校验，因此未下载。</translation>
    </message>
    <message>
        <source>Checking the package…</source>
        <translation>正在校验软件包…</translation>
    </message>
    <message>
        <source>Download failed. Please try again.</source>
        <translation>下载失败，请重试。</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Upgrade Log:</source>
        <translation>升级日志：</translation>
    </message>
</context>
<context>
    <name>WFirmwareInfoDlg</name>
    <message>
        <source>Release Notes</source>
        <translation>发行说明</translation>
    </message>
</context>
<context>
    <name>WFirmwareUpgradeDlg</name>
    <message>
        <source>Please ensure that all other applications have been closed. DO NOT unplug the Framegate device. DO NOT shut down or reboot the computer during the update process.</source>
        <translation>请确保已关闭所有其他应用程序。更新过程中请勿拔出 Framegate 设备，请勿关闭或重启计算机。</translation>
    </message>
    <message>
        <source>Current version:</source>
        <translation>当前版本：</translation>
    </message>
    <message>
        <source>New version:</source>
        <translation>新版本：</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Update succeed. Please unplug and replug the device.</source>
        <translation>更新成功，请拔出并重新插入设备。</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Update failed</source>
        <translation>更新失败</translation>
    </message>
    <message>
        <source>Can&apos;t find this firmware file. Update failed</source>
        <translation>找不到该固件文件，更新失败</translation>
    </message>
    <message>
        <source>Can&apos;t detect the device. Update failed</source>
        <translation>检测不到设备，更新失败</translation>
    </message>
    <message>
        <source>The firmware file is damaged and has been deleted. Update failed</source>
        <translation>固件文件已损坏并已删除，更新失败</translation>
    </message>
    <message>
        <source>The firmware file is not meant for this device and has been deleted. Update failed</source>
        <translation>该固件文件不适用于此设备，已删除，更新失败</translation>
    </message>
    <message>
        <source>Checking the package…</source>
        <translation>正在校验软件包…</translation>
    </message>
    <message>
        <source>Erasing</source>
        <translation>擦除</translation>
    </message>
    <message>
        <source>Writing</source>
        <translation>写入</translation>
    </message>
    <message>
        <source>Verifying</source>
        <translation>校验</translation>
    </message>
</context>
</TS>
