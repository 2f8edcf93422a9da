// The fixed 7148-byte record at the end of every project file: the system
// users and their passwords, the six category names, the database location and
// its access text, with the user-list blob that precedes it in the file.
// Record and blob are stored XOR-scrambled with one key byte, which both
// programs and every stored file need; the key is a setting (default 0xA6)
// and the password fields are never shown or logged by anything here.
#pragma once

#include "platform/core/String.h"

class CArchive;

class CProjectTailRecord {
public:
    static constexpr int RECORD_SIZE = 7148;
    static constexpr int MAX_USERS = 101; // the system user and 100 ordinary users
    static constexpr int CATEGORY_COUNT = 6;

    // Field offsets and widths within the record.
    static constexpr int OFS_QUERIES_CURRENT = 16;
    static constexpr int OFS_USER_COUNT = 20;
    static constexpr int OFS_SYSTEM_PASSWORD = 22;
    static constexpr int OFS_SYSTEM_NAME = 37;
    static constexpr int OFS_SYSTEM_DESCRIPTION = 48;
    static constexpr int OFS_CATEGORY_NAMES = 69;
    static constexpr int OFS_USER_PASSWORDS = 435;
    static constexpr int OFS_USER_NAMES = 1935;
    static constexpr int OFS_USER_DESCRIPTIONS = 3035;
    static constexpr int OFS_USER_RIGHTS = 5136;
    static constexpr int OFS_TAIL_WORD = 5336;
    static constexpr int OFS_SCRAMBLED = 5340;
    static constexpr int OFS_BLOB_SIZE = 5344;
    static constexpr int OFS_CONNECT = 5348;
    static constexpr int OFS_CONNECT_EXTRA = 5648;
    static constexpr int PASSWORD_BYTES = 15;
    static constexpr int NAME_BYTES = 11;
    static constexpr int DESCRIPTION_BYTES = 21;
    static constexpr int CATEGORY_BYTES = 61;
    static constexpr int CONNECT_BYTES = 300;
    static constexpr int CONNECT_EXTRA_BYTES = 500;
    static constexpr int RIGHTS_BYTES = 2;

    // Where the scramble key is kept, and its default.
    static constexpr const char* KEY_SECTION = "Settings";
    static constexpr const char* KEY_ENTRY = "ProjectFileKey";
    static constexpr BYTE DEFAULT_SCRAMBLE_KEY = 0xA6;
    static BYTE ScrambleKey();

    CProjectTailRecord();
    ~CProjectTailRecord();
    CProjectTailRecord(const CProjectTailRecord&) = delete;
    CProjectTailRecord& operator=(const CProjectTailRecord&) = delete;

    // A fresh record: zeros, the marker, the default category names, no blob.
    void Init();
    BOOL HasMarker() const;
    BOOL IsScrambled() const;
    // Scramble before writing, unscramble after reading; each does nothing
    // when the record already is in that state. The blob size and the flag
    // stay plain.
    void Scramble();
    void Unscramble();

    // Takes a malloc block (or null) and its size; frees the present blob.
    void SetUserBlob(BYTE* block, int size);
    const BYTE* GetUserBlob() const { return m_pBlob; }
    int GetUserBlobSize() const { return m_pBlob ? m_nBlobSize : 0; }

    // Storing: the blob size, the blob, the 7148 bytes as they are. Loading:
    // the same, bounded by the bytes left; a size that disagrees with the
    // record's own is refused as a damaged archive.
    void Serialize(CArchive& ar);

    // The six category names into `names`.
    void CopyCategoryNames(CString names[CATEGORY_COUNT]) const;
    CString GetCategoryName(int slot) const;

    // Typed access to the plain record. Users are numbered 1 to 100 after the
    // system user. Texts read up to the first zero or the full width; setting
    // one zero-fills its field and copies at most the field's width.
    int GetQueriesCurrent() const { return GetInt(OFS_QUERIES_CURRENT); }
    void SetQueriesCurrent(int value) { SetInt(OFS_QUERIES_CURRENT, value); }
    short GetUserCount() const { return short(GetWord(OFS_USER_COUNT)); }
    void SetUserCount(short count) { SetWord(OFS_USER_COUNT, WORD(count)); }
    CString GetSystemPassword() const { return GetText(OFS_SYSTEM_PASSWORD, PASSWORD_BYTES); }
    CString GetSystemName() const { return GetText(OFS_SYSTEM_NAME, NAME_BYTES); }
    CString GetSystemDescription() const { return GetText(OFS_SYSTEM_DESCRIPTION, DESCRIPTION_BYTES); }
    void SetSystemPassword(const CString& s) { SetText(OFS_SYSTEM_PASSWORD, PASSWORD_BYTES, s); }
    void SetSystemName(const CString& s) { SetText(OFS_SYSTEM_NAME, NAME_BYTES, s); }
    void SetSystemDescription(const CString& s) { SetText(OFS_SYSTEM_DESCRIPTION, DESCRIPTION_BYTES, s); }
    CString GetUserPassword(int user) const;
    CString GetUserName(int user) const;
    CString GetUserDescription(int user) const;
    WORD GetUserRights(int user) const;
    void SetUserPassword(int user, const CString& s);
    void SetUserName(int user, const CString& s);
    void SetUserDescription(int user, const CString& s);
    void SetUserRights(int user, WORD rights);
    // The ordinary users the record can hold given its count (0 to 100).
    int GetOrdinaryUserCount() const;
    WORD GetTailWord() const { return GetWord(OFS_TAIL_WORD); }
    void SetTailWord(WORD w) { SetWord(OFS_TAIL_WORD, w); }
    CString GetConnect() const { return GetText(OFS_CONNECT, CONNECT_BYTES); }
    CString GetConnectExtra() const { return GetText(OFS_CONNECT_EXTRA, CONNECT_EXTRA_BYTES); }
    // These two keep a terminating zero: at most 299 and 499 bytes.
    void SetConnect(const CString& s) { SetTerminatedText(OFS_CONNECT, CONNECT_BYTES, s); }
    void SetConnectExtra(const CString& s) { SetTerminatedText(OFS_CONNECT_EXTRA, CONNECT_EXTRA_BYTES, s); }

    CString GetText(int offset, int width) const;
    void SetText(int offset, int width, const CString& text);
    void SetTerminatedText(int offset, int width, const CString& text);
    int GetInt(int offset) const;
    void SetInt(int offset, int value);
    WORD GetWord(int offset) const;
    void SetWord(int offset, WORD value);

    const BYTE* GetBytes() const { return m_bytes; }
    BYTE* GetBytes() { return m_bytes; }

private:
    void FreeBlob();
    void XorAll(BYTE key);

    BYTE m_bytes[RECORD_SIZE];
    BYTE* m_pBlob = nullptr;
    int m_nBlobSize = 0;
};
