<?xml version='1.0' encoding='utf-8'?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AllPropertyPage</name>
    <message>
        <source>Reading…</source>
        <translation>正在读取…</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>视频</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>音量</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>输入</translation>
    </message>
    <message>
        <source>Timing</source>
        <translation>时序</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>高级</translation>
    </message>
</context>
<context>
    <name>WTabPageInfo</name>
    <message>
        <source>Info</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>Family name</source>
        <translation>系列名称</translation>
    </message>
    <message>
        <source>Product name</source>
        <translation>产品名称</translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation>序列号</translation>
    </message>
    <message>
        <source>Firmware version</source>
        <translation>固件版本</translation>
    </message>
    <message>
        <source>Hardware version</source>
        <translation>硬件版本</translation>
    </message>
    <message>
        <source>Video signal format</source>
        <translation>视频信号格式</translation>
    </message>
    <message>
        <source>Audio signal format</source>
        <translation>音频信号格式</translation>
    </message>
    <message>
        <source>USB speed</source>
        <translation>USB 速度</translation>
    </message>
    <message>
        <source>Max input dimension</source>
        <translation>最大输入尺寸</translation>
    </message>
    <message>
        <source>Max capture dimension</source>
        <translation>最大采集尺寸</translation>
    </message>
    <message>
        <source>Core temperature</source>
        <translation>核心温度</translation>
    </message>
    <message>
        <source>Fan speed</source>
        <translation>风扇转速</translation>
    </message>
    <message>
        <source>Not present</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Unsupported Signal</source>
        <translation>不支持的信号</translation>
    </message>
    <message>
        <source>Locking Signal</source>
        <translation>正在锁定信号</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>N/A</translation>
    </message>
    <message>
        <source>%1 rpm</source>
        <translation>%1 转/分</translation>
    </message>
    <message>
        <source>%1x%2 Pixels</source>
        <translation>%1x%2 像素</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>Family name:</source>
        <translation>系列名称：</translation>
    </message>
    <message>
        <source>Product name:</source>
        <translation>产品名称：</translation>
    </message>
    <message>
        <source>Serial number:</source>
        <translation>序列号：</translation>
    </message>
    <message>
        <source>Firmware version:</source>
        <translation>固件版本：</translation>
    </message>
    <message>
        <source>Hardware version:</source>
        <translation>硬件版本：</translation>
    </message>
    <message>
        <source>Video signal format:</source>
        <translation>视频信号格式：</translation>
    </message>
    <message>
        <source>Audio signal format:</source>
        <translation>音频信号格式：</translation>
    </message>
    <message>
        <source>Core temperature:</source>
        <translation>核心温度：</translation>
    </message>
    <message>
        <source>Fan speed:</source>
        <translation>风扇转速：</translation>
    </message>
    <message>
        <source>USB speed:</source>
        <translation>USB 速度：</translation>
    </message>
    <message>
        <source>Max input dimension:</source>
        <translation>最大输入尺寸：</translation>
    </message>
    <message>
        <source>Max capture dimension:</source>
        <translation>最大采集尺寸：</translation>
    </message>
</context>
<context>
    <name>WTabPageInput</name>
    <message>
        <source>Signal status</source>
        <translation>信号状态</translation>
    </message>
    <message>
        <source>Signal status:</source>
        <translation>信号状态：</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>分辨率</translation>
    </message>
    <message>
        <source>Resolution:</source>
        <translation>分辨率：</translation>
    </message>
    <message>
        <source>Aspect ratio</source>
        <translation>宽高比</translation>
    </message>
    <message>
        <source>Aspect ratio:</source>
        <translation>宽高比：</translation>
    </message>
    <message>
        <source>Total scan size</source>
        <translation>总扫描尺寸</translation>
    </message>
    <message>
        <source>Total scan size:</source>
        <translation>总扫描尺寸：</translation>
    </message>
    <message>
        <source>Active area offset</source>
        <translation>有效区域偏移</translation>
    </message>
    <message>
        <source>Active area offset:</source>
        <translation>有效区域偏移：</translation>
    </message>
    <message>
        <source>Color format</source>
        <translation>颜色格式</translation>
    </message>
    <message>
        <source>Color format:</source>
        <translation>颜色格式：</translation>
    </message>
    <message>
        <source>Quantization range</source>
        <translation>量化范围</translation>
    </message>
    <message>
        <source>Quantization range:</source>
        <translation>量化范围：</translation>
    </message>
    <message>
        <source>Saturation range</source>
        <translation>饱和度范围</translation>
    </message>
    <message>
        <source>Saturation range:</source>
        <translation>饱和度范围：</translation>
    </message>
    <message>
        <source>Audio format</source>
        <translation>音频格式</translation>
    </message>
    <message>
        <source>Audio format:</source>
        <translation>音频格式：</translation>
    </message>
    <message>
        <source>Channel 1 &amp; 2</source>
        <translation>声道 1 和 2</translation>
    </message>
    <message>
        <source>Channel 1 &amp; 2:</source>
        <translation>声道 1 和 2：</translation>
    </message>
    <message>
        <source>Channel 3 &amp; 4</source>
        <translation>声道 3 和 4</translation>
    </message>
    <message>
        <source>Channel 3 &amp; 4:</source>
        <translation>声道 3 和 4：</translation>
    </message>
    <message>
        <source>Channel 5 &amp; 6</source>
        <translation>声道 5 和 6</translation>
    </message>
    <message>
        <source>Channel 5 &amp; 6:</source>
        <translation>声道 5 和 6：</translation>
    </message>
    <message>
        <source>Channel 7 &amp; 8</source>
        <translation>声道 7 和 8</translation>
    </message>
    <message>
        <source>Channel 7 &amp; 8:</source>
        <translation>声道 7 和 8：</translation>
    </message>
    <message>
        <source>Channel status data</source>
        <translation>声道状态数据</translation>
    </message>
    <message>
        <source>Channel status data:</source>
        <translation>声道状态数据：</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>模式</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>模式：</translation>
    </message>
    <message>
        <source>HDCP encrypted</source>
        <translation>HDCP 加密</translation>
    </message>
    <message>
        <source>HDCP encrypted:</source>
        <translation>HDCP 加密：</translation>
    </message>
    <message>
        <source>Color depth</source>
        <translation>色深</translation>
    </message>
    <message>
        <source>Color depth:</source>
        <translation>色深：</translation>
    </message>
    <message>
        <source>Pixel encoding</source>
        <translation>像素编码</translation>
    </message>
    <message>
        <source>Pixel encoding:</source>
        <translation>像素编码：</translation>
    </message>
    <message>
        <source>VIC</source>
        <translation>VIC</translation>
    </message>
    <message>
        <source>VIC:</source>
        <translation>VIC：</translation>
    </message>
    <message>
        <source>IT content</source>
        <translation>IT 内容</translation>
    </message>
    <message>
        <source>IT content:</source>
        <translation>IT 内容：</translation>
    </message>
    <message>
        <source>3D format</source>
        <translation>3D 格式</translation>
    </message>
    <message>
        <source>3D format:</source>
        <translation>3D 格式：</translation>
    </message>
    <message>
        <source>3D structure</source>
        <translation>3D 结构</translation>
    </message>
    <message>
        <source>3D structure:</source>
        <translation>3D 结构：</translation>
    </message>
    <message>
        <source>Sub sampling</source>
        <translation>子采样</translation>
    </message>
    <message>
        <source>Sub sampling:</source>
        <translation>子采样：</translation>
    </message>
    <message>
        <source>Timing - scanning format</source>
        <translation>时序 - 扫描格式</translation>
    </message>
    <message>
        <source>Timing - scanning format:</source>
        <translation>时序 - 扫描格式：</translation>
    </message>
    <message>
        <source>Timing - frame rate</source>
        <translation>时序 - 帧率</translation>
    </message>
    <message>
        <source>Timing - frame rate:</source>
        <translation>时序 - 帧率：</translation>
    </message>
    <message>
        <source>Timing - H total</source>
        <translation>时序 - 水平总数</translation>
    </message>
    <message>
        <source>Timing - H total:</source>
        <translation>时序 - 水平总数：</translation>
    </message>
    <message>
        <source>Timing - H active</source>
        <translation>时序 - 水平有效</translation>
    </message>
    <message>
        <source>Timing - H active:</source>
        <translation>时序 - 水平有效：</translation>
    </message>
    <message>
        <source>Timing - H front porch</source>
        <translation>时序 - 水平前沿</translation>
    </message>
    <message>
        <source>Timing - H front porch:</source>
        <translation>时序 - 水平前沿：</translation>
    </message>
    <message>
        <source>Timing - H sync width</source>
        <translation>时序 - 水平同步宽度</translation>
    </message>
    <message>
        <source>Timing - H sync width:</source>
        <translation>时序 - 水平同步宽度：</translation>
    </message>
    <message>
        <source>Timing - H back porch</source>
        <translation>时序 - 水平后沿</translation>
    </message>
    <message>
        <source>Timing - H back porch:</source>
        <translation>时序 - 水平后沿：</translation>
    </message>
    <message>
        <source>Timing - field 0 V total</source>
        <translation>时序 - 场 0 垂直总数</translation>
    </message>
    <message>
        <source>Timing - field 0 V total:</source>
        <translation>时序 - 场 0 垂直总数：</translation>
    </message>
    <message>
        <source>Timing - field 0 V active</source>
        <translation>时序 - 场 0 垂直有效</translation>
    </message>
    <message>
        <source>Timing - field 0 V active:</source>
        <translation>时序 - 场 0 垂直有效：</translation>
    </message>
    <message>
        <source>Timing - field 0 V front porch</source>
        <translation>时序 - 场 0 垂直前沿</translation>
    </message>
    <message>
        <source>Timing - field 0 V front porch:</source>
        <translation>时序 - 场 0 垂直前沿：</translation>
    </message>
    <message>
        <source>Timing - field 0 V sync width</source>
        <translation>时序 - 场 0 垂直同步宽度</translation>
    </message>
    <message>
        <source>Timing - field 0 V sync width:</source>
        <translation>时序 - 场 0 垂直同步宽度：</translation>
    </message>
    <message>
        <source>Timing - field 0 V back porch</source>
        <translation>时序 - 场 0 垂直后沿</translation>
    </message>
    <message>
        <source>Timing - field 0 V back porch:</source>
        <translation>时序 - 场 0 垂直后沿：</translation>
    </message>
    <message>
        <source>Timing - field 1 V total</source>
        <translation>时序 - 场 1 垂直总数</translation>
    </message>
    <message>
        <source>Timing - field 1 V total:</source>
        <translation>时序 - 场 1 垂直总数：</translation>
    </message>
    <message>
        <source>Timing - field 1 V active</source>
        <translation>时序 - 场 1 垂直有效</translation>
    </message>
    <message>
        <source>Timing - field 1 V active:</source>
        <translation>时序 - 场 1 垂直有效：</translation>
    </message>
    <message>
        <source>Timing - field 1 V front porch</source>
        <translation>时序 - 场 1 垂直前沿</translation>
    </message>
    <message>
        <source>Timing - field 1 V front porch:</source>
        <translation>时序 - 场 1 垂直前沿：</translation>
    </message>
    <message>
        <source>Timing - field 1 V sync width</source>
        <translation>时序 - 场 1 垂直同步宽度</translation>
    </message>
    <message>
        <source>Timing - field 1 V sync width:</source>
        <translation>时序 - 场 1 垂直同步宽度：</translation>
    </message>
    <message>
        <source>Timing - field 1 V back porch</source>
        <translation>时序 - 场 1 垂直后沿</translation>
    </message>
    <message>
        <source>Timing - field 1 V back porch:</source>
        <translation>时序 - 场 1 垂直后沿：</translation>
    </message>
    <message>
        <source>Timing - V total</source>
        <translation>时序 - 垂直总数</translation>
    </message>
    <message>
        <source>Timing - V total:</source>
        <translation>时序 - 垂直总数：</translation>
    </message>
    <message>
        <source>Timing - V active</source>
        <translation>时序 - 垂直有效</translation>
    </message>
    <message>
        <source>Timing - V active:</source>
        <translation>时序 - 垂直有效：</translation>
    </message>
    <message>
        <source>Timing - V front porch</source>
        <translation>时序 - 垂直前沿</translation>
    </message>
    <message>
        <source>Timing - V front porch:</source>
        <translation>时序 - 垂直前沿：</translation>
    </message>
    <message>
        <source>Timing - V sync width</source>
        <translation>时序 - 垂直同步宽度</translation>
    </message>
    <message>
        <source>Timing - V sync width:</source>
        <translation>时序 - 垂直同步宽度：</translation>
    </message>
    <message>
        <source>Timing - V back porch</source>
        <translation>时序 - 垂直后沿</translation>
    </message>
    <message>
        <source>Timing - V back porch:</source>
        <translation>时序 - 垂直后沿：</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>类型：</translation>
    </message>
    <message>
        <source>Scanning format</source>
        <translation>扫描格式</translation>
    </message>
    <message>
        <source>Scanning format:</source>
        <translation>扫描格式：</translation>
    </message>
    <message>
        <source>Sampling struct</source>
        <translation>采样结构</translation>
    </message>
    <message>
        <source>Sampling struct:</source>
        <translation>采样结构：</translation>
    </message>
    <message>
        <source>TV Standard</source>
        <translation>电视制式</translation>
    </message>
    <message>
        <source>TV Standard:</source>
        <translation>电视制式：</translation>
    </message>
    <message>
        <source>Field rate</source>
        <translation>场频</translation>
    </message>
    <message>
        <source>Field rate:</source>
        <translation>场频：</translation>
    </message>
    <message>
        <source>Sync type</source>
        <translation>同步类型</translation>
    </message>
    <message>
        <source>Sync type:</source>
        <translation>同步类型：</translation>
    </message>
    <message>
        <source>Frame rate</source>
        <translation>帧率</translation>
    </message>
    <message>
        <source>Frame rate:</source>
        <translation>帧率：</translation>
    </message>
    <message>
        <source>VS width</source>
        <translation>垂直同步宽度</translation>
    </message>
    <message>
        <source>VS width:</source>
        <translation>垂直同步宽度：</translation>
    </message>
    <message>
        <source>Total scan lines</source>
        <translation>总扫描行数</translation>
    </message>
    <message>
        <source>Total scan lines:</source>
        <translation>总扫描行数：</translation>
    </message>
    <message>
        <source>Timing - Type</source>
        <translation>时序 - 类型</translation>
    </message>
    <message>
        <source>Timing - Type:</source>
        <translation>时序 - 类型：</translation>
    </message>
    <message>
        <source>Timing - Pixel clock</source>
        <translation>时序 - 像素时钟</translation>
    </message>
    <message>
        <source>Timing - Pixel clock:</source>
        <translation>时序 - 像素时钟：</translation>
    </message>
    <message>
        <source>Auto scan</source>
        <translation>自动扫描</translation>
    </message>
    <message>
        <source>Link with video</source>
        <translation>跟随视频</translation>
    </message>
    <message>
        <source>Video input : </source>
        <translation>视频输入：</translation>
    </message>
    <message>
        <source>Audio input : </source>
        <translation>音频输入：</translation>
    </message>
    <message>
        <source>VIDEO &amp; AUDIO INPUTS</source>
        <translation>视频和音频输入</translation>
    </message>
    <message>
        <source>Video Signal Status</source>
        <translation>视频信号状态</translation>
    </message>
    <message>
        <source>Audio Signal Status</source>
        <translation>音频信号状态</translation>
    </message>
    <message>
        <source>Input Specific Status</source>
        <translation>输入专有状态</translation>
    </message>
    <message>
        <source>Scanning</source>
        <translation>正在扫描</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>输入</translation>
    </message>
    <message>
        <source>Input - VIDEO &amp; AUDIO INPUTS</source>
        <translation>输入 - 视频和音频输入</translation>
    </message>
    <message>
        <source>Video input:</source>
        <translation>视频输入：</translation>
    </message>
    <message>
        <source>, Auto scan</source>
        <translation>，自动扫描</translation>
    </message>
    <message>
        <source>Audio input:</source>
        <translation>音频输入：</translation>
    </message>
    <message>
        <source>, Link with video</source>
        <translation>，跟随视频</translation>
    </message>
    <message>
        <source>Input - Video Signal Status</source>
        <translation>输入 - 视频信号状态</translation>
    </message>
    <message>
        <source>Input - Audio Signal Status</source>
        <translation>输入 - 音频信号状态</translation>
    </message>
    <message>
        <source>Input - Input Specific Status</source>
        <translation>输入 - 输入专有状态</translation>
    </message>
    <message>
        <source>%1 Pixels</source>
        <translation>%1 像素</translation>
    </message>
    <message>
        <source>%1 Lines</source>
        <translation>%1 行</translation>
    </message>
    <message>
        <source>%1 Hz</source>
        <translation>%1 Hz</translation>
    </message>
    <message>
        <source>Embendded sync - Tri Level</source>
        <translation>嵌入同步 - 三电平</translation>
    </message>
    <message>
        <source>Embendded sync - Bi Level</source>
        <translation>嵌入同步 - 双电平</translation>
    </message>
    <message>
        <source>Embedded sync - Tri Level</source>
        <translation>嵌入同步 - 三电平</translation>
    </message>
    <message>
        <source>Embedded sync - Bi Level</source>
        <translation>嵌入同步 - 双电平</translation>
    </message>
    <message>
        <source>%1x%2 Pixels</source>
        <translation>%1x%2 像素</translation>
    </message>
    <message>
        <source>%1 Bits</source>
        <translation>%1 位</translation>
    </message>
    <message>
        <source>Not present</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Unsupported</source>
        <translation>不支持</translation>
    </message>
    <message>
        <source>Locking</source>
        <translation>正在锁定</translation>
    </message>
    <message>
        <source>Locked</source>
        <translation>已锁定</translation>
    </message>
    <message>
        <source>YUV BT. 601</source>
        <translation>YUV BT. 601</translation>
    </message>
    <message>
        <source>YUV BT. 709</source>
        <translation>YUV BT. 709</translation>
    </message>
    <message>
        <source>YUV BT. 2020</source>
        <translation>YUV BT. 2020</translation>
    </message>
    <message>
        <source>YUV BT. 2020C</source>
        <translation>YUV BT. 2020C</translation>
    </message>
    <message>
        <source>RGB</source>
        <translation>RGB</translation>
    </message>
    <message>
        <source>Full range(0-255)</source>
        <translation>全范围(0-255)</translation>
    </message>
    <message>
        <source>Limited range(16-235)</source>
        <translation>有限范围(16-235)</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>Extended gamut(1-254)</source>
        <translation>扩展色域(1-254)</translation>
    </message>
    <message>
        <source>YES</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>True</source>
        <translation>是</translation>
    </message>
    <message>
        <source>False</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>隔行</translation>
    </message>
    <message>
        <source>Progressive</source>
        <translation>逐行</translation>
    </message>
    <message>
        <source>Segmented frame</source>
        <translation>分段帧</translation>
    </message>
    <message>
        <source>8 Bits</source>
        <translation>8 位</translation>
    </message>
    <message>
        <source>10 Bits</source>
        <translation>10 位</translation>
    </message>
    <message>
        <source>12 Bits</source>
        <translation>12 位</translation>
    </message>
    <message>
        <source>Present</source>
        <translation>有</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>N/A</translation>
    </message>
    <message>
        <source>%1 x %2%3, %4 Hz</source>
        <translation>%1 x %2%3，%4 Hz</translation>
    </message>
    <message>
        <source>%1 Hz, %2 bits%3</source>
        <translation>%1 Hz，%2 位%3</translation>
    </message>
    <message>
        <source>%1 input %2</source>
        <translation>%1 输入 %2</translation>
    </message>
</context>
<context>
    <name>WTabPageVideo</name>
    <message>
        <source>Full range (0-255)</source>
        <translation>全范围 (0-255)</translation>
    </message>
    <message>
        <source>Limited range (16-235)</source>
        <translation>有限范围 (16-235)</translation>
    </message>
    <message>
        <source>Aspect ratio : </source>
        <translation>宽高比：</translation>
    </message>
    <message>
        <source>Color format : </source>
        <translation>颜色格式：</translation>
    </message>
    <message>
        <source>Quantization : </source>
        <translation>量化范围：</translation>
    </message>
    <message>
        <source>Crop input : </source>
        <translation>裁剪输入：</translation>
    </message>
    <message>
        <source>Saturation : </source>
        <translation>饱和度范围：</translation>
    </message>
    <message>
        <source>Extended gamut (1-254)</source>
        <translation>扩展色域 (1-254)</translation>
    </message>
    <message>
        <source>Weave</source>
        <translation>交织</translation>
    </message>
    <message>
        <source>Blend top &amp; bottom field</source>
        <translation>混合顶场和底场</translation>
    </message>
    <message>
        <source>Top field only</source>
        <translation>仅顶场</translation>
    </message>
    <message>
        <source>Bottom field only</source>
        <translation>仅底场</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>忽略</translation>
    </message>
    <message>
        <source>Cropping</source>
        <translation>裁剪</translation>
    </message>
    <message>
        <source>Padding</source>
        <translation>填充</translation>
    </message>
    <message>
        <source>Flip</source>
        <translation>翻转</translation>
    </message>
    <message>
        <source>Mirror</source>
        <translation>镜像</translation>
    </message>
    <message>
        <source>Capture format : </source>
        <translation>采集格式：</translation>
    </message>
    <message>
        <source>Deinterlace : </source>
        <translation>去隔行：</translation>
    </message>
    <message>
        <source>AR conversion : </source>
        <translation>宽高比转换：</translation>
    </message>
    <message>
        <source>Specific effect : </source>
        <translation>特殊效果：</translation>
    </message>
    <message>
        <source>INPUT</source>
        <translation>输入</translation>
    </message>
    <message>
        <source>CAPTURE</source>
        <translation>采集</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>未连接</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>Extened gamut (1-254)</source>
        <translation>扩展色域 (1-254)</translation>
    </message>
    <message>
        <source>Set as </source>
        <translation>设为 </translation>
    </message>
    <message>
        <source>Video</source>
        <translation>视频</translation>
    </message>
    <message>
        <source>Video - INPUT</source>
        <translation>视频 - 输入</translation>
    </message>
    <message>
        <source>Aspect ratio:</source>
        <translation>宽高比：</translation>
    </message>
    <message>
        <source>Color format:</source>
        <translation>颜色格式：</translation>
    </message>
    <message>
        <source>Quantization:</source>
        <translation>量化范围：</translation>
    </message>
    <message>
        <source>Video - CAPTURE</source>
        <translation>视频 - 采集</translation>
    </message>
    <message>
        <source>Capture format:</source>
        <translation>采集格式：</translation>
    </message>
    <message>
        <source>Crop input:</source>
        <translation>裁剪输入：</translation>
    </message>
    <message>
        <source>Saturation:</source>
        <translation>饱和度范围：</translation>
    </message>
    <message>
        <source>Deinterlace:</source>
        <translation>去隔行：</translation>
    </message>
    <message>
        <source>AR conversion:</source>
        <translation>宽高比转换：</translation>
    </message>
    <message>
        <source>Flip:</source>
        <translation>翻转：</translation>
    </message>
    <message>
        <source>True</source>
        <translation>是</translation>
    </message>
    <message>
        <source>False</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Mirror:</source>
        <translation>镜像：</translation>
    </message>
</context>
<context>
    <name>WTabPageVolume</name>
    <message>
        <source>PLAYBACK</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>RECORD</source>
        <translation>录音</translation>
    </message>
    <message>
        <source>Muted</source>
        <translation>已静音</translation>
    </message>
    <message>
        <source>Microphone:</source>
        <translation>麦克风：</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>音量</translation>
    </message>
    <message>
        <source>Volume - PLAYBACK</source>
        <translation>音量 - 播放</translation>
    </message>
    <message>
        <source>Volume - RECORD</source>
        <translation>音量 - 录音</translation>
    </message>
</context>
<context>
    <name>WTabPageAdvanced</name>
    <message>
        <source> (default)</source>
        <translation> (默认)</translation>
    </message>
    <message>
        <source>2 to 16 digits, letters, underlined, connecting lines.</source>
        <translation>2 到 16 个数字、字母、下划线或连接线。</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>高级</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>黑色</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>蓝色</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>浏览</translation>
    </message>
    <message>
        <source>Color format:</source>
        <translation>颜色格式：</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Device name : </source>
        <translation>设备名称 : </translation>
    </message>
    <message>
        <source>Device name:</source>
        <translation>设备名称：</translation>
    </message>
    <message>
        <source>For non-specialist users, please set these options carefully.</source>
        <translation>非专业用户请谨慎设置这些选项。</translation>
    </message>
    <message>
        <source>Frame rate:</source>
        <translation>帧率：</translation>
    </message>
    <message>
        <source>Invalid file format.</source>
        <translation>文件格式无效。</translation>
    </message>
    <message>
        <source>Model name</source>
        <translation>型号名称</translation>
    </message>
    <message>
        <source>No signal image up to %1x%2 (png/bmp).</source>
        <translation>无信号图片最大 %1x%2 (png/bmp)。</translation>
    </message>
    <message>
        <source>Resolution:</source>
        <translation>分辨率：</translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation>序列号</translation>
    </message>
    <message>
        <source>Set picture failed.</source>
        <translation>设置图片失败。</translation>
    </message>
    <message>
        <source>Status image : </source>
        <translation>状态图片 : </translation>
    </message>
    <message>
        <source>Status image:</source>
        <translation>状态图片：</translation>
    </message>
    <message>
        <source>The picture is too complex to compress. Current size %1KB, Max size %2KB.</source>
        <translation>图片过于复杂，无法压缩。当前大小 %1KB，最大 %2KB。</translation>
    </message>
    <message>
        <source>USB Speed : </source>
        <translation>USB 速度 : </translation>
    </message>
    <message>
        <source>USB Speed:</source>
        <translation>USB 速度：</translation>
    </message>
    <message>
        <source>USB3.0 5G</source>
        <translation>USB3.0 5G</translation>
    </message>
    <message>
        <source>USB3.1 10G</source>
        <translation>USB3.1 10G</translation>
    </message>
    <message>
        <source>USB3.2 20G</source>
        <translation>USB3.2 20G</translation>
    </message>
</context>
<context>
    <name>WTabPageHdmi</name>
    <message>
        <source> (OK)</source>
        <translation> (OK)</translation>
    </message>
    <message>
        <source>ACP</source>
        <translation>ACP</translation>
    </message>
    <message>
        <source>AVI</source>
        <translation>AVI</translation>
    </message>
    <message>
        <source>Add audio</source>
        <translation>添加音频</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>音频</translation>
    </message>
    <message>
        <source>Capture Device EDID</source>
        <translation>采集设备 EDID</translation>
    </message>
    <message>
        <source>Gamut</source>
        <translation>色域</translation>
    </message>
    <message>
        <source>HDMI - INFO FRAME</source>
        <translation>HDMI - 信息帧</translation>
    </message>
    <message>
        <source>ISRC1</source>
        <translation>ISRC1</translation>
    </message>
    <message>
        <source>ISRC2</source>
        <translation>ISRC2</translation>
    </message>
    <message>
        <source>Keep last</source>
        <translation>保留上次</translation>
    </message>
    <message>
        <source>Limited pixel clock</source>
        <translation>限制像素时钟</translation>
    </message>
    <message>
        <source>Loop Through Device EDID</source>
        <translation>环出设备 EDID</translation>
    </message>
    <message>
        <source>MS</source>
        <translation>MS</translation>
    </message>
    <message>
        <source>SPD</source>
        <translation>SPD</translation>
    </message>
    <message>
        <source>VS</source>
        <translation>VS</translation>
    </message>
</context>
<context>
    <name>WTabPageTiming</name>
    <message>
        <source>%1 Lines</source>
        <translation>%1 行</translation>
    </message>
    <message>
        <source>%1 Pixels</source>
        <translation>%1 像素</translation>
    </message>
    <message>
        <source>AUTO</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>Adjust Timing</source>
        <translation>调整时序</translation>
    </message>
    <message>
        <source>Aspect ratio:</source>
        <translation>宽高比：</translation>
    </message>
    <message>
        <source>Auto horizontal alignment</source>
        <translation>自动水平对齐</translation>
    </message>
    <message>
        <source>Auto horizontal alignment:</source>
        <translation>自动水平对齐：</translation>
    </message>
    <message>
        <source>Auto phase adjust</source>
        <translation>自动相位调整</translation>
    </message>
    <message>
        <source>Auto sampling phase</source>
        <translation>自动采样相位</translation>
    </message>
    <message>
        <source>Auto sampling phase:</source>
        <translation>自动采样相位：</translation>
    </message>
    <message>
        <source>Clamp Position:</source>
        <translation>钳位位置：</translation>
    </message>
    <message>
        <source>Current Timing:</source>
        <translation>当前时序：</translation>
    </message>
    <message>
        <source>Custom GTF/CVT Resolutions</source>
        <translation>自定义 GTF/CVT 分辨率</translation>
    </message>
    <message>
        <source>Custom GTV/CVT Resolutions:</source>
        <translation>自定义 GTF/CVT 分辨率：</translation>
    </message>
    <message>
        <source>Custom Timings</source>
        <translation>自定义时序</translation>
    </message>
    <message>
        <source>Custom Timings:</source>
        <translation>自定义时序：</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>禁用</translation>
    </message>
    <message>
        <source>False</source>
        <translation>否</translation>
    </message>
    <message>
        <source>H Active:</source>
        <translation>水平有效：</translation>
    </message>
    <message>
        <source>H Offset:</source>
        <translation>水平偏移：</translation>
    </message>
    <message>
        <source>H Total:</source>
        <translation>水平总数：</translation>
    </message>
    <message>
        <source>Phase : </source>
        <translation>相位 : </translation>
    </message>
    <message>
        <source>Phase:</source>
        <translation>相位：</translation>
    </message>
    <message>
        <source>Set as %1</source>
        <translation>设为 %1</translation>
    </message>
    <message>
        <source>Timing - AUTO</source>
        <translation>时序 - 自动</translation>
    </message>
    <message>
        <source>Timing - Adjust Timing</source>
        <translation>时序 - 调整时序</translation>
    </message>
    <message>
        <source>Timing - Custom GTF/CVT Resolutions</source>
        <translation>时序 - 自定义 GTF/CVT 分辨率</translation>
    </message>
    <message>
        <source>Timing - Custom Timings</source>
        <translation>时序 - 自定义时序</translation>
    </message>
    <message>
        <source>Timing</source>
        <translation>时序</translation>
    </message>
    <message>
        <source>True</source>
        <translation>是</translation>
    </message>
    <message>
        <source>V Active:</source>
        <translation>垂直有效：</translation>
    </message>
    <message>
        <source>V Offset:</source>
        <translation>垂直偏移：</translation>
    </message>
</context>
</TS>
