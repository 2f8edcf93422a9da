// The move-line dialog (202): one side of the current unit, or the marked
// table line, moved by a number of pixels in a direction, alone or with the
// table beyond it. OK checks the move against the range the form reports.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/SpinButtonCtrl.h"

class CDC;
class CTableForm;

class CDlgMoveLine : public CDialog {
public:
    enum { IDD = 202 };
    // Line choices: 0 the marked line, 1 to 4 the unit's left, right, top and
    // bottom side. Directions: 0 left, 1 right, 2 up, 3 down.
    // corners: the unit's top-left, top-right, bottom-right and bottom-left
    // nodes; markedKind 0 none, 1 vertical (position its x), 2 horizontal.
    CDlgMoveLine(CTableForm* form, const RECT& unitRect, const int corners[4], int markedKind, int markedPosition,
                 CWnd* pParent = nullptr);

    int GetLine() const { return m_nLine; }
    int GetDirection() const { return m_nDirection; }
    int GetDistance() const { return m_nDistance; }
    int GetJoint() const { return m_bJoint; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnLineChoice(UINT id);
    void OnDirection(UINT id);
    void OnJoint();
    void OnDistanceChange();
    void UpdateDirectionRadios();
    bool IsVerticalChoice() const;
    // The check of the move against the range; the message id when refused, else 0.
    UINT CheckMove();

    CTableForm* m_pForm;
    CDC* m_pFormDC;
    CRect m_rcUnit;
    int m_corners[4];
    int m_nMarkedKind;
    int m_nMarkedPosition;
    int m_nLine = 0;
    int m_nDirection = -1;
    int m_bJoint = 0;
    int m_nDistance = 0;
    CSpinButtonCtrl m_spin;
};
