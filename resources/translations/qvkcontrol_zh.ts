<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AboutPage</name>
    <message>
        <source>Device    Version:</source>
        <translation>硬件版本</translation>
    </message>
    <message>
        <source>Software Version:</source>
        <translation>软件版本</translation>
    </message>
    <message>
        <source>Device Model:</source>
        <translation>设备型号</translation>
    </message>
</context>
<context>
    <name>AccessControl</name>
    <message>
        <source>Only an administrator may manage users.</source>
        <translation>只有管理员可以管理用户。</translation>
    </message>
    <message>
        <source>Only an administrator may change the network settings.</source>
        <translation>只有管理员可以修改网络设置。</translation>
    </message>
    <message>
        <source>Only an administrator may reset the switcher to its factory settings.</source>
        <translation>只有管理员可以将切换器恢复出厂设置。</translation>
    </message>
    <message>
        <source>Only an administrator may upload files to the switcher.</source>
        <translation>只有管理员可以向切换器上传文件。</translation>
    </message>
    <message>
        <source>Only an administrator may change whether a login is required.</source>
        <translation>只有管理员可以更改是否需要登录。</translation>
    </message>
    <message>
        <source>Only an administrator may unlock outputs that others have locked.</source>
        <translation>只有管理员可以解锁他人锁定的输出。</translation>
    </message>
    <message>
        <source>Only an administrator may change the automation settings.</source>
        <translation>只有管理员可以修改自动化设置。</translation>
    </message>
    <message>
        <source>Only an administrator may add, rename, re-address or remove devices.</source>
        <translation>只有管理员可以添加、重命名、更改地址或删除设备。</translation>
    </message>
</context>
<context>
    <name>AudioPage</name>
    <message>
        <source>模拟音频</source>
        <translation>模拟音频</translation>
    </message>
    <message>
        <source>HDMI音频</source>
        <translation>HDMI音频</translation>
    </message>
</context>
<context>
    <name>CommandGate</name>
    <message>
        <source>The switcher is not connected: nothing was sent.</source>
        <translation>切换器未连接，未发送任何命令。</translation>
    </message>
    <message>
        <source>Switcher not connected</source>
        <translation>切换器未连接</translation>
    </message>
    <message>
        <source>Routes are being sent to the switcher: nothing else was sent.</source>
        <translation>正在向切换器发送路由：未发送其他命令。</translation>
    </message>
    <message>
        <source>Sending routes</source>
        <translation>正在发送路由</translation>
    </message>
    <message>
        <source>The switcher does not answer: nothing was sent.</source>
        <translation>切换器无响应，未发送任何命令。</translation>
    </message>
    <message>
        <source>The switcher does not answer</source>
        <translation>切换器无响应</translation>
    </message>
</context>
<context>
    <name>ConfigStore</name>
    <message>
        <source>&quot;%1&quot; is not an IPv4 address. Type four numbers from 0 to 255 separated by dots, for example 192.168.1.188.</source>
        <translation>“%1”不是 IPv4 地址。请输入以点分隔的四个 0 到 255 之间的数字，例如 192.168.1.188。</translation>
    </message>
</context>
<context>
    <name>CrosspointPicture</name>
    <message>
        <source>Video routing</source>
        <translation>视频路由</translation>
    </message>
    <message>
        <source>Output %1 ← Input %2</source>
        <translation>输出 %1 ← 输入 %2</translation>
    </message>
    <message>
        <source>Output %1 ← no input</source>
        <translation>输出 %1 ← 无输入</translation>
    </message>
    <message>
        <source>No video routing reported</source>
        <translation>尚未报告视频路由</translation>
    </message>
</context>
<context>
    <name>DeskButtons</name>
    <message>
        <source>Undo the last routing action (Ctrl+Z)</source>
        <translation>撤销上一次切换操作（Ctrl+Z）</translation>
    </message>
    <message>
        <source>Take (%1)</source>
        <translation>确认切换（%1）</translation>
    </message>
    <message>
        <source>Take</source>
        <translation>确认切换</translation>
    </message>
    <message>
        <source>Send the staged routes (Ctrl+Enter)</source>
        <translation>发送待确认的切换（Ctrl+Enter）</translation>
    </message>
    <message>
        <source>Drop the staged routes (Esc)</source>
        <translation>放弃待确认的切换（Esc）</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
</context>
<context>
    <name>DeviceBar</name>
    <message>
        <source>connected</source>
        <translation>已连接</translation>
    </message>
    <message>
        <source>connecting</source>
        <translation>正在连接</translation>
    </message>
    <message>
        <source>not answering</source>
        <translation>无应答</translation>
    </message>
    <message>
        <source>disconnected</source>
        <translation>已断开</translation>
    </message>
    <message>
        <source>Overview</source>
        <translation>总览</translation>
    </message>
    <message>
        <source>Every switcher at a glance</source>
        <translation>一览所有切换器</translation>
    </message>
    <message>
        <source>%1 · %2 not taken</source>
        <translation>%1 · %2 条未执行</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message numerus="yes">
        <source>%n route(s) not taken by the switcher</source>
        <translation>
            <numerusform>切换器未执行 %n 条路由</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DeviceCard</name>
    <message>
        <source>unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>Preset: %1</source>
        <translation>预设：%1</translation>
    </message>
    <message>
        <source>Last recalled: %1</source>
        <translation>上次调用：%1</translation>
    </message>
    <message>
        <source>Locked outputs: %1</source>
        <translation>已锁定输出：%1</translation>
    </message>
</context>
<context>
    <name>DeviceDialog</name>
    <message>
        <source>Name:</source>
        <translation>名称:</translation>
    </message>
    <message>
        <source>Address:</source>
        <translation>地址:</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>端口:</translation>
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
        <source>Type the control port, a number from 1 to 65535.</source>
        <translation>请输入控制端口，1 到 65535 之间的数字。</translation>
    </message>
</context>
<context>
    <name>DeviceStore</name>
    <message>
        <source>The device list could not be read from project.db.</source>
        <translation>无法从 project.db 读取设备列表。</translation>
    </message>
    <message>
        <source>A device needs a name.</source>
        <translation>设备需要一个名称。</translation>
    </message>
    <message>
        <source>A device name has at most %1 characters.</source>
        <translation>设备名称最多 %1 个字符。</translation>
    </message>
    <message>
        <source>Another device is called &quot;%1&quot; already.</source>
        <translation>已有另一台设备名为“%1”。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an IPv4 address. Type four numbers from 0 to 255 separated by dots, for example 192.168.1.188.</source>
        <translation type="vanished">“%1”不是 IPv4 地址。请输入以点分隔的四个 0 到 255 之间的数字，例如 192.168.1.188。</translation>
    </message>
    <message>
        <source>%1 is not a port. Type a number from 1 to 65535.</source>
        <translation>%1 不是端口。请输入 1 到 65535 之间的数字。</translation>
    </message>
    <message>
        <source>The device &quot;%1&quot; is at %2:%3 already.</source>
        <translation>设备“%1”已在 %2:%3。</translation>
    </message>
    <message>
        <source>The device list could not be stored in project.db.</source>
        <translation>无法将设备列表保存到 project.db。</translation>
    </message>
    <message>
        <source>The device is no longer in the list.</source>
        <translation>该设备已不在列表中。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is the first device, the one the connection settings name; it cannot be removed.</source>
        <translation>“%1”是第一台设备，即连接设置所指的设备，不能删除。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be removed from project.db; it stays as it was.</source>
        <translation>无法从 project.db 删除“%1”，它保持原样。</translation>
    </message>
</context>
<context>
    <name>DeviceViews</name>
    <message>
        <source>Devices</source>
        <translation>设备</translation>
    </message>
</context>
<context>
    <name>DevicesPanel</name>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>地址</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>型号</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>重命名</translation>
    </message>
    <message>
        <source>Change Address</source>
        <translation>更改地址</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>not seen yet</source>
        <translation>尚未连接</translation>
    </message>
    <message>
        <source>The first device, the one the connection settings name, stays.</source>
        <translation>第一台设备（连接设置所指的设备）不能删除。</translation>
    </message>
    <message>
        <source>Add Device</source>
        <translation>添加设备</translation>
    </message>
    <message>
        <source>Rename Device</source>
        <translation>重命名设备</translation>
    </message>
    <message>
        <source>Change Address of &quot;%1&quot;</source>
        <translation>更改“%1”的地址</translation>
    </message>
    <message>
        <source>Remove Device</source>
        <translation>删除设备</translation>
    </message>
    <message>
        <source>Remove the device &quot;%1&quot; (%2:%3)? Its presets, port names and output locks are removed with it.</source>
        <translation>删除设备“%1”（%2:%3）吗？
它的预设、端口名称和输出锁定将一并删除。</translation>
    </message>
</context>
<context>
    <name>DisplayName</name>
    <message>
        <source>The name holds a control character (U+%1); names take letters, digits, signs and blanks.</source>
        <translation>名称含有控制字符（U+%1）；名称只能包含字母、数字、符号和空格。</translation>
    </message>
    <message>
        <source>The name holds a mark that reverses the text direction (U+%1).</source>
        <translation>名称含有反转文字方向的标记（U+%1）。</translation>
    </message>
</context>
<context>
    <name>EdidSettingDilog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>EDID输入</source>
        <translation>EDID输入</translation>
    </message>
    <message>
        <source>读取输出到输入</source>
        <translation>读取输出到输入</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>更新EDID</source>
        <translation>更新EDID</translation>
    </message>
    <message>
        <source>Browser</source>
        <translation>浏览</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>上传</translation>
    </message>
    <message>
        <source>请选择更新文件</source>
        <translation>请选择更新文件</translation>
    </message>
    <message>
        <source>支持文件 (*.bin);; 所有文件(*.*);;</source>
        <translation>支持文件 (*.bin);; 所有文件(*.*);;</translation>
    </message>
    <message>
        <source>error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>File is empty</source>
        <translation>文件为空！</translation>
    </message>
    <message>
        <source>Please choose an EDID file first.</source>
        <translation>请先选择EDID文件。</translation>
    </message>
    <message>
        <source>The file %1 cannot be read.</source>
        <translation>无法读取文件 %1。</translation>
    </message>
    <message>
        <source>An EDID file holds 128, 256, 384 or 512 bytes; this one holds %1 bytes.</source>
        <translation>EDID文件应为128、256、384或512字节，此文件为%1字节。</translation>
    </message>
    <message>
        <source>This file is no EDID: it does not begin with the EDID header.</source>
        <translation>此文件不是EDID：开头没有EDID文件头。</translation>
    </message>
    <message>
        <source>The file holds %1 blocks of 128 bytes, but its first block announces %2 more.</source>
        <translation>文件含%1个128字节的数据块，但第一个数据块声明其后还有%2个。</translation>
    </message>
    <message>
        <source>Block %1 of the file is damaged: its checksum is wrong.</source>
        <translation>文件的第%1个数据块已损坏：校验和错误。</translation>
    </message>
    <message>
        <source>The EDID was not uploaded.</source>
        <translation>EDID未上传。</translation>
    </message>
    <message>
        <source>The file-transfer connection to the switcher is down; the EDID was not uploaded.</source>
        <translation>与切换器的文件传输连接已断开，EDID未上传。</translation>
    </message>
    <message>
        <source>Uploading: %1 of %2 bytes</source>
        <translation>正在上传：%1 / %2 字节</translation>
    </message>
    <message>
        <source>The EDID has been uploaded.</source>
        <translation>EDID已上传。</translation>
    </message>
    <message>
        <source>The EDID upload failed.</source>
        <translation>EDID上传失败。</translation>
    </message>
    <message>
        <source>传输文件过程网络发生错误！请重新上传</source>
        <translation>传输文件过程网络发生错误！请重新上传</translation>
    </message>
    <message>
        <source>An EDID file holds 128, 256, 384 or 512 bytes; this one holds more than %1 bytes.</source>
        <translation>EDID 文件应为 128、256、384 或 512 字节；此文件超过 %1 字节。</translation>
    </message>
    <message>
        <source>Output Port %1</source>
        <translation>输出端口 %1</translation>
    </message>
    <message>
        <source>Sent to the switcher: copy the EDID of output %1 to this input.</source>
        <translation>已发送到切换器：将输出 %1 的 EDID 复制到此输入。</translation>
    </message>
</context>
<context>
    <name>GraphicsTestDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>By pass</source>
        <translation>直通</translation>
    </message>
    <message>
        <source>RGB stripe</source>
        <translation>红绿蓝彩条</translation>
    </message>
    <message>
        <source>16 Gray Scales</source>
        <translation>16级灰阶</translation>
    </message>
    <message>
        <source>32 Gray Scales</source>
        <translation>32级灰阶</translation>
    </message>
    <message>
        <source>64 Gray Scales</source>
        <translation>64级灰阶</translation>
    </message>
    <message>
        <source>Red Grid</source>
        <translation>红网格</translation>
    </message>
    <message>
        <source>Green Grid</source>
        <translation>绿网格</translation>
    </message>
    <message>
        <source>Blue Grid</source>
        <translation>蓝网格</translation>
    </message>
    <message>
        <source>White Grid</source>
        <translation>白网格</translation>
    </message>
    <message>
        <source>Horizon Scroll</source>
        <translation>水平滚条</translation>
    </message>
    <message>
        <source>Vertical Scroll</source>
        <translation>垂直滚条</translation>
    </message>
    <message>
        <source>Pure Color</source>
        <translation>纯色</translation>
    </message>
    <message>
        <source>ok</source>
        <translation type="vanished">确定</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Sent to the switcher: %1</source>
        <translation>已发送到切换器：%1</translation>
    </message>
</context>
<context>
    <name>InputFile</name>
    <message>
        <source>The file %1 does not exist.</source>
        <translation>文件 %1 不存在。</translation>
    </message>
    <message>
        <source>%1 is not a file but a folder, a pipe or a device: it was not opened.</source>
        <translation>%1 不是文件，而是文件夹、管道或设备：未打开。</translation>
    </message>
</context>
<context>
    <name>LinkLight</name>
    <message>
        <source>Connected</source>
        <translation>已连接</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>正在连接</translation>
    </message>
    <message>
        <source>Not answering</source>
        <translation>无响应</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>已断开</translation>
    </message>
</context>
<context>
    <name>ListWidget</name>
    <message>
        <source>The switcher does not report whether an analog audio input carries a signal.</source>
        <translation>切换器不报告模拟音频输入是否有信号。</translation>
    </message>
</context>
<context>
    <name>LoginDialog</name>
    <message>
        <source>QVKDOVIRU CONTORL</source>
        <translation type="vanished">QVKDOVIRU CONTORL</translation>
    </message>
    <message>
        <source>UserName</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>PassWord</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Remember me</source>
        <translation>记住密码</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>QVK系列视频切换软件</source>
        <translation>QVK系列视频切换软件</translation>
    </message>
    <message>
        <source>connect fail!</source>
        <translation>连接失败！</translation>
    </message>
    <message>
        <source>username or password error!</source>
        <translation>用户名或密码错误</translation>
    </message>
    <message>
        <source>account database cannot be read!</source>
        <translation>账户数据库无法读取！</translation>
    </message>
    <message>
        <source>User Management</source>
        <translation>用户管理</translation>
    </message>
    <message>
        <source>ADMIN still has the initial password. Please change it in User Management.</source>
        <translation>请在用户管理中修改 ADMIN 的初始密码。</translation>
    </message>
</context>
<context>
    <name>LoginSettingDialog</name>
    <message>
        <source>Device IP:</source>
        <translation>设备Ip</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an IPv4 address. Type four numbers from 0 to 255 separated by dots, for example 192.168.1.188.</source>
        <translation type="vanished">“%1”不是 IPv4 地址。请输入以点分隔的四个 0 到 255 之间的数字，例如 192.168.1.188。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a port. Type a number from 1 to 65535.</source>
        <translation>“%1”不是端口。请输入 1 到 65535 之间的数字。</translation>
    </message>
    <message>
        <source>Connection Settings</source>
        <translation>连接设置</translation>
    </message>
</context>
<context>
    <name>MqttPasswordDialog</name>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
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
        <source>MQTT broker %1</source>
        <translation>MQTT 代理 %1</translation>
    </message>
    <message>
        <source>The password of %1. The desktop&apos;s secret store keeps it.</source>
        <translation>%1 的密码。桌面的密钥存储会保存它。</translation>
    </message>
    <message>
        <source>The password of %1. This computer has no secret store: the password is kept in memory until the program ends.</source>
        <translation>%1 的密码。本机没有密钥存储：密码只保存在内存中，直到程序退出。</translation>
    </message>
</context>
<context>
    <name>MsgDlg</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation type="vanished">确定</translation>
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
        <source>Don&apos;t ask again</source>
        <translation>不再询问</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>PortMenus</name>
    <message>
        <source>Rename(F2)</source>
        <translation>重命名（F2）</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>分辨率</translation>
    </message>
    <message>
        <source>Graphics Test</source>
        <translation>图形测试</translation>
    </message>
    <message>
        <source>OutPut Graphics test</source>
        <translation>输出图形测试</translation>
    </message>
    <message>
        <source>音频模式</source>
        <translation>音频模式</translation>
    </message>
    <message>
        <source>数字音频</source>
        <translation>数字音频</translation>
    </message>
    <message>
        <source>模拟音频</source>
        <translation>模拟音频</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Volume Setting</source>
        <translation>音量调节</translation>
    </message>
    <message>
        <source>GraphicsTest</source>
        <translation>图形测试</translation>
    </message>
    <message>
        <source>Input Graphics test</source>
        <translation>输入图形测试</translation>
    </message>
    <message>
        <source>Edid</source>
        <translation>EDID</translation>
    </message>
    <message>
        <source>OSD Setting</source>
        <translation>台标设置</translation>
    </message>
    <message>
        <source>Route to all outputs</source>
        <translation>路由到所有输出</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>锁定</translation>
    </message>
    <message>
        <source>The lock could not be stored: the output stays unlocked.</source>
        <translation>无法保存锁定：该输出仍未锁定。</translation>
    </message>
    <message>
        <source>Unlock</source>
        <translation>解锁</translation>
    </message>
    <message>
        <source>Locked by %1: only they or an administrator may unlock it.</source>
        <translation>已被 %1 锁定：只有其本人或管理员可以解锁。</translation>
    </message>
    <message>
        <source>This output is locked by %1. Unlock it?</source>
        <translation>该输出已被 %1 锁定。要解锁吗？</translation>
    </message>
    <message>
        <source>The unlock could not be stored: the output stays locked.</source>
        <translation>无法保存解锁：该输出仍被锁定。</translation>
    </message>
    <message>
        <source>Previous source</source>
        <translation>上一个信号源</translation>
    </message>
    <message>
        <source>Output %1</source>
        <translation>输出 %1</translation>
    </message>
    <message>
        <source>Audio %1</source>
        <translation>音频 %1</translation>
    </message>
    <message>
        <source>Input %1</source>
        <translation>输入 %1</translation>
    </message>
    <message>
        <source>%1, embedded audio</source>
        <translation>%1，嵌入音频</translation>
    </message>
</context>
<context>
    <name>PresetFile</name>
    <message>
        <source>Unknown key &quot;%1&quot; in %2.</source>
        <translation>%2 中有未知的键“%1”。</translation>
    </message>
    <message>
        <source>The key &quot;%1&quot; is missing in %2.</source>
        <translation>%2 中缺少键“%1”。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; in %2 must be a whole number.</source>
        <translation>%2 中的“%1”必须是整数。</translation>
    </message>
    <message>
        <source>The file is not JSON: %1 at character %2.</source>
        <translation>该文件不是 JSON：第 %2 个字符处%1。</translation>
    </message>
    <message>
        <source>The file is not a routing preset: it holds no JSON object.</source>
        <translation>该文件不是路由预设：其中没有 JSON 对象。</translation>
    </message>
    <message>
        <source>The file is not a routing preset of this program (&quot;%1&quot; is missing or wrong).</source>
        <translation>该文件不是本程序的路由预设（“%1”缺失或有误）。</translation>
    </message>
    <message>
        <source>The file has no format version (&quot;%1&quot; must be a whole number).</source>
        <translation>该文件没有格式版本（“%1”必须是整数）。</translation>
    </message>
    <message>
        <source>The preset format version %1 is not supported; this program reads version %2.</source>
        <translation>不支持预设格式版本 %1；本程序读取版本 %2。</translation>
    </message>
    <message>
        <source>the preset</source>
        <translation>预设</translation>
    </message>
    <message>
        <source>&quot;%1&quot; in %2 must be text.</source>
        <translation>%2 中的“%1”必须是文本。</translation>
    </message>
    <message>
        <source>Unknown model &quot;%1&quot; (%2 or %3).</source>
        <translation>未知型号“%1”（应为 %2 或 %3）。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; in %2 must be a list.</source>
        <translation>%2 中的“%1”必须是列表。</translation>
    </message>
    <message>
        <source>route entry %1</source>
        <translation>第 %1 条路由</translation>
    </message>
    <message>
        <source>%1 must be an object.</source>
        <translation>%1 必须是对象。</translation>
    </message>
    <message>
        <source>Output %1 is listed twice in &quot;%2&quot;.</source>
        <translation>输出 %1 在“%2”中出现了两次。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; in %2 must be an object.</source>
        <translation>%2 中的“%1”必须是对象。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; in %2 is not a port number.</source>
        <translation>%2 中的“%1”不是端口号。</translation>
    </message>
    <message>
        <source>The file cannot be read: %1</source>
        <translation>无法读取该文件：%1</translation>
    </message>
    <message>
        <source>The file is larger than %1 KB; a routing preset is much smaller.</source>
        <translation>该文件大于 %1 KB；路由预设远小于此。</translation>
    </message>
    <message>
        <source>The file cannot be written: %1</source>
        <translation>无法写入该文件：%1</translation>
    </message>
</context>
<context>
    <name>PresetNameDialog</name>
    <message>
        <source>Name:</source>
        <translation>名称:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>PresetStore</name>
    <message>
        <source>The preset &quot;%1&quot; in project.db cannot be read: %2</source>
        <translation>无法读取 project.db 中的预设“%1”：%2</translation>
    </message>
    <message>
        <source>A preset named &quot;%1&quot; exists already.</source>
        <translation>名为“%1”的预设已存在。</translation>
    </message>
    <message>
        <source>There is no preset named &quot;%1&quot;.</source>
        <translation>没有名为“%1”的预设。</translation>
    </message>
    <message>
        <source>project.db did not take the change; the log says why.</source>
        <translation>project.db 未能保存此更改；原因见日志。</translation>
    </message>
    <message>
        <source>The preset &quot;%1&quot; belongs to another switcher, a %2; this one is a %3.</source>
        <translation>预设“%1”属于另一台切换器（%2）；本机为 %3。</translation>
    </message>
</context>
<context>
    <name>PresetsPage</name>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>保存时间</translation>
    </message>
    <message>
        <source>Save current routing</source>
        <translation>保存当前路由</translation>
    </message>
    <message>
        <source>Recall</source>
        <translation>调用</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>重命名</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Export to file</source>
        <translation>导出到文件</translation>
    </message>
    <message>
        <source>Import from file</source>
        <translation>从文件导入</translation>
    </message>
    <message>
        <source>Saved &quot;%1&quot;.</source>
        <translation>已保存“%1”。</translation>
    </message>
    <message>
        <source>A preset named &quot;%1&quot; exists already. Replace it?</source>
        <translation>名为“%1”的预设已存在。要替换它吗？</translation>
    </message>
    <message>
        <source>Recalling &quot;%1&quot;: %2 of %3 commands sent</source>
        <translation>正在调用“%1”：已发送 %3 条命令中的 %2 条</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: %2</source>
        <translation>“%1”：%2</translation>
    </message>
    <message>
        <source>Recall of &quot;%1&quot;</source>
        <translation>调用“%1”</translation>
    </message>
    <message>
        <source>Rename preset</source>
        <translation>重命名预设</translation>
    </message>
    <message>
        <source>Delete preset</source>
        <translation>删除预设</translation>
    </message>
    <message>
        <source>Delete the preset &quot;%1&quot;?</source>
        <translation>删除预设“%1”吗？</translation>
    </message>
    <message>
        <source>Export preset</source>
        <translation>导出预设</translation>
    </message>
    <message>
        <source>Routing presets (*.json)</source>
        <translation>路由预设 (*.json)</translation>
    </message>
    <message>
        <source>Exported &quot;%1&quot; to %2.</source>
        <translation>已将“%1”导出到 %2。</translation>
    </message>
    <message>
        <source>Import preset</source>
        <translation>导入预设</translation>
    </message>
    <message>
        <source>%1 is not imported. %2</source>
        <translation>未导入 %1。%2</translation>
    </message>
    <message>
        <source>Imported &quot;%1&quot;.</source>
        <translation>已导入“%1”。</translation>
    </message>
    <message>
        <source>Recall the preset &quot;%1&quot; (%2 commands)?</source>
        <translation>调用预设“%1”（%2 条命令）吗？</translation>
    </message>
    <message>
        <source>The file carries port names. Take them for the ports here?</source>
        <translation>该文件带有端口名称。要将其用于此处的端口吗？</translation>
    </message>
</context>
<context>
    <name>RecallOutcome</name>
    <message>
        <source>Connection lost after %1 of %2 commands; the recall stopped</source>
        <translation>已发送 %2 条命令中的 %1 条后连接中断；调用已停止</translation>
    </message>
    <message>
        <source>The switcher did not report its routing; %1 routes not confirmed</source>
        <translation>切换器未报告其路由；%1 条路由未确认</translation>
    </message>
    <message>
        <source>%1 of %2 routes not confirmed</source>
        <translation>%2 条路由中有 %1 条未确认</translation>
    </message>
    <message>
        <source>The splice layout %1 was not confirmed</source>
        <translation>拼接模式 %1 未确认</translation>
    </message>
    <message>
        <source>All %1 routes confirmed</source>
        <translation>全部 %1 条路由已确认</translation>
    </message>
    <message>
        <source>Splice layout %1: the switcher reports layout %2</source>
        <translation>拼接模式 %1：切换器报告的是模式 %2</translation>
    </message>
    <message>
        <source>Splice layout %1: not in the switcher&apos;s report</source>
        <translation>拼接模式 %1：切换器的报告中没有</translation>
    </message>
    <message>
        <source>%1: the switcher reports %2</source>
        <translation>%1：切换器报告的是%2</translation>
    </message>
    <message>
        <source>%1: not in the switcher&apos;s report</source>
        <translation>%1：切换器的报告中没有</translation>
    </message>
    <message>
        <source>%1 from %2</source>
        <translation>%1来自%2</translation>
    </message>
    <message>
        <source>Video of output %1</source>
        <translation>输出 %1 的视频</translation>
    </message>
    <message>
        <source>HDMI audio of output %1</source>
        <translation>输出 %1 的HDMI音频</translation>
    </message>
    <message>
        <source>Analog audio of output %1</source>
        <translation>输出 %1 的模拟音频</translation>
    </message>
    <message>
        <source>Infrared of output %1</source>
        <translation>输出 %1 的红外</translation>
    </message>
    <message>
        <source>nothing</source>
        <translation>无</translation>
    </message>
    <message>
        <source>HDMI input %1</source>
        <translation>HDMI 输入 %1</translation>
    </message>
    <message>
        <source>audio input %1</source>
        <translation>音频输入 %1</translation>
    </message>
    <message>
        <source>input %1</source>
        <translation>输入 %1</translation>
    </message>
    <message>
        <source>%1; %2 skipped at locked outputs</source>
        <translation>%1；%2 条因输出锁定而跳过</translation>
    </message>
    <message>
        <source>%1: locked, skipped</source>
        <translation>%1：已锁定，已跳过</translation>
    </message>
</context>
<context>
    <name>RecallOutcomeDialog</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>RecallSequencer</name>
    <message>
        <source>A recall is running; wait for its outcome.</source>
        <translation>正在调用预设；请等待其结果。</translation>
    </message>
    <message>
        <source>The switcher is not connected, so nothing was sent. Wait until the title says connected, then try again.</source>
        <translation>切换器未连接，未发送任何命令。请等到标题显示已连接后再试。</translation>
    </message>
    <message>
        <source>There is nothing to send.</source>
        <translation>没有需要发送的内容。</translation>
    </message>
    <message>
        <source>Every output it would change is locked, so nothing was sent.</source>
        <translation>要更改的输出均已锁定，未发送任何命令。</translation>
    </message>
</context>
<context>
    <name>RenameDialog</name>
    <message>
        <source>Dialog</source>
        <translation>重命名</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>重命名</translation>
    </message>
    <message>
        <source>新名称:</source>
        <translation>新名称:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>重命名</translation>
    </message>
</context>
<context>
    <name>ResolutionSetDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Resolution:</source>
        <translation>分辨率：</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>[InChannel%1]</source>
        <translation type="vanished">[输入通道%1]</translation>
    </message>
    <message>
        <source>[OutChannel%1]</source>
        <translation type="vanished">[输出通道%1]</translation>
    </message>
    <message>
        <source>Input %1</source>
        <translation>输入 %1</translation>
    </message>
    <message>
        <source>Output %1</source>
        <translation>输出 %1</translation>
    </message>
    <message>
        <source>Sent to the switcher: %1</source>
        <translation>已发送到切换器：%1</translation>
    </message>
</context>
<context>
    <name>RouteDesk</name>
    <message>
        <source>Output %1</source>
        <translation>输出 %1</translation>
    </message>
    <message>
        <source>The analog audio of output %1</source>
        <translation>输出 %1 的模拟音频</translation>
    </message>
    <message>
        <source>The HDMI audio of output %1</source>
        <translation>输出 %1 的HDMI音频</translation>
    </message>
    <message>
        <source>The infrared of output %1</source>
        <translation>输出 %1 的红外</translation>
    </message>
    <message>
        <source>Locked by %1 since %2</source>
        <translation>自 %2 起被 %1 锁定</translation>
    </message>
    <message>
        <source>%1 on this wall is locked by %2: nothing was sent.</source>
        <translation>拼接墙上的%1已被 %2 锁定：未发送任何命令。</translation>
    </message>
    <message>
        <source>%1 is locked by %2: nothing was sent.</source>
        <translation>%1已被 %2 锁定：未发送任何命令。</translation>
    </message>
    <message>
        <source>This changes %1 outputs at once. Go ahead?</source>
        <translation>这将同时更改 %1 个输出。继续吗？</translation>
    </message>
    <message>
        <source>Clear the splice wall</source>
        <translation>清除拼接墙</translation>
    </message>
    <message>
        <source>Route to the splice wall</source>
        <translation>切换到拼接墙</translation>
    </message>
    <message>
        <source>An output of the wall was locked meanwhile: nothing was sent.</source>
        <translation>拼接墙的一个输出已在此期间被锁定：未发送任何命令。</translation>
    </message>
    <message>
        <source>Route to all outputs</source>
        <translation>路由到所有输出</translation>
    </message>
    <message>
        <source>There is nothing to undo.</source>
        <translation>没有可撤销的操作。</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>This program has not seen another source on it yet.</source>
        <translation>本程序尚未见过该输出的其他信号源。</translation>
    </message>
    <message>
        <source>No route is staged.</source>
        <translation>没有待确认的切换。</translation>
    </message>
    <message>
        <source>Take</source>
        <translation>确认切换</translation>
    </message>
</context>
<context>
    <name>RoutingPages</name>
    <message>
        <source>Waiting for the switcher</source>
        <translation>等待切换器确认</translation>
    </message>
    <message>
        <source>The clear was not taken by the switcher</source>
        <translation>切换器未执行清除</translation>
    </message>
    <message>
        <source>Audio %1 was not taken by the switcher</source>
        <translation>切换器未采用音频 %1</translation>
    </message>
    <message>
        <source>Input %1 was not taken by the switcher</source>
        <translation>切换器未采用输入 %1</translation>
    </message>
    <message>
        <source>Staged: Take (Ctrl+Enter) sends it, Cancel drops it.</source>
        <translation>待确认：确认切换（Ctrl+Enter）发送，取消则放弃。</translation>
    </message>
    <message>
        <source>The switcher reported a change here since; the route stays staged.</source>
        <translation>切换器此后报告了此处的变化；该切换仍待确认。</translation>
    </message>
    <message>
        <source>The switcher is not connected; the route stays staged.</source>
        <translation>切换器未连接；该切换仍待确认。</translation>
    </message>
    <message>
        <source>(clear)</source>
        <translation>（清除）</translation>
    </message>
</context>
<context>
    <name>RoutingPreset</name>
    <message>
        <source>The preset needs a name.</source>
        <translation>预设需要一个名称。</translation>
    </message>
    <message>
        <source>The preset name is longer than %1 characters.</source>
        <translation>预设名称超过 %1 个字符。</translation>
    </message>
    <message>
        <source>The splice layout %1 is not one of 0 to 6.</source>
        <translation>拼接模式 %1 不在 0 到 6 之间。</translation>
    </message>
    <message>
        <source>Output %1 is not an output of the %2 (1 to %3).</source>
        <translation>输出 %1 不是 %2 的输出（1 到 %3）。</translation>
    </message>
    <message>
        <source>Output %1 has no routes.</source>
        <translation>输出 %1 没有路由。</translation>
    </message>
    <message>
        <source>The video source %1 of output %2 is not an input (0 to 8).</source>
        <translation>输出 %2 的视频源 %1 不是输入（0 到 8）。</translation>
    </message>
    <message>
        <source>The analog-audio source %1 of output %2 is not an audio source (0, 1 to 8 or 101 to 108).</source>
        <translation>输出 %2 的模拟音频源 %1 不是音频源（0、1 到 8 或 101 到 108）。</translation>
    </message>
    <message>
        <source>The HDMI-audio source %1 of output %2 is not an audio source (0, 1 to 8 or 101 to 108).</source>
        <translation>输出 %2 的HDMI音频源 %1 不是音频源（0、1 到 8 或 101 到 108）。</translation>
    </message>
    <message>
        <source>The infrared source %1 of output %2 is not an input (0 to 8).</source>
        <translation>输出 %2 的红外源 %1 不是输入（0 到 8）。</translation>
    </message>
    <message>
        <source>video input</source>
        <translation>视频输入</translation>
    </message>
    <message>
        <source>audio input</source>
        <translation>音频输入</translation>
    </message>
    <message>
        <source>output</source>
        <translation>输出</translation>
    </message>
    <message>
        <source>audio output</source>
        <translation>音频输出</translation>
    </message>
    <message>
        <source>infrared output</source>
        <translation>红外输出</translation>
    </message>
    <message>
        <source>A name is given for %1, which the %2 does not have (1 to %3).</source>
        <translation>为 %1 指定了名称，但 %2 没有该端口（1 到 %3）。</translation>
    </message>
    <message>
        <source>The name of %1 is empty.</source>
        <translation>%1 的名称为空。</translation>
    </message>
    <message>
        <source>The name of %1 is longer than %2 characters.</source>
        <translation>%1 的名称超过 %2 个字符。</translation>
    </message>
    <message>
        <source>The switcher has not reported the routes of output %1 yet; refresh and try again.</source>
        <translation>切换器尚未报告输出 %1 的路由；请刷新后再试。</translation>
    </message>
    <message>
        <source>The preset was taken on the %1 (nine outputs): only outputs 1 to 8 are recalled.</source>
        <translation>该预设取自 %1（九路输出）：只调用输出 1 到 8。</translation>
    </message>
    <message>
        <source>The preset was taken on the %1 (eight outputs): output 9 keeps its routes.</source>
        <translation>该预设取自 %1（八路输出）：输出 9 保持原有路由。</translation>
    </message>
</context>
<context>
    <name>SettingPage</name>
    <message>
        <source>NetWork Setting</source>
        <translation>网络设置</translation>
    </message>
    <message>
        <source>Please complete the network settings first.</source>
        <translation type="vanished">请先完成网络设置。</translation>
    </message>
    <message>
        <source>Factory Reset</source>
        <translation>恢复出厂设置</translation>
    </message>
    <message>
        <source>Reset the switcher to its factory settings?</source>
        <translation>确定将切换器恢复出厂设置吗？</translation>
    </message>
    <message>
        <source>Ip</source>
        <translation>Ip</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>网关</translation>
    </message>
    <message>
        <source>Subnet</source>
        <translation>子网掩码</translation>
    </message>
    <message>
        <source>Mac</source>
        <translation>硬件地址</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>OtherSetting</source>
        <translation>其他设置</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>连接设置</translation>
    </message>
    <message>
        <source>Connect Setting</source>
        <translation>重新登录</translation>
    </message>
    <message>
        <source>Caption</source>
        <translation>字幕</translation>
    </message>
    <message>
        <source>CaptionSetting</source>
        <translation>字幕设置</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Usermanage</source>
        <translation>用户管理</translation>
    </message>
    <message>
        <source>UserManager Setting</source>
        <translation>用户管理设置</translation>
    </message>
    <message>
        <source>免登录</source>
        <translation>免登录</translation>
    </message>
    <message>
        <source>Buzzer</source>
        <translation>蜂鸣器</translation>
    </message>
    <message>
        <source>Caption Setting</source>
        <translation>字幕设置</translation>
    </message>
    <message>
        <source>Confirm routes with Take</source>
        <translation>使用确认切换</translation>
    </message>
    <message>
        <source>Automation door (control port)</source>
        <translation>自动化接口（控制端口）</translation>
    </message>
    <message>
        <source>Allow other computers to connect</source>
        <translation>允许其他计算机连接</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Renew</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>The token a client sends first: HELLO &lt;token&gt;</source>
        <translation>客户端首先发送的令牌：HELLO &lt;令牌&gt;</translation>
    </message>
    <message>
        <source>Automation</source>
        <translation>自动化</translation>
    </message>
    <message>
        <source>Other computers can then drive the switcher. Allow it?</source>
        <translation>其他计算机将可以控制切换器。允许吗？</translation>
    </message>
    <message>
        <source>The token could not be renewed: %1</source>
        <translation>无法更新令牌：%1</translation>
    </message>
    <message>
        <source>Automation token</source>
        <translation>自动化令牌</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; is not a MAC address (six pairs of hexadecimal digits, for example 00-11-22-33-44-55).</source>
        <translation>%1：“%2”不是 MAC 地址（六组两位十六进制数字，例如 00-11-22-33-44-55）。</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; is not an IPv4 address (four numbers from 0 to 255 separated by dots).</source>
        <translation>%1：“%2”不是 IPv4 地址（以点分隔的四个 0 到 255 之间的数字）。</translation>
    </message>
    <message>
        <source>Nothing was sent.</source>
        <translation>未发送任何设置。</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>设备</translation>
    </message>
</context>
<context>
    <name>SplicePage</name>
    <message>
        <source>Model</source>
        <translation>模式</translation>
    </message>
</context>
<context>
    <name>StoreProblems</name>
    <message>
        <source>The account database %1 cannot be read; the log says why.</source>
        <translation>账户数据库 %1 无法读取，原因见日志。</translation>
    </message>
    <message>
        <source>The account database %1 is locked by another program.</source>
        <translation>账户数据库 %1 被其他程序锁定。</translation>
    </message>
    <message>
        <source>%1 cannot be written; the change is lost when the program ends.</source>
        <translation>%1 无法写入，程序退出后更改将丢失。</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read; the program uses its default settings. Check the switcher&apos;s address in the connection settings.</source>
        <translation>无法读取设置文件 %1，程序使用默认设置。请在连接设置中检查切换器的地址。</translation>
    </message>
    <message>
        <source>The settings file %1 holds no settings the program can read; it was kept as %2 and the program uses its default settings. Check the switcher&apos;s address in the connection settings.</source>
        <translation>设置文件 %1 中没有程序能读取的设置；已将其保留为 %2，程序使用默认设置。请在连接设置中检查切换器的地址。</translation>
    </message>
</context>
<context>
    <name>TitleOrOsdDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>输出通道选择</source>
        <translation>输出通道选择</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>通道</translation>
    </message>
    <message>
        <source>Text Setting</source>
        <translation>字幕设置</translation>
    </message>
    <message>
        <source>Content</source>
        <translation>内容</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>字体</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>字号</translation>
    </message>
    <message>
        <source>B</source>
        <translation>B</translation>
    </message>
    <message>
        <source>I</source>
        <translation>I</translation>
    </message>
    <message>
        <source>U</source>
        <translation>U</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>上传</translation>
    </message>
    <message>
        <source>Img</source>
        <translation>图片设置</translation>
    </message>
    <message>
        <source>Img Path</source>
        <translation>路径</translation>
    </message>
    <message>
        <source>Browser</source>
        <translation>浏览</translation>
    </message>
    <message>
        <source>Display Setting</source>
        <translation>显示设置</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>显示</translation>
    </message>
    <message>
        <source>speed</source>
        <translation>速度</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>方向</translation>
    </message>
    <message>
        <source>&lt;</source>
        <translation>&lt;</translation>
    </message>
    <message>
        <source>&gt;</source>
        <translation>&gt;</translation>
    </message>
    <message>
        <source>Horizotal</source>
        <translation type="vanished">水平</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>垂直</translation>
    </message>
    <message>
        <source>Color:</source>
        <translation>颜色：</translation>
    </message>
    <message>
        <source>BgColor</source>
        <translation>背景色</translation>
    </message>
    <message>
        <source>Erase</source>
        <translation>擦除</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Out%1</source>
        <translation>输出%1</translation>
    </message>
    <message>
        <source>error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>File is empty</source>
        <translation>文件为空！</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>台标字幕文件大小不能超过4K!</source>
        <translation>台标字幕文件大小不能超过4K!</translation>
    </message>
    <message>
        <source>NetWork Error</source>
        <translation>网络错误</translation>
    </message>
    <message>
        <source>传输文件端口连接发生错误！</source>
        <translation>传输文件端口连接发生错误！</translation>
    </message>
    <message>
        <source>请选择图片路径</source>
        <translation>请选择图片路径</translation>
    </message>
    <message>
        <source>支持图片文件 (*.bmp *.png *.jpg *.jpeg *.tga *.tiff);; 所有文件(*.*);;</source>
        <translation>支持图片文件 (*.bmp *.png *.jpg *.jpeg *.tga *.tiff);; 所有文件(*.*);;</translation>
    </message>
    <message>
        <source>The folder %1 cannot be written.</source>
        <translation>无法写入文件夹 %1。</translation>
    </message>
    <message>
        <source>The file %1 cannot be written.</source>
        <translation>无法写入文件 %1。</translation>
    </message>
    <message>
        <source>The picture %1 cannot be read: %2</source>
        <translation>无法读取图片 %1：%2</translation>
    </message>
    <message>
        <source>Nothing was uploaded.</source>
        <translation>未上传任何内容。</translation>
    </message>
    <message>
        <source>Uploading: %1 of %2 bytes</source>
        <translation>正在上传：%1 / %2 字节</translation>
    </message>
    <message>
        <source>The logo has been uploaded.</source>
        <translation>台标已上传。</translation>
    </message>
    <message>
        <source>The caption has been uploaded.</source>
        <translation>字幕已上传。</translation>
    </message>
    <message>
        <source>The upload failed.</source>
        <translation>上传失败。</translation>
    </message>
    <message>
        <source>传输文件过程网络发生错误！请重新上传</source>
        <translation>传输文件过程网络发生错误！请重新上传</translation>
    </message>
    <message>
        <source>The picture %1 is %2 pixels; pictures up to %3 × %3 are taken.</source>
        <translation>图片 %1 为 %2 像素；只接受不超过 %3 × %3 的图片。</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>水平</translation>
    </message>
</context>
<context>
    <name>Usermanagerdialog</name>
    <message>
        <source>Dialog</source>
        <translation type="vanished">Dialog</translation>
    </message>
    <message>
        <source>Userlist</source>
        <translation>用户列表</translation>
    </message>
    <message>
        <source>Id</source>
        <translation>Id</translation>
    </message>
    <message>
        <source>username</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>usermanager</source>
        <translation>用户管理</translation>
    </message>
    <message>
        <source>username:</source>
        <translation>用户名:</translation>
    </message>
    <message>
        <source>password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>repeat</source>
        <translation>重复</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>two password not equation!</source>
        <translation>两次密码不一致！</translation>
    </message>
    <message>
        <source>user have exsits!</source>
        <translation>用户已存在！</translation>
    </message>
    <message>
        <source>the logged-in user cannot be deleted!</source>
        <translation>不能删除当前登录的用户！</translation>
    </message>
    <message>
        <source>username is empty!</source>
        <translation>用户名为空！</translation>
    </message>
    <message>
        <source>password is empty!</source>
        <translation>密码为空！</translation>
    </message>
    <message>
        <source>ADMIN keeps its name!</source>
        <translation>ADMIN 不能改名！</translation>
    </message>
    <message>
        <source>user no longer exists!</source>
        <translation>该用户已不存在！</translation>
    </message>
    <message>
        <source>account database cannot be written!</source>
        <translation>无法保存，请查看日志！</translation>
    </message>
    <message>
        <source>User Management</source>
        <translation>用户管理</translation>
    </message>
    <message>
        <source>Role</source>
        <translation>角色</translation>
    </message>
    <message>
        <source>Role:</source>
        <translation>角色：</translation>
    </message>
    <message>
        <source>Administrator</source>
        <translation>管理员</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>操作员</translation>
    </message>
    <message>
        <source>only an administrator may change accounts!</source>
        <translation>只有管理员可以修改账户！</translation>
    </message>
    <message>
        <source>one administrator at least must remain!</source>
        <translation>至少须保留一名管理员！</translation>
    </message>
    <message>
        <source>this name is reserved for the program!</source>
        <translation>此名称为程序保留！</translation>
    </message>
</context>
<context>
    <name>VolumnSettingDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Volumn</source>
        <translation>音量</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation type="vanished">确定</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>Widget</name>
    <message>
        <source>Signal list</source>
        <translation>信号列表</translation>
    </message>
    <message>
        <source>refrensh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>视频</translation>
    </message>
    <message>
        <source>Joint</source>
        <translation>拼接</translation>
    </message>
    <message>
        <source>Model</source>
        <translation type="vanished">模式</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>音频</translation>
    </message>
    <message>
        <source>模拟音频</source>
        <translation type="vanished">模拟音频</translation>
    </message>
    <message>
        <source>HDMI音频</source>
        <translation type="vanished">HDMI音频</translation>
    </message>
    <message>
        <source>Infared</source>
        <translation type="vanished">红外</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>NetWork Setting</source>
        <translation type="vanished">网络设置</translation>
    </message>
    <message>
        <source>Ip</source>
        <translation type="vanished">Ip</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation type="vanished">网关</translation>
    </message>
    <message>
        <source>Subnet</source>
        <translation type="vanished">子网掩码</translation>
    </message>
    <message>
        <source>Mac</source>
        <translation type="vanished">硬件地址</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation type="vanished">确定</translation>
    </message>
    <message>
        <source>Factory Reset</source>
        <translation type="vanished">恢复出厂设置</translation>
    </message>
    <message>
        <source>OtherSetting</source>
        <translation type="vanished">其他设置</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation type="vanished">连接设置</translation>
    </message>
    <message>
        <source>Connect Setting</source>
        <translation type="vanished">重新登录</translation>
    </message>
    <message>
        <source>Caption</source>
        <translation type="vanished">字幕</translation>
    </message>
    <message>
        <source>CaptionSetting</source>
        <translation type="vanished">字幕设置</translation>
    </message>
    <message>
        <source>Language</source>
        <translation type="vanished">语言</translation>
    </message>
    <message>
        <source>Usermanage</source>
        <translation type="vanished">用户管理</translation>
    </message>
    <message>
        <source>UserManager Setting</source>
        <translation type="vanished">用户管理设置</translation>
    </message>
    <message>
        <source>免登录</source>
        <translation type="vanished">免登录</translation>
    </message>
    <message>
        <source>Buzzer</source>
        <translation type="vanished">蜂鸣器</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Device    Version:</source>
        <translation type="vanished">硬件版本</translation>
    </message>
    <message>
        <source>Software Version:</source>
        <translation type="vanished">软件版本</translation>
    </message>
    <message>
        <source>QVKDoviruControl  User:%3  Ip:%1  Port:%2 connecting</source>
        <translation type="vanished">QVKDoviruControl  用户:%3  Ip:%1  Port:%2 正在连接</translation>
    </message>
    <message>
        <source>QVKDoviruControl  User:%3  Ip:%1  Port:%2 disconnected</source>
        <translation type="vanished">QVKDoviruControl  用户:%3  Ip:%1  Port:%2 未连接</translation>
    </message>
    <message>
        <source>QVKDoviruControl  User:%3   Ip:%1  Port:%2  connected</source>
        <translation type="vanished">QVKDoviruControl  用户:%3   Ip:%1  Port:%2  已连接</translation>
    </message>
    <message>
        <source>QVKDoviruControl  User:%3  Ip:%1  Port:%2 connected</source>
        <translation type="vanished">QVKDoviruControl  用户:%3   Ip:%1  Port:%2  已连接</translation>
    </message>
    <message>
        <source>Please complete the network settings first.</source>
        <translation type="vanished">请先完成网络设置。</translation>
    </message>
    <message>
        <source>Reset the switcher to its factory settings?</source>
        <translation type="vanished">确定将切换器恢复出厂设置吗？</translation>
    </message>
    <message>
        <source>Caption Setting</source>
        <translation type="vanished">字幕设置</translation>
    </message>
    <message>
        <source>Edid</source>
        <translation type="vanished">EDID</translation>
    </message>
    <message>
        <source>Graphics Test</source>
        <translation type="vanished">图形测试</translation>
    </message>
    <message>
        <source>GraphicsTest</source>
        <translation type="vanished">图形测试</translation>
    </message>
    <message>
        <source>Input Graphics test</source>
        <translation type="vanished">输入图形测试</translation>
    </message>
    <message>
        <source>OSD Setting</source>
        <translation type="vanished">台标设置</translation>
    </message>
    <message>
        <source>OutPut Graphics test</source>
        <translation type="vanished">输出图形测试</translation>
    </message>
    <message>
        <source>Rename(F2)</source>
        <translation type="vanished">重命名（F2）</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation type="vanished">分辨率</translation>
    </message>
    <message>
        <source>Volume Setting</source>
        <translation type="vanished">音量调节</translation>
    </message>
    <message>
        <source>数字音频</source>
        <translation type="vanished">数字音频</translation>
    </message>
    <message>
        <source>清除</source>
        <translation type="vanished">关闭</translation>
    </message>
    <message>
        <source>音频模式</source>
        <translation type="vanished">音频模式</translation>
    </message>
    <message>
        <source>Device Model:</source>
        <translation type="vanished">设备型号</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>预设</translation>
    </message>
    <message>
        <source>QVKDoviruControl  User:%3  Ip:%1  Port:%2 not answering</source>
        <translation type="vanished">QVKDoviruControl  用户:%3  Ip:%1  Port:%2 未响应</translation>
    </message>
    <message>
        <source>Take</source>
        <translation>确认切换</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>Undo the last routing action (Ctrl+Z)</source>
        <translation type="vanished">撤销上一次切换操作（Ctrl+Z）</translation>
    </message>
    <message>
        <source>Take (%1)</source>
        <translation type="vanished">确认切换（%1）</translation>
    </message>
    <message>
        <source>Send the staged routes (Ctrl+Enter)</source>
        <translation type="vanished">发送待确认的切换（Ctrl+Enter）</translation>
    </message>
    <message>
        <source>Drop the staged routes (Esc)</source>
        <translation type="vanished">放弃待确认的切换（Esc）</translation>
    </message>
    <message>
        <source>Automation</source>
        <translation>自动化</translation>
    </message>
    <message>
        <source>QVKControl  User:%3  Ip:%1  Port:%2 connecting</source>
        <translation>QVKControl  用户:%3  Ip:%1  Port:%2 正在连接</translation>
    </message>
    <message>
        <source>QVKControl  User:%3  Ip:%1  Port:%2 disconnected</source>
        <translation>QVKControl  用户:%3  Ip:%1  Port:%2 未连接</translation>
    </message>
    <message>
        <source>QVKControl  User:%3  Ip:%1  Port:%2 not answering</source>
        <translation>QVKControl  用户:%3  Ip:%1  Port:%2 未响应</translation>
    </message>
    <message>
        <source>QVKControl  User:%3   Ip:%1  Port:%2  connected</source>
        <translation>QVKControl  用户:%3   Ip:%1  Port:%2  已连接</translation>
    </message>
    <message>
        <source>QVKControl  User:%3  Ip:%1  Port:%2 connected</source>
        <translation>QVKControl  用户:%3   Ip:%1  Port:%2  已连接</translation>
    </message>
    <message>
        <source>Infrared</source>
        <translation>红外</translation>
    </message>
    <message>
        <source>Router protocol</source>
        <translation>路由协议</translation>
    </message>
    <message>
        <source>  MQTT broker not reachable, retrying</source>
        <translation>  MQTT 代理无法连接，正在重试</translation>
    </message>
    <message>
        <source>MQTT</source>
        <translation>MQTT</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation type="vanished">设备</translation>
    </message>
</context>
</TS>
