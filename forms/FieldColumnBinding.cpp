/*
 * Rebuilds a form's bindings in two passes over its columns: the first registers fields and
 * formats, the second writes the table's definitions into the matched columns' bindings, before
 * states and units are made from the result.
 */
#include "forms/FieldColumnBinding.h"

#include "forms/RegularForm.h"
#include "units/FieldType.h"
#include "units/UnitField.h"

namespace {

const TableFieldRecord* FieldNamed(const std::vector<TableFieldRecord>& fields, const CString& name)
{
    // The name must match exactly; among duplicates the first wins.
    for (const TableFieldRecord& f : fields)
        if (f.name == name)
            return &f;
    return nullptr;
}

} // namespace

int BindColumnsToFields(CRegularForm& form, const CString& table, const std::vector<TableFieldRecord>& fields)
{
    form.ClearFieldBindings();
    std::vector<const TableFieldRecord*> shown;
    for (int c = 0; c < form.GetColumnCount(); ++c) {
        const CUnitField* binding = form.GetColumnBinding(c);
        const TableFieldRecord* f = binding ? FieldNamed(fields, binding->Definition().fieldName) : nullptr;
        // Unmatched columns get a null entry too, so the second pass can index this list by
        // column.
        shown.push_back(f);
        if (!f) {
            // A computed column shows its values as it was designed to.
            const bool computed = binding && form.FindCalcSetting(c);
            form.AddColumnFormat(computed ? binding->Definition().format : CString(), 0, kFieldText);
            continue;
        }
        // A text field passes its length, the other kinds -1.
        form.AddFieldBinding(table + "." + f->name, f->fieldKind, IsTextFieldKind(f->fieldKind) ? f->length : -1, c, 0,
                             CString());
        // Both branches add one format, keeping formats in step with columns.
        form.AddColumnFormat(f->format, 0, f->fieldKind);
    }
    form.NoteFieldSlots();
    for (int c = 0; c < form.GetColumnCount(); ++c)
        if (shown[size_t(c)])
            SetBindingFromTableField(*form.GetColumnBinding(c), *shown[size_t(c)], table);
    form.InitColumnStates();
    form.CollectSerialNumberColumns();
    form.CreateColumnUnits(nullptr);
    return form.GetFieldCount();
}
