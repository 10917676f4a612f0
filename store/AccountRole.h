// What an account may do: its role, and the things only an administrator may do.
#pragma once

// The values are those project.db keeps in account_role.role.
enum class AccountRole
{
    Administrator = 0,
    Operator = 1
};

// Operators route, recall and keep presets, lock and unlock their own outputs and rename ports;
// each of these is for administrators only.
enum class Privilege
{
    ManageUsers,
    ChangeNetwork,
    ResetSwitcher,
    UploadFiles,
    SwitchLoginMode,
    UnlockOthers,
    ChangeAutomation,
    ManageDevices
};
