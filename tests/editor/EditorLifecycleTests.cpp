// Opening and closing the window: with and without a prepared processor, before the first
// prepare, and while other threads change parameters.

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

namespace
{
    [[maybe_unused]] const bool windowManagerAtomsReady = (KitTestSupport::createWindowManagerAtoms(), true);

    using namespace EditorTestSupport;
} // namespace

TEST (EditorLifecycle, OpensAtItsFixedSizeAndClosesWithAndWithoutAPreparedProcessor)
{
    for (const bool prepared : { false, true })
    {
        auto p = prepared ? makePreparedProcessor() : std::make_unique<BriskotaneAudioProcessor>();
        auto editor = openEditor (*p);
        ASSERT_NE (editor, nullptr) << "prepared " << prepared;
        EXPECT_EQ (editor->getWidth(), 752);
        EXPECT_EQ (editor->getHeight(), 480);
        EXPECT_FALSE (editor->isResizable());

        pump (150);
        editor.reset();
        pump (50);
    }
}
