// What a unit asks of the document that holds it: the scale of points on the
// document's output, whether it has unsaved changes, the project's folder and
// user, and the form the view's commands address. The form document
// implements it; a print job hands it to the page's DC as this type.
#pragma once

#include "platform/core/Types.h"

class CString;
class IUnitHostForm;

class IUnitHostDocument {
public:
    virtual ~IUnitHostDocument() = default;

    // Points to output pixels: 0 up to 0.001 point (and for negative
    // lengths), else truncated but at least 1.
    virtual int PointsToPixelsX(float points) const = 0;
    virtual int PointsToPixelsY(float points) const = 0;
    // Whether the document has changes not yet saved.
    virtual BOOL IsFormModified() const = 0;
    // The user logged in; empty without logins.
    virtual CString GetLoginUserName() const = 0;
    // The folder against which the relative paths of linked files are read;
    // empty for a project not in a file.
    virtual CString GetProjectFolder() const = 0;
    // The form the view's commands address; null for none.
    virtual IUnitHostForm* GetUnitHostForm() const = 0;

    // The document of the view the person works in, or null. The application
    // installs how it is found; without one there is none.
    using ActiveDocumentFinder = IUnitHostDocument* (*)();
    static void SetActiveDocumentFinder(ActiveDocumentFinder finder);
    static IUnitHostDocument* GetActive();
};
