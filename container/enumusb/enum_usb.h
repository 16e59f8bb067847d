// enum_usb.h -- the reading device's disk enumeration, loaded at run time by the container library.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Buffer sizes of EnumUsbDisk, in bytes.
#define ENUMUSB_PATH_SIZE 260
#define ENUMUSB_ID_SIZE 1024

// Fills, for the first and the second disk of the reading device found, the root path of its
// mounted file system (code page 936, ending in '/') and its identification text (the disk's
// model, as the device reports it, trimmed). Returns the number of the device's disks found.
//
// Where it looks (environment): QBK_ENUMUSB_SYSFS (default /sys), QBK_ENUMUSB_MOUNTS (default
// /proc/self/mounts). Which disks are the device's: vendor OMBREVIX_DEVICE_VENDOR (default
// "Tolvo"), model OMBREVIX_DEVICE_MODEL (default "QBKReader Memory") for the main storage or
// OMBREVIX_DEVICE_CARD_MODEL (default "QBKReader SDCard") for the storage card.
__attribute__((visibility("default"))) int EnumUsbDisk(char* firstRoot, char* firstId,
                                                       char* secondRoot, char* secondId);

#ifdef __cplusplus
}
#endif
