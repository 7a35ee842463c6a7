#include "dialogs/fTailTree.h"

#include "common/RealInput.h"
#include "common/TestUtil.h"
#include "dialogs/TailTreeNodes.h"
#include "dialogs/TailTreeView.h"
#include "model/uList.h"
#include "model/uParam.h"
#include "platform/Process.h"
#include "support/X95.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace TailTree;

namespace {

// One list entry. Entries stand in preorder and level gives the depth, so Sub at 1 followed by B
// at 2 makes B a child of Sub. An empty path makes a group, any other path a file.
struct EntrySpec {
    const char* alias;
    const char* path;
    int level;
};

// The sample tree: Web { A, Sub { B }, C }, Z.
const std::vector<EntrySpec> kSample = {{"Web", "", 0},          {"A", "/logs/a.log", 1},
                                        {"Sub", "", 1},          {"B", "/logs/b c.log", 2},
                                        {"C", "/logs/c.log", 1}, {"Z", "/logs/z.log", 0}};

// One opened drop-down on its own manager; new instances are recorded instead of started.
class TreeSession {
public:
    // An empty current path would select the first group: none is current unless a test says so.
    explicit TreeSession(const std::vector<EntrySpec>& entries, const QString& current = "/not/listed.log")
    {
        for (const EntrySpec& spec : entries)
            manager.List.AddFile(spec.path, spec.alias)->SetLevel(spec.level);
        manager.SetFileName(current);
        // The starter is shared by the whole process and captures this, so a second session takes
        // the recording over from the first. Returning true reports the start as successful
        // without running anything.
        Process::setStarter([this](const Process::StartRequest& request, qint64*) {
            started.push_back(request);
            return true;
        });
    }
    // Removes the callback before the members go, because it would otherwise push into a vector
    // that no longer exists.
    ~TreeSession() { Process::setStarter({}); }

    // The manager and the parameters must be attached before show(), since the tree is filled from
    // them only then; a form that was not shown yet has no nodes.
    TFormTailTree& open()
    {
        form = std::make_unique<TFormTailTree>(nullptr);
        form->TailFileManager = &manager;
        form->TailParam = &param;
        form->SetPlacement(QPoint(20, 10), 400);
        form->show();
        return *form;
    }

    QTreeWidgetItem* node(const QString& alias) const
    {
        // Walks the tree in preorder, nodes below collapsed groups included, and returns the first
        // match, so a duplicate alias would hide the later node.
        for (QTreeWidgetItemIterator it(form->RzTreeView1); *it; ++it)
            if (EntryOf(*it)->Alias == alias)
                return *it;
        return nullptr;
    }
    void select(const QString& alias) const { form->RzTreeView1->setCurrentItem(node(alias)); }

    // The list as "alias:level" in list order.
    std::vector<std::string> listShape() const
    {
        std::vector<std::string> shape;
        for (int i = 0; i < manager.List.Count(); ++i)
            shape.push_back(
                (manager.List.RItems(i)->Alias + ':' + manager.List.RItems(i)->Level).toStdString());
        return shape;
    }
    std::vector<QStringList> startedArguments() const
    {
        std::vector<QStringList> arguments;
        for (const Process::StartRequest& request : started) {
            EXPECT_EQ(request.program, QCoreApplication::applicationFilePath());
            EXPECT_EQ(request.showMode, SW_MINIMIZE);
            arguments.push_back(request.arguments);
        }
        return arguments;
    }

    TTailFileManager manager;
    TTailParam param;
    std::vector<Process::StartRequest> started;
    // Declared last so that it is destroyed first: the form holds raw pointers to manager and
    // param, which must outlive it.
    std::unique_ptr<TFormTailTree> form;
};

QPoint centreOf(const TFormTailTree& form, QTreeWidgetItem* node)
{
    // The rectangle is in viewport coordinates and is empty for a node hidden in a collapsed
    // group, so its ancestors must be expanded first.
    return form.RzTreeView1->visualItemRect(node).center();
}

// Follows Qt's convention for the two button arguments: button is the one that caused the event,
// held is the state after it. A press therefore has the left button in both, a move has no causing
// button, and a release has nothing held.
void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& at, Qt::MouseButton button,
               Qt::MouseButtons held)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Presses the left button on the node, moves by steps to the point and releases it there.
void dragWithMouse(TFormTailTree& form, QTreeWidgetItem* node, const QPoint& to)
{
    QWidget* viewport = form.RzTreeView1->viewport();
    const QPoint from = centreOf(form, node);
    sendMouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // Goes in quarters, so a drag of 40 pixels down passes 10, 20 and 30 and the fourth move lands
    // exactly on the target before the release.
    for (int step = 1; step <= 4; ++step)
        sendMouse(viewport, QEvent::MouseMove, from + (to - from) * step / 4, Qt::NoButton, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

const std::vector<std::string> kSampleShape = {"Web:0", "A:1", "Sub:1", "B:2", "C:1", "Z:0"};
// The sample after Z was dropped onto Web and the tree written back.
const std::vector<std::string> kZUnderWeb = {"Web:0", "A:1", "Sub:1", "B:2", "C:1", "Z:1"};

TEST(FormTailTree, EmptyListKeepsTheDesignHeightAndOkGivesAnEmptyChoice)
{
    TreeSession session({});
    TFormTailTree& form = session.open();
    EXPECT_EQ(form.RzTreeView1->topLevelItemCount(), 0);
    EXPECT_EQ(form.height(), 329);
    EXPECT_EQ(form.width(), 400);
    EXPECT_EQ(form.pos(), QPoint(20, 10));
    form.RzBitBtnOK->click();
    EXPECT_EQ(form.result(), mrOK);
    EXPECT_TRUE(form.Edit1->text().isEmpty());
    EXPECT_EQ(session.manager.List.Count(), 0);
}

TEST(FormTailTree, ShowSelectsTheCurrentEntryWithItsAncestorsOpen)
{
    // The lookup of the current name ignores case and surrounding spaces, so this padded
    // upper-case name finds B. The edit field then shows the path as the entry stores it, not as
    // it was searched.
    TreeSession session(kSample, " /LOGS/B C.LOG ");
    TFormTailTree& form = session.open();
    EXPECT_EQ(form.RzTreeView1->currentItem(), session.node("B"));
    EXPECT_EQ(form.Edit1->text(), "/logs/b c.log");
    EXPECT_TRUE(session.node("Web")->isExpanded());
    EXPECT_TRUE(session.node("Sub")->isExpanded());
    EXPECT_EQ(StateImageOf(session.node("Web")), imgGroupOpen);
    EXPECT_EQ(StateImageOf(session.node("B")), imgFile);
    EXPECT_EQ(session.node("A")->text(0), "A - /logs/a.log");

    // A group node leaves the chosen path alone; a file node replaces it.
    session.select("Sub");
    EXPECT_EQ(form.Edit1->text(), "/logs/b c.log");
    session.select("Z");
    EXPECT_EQ(form.Edit1->text(), "/logs/z.log");
}

TEST(FormTailTree, NoCurrentEntrySelectsNothingAndCollapsedGroupsShowTheClosedImage)
{
    TreeSession session(kSample, "/elsewhere.log");
    TFormTailTree& form = session.open();
    EXPECT_EQ(form.RzTreeView1->currentItem(), nullptr);
    EXPECT_TRUE(form.Edit1->text().isEmpty());
    EXPECT_FALSE(session.node("Web")->isExpanded());
    EXPECT_EQ(StateImageOf(session.node("Web")), imgGroupClosed);
    EXPECT_EQ(form.Edit1->font().family(), form.font().family()); // no path font configured

    form.RzBitBtnExpandClick();
    EXPECT_EQ(StateImageOf(session.node("Sub")), imgGroupOpen);
    form.RzBitBtnCollapseClick();
    EXPECT_EQ(StateImageOf(session.node("Sub")), imgGroupClosed);
    // Here the item is expanded directly, past the button handlers, and its image still has to
    // follow.
    session.node("Web")->setExpanded(true);
    EXPECT_EQ(StateImageOf(session.node("Web")), imgGroupOpen);
    session.node("Web")->setExpanded(false);
    EXPECT_EQ(StateImageOf(session.node("Web")), imgGroupClosed);
}

TEST(FormTailTree, ANodeTheViewMakesCurrentOnFocusIsNoChoice)
{
    // The first node is a file with a file child, so LaunchChildren() and a double-click would
    // both have something to act on if the node counted as chosen.
    TreeSession session({{"", "/first.log", 0}, {"", "/second.log", 1}});
    TFormTailTree& form = session.open();
    // Sent by hand so that the result does not depend on the window system giving the form real
    // focus. On focus the view makes its first node current when there is none.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(form.RzTreeView1, &focusIn);
    ASSERT_NE(form.RzTreeView1->currentItem(), nullptr);
    EXPECT_TRUE(form.Edit1->text().isEmpty());
    form.LaunchChildren(true);
    form.RzTreeView1DblClick(form.RzTreeView1->currentItem());
    EXPECT_TRUE(session.started.empty());
    EXPECT_TRUE(form.isVisible());
}

TEST(FormTailTree, ParametersGiveThePathFontAndTheAutomaticExpansion)
{
    TreeSession session(kSample);
    session.param.Rec.PathComboFontName = "DejaVu Sans Mono";
    session.param.Rec.AutoExpandTree = true;
    TFormTailTree& form = session.open();
    EXPECT_EQ(form.Edit1->font().family(), "DejaVu Sans Mono");
    EXPECT_EQ(form.RzTreeView1->font().family(), "DejaVu Sans Mono");
    // No entry is current here, so the open groups come from AutoExpandTree and not from revealing
    // a selected node.
    EXPECT_TRUE(session.node("Web")->isExpanded());
    EXPECT_TRUE(session.node("Sub")->isExpanded());
}

TEST(FormTailTree, HeightCountsEveryRowAndStaysWithinTheScreen)
{
    TreeSession few(kSample);
    TFormTailTree& small = few.open();
    const int rowHeight = small.RzTreeView1->visualItemRect(few.node("Web")).height();
    ASSERT_GT(rowHeight, 0);
    // Six entries count although only Web and Z are visible: with rows of 20 pixels the form is 6
    // times 20 plus 80, that is 200, high.
    EXPECT_EQ(small.height(), 6 * rowHeight + 80); // collapsed rows count too

    std::vector<EntrySpec> hundred;
    // Owns the characters that the pointers in hundred refer to, so it is filled completely first
    // and has to live as long as they are read.
    std::vector<QByteArray> paths;
    for (int i = 0; i < 100; ++i)
        paths.push_back("/logs/" + QByteArray::number(i) + ".log");
    for (const QByteArray& path : paths)
        hundred.push_back({"", path.constData(), 0});
    TreeSession many(hundred);
    TFormTailTree& tall = many.open();
    const QRect screen = tall.screen()->availableGeometry();
    ASSERT_GT(100 * rowHeight + 80, screen.height()) << "the screen must be too small for 100 rows";
    EXPECT_TRUE(screen.contains(tall.geometry())) << "form " << tall.geometry().height();
    // Limiting the height must not push the buttons out of reach. They are mapped to global
    // coordinates because a button's own geometry is relative to its parent.
    for (QPushButton* button : {tall.RzBitBtnOK, tall.RzBitBtnStart, tall.RzBitBtn1}) {
        const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
        EXPECT_TRUE(screen.contains(onScreen)) << button->text().toStdString();
        EXPECT_TRUE(button->isVisible());
    }
}

// One command and its expected outcome; act runs after the node named by selected became current.
// The result is compared only when closes is set, writesBack picks the expected list, and launches
// holds the arguments of the started instances in order.
struct CommandCase {
    const char* name;
    const char* selected;
    std::function<void(TreeSession&)> act;
    bool closes;
    int result;
    bool writesBack;
    std::vector<QStringList> launches;
};

TEST(FormTailTree, CommandsWriteBackCloseAndLaunchAsTheyShould)
{
    const QStringList aStarted{"/logs/a.log", "/minimized", "/start"};
    // A group launches only its direct children that are files. Web holds A, Sub, C and the
    // dropped Z at that point, so A, C and Z start, while the group Sub and its child B do not.
    // Tailing in a new window writes the tree back although it ends in mrCancel, so the result
    // alone does not tell whether the list changed.
    const std::vector<CommandCase> cases = {
        {"OK", "A", [](TreeSession& s) { s.form->RzBitBtnOK->click(); }, true, mrOK, true, {}},
        {"Tail", "A", [](TreeSession& s) { s.form->RzBitBtnStart->click(); }, true, mrYes, true, {}},
        {"Cancel", "A", [](TreeSession& s) { s.form->RzBitBtn1->click(); }, true, mrCancel, false, {}},
        {"Escape",
         "A",
         [](TreeSession& s) { QTest::keyClick(s.form.get(), Qt::Key_Escape); },
         true,
         mrCancel,
         false,
         {}},
        {"closed by its window", "A", [](TreeSession& s) { s.form->close(); }, true, mrCancel, false, {}},
        {"Up", "A", [](TreeSession& s) { s.form->RzBitBtnCloseTree->click(); }, true, mrCancel, false, {}},
        {"double-click on a file",
         "A",
         [](TreeSession& s) { s.form->RzTreeView1DblClick(s.node("A")); },
         true,
         mrOK,
         true,
         {}},
        {"double-click on a group",
         "Sub",
         [](TreeSession& s) { s.form->RzTreeView1DblClick(s.node("Sub")); },
         false,
         0,
         false,
         {}},
        {"double-click beside the nodes",
         "A",
         [](TreeSession& s) { s.form->RzTreeView1DblClick(nullptr); },
         false,
         0,
         false,
         {}},
        {"Tail the item", "A", [](TreeSession& s) { s.form->MenuItem1->trigger(); }, true, mrOK, true, {}},
        {"Tail the item in a new window",
         "A",
         [](TreeSession& s) { s.form->MenuItem2->trigger(); },
         true,
         mrCancel,
         true,
         {aStarted}},
        {"Tail (started) all the subitems",
         "Web",
         [](TreeSession& s) { s.form->TailStartedAll->trigger(); },
         true,
         mrOK,
         true,
         {aStarted, {"/logs/c.log", "/minimized", "/start"}, {"/logs/z.log", "/minimized", "/start"}}},
        {"Tail (stopped) all the subitems",
         "Web",
         [](TreeSession& s) { s.form->TailStoppedAll->trigger(); },
         true,
         mrOK,
         true,
         {{"/logs/a.log", "/minimized"}, {"/logs/c.log", "/minimized"}, {"/logs/z.log", "/minimized"}}},
        {"Expand", "A", [](TreeSession& s) { s.form->RzBitBtnExpand->click(); }, false, 0, false, {}},
        {"Collapse", "A", [](TreeSession& s) { s.form->RzBitBtnCollapse->click(); }, false, 0, false, {}},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        TreeSession session(kSample);
        TFormTailTree& form = session.open();
        // The drop handler moves the current node, so Z has to be selected before it is dropped
        // onto Web. Z is then at depth 1 in the tree but still at level 0 in the list.
        session.select("Z");
        form.RzTreeView1DragDrop(session.node("Web")); // a change that only a write-back brings to the list
        session.select(c.selected);
        c.act(session);
        EXPECT_EQ(form.isVisible(), !c.closes);
        if (c.closes)
            EXPECT_EQ(form.result(), c.result);
        // The two shapes differ only in the last entry: Z:1 shows that the tree was written back,
        // Z:0 that the drag was discarded.
        EXPECT_EQ(session.listShape(), c.writesBack ? kZUnderWeb : kSampleShape);
        EXPECT_EQ(session.startedArguments(), c.launches);
    }
}

TEST(FormTailTree, LaunchesNeedTheRightKindOfSelectedNode)
{
    TreeSession session(kSample);
    TFormTailTree& form = session.open();
    form.LaunchChildren(true); // nothing selected
    session.select("Sub");
    form.LaunchInstance(true); // a group
    EXPECT_TRUE(session.started.empty());
    form.LaunchChildren(false); // a group whose only child is a file
    session.select("B");
    form.LaunchChildren(true); // a file without children
    // Of the four calls only LaunchChildren(false) on Sub starts something, namely its child B.
    // Passing false leaves out the /start argument.
    EXPECT_EQ(session.startedArguments(), (std::vector<QStringList>{{"/logs/b c.log", "/minimized"}}));
}

TEST(FormTailTree, PathsReachTheNewInstanceWholeEvenWhenTheyLookLikeSwitches)
{
    // The first path holds spaces, quotes, shell syntax and a trailing switch, the second is
    // nothing but a switch. Each has to arrive as one argument in front of /minimized.
    const std::vector<EntrySpec> odd = {{"", "/logs/$(touch x) \"q\" /start", 0}, {"", "/start", 0}};
    TreeSession session(odd);
    TFormTailTree& form = session.open();
    for (const char* path : {"/logs/$(touch x) \"q\" /start", "/start"}) {
        for (QTreeWidgetItemIterator it(form.RzTreeView1); *it; ++it)
            if (EntryOf(*it)->Path == path)
                form.RzTreeView1->setCurrentItem(*it);
        form.LaunchInstance(false);
    }
    EXPECT_EQ(session.startedArguments(),
              (std::vector<QStringList>{{"/logs/$(touch x) \"q\" /start", "/minimized"},
                                        {"/start", "/minimized"}}));
}

TEST(FormTailTree, DeletingAGroupRemovesItsSubtreeAtOnceAndCancelKeepsTheDeletion)
{
    // Top { B }, Other, Last { B2 }: B is current and its path is the chosen one.
    const std::vector<EntrySpec> entries = {
        {"Top", "", 0}, {"B", "/logs/b.log", 1}, {"Other", "", 0}, {"Last", "", 0}, {"B2", "/LOGS/B.LOG", 1}};
    TreeSession session(entries, "/logs/b.log");
    TFormTailTree& form = session.open();
    ASSERT_EQ(form.Edit1->text(), "/logs/b.log");
    // Kept from before the deletion so that the later comparison tests the identity of the object:
    // B2 moves from index 4 to 2 but must remain the same entry.
    TTailFile* b2 = session.manager.List.RItems(4);

    const QRect topRect = form.RzTreeView1->visualItemRect(session.node("Top"));
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, topRect.center(),
                                 form.RzTreeView1->viewport()->mapToGlobal(topRect.center()));
    QApplication::sendEvent(form.RzTreeView1->viewport(), &rightClick);
    EXPECT_EQ(form.RzTreeView1->currentItem(), session.node("Top"));
    EXPECT_TRUE(form.PopupMenuAlias->isVisible());
    form.PopupMenuAlias->hide();

    form.DeleteNode->trigger();
    EXPECT_TRUE(form.isVisible());
    // No OK was pressed, yet the deletion has already reached the list. B2 stays although its path
    // equals B's apart from case, since only the subtree of Top goes.
    EXPECT_EQ(session.listShape(), (std::vector<std::string>{"Other:0", "Last:0", "B2:1"}));
    EXPECT_EQ(session.manager.GetCurrent(), b2) << "selected again by the current path";
    // Selecting Top left B's path in the field, as groups do not change it, so the deletion itself
    // has to clear it.
    EXPECT_TRUE(form.Edit1->text().isEmpty()) << "the chosen path was a deleted entry's";
    EXPECT_EQ(session.node("B"), nullptr);

    form.RzBitBtn1->click();
    EXPECT_EQ(form.result(), mrCancel);
    EXPECT_EQ(session.listShape(), (std::vector<std::string>{"Other:0", "Last:0", "B2:1"}));
}

TEST(FormTailTree, DeletingTheCurrentEntryLeavesNoneWhenNoOtherHasItsPath)
{
    TreeSession session(kSample, "/logs/a.log");
    TFormTailTree& form = session.open();
    const QMenu* menu = form.RzTreeView1NodeContextMenu(session.node("A"), QPoint(0, 0));
    EXPECT_EQ(menu, form.PopupMenuFn);
    form.PopupMenuFn->hide();
    form.MenuItemDelete->trigger();
    EXPECT_EQ(session.manager.GetCurrent(), nullptr);
    EXPECT_EQ(session.listShape(), (std::vector<std::string>{"Web:0", "Sub:1", "B:2", "C:1", "Z:0"}));
    form.MenuItemDelete->trigger(); // the neighbour the tree selected goes next
    // Five entries were left and two more went, so the neighbour was Sub, which took its child B
    // along; Web, C and Z remain.
    EXPECT_EQ(session.manager.List.Count(), 3);
}

TEST(FormTailTree, DraggingWithTheMouseMovesTheNodeAndSelectsIt)
{
    // Top { B }, Other: B is dragged onto Other.
    const std::vector<EntrySpec> entries = {{"Top", "", 0}, {"B", "/logs/b.log", 1}, {"Other", "", 0}};
    // Making B current also expands Top, which gives B a visible rectangle for the mouse to aim
    // at.
    TreeSession session(entries, "/logs/b.log");
    TFormTailTree& form = session.open();
    const std::vector<std::string> before = session.listShape();

    // Onto its own group's ancestor chain is refused; releasing outside the tree cancels.
    dragWithMouse(form, session.node("Top"), centreOf(form, session.node("B")));
    EXPECT_EQ(session.node("B")->parent(), session.node("Top"));
    dragWithMouse(form, session.node("B"), QPoint(-30, -30));
    EXPECT_EQ(session.node("B")->parent(), session.node("Top"));
    EXPECT_FALSE(form.RzTreeView1->Dragging());

    // Moves the selection away from B, so that finding B current afterwards is the work of the
    // drag.
    session.select("Top");
    dragWithMouse(form, session.node("B"), centreOf(form, session.node("Other")));
    QTreeWidgetItem* moved = session.node("B");
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->parent(), session.node("Other"));
    EXPECT_EQ(form.RzTreeView1->currentItem(), moved);
    EXPECT_EQ(form.Edit1->text(), "/logs/b.log");
    EXPECT_EQ(StateImageOf(session.node("Top")), imgGroupClosed) << "its last child left";
    EXPECT_EQ(StateImageOf(session.node("Other")), imgGroupOpen);
    EXPECT_EQ(session.listShape(), before) << "the list waits for the write-back";

    form.RzBitBtnOK->click();
    // The write-back takes order and level from the tree, so B now follows Other instead of Top
    // and stays at level 1.
    EXPECT_EQ(session.listShape(), (std::vector<std::string>{"Top:0", "Other:0", "B:1"}));
}

TEST(FormTailTree, DropOnEmptySpaceMakesTheLastRootAndAFileWithChildrenKeepsItsImage)
{
    TreeSession session(kSample);
    TFormTailTree& form = session.open();
    session.select("Sub");
    form.RzTreeView1DragDrop(nullptr);
    session.select("A");
    form.RzTreeView1DragDrop(session.node("Z")); // a file node takes a child
    EXPECT_EQ(StateImageOf(session.node("Z")), imgFile);
    session.node("Z")->setExpanded(false);
    EXPECT_EQ(StateImageOf(session.node("Z")), imgFile);
    form.RzBitBtnStart->click();
    EXPECT_EQ(form.result(), mrYes);
    // Levels are recomputed from the depth in the tree: Sub goes from 1 to 0 and its child B from
    // 2 to 1, while A keeps level 1 under its new parent Z.
    EXPECT_EQ(session.listShape(), (std::vector<std::string>{"Web:0", "C:1", "Z:0", "A:1", "Sub:0", "B:1"}));
}

TEST(FormTailTree, LabelsAreNeverEdited)
{
    TreeSession session(kSample);
    TFormTailTree& form = session.open();
    session.select("Z");
    form.RzTreeView1->editItem(session.node("Z"));
    QTest::keyClick(form.RzTreeView1, Qt::Key_F2);
    EXPECT_TRUE(form.RzTreeView1->viewport()->findChildren<QLineEdit*>().isEmpty()) << "F2";
    // A group node: the double click leaves the drop-down open.
    QSignalSpy doubleClicks(form.RzTreeView1, &QTreeWidget::itemDoubleClicked);
    lupextest::realDoubleClick(form.RzTreeView1->viewport(), centreOf(form, session.node("Web")));
    ASSERT_EQ(doubleClicks.count(), 1) << "the double click reached the tree";
    EXPECT_TRUE(form.RzTreeView1->viewport()->findChildren<QLineEdit*>().isEmpty()) << "double click";
    EXPECT_TRUE(form.isVisible());
}

} // namespace

namespace {

TEST(FormTailTree, AClickOutsideThePopupEndsItAsCancel)
{
    QWidget owner; // outlives the form it owns
    TreeSession session(kSample);
    owner.setGeometry(0, 0, 700, 600);
    owner.show();
    session.form = std::make_unique<TFormTailTree>(&owner);
    TFormTailTree& form = *session.form;
    form.TailFileManager = &session.manager;
    form.SetPlacement(QPoint(20, 10), 300);
    session.select("Z"); // nothing is built yet: selects nothing
    // exec() blocks, so the action is queued with a zero delay and runs inside its event loop,
    // once the form is shown. The drop leaves a change in the tree that the cancel has to discard.
    QTimer::singleShot(0, &owner, [&] {
        session.select("Z");
        form.RzTreeView1DragDrop(session.node("Web"));
        // The point lies inside the 700 by 600 owner but to the right of the form, which spans x
        // from 20 to 320.
        QTest::mouseClick(owner.windowHandle(), Qt::LeftButton, {}, QPoint(650, 550));
    });
    // Ending with mrOK makes the check below fail instead of letting the test hang. The form is
    // the timer's context, so the timer is dropped when the form is destroyed first.
    QTimer::singleShot(5000, &form, [&] { form.done(mrOK); }); // ends the test should the click not
    EXPECT_EQ(form.exec(), mrCancel);
    EXPECT_EQ(session.listShape(), kSampleShape);
}

} // namespace
