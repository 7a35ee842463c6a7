/*
 * Turns a flat entry list, where nesting exists only as a level number per entry, into a tree of
 * items and back again. BuildNodes places the entries through ParentIndexes and stores a raw entry
 * pointer in each node; MoveSubtree rearranges items without touching the entries. TreeOrder reads
 * the result as pairs of entry and depth, and WriteBackList rebuilds the list from those pairs.
 * The list owns the entries, so a pointer got from EntryOf must not be followed once WriteBackList
 * has freed that entry.
 */
#include "dialogs/TailTreeNodes.h"

#include <QTreeWidgetItem>
#include <QVariant>

#include <array>
#include <memory>
#include <unordered_map>

namespace TailTree {
namespace {

constexpr int kEntryRole = Qt::UserRole;
constexpr int kStateImageRole = Qt::UserRole + 1;

// The upper bound is one less than the table size because a placed entry writes slot level + 1:
// level 998 writes slot 999, the last one.
bool hasParentSlot(int level)
{
    return level >= 0 && level < kLevelSlots - 1;
}

void appendOrder(const QTreeWidgetItem* node, int depth, std::vector<TreeLine>& order)
{
    // The node goes in before its children, so a parent's line precedes those of its subtree,
    // which is the order ParentIndexes needs to rebuild the same nesting.
    order.push_back({EntryOf(node), depth});
    for (int i = 0; i < node->childCount(); ++i)
        appendOrder(node->child(i), depth + 1, order);
}

} // namespace

std::vector<int> ParentIndexes(const std::vector<int>& levels)
{
    std::array<int, kLevelSlots> placedLast;
    // Slot 0 is never written later, so level 0 always reads -1 and becomes a root. A level whose
    // parent level has not occurred yet also reads -1.
    placedLast.fill(-1);
    std::vector<int> parents;
    parents.reserve(levels.size());
    for (int index = 0; index < static_cast<int>(levels.size()); ++index) {
        const int level = levels[static_cast<std::size_t>(index)];
        if (!hasParentSlot(level)) {
            parents.push_back(-1);
            continue;
        }
        parents.push_back(placedLast[static_cast<std::size_t>(level)]);
        // Deeper slots are not reset when a shallower entry arrives. Levels 0, 1, 0, 2 give
        // parents -1, 0, -1, 1: the last entry hangs under index 1, although another root came in
        // between.
        placedLast[static_cast<std::size_t>(level) + 1] = index;
    }
    return parents;
}

QString NodeText(const TTailFile& entry)
{
    if (entry.Alias.isEmpty())
        return entry.Path;
    if (entry.Path.isEmpty())
        return entry.Alias;
    return entry.Alias + QStringLiteral(" - ") + entry.Path;
}

int StateImageIndex(const TTailFile& entry, bool expanded, bool hasChildren)
{
    if (!entry.Path.isEmpty())
        return imgFile;
    return expanded && hasChildren ? imgGroupOpen : imgGroupClosed;
}

int StateImageOf(const QTreeWidgetItem* node)
{
    const QVariant image = node->data(0, kStateImageRole);
    return image.isValid() ? image.toInt() : -1;
}

void SetStateImage(QTreeWidgetItem* node, int image)
{
    node->setData(0, kStateImageRole, image);
}

TTailFile* EntryOf(const QTreeWidgetItem* node)
{
    // A node without the entry role, such as the invisible root, yields an invalid variant and
    // therefore null.
    return node ? static_cast<TTailFile*>(node->data(0, kEntryRole).value<void*>()) : nullptr;
}

bool IsFileNode(const QTreeWidgetItem* node)
{
    const TTailFile* entry = EntryOf(node);
    return entry && !entry->Path.isEmpty();
}

QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, TTailFile* entry)
{
    auto* node = new QTreeWidgetItem(QStringList{NodeText(*entry)});
    node->setData(0, kEntryRole, QVariant::fromValue(static_cast<void*>(entry)));
    parent->addChild(node);
    return node;
}

QTreeWidgetItem* BuildNodes(QTreeWidgetItem* root, const TXStringlist<TTailFile>& list,
                            const TTailFile* current)
{
    std::vector<TTailFile*> entries;
    std::vector<int> levels;
    for (int i = 0; i < list.Count(); ++i)
        if (TTailFile* entry = list.Objects(i).get()) {
            entries.push_back(entry);
            levels.push_back(entry->GetLevel());
        }
    const std::vector<int> parents = ParentIndexes(levels);
    std::vector<QTreeWidgetItem*> nodes;
    nodes.reserve(entries.size());
    QTreeWidgetItem* selected = nullptr;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // A parent index is always smaller than i, so the parent's node has already been created.
        QTreeWidgetItem* parent = parents[i] < 0 ? root : nodes[static_cast<std::size_t>(parents[i])];
        nodes.push_back(AddNode(parent, entries[i]));
        if (entries[i] == current && !selected)
            selected = nodes.back();
    }
    return selected;
}

QTreeWidgetItem* CopySubtree(QTreeWidgetItem* newParent, const QTreeWidgetItem* node)
{
    QTreeWidgetItem* copy = node->clone(); // text, entry and every child, in order
    newParent->addChild(copy);
    return copy;
}

bool IsSelfOrBelow(const QTreeWidgetItem* node, const QTreeWidgetItem* target)
{
    for (const QTreeWidgetItem* at = target; at; at = at->parent())
        if (at == node)
            return true;
    return false;
}

QTreeWidgetItem* MoveSubtree(QTreeWidgetItem* root, QTreeWidgetItem* node, QTreeWidgetItem* target)
{
    if (!node || IsSelfOrBelow(node, target))
        return nullptr;
    // The copy is made before the delete because it is read from node. With node's present parent
    // as target, the subtree just becomes the last child there.
    QTreeWidgetItem* moved = CopySubtree(target ? target : root, node);
    delete node;
    return moved;
}

std::vector<TreeLine> TreeOrder(const QTreeWidgetItem* root)
{
    std::vector<TreeLine> order;
    for (int i = 0; i < root->childCount(); ++i)
        appendOrder(root->child(i), 0, order);
    return order;
}

bool WriteBackList(TXStringlist<TTailFile>& list, const std::vector<TreeLine>& order,
                   const TTailFile* current)
{
    // Ownership of all entries leaves the list here, so it can be refilled in the new order
    // without freeing any of them.
    std::vector<std::unique_ptr<TTailFile>> held = list.StringListClear();
    std::unordered_map<const TTailFile*, std::size_t> indexOf;
    for (std::size_t i = 0; i < held.size(); ++i)
        indexOf.emplace(held[i].get(), i);

    for (const TreeLine& line : order) {
        const auto found = indexOf.find(line.entry);
        // An entry placed by an earlier line has left a null in held, so a second line with the
        // same entry is skipped.
        if (found == indexOf.end() || !held[found->second])
            continue; // not the list's, or already placed
        std::unique_ptr<TTailFile> entry = std::move(held[found->second]);
        entry->SetLevel(line.depth);
        // The path is taken into a local first, since entry is empty once it has been moved into
        // the call.
        const QString path = entry->GetPath();
        list.AddObject(path, std::move(entry));
    }

    bool currentFreed = false;
    for (std::unique_ptr<TTailFile>& entry : held)
        if (entry) {
            // The comparison precedes the reset, while the address still belongs to a live entry.
            // A null current never matches.
            currentFreed = currentFreed || entry.get() == current;
            entry.reset();
        }
    return currentFreed;
}

QStringList InstanceArguments(const QString& path, bool start)
{
    QStringList arguments{path, QStringLiteral("/minimized")};
    if (start)
        arguments << QStringLiteral("/start");
    return arguments;
}

} // namespace TailTree
