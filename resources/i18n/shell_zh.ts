<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AboutDialog</name>
    <message>
        <source>Kestrine Framegate Utility V%1.%2.%3.%4</source>
        <translation>Kestrine Framegate 工具 V%1.%2.%3.%4</translation>
    </message>
    <message>
        <source>Kestrine Technology Co., Ltd.</source>
        <translation>凯斯特林科技有限公司</translation>
    </message>
    <message>
        <source>Copyright (C) 2015-%1 Kestrine. All rights reserved.</source>
        <translation>版权所有 (C) 2015-%1 Kestrine。保留所有权利。</translation>
    </message>
</context>
<context>
    <name>CAccessDeniedNotice</name>
    <message>
        <source>The Framegate device %1 is connected, but this user may not open it, so it cannot be shown. Install the program&apos;s udev rule with this command, then unplug the device and plug it in again:</source>
        <translation>Framegate 设备 %1 已连接，但当前用户无权打开它，因此无法显示。请用下面的命令安装本程序的 udev 规则，然后拔下设备再重新插入：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>CNotAnsweringNotice</name>
    <message>
        <source>The device %1 does not answer. Its settings cannot be read or changed until it answers again. If it stays silent, unplug it and plug it in again.</source>
        <translation>设备 %1 没有响应。在它重新响应之前，无法读取或更改它的设置。如果它一直没有响应，请拔下设备再重新插入。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>CRestartingView</name>
    <message>
        <source>The device %1 did not come back after restarting. Please reconnect the device.</source>
        <translation>设备 %1 重启后没有重新连接。请重新连接设备。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>FramegateUtility</name>
    <message>
        <source>Open main window</source>
        <translation>打开主窗口</translation>
    </message>
    <message>
        <source>Boot to run</source>
        <translation>开机启动</translation>
    </message>
    <message>
        <source>Accept prompt message</source>
        <translation>接收提示消息</translation>
    </message>
    <message>
        <source>Check for updates...</source>
        <translation>检查更新...</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Kestrine Framegate Utility</source>
        <translation>Kestrine Framegate 工具</translation>
    </message>
    <message>
        <source>Click on the icon to restore the window.
(Click here to disable showing this message.)</source>
        <translation>单击图标可恢复窗口。
（单击此处不再显示此消息。）</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>Are you sure to discard these changes?</source>
        <translation>确定要放弃这些更改吗？</translation>
    </message>
    <message>
        <source>Are you sure to discard these changes? If you clicked &quot;No&quot; and some options will only take effect after reconnecting the device.</source>
        <translation>确定要放弃这些更改吗？如果单击“否”，某些选项需要重新连接设备后才能生效。</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
</context>
<context>
    <name>SettingsBar</name>
    <message>
        <source>This operation will use default settings.                                     Some options will only take effect after reconnecting the device.                     Do you want to continue this operation?</source>
        <translation>此操作将使用默认设置。某些选项需要重新连接设备后才能生效。是否继续此操作？</translation>
    </message>
    <message>
        <source>Save Report...</source>
        <translation>保存报告...</translation>
    </message>
    <message>
        <source>Reset to Defaults</source>
        <translation>恢复默认设置</translation>
    </message>
    <message>
        <source>Save to Device</source>
        <translation>保存到设备</translation>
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
        <source>The device name does not meet the requirements!</source>
        <translation>设备名称不符合要求！</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Now the device is about to reboot.</source>
        <translation>设备即将重新启动。</translation>
    </message>
    <message>
        <source>Some options will only take effect after reconnecting the device.</source>
        <translation>某些选项需要重新连接设备后才能生效。</translation>
    </message>
</context>
<context>
    <name>ShellMessages</name>
    <message>
        <source>The settings could not be saved to the device. The changes are kept; please try again.</source>
        <translation>设置未能保存到设备。更改已保留，请重试。</translation>
    </message>
    <message>
        <source>The device could not restore its default settings. Nothing was changed.</source>
        <translation>设备未能恢复默认设置，未作任何更改。</translation>
    </message>
    <message>
        <source>The device could not return to its saved settings. The changes are kept.</source>
        <translation>设备未能恢复到已保存的设置，更改已保留。</translation>
    </message>
    <message>
        <source>The device could not be restarted. Please reconnect the device so that all options take effect.</source>
        <translation>设备未能重新启动。请重新连接设备以使所有选项生效。</translation>
    </message>
    <message>
        <source>The report could not be saved.</source>
        <translation>报告未能保存。</translation>
    </message>
    <message>
        <source>The start with the system could not be changed.</source>
        <translation>未能更改开机启动设置。</translation>
    </message>
    <message>
        <source>The installer could not be started. The new version is kept at %1; you can install it with &quot;sudo apt install %1&quot;.</source>
        <translation>无法启动安装程序。新版本保存在 %1，可用 &quot;sudo apt install %1&quot; 安装。</translation>
    </message>
    <message>
        <source>The installer has not confirmed that it took the package. The new version is kept at %1.</source>
        <translation>安装程序未确认已接收此软件包。新版本保存在 %1。</translation>
    </message>
    <message>
        <source>The new version has been handed to the system&apos;s software installer. Framegate Utility closes now: finish the installation there, then start Framegate Utility again.</source>
        <translation>新版本已交给系统的软件安装程序。Framegate Utility 现在关闭：请在那里完成安装，然后重新启动 Framegate Utility。</translation>
    </message>
    <message>
        <source>The new version has been downloaded to %1, in the folder that is now open. Framegate Utility closes now: install the new version from there, then start Framegate Utility again.</source>
        <translation>新版本已下载到 %1，位于刚打开的文件夹中。Framegate Utility 现在关闭：请从该文件夹安装新版本，然后重新启动 Framegate Utility。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>TitleBar</name>
    <message>
        <source>Proceed with saving changes?</source>
        <translation>是否保存更改？</translation>
    </message>
    <message>
        <source>Proceed with saving changes? Some options will only take effect after reconnecting the device.</source>
        <translation>是否保存更改？某些选项需要重新连接设备后才能生效。</translation>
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
        <source>Couldn&apos;t detect the device. The changes will be lost.</source>
        <translation>无法检测到设备，更改将会丢失。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>New device available</source>
        <translation>有新设备可用</translation>
    </message>
</context>
</TS>
