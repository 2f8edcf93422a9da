// The printer and page settings kept per printed design item in a user's
// environment. Per-form print settings are switched off, so for forms the
// list only carries what an environment file held from one run to the next.
// The printer's DEVMODE and DEVNAMES are opaque blocks here (Linux has no
// such records); only the DEVMODE's orientation word is written.
//
// Archive layout: margins (four ints), line spacing (float), normal-print
// flag, item kind, item name (string), DEVMODE size and bytes, DEVNAMES size
// and bytes, page-number format (string), page-number LOGFONT (60 bytes),
// page-number size, position, correction x, correction y.
#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <array>
#include <vector>

class CArchive;

class CPrintParams {
public:
    static constexpr int kLogFontBytes = 60;
    // Where DEVMODE keeps dmOrientation (1 portrait, 2 landscape).
    static constexpr size_t kDevModeOrientation = 44;

    virtual ~CPrintParams() = default;
    void Serialize(CArchive& ar);
    // Copies the block and writes the orientation into it. TRUE also for an
    // empty block (nothing changes); FALSE, with no copy kept, when memory
    // runs out.
    BOOL SetDevMode(const BYTE* block, int size, short orientation);
    BOOL SetDevNames(const BYTE* block, int size);
    // Copies of the blocks; empty when there is none.
    std::vector<BYTE> GetDevModeHandle() const { return m_devMode; }
    std::vector<BYTE> GetDevNamesHandle() const { return m_devNames; }

    int m_rcMargins[4] = {500, 500, 500, 500};
    float m_fLineSpacing = 0;
    int m_bNormalPrint = 1;
    int m_nItemKind = 0;
    CString m_strItemName;
    CString m_strPageNumberFormat;
    std::array<BYTE, kLogFontBytes> m_lfPageNumberFont{};
    int m_nPageNumberSize = 0;
    int m_nPageNumberPos = 1;
    int m_nCorrectionX = 0;
    int m_nCorrectionY = 0;
    std::vector<BYTE> m_devMode;
    std::vector<BYTE> m_devNames;
};
