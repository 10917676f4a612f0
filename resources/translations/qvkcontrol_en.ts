<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>AboutPage</name>
    <message>
        <source>Device    Version:</source>
        <translation>Device    Version:</translation>
    </message>
    <message>
        <source>Software Version:</source>
        <translation>Software Version:</translation>
    </message>
    <message>
        <source>Device Model:</source>
        <translation>Device Model:</translation>
    </message>
</context>
<context>
    <name>AccessControl</name>
    <message>
        <source>Only an administrator may manage users.</source>
        <translation>Only an administrator may manage users.</translation>
    </message>
    <message>
        <source>Only an administrator may change the network settings.</source>
        <translation>Only an administrator may change the network settings.</translation>
    </message>
    <message>
        <source>Only an administrator may reset the switcher to its factory settings.</source>
        <translation>Only an administrator may reset the switcher to its factory settings.</translation>
    </message>
    <message>
        <source>Only an administrator may upload files to the switcher.</source>
        <translation>Only an administrator may upload files to the switcher.</translation>
    </message>
    <message>
        <source>Only an administrator may change whether a login is required.</source>
        <translation>Only an administrator may change whether a login is required.</translation>
    </message>
    <message>
        <source>Only an administrator may unlock outputs that others have locked.</source>
        <translation>Only an administrator may unlock outputs that others have locked.</translation>
    </message>
    <message>
        <source>Only an administrator may change the automation settings.</source>
        <translation>Only an administrator may change the automation settings.</translation>
    </message>
    <message>
        <source>Only an administrator may add, rename, re-address or remove devices.</source>
        <translation>Only an administrator may add, rename, re-address or remove devices.</translation>
    </message>
</context>
<context>
    <name>AudioPage</name>
    <message>
        <source>模拟音频</source>
        <translation>Analog Audio</translation>
    </message>
    <message>
        <source>HDMI音频</source>
        <translation>HDMI Audio</translation>
    </message>
</context>
<context>
    <name>CommandGate</name>
    <message>
        <source>The switcher is not connected: nothing was sent.</source>
        <translation>The switcher is not connected: nothing was sent.</translation>
    </message>
    <message>
        <source>Switcher not connected</source>
        <translation>Switcher not connected</translation>
    </message>
    <message>
        <source>Routes are being sent to the switcher: nothing else was sent.</source>
        <translation>Routes are being sent to the switcher: nothing else was sent.</translation>
    </message>
    <message>
        <source>Sending routes</source>
        <translation>Sending routes</translation>
    </message>
    <message>
        <source>The switcher does not answer: nothing was sent.</source>
        <translation>The switcher does not answer: nothing was sent.</translation>
    </message>
    <message>
        <source>The switcher does not answer</source>
        <translation>The switcher does not answer</translation>
    </message>
</context>
<context>
    <name>ConfigStore</name>
    <message>
        <source>&quot;%1&quot; is not an IPv4 address. Type four numbers from 0 to 255 separated by dots, for example 192.168.1.188.</source>
        <translation>"%1" is not an IPv4 address. Type four numbers from 0 to 255 separated by dots, for example 192.168.1.188.</translation>
    </message>
</context>
<context>
    <name>CrosspointPicture</name>
    <message>
        <source>Video routing</source>
        <translation>Video routing</translation>
    </message>
    <message>
        <source>Output %1 ← Input %2</source>
        <translation>Output %1 ← Input %2</translation>
    </message>
    <message>
        <source>Output %1 ← no input</source>
        <translation>Output %1 ← no input</translation>
    </message>
    <message>
        <source>No video routing reported</source>
        <translation>No video routing reported</translation>
    </message>
</context>
<context>
    <name>DeskButtons</name>
    <message>
        <source>Undo the last routing action (Ctrl+Z)</source>
        <translation>Undo the last routing action (Ctrl+Z)</translation>
    </message>
    <message>
        <source>Take (%1)</source>
        <translation>Take (%1)</translation>
    </message>
    <message>
        <source>Take</source>
        <translation>Take</translation>
    </message>
    <message>
        <source>Send the staged routes (Ctrl+Enter)</source>
        <translation>Send the staged routes (Ctrl+Enter)</translation>
    </message>
    <message>
        <source>Drop the staged routes (Esc)</source>
        <translation>Drop the staged routes (Esc)</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
</context>
<context>
    <name>DeviceBar</name>
    <message>
        <source>connected</source>
        <translation>connected</translation>
    </message>
    <message>
        <source>connecting</source>
        <translation>connecting</translation>
    </message>
    <message>
        <source>not answering</source>
        <translation>not answering</translation>
    </message>
    <message>
        <source>disconnected</source>
        <translation>disconnected</translation>
    </message>
    <message>
        <source>Overview</source>
        <translation>Overview</translation>
    </message>
    <message>
        <source>Every switcher at a glance</source>
        <translation>Every switcher at a glance</translation>
    </message>
    <message>
        <source>%1 · %2 not taken</source>
        <translation>%1 · %2 not taken</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message numerus="yes">
        <source>%n route(s) not taken by the switcher</source>
        <translation>
            <numerusform>%n route not taken by the switcher</numerusform>
            <numerusform>%n routes not taken by the switcher</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DeviceCard</name>
    <message>
        <source>unknown</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>Preset: %1</source>
        <translation>Preset: %1</translation>
    </message>
    <message>
        <source>Last recalled: %1</source>
        <translation>Last recalled: %1</translation>
    </message>
    <message>
        <source>Locked outputs: %1</source>
        <translation>Locked outputs: %1</translation>
    </message>
</context>
<context>
    <name>DeviceDialog</name>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Address:</source>
        <translation>Address:</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Type the control port, a number from 1 to 65535.</source>
        <translation>Type the control port, a number from 1 to 65535.</translation>
    </message>
</context>
<context>
    <name>DeviceStore</name>
    <message>
        <source>The device list could not be read from project.db.</source>
        <translation>The device list could not be read from project.db.</translation>
    </message>
    <message>
        <source>A device needs a name.</source>
        <translation>A device needs a name.</translation>
    </message>
    <message>
        <source>A device name has at most %1 characters.</source>
        <translation>A device name has at most %1 characters.</translation>
    </message>
    <message>
        <source>Another device is called &quot;%1&quot; already.</source>
        <translation>Another device is called &quot;%1&quot; already.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an IPv4 address. Type four numbers from 0 to 255 separated by dots, for example 192.168.1.188.</source>
        <translation type="vanished">&quot;%1&quot; is not an IPv4 address. Type four numbers from 0 to 255 separated by dots, for example 192.168.1.188.</translation>
    </message>
    <message>
        <source>%1 is not a port. Type a number from 1 to 65535.</source>
        <translation>%1 is not a port. Type a number from 1 to 65535.</translation>
    </message>
    <message>
        <source>The device &quot;%1&quot; is at %2:%3 already.</source>
        <translation>The device &quot;%1&quot; is at %2:%3 already.</translation>
    </message>
    <message>
        <source>The device list could not be stored in project.db.</source>
        <translation>The device list could not be stored in project.db.</translation>
    </message>
    <message>
        <source>The device is no longer in the list.</source>
        <translation>The device is no longer in the list.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is the first device, the one the connection settings name; it cannot be removed.</source>
        <translation>&quot;%1&quot; is the first device, the one the connection settings name; it cannot be removed.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be removed from project.db; it stays as it was.</source>
        <translation>&quot;%1&quot; could not be removed from project.db; it stays as it was.</translation>
    </message>
</context>
<context>
    <name>DeviceViews</name>
    <message>
        <source>Devices</source>
        <translation>Devices</translation>
    </message>
</context>
<context>
    <name>DevicesPanel</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Change Address</source>
        <translation>Change Address</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>not seen yet</source>
        <translation>not seen yet</translation>
    </message>
    <message>
        <source>The first device, the one the connection settings name, stays.</source>
        <translation>The first device, the one the connection settings name, stays.</translation>
    </message>
    <message>
        <source>Add Device</source>
        <translation>Add Device</translation>
    </message>
    <message>
        <source>Rename Device</source>
        <translation>Rename Device</translation>
    </message>
    <message>
        <source>Change Address of &quot;%1&quot;</source>
        <translation>Change Address of &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Remove Device</source>
        <translation>Remove Device</translation>
    </message>
    <message>
        <source>Remove the device &quot;%1&quot; (%2:%3)? Its presets, port names and output locks are removed with it.</source>
        <translation>Remove the device &quot;%1&quot; (%2:%3)? Its presets, port names and output locks are removed with it.</translation>
    </message>
</context>
<context>
    <name>DisplayName</name>
    <message>
        <source>The name holds a control character (U+%1); names take letters, digits, signs and blanks.</source>
        <translation>The name holds a control character (U+%1); names take letters, digits, signs and blanks.</translation>
    </message>
    <message>
        <source>The name holds a mark that reverses the text direction (U+%1).</source>
        <translation>The name holds a mark that reverses the text direction (U+%1).</translation>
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
        <translation>EDID Input</translation>
    </message>
    <message>
        <source>读取输出到输入</source>
        <translation>Read EDID From</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>更新EDID</source>
        <translation>Update EDID</translation>
    </message>
    <message>
        <source>Browser</source>
        <translation>Browser</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Upload</translation>
    </message>
    <message>
        <source>请选择更新文件</source>
        <translation>Please select the update file</translation>
    </message>
    <message>
        <source>支持文件 (*.bin);; 所有文件(*.*);;</source>
        <translation>EDID files (*.bin);; All files (*.*);;</translation>
    </message>
    <message>
        <source>error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>File is empty</source>
        <translation>The file is empty!</translation>
    </message>
    <message>
        <source>Please choose an EDID file first.</source>
        <translation>Please choose an EDID file first.</translation>
    </message>
    <message>
        <source>The file %1 cannot be read.</source>
        <translation>The file %1 cannot be read.</translation>
    </message>
    <message>
        <source>An EDID file holds 128, 256, 384 or 512 bytes; this one holds %1 bytes.</source>
        <translation>An EDID file holds 128, 256, 384 or 512 bytes; this one holds %1 bytes.</translation>
    </message>
    <message>
        <source>This file is no EDID: it does not begin with the EDID header.</source>
        <translation>This file is no EDID: it does not begin with the EDID header.</translation>
    </message>
    <message>
        <source>The file holds %1 blocks of 128 bytes, but its first block announces %2 more.</source>
        <translation>The file holds %1 blocks of 128 bytes, but its first block announces %2 more.</translation>
    </message>
    <message>
        <source>Block %1 of the file is damaged: its checksum is wrong.</source>
        <translation>Block %1 of the file is damaged: its checksum is wrong.</translation>
    </message>
    <message>
        <source>The EDID was not uploaded.</source>
        <translation>The EDID was not uploaded.</translation>
    </message>
    <message>
        <source>The file-transfer connection to the switcher is down; the EDID was not uploaded.</source>
        <translation>The file-transfer connection to the switcher is down; the EDID was not uploaded.</translation>
    </message>
    <message>
        <source>Uploading: %1 of %2 bytes</source>
        <translation>Uploading: %1 of %2 bytes</translation>
    </message>
    <message>
        <source>The EDID has been uploaded.</source>
        <translation>The EDID has been uploaded.</translation>
    </message>
    <message>
        <source>The EDID upload failed.</source>
        <translation>The EDID upload failed.</translation>
    </message>
    <message>
        <source>传输文件过程网络发生错误！请重新上传</source>
        <translation>An error occurred during the transmission of files, please re-upload!</translation>
    </message>
    <message>
        <source>An EDID file holds 128, 256, 384 or 512 bytes; this one holds more than %1 bytes.</source>
        <translation>An EDID file holds 128, 256, 384 or 512 bytes; this one holds more than %1 bytes.</translation>
    </message>
    <message>
        <source>Output Port %1</source>
        <translation>Output Port %1</translation>
    </message>
    <message>
        <source>Sent to the switcher: copy the EDID of output %1 to this input.</source>
        <translation>Sent to the switcher: copy the EDID of output %1 to this input.</translation>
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
        <translation>Bypass</translation>
    </message>
    <message>
        <source>RGB stripe</source>
        <translation>RGB Stripe</translation>
    </message>
    <message>
        <source>16 Gray Scales</source>
        <translation>16 Gray Scales</translation>
    </message>
    <message>
        <source>32 Gray Scales</source>
        <translation>32 Gray Scales</translation>
    </message>
    <message>
        <source>64 Gray Scales</source>
        <translation>64 Gray Scales</translation>
    </message>
    <message>
        <source>Red Grid</source>
        <translation>Red Grid</translation>
    </message>
    <message>
        <source>Green Grid</source>
        <translation>Green Grid</translation>
    </message>
    <message>
        <source>Blue Grid</source>
        <translation>Blue Grid</translation>
    </message>
    <message>
        <source>White Grid</source>
        <translation>White Grid</translation>
    </message>
    <message>
        <source>Horizon Scroll</source>
        <translation>Horizontal Scroll</translation>
    </message>
    <message>
        <source>Vertical Scroll</source>
        <translation>Vertical Scroll</translation>
    </message>
    <message>
        <source>Pure Color</source>
        <translation>Pure Color</translation>
    </message>
    <message>
        <source>ok</source>
        <translation type="vanished">Ok</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Sent to the switcher: %1</source>
        <translation>Sent to the switcher: %1</translation>
    </message>
</context>
<context>
    <name>InputFile</name>
    <message>
        <source>The file %1 does not exist.</source>
        <translation>The file %1 does not exist.</translation>
    </message>
    <message>
        <source>%1 is not a file but a folder, a pipe or a device: it was not opened.</source>
        <translation>%1 is not a file but a folder, a pipe or a device: it was not opened.</translation>
    </message>
</context>
<context>
    <name>LinkLight</name>
    <message>
        <source>Connected</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>Connecting</translation>
    </message>
    <message>
        <source>Not answering</source>
        <translation>Not answering</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Disconnected</translation>
    </message>
</context>
<context>
    <name>ListWidget</name>
    <message>
        <source>The switcher does not report whether an analog audio input carries a signal.</source>
        <translation>The switcher does not report whether an analog audio input carries a signal.</translation>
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
        <translation>Username</translation>
    </message>
    <message>
        <source>PassWord</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Remember me</source>
        <translation>Remember me</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Login</translation>
    </message>
    <message>
        <source>QVK系列视频切换软件</source>
        <translation>QVK SERIES VIDEO SWITCHING SOFTWARE</translation>
    </message>
    <message>
        <source>connect fail!</source>
        <translation>connect fail!</translation>
    </message>
    <message>
        <source>username or password error!</source>
        <translation>username or password error!</translation>
    </message>
    <message>
        <source>account database cannot be read!</source>
        <translation>Account database cannot be read!</translation>
    </message>
    <message>
        <source>User Management</source>
        <translation>User Management</translation>
    </message>
    <message>
        <source>ADMIN still has the initial password. Please change it in User Management.</source>
        <translation>ADMIN still has the initial password. Please change it in User Management.</translation>
    </message>
</context>
<context>
    <name>LoginSettingDialog</name>
    <message>
        <source>Device IP:</source>
        <translation>Device IP:</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an IPv4 address. Type four numbers from 0 to 255 separated by dots, for example 192.168.1.188.</source>
        <translation type="vanished">&quot;%1&quot; is not an IPv4 address. Type four numbers from 0 to 255 separated by dots, for example 192.168.1.188.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a port. Type a number from 1 to 65535.</source>
        <translation>&quot;%1&quot; is not a port. Type a number from 1 to 65535.</translation>
    </message>
    <message>
        <source>Connection Settings</source>
        <translation>Connection Settings</translation>
    </message>
</context>
<context>
    <name>MqttPasswordDialog</name>
    <message>
        <source>Password:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>MQTT broker %1</source>
        <translation>MQTT broker %1</translation>
    </message>
    <message>
        <source>The password of %1. The desktop&apos;s secret store keeps it.</source>
        <translation>The password of %1. The desktop&apos;s secret store keeps it.</translation>
    </message>
    <message>
        <source>The password of %1. This computer has no secret store: the password is kept in memory until the program ends.</source>
        <translation>The password of %1. This computer has no secret store: the password is kept in memory until the program ends.</translation>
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
        <translation type="vanished">Ok</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Don&apos;t ask again</source>
        <translation>Don&apos;t ask again</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>PortMenus</name>
    <message>
        <source>Rename(F2)</source>
        <translation>Rename(F2)</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>Graphics Test</source>
        <translation>Graphics Test</translation>
    </message>
    <message>
        <source>OutPut Graphics test</source>
        <translation>Output Graphics Test</translation>
    </message>
    <message>
        <source>音频模式</source>
        <translation>Audio Mode</translation>
    </message>
    <message>
        <source>数字音频</source>
        <translation>Digital Audio</translation>
    </message>
    <message>
        <source>模拟音频</source>
        <translation>Analog Audio</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Volume Setting</source>
        <translation>Volume Setting</translation>
    </message>
    <message>
        <source>GraphicsTest</source>
        <translation>GraphicsTest</translation>
    </message>
    <message>
        <source>Input Graphics test</source>
        <translation>Input Graphics Test</translation>
    </message>
    <message>
        <source>Edid</source>
        <translation>EDID</translation>
    </message>
    <message>
        <source>OSD Setting</source>
        <translation>OSD Setting</translation>
    </message>
    <message>
        <source>Route to all outputs</source>
        <translation>Route to all outputs</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>Lock</translation>
    </message>
    <message>
        <source>The lock could not be stored: the output stays unlocked.</source>
        <translation>The lock could not be stored: the output stays unlocked.</translation>
    </message>
    <message>
        <source>Unlock</source>
        <translation>Unlock</translation>
    </message>
    <message>
        <source>Locked by %1: only they or an administrator may unlock it.</source>
        <translation>Locked by %1: only they or an administrator may unlock it.</translation>
    </message>
    <message>
        <source>This output is locked by %1. Unlock it?</source>
        <translation>This output is locked by %1. Unlock it?</translation>
    </message>
    <message>
        <source>The unlock could not be stored: the output stays locked.</source>
        <translation>The unlock could not be stored: the output stays locked.</translation>
    </message>
    <message>
        <source>Previous source</source>
        <translation>Previous source</translation>
    </message>
    <message>
        <source>Output %1</source>
        <translation>Output %1</translation>
    </message>
    <message>
        <source>Audio %1</source>
        <translation>Audio %1</translation>
    </message>
    <message>
        <source>Input %1</source>
        <translation>Input %1</translation>
    </message>
    <message>
        <source>%1, embedded audio</source>
        <translation>%1, embedded audio</translation>
    </message>
</context>
<context>
    <name>PresetFile</name>
    <message>
        <source>Unknown key &quot;%1&quot; in %2.</source>
        <translation>Unknown key &quot;%1&quot; in %2.</translation>
    </message>
    <message>
        <source>The key &quot;%1&quot; is missing in %2.</source>
        <translation>The key &quot;%1&quot; is missing in %2.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; in %2 must be a whole number.</source>
        <translation>&quot;%1&quot; in %2 must be a whole number.</translation>
    </message>
    <message>
        <source>The file is not JSON: %1 at character %2.</source>
        <translation>The file is not JSON: %1 at character %2.</translation>
    </message>
    <message>
        <source>The file is not a routing preset: it holds no JSON object.</source>
        <translation>The file is not a routing preset: it holds no JSON object.</translation>
    </message>
    <message>
        <source>The file is not a routing preset of this program (&quot;%1&quot; is missing or wrong).</source>
        <translation>The file is not a routing preset of this program (&quot;%1&quot; is missing or wrong).</translation>
    </message>
    <message>
        <source>The file has no format version (&quot;%1&quot; must be a whole number).</source>
        <translation>The file has no format version (&quot;%1&quot; must be a whole number).</translation>
    </message>
    <message>
        <source>The preset format version %1 is not supported; this program reads version %2.</source>
        <translation>The preset format version %1 is not supported; this program reads version %2.</translation>
    </message>
    <message>
        <source>the preset</source>
        <translation>the preset</translation>
    </message>
    <message>
        <source>&quot;%1&quot; in %2 must be text.</source>
        <translation>&quot;%1&quot; in %2 must be text.</translation>
    </message>
    <message>
        <source>Unknown model &quot;%1&quot; (%2 or %3).</source>
        <translation>Unknown model &quot;%1&quot; (%2 or %3).</translation>
    </message>
    <message>
        <source>&quot;%1&quot; in %2 must be a list.</source>
        <translation>&quot;%1&quot; in %2 must be a list.</translation>
    </message>
    <message>
        <source>route entry %1</source>
        <translation>route entry %1</translation>
    </message>
    <message>
        <source>%1 must be an object.</source>
        <translation>%1 must be an object.</translation>
    </message>
    <message>
        <source>Output %1 is listed twice in &quot;%2&quot;.</source>
        <translation>Output %1 is listed twice in &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; in %2 must be an object.</source>
        <translation>&quot;%1&quot; in %2 must be an object.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; in %2 is not a port number.</source>
        <translation>&quot;%1&quot; in %2 is not a port number.</translation>
    </message>
    <message>
        <source>The file cannot be read: %1</source>
        <translation>The file cannot be read: %1</translation>
    </message>
    <message>
        <source>The file is larger than %1 KB; a routing preset is much smaller.</source>
        <translation>The file is larger than %1 KB; a routing preset is much smaller.</translation>
    </message>
    <message>
        <source>The file cannot be written: %1</source>
        <translation>The file cannot be written: %1</translation>
    </message>
</context>
<context>
    <name>PresetNameDialog</name>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>PresetStore</name>
    <message>
        <source>The preset &quot;%1&quot; in project.db cannot be read: %2</source>
        <translation>The preset &quot;%1&quot; in project.db cannot be read: %2</translation>
    </message>
    <message>
        <source>A preset named &quot;%1&quot; exists already.</source>
        <translation>A preset named &quot;%1&quot; exists already.</translation>
    </message>
    <message>
        <source>There is no preset named &quot;%1&quot;.</source>
        <translation>There is no preset named &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>project.db did not take the change; the log says why.</source>
        <translation>project.db did not take the change; the log says why.</translation>
    </message>
    <message>
        <source>The preset &quot;%1&quot; belongs to another switcher, a %2; this one is a %3.</source>
        <translation>The preset &quot;%1&quot; belongs to another switcher, a %2; this one is a %3.</translation>
    </message>
</context>
<context>
    <name>PresetsPage</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>Save current routing</source>
        <translation>Save current routing</translation>
    </message>
    <message>
        <source>Recall</source>
        <translation>Recall</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Export to file</source>
        <translation>Export to file</translation>
    </message>
    <message>
        <source>Import from file</source>
        <translation>Import from file</translation>
    </message>
    <message>
        <source>Saved &quot;%1&quot;.</source>
        <translation>Saved &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>A preset named &quot;%1&quot; exists already. Replace it?</source>
        <translation>A preset named &quot;%1&quot; exists already. Replace it?</translation>
    </message>
    <message>
        <source>Recalling &quot;%1&quot;: %2 of %3 commands sent</source>
        <translation>Recalling &quot;%1&quot;: %2 of %3 commands sent</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: %2</source>
        <translation>&quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Recall of &quot;%1&quot;</source>
        <translation>Recall of &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Rename preset</source>
        <translation>Rename preset</translation>
    </message>
    <message>
        <source>Delete preset</source>
        <translation>Delete preset</translation>
    </message>
    <message>
        <source>Delete the preset &quot;%1&quot;?</source>
        <translation>Delete the preset &quot;%1&quot;?</translation>
    </message>
    <message>
        <source>Export preset</source>
        <translation>Export preset</translation>
    </message>
    <message>
        <source>Routing presets (*.json)</source>
        <translation>Routing presets (*.json)</translation>
    </message>
    <message>
        <source>Exported &quot;%1&quot; to %2.</source>
        <translation>Exported &quot;%1&quot; to %2.</translation>
    </message>
    <message>
        <source>Import preset</source>
        <translation>Import preset</translation>
    </message>
    <message>
        <source>%1 is not imported. %2</source>
        <translation>%1 is not imported. %2</translation>
    </message>
    <message>
        <source>Imported &quot;%1&quot;.</source>
        <translation>Imported &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Recall the preset &quot;%1&quot; (%2 commands)?</source>
        <translation>Recall the preset &quot;%1&quot; (%2 commands)?</translation>
    </message>
    <message>
        <source>The file carries port names. Take them for the ports here?</source>
        <translation>The file carries port names. Take them for the ports here?</translation>
    </message>
</context>
<context>
    <name>RecallOutcome</name>
    <message>
        <source>Connection lost after %1 of %2 commands; the recall stopped</source>
        <translation>Connection lost after %1 of %2 commands; the recall stopped</translation>
    </message>
    <message>
        <source>The switcher did not report its routing; %1 routes not confirmed</source>
        <translation>The switcher did not report its routing; %1 routes not confirmed</translation>
    </message>
    <message>
        <source>%1 of %2 routes not confirmed</source>
        <translation>%1 of %2 routes not confirmed</translation>
    </message>
    <message>
        <source>The splice layout %1 was not confirmed</source>
        <translation>The splice layout %1 was not confirmed</translation>
    </message>
    <message>
        <source>All %1 routes confirmed</source>
        <translation>All %1 routes confirmed</translation>
    </message>
    <message>
        <source>Splice layout %1: the switcher reports layout %2</source>
        <translation>Splice layout %1: the switcher reports layout %2</translation>
    </message>
    <message>
        <source>Splice layout %1: not in the switcher&apos;s report</source>
        <translation>Splice layout %1: not in the switcher&apos;s report</translation>
    </message>
    <message>
        <source>%1: the switcher reports %2</source>
        <translation>%1: the switcher reports %2</translation>
    </message>
    <message>
        <source>%1: not in the switcher&apos;s report</source>
        <translation>%1: not in the switcher&apos;s report</translation>
    </message>
    <message>
        <source>%1 from %2</source>
        <translation>%1 from %2</translation>
    </message>
    <message>
        <source>Video of output %1</source>
        <translation>Video of output %1</translation>
    </message>
    <message>
        <source>HDMI audio of output %1</source>
        <translation>HDMI audio of output %1</translation>
    </message>
    <message>
        <source>Analog audio of output %1</source>
        <translation>Analog audio of output %1</translation>
    </message>
    <message>
        <source>Infrared of output %1</source>
        <translation>Infrared of output %1</translation>
    </message>
    <message>
        <source>nothing</source>
        <translation>nothing</translation>
    </message>
    <message>
        <source>HDMI input %1</source>
        <translation>HDMI input %1</translation>
    </message>
    <message>
        <source>audio input %1</source>
        <translation>audio input %1</translation>
    </message>
    <message>
        <source>input %1</source>
        <translation>input %1</translation>
    </message>
    <message>
        <source>%1; %2 skipped at locked outputs</source>
        <translation>%1; %2 skipped at locked outputs</translation>
    </message>
    <message>
        <source>%1: locked, skipped</source>
        <translation>%1: locked, skipped</translation>
    </message>
</context>
<context>
    <name>RecallOutcomeDialog</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>RecallSequencer</name>
    <message>
        <source>A recall is running; wait for its outcome.</source>
        <translation>A recall is running; wait for its outcome.</translation>
    </message>
    <message>
        <source>The switcher is not connected, so nothing was sent. Wait until the title says connected, then try again.</source>
        <translation>The switcher is not connected, so nothing was sent. Wait until the title says connected, then try again.</translation>
    </message>
    <message>
        <source>There is nothing to send.</source>
        <translation>There is nothing to send.</translation>
    </message>
    <message>
        <source>Every output it would change is locked, so nothing was sent.</source>
        <translation>Every output it would change is locked, so nothing was sent.</translation>
    </message>
</context>
<context>
    <name>RenameDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>新名称:</source>
        <translation>New Name:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Rename</translation>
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
        <translation>Resolution:</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>[InChannel%1]</source>
        <translation type="vanished">[InChannel%1]</translation>
    </message>
    <message>
        <source>[OutChannel%1]</source>
        <translation type="vanished">[OutChannel%1]</translation>
    </message>
    <message>
        <source>Input %1</source>
        <translation>Input %1</translation>
    </message>
    <message>
        <source>Output %1</source>
        <translation>Output %1</translation>
    </message>
    <message>
        <source>Sent to the switcher: %1</source>
        <translation>Sent to the switcher: %1</translation>
    </message>
</context>
<context>
    <name>RouteDesk</name>
    <message>
        <source>Output %1</source>
        <translation>Output %1</translation>
    </message>
    <message>
        <source>The analog audio of output %1</source>
        <translation>The analog audio of output %1</translation>
    </message>
    <message>
        <source>The HDMI audio of output %1</source>
        <translation>The HDMI audio of output %1</translation>
    </message>
    <message>
        <source>The infrared of output %1</source>
        <translation>The infrared of output %1</translation>
    </message>
    <message>
        <source>Locked by %1 since %2</source>
        <translation>Locked by %1 since %2</translation>
    </message>
    <message>
        <source>%1 on this wall is locked by %2: nothing was sent.</source>
        <translation>%1 on this wall is locked by %2: nothing was sent.</translation>
    </message>
    <message>
        <source>%1 is locked by %2: nothing was sent.</source>
        <translation>%1 is locked by %2: nothing was sent.</translation>
    </message>
    <message>
        <source>This changes %1 outputs at once. Go ahead?</source>
        <translation>This changes %1 outputs at once. Go ahead?</translation>
    </message>
    <message>
        <source>Clear the splice wall</source>
        <translation>Clear the splice wall</translation>
    </message>
    <message>
        <source>Route to the splice wall</source>
        <translation>Route to the splice wall</translation>
    </message>
    <message>
        <source>An output of the wall was locked meanwhile: nothing was sent.</source>
        <translation>An output of the wall was locked meanwhile: nothing was sent.</translation>
    </message>
    <message>
        <source>Route to all outputs</source>
        <translation>Route to all outputs</translation>
    </message>
    <message>
        <source>There is nothing to undo.</source>
        <translation>There is nothing to undo.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>This program has not seen another source on it yet.</source>
        <translation>This program has not seen another source on it yet.</translation>
    </message>
    <message>
        <source>No route is staged.</source>
        <translation>No route is staged.</translation>
    </message>
    <message>
        <source>Take</source>
        <translation>Take</translation>
    </message>
</context>
<context>
    <name>RoutingPages</name>
    <message>
        <source>Waiting for the switcher</source>
        <translation>Waiting for the switcher</translation>
    </message>
    <message>
        <source>The clear was not taken by the switcher</source>
        <translation>The clear was not taken by the switcher</translation>
    </message>
    <message>
        <source>Audio %1 was not taken by the switcher</source>
        <translation>Audio %1 was not taken by the switcher</translation>
    </message>
    <message>
        <source>Input %1 was not taken by the switcher</source>
        <translation>Input %1 was not taken by the switcher</translation>
    </message>
    <message>
        <source>Staged: Take (Ctrl+Enter) sends it, Cancel drops it.</source>
        <translation>Staged: Take (Ctrl+Enter) sends it, Cancel drops it.</translation>
    </message>
    <message>
        <source>The switcher reported a change here since; the route stays staged.</source>
        <translation>The switcher reported a change here since; the route stays staged.</translation>
    </message>
    <message>
        <source>The switcher is not connected; the route stays staged.</source>
        <translation>The switcher is not connected; the route stays staged.</translation>
    </message>
    <message>
        <source>(clear)</source>
        <translation>(clear)</translation>
    </message>
</context>
<context>
    <name>RoutingPreset</name>
    <message>
        <source>The preset needs a name.</source>
        <translation>The preset needs a name.</translation>
    </message>
    <message>
        <source>The preset name is longer than %1 characters.</source>
        <translation>The preset name is longer than %1 characters.</translation>
    </message>
    <message>
        <source>The splice layout %1 is not one of 0 to 6.</source>
        <translation>The splice layout %1 is not one of 0 to 6.</translation>
    </message>
    <message>
        <source>Output %1 is not an output of the %2 (1 to %3).</source>
        <translation>Output %1 is not an output of the %2 (1 to %3).</translation>
    </message>
    <message>
        <source>Output %1 has no routes.</source>
        <translation>Output %1 has no routes.</translation>
    </message>
    <message>
        <source>The video source %1 of output %2 is not an input (0 to 8).</source>
        <translation>The video source %1 of output %2 is not an input (0 to 8).</translation>
    </message>
    <message>
        <source>The analog-audio source %1 of output %2 is not an audio source (0, 1 to 8 or 101 to 108).</source>
        <translation>The analog-audio source %1 of output %2 is not an audio source (0, 1 to 8 or 101 to 108).</translation>
    </message>
    <message>
        <source>The HDMI-audio source %1 of output %2 is not an audio source (0, 1 to 8 or 101 to 108).</source>
        <translation>The HDMI-audio source %1 of output %2 is not an audio source (0, 1 to 8 or 101 to 108).</translation>
    </message>
    <message>
        <source>The infrared source %1 of output %2 is not an input (0 to 8).</source>
        <translation>The infrared source %1 of output %2 is not an input (0 to 8).</translation>
    </message>
    <message>
        <source>video input</source>
        <translation>video input</translation>
    </message>
    <message>
        <source>audio input</source>
        <translation>audio input</translation>
    </message>
    <message>
        <source>output</source>
        <translation>output</translation>
    </message>
    <message>
        <source>audio output</source>
        <translation>audio output</translation>
    </message>
    <message>
        <source>infrared output</source>
        <translation>infrared output</translation>
    </message>
    <message>
        <source>A name is given for %1, which the %2 does not have (1 to %3).</source>
        <translation>A name is given for %1, which the %2 does not have (1 to %3).</translation>
    </message>
    <message>
        <source>The name of %1 is empty.</source>
        <translation>The name of %1 is empty.</translation>
    </message>
    <message>
        <source>The name of %1 is longer than %2 characters.</source>
        <translation>The name of %1 is longer than %2 characters.</translation>
    </message>
    <message>
        <source>The switcher has not reported the routes of output %1 yet; refresh and try again.</source>
        <translation>The switcher has not reported the routes of output %1 yet; refresh and try again.</translation>
    </message>
    <message>
        <source>The preset was taken on the %1 (nine outputs): only outputs 1 to 8 are recalled.</source>
        <translation>The preset was taken on the %1 (nine outputs): only outputs 1 to 8 are recalled.</translation>
    </message>
    <message>
        <source>The preset was taken on the %1 (eight outputs): output 9 keeps its routes.</source>
        <translation>The preset was taken on the %1 (eight outputs): output 9 keeps its routes.</translation>
    </message>
</context>
<context>
    <name>SettingPage</name>
    <message>
        <source>NetWork Setting</source>
        <translation>Network Setting</translation>
    </message>
    <message>
        <source>Please complete the network settings first.</source>
        <translation type="vanished">Please complete the network settings first.</translation>
    </message>
    <message>
        <source>Factory Reset</source>
        <translation>Factory Reset</translation>
    </message>
    <message>
        <source>Reset the switcher to its factory settings?</source>
        <translation>Reset the switcher to its factory settings?</translation>
    </message>
    <message>
        <source>Ip</source>
        <translation>Ip</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>Gateway</translation>
    </message>
    <message>
        <source>Subnet</source>
        <translation>Subnet</translation>
    </message>
    <message>
        <source>Mac</source>
        <translation>Mac</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>OtherSetting</source>
        <translation>Other Setting</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>Connecting</translation>
    </message>
    <message>
        <source>Connect Setting</source>
        <translation>Login</translation>
    </message>
    <message>
        <source>Caption</source>
        <translation>Caption</translation>
    </message>
    <message>
        <source>CaptionSetting</source>
        <translation>Caption Setting</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Usermanage</source>
        <translation>User Management</translation>
    </message>
    <message>
        <source>UserManager Setting</source>
        <translation>User Management Setting</translation>
    </message>
    <message>
        <source>免登录</source>
        <translation>No Login Required</translation>
    </message>
    <message>
        <source>Buzzer</source>
        <translation>Buzzer</translation>
    </message>
    <message>
        <source>Caption Setting</source>
        <translation>Caption Setting</translation>
    </message>
    <message>
        <source>Confirm routes with Take</source>
        <translation>Confirm routes with Take</translation>
    </message>
    <message>
        <source>Automation door (control port)</source>
        <translation>Automation door (control port)</translation>
    </message>
    <message>
        <source>Allow other computers to connect</source>
        <translation>Allow other computers to connect</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Renew</source>
        <translation>Renew</translation>
    </message>
    <message>
        <source>The token a client sends first: HELLO &lt;token&gt;</source>
        <translation>The token a client sends first: HELLO &lt;token&gt;</translation>
    </message>
    <message>
        <source>Automation</source>
        <translation>Automation</translation>
    </message>
    <message>
        <source>Other computers can then drive the switcher. Allow it?</source>
        <translation>Other computers can then drive the switcher. Allow it?</translation>
    </message>
    <message>
        <source>The token could not be renewed: %1</source>
        <translation>The token could not be renewed: %1</translation>
    </message>
    <message>
        <source>Automation token</source>
        <translation>Automation token</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; is not a MAC address (six pairs of hexadecimal digits, for example 00-11-22-33-44-55).</source>
        <translation>%1: &quot;%2&quot; is not a MAC address (six pairs of hexadecimal digits, for example 00-11-22-33-44-55).</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; is not an IPv4 address (four numbers from 0 to 255 separated by dots).</source>
        <translation>%1: &quot;%2&quot; is not an IPv4 address (four numbers from 0 to 255 separated by dots).</translation>
    </message>
    <message>
        <source>Nothing was sent.</source>
        <translation>Nothing was sent.</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Devices</translation>
    </message>
</context>
<context>
    <name>SplicePage</name>
    <message>
        <source>Model</source>
        <translation>Model</translation>
    </message>
</context>
<context>
    <name>StoreProblems</name>
    <message>
        <source>The account database %1 cannot be read; the log says why.</source>
        <translation>The account database %1 cannot be read; the log says why.</translation>
    </message>
    <message>
        <source>The account database %1 is locked by another program.</source>
        <translation>The account database %1 is locked by another program.</translation>
    </message>
    <message>
        <source>%1 cannot be written; the change is lost when the program ends.</source>
        <translation>%1 cannot be written; the change is lost when the program ends.</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read; the program uses its default settings. Check the switcher&apos;s address in the connection settings.</source>
        <translation>The settings file %1 cannot be read; the program uses its default settings. Check the switcher&apos;s address in the connection settings.</translation>
    </message>
    <message>
        <source>The settings file %1 holds no settings the program can read; it was kept as %2 and the program uses its default settings. Check the switcher&apos;s address in the connection settings.</source>
        <translation>The settings file %1 holds no settings the program can read; it was kept as %2 and the program uses its default settings. Check the switcher&apos;s address in the connection settings.</translation>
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
        <translation>Output Channel Selection</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>Text Setting</source>
        <translation>Subtitle Setting</translation>
    </message>
    <message>
        <source>Content</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Size</translation>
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
        <translation>Upload</translation>
    </message>
    <message>
        <source>Img</source>
        <translation>Image Setting</translation>
    </message>
    <message>
        <source>Img Path</source>
        <translation>Path</translation>
    </message>
    <message>
        <source>Browser</source>
        <translation>Browser</translation>
    </message>
    <message>
        <source>Display Setting</source>
        <translation>Display Setting</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>speed</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>Direction</translation>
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
        <translation type="vanished">Horizotal</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <source>Color:</source>
        <translation>Color:</translation>
    </message>
    <message>
        <source>BgColor</source>
        <translation>BgColor</translation>
    </message>
    <message>
        <source>Erase</source>
        <translation>Erase</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Out%1</source>
        <translation>Out%1</translation>
    </message>
    <message>
        <source>error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>File is empty</source>
        <translation>The file is empty!</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>台标字幕文件大小不能超过4K!</source>
        <translation>The size of the logo subtitle file cannot exceed 4KB!</translation>
    </message>
    <message>
        <source>NetWork Error</source>
        <translation>Network Error</translation>
    </message>
    <message>
        <source>传输文件端口连接发生错误！</source>
        <translation>An error occurred in the connection of the file transfer port!</translation>
    </message>
    <message>
        <source>请选择图片路径</source>
        <translation>Please select the image path</translation>
    </message>
    <message>
        <source>支持图片文件 (*.bmp *.png *.jpg *.jpeg *.tga *.tiff);; 所有文件(*.*);;</source>
        <translation>Image files (*.bmp *.png *.jpg *.jpeg *.tga *.tiff);; All files (*.*);;</translation>
    </message>
    <message>
        <source>The folder %1 cannot be written.</source>
        <translation>The folder %1 cannot be written.</translation>
    </message>
    <message>
        <source>The file %1 cannot be written.</source>
        <translation>The file %1 cannot be written.</translation>
    </message>
    <message>
        <source>The picture %1 cannot be read: %2</source>
        <translation>The picture %1 cannot be read: %2</translation>
    </message>
    <message>
        <source>Nothing was uploaded.</source>
        <translation>Nothing was uploaded.</translation>
    </message>
    <message>
        <source>Uploading: %1 of %2 bytes</source>
        <translation>Uploading: %1 of %2 bytes</translation>
    </message>
    <message>
        <source>The logo has been uploaded.</source>
        <translation>The logo has been uploaded.</translation>
    </message>
    <message>
        <source>The caption has been uploaded.</source>
        <translation>The caption has been uploaded.</translation>
    </message>
    <message>
        <source>The upload failed.</source>
        <translation>The upload failed.</translation>
    </message>
    <message>
        <source>传输文件过程网络发生错误！请重新上传</source>
        <translation>An error occurred during the transmission of files, please re-upload!</translation>
    </message>
    <message>
        <source>The picture %1 is %2 pixels; pictures up to %3 × %3 are taken.</source>
        <translation>The picture %1 is %2 pixels; pictures up to %3 × %3 are taken.</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>Horizontal</translation>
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
        <translation>User List</translation>
    </message>
    <message>
        <source>Id</source>
        <translation>Id</translation>
    </message>
    <message>
        <source>username</source>
        <translation>Username</translation>
    </message>
    <message>
        <source>usermanager</source>
        <translation>User Management</translation>
    </message>
    <message>
        <source>username:</source>
        <translation>Username:</translation>
    </message>
    <message>
        <source>password:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>repeat</source>
        <translation>Repeat</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>two password not equation!</source>
        <translation>The two passwords do not match!</translation>
    </message>
    <message>
        <source>user have exsits!</source>
        <translation>The user already exists!</translation>
    </message>
    <message>
        <source>the logged-in user cannot be deleted!</source>
        <translation>Cannot delete the current user!</translation>
    </message>
    <message>
        <source>username is empty!</source>
        <translation>The username is empty!</translation>
    </message>
    <message>
        <source>password is empty!</source>
        <translation>The password is empty!</translation>
    </message>
    <message>
        <source>ADMIN keeps its name!</source>
        <translation>ADMIN keeps its name!</translation>
    </message>
    <message>
        <source>user no longer exists!</source>
        <translation>The user no longer exists!</translation>
    </message>
    <message>
        <source>account database cannot be written!</source>
        <translation>Could not save, see the log!</translation>
    </message>
    <message>
        <source>User Management</source>
        <translation>User Management</translation>
    </message>
    <message>
        <source>Role</source>
        <translation>Role</translation>
    </message>
    <message>
        <source>Role:</source>
        <translation>Role:</translation>
    </message>
    <message>
        <source>Administrator</source>
        <translation>Administrator</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>only an administrator may change accounts!</source>
        <translation>only an administrator may change accounts!</translation>
    </message>
    <message>
        <source>one administrator at least must remain!</source>
        <translation>one administrator at least must remain!</translation>
    </message>
    <message>
        <source>this name is reserved for the program!</source>
        <translation>this name is reserved for the program!</translation>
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
        <translation>Volume</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation type="vanished">Ok</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>Widget</name>
    <message>
        <source>Signal list</source>
        <translation>Signal List</translation>
    </message>
    <message>
        <source>refrensh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Joint</source>
        <translation>Splice</translation>
    </message>
    <message>
        <source>Model</source>
        <translation type="vanished">Model</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>模拟音频</source>
        <translation type="vanished">Analog Audio</translation>
    </message>
    <message>
        <source>HDMI音频</source>
        <translation type="vanished">HDMI Audio</translation>
    </message>
    <message>
        <source>Infared</source>
        <translation type="vanished">Infared</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>Setting</translation>
    </message>
    <message>
        <source>NetWork Setting</source>
        <translation type="vanished">NetWork Setting</translation>
    </message>
    <message>
        <source>Ip</source>
        <translation type="vanished">Ip</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation type="vanished">Gateway</translation>
    </message>
    <message>
        <source>Subnet</source>
        <translation type="vanished">Subnet</translation>
    </message>
    <message>
        <source>Mac</source>
        <translation type="vanished">Mac</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation type="vanished">Confirm</translation>
    </message>
    <message>
        <source>Factory Reset</source>
        <translation type="vanished">Factory Reset</translation>
    </message>
    <message>
        <source>OtherSetting</source>
        <translation type="vanished">Other Setting</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation type="vanished">Connecting</translation>
    </message>
    <message>
        <source>Connect Setting</source>
        <translation type="vanished">Login</translation>
    </message>
    <message>
        <source>Caption</source>
        <translation type="vanished">Caption</translation>
    </message>
    <message>
        <source>CaptionSetting</source>
        <translation type="vanished">Caption Setting</translation>
    </message>
    <message>
        <source>Language</source>
        <translation type="vanished">Language</translation>
    </message>
    <message>
        <source>Usermanage</source>
        <translation type="vanished">User Management</translation>
    </message>
    <message>
        <source>UserManager Setting</source>
        <translation type="vanished">User Management Setting</translation>
    </message>
    <message>
        <source>免登录</source>
        <translation type="vanished">No Login Required</translation>
    </message>
    <message>
        <source>Buzzer</source>
        <translation type="vanished">Buzzer</translation>
    </message>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Device    Version:</source>
        <translation type="vanished">Device    Version:</translation>
    </message>
    <message>
        <source>Software Version:</source>
        <translation type="vanished">Software Version:</translation>
    </message>
    <message>
        <source>QVKDoviruControl  User:%3  Ip:%1  Port:%2 connecting</source>
        <translation type="vanished">QVKDoviruControl  User:%3  Ip:%1  Port:%2 Connecting</translation>
    </message>
    <message>
        <source>QVKDoviruControl  User:%3  Ip:%1  Port:%2 disconnected</source>
        <translation type="vanished">QVKDoviruControl  User:%3  Ip:%1  Port:%2 Disconnected</translation>
    </message>
    <message>
        <source>QVKDoviruControl  User:%3   Ip:%1  Port:%2  connected</source>
        <translation type="vanished">QVKDoviruControl  User:%3   Ip:%1  Port:%2  Connected</translation>
    </message>
    <message>
        <source>QVKDoviruControl  User:%3  Ip:%1  Port:%2 connected</source>
        <translation type="vanished">QVKDoviruControl  User:%3  Ip:%1  Port:%2 Connected</translation>
    </message>
    <message>
        <source>Please complete the network settings first.</source>
        <translation type="vanished">Please complete the network settings first.</translation>
    </message>
    <message>
        <source>Reset the switcher to its factory settings?</source>
        <translation type="vanished">Reset the switcher to its factory settings?</translation>
    </message>
    <message>
        <source>Caption Setting</source>
        <translation type="vanished">Caption Setting</translation>
    </message>
    <message>
        <source>Edid</source>
        <translation type="vanished">EDID</translation>
    </message>
    <message>
        <source>Graphics Test</source>
        <translation type="vanished">Graphics Test</translation>
    </message>
    <message>
        <source>GraphicsTest</source>
        <translation type="vanished">GraphicsTest</translation>
    </message>
    <message>
        <source>Input Graphics test</source>
        <translation type="vanished">Input Graphics Test</translation>
    </message>
    <message>
        <source>OSD Setting</source>
        <translation type="vanished">OSD Setting</translation>
    </message>
    <message>
        <source>OutPut Graphics test</source>
        <translation type="vanished">Output Graphics Test</translation>
    </message>
    <message>
        <source>Rename(F2)</source>
        <translation type="vanished">Rename(F2)</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation type="vanished">Resolution</translation>
    </message>
    <message>
        <source>Volume Setting</source>
        <translation type="vanished">Volume Setting</translation>
    </message>
    <message>
        <source>数字音频</source>
        <translation type="vanished">Digital Audio</translation>
    </message>
    <message>
        <source>清除</source>
        <translation type="vanished">Close</translation>
    </message>
    <message>
        <source>音频模式</source>
        <translation type="vanished">Audio Mode</translation>
    </message>
    <message>
        <source>Device Model:</source>
        <translation type="vanished">Device Model:</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Presets</translation>
    </message>
    <message>
        <source>QVKDoviruControl  User:%3  Ip:%1  Port:%2 not answering</source>
        <translation type="vanished">QVKDoviruControl  User:%3  Ip:%1  Port:%2 Not answering</translation>
    </message>
    <message>
        <source>Take</source>
        <translation>Take</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Undo the last routing action (Ctrl+Z)</source>
        <translation type="vanished">Undo the last routing action (Ctrl+Z)</translation>
    </message>
    <message>
        <source>Take (%1)</source>
        <translation type="vanished">Take (%1)</translation>
    </message>
    <message>
        <source>Send the staged routes (Ctrl+Enter)</source>
        <translation type="vanished">Send the staged routes (Ctrl+Enter)</translation>
    </message>
    <message>
        <source>Drop the staged routes (Esc)</source>
        <translation type="vanished">Drop the staged routes (Esc)</translation>
    </message>
    <message>
        <source>Automation</source>
        <translation>Automation</translation>
    </message>
    <message>
        <source>QVKControl  User:%3  Ip:%1  Port:%2 connecting</source>
        <translation>QVKControl  User:%3  Ip:%1  Port:%2 Connecting</translation>
    </message>
    <message>
        <source>QVKControl  User:%3  Ip:%1  Port:%2 disconnected</source>
        <translation>QVKControl  User:%3  Ip:%1  Port:%2 Disconnected</translation>
    </message>
    <message>
        <source>QVKControl  User:%3  Ip:%1  Port:%2 not answering</source>
        <translation>QVKControl  User:%3  Ip:%1  Port:%2 Not answering</translation>
    </message>
    <message>
        <source>QVKControl  User:%3   Ip:%1  Port:%2  connected</source>
        <translation>QVKControl  User:%3   Ip:%1  Port:%2  Connected</translation>
    </message>
    <message>
        <source>QVKControl  User:%3  Ip:%1  Port:%2 connected</source>
        <translation>QVKControl  User:%3  Ip:%1  Port:%2 Connected</translation>
    </message>
    <message>
        <source>Infrared</source>
        <translation>Infrared</translation>
    </message>
    <message>
        <source>Router protocol</source>
        <translation>Router protocol</translation>
    </message>
    <message>
        <source>  MQTT broker not reachable, retrying</source>
        <translation>  MQTT broker not reachable, retrying</translation>
    </message>
    <message>
        <source>MQTT</source>
        <translation>MQTT</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation type="vanished">Devices</translation>
    </message>
</context>
</TS>
