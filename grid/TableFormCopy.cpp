// The form copied to the clipboard (复制表单) under the format of its class,
// and the units bound to the generator text of a design item.
#include "grid/TableForm_p.h"

#include "calc/ExceptionText.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/ui/Clipboard.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <new>

namespace {

constexpr UINT kIdsOutOfMemory = 235;
constexpr UINT kIdsArchiveError = 301;
constexpr UINT kIdsUnknownError = 154;
constexpr int kGeneratorSource = 5;
constexpr int kLookupMode = 2;

// The clipboard format name of a form family; 0 for kinds no paste reads.
UINT FormatNameOfKind(int kind)
{
    // Only the second hex digit of the kind picks the family, so 0x21 and 0x2F both give 0x20 and
    // string 303.
    switch (kind & 0xF0) {
    case 0x10: return 302;
    case 0x20: return 303;
    case 0x30: return 304;
    default: return 0;
    }
}

} // namespace

int CTableForm::CopyFormToClipboard()
{
    const UINT name = FormatNameOfKind(GetKind());
    if (!name)
        return 0;
    // The image is built completely before the clipboard is opened, so a failure here leaves the
    // clipboard's old contents in place.
    std::vector<BYTE> bytes;
    try {
        bytes = CTableFormUndoReplay::SaveFormImage(*this);
    } catch (CMemoryException* e) {
        // The handlers for derived exceptions must stay ahead of the one for CException, which
        // would otherwise catch them first. These exceptions arrive as pointers, so the handler
        // has to release them with Delete().
        e->Delete();
        AfxMessageBox(LoadStringById(kIdsOutOfMemory), MB_OK);
        return 0;
    } catch (const std::bad_alloc&) {
        AfxMessageBox(LoadStringById(kIdsOutOfMemory), MB_OK);
        return 0;
    } catch (CFileException* e) {
        // The text is made from the exception object, so Delete() has to come after the message.
        AfxMessageBox(GetFileExceptionText(e), MB_OK);
        e->Delete();
        return 0;
    } catch (CArchiveException* e) {
        e->Delete();
        AfxMessageBox(LoadStringById(kIdsArchiveError), MB_OK);
        return 0;
    } catch (CException* e) {
        e->Delete();
        AfxMessageBox(LoadStringById(kIdsUnknownError), MB_OK);
        return 0;
    }
    if (!OpenClipboard())
        return 0;
    EmptyClipboard();
    const BOOL set = SetClipboardData(RegisterClipboardFormat(LoadStringById(name)), bytes.data(), bytes.size());
    CloseClipboard();
    return set ? 1 : 0;
}

void CTableForm::ApplyGeneratorText(const CString* text)
{
    if (!text)
        return;
    ForEachNode([&](int index, CGridNode& n) {
        // The unit pointer is read only where holdsUnit is set; other nodes count as having no
        // unit.
        CUnit* unit = n.holdsUnit ? n.unit : nullptr;
        if (!unit)
            return;
        CUnitField* binding = unit->GetBinding();
        if (!binding) {
            const bool empty = unit->IsEmpty() != 0;
            binding = NewFieldDefinition(index, empty ? 1 : 0);
            if (!binding)
                return;
            FieldDefinition& d = binding->Definition();
            // An empty unit reads the generator's field; a label keeps its text.
            if (empty) {
                d.tableName = *text;
                d.columnContentKind = kLookupMode;
                d.flag2 = 0;
            }
            // An unbound label also gets the generator as its source, but its table name and
            // content kind stay as NewFieldDefinition made them.
            d.sourceKind = kGeneratorSource;
            unit->SetBinding(binding);
            return;
        }
        // A binding that is not a definition stays as it is.
        if (!binding->IsDefinition())
            return;
        FieldDefinition& d = binding->Definition();
        // With a field name the unit's text is cleared and the definition looks up the generator
        // table. Without one it counts as a label: its table name and content kind are reset and
        // its text remains.
        if (!d.fieldName.IsEmpty()) {
            const CString none;
            unit->SetText(&none);
            d.tableName = *text;
            d.columnContentKind = kLookupMode;
            d.flag2 = 0;
        } else {
            d.tableName.Empty();
            d.columnContentKind = 0;
        }
        d.sourceKind = kGeneratorSource;
    });
}
