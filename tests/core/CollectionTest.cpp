/*
 * Pins down how the array, list and map containers behave on growth, insertion, removal, lookup
 * and misuse. Many tests edit a container and then compare a full snapshot made by the Items
 * overloads, so a wrong order fails just as a wrong count does. The list tests rest on a POSITION
 * staying valid while other elements come and go, and the map walk on it having moved on before
 * the current entry is removed. Containers are local to their test, so no elements carry over from
 * one test to the next.
 */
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

#include <gtest/gtest.h>

#include <vector>

namespace {

// A is the element type, deduced through the base class of the concrete array. Expected values
// must therefore be vectors of exactly that type, such as U for CUIntArray.
template <class A>
auto Items(const CArrayBase<A>& a)
{
    return std::vector<A>(a.begin(), a.end());
}

template <class T>
auto Items(const CListBase<T>& l)
{
    std::vector<T> out;
    // GetNext returns the element at p and moves p on, leaving null after the tail. That ends the
    // loop, and an empty list never enters it.
    for (POSITION p = l.GetHeadPosition(); p;)
        out.push_back(l.GetNext(p));
    return out;
}

using U = std::vector<UINT>;

TEST(Arrays, SetAtGrowFillsTheGapWithZeros)
{
    CUIntArray a;
    EXPECT_EQ(a.Add(7), 0);
    // The size goes from 1 to 5: index 4 takes the 9 and the new indexes 1 to 3 must read zero.
    a.SetAtGrow(4, 9);
    EXPECT_EQ(Items(a), (U{7, 0, 0, 0, 9}));
    EXPECT_EQ(a.GetUpperBound(), 4);
    // Index 1 already exists, so this overwrites it and the size stays 5.
    a.SetAtGrow(1, 3);
    EXPECT_EQ(Items(a), (U{7, 3, 0, 0, 9}));

    CStringArray s;
    s.SetAtGrow(2, "\xD6\xD0");
    // Stops here on a wrong size, since s[2] below would be out of range.
    ASSERT_EQ(s.GetSize(), 3);
    EXPECT_TRUE(s[0].IsEmpty());
    EXPECT_EQ(s[2], "\xD6\xD0");
}

TEST(Arrays, InsertAtAndRemoveAt)
{
    struct Case {
        const char* what;
        // The lambdas capture nothing, so they convert to a plain function pointer.
        void (*edit)(CUIntArray&);
        U expected;
    };
    // Edits start from {1, 2, 3}. Inserting 6 at index 5 first fills indexes 3 and 4 with zero.
    // Inserting the array into itself at 1 must use the contents from before the gap opened: 1,
    // then 1 2 3, then 2 3. RemoveAt(3, 0) accepts an index equal to the size because it removes
    // nothing. Append returns the old size, which is the index of the first appended element.
    const Case cases[] = {
        {"insert one in the middle", [](CUIntArray& a) { a.InsertAt(1, 8); }, {1, 8, 2, 3}},
        {"insert three copies at the front", [](CUIntArray& a) { a.InsertAt(0, 5, 3); }, {5, 5, 5, 1, 2, 3}},
        {"insert at the end", [](CUIntArray& a) { a.InsertAt(3, 4); }, {1, 2, 3, 4}},
        {"insert past the end grows first", [](CUIntArray& a) { a.InsertAt(5, 6); }, {1, 2, 3, 0, 0, 6}},
        {"insert another array", [](CUIntArray& a) {
             CUIntArray b;
             b.Add(8);
             b.Add(9);
             a.InsertAt(1, &b);
         }, {1, 8, 9, 2, 3}},
        {"insert the array into itself", [](CUIntArray& a) { a.InsertAt(1, &a); }, {1, 1, 2, 3, 2, 3}},
        {"remove one", [](CUIntArray& a) { a.RemoveAt(1); }, {1, 3}},
        {"remove a run to the end", [](CUIntArray& a) { a.RemoveAt(1, 2); }, {1}},
        {"remove nothing", [](CUIntArray& a) { a.RemoveAt(3, 0); }, {1, 2, 3}},
        {"append itself", [](CUIntArray& a) { EXPECT_EQ(a.Append(a), 3); }, {1, 2, 3, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CUIntArray a;
        for (UINT v : {1u, 2u, 3u})
            a.Add(v);
        c.edit(a);
        EXPECT_EQ(Items(a), c.expected);
    }
}

// The value passed in may be an element of the same array, which moves when it grows.
TEST(Arrays, ElementOfTheSameArrayAsArgumentSurvivesGrowth)
{
    CStringArray a;
    a.Add("first element long enough to live on the heap");
    a.Add("b");
    // Growing from 2 to 101 elements may move the storage a[0] lives in, so the value has to be
    // secured before the old storage goes.
    a.SetAtGrow(100, a[0]);
    EXPECT_EQ(a[100], a[0]);
    // Fifty copies of "b" take indexes 0 to 49 and push the old first element to 50, while the
    // source a[1] is itself shifted.
    a.InsertAt(0, a[1], 50);
    EXPECT_EQ(a[0], "b");
    EXPECT_EQ(a[49], "b");
    EXPECT_EQ(a[50], "first element long enough to live on the heap");
}

TEST(Arrays, OutOfRangeIndexesThrowInsteadOfCorrupting)
{
    CDWordArray a;
    a.Add(1);
    EXPECT_THROW(a.GetAt(1), std::out_of_range);
    EXPECT_THROW(a[-1], std::out_of_range);
    EXPECT_THROW(a.SetAt(5, 2), std::out_of_range);
    // The start is valid but the run of two reaches past the single element, so the whole call is
    // refused.
    EXPECT_THROW(a.RemoveAt(0, 2), std::out_of_range);
    EXPECT_THROW(a.RemoveAt(-1), std::out_of_range);
    EXPECT_THROW(a.SetAtGrow(-1, 0), std::out_of_range);
    EXPECT_THROW(a.SetSize(-2), std::out_of_range);
    // None of the refused calls changed the size.
    EXPECT_EQ(a.GetSize(), 1);
}

TEST(Arrays, SizeCopyAndTheOtherElementTypes)
{
    CByteArray b;
    // The 16 is not a fill value: element 0 still reads 0 below.
    b.SetSize(3, 16);
    b[1] = 0xFF;
    b.SetSize(2);
    EXPECT_EQ(Items(b), (std::vector<BYTE>{0, 0xFF}));
    b.FreeExtra();
    b.RemoveAll();
    EXPECT_TRUE(b.IsEmpty());

    CWordArray w;
    w.Add(0xFFFF);
    CWordArray w2;
    w2.Add(1);
    // Copy replaces the old contents, so the 1 is gone afterwards.
    w2.Copy(w);
    EXPECT_EQ(Items(w2), (std::vector<WORD>{0xFFFF}));

    int x = 0;
    CPtrArray p;
    p.SetAtGrow(1, &x);
    EXPECT_EQ(p[0], nullptr);
    EXPECT_EQ(p[1], &x);

    CObArray o;
    // There is no CObject behind this pointer, so it may be stored but not dereferenced.
    o.SetAtGrow(2, reinterpret_cast<CObject*>(&x));
    EXPECT_EQ(o.GetCount(), 3);
    EXPECT_EQ(o[0], nullptr);
}

TEST(Lists, PositionsSurviveInsertionAndRemovalOfOthers)
{
    CStringList l;
    const POSITION a = l.AddTail("a");
    const POSITION c = l.AddTail("c");
    const POSITION b = l.InsertAfter(a, "b");
    l.AddHead("head");
    l.InsertBefore(a, "before a");
    const POSITION tail = l.AddTail("tail");
    EXPECT_EQ(l.GetAt(a), "a");
    EXPECT_EQ(l.GetAt(b), "b");
    EXPECT_EQ(l.GetAt(c), "c");

    // The list is now head, before a, a, b, c, tail. The three removals take b and both ends, and
    // b must not be used as a position afterwards.
    l.RemoveAt(b);
    l.RemoveHead();
    l.RemoveTail();
    (void)tail; // removed with RemoveTail
    EXPECT_EQ(l.GetAt(a), "a");
    EXPECT_EQ(l.GetAt(c), "c");
    l.SetAt(c, "C");
    EXPECT_EQ(Items(l), (std::vector<CString>{"before a", "a", "C"}));
    EXPECT_EQ(l.GetCount(), 3);

    // Walking backwards from the tail.
    std::vector<CString> back;
    for (POSITION p = l.GetTailPosition(); p;)
        back.push_back(l.GetPrev(p));
    EXPECT_EQ(back, (std::vector<CString>{"C", "a", "before a"}));
}

TEST(Lists, FindAndFindIndex)
{
    CStringList l;
    for (const char* s : {"x", "\xD6\xD0", "x", "y"})
        l.AddTail(s);
    const POSITION first = l.Find("x");
    ASSERT_EQ(first, l.GetHeadPosition());
    // The search begins after the given position, so it finds the "x" at index 2 and not the one
    // at 0 again.
    const POSITION second = l.Find("x", first);
    EXPECT_EQ(second, l.FindIndex(2));
    EXPECT_EQ(l.Find("x", second), nullptr);
    EXPECT_EQ(l.Find("\xD6\xD0"), l.FindIndex(1));
    EXPECT_EQ(l.Find("z"), nullptr);
    EXPECT_EQ(l.FindIndex(4), nullptr);
    EXPECT_EQ(l.FindIndex(-1), nullptr);
}

TEST(Lists, AddingListsAndNullPositions)
{
    int v[4] = {};
    CPtrList l;
    l.AddTail(&v[1]);
    l.AddTail(&v[2]);
    // The list overload wins over the void* one because the pointer type matches exactly. Two
    // elements become four here and eight after AddHead. The copy must stop at the original tail,
    // or it would keep following its own additions.
    l.AddTail(&l);  // the whole list after itself
    l.AddHead(&l);  // and before itself
    EXPECT_EQ(Items(l), (std::vector<void*>{&v[1], &v[2], &v[1], &v[2], &v[1], &v[2], &v[1], &v[2]}));
    l.RemoveAll();
    l.InsertBefore(nullptr, &v[2]); // null: at the head
    l.InsertAfter(nullptr, &v[3]);  // null: at the tail
    l.InsertBefore(nullptr, &v[0]);
    EXPECT_EQ(Items(l), (std::vector<void*>{&v[0], &v[2], &v[3]}));
    EXPECT_EQ(l.GetHead(), &v[0]);
    EXPECT_EQ(l.GetTail(), &v[3]);
}

// A moved element keeps its position, now in the other list, and both lists
// stay linked both ways.
TEST(Lists, MovingTheHeadKeepsItsPositionInTheOtherList)
{
    int v[3] = {};
    CPtrList from, to;
    const POSITION first = from.AddTail(&v[0]);
    from.AddTail(&v[1]);
    to.AddTail(&v[2]);
    EXPECT_EQ(from.MoveHeadTo(to), first);
    EXPECT_EQ(to.GetAt(first), &v[0]);
    EXPECT_EQ(Items(to), (std::vector<void*>{&v[2], &v[0]}));
    EXPECT_EQ(to.GetTailPosition(), first);
    // Stepping back once from the moved element tests its backward link, which the forward walk in
    // Items does not touch.
    POSITION back = to.GetTailPosition();
    to.GetPrev(back);
    EXPECT_EQ(to.GetAt(back), &v[2]);
    EXPECT_EQ(Items(from), (std::vector<void*>{&v[1]}));
    EXPECT_EQ(from.GetTail(), &v[1]);

    // Moving the last element must clear both ends of the source, not just its head.
    from.MoveHeadTo(to);
    EXPECT_TRUE(from.IsEmpty());
    EXPECT_EQ(from.GetHeadPosition(), nullptr);
    EXPECT_EQ(from.GetTailPosition(), nullptr);
    EXPECT_EQ(to.GetCount(), 3);
    EXPECT_THROW(from.MoveHeadTo(to), std::invalid_argument);
    // The position now belongs to the target list, where its element sits between v[2] and v[1].
    to.RemoveAt(first);
    EXPECT_EQ(Items(to), (std::vector<void*>{&v[2], &v[1]}));
}

TEST(Lists, MisuseThrowsInsteadOfCrashing)
{
    CObList l;
    EXPECT_THROW(l.RemoveHead(), std::invalid_argument);
    EXPECT_THROW(l.GetTail(), std::invalid_argument);
    // GetNext advances its argument by reference, so it needs a variable and not a literal null.
    POSITION none = nullptr;
    EXPECT_THROW(l.GetNext(none), std::invalid_argument);
    EXPECT_THROW(l.RemoveAt(nullptr), std::invalid_argument);
    EXPECT_TRUE(l.IsEmpty());
}

// A list of the system's own, made by its class name, is still a pointer list.
class CBlockList : public CPtrList {
    DECLARE_DYNCREATE(CBlockList)
};
IMPLEMENT_DYNCREATE(CBlockList, CPtrList)

TEST(Lists, DerivedListIsARuntimeClassMadeByName)
{
    // Registration comes first because CreateObject finds the class by its name.
    AfxRegisterClass(RUNTIME_CLASS(CBlockList));
    CObject* made = CRuntimeClass::CreateObject("CBlockList");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CPtrList)));
    EXPECT_FALSE(made->IsKindOf(RUNTIME_CLASS(CObList)));
    auto* list = static_cast<CBlockList*>(made);
    int block = 0;
    list->AddTail(&block);
    EXPECT_EQ(list->GetHead(), &block);
    // The caller owns the created object. The list holds the address of a local variable, so it
    // must not free its elements.
    delete made;
}

TEST(Maps, StringKeysAreExactBytes)
{
    CMapStringToString m;
    m.SetAt("Name", "1");
    m["name"] = "2";
    m.SetAt("\x81\x5B", "3");
    // Replaces the value of the existing key, so the count below is 3 and not 4.
    m.SetAt("Name", "4");
    EXPECT_EQ(m.GetCount(), 3);
    CString v;
    EXPECT_TRUE(m.Lookup("Name", v));
    EXPECT_EQ(v, "4");
    EXPECT_TRUE(m.Lookup("\x81\x5B", v));
    EXPECT_EQ(v, "3");
    EXPECT_FALSE(m.Lookup("NAME", v));
    EXPECT_EQ(v, "3"); // a failed lookup leaves the value alone
    // Unlike Lookup, the index operator adds a missing key with an empty value, which raises the
    // count to 4.
    EXPECT_TRUE(m["missing"].IsEmpty());
    EXPECT_EQ(m.GetCount(), 4);
}

TEST(Maps, WalkVisitsEveryEntryAndAllowsRemovingTheCurrentOne)
{
    CMapWordToPtr m;
    int v[5] = {};
    for (WORD k = 0; k < 5; ++k)
        m.SetAt(WORD(k * 1000), &v[k]);
    std::vector<WORD> seen;
    for (POSITION p = m.GetStartPosition(); p;) {
        WORD key = 0;
        void* value = nullptr;
        // Moves p to the next entry before returning, which is why the current key can be removed
        // below without breaking the walk.
        m.GetNextAssoc(p, key, value);
        EXPECT_EQ(value, &v[key / 1000]);
        seen.push_back(key);
        // Removes 0, 2000 and 4000, leaving 1000 and 3000.
        if (key % 2000 == 0) {
            EXPECT_TRUE(m.RemoveKey(key));
        }
    }
    // Removals during the walk must neither skip nor repeat an entry.
    EXPECT_EQ(seen, (std::vector<WORD>{0, 1000, 2000, 3000, 4000}));
    EXPECT_EQ(m.GetCount(), 2);
    EXPECT_FALSE(m.RemoveKey(0));
}

TEST(Maps, TheOtherKeyAndValueTypes)
{
    int x = 0, y = 0;
    CMapPtrToPtr pp;
    pp[&x] = &y;
    void* out = nullptr;
    EXPECT_TRUE(pp.Lookup(&x, out));
    EXPECT_EQ(out, &y);
    EXPECT_FALSE(pp.Lookup(&y, out));

    CMapStringToPtr sp;
    sp.SetAt("k", &x);
    EXPECT_EQ(sp["k"], &x);
    EXPECT_EQ(sp["other"], nullptr);

    CMapStringToOb so;
    CMapWordToOb wo;
    CObject* o = reinterpret_cast<CObject*>(&x);
    so.SetAt("k", o);
    wo.SetAt(7, o);
    CObject* got = nullptr;
    EXPECT_TRUE(so.Lookup("k", got));
    EXPECT_EQ(got, o);
    // Cleared so that the second lookup cannot pass on the first one's result.
    got = nullptr;
    EXPECT_TRUE(wo.Lookup(7, got));
    EXPECT_EQ(got, o);
    wo.RemoveAll();
    // An emptied map has a null start position, so a walk over it does nothing.
    EXPECT_EQ(wo.GetStartPosition(), nullptr);
}

} // namespace
