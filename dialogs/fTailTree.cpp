/*
 * Shows the watched-file list as a tree in a popup dialog and turns the user's clicks, drags and
 * deletions into changes of that list. The tree is built from the manager's list on first show,
 * and its nodes refer to the list's own entries. Selecting a file node puts its path into Edit1.
 * Drags change only the tree; WriteBack carries the whole tree into the list, either on closing
 * with a choice or right after a deletion. Handlers that launch or delete work on selectedNode(),
 * so a node must be selected before they run.
 */
#include "dialogs/fTailTree.h"

#include "dialogs/DialogWidgets.h"
#include "dialogs/TailTreeNodes.h"
#include "dialogs/TailTreeView.h"
#include "model/uList.h"
#include "model/uParam.h"
#include "support/X95.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QFrame>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidgetItemIterator>

#include <algorithm>

using namespace TailTree;

namespace {

constexpr int kExtraHeight = 80; // the edit and the button rows around the tree

QPushButton* makeButton(QWidget* parent, const QString& caption, int width, const QString& hint = {})
{
    auto* button = new QPushButton(caption, parent);
    button->setMinimumWidth(width);
    button->setCursor(Qt::PointingHandCursor);
    // In a QDialog a push button is auto-default, so Enter could press whichever button has the
    // focus.
    button->setAutoDefault(false);
    if (!hint.isEmpty())
        button->setToolTip(hint);
    return button;
}

QAction* makeItem(QMenu* menu, const QString& caption, const QIcon& icon)
{
    return menu->addAction(icon, caption);
}

// Compares pointers only, so the entry itself is never read.
bool treeHolds(const QTreeWidgetItem* root, const TTailFile* entry)
{
    const std::vector<TreeLine> order = TreeOrder(root);
    return std::any_of(order.begin(), order.end(),
                       [entry](const TreeLine& line) { return line.entry == entry; });
}

} // namespace

// The control pointers have no value until createControls() has run, so connectHandlers() must
// come after it. The height given here lasts until fitHeight() replaces it.
TFormTailTree::TFormTailTree(QWidget* owner) : QDialog(owner, Qt::Popup | Qt::FramelessWindowHint)
{
    setFont(designWindowFont());
    resize(295, 329);
    createControls();
    fitCaptionFontsWhenShown(this);
    connectHandlers();
}

void TFormTailTree::createControls()
{
    QStyle* style = this->style();
    // The positions matter: the img constants index this list, both for the menus below and in
    // setNodeImage().
    ImageList1 = {style->standardIcon(QStyle::SP_MediaPlay), style->standardIcon(QStyle::SP_DirClosedIcon),
                  style->standardIcon(QStyle::SP_DirOpenIcon), style->standardIcon(QStyle::SP_FileIcon),
                  style->standardIcon(QStyle::SP_TrashIcon)};

    RzPanel1 = new QFrame(this);
    RzPanel1->setFrameShape(QFrame::NoFrame);
    auto* formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->addWidget(RzPanel1);

    Edit1 = new QLineEdit(RzPanel1);
    Edit1->setEnabled(false); // display only
    RzTreeView1 = new TTailTreeView(RzPanel1);
    RzTreeView1->setIndentation(19);
    RzTreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    RzBitBtn1 = makeButton(RzPanel1, tr("Cancel"), 29, tr("Cancel the selection"));
    RzBitBtnCloseTree =
        makeButton(RzPanel1, tr("Up"), 25, tr("Close the file manager tree without selected the file"));
    RzBitBtnCloseTree->setIcon(style->standardIcon(QStyle::SP_ArrowUp));
    RzBitBtnExpand = makeButton(RzPanel1, tr("Expand"), 72);
    RzBitBtnCollapse = makeButton(RzPanel1, tr("Collapse"), 72);
    RzBitBtnOK = makeButton(RzPanel1, tr("OK"), 49, tr("Select the file"));
    RzBitBtnStart = makeButton(RzPanel1, tr("Tail"), 52, tr("Select the file and start tailing"));

    PopupMenuFn = new QMenu(this);
    MenuItem1 = makeItem(PopupMenuFn, tr("Tail the item"), ImageList1[imgTail]);
    MenuItem2 = makeItem(PopupMenuFn, tr("Tail the item in a new window"), ImageList1[imgTail]);
    MenuItemDelete = makeItem(PopupMenuFn, tr("Delete"), ImageList1[imgDelete]);
    PopupMenuAlias = new QMenu(this);
    TailStartedAll = makeItem(PopupMenuAlias, tr("Tail (started) all the subitems"), ImageList1[imgTail]);
    TailStoppedAll = makeItem(PopupMenuAlias, tr("Tail (stopped) all the subitems"), ImageList1[imgTail]);
    DeleteNode = makeItem(PopupMenuAlias, tr("Delete"), ImageList1[imgDelete]);

    auto* topRow = new QHBoxLayout;
    topRow->addWidget(Edit1, 1);
    topRow->addWidget(RzBitBtnCloseTree);
    auto* bottomRow = new QHBoxLayout;
    bottomRow->addWidget(RzBitBtnExpand);
    bottomRow->addWidget(RzBitBtnCollapse);
    bottomRow->addStretch(1);
    bottomRow->addWidget(RzBitBtnStart);
    bottomRow->addWidget(RzBitBtnOK);
    bottomRow->addWidget(RzBitBtn1);
    auto* panelLayout = new QVBoxLayout(RzPanel1);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    panelLayout->setSpacing(2);
    panelLayout->addLayout(topRow);
    panelLayout->addWidget(RzTreeView1, 1);
    panelLayout->addLayout(bottomRow);
}

void TFormTailTree::connectHandlers()
{
    // Passes null when the selection becomes empty.
    connect(RzTreeView1, &QTreeWidget::itemSelectionChanged, this,
            [this] { RzTreeView1Change(selectedNode()); });
    connect(RzTreeView1, &QTreeWidget::itemExpanded, this, &TFormTailTree::RzTreeView1Expanded);
    connect(RzTreeView1, &QTreeWidget::itemCollapsed, this, &TFormTailTree::RzTreeView1Collapsed);
    connect(RzTreeView1, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* node) { RzTreeView1DblClick(node); });
    connect(RzTreeView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // A right click on the empty area below the nodes opens no menu. The position is relative
        // to the viewport, hence the mapping through it and not through the view.
        if (QTreeWidgetItem* node = RzTreeView1->itemAt(at))
            RzTreeView1NodeContextMenu(node, RzTreeView1->viewport()->mapToGlobal(at));
    });
    connect(RzTreeView1, &TTailTreeView::nodeDropped, this, &TFormTailTree::RzTreeView1DragDrop);

    connect(RzBitBtnOK, &QPushButton::clicked, this, &TFormTailTree::RzBitBtnOkClick);
    connect(RzBitBtnStart, &QPushButton::clicked, this, &TFormTailTree::RzBitBtnStartClick);
    connect(RzBitBtnCloseTree, &QPushButton::clicked, this, &TFormTailTree::RzBitBtnCloseTreeClick);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFormTailTree::RzBitBtn1Click);
    connect(RzBitBtnExpand, &QPushButton::clicked, this, &TFormTailTree::RzBitBtnExpandClick);
    connect(RzBitBtnCollapse, &QPushButton::clicked, this, &TFormTailTree::RzBitBtnCollapseClick);
    connect(MenuItem1, &QAction::triggered, this, &TFormTailTree::MenuItem1Click);
    connect(MenuItem2, &QAction::triggered, this, &TFormTailTree::MenuItem2Click);
    connect(MenuItemDelete, &QAction::triggered, this, &TFormTailTree::MenuItemDeleteClick);
    connect(TailStartedAll, &QAction::triggered, this, &TFormTailTree::TailStartedAllClick);
    connect(TailStoppedAll, &QAction::triggered, this, &TFormTailTree::TailStoppedAllClick);
    connect(DeleteNode, &QAction::triggered, this, &TFormTailTree::DeleteNodeClick);
}

void TFormTailTree::SetPlacement(const QPoint& topLeft, int width)
{
    // Keeps the present height. The position set here is what fitHeight() later uses to find the
    // screen, so the opener has to call this before the first show.
    setGeometry(topLeft.x(), topLeft.y(), width, height());
}

void TFormTailTree::setVisible(bool visible)
{
    // Building before the base call means the window appears with its final height and selection.
    // The flag keeps a later show from adding the nodes a second time.
    if (visible && !built_) {
        built_ = true;
        FormShow();
    }
    QDialog::setVisible(visible);
}

void TFormTailTree::FormShow()
{
    // The font comes first because fitHeight() measures a row, and the row height depends on it.
    applyPathFont();
    if (!TailFileManager)
        return;
    QTreeWidgetItem* root = RzTreeView1->invisibleRootItem();
    QTreeWidgetItem* current = BuildNodes(root, TailFileManager->List, TailFileManager->GetCurrent());
    UpdateStateImages();
    fitHeight();
    if (current)
        showNode(current);
    // Comes after showNode(), which opens only the ancestors of the current entry; this opens
    // every group.
    if (TailParam && TailParam->Rec.AutoExpandTree)
        RzBitBtnExpandClick();
}

void TFormTailTree::applyPathFont()
{
    if (!TailParam || TailParam->Rec.PathComboFontName.isEmpty())
        return;
    // The casts give the braced list one element type, without which it would not compile.
    for (QWidget* control : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(RzTreeView1)}) {
        QFont font = control->font();
        font.setFamily(TailParam->Rec.PathComboFontName);
        control->setFont(font);
    }
}

// Every node's row, expanded or not, with the edit and the buttons; never taller than the screen, moved up
// when it would reach below it.
void TFormTailTree::fitHeight()
{
    const int rows = static_cast<int>(TreeOrder(RzTreeView1->invisibleRootItem()).size());
    if (rows == 0)
        return;
    // A row exists here, so item 0 is valid. The lower bound of 1 covers an empty rectangle.
    const int rowHeight = std::max(1, RzTreeView1->visualItemRect(RzTreeView1->topLevelItem(0)).height());
    QScreen* screen = QGuiApplication::screenAt(pos());
    if (!screen)
        screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    // With no screen to ask, a huge rectangle stands in, so the limits below have practically no
    // effect.
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 20, 1 << 20);
    // 20 rows of 18 pixels want 20 * 18 + 80 = 440. The product is taken in 64 bits, so a very
    // long list cannot overflow before it is cut to the screen's height.
    const qint64 wanted = qint64(rows) * rowHeight + kExtraHeight;
    const int height = static_cast<int>(std::min<qint64>(wanted, available.height()));
    // Moves the form up, never down. On a screen area from 0 to 1040, a form at y = 700 with
    // height 440 goes to min(700, 600) = 600; at y = 300 it stays.
    const int top = std::min(y(), available.y() + available.height() - height);
    setGeometry(x(), top, width(), height);
}

// The view may make a node current without selecting it (when it gets the focus): that is no choice.
QTreeWidgetItem* TFormTailTree::selectedNode() const
{
    QTreeWidgetItem* node = RzTreeView1->currentItem();
    return node && node->isSelected() ? node : nullptr;
}

// Stores the index as well as the icon, because the expand and collapse handlers read the index
// back to tell a group's image from others. An index outside the list gives an empty icon.
void TFormTailTree::setNodeImage(QTreeWidgetItem* node, int image)
{
    SetStateImage(node, image);
    node->setIcon(0, ImageList1.value(image));
}

// Recomputes every node that has an entry. Needed after a move or deletion, since the image
// depends on whether a node has children, and that may have changed for the old and the new
// parent.
void TFormTailTree::UpdateStateImages()
{
    for (QTreeWidgetItemIterator it(RzTreeView1); *it; ++it)
        if (const TTailFile* entry = EntryOf(*it))
            setNodeImage(*it, StateImageIndex(*entry, (*it)->isExpanded(), (*it)->childCount() > 0));
}

// Swaps the image only when it is the closed group; a node with another image keeps it.
void TFormTailTree::RzTreeView1Expanded(QTreeWidgetItem* node)
{
    if (StateImageOf(node) == imgGroupClosed)
        setNodeImage(node, imgGroupOpen);
}

void TFormTailTree::RzTreeView1Collapsed(QTreeWidgetItem* node)
{
    if (StateImageOf(node) == imgGroupOpen)
        setNodeImage(node, imgGroupClosed);
}

void TFormTailTree::RzTreeView1Change(QTreeWidgetItem* node)
{
    // Selecting a group, or nothing, leaves the last file's path in Edit1, so that path remains
    // the chosen one.
    if (!IsFileNode(node))
        return;
    editEntry_ = EntryOf(node);
    Edit1->setText(editEntry_->Path);
}

// Selects the node with its ancestors expanded and scrolled into view.
void TFormTailTree::showNode(QTreeWidgetItem* node)
{
    // Each expansion emits itemExpanded, which also switches the images of closed groups to open.
    for (QTreeWidgetItem* above = node->parent(); above; above = above->parent())
        above->setExpanded(true);
    RzTreeView1->setCurrentItem(node);
    RzTreeView1->scrollToItem(node);
}

void TFormTailTree::RzTreeView1DblClick(QTreeWidgetItem* underMouse)
{
    // The double click must hit a node, but the selected node decides whether it counts as a
    // choice. On a group it does not close the form.
    if (underMouse && IsFileNode(selectedNode()))
        writeBackAndClose(mrOK);
}

QMenu* TFormTailTree::RzTreeView1NodeContextMenu(QTreeWidgetItem* node, const QPoint& globalPos)
{
    // The menu actions act on the selected node, so the selection has to move before the menu
    // opens. popup() returns at once; the chosen action arrives later through its signal.
    RzTreeView1->setCurrentItem(node);
    QMenu* menu = IsFileNode(node) ? PopupMenuFn : PopupMenuAlias;
    menu->popup(globalPos);
    return menu;
}

void TFormTailTree::RzTreeView1DragDrop(QTreeWidgetItem* target)
{
    QTreeWidgetItem* moved = nullptr;
    {
        // The dragged node's removal must not pass the selection to a neighbour on the way.
        const QSignalBlocker blocker(RzTreeView1);
        moved = MoveSubtree(RzTreeView1->invisibleRootItem(), selectedNode(), target);
    }
    // The blocker is gone by now, so the selection made by showNode() reaches RzTreeView1Change()
    // again. The list is not touched here: closing with Cancel drops the move, unless a deletion
    // has written the tree back meanwhile.
    if (!moved)
        return;
    UpdateStateImages();
    showNode(moved);
}

void TFormTailTree::WriteBack()
{
    if (!TailFileManager)
        return;
    const bool currentFreed = WriteBackList(
        TailFileManager->List, TreeOrder(RzTreeView1->invisibleRootItem()), TailFileManager->GetCurrent());
    if (currentFreed) {
        // Setting the same name again makes the manager look up its current entry anew. The local
        // copy keeps the text independent of the manager while it changes.
        const QString fileName = TailFileManager->FileName();
        TailFileManager->SetFileName(fileName);
    }
}

void TFormTailTree::deleteSelected()
{
    QTreeWidgetItem* node = selectedNode();
    if (!node)
        return;
    delete node; // with its subtree
    // Selecting the neighbour may put its path into Edit1. If it is a group, Edit1 still shows the
    // earlier path, which the next step checks.
    if (QTreeWidgetItem* neighbour = RzTreeView1->currentItem())
        RzTreeView1->setCurrentItem(neighbour); // selected, as the view made it current
    // Looks through the whole tree because deleting a group can remove the shown file along with
    // it. This runs before WriteBack() frees the entries, so editEntry_ does not outlive its
    // entry.
    if (editEntry_ && !treeHolds(RzTreeView1->invisibleRootItem(), editEntry_)) {
        editEntry_ = nullptr;
        Edit1->clear();
    }
    UpdateStateImages();
    WriteBack();
}

void TFormTailTree::writeBackAndClose(int result)
{
    // The list must be current before done() hands control back to the opener.
    WriteBack();
    done(result);
}

// Starts this same executable as a separate process.
void TFormTailTree::launch(const QString& path, bool start)
{
    RunProgram(QCoreApplication::applicationFilePath(), InstanceArguments(path, start), false, false,
               SW_MINIMIZE);
}

void TFormTailTree::LaunchInstance(bool start)
{
    QTreeWidgetItem* node = selectedNode();
    if (IsFileNode(node))
        launch(EntryOf(node)->Path, start);
}

void TFormTailTree::LaunchChildren(bool start)
{
    QTreeWidgetItem* node = selectedNode();
    if (!node)
        return;
    // Goes one level deep: a file inside a subgroup is not launched. Each match starts a process
    // of its own.
    for (int i = 0; i < node->childCount(); ++i)
        if (IsFileNode(node->child(i)))
            launch(EntryOf(node->child(i))->Path, start);
}

void TFormTailTree::RzBitBtnOkClick()
{
    writeBackAndClose(mrOK);
}

void TFormTailTree::RzBitBtnStartClick()
{
    // mrYes instead of mrOK tells the opener to start tailing as well.
    writeBackAndClose(mrYes);
}

// "Up" closes the drop-down without choosing, as its hint tells the user.
void TFormTailTree::RzBitBtnCloseTreeClick()
{
    done(mrCancel);
}

void TFormTailTree::RzBitBtn1Click()
{
    done(mrCancel);
}

void TFormTailTree::RzBitBtnExpandClick()
{
    RzTreeView1->expandAll();
    // expandAll() does not emit itemExpanded for the nodes, so the images are set here. The same
    // holds for collapseAll() below.
    UpdateStateImages();
}

void TFormTailTree::RzBitBtnCollapseClick()
{
    RzTreeView1->collapseAll();
    UpdateStateImages();
}

void TFormTailTree::MenuItem1Click()
{
    writeBackAndClose(mrOK);
}

void TFormTailTree::MenuItem2Click()
{
    // The list takes the tree's changes although the result is mrCancel, which here only means
    // that this instance does not switch to the file.
    WriteBack();
    LaunchInstance(true);
    done(mrCancel);
}

void TFormTailTree::MenuItemDeleteClick()
{
    deleteSelected();
}

void TFormTailTree::TailStartedAllClick()
{
    WriteBack();
    LaunchChildren(true);
    done(mrOK);
}

void TFormTailTree::TailStoppedAllClick()
{
    WriteBack();
    // Must precede done(), as it reads the selection in the tree.
    LaunchChildren(false);
    done(mrOK);
}

void TFormTailTree::DeleteNodeClick()
{
    deleteSelected();
}
