// The texture page (160, "纹理"): the bitmaps of the program's Texture
// folder, tiled into four rows of five swatches that scroll by rows.
#pragma once

#include "dialogs/DrawnControl.h"
#include "dialogs/FillPage.h"
#include "dialogs/SwatchScroller.h"
#include "platform/ui/ScrollBar.h"
#include "units/FillPicture.h"

#include <array>
#include <memory>
#include <vector>


class CDlgTexturePage : public CFillPage {
public:
    enum { IDD = 160 };

    CDlgTexturePage(const UnitBackground* background, int* pageIndex);

    BOOL OnInitDialog() override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;

    // The selected texture's path, empty when the folder has none.
    CString GetTexturePath() const;
    // For text fills: style 1, kind 6, word 10 the path's handle.
    void GetFillBlock(FillBlock* block) const;

    int GetTextureCount() const { return int(m_paths.size()); }
    int GetFirstShown() const { return m_scroller.GetFirst(); }
    int GetSelected() const { return m_nSelected; }
    int GetRows() const { return m_scroller.GetRows(); }
    // A click on swatch `slot` (0 to 19).
    void ClickSwatch(int slot);

    // "<program>/Texture/*.bmp", in the order the folder lists them.
    static std::vector<CString> ListTextures();

private:
    void LoadPictures(CDC* dc);
    void PaintTexture(CDC* dc, const CRect& rc, int index);

    std::vector<CString> m_paths;
    std::vector<std::unique_ptr<CFillPicture>> m_pictures;
    bool m_bLoaded = false;
    int m_nSelected = 0;
    CScrollBar m_bar;
    CSwatchScroller m_scroller;
    std::array<CDrawnControl, CSwatchScroller::kShown> m_swatches;
    CDrawnControl m_preview;
};
