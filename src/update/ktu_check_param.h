#pragma once
// The four texts a firmware check is asked with, in the update library's order.
// When the update library's own interface header arrives, it holds this type.

extern "C" {
typedef struct KTU_FIRMWARE_CHECK_PARAM
{
    const char* ProductID;
    const char* FirmwareID;
    const char* HardwareVersion;
    const char* FirmwareVersion;
} KTU_FIRMWARE_CHECK_PARAM;
}
