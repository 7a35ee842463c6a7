/*
 * Checks who owns the objects attached to lists of text lines, and when they are freed. Tracked
 * writes its id to a log as it dies, so a test can compare the log with the expected order; fill()
 * builds a list in which the second line has no object. The TXDoubleStringList tests then cover
 * copying, refused copies and the exchange of a line's second text.
 */
#include "support/X95Lists.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Records its own destruction in a shared log, so a test sees which objects died and in what order.
struct Tracked {
    Tracked(int id, std::vector<int>& log) : id(id), log(log) {}
    ~Tracked() { log.push_back(id); }
    int id;
    // A reference, so the log has to be declared before the list and outlive it.
    std::vector<int>& log;
};

using TrackedList = TXStringlist<Tracked>;

void fill(TrackedList& list, std::vector<int>& log, int count)
{
    // With count 4 the objects are 0, 2 and 3, so a clear from the last line back logs 3, 2, 0.
    for (int i = 0; i < count; ++i)
        list.AddObject(QString::number(i), i == 1 ? nullptr : std::make_unique<Tracked>(i, log));
}

TEST(XStringlist, ClearAndDestructionFreeEachObjectOnceLastFirst)
{
    std::vector<int> log;
    {
        TrackedList list;
        fill(list, log, 4);
        list.Clear();
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(log, (std::vector<int>{3, 2, 0}));
        log.clear();
        fill(list, log, 3);
        TStringList<QString, std::unique_ptr<Tracked>>& base = list;
        base.Clear(); // a clear through the base frees the same way
        EXPECT_EQ(log, (std::vector<int>{2, 0}));
        log.clear();
        fill(list, log, 3);
    }
    EXPECT_EQ(log, (std::vector<int>{2, 0}));
}

TEST(XStringlist, StringListClearHandsObjectsBack)
{
    std::vector<int> log;
    TrackedList list;
    fill(list, log, 3);
    auto objects = list.StringListClear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(log.empty());
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]->id, 0);
    EXPECT_EQ(objects[1]->id, 2);

    // Re-added in a new order, the list owns them again.
    list.AddObject("two", std::move(objects[1]));
    list.AddObject("zero", std::move(objects[0]));
    // The moved-from pointers are null, so this frees nothing.
    objects.clear();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(list.Objects(0)->id, 2);
    list.Clear();
    // Object 0 now sits on the last line and so dies first.
    EXPECT_EQ(log, (std::vector<int>{0, 2}));
}

TEST(XStringlist, AtFreeDeletesTheLineThenFreesItsObject)
{
    std::vector<int> log;
    TrackedList list;
    fill(list, log, 3);
    // -1 and 3 are the nearest indexes outside 0 to 2; such calls change nothing.
    for (int outside : {-1, 3, 100}) {
        list.AtFree(outside);
        EXPECT_EQ(list.Count(), 3);
    }
    EXPECT_TRUE(log.empty());

    // Kept as a bare address to show that the line moved up from 2 to 1 with its object.
    const Tracked* second = list.Objects(2).get();
    list.AtFree(0);
    EXPECT_EQ(log, std::vector<int>{0});
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Strings(0), "1");
    EXPECT_EQ(list.IndexOfObject(second), 1);
    list.AtFree(0); // the line without an object
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(log, std::vector<int>{0});
}

TEST(XDoubleStringList, AssignCopiesBothTextsIndependently)
{
    TXDoubleStringList source;
    source.AddObject("b", std::make_unique<TXString>("second b"));
    source.AddObject("a", std::make_unique<TXString>("second a"));
    source.Add("none"); // a line without a second text copies as an empty one

    TXDoubleStringList copy;
    copy.SetSorted(true);
    copy.AddObject("old", std::make_unique<TXString>("x"));
    copy.Assign(source);
    ASSERT_EQ(copy.Count(), 3);
    EXPECT_EQ(copy.Strings(0), "a"); // added through the sorted list's own adding
    EXPECT_EQ(copy.RItems(0)->Value, "second a");
    EXPECT_EQ(copy.RItems(2)->Value, "");

    source.RItems(0)->Value = "changed";
    EXPECT_EQ(copy.RItems(1)->Value, "second b");
    EXPECT_NE(copy.RItems(1), source.RItems(0));
}

TEST(XDoubleStringList, AssignOfItselfKeepsItsLines)
{
    TXDoubleStringList list;
    list.AddObject("a", std::make_unique<TXString>("1"));
    // A plain clear-then-copy would empty the source here.
    list.Assign(list);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.RItems(0)->Value, "1");
}

TEST(XDoubleStringList, AssignFromOtherListsRaisesAndKeepsTarget)
{
    TXDoubleStringList target;
    target.AddObject("keep", std::make_unique<TXString>("me"));
    TStringList<QString, const int*> plain;
    plain.Add("x");
    // Same object type as the target, yet still refused, as the list itself is not a
    // TXDoubleStringList.
    TXStringlist<TXString> owningButNotDouble;
    owningButNotDouble.AddObject("y", std::make_unique<TXString>("z"));

    for (auto assign : {std::function<void()>([&] { target.Assign(plain); }),
                        std::function<void()>([&] { target.Assign(owningButNotDouble); })}) {
        try {
            assign();
            ADD_FAILURE() << "no error raised";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Assign de TXDoubleStringList impossible");
        }
        // The refusal has to come before the target's lines are cleared.
        ASSERT_EQ(target.Count(), 1);
        EXPECT_EQ(target.RItems(0)->Value, "me");
    }
}

TEST(XDoubleStringList, WItemsHandsTheFormerObjectBack)
{
    TXDoubleStringList list;
    list.AddObject("a", std::make_unique<TXString>("old"));
    TXString* attached = list.RItems(0);
    std::unique_ptr<TXString> former = list.WItems(0, std::make_unique<TXString>("new"));
    EXPECT_EQ(former.get(), attached);
    EXPECT_EQ(former->Value, "old");
    EXPECT_EQ(list.RItems(0)->Value, "new");
    // The returned pointer is dropped, which frees the "new" object; the line stays without one.
    list.WItems(0, nullptr);
    EXPECT_EQ(list.RItems(0), nullptr);

    TXString s("text");
    s.Clear();
    EXPECT_TRUE(s.Value.isEmpty());
}

} // namespace
