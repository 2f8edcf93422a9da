// The appearance file "iOrvane.apr": what gives a designed system its own
// face in the runtime. Both programs read it at start-up; only the runtime
// applies it.
//
// Layout (little-endian, the class library's archive encoding):
//   offset  size     meaning
//   0       var      7 strings: main title, animation file, icon file, splash
//                    file, About company, About name, About version. Each is
//                    its length then its GBK bytes: 1 byte when < 255; else
//                    0xFF and 2 bytes when < 0xFFFE; else 0xFF, 0xFFFF, 4 bytes
//   .       4        popup count P
//   .       P × var  per popup: word count W (4 bytes), then W 2-byte words
//   .       4        button count B, then B 2-byte words
//   .       4        query-combo flag
#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <string>
#include <vector>

struct AppearanceSettings {
    CString mainTitle;
    CString animationFile;
    CString iconFile;
    CString splashFile;
    CString aboutCompany;
    CString aboutName;
    CString aboutVersion;
    std::vector<std::vector<WORD>> menuStates;
    std::vector<WORD> toolbarStates;
    int queryCombo = 1;
    bool operator==(const AppearanceSettings&) const = default;
};

// FALSE, with `out` untouched, for a truncated or damaged file.
BOOL ParseAppearance(const BYTE* data, size_t size, AppearanceSettings& out);
std::string SerializeAppearance(const AppearanceSettings& settings);

constexpr char kAppearanceFileName[] = "iOrvane.apr";
// Files larger than this are damaged.
constexpr size_t kMaxAppearanceFileBytes = 4 << 20;

class CZarnApp;
AppearanceSettings AppearanceOf(const CZarnApp& app);
void SetAppearance(CZarnApp& app, const AppearanceSettings& settings);
// The seven texts, title to About version.
void CopyAppearanceTexts(const AppearanceSettings& from, AppearanceSettings& to);

// Reads the appearance file of the per-user data folder, else the one beside
// the program, into the application's settings; 0, with the defaults kept,
// when it is missing, unreadable or damaged.
int LoadAppearanceFile();
// Writes `settings` to the per-user data folder; 0 on failure with the
// file-error text shown and the old file left as it was.
int SaveAppearanceFile(const AppearanceSettings& settings);
