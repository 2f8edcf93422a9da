// The unit's side of unions and sub-structures: both live in the unit's
// binding, which is made when the unit has none.
#include "units/Unit.h"

#include "units/UnitField.h"

namespace {

// The union word holds the role in these top four bits, the kind from bit 20 and the code in the
// low 16 bits. A head of kind 1 with code 5 becomes 0x20000000 + 0x00200000 + 5 = 0x20200005.
constexpr UINT kUnionRoleMask = 0xF0000000u;
constexpr UINT kMember = 0x10000000u;
constexpr UINT kHead = 0x20000000u;
constexpr int kMarkModeMask = 0xFFFF;
constexpr int kMarkExtent = 0x2000;
constexpr int kMarkSet = 0x1000;
constexpr int kLookupSource = 2;
constexpr int kLookupMode = 0x2000;
constexpr int kPlainMode = 2;

// The union kind's bits: 1, 2, or 3 for any other kind.
UINT UnionKindBits(int kind) { return UINT(kind == 0 ? 1 : kind == 1 ? 2 : 3) << 20; }

} // namespace

int CUnit::IsInUnion() const { return m_pBinding && (m_pBinding->Definition().unionWord & kUnionRoleMask) != 0; }

int CUnit::IsUnionHead() const { return m_pBinding && (m_pBinding->Definition().unionWord & kUnionRoleMask) == kHead; }

// Clears role, kind and code together but keeps the binding; a unit without one also gets 1.
int CUnit::LeaveUnion()
{
    if (m_pBinding)
        m_pBinding->Definition().unionWord = 0;
    return 1;
}

namespace {

// The binding is taken by reference, so a newly made one stays with the unit. The result is 0 when
// making it fails.
int JoinUnion(CUnitField*& binding, const CUnitField* source, int number, UINT role, int kind,
                     int code)
{
    if (!binding) {
        binding = NewFieldDefinition(number, 0);
        if (!binding)
            return 0;
    }
    if (source) {
        // The source's definition, the unit keeping its own number.
        const int own = binding->Definition().fieldNumber;
        const int ownHeader = binding->Header().number;
        binding->CopyDefinition(*source);
        binding->Definition().fieldNumber = own;
        binding->Header().number = ownHeader;
    }
    // A binding that is not a definition gets no union word here, yet the call still returns 1.
    if (binding->IsDefinition())
        binding->Definition().unionWord = role + UnionKindBits(kind) + (UINT(code) & 0xFFFF);
    return 1;
}

} // namespace

int CUnit::MakeUnionMember(const CUnitField* source, int number, int unionKind, int code)
{
    return JoinUnion(m_pBinding, source, number, kMember, unionKind, code);
}

int CUnit::MakeUnionHead(const CUnitField* source, int number, int unionKind, int code)
{
    return JoinUnion(m_pBinding, source, number, kHead, unionKind, code);
}

int CUnit::GetSubStructMark(int* value) const
{
    if (!m_pBinding || (m_pBinding->Definition().subStructMark & kMarkModeMask) == 0)
        return 0;
    if (value)
        *value = int(UINT(m_pBinding->Definition().subStructMark) >> 16);
    return 1;
}

// The mark's companion word holds the two values of the extent mode.
int CUnit::GetSubStructExtent(short* low, short* high) const
{
    // The whole word is compared, so a value in its upper half also makes this return 0; low and
    // high are not written then.
    if (!m_pBinding || m_pBinding->Definition().subStructMark != kMarkExtent)
        return 0;
    const UINT companion = UINT(m_pBinding->Definition().intP);
    *low = short(companion & 0xFFFF);
    *high = short(companion >> 16);
    return 1;
}

void CUnit::SetSubStructMark(int a, int b)
{
    if (!m_pBinding)
        return;
    FieldDefinition& d = m_pBinding->Definition();
    d.subStructMark = int((UINT(d.subStructMark) & 0xFFFF0000u) | kMarkExtent);
    // With a of 3 and b of 2 this gives 0x00020003; the mask keeps a negative a from spilling into
    // b's half.
    d.intP = int((UINT(b) << 16) + (UINT(a) & 0xFFFF));
}

// A binding that exists keeps its source kind and content kind; these are set up for a new one
// alone. The number and the mark are written in either case, and a value of 5 gives the mark
// 0x00051000.
int CUnit::MakeSubStructBinding(int sourceKind, int, int value, int number)
{
    if (!m_pBinding) {
        m_pBinding = NewFieldDefinition(number, 0);
        if (!m_pBinding)
            return 0;
        FieldDefinition& d = m_pBinding->Definition();
        m_pBinding->SetContentType(CUnitField::kFieldDefinition);
        d.sourceKind = sourceKind;
        if (sourceKind == kLookupSource) {
            d.columnContentKind = kLookupMode;
            for (CString* lookup : {&d.tableName, &d.textD, &d.textF, &d.textE})
                lookup->Empty();
        } else {
            d.columnContentKind = kPlainMode;
        }
    }
    m_pBinding->Definition().fieldNumber = number;
    m_pBinding->SetNumber(number);
    m_pBinding->Definition().subStructMark = int((UINT(value) << 16) + kMarkSet);
    return 1;
}
