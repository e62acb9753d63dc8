// The logo's hit area: invisible at rest, its veil easing in and out along a smoothstep.

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

namespace
{
    struct SteppedHitbox : InfoPanelHitbox
    {
        juce::uint32 now() const override { return clock; }

        float levelAfter (juce::uint32 ms)
        {
            clock += ms;
            advanceAnimation();
            return getHoverLevel();
        }

        juce::uint32 clock = 5000;
    };
} // namespace

TEST (InfoPanelHitbox, TheVeilEasesInAndOutOverAHundredAndFiftyMilliseconds)
{
    SteppedHitbox hitbox;
    EXPECT_FLOAT_EQ (hitbox.getHoverLevel(), 0.0f);

    hitbox.animateHoverTo (1.0f);
    EXPECT_TRUE (hitbox.isAnimating());
    EXPECT_NEAR (hitbox.levelAfter (30), 0.104f, 1.0e-3f);    // t = 0.2: (3 - 0.4) * 0.04
    EXPECT_NEAR (hitbox.levelAfter (45), 0.5f, 1.0e-5f);      // half-way in time is half-way
    EXPECT_FLOAT_EQ (hitbox.levelAfter (75), 1.0f);
    EXPECT_FALSE (hitbox.isAnimating());

    // Leaving half-way through a fade-out starts from where the veil is.
    hitbox.animateHoverTo (0.0f);
    const float midway = hitbox.levelAfter (75);
    EXPECT_NEAR (midway, 0.5f, 1.0e-5f);
    hitbox.animateHoverTo (1.0f);
    EXPECT_NEAR (hitbox.levelAfter (0), midway, 1.0e-5f);
    EXPECT_FLOAT_EQ (hitbox.levelAfter (150), 1.0f);

    // Levels outside 0..1 are limited.
    hitbox.animateHoverTo (3.0f);
    EXPECT_FLOAT_EQ (hitbox.levelAfter (200), 1.0f);
}

TEST (InfoPanelHitbox, NothingShowsAtRestAndTheVeilShowsUnderThePointer)
{
    auto p = EditorTestSupport::makePreparedProcessor();
    auto editor = EditorTestSupport::openEditor (*p);
    auto& hitbox = editor->infoPanelHitbox;

    // The veil eases in and out over 150 ms on the clock, on a 16 ms timer. Each is timed from
    // just before the pointer enters or leaves; in a round the loop kept pace in, the last tick
    // came within a gap of the loop of its due time and was seen within another, so each takes
    // at most 150 ms, a tick, two gaps and some slack. A round in which the loop was held up
    // cannot say how long they took, and is made again.
    using EditorTestSupport::LoopWatch;
    constexpr juce::uint32 veilBoundMs = 150u + 16u + 2 * LoopWatch::longestFreeGapMs + 50u;

    for (int round = 0; round < 5; ++round)
    {
        SCOPED_TRACE (round);

        EXPECT_TRUE (KitTestSupport::isFullyTransparent (KitTestSupport::render (hitbox)));

        LoopWatch in;
        hitbox.mouseEnter (KitTestSupport::mouseEvent (hitbox, { 60.0f, 30.0f }, juce::ModifierKeys()));
        ASSERT_TRUE (in.waitFor ([&] { return ! hitbox.isAnimating(); }));
        EXPECT_FLOAT_EQ (hitbox.getHoverLevel(), 1.0f);
        EXPECT_FALSE (KitTestSupport::isFullyTransparent (KitTestSupport::render (hitbox)));

        LoopWatch out;
        hitbox.mouseExit (KitTestSupport::mouseEvent (hitbox, { 200.0f, 30.0f }, juce::ModifierKeys()));
        ASSERT_TRUE (out.waitFor ([&] { return ! hitbox.isAnimating(); }));
        EXPECT_TRUE (KitTestSupport::isFullyTransparent (KitTestSupport::render (hitbox)));

        if (! in.keptPace() || ! out.keptPace())
            continue;

        EXPECT_LE (in.elapsedMs(), veilBoundMs) << "the veil eases in over 150 ms";
        EXPECT_LE (out.elapsedMs(), veilBoundMs) << "the veil eases out over 150 ms";
        return;
    }

    GTEST_SKIP() << "the message loop was held up in every round";
}
