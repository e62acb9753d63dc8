/*
 * Draws an image at half its pixel size with an opacity that is either set at once or faded from
 * its current value. The fade uses a smoothstep stepped by a 16 ms timer, which stops when the
 * target is reached. The layer never takes mouse clicks.
 */
#include "BriskotaneAudioProcessorEditor.h"

using MonoBackgroundLayer = BriskotaneAudioProcessorEditor::MonoBackgroundLayer;

MonoBackgroundLayer::MonoBackgroundLayer()
{
    // Clicks on either the layer or its children pass through to the components beneath.
    setInterceptsMouseClicks (false, false);
}

MonoBackgroundLayer::~MonoBackgroundLayer()
{
    stopTimer();
}

void MonoBackgroundLayer::setImage (juce::Image newImage)
{
    image = std::move (newImage);
    repaint();
}

void MonoBackgroundLayer::setOpacity (float newOpacity)
{
    opacity = juce::jlimit (0.0f, 1.0f, newOpacity);
    // Stopping the timer keeps a running fade from overwriting the value just set on its next
    // tick.
    stopTimer();
    repaint();
}

void MonoBackgroundLayer::fadeTo (float target, int durationMs)
{
    fadeStartOpacity = opacity;
    fadeTargetOpacity = target;
    fadeDurationMs = durationMs;
    fadeStartMs = juce::Time::getMillisecondCounter();
    startTimer (16);
}

void MonoBackgroundLayer::paint (juce::Graphics& g)
{
    // Painting is skipped when the opacity is at or below 0.001, when there is no valid image, or
    // when nothing of the layer needs drawing.
    if (! image.isValid() || opacity <= 0.001f || g.getClipBounds().isEmpty())
        return;

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.setOpacity (opacity);
    g.drawImageTransformed (image, juce::AffineTransform::scale (0.5f));
}

void MonoBackgroundLayer::timerCallback()
{
    const auto elapsed = (float) (juce::Time::getMillisecondCounter() - fadeStartMs);
    // A duration of zero or less gives t = 1, so the first tick jumps straight to the target.
    const float t = fadeDurationMs <= 0 ? 1.0f : juce::jlimit (0.0f, 1.0f, elapsed / (float) fadeDurationMs);
    const float s = (3.0f - 2.0f * t) * t * t;
    opacity = fadeStartOpacity + (fadeTargetOpacity - fadeStartOpacity) * s;

    // The smoothstep reaches exactly 1 only when t is 1, so the timer stops once the full duration
    // has passed.
    if (s >= 1.0f)
        stopTimer();

    repaint();
}
