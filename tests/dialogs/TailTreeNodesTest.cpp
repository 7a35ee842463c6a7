/*
 * Checks the functions that turn a flat list of entries with levels into a tree of nodes and the
 * edited tree back into a list. BuildNodes hangs each entry under a parent found from the levels,
 * moves and deletions then change only the nodes, and WriteBackList takes the nodes in TreeOrder
 * to reorder the list, store the depths as levels and free the entries that have no node left. The
 * list owns the entries and the nodes merely refer to them, so list and tree may differ until the
 * write-back. The fixture logs destroyed entries to show when that ownership ends.
 */
#include "dialogs/TailTreeNodes.h"

#include "common/TestUtil.h"

#include <QTreeWidgetItem>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace TailTree;

namespace {

// An entry that records its own destruction, so a test sees which entries were freed and how often.
struct LoggedEntry : TTailFile {
    // Holds the log by reference, so the vector must outlive each entry that writes to it.
    LoggedEntry(TDefTailFile& def, std::vector<QString>& log) : TTailFile(def), log(log) {}
    ~LoggedEntry() override { log.push_back(Alias); }
    std::vector<QString>& log;
};

// The level is text, as in the entry itself, so a test can store levels outside the permitted
// range.
struct EntrySpec {
    const char* alias;
    const char* path;
    const char* level;
};

class TreeNodes : public ::testing::Test {
protected:
    TTailFile* add(const EntrySpec& spec)
    {
        auto entry = std::make_unique<LoggedEntry>(def, freed);
        entry->Alias = spec.alias;
        entry->Path = spec.path;
        entry->Level = spec.level;
        // Taken before the move, which leaves entry empty. It also supplies the path in the next
        // call, where the order in which the arguments are evaluated is not fixed.
        TTailFile* raw = entry.get();
        list.AddObject(raw->Path, std::move(entry));
        return raw;
    }
    void addAll(const std::vector<EntrySpec>& specs)
    {
        for (const EntrySpec& spec : specs)
            add(spec);
    }
    // Aliases and levels of the list, in list order, as "alias:level".
    std::vector<std::string> listShape() const
    {
        std::vector<std::string> shape;
        for (int i = 0; i < list.Count(); ++i)
            shape.push_back((list.Objects(i)->Alias + ':' + list.Objects(i)->Level).toStdString());
        return shape;
    }
    // The tree as "alias:depth" in tree order.
    std::vector<std::string> treeShape() const
    {
        std::vector<std::string> shape;
        for (const TreeLine& line : TreeOrder(&root))
            shape.push_back((line.entry->Alias + ':' + QString::number(line.depth)).toStdString());
        return shape;
    }
    // Gives null for an unknown alias. Look nodes up again after each change of the tree, as an
    // earlier pointer may no longer be valid.
    QTreeWidgetItem* nodeOf(const char* alias) const { return find(&root, QString::fromUtf8(alias)); }
    void writeBack(const TTailFile* current = nullptr)
    {
        currentFreed = WriteBackList(list, TreeOrder(&root), current);
    }

    // Goes depth first and returns the first match, so the aliases within a test should differ.
    // The starting node itself is not compared, since the root has no entry.
    static QTreeWidgetItem* find(const QTreeWidgetItem* under, const QString& alias)
    {
        for (int i = 0; i < under->childCount(); ++i) {
            QTreeWidgetItem* child = under->child(i);
            if (EntryOf(child)->Alias == alias)
                return child;
            if (QTreeWidgetItem* below = find(child, alias))
                return below;
        }
        return nullptr;
    }

    TDefTailFile def;
    // Declared before the list, because the entries still write to this log while the list is
    // being destroyed. The root comes after the list, so the nodes go before the entries they
    // refer to.
    std::vector<QString> freed;
    TXStringlist<TTailFile> list;
    QTreeWidgetItem root;
    bool currentFreed = false;
};

TEST(TreeLevels, ParentsFromTheLevelTable)
{
    struct Case {
        std::vector<int> levels;
        std::vector<int> parents;
    };
    // The result for each entry is the index of its parent, or -1 for a root. The parent is the
    // last earlier entry exactly one level above: in the first case the final 2 finds the 1 at
    // index 1, although another 0 lies between them. The last case uses the largest and the
    // smallest int, so the range has to be checked before a level is used in arithmetic or as an
    // index.
    const std::vector<Case> cases = {
        {{0, 1, 2, 0, 2},
         {-1, 0, 1, -1, 1}},              // a deeper entry hangs under the last one a level above anywhere
        {{2, 1, 0}, {-1, -1, -1}},        // no entry a level above before it: root
        {{0, 999, 1}, {-1, -1, 0}},       // 999 goes to the root and fills no slot
        {{0, 998, 999}, {-1, -1, -1}},    // 998 has no entry at 997 above it, and is no parent of 999
        {{0, -1, 0, 1}, {-1, -1, -1, 2}}, // below 0: root, and no parent of the next level 0
        {{0, 2147483647, -2147483647 - 1, 1}, {-1, -1, -1, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParentIndexes(c.levels), c.parents);
}

TEST(TreeText, NodeTextShowsAliasAndPathOrEitherAlone)
{
    TDefTailFile def;
    TTailFile entry(def);
    entry.Alias = "Web";
    entry.Path = "/var/log/a.log";
    EXPECT_EQ(NodeText(entry), "Web - /var/log/a.log");
    entry.Path.clear();
    EXPECT_EQ(NodeText(entry), "Web");
    entry.Alias.clear();
    entry.Path = "/var/log/now.log";
    EXPECT_EQ(NodeText(entry), "/var/log/now.log");
}

TEST(TreeImages, StateImageFollowsPathExpansionAndChildren)
{
    TDefTailFile def;
    TTailFile group(def), file(def);
    // An entry without a path is a group. It shows as open only if it is expanded and has
    // children; a file keeps its image in either state.
    group.Alias = "G";
    file.Path = "/f";
    EXPECT_EQ(StateImageIndex(group, false, true), imgGroupClosed);
    EXPECT_EQ(StateImageIndex(group, true, true), imgGroupOpen);
    EXPECT_EQ(StateImageIndex(group, true, false), imgGroupClosed);
    EXPECT_EQ(StateImageIndex(file, true, true), imgFile);
    EXPECT_EQ(StateImageIndex(file, false, false), imgFile);
}

TEST_F(TreeNodes, BuildThenWriteBackGivesTreeOrderAndDepths)
{
    addAll({{"A", "/a", "0"}, {"B", "/b", "1"}, {"C", "/c", "2"}, {"D", "/d", "0"}, {"E", "/e", "2"}});
    BuildNodes(&root, list, nullptr);
    // E has level 2 and hangs under B, the last entry of level 1, so in tree order it comes before
    // D although the list has it behind.
    EXPECT_EQ(treeShape(), (std::vector<std::string>{"A:0", "B:1", "C:2", "E:2", "D:0"}));
    EXPECT_EQ(listShape(), (std::vector<std::string>{"A:0", "B:1", "C:2", "D:0", "E:2"})); // not yet
    writeBack();
    EXPECT_EQ(listShape(), (std::vector<std::string>{"A:0", "B:1", "C:2", "E:2", "D:0"}));
    EXPECT_TRUE(freed.empty());
}

TEST_F(TreeNodes, OutOfRangeLevelsBecomeRootsAtLevelZero)
{
    addAll({{"A", "/a", "0"}, {"Far", "/f", "999"}, {"Neg", "/n", "-1"}, {"B", "/b", "1"}, {"C", "/c", "0"}});
    BuildNodes(&root, list, nullptr);
    // B still finds A as its parent, because the two roots with levels out of range do not count
    // as entries of level 0.
    EXPECT_EQ(treeShape(), (std::vector<std::string>{"A:0", "B:1", "Far:0", "Neg:0", "C:0"}));
    writeBack();
    // The write-back stores the real depth, so the texts "999" and "-1" are replaced by "0".
    EXPECT_EQ(listShape(), (std::vector<std::string>{"A:0", "B:1", "Far:0", "Neg:0", "C:0"}));
}

TEST_F(TreeNodes, BuildSelectsTheCurrentEntryByIdentityOnly)
{
    addAll({{"A", "/same", "0"}, {"B", "/same", "0"}});
    // Both entries have the same path, so only a comparison of pointers can pick the second one.
    EXPECT_EQ(EntryOf(BuildNodes(&root, list, list.Objects(1).get())), list.Objects(1).get());
    QTreeWidgetItem other;
    TTailFile stranger(def);
    stranger.Path = "/same";
    EXPECT_EQ(BuildNodes(&other, list, &stranger), nullptr);
    EXPECT_EQ(BuildNodes(&other, list, nullptr), nullptr);
}

TEST_F(TreeNodes, NodeOfAnEntryWithoutAliasShowsItsPathNotTheLineText)
{
    TTailFile* entry = add({"", "/old.log", "0"});
    entry->Path = "/new.log"; // edited after it was put into the list: the line text is stale
    BuildNodes(&root, list, nullptr);
    EXPECT_EQ(root.child(0)->text(0), "/new.log");
    writeBack();
    // The write-back takes the line text from the entry's path, which brings the stale text up to
    // date.
    EXPECT_EQ(list.Strings(0), "/new.log");
}

TEST_F(TreeNodes, DropOntoItselfOrBelowIsRefusedAndChangesNothing)
{
    addAll({{"G", "", "0"}, {"F", "/f", "1"}, {"H", "", "1"}, {"I", "/i", "2"}});
    BuildNodes(&root, list, nullptr);
    const std::vector<std::string> before = treeShape();
    // The targets are the group itself, a file and a group directly in it, and a file two levels
    // down. A move to one of them would cut the subtree off from the root.
    for (const char* target : {"G", "F", "H", "I"}) {
        QTreeWidgetItem* group = nodeOf("G");
        EXPECT_TRUE(IsSelfOrBelow(group, nodeOf(target))) << target;
        EXPECT_EQ(MoveSubtree(&root, group, nodeOf(target)), nullptr) << target;
        EXPECT_EQ(treeShape(), before) << target;
    }
    EXPECT_FALSE(IsSelfOrBelow(nodeOf("H"), nodeOf("F")));
    // Null stands for empty space, which lies below no node, so a drop there is allowed.
    EXPECT_FALSE(IsSelfOrBelow(nodeOf("H"), nullptr));
}

TEST_F(TreeNodes, DropMovesTheSubtreeBehindTheTargetsLastChildOrToTheLastRoot)
{
    struct Case {
        const char* dragged;
        const char* target; // null: empty space
        std::vector<std::string> tree;
    };
    const std::vector<Case> cases = {
        // onto its own parent: behind its last sibling, with its subtree
        {"H", "G", {"G:0", "F:1", "K:1", "H:1", "I:2", "R:0"}},
        // onto empty space: the last root node
        {"H", nullptr, {"G:0", "F:1", "K:1", "R:0", "H:0", "I:1"}},
        // onto a file node: under it, the file keeps being a file with children
        {"G", "R", {"R:0", "G:1", "F:2", "H:2", "I:3", "K:2"}},
        // onto a sibling's descendant
        {"K", "I", {"G:0", "F:1", "H:1", "I:2", "K:3", "R:0"}},
    };
    addAll({{"G", "", "0"},
            {"F", "/f", "1"},
            {"H", "", "1"},
            {"I", "/i", "2"},
            {"K", "/k", "1"},
            {"R", "/r", "0"}});
    for (const Case& c : cases) {
        // Deletes only the nodes. The entries belong to the list, which no case changes, so each
        // case starts from the same tree.
        qDeleteAll(root.takeChildren());
        BuildNodes(&root, list, nullptr);
        QTreeWidgetItem* moved = MoveSubtree(&root, nodeOf(c.dragged), c.target ? nodeOf(c.target) : nullptr);
        ASSERT_NE(moved, nullptr) << c.dragged;
        EXPECT_EQ(EntryOf(moved)->Alias, c.dragged);
        EXPECT_EQ(treeShape(), c.tree) << c.dragged << " onto " << (c.target ? c.target : "space");
        EXPECT_EQ(listShape(), (std::vector<std::string>{"G:0", "F:1", "H:1", "I:2", "K:1", "R:0"}))
            << "the list changes only at the write-back";
    }
    // Writes back the tree of the last case. K went from under G to under I, so its level becomes
    // 3, while its place in the order happens to stay the same.
    writeBack();
    EXPECT_EQ(listShape(), (std::vector<std::string>{"G:0", "F:1", "H:1", "I:2", "K:3", "R:0"}));
    EXPECT_TRUE(freed.empty());
}

TEST_F(TreeNodes, WriteBackFreesEachRemovedEntryOnceAndTellsWhenTheCurrentWentWithThem)
{
    addAll({{"A", "/a", "0"},
            {"G", "", "0"},
            {"F", "/f", "1"},
            {"H", "", "1"},
            {"I", "/i", "2"},
            {"Z", "/z", "0"}});
    BuildNodes(&root, list, nullptr);
    // Fetched before the write-back. Afterwards the entry is gone and the pointer must not be
    // used, which is what the returned flag tells the caller.
    const TTailFile* current = list.Objects(4).get(); // I, inside the group
    // Deleting a node also deletes its child nodes and takes it out of its parent, but the four
    // entries live on until the write-back.
    delete nodeOf("G");                               // a group goes with its whole subtree
    writeBack(current);
    EXPECT_TRUE(currentFreed);
    EXPECT_EQ(listShape(), (std::vector<std::string>{"A:0", "Z:0"}));
    // Sorted because the order in which the entries are freed is not part of what is checked.
    std::sort(freed.begin(), freed.end());
    EXPECT_EQ(freed, (std::vector<QString>{"F", "G", "H", "I"}));

    // A second write-back of the same tree frees nothing more; a current entry that stays is not reported.
    writeBack(list.Objects(0).get());
    EXPECT_FALSE(currentFreed);
    EXPECT_EQ(freed.size(), 4u);
}

TEST_F(TreeNodes, WriteBackSkipsNodesWhoseEntryTheListDoesNotHold)
{
    addAll({{"A", "/a", "0"}});
    BuildNodes(&root, list, nullptr);
    TTailFile stranger(def);
    stranger.Alias = "S";
    // This entry lives on the stack, so the list must neither take it over nor free it.
    AddNode(&root, &stranger);
    // Handing the same entry to the list twice would make it own the entry twice, so the second
    // node has to be passed over.
    CopySubtree(&root, root.child(0)); // the same entry twice
    writeBack();
    EXPECT_EQ(listShape(), (std::vector<std::string>{"A:0"}));
    EXPECT_TRUE(freed.empty());
    // The unknown entry is skipped before its depth is stored, so its level is still empty.
    EXPECT_EQ(stranger.Level, "");
}

TEST(TreeLaunch, InstanceArgumentsKeepThePathWhole)
{
    // The blanks, quotes and shell characters must stay within one argument, with nothing split or
    // escaped. The "/start" inside the name must not be mixed up with the switch, which is a
    // separate argument.
    const QString path = "/logs/a \"b\" $(rm -rf x) /start.log";
    EXPECT_EQ(InstanceArguments(path, false), (QStringList{path, "/minimized"}));
    EXPECT_EQ(InstanceArguments(path, true), (QStringList{path, "/minimized", "/start"}));
}

} // namespace
