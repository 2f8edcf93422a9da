// The binding of a unit to a field, lookup or default. Only what the unit's
// drawing and caret need so far: the content type of the binding.
#pragma once

#include "platform/core/Types.h"

class CUnitField {
public:
    enum ContentType { kText = 0, kNumber = 1, kPicture = 2, kFieldDefinition = 3 };

    CUnitField(int singleLine, int definition)
        : m_singleLine(singleLine), m_contentType(definition ? kFieldDefinition : kText) {}
    virtual ~CUnitField() = default;
    CUnitField(const CUnitField&) = delete;
    CUnitField& operator=(const CUnitField&) = delete;

    int GetContentType() const { return m_contentType; }
    void SetContentType(int type) { m_contentType = type; }
    int IsFieldDefinition() const { return m_contentType == kFieldDefinition; }

private:
    int m_singleLine;
    int m_contentType;
};
