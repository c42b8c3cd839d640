<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CEdidFileExport</name>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>Couldn&apos;t read the EDID from the device. Nothing was saved.</source>
        <translation>无法从设备读取 EDID，未保存任何内容。</translation>
    </message>
    <message>
        <source>Couldn&apos;t write the EDID file.</source>
        <translation>无法写入 EDID 文件。</translation>
    </message>
</context>
<context>
    <name>EditorMessage</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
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
    <name>QAdjustTimingWidget</name>
    <message>
        <source>Preferred timings &gt;</source>
        <translation>首选时序 &gt;</translation>
    </message>
    <message>
        <source>H active : </source>
        <translation>水平有效 : </translation>
    </message>
    <message>
        <source>H total : </source>
        <translation>水平总数 : </translation>
    </message>
    <message>
        <source>H offset : </source>
        <translation>水平偏移 : </translation>
    </message>
    <message>
        <source>V active : </source>
        <translation>垂直有效 : </translation>
    </message>
    <message>
        <source>V offset : </source>
        <translation>垂直偏移 : </translation>
    </message>
    <message>
        <source>Clamp position : </source>
        <translation>钳位位置 : </translation>
    </message>
    <message>
        <source>Aspect ratio : </source>
        <translation>宽高比 : </translation>
    </message>
    <message>
        <source>Reset timing</source>
        <translation>重置时序</translation>
    </message>
    <message>
        <source>Save as custom timing</source>
        <translation>保存为自定义时序</translation>
    </message>
    <message>
        <source>%1 Lines</source>
        <translation>%1 行</translation>
    </message>
    <message>
        <source>%1 Pixels</source>
        <translation>%1 像素</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>Already defined custom timing for current input signal, overwrite?</source>
        <translation>当前输入信号已定义自定义时序，是否覆盖？</translation>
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
<context>
    <name>QColorSpaceWidget</name>
    <message>
        <source>Options in the left list (%1 options at most) will take effect.</source>
        <translation>左侧列表中的选项（最多 %1 个）将会生效。</translation>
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
    <name>QCustomResolutionsWidget</name>
    <message>
        <source>    Resolutions</source>
        <translation>    分辨率</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Add...</source>
        <translation>添加...</translation>
    </message>
    <message>
        <source>Modify...</source>
        <translation>修改...</translation>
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
    <name>QCustomTimingDialog</name>
    <message>
        <source>Horizontal active</source>
        <translation>水平有效像素</translation>
    </message>
    <message>
        <source>pixels</source>
        <translation>像素</translation>
    </message>
    <message>
        <source>Vertical active</source>
        <translation>垂直有效行数</translation>
    </message>
    <message>
        <source>lines</source>
        <translation>行</translation>
    </message>
    <message>
        <source>Vertical scan frame rate</source>
        <translation>垂直扫描帧率</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Hz</translation>
    </message>
    <message>
        <source>Horizontal total</source>
        <translation>水平总像素</translation>
    </message>
    <message>
        <source>Horizontal blanking</source>
        <translation>水平消隐</translation>
    </message>
    <message>
        <source>Horizontal front porch</source>
        <translation>水平前肩</translation>
    </message>
    <message>
        <source>Horizontal sync pulse width</source>
        <translation>水平同步脉宽</translation>
    </message>
    <message>
        <source>Horizontal back porch</source>
        <translation>水平后肩</translation>
    </message>
    <message>
        <source>Vertical total</source>
        <translation>垂直总行数</translation>
    </message>
    <message>
        <source>Vertical blanking</source>
        <translation>垂直消隐</translation>
    </message>
    <message>
        <source>Vertical front porch</source>
        <translation>垂直前肩</translation>
    </message>
    <message>
        <source>Vertical sync pulse width</source>
        <translation>垂直同步脉宽</translation>
    </message>
    <message>
        <source>Vertical back porch</source>
        <translation>垂直后肩</translation>
    </message>
    <message>
        <source>The device&apos;s EDID could not be read, so its timing cannot be edited.</source>
        <translation>无法读取设备的 EDID，因此无法编辑其时序。</translation>
    </message>
    <message>
        <source>The device&apos;s EDID is not valid, so its timing cannot be edited.</source>
        <translation>设备的 EDID 无效，因此无法编辑其时序。</translation>
    </message>
    <message>
        <source>Interlaced (lines per field): the formulas do not apply.</source>
        <translation>隔行扫描（每场行数）：公式不适用。</translation>
    </message>
    <message>
        <source>No device is connected.</source>
        <translation>未连接设备。</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>模式:</translation>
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
        <source>EDID Detailed Timing</source>
        <translation>EDID 详细时序</translation>
    </message>
    <message>
        <source>Coordinated Video Timing (CVT)</source>
        <translation>协调视频时序 (CVT)</translation>
    </message>
    <message>
        <source>Coordinated Video Timing - Reduced Blanking (CVT-RB)</source>
        <translation>协调视频时序 - 减少消隐 (CVT-RB)</translation>
    </message>
    <message>
        <source>General Timing Formula (GTF)</source>
        <translation>通用时序公式 (GTF)</translation>
    </message>
    <message>
        <source>Custom Timing</source>
        <translation>自定义时序</translation>
    </message>
</context>
<context>
    <name>QCustomTimingWidget</name>
    <message>
        <source>    Mode</source>
        <translation>    模式</translation>
    </message>
    <message>
        <source>    Total scan</source>
        <translation>    总扫描</translation>
    </message>
    <message>
        <source>    Sync signal</source>
        <translation>    同步信号</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
</context>
<context>
    <name>QEDIDInputWidget</name>
    <message>
        <source>Timing...</source>
        <translation>时序...</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Import...</source>
        <translation>导入...</translation>
    </message>
    <message>
        <source>Export...</source>
        <translation>导出...</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>禁用</translation>
    </message>
    <message>
        <source>Adapt EDID:</source>
        <translation>自适应 EDID:</translation>
    </message>
    <message>
        <source>Keep last:</source>
        <translation>保持上次:</translation>
    </message>
    <message>
        <source>Add audio:</source>
        <translation>添加音频:</translation>
    </message>
    <message>
        <source>Limited pixel clock:</source>
        <translation>限制像素时钟:</translation>
    </message>
    <message>
        <source>Capture device EDID:</source>
        <translation>采集设备 EDID:</translation>
    </message>
    <message>
        <source>Read EDID file failed!</source>
        <translation>读取 EDID 文件失败！</translation>
    </message>
    <message>
        <source>The file is not a valid EDID: it must hold at least 128 bytes, start with the EDID header and have right checksums.</source>
        <translation>该文件不是有效的 EDID：它必须至少包含 128 字节，以 EDID 头开始，并带有正确的校验和。</translation>
    </message>
    <message>
        <source>The device did not take the EDID.</source>
        <translation>设备未接受该 EDID。</translation>
    </message>
    <message>
        <source>The file holds more than one extension block. The device takes the EDID with its first extension only; the later blocks were left out.</source>
        <translation>该文件包含多个扩展块。设备只接受带第一个扩展块的 EDID，其后的扩展块已被略去。</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>导入</translation>
    </message>
</context>
<context>
    <name>QEDIDLoopThroughWidget</name>
    <message>
        <source>Export...</source>
        <translation>导出...</translation>
    </message>
    <message>
        <source>Loop through device EDID:</source>
        <translation>环出设备 EDID:</translation>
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
    <name>QInfoFrameWidget</name>
    <message>
        <source>  N/A</source>
        <translation>  无</translation>
    </message>
</context>
<context>
    <name>QResolutionDialog</name>
    <message>
        <source>Please enter a number between 128 and 4096.</source>
        <translation>请输入 128 到 4096 之间的数字。</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>宽度</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>高度</translation>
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
        <source>Please enter a valid number.</source>
        <translation>请输入有效的数字。</translation>
    </message>
    <message>
        <source>The resolution you entered already exists.</source>
        <translation>您输入的分辨率已存在。</translation>
    </message>
</context>
<context>
    <name>QTimingCellWidget</name>
    <message>
        <source>Range: %1 ~ %2</source>
        <translation>范围: %1 ~ %2</translation>
    </message>
</context>
<context>
    <name>QWarningWidget</name>
    <message>
        <source>Current Pixel Clock: %1 MHz (%2 MHz at most).</source>
        <translation>当前像素时钟: %1 MHz (最大 %2 MHz)。</translation>
    </message>
</context>
<context>
    <name>WriteOutcome</name>
    <message>
        <source>The device did not confirm this change in time. The page shows what the device holds once it answers; the change stays unsaved.</source>
        <translation>设备未及时确认此更改。设备应答后，页面将显示其实际设置；此更改仍视为未保存。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
</TS>
