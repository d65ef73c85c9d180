/*
 * Checks that cancellation travels one way, from a source to its tokens, its copies and the
 * sources linked below it, and not back up to a parent. The tests use no scheduler or clock: the
 * effect of Cancel is read right after the call, so it has to spread before Cancel returns.
 */
#include <gtest/gtest.h>

#include "foundation/errors/Exceptions.h"
#include "foundation/tasks/CancellationToken.h"
#include "foundation/tasks/CancellationTokenSource.h"
#include "foundation/tasks/TaskExtension.h"

using namespace Tarn::Shared;

namespace {

TEST(CancellationTokenTest, ADefaultTokenIsNeverSet) {
    CancellationToken none = CancellationToken::None();
    EXPECT_FALSE(none.CanBeCanceled());
    EXPECT_FALSE(none.IsCancellationRequested());
    EXPECT_NO_THROW(none.ThrowIfCancellationRequested());
}

TEST(CancellationTokenTest, ASourceSetsItsTokensAndCheckingRaises) {
    CancellationTokenSource source;
    auto token = source.Token();
    EXPECT_TRUE(token.CanBeCanceled());
    EXPECT_NO_THROW(token.ThrowIfCancellationRequested());
    source.Cancel();
    // The second call must change nothing: cancelling a source that is already set neither throws
    // nor clears it.
    source.Cancel();
    EXPECT_TRUE(token.IsCancellationRequested());
    EXPECT_TRUE(source.IsCancellationRequested());
    EXPECT_THROW(token.ThrowIfCancellationRequested(), OperationCanceledException);
    // A copy made after the cancel is set as well, and so are the tokens it hands out.
    auto copy = source;
    EXPECT_TRUE(copy.Token().IsCancellationRequested());
}

TEST(CancellationTokenTest, ALinkedSourceFollowsEveryParentButNotTheOtherWay) {
    CancellationTokenSource a;
    CancellationTokenSource b;
    auto linked = CancellationTokenSource::CreateLinkedTokenSource(a.Token(), b.Token());
    auto grandChild = CancellationTokenSource::CreateLinkedTokenSource({linked.Token()});
    linked.Cancel();
    EXPECT_FALSE(a.IsCancellationRequested());
    EXPECT_FALSE(b.IsCancellationRequested());
    EXPECT_TRUE(grandChild.Token().IsCancellationRequested());

    // None cannot be cancelled, so as a parent it adds nothing: fromC starts unset and follows c
    // alone.
    CancellationTokenSource c;
    auto fromC =
        CancellationTokenSource::CreateLinkedTokenSource(CancellationToken::None(), c.Token());
    EXPECT_FALSE(fromC.Token().IsCancellationRequested());
    c.Cancel();
    EXPECT_TRUE(fromC.Token().IsCancellationRequested());
}

TEST(CancellationTokenTest, CreateLinkedSourceIsSetByItsTokenOrOnItsOwn) {
    CancellationTokenSource parent;
    auto first = CreateLinkedSource(parent.Token());
    auto second = CreateLinkedSource(parent.Token());
    // Cancelling one child leaves its sibling and the parent unset; second is set only once the
    // parent is cancelled.
    first.Cancel();
    EXPECT_TRUE(first.Token().IsCancellationRequested());
    EXPECT_FALSE(second.Token().IsCancellationRequested());
    EXPECT_FALSE(parent.IsCancellationRequested());
    parent.Cancel();
    EXPECT_TRUE(second.Token().IsCancellationRequested());
    EXPECT_FALSE(CreateLinkedSource(CancellationToken::None()).IsCancellationRequested());
}

}  // namespace
