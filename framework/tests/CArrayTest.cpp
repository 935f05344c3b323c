/*
 * Checks the pointer, typed-pointer and string arrays and the pointer list against literal
 * expected contents. P turns small integers into pointers to serve as elements, and Values turns
 * an array back into integers, so order and size are compared in one step. Throws reduces a
 * rejected call to a boolean. The tests share no state, but within a test the expectations depend
 * on the edits above them.
 */
#include "CArray.h"
#include "CPtrList.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
// Only a CInvalidArgException counts as true; an exception of another type passes through and
// fails the test.
template <class F>
bool Throws(F action)
{
    try {
        action();
    } catch (CInvalidArgException* error) {
        // The exception arrives by pointer, so the catcher has to release it.
        error->Delete();
        return true;
    }
    return false;
}

std::vector<INT_PTR> Values(const CPtrArray& array)
{
    std::vector<INT_PTR> values;
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
        values.push_back(reinterpret_cast<INT_PTR>(array[i]));
    return values;
}

// These pointers are only stored and compared, never dereferenced.
void* P(INT_PTR value) { return reinterpret_cast<void*>(value); }
}  // namespace

TEST(CPtrArray, AddsInsertsAndRemoves)
{
    CPtrArray array;
    EXPECT_EQ(array.Add(P(1)), 0);
    EXPECT_EQ(array.Add(P(3)), 1);
    array.InsertAt(1, P(2));
    array.InsertAt(3, P(4));  // at the end: appends
    // The third argument is a repeat count: two 9s go in front and the four older elements move up
    // by two.
    array.InsertAt(0, P(9), 2);
    EXPECT_EQ(Values(array), (std::vector<INT_PTR>{9, 9, 1, 2, 3, 4}));
    array.RemoveAt(0, 2);
    // After the first removal the array is 1, 2, 3, 4, so index 3 is the last element.
    array.RemoveAt(3);
    EXPECT_EQ(Values(array), (std::vector<INT_PTR>{1, 2, 3}));
    EXPECT_EQ(array.GetUpperBound(), 2);
    // Setting index 4 in an array of three makes the size 5; the skipped index 3 reads as null.
    array.SetAtGrow(4, P(5));
    EXPECT_EQ(Values(array), (std::vector<INT_PTR>{1, 2, 3, 0, 5}));
    CPtrArray copy;
    copy.Copy(array);
    // Append returns the index of the first added element, which is the old size, 5.
    EXPECT_EQ(copy.Append(array), 5);
    EXPECT_EQ(copy.GetCount(), 10);
    array.RemoveAll();
    EXPECT_TRUE(array.IsEmpty());
}

TEST(CPtrArray, AccessOutsideTheBoundsRaisesInvalidArgument)
{
    CPtrArray array;
    array.Add(P(1));
    struct {
        const char* what;
        std::function<void()> action;
    } cases[] = {
        {"GetAt(-1)", [&] { array.GetAt(-1); }},
        {"GetAt(size)", [&] { array.GetAt(1); }},
        {"operator[] on empty", [] { CPtrArray empty; empty[0]; }},
        {"SetAt(size)", [&] { array.SetAt(1, nullptr); }},
        {"ElementAt(5)", [&] { array.ElementAt(5); }},
        {"RemoveAt past end", [&] { array.RemoveAt(0, 2); }},
        {"RemoveAt(-1)", [&] { array.RemoveAt(-1); }},
        {"InsertAt(-1)", [&] { array.InsertAt(-1, nullptr); }},
        {"SetSize(-1)", [&] { array.SetSize(-1); }},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(Throws(c.action)) << c.what;
    // The cases share this one-element array, so a rejected call must leave its size unchanged.
    EXPECT_EQ(array.GetSize(), 1);
    EXPECT_FALSE(Throws([&] { array.GetAt(0); }));
}

TEST(CTypedPtrArray, ReadsElementsAsTheirType)
{
    struct Record {
        int value;
    };
    Record a{1}, b{2};
    CTypedPtrArray<CPtrArray, Record*> records;
    records.Add(&a);
    records.Add(&b);
    EXPECT_EQ(records[1]->value, 2);
    // The typed operator[] gives an assignable element, not just a copy of the pointer.
    records[0] = &b;
    EXPECT_EQ(records.GetAt(0), &b);
}

TEST(CStringArray, HoldsCopiesOfTexts)
{
    CStringArray texts;
    CString text("one");
    texts.Add(text);
    // Changing the source after Add must not reach the stored element.
    text = "changed";
    texts.Add("two");
    EXPECT_EQ(texts[0], "one");
    EXPECT_EQ(texts.GetAt(1), "two");
    EXPECT_TRUE(Throws([&] { texts.GetAt(2); }));
}

TEST(CPtrList, WalksForwardAndBackAndEdits)
{
    CPtrList list;
    list.AddTail(P(2));
    list.AddHead(P(1));
    POSITION three = list.AddTail(P(3));
    // The position held in three stays usable while nodes are linked in on both sides of it.
    list.InsertBefore(three, P(25));
    list.InsertAfter(three, P(4));
    std::vector<INT_PTR> forward;
    // GetNext returns the element at pos and then advances pos, which becomes null after the tail
    // and ends the loop.
    for (POSITION pos = list.GetHeadPosition(); pos;)
        forward.push_back(reinterpret_cast<INT_PTR>(list.GetNext(pos)));
    EXPECT_EQ(forward, (std::vector<INT_PTR>{1, 2, 25, 3, 4}));
    list.RemoveAt(list.Find(P(25)));
    std::vector<INT_PTR> backward;
    for (POSITION pos = list.GetTailPosition(); pos;)
        backward.push_back(reinterpret_cast<INT_PTR>(list.GetPrev(pos)));
    EXPECT_EQ(backward, (std::vector<INT_PTR>{4, 3, 2, 1}));
    // The list is now 1, 2, 3, 4 and indexes start at zero, so index 2 holds 3 and index 4 is past
    // the end.
    EXPECT_EQ(list.GetAt(list.FindIndex(2)), P(3));
    EXPECT_EQ(list.FindIndex(4), nullptr);
    EXPECT_EQ(list.Find(P(99)), nullptr);
    EXPECT_EQ(list.RemoveHead(), P(1));
    EXPECT_EQ(list.RemoveTail(), P(4));
    EXPECT_EQ(list.GetCount(), 2);
}

TEST(CPtrList, EmptyListAccessRaisesInvalidArgument)
{
    CPtrList list;
    EXPECT_TRUE(Throws([&] { list.GetHead(); }));
    EXPECT_TRUE(Throws([&] { list.RemoveTail(); }));
    EXPECT_TRUE(Throws([&] { POSITION pos = nullptr; list.GetNext(pos); }));
    // Removing the only node must clear both the head and the tail position.
    list.AddTail(P(1));
    list.RemoveHead();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    EXPECT_EQ(list.GetTailPosition(), nullptr);
}
