/*
 * Connects the concrete form classes to code that knows them only as CTableForm.
 * InstallFormClasses registers a maker for each of five form kinds and hands over one
 * CGeneratedLayoutForms object. That object creates list, title row and chart forms, and its later
 * calls cast the same forms back to their own class.
 */
#include "forms/FormClasses.h"

#include "project/GeneratedLayoutForms.h"
#include "forms/AutoListForm.h"
#include "forms/CombinedForm.h"
#include "forms/RegularForm.h"
#include "forms/StatChartForm.h"
#include "forms/TitleRowForm.h"
#include "grid/FormDocument.h"
#include "grid/FormHostView.h"
#include "grid/TablesFile.h"

namespace {

class CGeneratedLayoutForms : public IGeneratedLayoutForms {
public:
    CTableForm* NewAutoListForm(IFormHostView* view, CDC* dc, float zoom) override
    {
        return new CAutoListForm(view, dc, zoom);
    }
    void MakeStatisticsList(CTableForm* list) override
    {
        // The cast is unchecked: the list must be a CAutoListForm, such as NewAutoListForm
        // returns.
        auto* form = static_cast<CAutoListForm*>(list);
        form->SetMode(CAutoListForm::StatisticsColumns);
        form->MakeStatColumns();
    }
    void BindDetailColumns(CTableForm* list, const CString&, const CString& detailTable,
                           const std::vector<TableFieldRecord>& fields, const CString&) override
    {
        static_cast<CAutoListForm*>(list)->BindFieldColumns(detailTable, fields);
    }
    CTableForm* NewTitleRowForm(IFormHostView* view, CDC* dc) override { return new CTitleRowForm(view, dc); }
    void FinishTitleRow(CTableForm* row) override { static_cast<CTitleRowForm*>(row)->SetMode(1); }
    CTableForm* NewStatChartForm(IFormHostView* view, CDC* dc, float zoom, int items) override
    {
        (void)items; // the layout takes the count when it is built
        auto* form = new CStatChartForm(view, dc, zoom);
        // Without a view or a form document the chart gets type 0.
        const CFormDocument* doc = view ? view->GetFormDocument() : nullptr;
        form->SetChartType(doc ? doc->GetStatisticsItemType() : 0);
        return form;
    }
};

} // namespace

void InstallFormClasses()
{
    // Static, so that the pointer passed on below stays valid after this function returns.
    static CGeneratedLayoutForms generated;
    // The casts give the makers one return type, CTableForm*, instead of a pointer to each class.
    RegisterFormKind(FORM_KIND_REGULAR, [] { return static_cast<CTableForm*>(new CRegularForm); });
    RegisterFormKind(kTitleRowFormKind, [] { return static_cast<CTableForm*>(new CTitleRowForm); });
    RegisterFormKind(kAutoListFormKind, [] { return static_cast<CTableForm*>(new CAutoListForm); });
    RegisterFormKind(FORM_KIND_COMBINED, [] { return static_cast<CTableForm*>(new CCombinedForm); });
    RegisterFormKind(kStatChartFormKind, [] { return static_cast<CTableForm*>(new CStatChartForm); });
    SetGeneratedLayoutForms(&generated);
}
