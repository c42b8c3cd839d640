<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QColorSpaceWidget</name>
    <message>
        <source>Options in the left list (%1 options at most) will take effect.</source>
        <translation>左侧列表中的选项（最多 %1 个）将会生效。</translation>
    </message>
</context>
<context>
    <name>QFrameRateWidget</name>
    <message>
        <source>Options in the left list (%1 options at most) will take effect.</source>
        <translation>左侧列表中的选项（最多 %1 个）将会生效。</translation>
    </message>
    <message>
        <source>Custom...</source>
        <translation>自定义...</translation>
    </message>
</context>
<context>
    <name>QImageSizeWidget</name>
    <message>
        <source>Options in the left list (%1 options at most) will take effect.</source>
        <translation>左侧列表中的选项（最多 %1 个）将会生效。</translation>
    </message>
    <message>
        <source>Custom...</source>
        <translation>自定义...</translation>
    </message>
</context>
<context>
    <name>QCustomFpsDialog</name>
    <message>
        <source>Please enter a number between %1 FPS and %2 FPS and 
round up to two decimal places.</source>
        <translation>请输入 %1 FPS 到 %2 FPS 之间的数值，
最多保留两位小数。</translation>
    </message>
    <message>
        <source>Frame rate</source>
        <translation>帧率</translation>
    </message>
    <message>
        <source>FPS</source>
        <translation>FPS</translation>
    </message>
    <message>
        <source>Frame duration</source>
        <translation>帧时长</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Custom Frame Rate</source>
        <translation>自定义帧率</translation>
    </message>
    <message>
        <source>The frame rate you entered already exists.</source>
        <translation>您输入的帧率已存在。</translation>
    </message>
    <message>
        <source>Please enter a valid number.</source>
        <translation>请输入有效的数值。</translation>
    </message>
</context>
<context>
    <name>QCustomSizeDialog</name>
    <message>
        <source>The width of the Image is in 64 ~ %1 and in multiples 
of %2. The height is in 64 ~ %3 and in multiples of 2.</source>
        <translation>图像宽度范围为 64 ~ %1，且为 %2 的倍数；
高度范围为 64 ~ %3，且为 2 的倍数。</translation>
    </message>
    <message>
        <source>Image width</source>
        <translation>图像宽度</translation>
    </message>
    <message>
        <source>Image height</source>
        <translation>图像高度</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Custom Resolution</source>
        <translation>自定义分辨率</translation>
    </message>
    <message>
        <source>The resolution you entered already exists.</source>
        <translation>您输入的分辨率已存在。</translation>
    </message>
    <message>
        <source>Please enter a valid number.</source>
        <translation>请输入有效的数值。</translation>
    </message>
</context>
<context>
    <name>QAudioControlWidget</name>
    <message>
        <source>Record device:</source>
        <translation>录音设备：</translation>
    </message>
    <message>
        <source>Playback device:</source>
        <translation>播放设备：</translation>
    </message>
</context>
</TS>
