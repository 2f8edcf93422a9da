// What a binding answers about the value it gives its unit, and how it is
// stored.
#include "units/UnitField.h"
#include "units/UnitHostDocument.h"

#include "calc/MsgBatch.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"
#include "platform/dao/DaoInfos.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The user of the project worked in, as an SQL text literal: inner quotes
// doubled so a name cannot end the literal. Two quotes alone without one.
CString QuotedUserName()
{
    CString name;
    if (const IUnitHostDocument* doc = IUnitHostDocument::GetActive())
        name = doc->GetLoginUserName();
    // The quotes are doubled before the outer pair goes on: the name a"b comes back as "a""b".
    name.Replace("\"", "\"\"");
    return "\"" + name + "\"";
}

// The literals passed in must be UTF-8 bytes, so this source has to stay saved in that encoding or
// the comparisons with stored texts stop matching.
CString Gbk(const char* utf8) { return CString::FromUtf8(utf8); }

// Compares the whole text, character for character, so a translated or padded name does not count
// as a conditional event.
bool IsConditionalEventName(const CString& text)
{
    return text == Gbk("条件更改") || text == Gbk("条件删除");
}

// The smallest archived CString: its one-byte length.
constexpr UINT kMinTextBytes = 1;

// A stored 32-bit count of texts, refused when negative or when fewer bytes
// remain than that many texts need.
int ReadTextCount(CArchive& ar)
{
    int count = 0;
    ar >> count;
    // The sign is tested first because the cast would turn a negative count into a huge one, and
    // the product is taken in 64 bits so it cannot wrap. A count of 1000 with 200 bytes left
    // throws, before a loop of a thousand reads begins.
    if (count < 0 || ar.GetBytesLeft() < ULONGLONG(count) * kMinTextBytes)
        AfxThrowArchiveException(CArchiveException::badIndex);
    return count;
}

// Runs `body` on an archive storing into a growing memory block; the block
// for free(), or null and length 0 on any failure.
template <typename Body>
BYTE* SaveBlock(UINT* length, Body body)
{
    *length = 0;
    CMemFile file(1024);
    try {
        {
            // The archive holds up to 4096 bytes back in its own buffer. Close flushes them into
            // the file, so it must come before the length is read, and the inner scope ends the
            // archive before the file gives up its memory.
            CArchive ar(&file, CArchive::store, 4096);
            body(ar);
            ar.Close();
        }
        // Taken before Detach, which leaves the file empty with length 0.
        const UINT size = UINT(file.GetLength());
        BYTE* block = file.Detach();
        if (!block)
            return nullptr;
        *length = size;
        return block;
    } catch (CException* e) {
        // The exception arrives as a pointer and is released with Delete. Length still holds the 0
        // set at the start, so null and 0 go back together.
        e->Delete();
        return nullptr;
    }
}

// Runs `body` on an archive reading the caller's block in place; FALSE on
// any failure.
template <typename Body>
int LoadBlock(const BYTE* block, UINT length, Body body)
{
    try {
        // The cast is there because the file takes a writable pointer; the archive is opened for
        // loading and does not write to the block. The block stays the caller's to free.
        CMemFile file(const_cast<BYTE*>(block), length, 0);
        CArchive ar(&file, CArchive::load, 4096);
        body(ar);
        ar.Close();
        return 1;
    } catch (CException* e) {
        // Nothing is rolled back here: members that body filled before the exception keep their
        // new values, so after a 0 the object may be half loaded.
        e->Delete();
        return 0;
    }
}

// The count is not part of what is written here. The caller stores or reads it first, and when
// storing it must not exceed the array's size. Loading replaces the old contents.
void SerializeStrings(CArchive& ar, CStringArray& strings, int count)
{
    if (ar.IsStoring()) {
        for (int i = 0; i < count; ++i)
            ar << strings[i];
        return;
    }
    strings.RemoveAll();
    for (int i = 0; i < count; ++i) {
        CString text;
        ar >> text;
        strings.Add(text);
    }
}

// The index is the position code itself, 0 to 16. GetUnionText tests that same range, so a change
// in the number of entries must be made in both places.
const char* const kWholePositions[] = {"个位",   "十位",     "百位",     "千位",     "万位",  "十万位",
                                       "百万位", "千万位",   "亿位",     "十亿位",   "百亿位", "千亿位",
                                       "万亿位", "十万亿位", "百万亿位", "千万亿位", "亿亿位"};
// Entry 0 stands for position -1 and entry 15 for -16, which is why GetUnionText looks up
// -position - 1.
const char* const kFractionPositions[] = {"十分位",     "百分位",     "千分位",     "万分位",   "十万分位",
                                          "百万分位",   "千万分位",   "亿分位",     "十亿分位", "百亿分位",
                                          "千亿分位",   "万亿分位",   "十万亿分位", "百万亿分位",
                                          "千万亿分位", "亿亿分位"};

// Both parts are required; with either one empty the result is empty, which HasValueSource takes
// as having no source.
CString QualifiedName(const FieldDefinition& d)
{
    return !d.tableName.IsEmpty() && !d.fieldName.IsEmpty() ? d.tableName + "." + d.fieldName : CString();
}

// The part of a text from its first blank on (empty without a blank).
CString FromFirstBlank(const CString& text)
{
    // The blank itself is kept: "Total SUM" gives " SUM".
    const int blank = text.Find(' ');
    return blank < 0 ? CString() : text.Mid(blank);
}

} // namespace

CUnitField::CUnitField(int singleLine, int definition)
{
    // Reset replaces the whole header, so it has to run before singleLine and contentType are set.
    Reset();
    m_header.singleLine = singleLine;
    if (definition)
        m_header.contentType = kFieldDefinition;
}

CUnitField::~CUnitField() = default;

void CUnitField::Reset()
{
    m_header = UnitFieldHeader();
    m_def = FieldDefinition();
}

CUnitField* CUnitField::CopyDefinition(const CUnitField& other)
{
    // Without this test, copying from itself would empty the input list below before reading from
    // it.
    if (&other == this)
        return this;
    // The stored form carries every definition member in one walk; the
    // distribution value stays this unit's own.
    const int ownWidth = m_def.columnWidth;
    CMemFile file(1024);
    {
        // The cast is needed because one non-const method both stores and loads. Storing does
        // write one member of the other object, its stringCount, which is brought up to date with
        // its strings.
        CArchive ar(&file, CArchive::store, 4096);
        const_cast<CUnitField&>(other).SerializeDefinition(ar);
        ar.Close();
    }
    // Storing left the position at the end of the data; loading has to start from the front.
    file.SeekToBegin();
    {
        CArchive ar(&file, CArchive::load, 4096);
        SerializeDefinition(ar);
    }
    m_def.columnWidth = ownWidth;
    // Header and input list are copied last and are not part of the definition walk. An exception
    // while storing or loading goes on to the caller and leaves these two as they were.
    m_header = other.m_header;
    m_inputList.RemoveAll();
    m_inputList.AddTail(&other.m_inputList);
    return this;
}

// Sets the listed members without a Reset, so others, such as formula or unionWord, keep what they
// had. With sourceKind 4, GetSourceText joins table and field: "Orders" and "Price" give
// "Orders.Price". A null inputList leaves the list empty.
void CUnitField::SetFromDaoField(const CDaoFieldInfo& info, const CString& table, int fieldKind, const CString& textD,
                                 const CString& textF, int flag5, const CString& textG, const CString& textH,
                                 const CString& textI, const CString& format, WORD placeholder,
                                 const CStringList* inputList, int flag1, int flag2)
{
    m_header.contentType = kFieldDefinition;
    m_def.sourceKind = 4;
    m_def.columnContentKind = 2;
    m_def.fieldName = info.m_strName;
    m_def.length = int(info.m_lSize);
    m_def.tableName = table;
    m_def.fieldKind = fieldKind;
    m_def.textD = textD;
    m_def.textF = textF;
    m_def.flag5 = flag5;
    m_def.textG = textG;
    m_def.textH = textH;
    m_def.textI = textI;
    m_def.format = format;
    m_def.placeholder = placeholder;
    m_def.flag1 = flag1;
    m_def.flag2 = flag2;
    m_inputList.RemoveAll();
    if (inputList)
        m_inputList.AddTail(inputList);
}

CString CUnitField::GetHeaderName() const
{
    // The length search stops one short of the array's size, so a name that fills the array
    // without a terminator is not read past its end.
    return CString(m_header.name, int(strnlen(m_header.name, sizeof m_header.name - 1)));
}

void CUnitField::SetHeaderName(const CString& name)
{
    // Clearing first keeps a terminator after the new name and stops the tail of a longer old name
    // from being stored with the raw header. Names longer than the array less one byte are cut.
    std::memset(m_header.name, 0, sizeof m_header.name);
    std::memcpy(m_header.name, name.GetString(), std::min<size_t>(name.GetLength(), sizeof m_header.name - 1));
}

void CUnitField::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The header is stored as its raw memory image, so the layout of UnitFieldHeader is itself
        // the storage format: reordering or resizing its members makes stored data unreadable.
        ar.Write(&m_header, sizeof m_header);
    } else {
        ar.EnsureBytesLeft(sizeof m_header);
        ar.Read(&m_header, sizeof m_header);
        // The stored name need not be terminated.
        m_header.name[sizeof m_header.name - 1] = 0;
    }
    SerializeInputList(ar);
    // On loading, this asks about the header just read, which decides whether a definition follows
    // in the archive. The header must therefore stay in front.
    if (IsDefinition())
        SerializeDefinition(ar);
}

// Stores the count and then the texts. Loading appends to the list, so LoadInputListFromBuffer and
// LoadFromBuffer empty it first; any other loading caller must start with an empty list as well.
void CUnitField::SerializeInputList(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << int(m_inputList.GetCount());
        for (POSITION pos = m_inputList.GetHeadPosition(); pos;)
            ar << m_inputList.GetNext(pos);
        return;
    }
    const int count = ReadTextCount(ar);
    for (int i = 0; i < count; ++i) {
        CString text;
        ar >> text;
        m_inputList.AddTail(text);
    }
}

// The order of the steps below is the storage format, and both directions share it. Moving, adding
// or dropping a member breaks the reading of blocks already stored, and CopyDefinition relies on
// the same walk, so a member left out here is not copied either.
void CUnitField::SerializeDefinition(CArchive& ar)
{
    FieldDefinition& d = m_def;
    const bool storing = ar.IsStoring();
    if (storing) {
        // Refreshed from the array so that the count written further down agrees with the texts
        // written at the end.
        d.stringCount = d.strings.GetSize();
        ar << d.sourceKind << d.fieldName << d.fieldKind << d.length << d.format << d.placeholder;
    } else {
        ar >> d.sourceKind >> d.fieldName >> d.fieldKind >> d.length >> d.format >> d.placeholder;
    }
    // The lists in these loops do not follow the numbering or lettering of the names (flag4 comes
    // before flag3, textE after textF); tidying them would change the format.
    for (int* v : {&d.fieldNumber, &d.flag1, &d.flag2, &d.flag4, &d.flag3})
        SerializeValue(ar, *v);
    for (CString* t : {&d.textA, &d.textB, &d.textC})
        SerializeValue(ar, *t);
    SerializeValue(ar, d.columnContentKind);
    for (CString* t : {&d.tableName, &d.textD, &d.textF, &d.textE})
        SerializeValue(ar, *t);
    SerializeValue(ar, d.flag5);
    for (CString* t : {&d.textG, &d.textH, &d.textI, &d.formula, &d.unitTip})
        SerializeValue(ar, *t);
    SerializeValue(ar, d.statisticsVariant);
    if (storing)
        ar << d.unionWord;
    else
        ar >> d.unionWord;
    SerializeValue(ar, d.columnWidth);
    SerializeValue(ar, d.recordHintSource);
    for (int* v : {&d.autoUser, &d.flag7, &d.flag6})
        SerializeValue(ar, *v);
    for (CString& t : d.textsJtoO)
        SerializeValue(ar, t);
    if (storing)
        ar << d.markBits;
    else
        ar >> d.markBits;
    for (int* v : {&d.subStructMark, &d.intP})
        SerializeValue(ar, *v);
    // The count is stored ahead of several integers and the texts come after those, so it is kept
    // in stringCount until the last step uses it.
    if (storing)
        ar << d.stringCount;
    else
        d.stringCount = ReadTextCount(ar);
    for (int* v : {&d.listIndex, &d.intQ})
        SerializeValue(ar, *v);
    for (int& v : d.intsRtoU)
        SerializeValue(ar, v);
    SerializeStrings(ar, d.strings, d.stringCount);
}

BYTE* CUnitField::SaveDefinitionToBuffer(UINT* length)
{
    return SaveBlock(length, [this](CArchive& ar) { SerializeDefinition(ar); });
}

// Overwrites the definition in place; on a 0 result it may be a mix of old and new members.
int CUnitField::LoadDefinitionFromBuffer(const BYTE* block, UINT length)
{
    return LoadBlock(block, length, [this](CArchive& ar) { SerializeDefinition(ar); });
}

BYTE* CUnitField::SaveInputListToBuffer(UINT* length)
{
    return SaveBlock(length, [this](CArchive& ar) { SerializeInputList(ar); });
}

int CUnitField::LoadInputListFromBuffer(const BYTE* block, UINT length)
{
    m_inputList.RemoveAll();
    // A null or empty block means an empty list and counts as success, unlike in LoadFromBuffer,
    // which hands its block on unchecked.
    if (!block || length == 0)
        return 1;
    return LoadBlock(block, length, [this](CArchive& ar) { SerializeInputList(ar); });
}

BYTE* CUnitField::SaveToBuffer(UINT* length)
{
    return SaveBlock(length, [this](CArchive& ar) { Serialize(ar); });
}

int CUnitField::LoadFromBuffer(const BYTE* block, UINT length)
{
    // Needed because Serialize appends to the input list; the string array is emptied by its own
    // loader.
    m_inputList.RemoveAll();
    return LoadBlock(block, length, [this](CArchive& ar) { Serialize(ar); });
}

// This block has its own count in front and is not interchangeable with the one from
// SaveDefinitionToBuffer. The result belongs to the caller, to be released with free().
BYTE* CUnitField::SaveStringArrayToBuffer(UINT* length)
{
    return SaveBlock(length, [this](CArchive& ar) {
        const int count = m_def.strings.GetSize();
        ar << count;
        SerializeStrings(ar, m_def.strings, count);
    });
}

int CUnitField::LoadStringArrayFromBuffer(const BYTE* block, UINT length)
{
    // Emptied up front, so a count that is refused leaves no old strings behind.
    m_def.strings.RemoveAll();
    return LoadBlock(block, length, [this](CArchive& ar) {
        SerializeStrings(ar, m_def.strings, ReadTextCount(ar));
    });
}

// Outside sourceKind 2 a matching fieldKind is enough. Within it the content must also fit: 0x5000
// and 0x6000 pass, while 0x3000 passes only when the caller sets calculated.
int CUnitField::IsKindWithLookup(int kind, bool calculated) const
{
    if (!IsDefinition() || m_def.fieldKind != kind)
        return 0;
    if (m_def.sourceKind != 2)
        return 1;
    const int c = m_def.columnContentKind;
    return c == 0x5000 || c == 0x6000 || (calculated && c == 0x3000);
}

// Answers -1 where no length applies: no definition, sourceKind 2, or sourceKind 1 with a content
// other than 2.
int CUnitField::GetTextLength() const
{
    if (!IsDefinition())
        return -1;
    if (m_def.sourceKind == 1)
        return m_def.columnContentKind == 2 ? m_def.length : -1;
    return m_def.sourceKind == 2 ? -1 : m_def.length;
}

int CUnitField::IsEditable() const
{
    if (!IsDefinition())
        return m_header.editable;
    // For conditional events flag2 alone decides. Other fields of this kind are editable at once
    // when flag2 is 1, and otherwise fall through to the last test, where a field name still makes
    // them editable.
    if (m_def.sourceKind == 3) {
        if (IsConditionalEventName(m_def.textB))
            return m_def.flag2 != 0;
        if (m_def.flag2 == 1)
            return 1;
    } else if (m_def.sourceKind == 2) {
        return m_def.columnContentKind != 0x1000 && m_def.columnContentKind != 0x4000;
    }
    return !m_def.fieldName.IsEmpty() || (m_def.sourceKind == 1 && m_def.columnContentKind != 0);
}

// A binding that is no definition gives 0 here even when its header is marked editable.
// CUnit::TestBinding rests on this answer.
int CUnitField::IsEditableTextOrNumberField() const
{
    if (!IsDefinition() || !IsEditable())
        return 0;
    if (m_def.sourceKind == 2)
        return m_def.columnContentKind == 0x2000;
    switch (m_def.fieldKind) {
    case 0:
    case 2:
    case 3:
    case 4:
    case 5:
    case 8:
        return 1;
    default:
        return 0;
    }
}

// Gives -1 when there is no editable value. For sourceKind 2 the content overrides the stored
// fieldKind: 0x8000, the user's name, becomes 0, which IsTextValued counts as text, and 0x9000,
// the current time, becomes 7, which it does not.
int CUnitField::GetValueKind() const
{
    if (!IsDefinition() || !IsEditable())
        return -1;
    if (m_def.sourceKind != 2)
        return m_def.fieldKind;
    switch (m_def.columnContentKind) {
    case 0x2000:
    case 0x3000:
        return 5;
    case 0x4000:
        return -1;
    case 0x8000:
        return 0;
    case 0x9000:
        return 7;
    default:
        return m_def.fieldKind;
    }
}

int CUnitField::IsTextValued() const
{
    if (!IsDefinition())
        return 1;
    const int kind = GetValueKind();
    return kind == 0 || kind == 9;
}

int CUnitField::MatchesSourceRule() const
{
    if (!IsDefinition())
        return 0;
    // Each source kind has its own condition; kinds 4 and 5 match none and give 0.
    switch (m_def.sourceKind) {
    case 0:
        return !m_def.fieldName.IsEmpty();
    case 1:
        return m_def.columnContentKind == 0;
    case 2:
        return m_def.columnContentKind == 0x1000;
    case 3:
        return m_def.flag2 == 0;
    default:
        return 0;
    }
}

CString CUnitField::GetSourceText() const
{
    if (!IsDefinition())
        return GetHeaderName();
    switch (m_def.sourceKind) {
    case 0:
        return m_def.fieldName;
    case 1:
    case 4:
    case 5:
        return QualifiedName(m_def);
    case 3:
        // These three event texts need the table in front of the field; other fields of this kind
        // are named by the field alone.
        if (m_def.textA == Gbk("添加事件") || m_def.textB == Gbk("浏览更改") || m_def.textB == Gbk("浏览删除"))
            return QualifiedName(m_def);
        return m_def.fieldName;
    case 2:
        return GetStatisticsSourceText();
    default:
        return CString();
    }
}

CString CUnitField::GetStatisticsSourceText() const
{
    const FieldDefinition& d = m_def;
    const int content = d.columnContentKind;
    // Carries its own leading blank so it can be appended directly, and stays empty without a
    // condition, which leaves no dangling WHERE.
    const CString where = d.textB.IsEmpty() ? CString() : " WHERE " + d.textB;
    switch (d.statisticsVariant) {
    case 0x2100:
    case 0x2110:
    case 0x2500:
    case 0x2510:
    case 0x2300:
    case 0x2700: {
        const bool overall = d.statisticsVariant == 0x2300 || d.statisticsVariant == 0x2700;
        if (content == 0x8000)
            return QuotedUserName();
        if (content == 0x9000)
            return "Now()";
        if (content == 0xA000 && overall)
            return CString();
        if (content == 0x4000 && !overall)
            return CString();
        return d.textA;
    }
    case 0x2200:
    case 0x2210:
        // With textA "Total SUM", field Price, table Orders and textB "Qty>0" this gives SELECT
        // SUM(Price) FROM Orders WHERE Qty>0. The second blank after SELECT is the one
        // FromFirstBlank keeps.
        if (content == 0x2100) {
            if (d.textA.IsEmpty() || d.fieldName.IsEmpty() || d.tableName.IsEmpty())
                return CString();
            return "SELECT " + FromFirstBlank(d.textA) + "(" + d.fieldName + ")" + " FROM " + d.tableName + where;
        }
        // Here textA and the table are optional. Without textA the bare field is selected. Without
        // a table, textB is appended as it stands, with no WHERE, so it has to bring its own
        // clause: "FROM Orders" gives SELECT Price FROM Orders. With neither, the result is empty.
        if (content == 0x2200) {
            if (d.fieldName.IsEmpty())
                return CString();
            CString text = "SELECT ";
            text += d.textA.IsEmpty() ? d.fieldName : FromFirstBlank(d.textA) + "(" + d.fieldName + ")";
            if (!d.tableName.IsEmpty())
                return text + " FROM " + d.tableName + where;
            return d.textB.IsEmpty() ? CString() : text + " " + d.textB;
        }
        // This group answers with a caption for the user's name or the time, where the group above
        // returns the quoted name itself or Now().
        if (content == 0x8000)
            return Gbk("用户名");
        return content == 0x9000 ? Gbk("当前时间") : CString();
    case 0x2600:
    case 0x2610:
        if (content != 0x2000 || d.fieldName.IsEmpty() || d.tableName.IsEmpty())
            return CString();
        return "SELECT " + d.fieldName + " FROM " + d.tableName + (d.textA.IsEmpty() ? CString() : " IN " + d.textA) +
               where;
    default:
        return CString();
    }
}

int CUnitField::HasValueSource() const
{
    if (!IsDefinition() || GetSourceText().IsEmpty())
        return 0;
    // Content 0xA000 is excluded even when GetSourceText returned something, as it does for
    // variant 0x2100 with a filled textA.
    if (m_def.sourceKind == 2 && m_def.columnContentKind == 0xA000)
        return 0;
    // Among units joined in a union, only the head counts as having the source. Kinds 4 and 5 skip
    // that test.
    if (m_def.sourceKind <= 3)
        return !IsInUnion() || IsUnionHead();
    return 1;
}

int CUnitField::IsConditionalEventField() const
{
    return IsDefinition() && m_def.sourceKind == 3 && IsConditionalEventName(m_def.textB) && IsReadOnlyFlagSet() &&
           IsSecondReadOnlyFlagSet();
}

int CUnitField::HasOwnValue() const
{
    if (!IsDefinition())
        return 0;
    // Kind 4, the one SetFromDaoField assigns, falls to the default and gives 0. For kind 2,
    // variants 0x2300 and 0x2700 qualify whatever their content.
    switch (m_def.sourceKind) {
    case 0:
    case 1:
    case 5:
        return 1;
    case 3:
        return !m_def.fieldName.IsEmpty() || !m_def.formula.IsEmpty() || IsConditionalEventField();
    case 2:
        switch (m_def.statisticsVariant) {
        case 0x2300:
        case 0x2700:
            return 1;
        case 0x2100:
        case 0x2110:
        case 0x2200:
        case 0x2210:
        case 0x2500:
        case 0x2510:
        case 0x2600:
        case 0x2610:
            return m_def.columnContentKind != 0x4000;
        default:
            return 0;
        }
    default:
        return 0;
    }
}

int CUnitField::SetUnion(UINT role, int digitStyle, int code)
{
    if (!IsDefinition())
        return 0;
    const UINT style = digitStyle == 0 ? 1 : digitStyle == 1 ? 2 : 3;
    // Role goes into the top four bits, style into bits 20 and up, code into the low 16. Role 2,
    // digitStyle 1 and code -2 give 0x2020FFFE. A role above 15 loses its upper bits.
    m_def.unionWord = (role << 28) | (style << 20) | (UINT(code) & 0xFFFF);
    return 1;
}

CString CUnitField::GetUnionText() const
{
    if (!IsInUnion())
        return CString();
    CString text = Gbk("(联合 : ");
    const UINT code = m_def.unionWord & 0xFFFF;
    // Reading the low word as signed recovers negative codes: 0xFFFE is -2 and picks 百分位, while 3
    // picks 千位. The two special codes are -256 and -4096 when signed, well outside -16 to 16, so
    // they cannot clash with a position.
    const int position = SHORT(WORD(code));
    if (code == 0xFF00)
        text += Gbk("单选按钮");
    else if (code == 0xF000)
        text += Gbk("字符");
    else if (position >= 0 && position <= 16)
        text += Gbk(kWholePositions[position]);
    else if (position >= -16 && position <= -1)
        text += Gbk(kFractionPositions[-position - 1]);
    return text + ")";
}

UINT GetMaskPlaceholder(UINT word, const CUnitField* binding)
{
    // The low half is cleared even without a binding. For example, 0x0001005F with placeholder
    // 0x002A becomes 0x0001002A, and without a definition 0x00010000.
    word &= 0xFFFF0000u;
    if (binding && binding->IsDefinition())
        word |= binding->Definition().placeholder;
    return word;
}

CUnitField* NewFieldDefinition(int number, int numberAsName)
{
    // The nothrow form gives null when memory runs out, which is reported through the message
    // batch and passed on, so callers must test the result. Otherwise the new object is theirs to
    // delete.
    auto* field = new (std::nothrow) CUnitField(1, 1);
    if (!field) {
        CMsgBatch::AddStringId(235);
        return nullptr;
    }
    FieldDefinition& d = field->Definition();
    d.fieldNumber = number;
    d.fieldKind = 0;
    d.length = 50;
    // The number 7 gives the field name "7"; without numberAsName the name is left as the
    // constructor set it.
    if (numberAsName)
        d.fieldName.Format("%d", number);
    return field;
}
