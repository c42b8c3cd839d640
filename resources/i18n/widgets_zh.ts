<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QWrapperTableWidget</name>
    <message>
        <source>    NAME</source>
        <translation>    名称</translation>
    </message>
    <message>
        <source>    VALUE</source>
        <translation>    值</translation>
    </message>
    <message>
        <source>Release notes</source>
        <translation>发行说明</translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation>检查更新</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>Cancel downloading</source>
        <translation>取消下载</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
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
        <source>Checking for updates</source>
        <translation>正在检查更新</translation>
    </message>
    <message>
        <source>New version available</source>
        <translation>有可用的新版本</translation>
    </message>
    <message>
        <source>It is the latest version.</source>
        <translation>已是最新版本。</translation>
    </message>
    <message>
        <source>Connection failed, please try again</source>
        <translation>连接失败，请重试</translation>
    </message>
    <message>
        <source>The update server gave no valid digest for this package, so it cannot be checked and was not downloaded.</source>
        <translation>更新服务器未给出此软件包的有效摘要，无法校验，因此未下载。</translation>
    </message>
    <message>
        <source>Download failed, please try again</source>
        <translation>下载失败，请重试</translation>
    </message>
    <message>
        <source>New version prepared</source>
        <translation>新版本已就绪</translation>
    </message>
    <message>
        <source>The device may have been damaged</source>
        <translation>设备可能已损坏</translation>
    </message>
    <message>
        <source>Update succeed, unplug and replug the device</source>
        <translation>更新成功，请拔下并重新插入设备</translation>
    </message>
</context>
</TS>
