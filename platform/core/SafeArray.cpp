/*
 * Creates, locks, measures, copies and frees byte arrays made of a descriptor and a separate data
 * block. SafeArrayCreate is the one place that allocates, and the vector and copy functions go
 * through it. Each SafeArrayAccessData raises a lock count that SafeArrayUnaccessData must lower
 * again before SafeArrayDestroy will free anything.
 */
#include "platform/core/SafeArray.h"

#include "platform/core/OleVariant.h"

#include <cstdlib>
#include <cstring>
#include <new>

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* bounds)
{
    if (vt != VT_UI1 || cDims != 1 || !bounds)
        return nullptr;
    auto* psa = new (std::nothrow) SAFEARRAY;
    if (!psa)
        return nullptr;
    // The bounds are copied, so the caller's structure need not outlive the call.
    psa->rgsabound[0] = bounds[0];
    // calloc(0) may give null; keep one byte so that a present array always has data.
    psa->pvData = std::calloc(bounds[0].cElements ? bounds[0].cElements : 1, 1);
    if (!psa->pvData) {
        delete psa;
        return nullptr;
    }
    return psa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG count)
{
    SAFEARRAYBOUND b{count, lowerBound};
    return SafeArrayCreate(vt, 1, &b);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa)
{
    if (!psa)
        return S_OK;
    // A refused array stays whole and still belongs to the caller.
    if (psa->cLocks > 0)
        return DISP_E_ARRAYISLOCKED;
    std::free(psa->pvData);
    delete psa;
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** data)
{
    if (!psa || !data)
        return E_INVALIDARG;
    // Locks nest: two accesses need two releases.
    ++psa->cLocks;
    *data = psa->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa)
{
    if (!psa || psa->cLocks == 0)
        return E_INVALIDARG;
    --psa->cLocks;
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT dim, LONG* bound)
{
    if (!psa || !bound)
        return E_INVALIDARG;
    if (dim != 1)
        return DISP_E_BADINDEX;
    *bound = psa->rgsabound[0].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT dim, LONG* bound)
{
    if (!psa || !bound)
        return E_INVALIDARG;
    // Dimensions count from 1, not 0. The upper bound is inclusive: lower bound 1 with 5 elements
    // gives 5, and an empty array from 0 gives -1.
    if (dim != 1)
        return DISP_E_BADINDEX;
    *bound = LONG(int64_t(psa->rgsabound[0].lLbound) + int64_t(psa->rgsabound[0].cElements) - 1);
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* psa) { return psa ? psa->cDims : 0; }
UINT SafeArrayGetElemsize(SAFEARRAY* psa) { return psa ? psa->cbElements : 0; }

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    // Copying null succeeds and yields null.
    if (!psa)
        return S_OK;
    // The copy keeps the lower bound but starts with no locks of its own.
    SAFEARRAY* copy = SafeArrayCreate(VT_UI1, 1, psa->rgsabound);
    if (!copy)
        return E_OUTOFMEMORY;
    if (psa->rgsabound[0].cElements)
        std::memcpy(copy->pvData, psa->pvData, psa->rgsabound[0].cElements);
    *out = copy;
    return S_OK;
}

ULONG SafeArrayByteCount(const SAFEARRAY* psa) { return psa ? psa->rgsabound[0].cElements : 0; }
