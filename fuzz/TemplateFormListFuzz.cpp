// A combined form's template: a whole Tables file read from memory into a
// form list, then laid out as a combined form, drawn and stored.
#include "fuzz/FormHost.h"
#include "fuzz/FuzzSupport.h"

#include "platform/core/Exception.h"

#include <memory>

namespace {

// Each block starts from a fresh host, so no form of one seed carries over into the next.
void WriteSeeds()
{
    {
        FormHost host;
        host.AddSampleForm(1, 3, "模版");
        fuzz::WriteSeed("plain", host.SavedBytes());
    }
    {
        FormHost host;
        host.AddSampleForm(1, 2, "甲")->SetLabelName(CString::FromUtf8("基本"));
        host.AddSampleForm(2, 2, "乙")->SetLabelName(CString::FromUtf8("明细"));
        fuzz::WriteSeed("tabs", host.SavedBytes());
    }
    {
        FormHost host;
        host.AddSampleForm(1, 2, "甲");
        host.AddRegularForm(2, 2, "内");
        fuzz::WriteSeed("inner", host.SavedBytes());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Init(argc, argv, true, WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FormHost host;
    CFormList* list = nullptr;
    try {
        // Bytes that make no form list show up as an exception or as a null list, and both end the
        // run with 0 as an ordinary outcome.
        list = CCombinedForm::LoadFormListFromMemory(data, int(size), &host.doc);
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    if (!list)
        return 0;
    auto* form = new CCombinedForm();
    try {
        form->TakeTemplate(list, data, int(size));
    } catch (CException* e) {
        e->Delete();
        // The form has not been inserted into the host's list yet, so it has to be deleted here.
        delete form;
        return 0;
    }
    // InsertForm returns the place for the form, so the origin can be set only afterwards.
    const POINT at = host.list.InsertForm(host.dc, form, FORM_INSERT_AFTER, form->GetRecordRowHeight(), nullptr, -1,
                                          nullptr, 0);
    form->SetOrigin(at.x, at.y);
    if (form->SetVisibleRows(2, 0))
        host.Show();
    // Storing runs even when SetVisibleRows returned 0 and nothing was drawn.
    host.StoreQuietly();
    return 0;
}
