// What the form view's own files share beyond its public face.
#pragma once

#include "forms/ChoiceListWnd.h"
#include "forms/DropCalendar.h"
#include "platform/core/StringList.h"
#include "platform/core/Types.h"
#include "units/SpinButton.h"

class CDlgOpenPic;
class CRegularForm;
class CTableForm;
class CWnd;
class CZarnView;

// The input aids units pop up, made on first use: the choice list with its
// spin button and the drop-down calendar with its own. The values and the
// place of a cell's button are kept while it shows: a form's list is copied,
// so that the button never outlives what it offers.
struct CZarnViewInputAids {
    // Makes the windows as children of the view, once; FALSE when one cannot be made.
    BOOL Ensure(CWnd* view);

    CSpinButton choiceSpin;
    CSpinButton calendarSpin;
    CChoiceListWnd choiceList;
    CDropCalendar calendar;
    CStringList cellChoices;
    CPoint cellDropDownAt{-1, -1};
    // The size of the record cell whose button is being shown; empty otherwise.
    CSize dropDownCell{0, 0};
    BOOL cellCalendar = FALSE;
};

// The form when it is a regular form bound to the database, else null.
CRegularForm* BoundForm(CTableForm* form);
// The inner form of a view the cursor stands in, else the form: what the
// record commands that add and delete act on.
CRegularForm* PartUnderCursor(CRegularForm* form);
// The font of the selected units or of the active unit may change.
BOOL CanChangeFont(const CZarnView& view);
// The picture box opened in the folder (PicPath) and with the filter of
// the last picture chosen, which a chosen picture's become.
INT_PTR RunPictureBox(CDlgOpenPic& dlg);
// The metafile box opened with its preview in the folder (MetaPath) of the
// last metafile chosen, which a chosen metafile's becomes.
INT_PTR RunMetafileBox(CDlgOpenPic& dlg);
