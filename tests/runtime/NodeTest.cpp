/*
 * Checks the life cycle, timing, lookup and geometry of scene tree nodes, one behaviour per test.
 * Each test builds its own AppHarness, hangs nodes under h.screen() or a numbered layer, drives
 * frames with h.step() and then looks at counters, a shared journal of enter and exit calls, or
 * weak handles. Freeing is deferred: free_later() only marks a node, and the following step
 * removes it. A plain reference to a freed node therefore must not be read after that step, while
 * a Weak handle or a lookup by name may be.
 */
#include "runtime/App.h"
#include "tests/runtime/TestNodes.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tlw::test {

TEST(Node, FreeLaterAppliesAtTheEndOfTheFrame)
{
    AppHarness h;
    auto& doomed = h.screen().add<CountingNode>("doomed");
    // Taken before the free, because after the step the reference `doomed` points to a destroyed
    // node and just the handle can still be asked.
    Weak<Node> handle = doomed.weak();
    doomed.free_later();
    EXPECT_TRUE(handle) << "still there until the frame ends";
    h.step();
    EXPECT_FALSE(handle);
    EXPECT_EQ(h.find("doomed"), nullptr);
}

TEST(Node, FreedDuringUpdateIsNotUpdatedAgain)
{
    AppHarness h;
    auto& a = h.screen().add<CountingNode>("a");
    h.step();
    a.free_later();
    // Added after `a` was marked but before the step, so this one frame has to update the newcomer
    // once and drop the marked node.
    auto& b = h.screen().add<CountingNode>("b");
    h.step();
    EXPECT_EQ(b.updates, 1);
    EXPECT_EQ(h.find("a"), nullptr);
}

TEST(Node, EnterAndExitComeParentFirstAndChildrenFirst)
{
    std::vector<std::string> journal; // outlives the harness, whose teardown still writes to it
    AppHarness h;
    auto parent = std::make_unique<CountingNode>("parent", &journal);
    // The parent is not in the tree yet, so adding the child writes nothing to the journal; both
    // enter lines come from the add_child() below, which brings the whole subtree in at once.
    parent->add<CountingNode>("child", &journal);
    Node& p = h.screen().add_child(std::move(parent));
    EXPECT_EQ(journal, std::vector<std::string>({ "enter parent", "enter child" }));
    // Cleared so that the second comparison sees the exit lines alone.
    journal.clear();
    p.free_later();
    h.step();
    EXPECT_EQ(journal, std::vector<std::string>({ "exit child", "exit parent" }));
}

TEST(Node, WeakHandleOfAChildGoesWithItsFreedParent)
{
    AppHarness h;
    auto& parent = h.screen().add<Node>("parent");
    auto& child = parent.add<CountingNode>("child");
    // The handle is to the child, but only the parent is freed below: the child has to die through
    // ownership, without a free_later() of its own.
    Weak<CountingNode> handle = child.weak_as<CountingNode>();
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->name(), "child");
    parent.free_later();
    h.step();
    EXPECT_FALSE(handle);
    EXPECT_EQ(handle.get(), nullptr);
}

TEST(Node, UpdatesGetTheFrameDelta)
{
    AppHarness h(HarnessOptions { .fixed_delta = 0.25 });
    auto& n = h.screen().add<CountingNode>("n");
    // Four frames of 0.25 s make 1.0 s, and 0.25 is exact in binary, so the sums carry no rounding
    // error.
    h.step(4);
    EXPECT_EQ(n.updates, 4);
    EXPECT_DOUBLE_EQ(n.seconds, 1.0);
    EXPECT_DOUBLE_EQ(h.app().time(), 1.0);
}

TEST(Node, FindsByNameAndByPath)
{
    AppHarness h;
    auto& panel = h.screen().add<Node>("panel");
    auto& ok = panel.add<Node>("ok");
    // A layer appears in paths as "layer" plus its number. Layer 11 is not created here, and
    // looking it up must give null.
    h.app().layer(10).add<Node>("toolbar").add<Node>("quit");
    EXPECT_EQ(h.find("ok"), &ok);
    EXPECT_EQ(h.find_path("screen/panel/ok"), &ok);
    EXPECT_NE(h.find_path("layer10/toolbar/quit"), nullptr);
    EXPECT_EQ(h.find_path("screen/panel/missing"), nullptr);
    EXPECT_EQ(h.find_path("layer11/toolbar"), nullptr);
}

TEST(Node, TransformsComposeDownTheTree)
{
    AppHarness h;
    auto& parent = h.screen().add<Node>("parent");
    parent.set_position({ 100, 50 });
    parent.set_scale({ 2, 2 });
    auto& child = parent.add<Node>("child");
    // Worked through: the pivot (5, 0) lands on the position (10, 0), the parent's scale makes
    // that (20, 0), and its position moves it to (120, 50). Point (6, 0) is one unit off the
    // pivot, which the quarter turn makes (0, 1), so it ends at (120, 52).
    child.set_position({ 10, 0 });
    child.set_rotation(static_cast<float>(M_PI / 2));
    child.set_pivot({ 5, 0 });
    // Child point (5, 0) is its pivot: it sits at the child's position.
    Vec2 p = child.global_transform().apply({ 5, 0 });
    EXPECT_NEAR(p.x, 120, 1e-4);
    EXPECT_NEAR(p.y, 50, 1e-4);
    // One unit along the child's x turns to the parent's +y, then doubles.
    Vec2 q = child.global_transform().apply({ 6, 0 });
    EXPECT_NEAR(q.x, 120, 1e-4);
    EXPECT_NEAR(q.y, 52, 1e-4);
    Vec2 back = child.to_local(q);
    EXPECT_NEAR(back.x, 6, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
}

TEST(Node, VisibilityAndOpacityAreInherited)
{
    AppHarness h;
    auto& parent = h.screen().add<Node>("parent");
    auto& child = parent.add<Node>("child");
    parent.set_opacity(0.5f);
    child.set_opacity(0.5f);
    EXPECT_FLOAT_EQ(child.effective_opacity(), 0.25f);
    // Hiding the parent leaves the child's own flag set; only the answer for the whole tree
    // changes.
    parent.hide();
    EXPECT_FALSE(child.is_visible_in_tree());
    EXPECT_TRUE(child.is_visible());
}

TEST(Node, RemoveChildTakesItOutOfTheTreeForMoving)
{
    std::vector<std::string> journal; // outlives the harness, whose teardown still writes to it
    AppHarness h;
    auto& a = h.screen().add<Node>("a");
    auto& b = h.screen().add<Node>("b");
    auto& moving = a.add<CountingNode>("moving", &journal);
    // Ownership passes to the caller and the exit happens at once, without a step. The object
    // itself stays the same, so the reference `moving` is still good for the address check at the
    // end.
    auto owned = a.remove_child(moving);
    ASSERT_TRUE(owned);
    EXPECT_FALSE(owned->is_in_tree());
    b.add_child(std::move(owned));
    EXPECT_EQ(journal, std::vector<std::string>({ "enter moving", "exit moving", "enter moving" }));
    EXPECT_EQ(h.find_path("screen/b/moving"), &moving);
}

} // namespace tlw::test
