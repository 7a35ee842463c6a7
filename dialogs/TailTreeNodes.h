#pragma once
// The nodes of the file tree: placing the entries by their levels, the drop check, the subtree move and the
// write-back of the tree into the entry list. A node is a tree item whose data is its entry (never owned);
// the root is the view's invisible root item or any item that stands in for it.
#include "model/uList.h"
#include "support/X95Lists.h"

#include <QString>
#include <QStringList>

#include <vector>

class QTreeWidgetItem;

namespace TailTree {

// Slots of the level table: slot k holds the node placed last at level k - 1.
inline constexpr int kLevelSlots = 1000;

// Indexes of the images of the tree's image list.
enum TreeImage { imgTail = 0, imgGroupClosed = 1, imgGroupOpen = 2, imgFile = 3, imgDelete = 4 };

// Parent of each entry by its index (-1: a root node). An entry at level L hangs under the entry placed last
// at level L - 1 anywhere before it; levels outside 0..998 go to the root and are no one's parent.
std::vector<int> ParentIndexes(const std::vector<int>& levels);

// "alias - path", the alias alone, or the path alone.
QString NodeText(const TTailFile& entry);

// 3 for a file; 2 for an expanded group with children; else 1.
int StateImageIndex(const TTailFile& entry, bool expanded, bool hasChildren);

// The state image a node was given (-1: none yet).
int StateImageOf(const QTreeWidgetItem* node);
void SetStateImage(QTreeWidgetItem* node, int image);

TTailFile* EntryOf(const QTreeWidgetItem* node);
// A node whose entry has a path (it may have children too).
bool IsFileNode(const QTreeWidgetItem* node);

// A node showing the entry, appended as the last child of parent.
QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, TTailFile* entry);

// One node per entry of the list under root, in list order, placed by the levels. Returns the node of the
// current entry (the same object), or null.
QTreeWidgetItem* BuildNodes(QTreeWidgetItem* root, const TXStringlist<TTailFile>& list,
                            const TTailFile* current);

// A copy of node with its whole subtree (texts and entries) as the last child of newParent.
QTreeWidgetItem* CopySubtree(QTreeWidgetItem* newParent, const QTreeWidgetItem* node);

// The target is the node itself or lies somewhere below it.
bool IsSelfOrBelow(const QTreeWidgetItem* node, const QTreeWidgetItem* target);

// Moves node with its subtree to the last child of target, or to the last root node when target is null.
// Returns the moved node (a new item: node is deleted), or null when the target is node or below it.
QTreeWidgetItem* MoveSubtree(QTreeWidgetItem* root, QTreeWidgetItem* node, QTreeWidgetItem* target);

struct TreeLine {
    TTailFile* entry;
    int depth; // roots at 0
};

// Every node below root in tree order: a node, then its children's subtrees in order.
std::vector<TreeLine> TreeOrder(const QTreeWidgetItem* root);

// The list takes the order of the lines, each entry the line's depth as its level and its path as its line
// text. Entries that no line holds any more are freed, each once; a line whose entry the list does not hold
// is passed over. True when current was among the freed entries.
bool WriteBackList(TXStringlist<TTailFile>& list, const std::vector<TreeLine>& order,
                   const TTailFile* current);

// Arguments of a new instance of the program on the path: minimised, and tailing at once when start is set.
QStringList InstanceArguments(const QString& path, bool start);

} // namespace TailTree
