// What forms reach of the document that holds them: the form the view's
// commands address, the scale of points on its output, and the user logged
// in. Units reach it through IUnitHostDocument, which it implements. The
// project document derives from it; forms never include the document's own
// header.
#pragma once

#include "platform/core/Types.h"
#include "units/UnitHostDocument.h"

class CString;
class CDC;
class CTableForm;
class CPrintInfo;

class CFormDocument : public IUnitHostDocument {
public:
    CFormDocument() = default;
    ~CFormDocument() override = default;
    CFormDocument(const CFormDocument&) = delete;
    CFormDocument& operator=(const CFormDocument&) = delete;

    // Pixels per logical inch of the output and the document's print scale.
    int m_nLogPixelsX = 96;
    int m_nLogPixelsY = 96;
    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;
    // The form the view's commands address; the form list keeps it current.
    CTableForm* m_pActiveForm = nullptr;
    IUnitHostForm* GetUnitHostForm() const override;

    // Points to output pixels: 0 up to 0.001 point (and for negative
    // lengths), else truncated but at least 1.
    int PointsToPixelsX(float points) const override;
    int PointsToPixelsY(float points) const override;
    double PixelsToPointsY(int pixels) const;
    // Whole points: pixels in integer arithmetic, then the scale, truncated.
    int IntPointsToPixelsY(int points) const;

    // Item kind codes: the category in the high nibble (tables 0x0000, views
    // 0x1000, statistics 0x2000, events 0x3000), definition lists 0x4000 to
    // 0x7000, and no current item.
    static constexpr DWORD KIND_MASK = 0xF000;
    static constexpr DWORD KIND_NONE = 0x8000;
    // The kind of the design item shown.
    virtual DWORD GetItemKindFlags() const { return KIND_NONE; }

    // Whether the document has changes not yet saved.
    BOOL IsFormModified() const override { return TRUE; }
    // The statistics type of a statistics item; 0 for other items.
    virtual int GetStatisticsItemType() const { return 0; }

    // Print repeat around one printed page: begin, then each step writes the
    // numbers of the next copy (0 when none is due), then end.
    virtual void BeginPrintRepeat(const CPrintInfo* info) { (void)info; }
    virtual int NextPrintRepeat() { return 0; }
    virtual void EndPrintRepeat() {}

    // The user logged in; empty without logins.
    CString GetLoginUserName() const override;
    // The folder of the project file, against which the relative paths of
    // linked files are read; empty for a project not in a file.
    CString GetProjectFolder() const override;
    // Whether a project database is open (page bands fill their items then).
    virtual BOOL IsProjectOpen() const { return FALSE; }
    // Whether the document shows a record page: a combined form of browse
    // work, whose own bands head and foot the printed pages.
    virtual BOOL IsCombinedPage() const { return FALSE; }
    // The page-number line that foots such a page without a footer band:
    // its height on dc (0 without a format), and the line drawn on the page
    // of info, taken off its drawing rectangle.
    virtual int GetPageNumberHeight(CDC* dc) { (void)dc; return 0; }
    virtual void DrawPageNumberText(CDC* dc, CPrintInfo* info) { (void)dc; (void)info; }
};
