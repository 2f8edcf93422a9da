// CVerticalTextUnit: the unit's text as one line turned a quarter turn,
// drawn with a rotated font and clipped to the unit. Its text is set only
// by the form's vertical-text command; no key, paste or mouse changes it.
#pragma once

#include "units/FixedTextUnit.h"

class CVerticalTextUnit : public CFixedTextUnit<CUnit> {
public:
    CVerticalTextUnit(const RECT& cell, CWnd* owner, const LOGFONTA* font, BYTE alignment);

    // 0 reads upwards (escapement 900), any other value downwards (2700).
    // The previous direction.
    int SetDirection(int direction);
    // The first paragraph in the given format (the first run's when null),
    // in the rectangle (the unit's when null).
    void DrawVerticalText(CDC* dc, const RunFormat* format, const RECT* rect);

    int GetTextDirection() override { return m_nDirection; }
    int IsVertical() override { return 1; }
    int IsPictureBound() override { return 0; }
    int SetSelectionFormat(CDC*, const CharFormatChange*) override { return 0; }
    int OnChar(UINT, CDC*, int = 0) override { return 0; }
    int OnKeyDown(UINT, CDC*, int = 1, const int* = nullptr, int = 0) override { return 1; }
    void OnButtonDown(CDC*, UINT, POINT) override {}
    POINT* GetCharPos(POINT* out, CDC* dc, int offset) override;
    int DrawLine(CDC* dc, int unused, int followSelection, int skipEmpty, const RECT* clip = nullptr) override;
    int Redraw(CDC* dc, const RECT* clip = nullptr, int useTextRect = 0, int unused = 0) override;
    int UpdateCaret(CDC* dc, int remeasure) override;
    int Refresh(CDC* dc, const RECT* clip) override;
    // On paper the background is always asked for and every line given:
    // the text is one turned line however the caller pages it.
    int DrawObjects(CDC* target, CDC* reference, int left, int top, int right, int bottom, int unused,
                    const RECT* backgroundRect, int firstLine, int lineCount, BOOL background) override;
    // The turned text in rect, its font taken through points into the
    // printer's pixels; 0, so that the text prints once.
    int PrintString(CDC* dc, CDC* reference, POSITION line, POSITION text, const RECT* rect, int y,
                    int extra) override;
    void Serialize(CArchive& ar, int embed, int pooled, CArchiveRecordPool* pool) override;

private:
    int m_nDirection = 0;
};
