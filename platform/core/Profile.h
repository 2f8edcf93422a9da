// Profile settings: the class library's profile functions over an INI file
// ("<config>/<company>/<application>.ini"). Sections, keys and texts are GBK.
// Both programs use company "Kestrin" and application "Vantu", so they share it.
#pragma once

#include "platform/core/String.h"

// The company folder (the registry key of the original programs) and the
// application name; both must be set before the first read or write.
void SetRegistryKey(const char* company);
void SetProfileName(const char* application);
CString GetRegistryKey();
CString GetProfileName();

// Missing or unreadable values yield the default.
UINT GetProfileInt(const char* section, const char* entry, int defaultValue);
CString GetProfileString(const char* section, const char* entry, const char* defaultValue = nullptr);
// A null entry removes the whole section; a null value removes the entry.
BOOL WriteProfileInt(const char* section, const char* entry, int value);
BOOL WriteProfileString(const char* section, const char* entry, const char* value);
// *data is allocated with new[]; the caller deletes it. FALSE and null when absent.
BOOL GetProfileBinary(const char* section, const char* entry, BYTE** data, UINT* bytes);
BOOL WriteProfileBinary(const char* section, const char* entry, const BYTE* data, UINT bytes);

// While a batch lives, the profile calls of its thread share one opening of
// the settings instead of one each: a run of reads (a program's start) opens
// the file once. Writes still reach the file at once.
class CProfileBatch {
public:
    CProfileBatch();
    ~CProfileBatch();
    CProfileBatch(const CProfileBatch&) = delete;
    CProfileBatch& operator=(const CProfileBatch&) = delete;
};
