// The picture page (190, "图片"): a picture file, tiled ("组合模式") or
// stretched ("扩展模式") over the unit.
#pragma once

#include "dialogs/DrawnControl.h"
#include "dialogs/FillPage.h"
#include "units/FillPicture.h"

#include <memory>

class CDlgPatternPic : public CFillPage {
public:
    enum { IDD = 190 };

    CDlgPatternPic(const UnitBackground* background, int* pageIndex);

    BOOL OnInitDialog() override;

    // Style 1, kind 5, word 3 the mode, word 10 the path's handle.
    void GetFillBlock(FillBlock* block) const;
    const CString& GetPicturePath() const { return m_strPath; }
    int GetMode() const { return m_nMode; }
    // The picture the preview shows (the unit's, or one the page loaded).
    const CFillPicture* GetShownPicture() const { return m_pShown; }

private:
    void OnChoosePicture();
    void OnMode();
    void LoadPicture(const CString& path);
    void PaintPreview(CDC* dc, const CRect& rc) const;

    CString m_strPath;
    int m_nMode = kPictureTiled;
    std::unique_ptr<CFillPicture> m_pOwned;
    const CFillPicture* m_pShown = nullptr;
    CDrawnControl m_preview;
};
