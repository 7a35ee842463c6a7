#pragma once
// Unit fTailTree: the drop-down that shows the watched-file list as a tree over the main window's file-name
// field. The user picks a file (the text of Edit1 when it closes), moves entries and groups by dragging,
// deletes them and starts new instances of the program. Before it closes with a choice, and after each
// deletion, the tree is written back into the live list; it saves nothing itself.
#include "dialogs/ModalResult.h"

#include <QDialog>
#include <QIcon>
#include <QList>

class QAction;
class QFrame;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidgetItem;
class TTailFile;
class TTailFileManager;
class TTailParam;
class TTailTreeView;

class TFormTailTree : public QDialog {
    Q_OBJECT
public:
    // A popup of the owner: a click outside it closes it as Cancel.
    explicit TFormTailTree(QWidget* owner);

    // Set by the opener before showing. The tree works on the manager's list; the parameters give the path
    // font and the automatic expansion (none: the defaults).
    TTailFileManager* TailFileManager = nullptr; // not owned
    const TTailParam* TailParam = nullptr;       // not owned

    // The screen position of the top-left corner and the width, from the opener; the height comes from the
    // tree, bounded by the screen.
    void SetPlacement(const QPoint& topLeft, int width);

    QFrame* RzPanel1;
    QLineEdit* Edit1; // the path of the file node selected last: the chosen path
    TTailTreeView* RzTreeView1;
    QPushButton* RzBitBtn1; // "Cancel"
    QList<QIcon> ImageList1;
    QMenu* PopupMenuAlias; // of a group node
    QPushButton* RzBitBtnCloseTree;
    QAction* TailStartedAll;
    QAction* DeleteNode;
    QPushButton* RzBitBtnExpand;
    QPushButton* RzBitBtnCollapse;
    QPushButton* RzBitBtnOK;
    QMenu* PopupMenuFn; // of a file node
    QAction* MenuItem1;
    QAction* MenuItemDelete;
    QAction* TailStoppedAll;
    QAction* MenuItem2;
    QPushButton* RzBitBtnStart; // "Tail"

    // Builds the tree the first time the form is shown.
    void setVisible(bool visible) override;

    void UpdateStateImages();
    // The list takes the tree's order and depths; entries deleted in the tree are freed, and the manager
    // selects its current entry again when it was one of them.
    void WriteBack();
    // A new instance on the selected file node's path.
    void LaunchInstance(bool start);
    // A new instance on each direct child of the selected node that is a file node.
    void LaunchChildren(bool start);

    // Event handlers.
    void FormShow();
    void RzTreeView1Change(QTreeWidgetItem* node);
    void RzTreeView1Expanded(QTreeWidgetItem* node);
    void RzTreeView1Collapsed(QTreeWidgetItem* node);
    void RzTreeView1DblClick(QTreeWidgetItem* underMouse);
    // Selects the node and opens the menu of its kind; gives that menu.
    QMenu* RzTreeView1NodeContextMenu(QTreeWidgetItem* node, const QPoint& globalPos);
    // Moves the selected node with its subtree under target (null: to the last root node).
    void RzTreeView1DragDrop(QTreeWidgetItem* target);
    void RzBitBtnOkClick();
    void RzBitBtnStartClick();
    void RzBitBtnCloseTreeClick();
    void RzBitBtn1Click();
    void RzBitBtnExpandClick();
    void RzBitBtnCollapseClick();
    void MenuItem1Click();
    void MenuItem2Click();
    void MenuItemDeleteClick();
    void TailStartedAllClick();
    void TailStoppedAllClick();
    void DeleteNodeClick();

private:
    void createControls();
    void connectHandlers();
    void applyPathFont();
    void fitHeight();
    QTreeWidgetItem* selectedNode() const;
    void setNodeImage(QTreeWidgetItem* node, int image);
    void showNode(QTreeWidgetItem* node);
    void deleteSelected();
    void writeBackAndClose(int result);
    void launch(const QString& path, bool start);

    bool built_ = false;
    const TTailFile* editEntry_ = nullptr; // the entry whose path Edit1 holds; compared, never read
};
