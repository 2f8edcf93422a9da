// The kinds of document a stored or linked file may open as: text, office
// documents, PDF, pictures, sound, video and archives that run nothing. The
// extension names a type of the list, and the content, read as the desktop's
// own opener reads it (libmagic), must show a type of the list that agrees;
// a file passes only when both hold, so neither its name nor its bytes alone
// can lead the desktop to a program that runs it. Content that runs
// something under a type that runs nothing (an office document with macros,
// a rich text with an embedded object) is a disagreement too.
#pragma once

#include <string>

// The media type ".ext" names (any case) when it is a document type of the
// list; empty for any other extension.
std::string DocumentTypeOfExtension(const std::string& extension);

// What the check found for a file.
enum class DocumentCheck {
    Document,     // an allowed document: `type` is its media type
    NoFile,       // missing, not a regular file, or executable
    Refused,      // the extension or the content is no allowed document, or they disagree
    NoTypeReader, // the content's type cannot be read (DocumentTypeReaderFailure says why)
};

// Checks the file at `path` (the system's encoding); `type` is the media type
// its extension names when it is a Document.
DocumentCheck CheckDocumentFile(const std::string& path, std::string& type);
// Checks a file that a program the project names for its extension is to
// open: an extension of the list is checked as above; any other passes
// unless the file runs something (a program, a script, a desktop entry, an
// archive that runs), whatever program is named.
DocumentCheck CheckFileForNamedProgram(const std::string& path);
// Why the content's type cannot be read; empty while it can.
std::string DocumentTypeReaderFailure();
