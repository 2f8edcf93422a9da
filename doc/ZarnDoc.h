// The project document. For now only what the table lines need of it when
// they are printed: the conversion of points into print pixels.
#pragma once

#include "platform/core/Types.h"

class CTableForm;

class CZarnDoc {
public:
    virtual ~CZarnDoc() = default;

    // Pixels per logical inch of the output and the document's print scale.
    int m_nLogPixelsX = 96;
    int m_nLogPixelsY = 96;
    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;
    // The form the view's commands address; the form list keeps it current.
    CTableForm* m_pActiveForm = nullptr;

    // Points to output pixels: 0 up to 0.001 point (and for negative
    // lengths), else truncated but at least 1.
    int PointsToPixelsX(float points) const;
    int PointsToPixelsY(float points) const;
};
