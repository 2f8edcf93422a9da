// Runtime-class records of the collections, so lists and arrays of the
// system can be runtime classes of their own (a pointer list made by name).
#include "platform/core/ByteArray.h"
#include "platform/core/DWordArray.h"
#include "platform/core/MapPtrToPtr.h"
#include "platform/core/MapStringToOb.h"
#include "platform/core/MapStringToPtr.h"
#include "platform/core/MapStringToString.h"
#include "platform/core/MapWordToOb.h"
#include "platform/core/MapWordToPtr.h"
#include "platform/core/ObArray.h"
#include "platform/core/ObList.h"
#include "platform/core/PtrArray.h"
#include "platform/core/PtrList.h"
#include "platform/core/StringArray.h"
#include "platform/core/StringList.h"
#include "platform/core/UIntArray.h"
#include "platform/core/WordArray.h"

IMPLEMENT_DYNAMIC(CStringArray, CObject)
IMPLEMENT_DYNAMIC(CDWordArray, CObject)
IMPLEMENT_DYNAMIC(CWordArray, CObject)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)
IMPLEMENT_DYNAMIC(CByteArray, CObject)
IMPLEMENT_DYNAMIC(CObArray, CObject)
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_DYNAMIC(CStringList, CObject)
IMPLEMENT_DYNAMIC(CObList, CObject)
IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapStringToString, CObject)
IMPLEMENT_DYNAMIC(CMapStringToOb, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapWordToOb, CObject)
