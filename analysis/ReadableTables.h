// The project's tables offered where a person picks a source: those the
// current user may read (a right of 无权访问 hides a table).
#pragma once

class CComboBox;
class CZarnDoc;

// Appends the names to the box, in the project's order.
void AddReadableTables(const CZarnDoc* doc, CComboBox& box);
